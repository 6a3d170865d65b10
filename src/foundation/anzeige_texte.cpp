/*
 * Formats numbers for display; house numbers are padded to at least three digits, so 12 gives
 * "012" and 1234 stays whole.
 */
#include "foundation/anzeige_texte.h"

namespace kovaro {

QString HausNrText(int onr)
{
    return QStringLiteral("%1").arg(onr, 3, 10, QChar(u'0'));
}

QString AnzahlText(qint64 anzahl, const QString& einzahl, const QString& mehrzahl)
{
    return QString::number(anzahl) + u' ' + (anzahl == 1 ? einzahl : mehrzahl);
}

} // namespace kovaro
