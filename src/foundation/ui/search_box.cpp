/*
 * Line edit whose placeholder is real text in the field, so m_placeholder and not the content
 * tells whether a search was entered. Gaining focus clears it and emits entered. Enter or losing
 * focus emits searchRequested.
 */
#include "foundation/ui/search_box.h"

#include "foundation/haus_search.h"

#include <QKeyEvent>

namespace kovaro {

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(255);
    showPlaceholder();
}

QString SearchBox::searchText() const
{
    return m_placeholder ? QString() : text();
}

void SearchBox::showPlaceholder()
{
    m_placeholder = true;
    setText(SucheStartenText);
    setGrey(true);
}

void SearchBox::setGrey(bool grey)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, grey ? QColor(Qt::gray) : QColor(Qt::black));
    setPalette(p);
}

void SearchBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_placeholder) {
        m_placeholder = false;
        clear();
        setGrey(false);
    }
    Q_EMIT entered();
}

void SearchBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the box empty after entering it still asks for a search, with empty text;
    // showPlaceholder called meanwhile suppresses that.
    if (!m_placeholder)
        Q_EMIT searchRequested();
}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT searchRequested();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kovaro
