// The actions of the lists page besides choosing and printing a list: change, delete and find a
// posting from the posting lists, refill keeping the posting, the balance list's account choice,
// and the master data and serial letter of the resident and owner grids.
#include "reports/ui/listen_form.h"

#include "foundation/datasets/report_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "reports/buchungslisten2.h"
#include "reports/listen_aktionen_daten.h"
#include "reports/u1_dm.h"
#include "reports/ui/bu_such_dlg.h"
#include "reports/ui/e_konten_ausw_dlg.h"
#include "reports/ui/listen_aktionen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

namespace kovaro {

// The handlers share one set of callbacks, created on the first call and handed out by reference,
// so an assignment made anywhere is seen by every later call. Each handler tests the callback it
// needs before using it; with an unset one the button does nothing.
ListenAktionsAufrufe& ListenAktionsCallSites()
{
    static ListenAktionsAufrufe aufrufe;
    return aufrufe;
}

namespace {

const QString kLeereListe = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");

/// The grid shows the dataset's rows in their order (source row = dataset row), but only the
/// view's columns: hidden fields (BNR, LBNR) are read from the dataset.
db::DbValue gridZeilenWert(ReportDataset* ds, const DataGrid* grid, const QString& feld)
{
    const int row = grid->currentSourceRow();
    const int f = ds ? ds->fieldIndex(feld) : -1;
    // Callers get an empty value when no row is selected, the field is missing or the grid's row
    // lies beyond the dataset. They test it with db::isNull, or let zeilenZahl turn it into 0.
    if (row < 0 || f < 0 || row >= ds->rowCount())
        return {};
    // Reading moves the dataset's current row to the grid's row and leaves it there.
    ds->setCurrentRow(row);
    return ds->value(f);
}

// Reads a number column whether it arrives as an integer or as a decimal; a decimal is brought to
// scale 0 first, so 12.00 gives 12. Any other content gives 0, so a caller that must tell null
// from 0 has to check db::isNull beforehand.
int64_t zeilenZahl(const db::DbValue& v)
{
    if (const auto* i = std::get_if<int64_t>(&v))
        return *i;
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return d->rescaled(0).units;
    return 0;
}

Money zeilenBetrag(const db::DbValue& v)
{
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return Money::fromDecimal(*d);
    // An integer column holds whole currency units, so 25 becomes 2500 cents.
    if (const auto* i = std::get_if<int64_t>(&v))
        return Money::fromCents(*i * 100);
    if (const auto* x = std::get_if<double>(&v))
        return Money::fromDouble(*x);
    return {};
}

/// Makes the first row with the value current; false when there is none.
bool geheZu(ReportDataset* ds, DataGrid* grid, const QString& feld, int64_t wert)
{
    const int f = ds ? ds->fieldIndex(feld) : -1;
    if (f < 0)
        return false;
    // A search without a match leaves the dataset's current row on the last row, while the grid's
    // selection is not touched.
    for (int r = 0; r < ds->rowCount(); ++r) {
        ds->setCurrentRow(r);
        const db::DbValue v = ds->value(f);
        // The null test comes first because zeilenZahl turns null into 0, and a search for 0 would
        // otherwise stop at a row without a value.
        if (!db::isNull(v) && zeilenZahl(v) == wert) {
            grid->setCurrentSourceRow(r);
            // Success is reported only when the grid really took the row, not merely because the
            // dataset contains it.
            return grid->currentSourceRow() == r;
        }
    }
    return false;
}

} // namespace

// These indices must stay the same as the cases in gezeigteBuchungsliste; an index added only here
// would pass the handlers' check and then get a null dataset.
bool TListenForm::postenListe() const
{
    return Gruppe == 0 && (ListIndex == 0 || ListIndex == 1 || ListIndex == 2 || ListIndex == 3 || ListIndex == 7);
}

// Gives null without the data module or for a list that shows no postings; gridZeilenWert and
// geheZu both accept that.
ReportDataset* TListenForm::gezeigteBuchungsliste() const
{
    if (!U1_DM || Gruppe != 0)
        return nullptr;
    switch (ListIndex) {
    case 0:
        return &U1_DM->UebersichtBankkontoProcIBQuery;
    case 1:
        return &U1_DM->KAuszugIBQuery;
    case 2:
    case 3:
        // Both journal lists share this choice: whichever query is open decides, not the index.
        // The pointer is therefore fetched again after a RefreshListe instead of being kept.
        return U1_DM->JournalIBQuery.isOpen() ? static_cast<ReportDataset*>(&U1_DM->JournalIBQuery)
                                              : static_cast<ReportDataset*>(&U1_DM->JournalEinfachIBQuery);
    case 7:
        return &U1_DM->ZahlUebersichtIBQuery;
    default:
        return nullptr;
    }
}

void TListenForm::RefreshListeKeepPosition()
{
    if (!postenListe())
        return;
    // The posting number has to be read before the refresh, since row positions may differ
    // afterwards. If the posting is gone from the new rows, geheZu finds nothing and the selection
    // stays where the refresh left it.
    const db::DbValue bnr = gridZeilenWert(gezeigteBuchungsliste(), m_grid, QStringLiteral("BNR"));
    RefreshListe();
    if (!db::isNull(bnr))
        geheZu(gezeigteBuchungsliste(), m_grid, QStringLiteral("BNR"), zeilenZahl(bnr));
}

void TListenForm::cxButtonBuchungBearbeitenClick()
{
    const ListenAktionsAufrufe& c = ListenAktionsCallSites();
    if (!postenListe() || !c.EditBuchung || !m_buchenDlg)
        return;
    ReportDataset* ds = gezeigteBuchungsliste();
    // Only list 0 reports an empty list; the others end silently further down, where no BNR can be
    // read.
    if (ListIndex == 0 && m_grid->dataRowCount() == 0) {
        MsgDlg(kLeereListe, mtInformation, 0, mbOK);
        return;
    }
    if (ListIndex == 0) {
        const db::DbValue lbnr = gridZeilenWert(ds, m_grid, QStringLiteral("LBNR"));
        // A non-zero LBNR marks a row that belongs to a collective posting; null and 0 both mean a
        // single posting, which goes on to the normal edit dialog.
        if (!db::isNull(lbnr) && zeilenZahl(lbnr) != 0) {
            // A collective debit or transfer is changed inside its viewer.
            if (!c.SammlerZeigen)
                return;
            // The viewer returns the collective number to go to afterwards, which is why the
            // search after the refresh uses LBNR and not BNR.
            const int gezeigt = c.SammlerZeigen(this, int(zeilenZahl(lbnr)));
            RefreshListe();
            geheZu(gezeigteBuchungsliste(), m_grid, QStringLiteral("LBNR"), gezeigt);
            return;
        }
    }
    const db::DbValue bnrWert = gridZeilenWert(ds, m_grid, QStringLiteral("BNR"));
    if (db::isNull(bnrWert))
        return;
    const bool journal = ListIndex == 2 || ListIndex == 3;
    // For the journals PositionBNR holds the edited posting while the dialog runs, and its result
    // afterwards, so it is -1 after a cancelled edit. It must be set before RefreshListe.
    if (journal)
        PositionBNR = int(zeilenZahl(bnrWert));
    const int neu = c.EditBuchung(*m_buchenDlg, int(zeilenZahl(bnrWert)));
    if (journal)
        PositionBNR = neu;
    // The result -1 means nothing was changed, so the list is not reloaded. Any other result is
    // the number to look for, which need not equal the one passed in.
    if (neu == -1) {
        if (!Eingebettet)
            m_grid->setFocus();
        return;
    }
    RefreshListe();
    if (geheZu(gezeigteBuchungsliste(), m_grid, QStringLiteral("BNR"), neu)) {
        if (!Eingebettet)
            m_grid->setFocus();
        return;
    }
    // Reached when the posting is no longer among the refreshed rows. List 7 stays silent in that
    // case.
    if (ListIndex == 0)
        MsgDlg(QStringLiteral("Die geänderte Buchung liegt nicht mehr im ausgewählten Zeitraum bzw. das Bankkonto wurde "
                              "geändert."),
               mtInformation, 0, mbOK);
    else if (ListIndex != 7)
        MsgDlg(QStringLiteral("Die geänderte Buchung liegt nicht mehr im ausgewählten Zeitraum oder Kontenbereich."),
               mtInformation, 0, mbOK);
}

Money TListenForm::OPVorzeichen(int bnr, Money b)
{
    return OPVorzeichenDerBuchung(MainConnection(), bnr, b);
}

void TListenForm::cxButtonBuchungLoeschenClick()
{
    const ListenAktionsAufrufe& c = ListenAktionsCallSites();
    if (!postenListe() || !c.DeleteBuchung)
        return;
    // Besides an empty list this also catches a filled list without a selected row, because the
    // deletion below works on the current row.
    if (m_grid->dataRowCount() == 0 || m_grid->currentSourceRow() < 0) {
        MsgDlg(kLeereListe, mtInformation, 0, mbOK);
        return;
    }
    ReportDataset* ds = gezeigteBuchungsliste();
    auto wert = [&](const char* feld) { return gridZeilenWert(ds, m_grid, QString::fromLatin1(feld)); };
    int nummer = int(zeilenZahl(wert("BNR")));
    bool sammler = false;
    Money b;
    try {
        switch (ListIndex) {
        case 0: {
            // A row carries its amount in one of two columns: a null EINNAHME means AUSGABE is
            // taken.
            b = zeilenBetrag(db::isNull(wert("EINNAHME")) ? wert("AUSGABE") : wert("EINNAHME"));
            const db::DbValue lbnr = wert("LBNR");
            if (!db::isNull(lbnr) && zeilenZahl(lbnr) != 0) {
                // For a collective posting the LBNR replaces the BNR, and the flag tells
                // DeleteBuchung which kind of number it receives.
                nummer = int(zeilenZahl(lbnr));
                sammler = true;
            }
            break;
        }
        case 1:
            b = OPVorzeichen(nummer, zeilenBetrag(wert("BETRAG")));
            break;
        // The single-entry journal is always read from BETRAGS and USTSOLL. Otherwise a filled
        // BETRAGH selects the credit pair BETRAGH and USTHABEN. For example, BETRAGS 100.00 with
        // USTSOLL 19.00 and BETRAGH 0 gives 119.00.
        default:
            // The journal shows net amounts; the deletion takes the gross amount, net plus VAT. The
            // double-entry journal gives a debit row a credit amount of 0, which counts as empty.
            if (ds == &U1_DM->JournalEinfachIBQuery)
                b = zeilenBetrag(wert("BETRAGS")) + zeilenBetrag(wert("USTSOLL"));
            else if (db::isNull(wert("BETRAGH")) || zeilenBetrag(wert("BETRAGH")).isZero())
                b = zeilenBetrag(wert("BETRAGS")) + zeilenBetrag(wert("USTSOLL"));
            else
                b = zeilenBetrag(wert("BETRAGH")) + zeilenBetrag(wert("USTHABEN"));
            break;
        }
        // Only a true result moves the selection and reloads; otherwise the list stays as it is.
        if (c.DeleteBuchung(nummer, sammler, b, false)) {
            // The list goes on at the row after the deleted one (the last row stays where it is).
            QTableView* view = m_grid->view();
            const QModelIndex cur = view->currentIndex();
            const QModelIndex next = cur.sibling(cur.row() + 1, cur.column());
            if (next.isValid())
                view->setCurrentIndex(next);
            // The neighbour's number must be read before RefreshListe, while the old rows are
            // still loaded. With postings 10, 11 and 12 in this order, deleting 11 sets
            // PositionBNR to 12.
            const db::DbValue naechste = gridZeilenWert(ds, m_grid, QStringLiteral("BNR"));
            PositionBNR = db::isNull(naechste) ? -1 : int(zeilenZahl(naechste));
            RefreshListe();
            // The journals are left out here; for them only PositionBNR is set ahead of the
            // refresh.
            if (ListIndex == 0 || ListIndex == 1 || ListIndex == 7)
                geheZu(gezeigteBuchungsliste(), m_grid, QStringLiteral("BNR"), PositionBNR);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gelöscht werden."), e);
    }
    // This also runs when the deletion returned false or threw, but not after the early returns
    // above.
    if (c.RefreshBuchungsansicht)
        c.RefreshBuchungsansicht();
}

void TListenForm::cxButtonBuchungSuchenClick()
{
    if (!postenListe())
        return;
    ReportDataset* ds = gezeigteBuchungsliste();
    TBuSuchDlg dlg(this);
    dlg.BKontoText = m_items.bank ? m_items.bank->currentText() : QString();
    switch (ListIndex) {
    case 0:
        dlg.ListenArt = QStringLiteral("KTOBUCH");
        // Only list 0 lets the ini setting decide about the statement tab; a missing entry counts
        // as false.
        dlg.SetAuszugTabSichtbar(IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"),
                                                                          QStringLiteral("KauszugNr"), false));
        break;
    case 1:
        dlg.ListenArt = QStringLiteral("KAuszug");
        dlg.SetAuszugTabSichtbar(false);
        break;
    case 7:
        dlg.ListenArt = QStringLiteral("ZahlUebersicht");
        dlg.SetAuszugTabSichtbar(false);
        break;
    default:
        dlg.ListenArt = QStringLiteral("Journal");
        dlg.SetAuszugTabSichtbar(false);
        break;
    }
    dlg.DataSource1 = ds;
    // The dialog works on the same dataset as the grid and may move its current row, so the
    // selected posting is remembered by number for the way back after a cancel.
    const db::DbValue vorher = gridZeilenWert(ds, m_grid, QStringLiteral("BNR"));
    // The grid is locked while the dialog uses the shared dataset, and released before geheZu
    // selects a row again.
    m_grid->setEnabled(false);
    const int ergebnis = dlg.exec();
    m_grid->setEnabled(true);
    if (ergebnis == QDialog::Accepted)
        geheZu(ds, m_grid, QStringLiteral("BNR"), dlg.GefundeneBNR);
    else if (!db::isNull(vorher))
        geheZu(ds, m_grid, QStringLiteral("BNR"), zeilenZahl(vorher));
}

void TListenForm::btnSaldenlisteAuswahlClick()
{
    const ListenAufrufe& c = ListenCallSites();
    const bool eigentuemer = m_saldenAnsicht->currentIndex() == 1;
    TEKontenAuswDlg dlg(this);
    // Bereit stays false until the choices, accounts and labels are filled in, and turns true just
    // before the dialog is shown.
    dlg.Bereit = false;
    dlg.setWindowTitle(QStringLiteral("Auswahl Saldenliste"));
    dlg.SetAuswahlEintraege({QStringLiteral("Alle"), QStringLiteral("Wohnhaft im Zeitraum"),
                             eigentuemer ? QStringLiteral("Akt. Eigentümer") : QStringLiteral("Akt. Bewohner"),
                             eigentuemer ? QStringLiteral("Ausgezogene Eigentümer") : QStringLiteral("Ausgezogene Bewohner")});
    QStringList konten;
    // Without the callback the account box stays empty and -1 leaves it without a selection.
    int index = -1;
    if (c.FillKontenListByFilter)
        index = c.FillKontenListByFilter(eigentuemer ? 1 : 0, -1, Haus, konten, nullptr);
    dlg.ComboBox2->addItems(konten);
    dlg.ComboBox2->setCurrentIndex(index);
    dlg.Bewohner = !eigentuemer;
    dlg.Haus = Haus;
    const QString zeit = m_items.zeit ? m_items.zeit->currentText() : QString();
    // The three texts are inserted by a single arg call, so a percent sign in the period's name is
    // not taken for a placeholder.
    dlg.Label1->setText(GesamterZeitraum ? QStringLiteral("Zeitraum: Gesamter Zeitraum")
                                         : QStringLiteral("Zeitraum: %1 von %2 bis %3")
                                               .arg(zeit, Vars->ZeitraumVon.date().toString(QStringLiteral("dd.MM.yyyy")),
                                                    Vars->ZeitraumBis.date().toString(QStringLiteral("dd.MM.yyyy"))));
    dlg.Bereit = true;
    if (dlg.exec() != QDialog::Accepted) {
        // The next refresh lists every account again.
        SaldenAuswahl.clear();
        return;
    }
    QList<int> gewaehlt;
    // The first eight characters of an entry are its account text, which is converted back into
    // the account number.
    for (const QString& e : dlg.Ausgewaehlt())
        gewaehlt << TVars::KontoTextToNr(e.left(8)).toInt();
    // The selection must be stored before RefreshListe so that this refresh already uses it.
    SaldenAuswahl = SaldenAuswahlText(gewaehlt);
    RefreshListe();
}

void TListenForm::cxButtonBEStammdatenClick()
{
    const ListenAktionsAufrufe& c = ListenAktionsCallSites();
    if (!c.EinheitOeffnen || !U1_DM)
        return;
    // List 8 of group 1 has its own query; every other list reaching this button reads the shared
    // resident and owner query.
    ReportDataset* ds = ListIndex == 8 && Gruppe == 1 ? static_cast<ReportDataset*>(&U1_DM->StaffMietIBQuery)
                                                      : static_cast<ReportDataset*>(&U1_DM->BEAusEinzugQuery);
    if (m_grid->dataRowCount() == 0 || m_grid->currentSourceRow() < 0) {
        MsgDlg(kLeereListe, mtInformation, 0, mbOK);
        return;
    }
    const int onr = int(zeilenZahl(gridZeilenWert(ds, m_grid, QStringLiteral("ONR"))));
    const int knr = int(zeilenZahl(gridZeilenWert(ds, m_grid, QStringLiteral("KNR"))));
    // The page keeps its house and refreshes itself when the dialog announces a change of it.
    c.EinheitOeffnen(onr, knr);
}

void TListenForm::OpenStaffMietForLetter()
{
    // The whole period is expressed as a range wide enough for any real date, so the query needs
    // no separate case; -1 as the house likewise stands for all objects.
    const QDate von = GesamterZeitraum ? QDate(1900, 1, 1) : Vars->ZeitraumVon.date();
    const QDate bis = GesamterZeitraum ? QDate(2900, 12, 31) : Vars->ZeitraumBis.date();
    OpenStaffMietListe(*U1_DM, AlleObjekte ? -1 : Haus, von, bis);
}

void TListenForm::cxButtonSerienbriefClick()
{
    const ListenAktionsAufrufe& c = ListenAktionsCallSites();
    if (!c.Serienbrief || !U1_DM)
        return;
    SerienbriefAuftrag a;
    // Group 2 has its own recipient group; any other group counts as 1.
    a.empfaengerGruppe = Gruppe == 2 ? 2 : 1;
    Vars->ReadTextverarbeitung(a.intern, a.pfad);
    a.onr = Vars->AktObjekt;
    a.enr = Vars->AktEinheit;
    try {
        if (Gruppe == 1 && ListIndex == 8) {
            // The query is opened again first, so the steps written and the recipients listed both
            // come from the same rows for the current period and house.
            OpenStaffMietForLetter();
            QueryDataset& q = U1_DM->StaffMietIBQuery;
            StaffelSchritteSchreiben(MainConnection(), q);
            auto feld = [&q](const char* name) { return q.value(q.fieldIndex(QString::fromLatin1(name))); };
            for (int r = 0; r < q.rowCount(); ++r) {
                q.setCurrentRow(r);
                const int onr = int(zeilenZahl(feld("ONR")));
                const int knr = int(zeilenZahl(feld("KNR")));
                // The house number is padded to three digits: ONR 7 starts the entry with H007,
                // followed by the account text and the name.
                a.empfaenger << QStringLiteral("H%1 %2 %3")
                                    .arg(onr, 3, 10, QLatin1Char('0'))
                                    .arg(TVars::KontoNrToText(knr), q.displayText(q.fieldIndex(QStringLiteral("BEWSTR"))));
            }
            // The loop leaves the last row current, so bewKnr takes that row's account. An empty
            // list has no row to read and keeps the initial value.
            if (q.rowCount() > 0)
                a.bewKnr = int(zeilenZahl(feld("KNR")));
        } else {
            ReportDataset& q = U1_DM->BEAusEinzugQuery;
            // Here bewKnr comes from the row selected in the grid, or is 0 without one, while the
            // recipients below cover all rows of the query.
            a.bewKnr = int(zeilenZahl(gridZeilenWert(&q, m_grid, QStringLiteral("KNR"))));
            const int onrF = q.fieldIndex(QStringLiteral("ONR"));
            const int knrF = q.fieldIndex(QStringLiteral("KNR"));
            const int nameF = q.fieldIndex(QStringLiteral("BESTR"));
            for (int r = 0; r < q.rowCount(); ++r) {
                q.setCurrentRow(r);
                a.empfaenger << QStringLiteral("H%1 %2 %3")
                                    .arg(int(zeilenZahl(q.value(onrF))), 3, 10, QLatin1Char('0'))
                                    .arg(TVars::KontoNrToText(zeilenZahl(q.value(knrF))), q.displayText(nameF));
            }
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten für den Serienbrief konnten nicht geschrieben werden."), e);
        return;
    }
    // Reached only when the data was collected without an exception; an empty recipient list is
    // still passed on.
    c.Serienbrief(a);
}

} // namespace kovaro
