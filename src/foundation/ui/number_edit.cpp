/*
 * Keeps a double and its formatted text in step inside a line edit. The value and format setters
 * end in redisplay(), which writes the stored number as text; parse() goes the other way and runs
 * when the focus leaves. Until then typed keys are filtered but Value() still returns the former
 * number.
 */
#include "foundation/ui/number_edit.h"

#include "foundation/numbers.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace kovaro {

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent), m_displayFormat(DefaultNumberDisplayFormat(floatingpointvalue))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, 25);
}

void TNumberEdit::SetEntryRequired(TNumberEditType type)
{
    m_entryRequired = type;
    SetDisplayFormat(DefaultNumberDisplayFormat(type));
}

void TNumberEdit::SetDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    redisplay();
}

void TNumberEdit::SetValue(double value)
{
    // Compared with the stored number, not with the text, so setting the same value again leaves
    // half-typed input alone.
    if (value == m_value)
        return;
    m_value = value;
    redisplay();
}

void TNumberEdit::redisplay()
{
    // Going from 5 to 0 does show the zero, because the old text is still there.
    if (m_value == 0 && text().isEmpty())
        return;
    setText(FormatFloat(m_displayFormat, m_value));
}

void TNumberEdit::parse()
{
    // Unreadable text leaves m_value as it was, so the redisplay() that follows on focus loss
    // restores the former number.
    if (const std::optional<double> v = ParseNumberText(text()))
        m_value = *v;
    else
        QApplication::beep();
}

void TNumberEdit::keyPressEvent(QKeyEvent* event)
{
    if (EnterToNextControl(this, event))
        return;
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The typed key replaces the selection: with "12" selected in "123" the check gets start 0
        // and length 2; without a selection it gets the cursor and 0.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int length = hasSelectedText() ? int(selectedText().size()) : 0;
        if (!NumberKeyAllowed(m_entryRequired, text(), start, length, typed[0])) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNumberEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the click that focused the edit has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TNumberEdit::focusOutEvent(QFocusEvent* event)
{
    parse();
    redisplay();
    QLineEdit::focusOutEvent(event);
}

} // namespace kovaro
