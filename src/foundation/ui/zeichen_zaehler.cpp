#include "foundation/ui/zeichen_zaehler.h"

#include <QLineEdit>

namespace kovaro {

ZeichenZaehler::ZeichenZaehler(QLineEdit* feld, int grenze, const QString& wofuer, QWidget* parent)
    : QLabel(parent), m_grenze(grenze)
{
    // Named after its field, or after the combo box whose line it is.
    const QString name = feld->objectName().isEmpty() && feld->parentWidget() ? feld->parentWidget()->objectName() : feld->objectName();
    setObjectName(name + QStringLiteral("Zaehler"));
    feld->setMaxLength(grenze);
    const QString hinweis = QStringLiteral("%1 nimmt höchstens %2 Zeichen auf.").arg(wofuer).arg(grenze);
    feld->setToolTip(hinweis);
    setToolTip(hinweis);
    // As wide as the longest text, so that the row does not move while typing.
    setMinimumWidth(fontMetrics().horizontalAdvance(Text(grenze, grenze)) + 4);
    connect(feld, &QLineEdit::textChanged, this, [this](const QString& text) { zeigen(int(text.size())); });
    zeigen(int(feld->text().size()));
}

QString ZeichenZaehler::Text(int laenge, int grenze)
{
    return laenge >= grenze ? QStringLiteral("%1 / %2 – voll").arg(laenge).arg(grenze)
                            : QStringLiteral("%1 / %2").arg(laenge).arg(grenze);
}

void ZeichenZaehler::zeigen(int laenge)
{
    setText(Text(laenge, m_grenze));
    setStyleSheet(laenge >= m_grenze ? QStringLiteral("color: #b00000;") : QString());
}

} // namespace kovaro
