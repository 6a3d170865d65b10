/*
 * Checks page setup values and link entries, and supplies the message for a refused link.
 */
#include "documents/seiten_einrichtung.h"

namespace kovaro {

bool TxSeitenWerteGueltig(int links, int oben, int rechts, int unten, int breite, int hoehe)
{
    const auto innen = [](int wert, int grenze) { return wert >= 1 && wert <= grenze; };
    // The width is widened before doubling so it cannot overflow. The largest accepted width is
    // 16383, as 2 × 16384 is already 32768.
    return innen(links, breite) && innen(rechts, breite) && innen(oben, hoehe) && innen(unten, hoehe) && breite >= 1 &&
           2 * qint64(breite) <= 32767 && hoehe >= 1 && hoehe <= 32767;
}

bool TxLinkFehlerImText(const QString& text)
{
    return text.isEmpty();
}

QString TxLinkFehler(const QString& text, const QString& link)
{
    if (TxLinkFehlerImText(text))
        return QStringLiteral("Bitte einen Text eingeben.");
    if (link.size() <= 4 || link.left(4).toUpper() != QLatin1String("WWW."))
        return QStringLiteral("Bitte einen gültigen Link eingeben (") + kTxLinkBeispiel + QStringLiteral(").");
    return {};
}

} // namespace kovaro
