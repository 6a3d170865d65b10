#pragma once

#include <QKeySequence>
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace kovaro {

/// A dialog button with its fixed caption and its shortcut ("&Speichern" Ctrl+S, "&Hilfe" F1 ...),
/// never the default button: Enter in a field does not press it.
QPushButton* makeDialogButton(QWidget* parent, const QString& caption, const QKeySequence& shortcut);
/// The help button (F1) that opens the help page of `topic`.
QPushButton* makeHelpButton(QWidget* parent, int topic, const QString& caption = QStringLiteral("&Hilfe"));
/// The buttons side by side at the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
/// A status bar of `count` framed text panels side by side; `panels` receives them.
QHBoxLayout* statusPanels(QWidget* parent, QLabel** panels, int count);

} // namespace kovaro
