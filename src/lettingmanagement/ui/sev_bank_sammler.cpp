/*
 * Posts one letting collector completely from the banking side's posting dialog. The first open
 * list line of the collector is read, the same bank and collector open the list query, the
 * collector dialog shows it, and only an accepted dialog leads to the posting. Both queries belong
 * to U1_DM, so they are closed again before the dialog's answer is evaluated.
 */
#include "lettingmanagement/ui/sev_bank_sammler.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "lettingmanagement/sev_soll_buchen.h"
#include "lettingmanagement/ui/sev_sammler_dlg.h"
#include "reports/u1_dm.h"

namespace kovaro {

bool SevSammlerAusBankBuchen(TBuchenDlg& buchen, int lbnr, int bank)
{
    if (!U1_DM || !DM_2)
        return false;
    sev::SevSollListenZeile zeile;
    QueryDataset& liste = U1_DM->SEVSollstellungenIBQuery;
    try {
        const QList<sev::SevSollListenZeile> zeilen = sev::sevSollBuListe(MainConnection(), QStringLiteral(" "), bank, lbnr);
        if (zeilen.isEmpty()) {
            showInformation(QStringLiteral("Der Sammler %1 enthält keine offenen Sollstellungen mehr.").arg(lbnr));
            return false;
        }
        // This copy is what gets posted later; the query opened below feeds the dialog.
        zeile = zeilen.first();
        // The query may still be open from an earlier use, so it is closed to reopen with these
        // parameters.
        liste.close();
        liste.setParam(QStringLiteral("SBLZ"), db::DbValue(QStringLiteral(" ")));
        liste.setParam(QStringLiteral("IBANKNR"), db::DbValue(int64_t(bank)));
        liste.setParam(QStringLiteral("STATUSVON"), db::DbValue(int64_t(0)));
        liste.setParam(QStringLiteral("STATUSBIS"), db::DbValue(int64_t(3)));
        liste.setParam(QStringLiteral("LBNR_IN"), db::DbValue(int64_t(lbnr)));
        liste.open();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Sammler konnte nicht gelesen werden."), e);
        return false;
    }
    TSEVSammlerDlg dlg(liste, U1_DM->SEVSammlerIBQuery, &buchen);
    dlg.Oeffnen(lbnr, TSEVSammlerDlg::ZumBuchen);
    const bool ok = dlg.exec() == QDialog::Accepted;
    U1_DM->SEVSammlerIBQuery.close();
    liste.close();
    if (!ok)
        return false;
    sev::SevBuchenKontext k;
    k.buchDatum = buchen.OnlineZeile().Datum;
    if (!k.buchDatum.isValid()) // no imported line under the dialog: the day stands in for the page's date
        k.buchDatum = QDate::currentDate();
    k.kauszugNr = AktKAuszugNr;
    k.kauszugBlatt = AktKAuszugBlatt;
    // Stays -1 until posting fills it. After an exception the function returns early, and the
    // posting dialog's voucher number is left untouched.
    int beleg = -1;
    try {
        sev::BucheListenZeile(MainConnection(), *DM_2, zeile, k, &beleg);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Sammler %1 konnte nicht gebucht werden. Es wurde nichts gebucht.").arg(lbnr), e);
        return false;
    }
    // The statement line records the collector's voucher number; the banking side uses it once.
    buchen.OnlineSammelBelegNr = beleg;
    return true;
}

} // namespace kovaro
