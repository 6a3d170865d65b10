/*
 * Converts between twips and the texts of the page dialog, using one unit held for the whole
 * process. SetDlgEinheit has to run before either conversion, and a text must be read back under
 * the unit it was written in.
 */
#include "documents/dlg_units.h"

#include "foundation/format_mask.h"
#include "foundation/messages.h"

#include <cmath>
#include <stdexcept>

namespace kovaro {

namespace {

int g_dlgEinheit = dlgUnitUnset;

double twipsPerUnit(int unit)
{
    switch (unit) {
    case dlgUnitInch:
        return 1440;
    case dlgUnitCm:
        return 567;
    default:
        // Zero marks an unknown unit; both conversions test for it before they calculate.
        return 0;
    }
}

} // namespace

int DlgEinheit() { return g_dlgEinheit; }
void SetDlgEinheit(int unit) { g_dlgEinheit = unit; }

QString Twips2DlgString(int twips)
{
    const double per = twipsPerUnit(g_dlgEinheit);
    if (per == 0) {
        MsgDlg(QStringLiteral("Internal Error in Twips2DlgString()"), mtError, 0, mbOK);
        return {};
    }
    return FormatFloat(QStringLiteral("#,##0.00"), (twips + 0.0005) / per);
}

int DlgString2Twips(const QString& text)
{
    const double per = twipsPerUnit(g_dlgEinheit);
    if (per == 0) {
        MsgDlg(QStringLiteral("Internal Error in DlgString2Twips()"), mtError, 0, mbOK);
        return 0;
    }
    // In centimetres "1,5" gives 850.5 and becomes 850, while "2,5" gives 1417.5 and becomes 1418.
    return int(std::nearbyint(DlgStringToFloat(text) * per)); // the default rounding mode: halves to even
}

double DlgStringToFloat(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An empty text ends here too, and the exception passes through DlgString2Twips to its caller.
    if (!ok)
        throw std::invalid_argument(QStringLiteral("„%1“ ist keine gültige Zahl.").arg(text).toStdString());
    return v;
}

} // namespace kovaro
