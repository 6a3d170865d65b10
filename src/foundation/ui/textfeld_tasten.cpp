/*
 * Decides whether an editing key stays with the focused field: it sorts the key into reading or
 * changing, then asks the field's class whether it can be changed.
 */
#include "foundation/ui/textfeld_tasten.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kovaro {

bool TextfeldBehaeltTaste(const QWidget* focus, const QKeyEvent& key)
{
    if (!focus)
        return false;
    const bool liest = key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy);
    const bool aendert = key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Undo) ||
                         key.matches(QKeySequence::Redo);
    if (!liest && !aendert)
        return false;
    // In a read-only line edit copy returns true and paste false, so paste goes on to the window.
    if (const auto* line = qobject_cast<const QLineEdit*>(focus))
        return liest || !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus))
        return liest || !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus))
        return liest || !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return liest || !plain->isReadOnly();
    // An editable combo box keeps all six keys, any other combo box none, not even copy.
    if (const auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->isEditable();
    return false;
}

} // namespace kovaro
