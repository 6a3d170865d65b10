/*
 * Hands the report dialog a callback that prepares the payment overview, then closes the query
 * whether or not it printed, and returns the dialog's result.
 */
#include "bookkeeping/ui/zahlungsuebersicht_druck.h"

#include "bookkeeping/zahlungsuebersicht.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

namespace kovaro {

bool PrintZahlungsuebersicht(TQRDPrWasDlg& dlg, int onr, int64_t knr, int tage, const QDate& abDatum)
{
    const bool printed = dlg.PrintPrepared(
        [&] { return PrepareZahlungsuebersicht(*U1_DM, onr, knr, tage, abDatum, QDate::currentDate()).kopf; });
    U1_DM->ZahlUebersichtIBQuery.close();
    return printed;
}

} // namespace kovaro
