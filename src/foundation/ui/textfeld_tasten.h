#pragma once

class QKeyEvent;
class QWidget;

namespace kovaro {

/// Whether `key` is a standard editing key (select all, copy, cut, paste, undo, redo) that the
/// text field `focus` (line, number, date or text edit, editable combo box) works on itself: a
/// window that looks at its keys before the focused control (the main window's Ctrl keys) leaves
/// these to the field. A field that cannot be changed keeps only select all and copy.
[[nodiscard]] bool TextfeldBehaeltTaste(const QWidget* focus, const QKeyEvent& key);

} // namespace kovaro
