/*
 * Prints the allocation control list and holds the common path by which dialogs pass a dataset to
 * the report selection. The list goes from the available positions through the user's choice and
 * the optional totals to the report, and stops at the first stage that gives nothing to print. The
 * entry to the residents' new prepayments is here too.
 */
#include "statements/ui/umlage_kontroll_druck.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "statements/abr_kostenpruefung.h"

namespace kovaro::abrechnung {

void BerichtZeigen(const Aufrufe& aufrufe, const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf)
{
    // Only a QueryDataset is opened and closed here; another kind of dataset is passed on in the
    // state the caller left it.
    auto* q = dynamic_cast<QueryDataset*>(&daten);
    try {
        if (q)
            q->open();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht gelesen werden."), e);
        return;
    }
    if (aufrufe.Bericht)
        aufrufe.Bericht(typ, daten, kopf);
    // Closed once the callback returns, so the report must have finished with the rows by then.
    if (q)
        q->close();
}

bool UmlageKontrollDrucken(const Aufrufe& aufrufe, int onr, const QString& hausText, bool mitSummen, LeereListe leer)
{
    reports::BerichtKopf kopf;
    kopf.haus = hausText;
    QStringList namen;
    try {
        namen = UmlageKontrollNamen(MainConnection(), onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Umlagekontroll-Liste konnte nicht gelesen werden."), e);
        return false;
    }
    // Checked before the choice, so the user is not asked to pick from nothing.
    if (namen.isEmpty()) {
        if (leer == LeereListe::Aufgabe)
            TaskDialog(QStringLiteral("Die Umlagekontroll-Liste ist leer."),
                       QStringLiteral("Führen Sie bitte zuerst eine Nebenkosten- oder WEG-Abrechnung durch."), QString(),
                       tkInformation, mbOK);
        else
            MsgDlg(QStringLiteral("Die Umlagekontroll-Liste ist leer. Führen Sie bitte zuerst eine Nebenkosten- oder "
                                  "WEG-Abrechnung durch."),
                   mtInformation, 0, mbOK);
        return false;
    }
    if (!aufrufe.UmlageKontrollWahl)
        return false;
    const std::optional<QString> wahl = aufrufe.UmlageKontrollWahl(namen);
    if (!wahl)
        return false;
    // The choice has three results: nullopt is a cancel, an empty text means the whole list, and
    // other text names one position. "Wasser" thus sets KN and selects TUmlKontroll1, while an
    // empty text leaves `position` unset and selects TUmlKontroll.
    std::optional<QString> position;
    if (!wahl->isEmpty())
        position = *wahl;
    if (mitSummen) {
        UmlageSummen summen;
        try {
            // Takes the same position as the list query, so the totals in the heading belong to
            // the printed rows.
            summen = UmlageKontrollSummen(MainConnection(), onr, position);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Umlagekontroll-Liste konnte nicht gelesen werden."), e);
            return false;
        }
        kopf.erg[0] = BetragMitSymbol(summen.kosten, Vars->GeldSymbol);
        kopf.erg[1] = BetragMitSymbol(summen.differenz, Vars->GeldSymbol);
    }
    // What the house's last run left undistributed has no line of its own in the list.
    kopf.erg[2] = NichtVerteiltListenText(NichtVerteiltDesLetztenLaufs(onr));
    // The flag selects the SQL for one position, and KN is set under the same condition; both must
    // change together.
    QueryDataset daten(MainConnection(), UmlageKontrollSql(bool(position)));
    daten.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(onr)));
    if (position)
        daten.setParam(QStringLiteral("KN"), db::DbValue(*position));
    BerichtZeigen(aufrufe, position ? QStringLiteral("TUmlKontroll1") : QStringLiteral("TUmlKontroll"), daten, kopf);
    return true;
}

void NeueVorauszahlungenBewohner(const Aufrufe& aufrufe)
{
    // Tested before the callback, so the hint appears even if no callback is set.
    if (Vars->AnzObjekte < 1) {
        TaskDialog(QStringLiteral("Noch kein Haus angelegt."),
                   QStringLiteral("Legen Sie zuerst ein neues Haus unter Register Verwaltung -> Gruppe Haus -> Schalter Neu an."),
                   QString(), tkInformation, mbOK);
        return;
    }
    if (aufrufe.GeldAnpassung)
        aufrufe.GeldAnpassung(1);
}

} // namespace kovaro::abrechnung
