#pragma once

#include <QKeySequence>
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace kovaro {

/// A dialog button with its fixed caption and, where the conventions give one, its shortcut on the
/// dialog ("&Speichern" Ctrl+S, "&Abbruch" Ctrl+A, "&Hilfe" F1 ...), appended to the row.
QPushButton* AddDialogButton(QWidget* dialog, QBoxLayout* row, const QString& caption, const QString& objectName,
                             const QKeySequence& shortcut = {});

/// "&Abbruch" (Ctrl+A), closing the dialog with Cancel.
QPushButton* AddCancelButton(QDialog* dialog, QBoxLayout* row);

/// A right-aligned row of "&Speichern" (Ctrl+S) and "&Abbruch" below the dialog's other controls;
/// the caller connects "&Speichern".
QPushButton* AddSaveCancelRow(QDialog* dialog, QBoxLayout* root);

/// "&Hilfe" (F1) showing the help topic.
QPushButton* AddHelpButton(QWidget* dialog, QBoxLayout* row, int helpContext);

} // namespace kovaro
