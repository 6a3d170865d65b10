#pragma once

#include <QKeySequence>
#include <QString>

class QPushButton;
class QWidget;

namespace kovaro {

/// A dialog button with its fixed caption and its shortcut ("&Speichern" Ctrl+S, "&Hilfe" F1 ...),
/// never the default button: Enter in a field does not press it.
QPushButton* makeDialogButton(QWidget* parent, const QString& caption, const QKeySequence& shortcut);

} // namespace kovaro
