#pragma once

#include <QKeySequence>
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace kovaro {

/// A dialog button with its fixed caption and, where the conventions give one, its shortcut on the
/// dialog ("&Speichern" Ctrl+S, "&Abbruch" Ctrl+A, "&Hilfe" F1 ...), appended to the row.
QPushButton* AddDialogButton(QWidget* dialog, QBoxLayout* row, const QString& caption, const QString& objectName,
                             const QKeySequence& shortcut = {});

/// "&Hilfe" (F1) showing the help topic.
QPushButton* AddHelpButton(QWidget* dialog, QBoxLayout* row, int helpContext);

} // namespace kovaro
