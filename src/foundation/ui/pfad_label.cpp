/*
 * Keeps the full path apart from the label's text, which is derived from it anew whenever the path
 * or the width changes.
 */
#include "foundation/ui/pfad_label.h"

#include <QFontMetrics>

#include <algorithm>

namespace kovaro {

PfadLabel::PfadLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets the layout make the label narrower than its hint, so a long path does not widen
    // the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void PfadLabel::setPfad(const QString& pfad)
{
    m_pfad = pfad;
    kuerzen();
}

QSize PfadLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    // The wish is capped at 60 average characters: at 7 pixels each, 420 plus the margins.
    return {std::min(fm.horizontalAdvance(m_pfad), fm.averageCharWidth() * 60) + 2 * margin(), QLabel::sizeHint().height()};
}

QSize PfadLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 8, QLabel::minimumSizeHint().height()};
}

void PfadLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    kuerzen();
}

void PfadLabel::kuerzen()
{
    const QString gezeigt = fontMetrics().elidedText(m_pfad, Qt::ElideMiddle, std::max(0, contentsRect().width()));
    // Setting a text can trigger a new layout, so an unchanged one is not set again.
    if (gezeigt != text())
        setText(gezeigt);
    setToolTip(gezeigt == m_pfad ? QString() : m_pfad);
}

} // namespace kovaro
