#pragma once

#include <QKeySequence>
#include <QString>

#include <initializer_list>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace kovaro {

/// A dialog button with its fixed caption and its shortcut on the dialog ("&Speichern" Ctrl+S,
/// "&Abbruch" Ctrl+A, "&Hilfe" F1 ...), never the default button: Enter in a field does not press it.
QPushButton* makeDialogButton(QWidget* parent, const QString& caption, const QKeySequence& shortcut);

/// The same, named and appended to the row.
QPushButton* AddDialogButton(QWidget* dialog, QBoxLayout* row, const QString& caption, const QString& objectName,
                             const QKeySequence& shortcut = {});

/// "&Abbruch" (Ctrl+A), closing the dialog with Cancel.
QPushButton* AddCancelButton(QDialog* dialog, QBoxLayout* row);

/// A right-aligned row of "&Speichern" (Ctrl+S) and "&Abbruch" below the dialog's other controls;
/// the caller connects "&Speichern".
QPushButton* AddSaveCancelRow(QDialog* dialog, QBoxLayout* root);

/// "&Hilfe" (F1) showing the help topic.
QPushButton* AddHelpButton(QWidget* dialog, QBoxLayout* row, int helpContext);
QPushButton* makeHelpButton(QWidget* parent, int topic, const QString& caption = QStringLiteral("&Hilfe"));

/// The buttons side by side at the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

/// Raises the dialog's least size to what its layout needs: a least size of its own below that would
/// let the user or a window manager fitting it to a small screen squeeze its rows and cut captions.
/// Called once the dialog is built.
void KeepLayoutMinimum(QWidget* dialog);

/// A status bar of `count` framed text panels side by side; `panels` receives them.
QHBoxLayout* statusPanels(QWidget* parent, QLabel** panels, int count);

} // namespace kovaro
