// Printing the lists of the lists page: the printout's header, the report kind per list, the
// datasets the layouts read, and what a loaded layout gets by component name.
#include "reports/ui/listen_form.h"

#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/key_tables.h"
#include "foundation/ui/data_grid.h"
#include "reports/bericht_kopf.h"
#include "reports/buchungslisten.h"
#include "reports/buchungslisten2.h"
#include "reports/listen_aktionen_daten.h"
#include "reports/listen_druck.h"
#include "reports/personenlisten.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"
#include "reports/u1_dm.h"
#include "reports/ui/e_konten_ausw_dlg.h"
#include "reports/ui/pr_status.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableWidget>

namespace kovaro {

namespace {

using reports::ReportLayout;

// An invalid date gives an empty string here, because QDate::toString returns nothing for it;
// headings built from it then simply lack the date.
QString kurz(const QDateTime& d)
{
    return d.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// Falls back to an empty symbol while Vars is not set, so the captions can append the result
// without a check of their own.
QString druckGeldSymbol()
{
    return Vars ? Vars->GeldSymbol : QString();
}

/// The report selection's own component gets the page's fill for one print and its previous hook back
/// afterwards.
class DruckHaken
{
public:
    // Swaps the hook in for exactly the lifetime of this object. The engine is held by reference,
    // so the dialog must outlive the hook. Everything the fill captures by reference must be
    // declared before the DruckHaken, so that the hook is gone before those locals are destroyed.
    DruckHaken(TQRDPrWasDlg& dlg, std::function<void(ReportLayout&)> fill)
        : m_engine(dlg.ReportDesignerDialog1()), m_alt(m_engine.afterLayoutLoaded)
    {
        // The lambda holds its own copy of the previous hook rather than a pointer to this object,
        // so the engine can copy or call it freely.
        m_engine.afterLayoutLoaded = [alt = m_alt, fill = std::move(fill)](ReportLayout& layout) {
            // The previous hook may be empty, and calling an empty std::function throws. It runs
            // first, so the page's fill has the last word on a component both of them set.
            if (alt)
                alt(layout);
            fill(layout);
        };
    }
    // Puts back what was installed at construction, also when an exception unwinds the print.
    // Nested hooks must end in reverse order, which scoped locals guarantee.
    ~DruckHaken() { m_engine.afterLayoutLoaded = m_alt; }
    // A copy would restore the old hook a second time, possibly while another print's hook is
    // installed.
    DruckHaken(const DruckHaken&) = delete;
    DruckHaken& operator=(const DruckHaken&) = delete;

private:
    // The order of these two members matters: m_alt is initialised by reading through m_engine, so
    // the reference has to be declared first.
    reports::ReportEngine& m_engine;
    std::function<void(ReportLayout&)> m_alt;
};

/// The posting statements' band "BAND2": per row its household-services shares when the layout
/// has a band for them; the row itself always prints.
void hdBuchBand(ReportLayout& layout, ReportDataset& zeilen)
{
    // Without this band the layout has nowhere to show the shares, so BAND2 keeps its own
    // behaviour and no query runs per row.
    if (!layout.hasBand(QStringLiteral("HDBUCHBAND")))
        return;
    // The callback runs while the report prints and reads BNR from the row the dataset stands on
    // at that moment. The dataset is captured by reference and has to stay alive until the run is
    // over.
    layout.setBeforePrint(QStringLiteral("BAND2"), [&zeilen](reports::ReportBand&, bool& print) {
        print = true;
        if (U1_DM)
            HDBuchOeffnen(*U1_DM, zeilen.value(zeilen.fieldIndex(QStringLiteral("BNR"))));
    });
}

} // namespace

// Entry point for printing the current list. It builds the header from the page's house and
// period, then hands it by value to the branch for the current group, which changes its own copy
// as each list needs.
void TListenForm::PrintListe()
{
    // QRDPrWasDlg is tested as a callable before it is called further down; without it or the data
    // module the print request is silently dropped.
    if (!U1_DM || !QRDPrWasDlg)
        return;
    // Every list starts from the page's house and period; one list's totals never reach another's.
    reports::BerichtKopf kopf;
    kopf.haus = HausText;
    // Entry 8 of the period box stands for the whole period. Pages without that box leave
    // GesamterZeitraum as it was.
    if (m_items.zeit)
        GesamterZeitraum = m_items.zeit->currentIndex() == 8;
    kopf.zeitraum = ListenZeitraumText(GesamterZeitraum, m_items.zeit ? m_items.zeit->currentText() : QString(),
                                       Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date());
    // Group 0 is bookkeeping. In the other branch group 1 means residents and every other value is
    // treated as owners.
    if (Gruppe == 0)
        druckeBuchhaltung(std::move(kopf));
    else
        druckePersonenliste(std::move(kopf));
}

// Each case follows one pattern: complete kopf, queue the layout texts in f, call captions(), then
// open the dialog or run the report. The layout is loaded only in that last step, and the hook
// then applies what f holds, so anything queued after the run would not reach the printout.
void TListenForm::druckeBuchhaltung(reports::BerichtKopf kopf)
{
    TU1_DM& dm = *U1_DM;
    TQRDPrWasDlg& dlg = *QRDPrWasDlg();
    reports::ReportEngine* designer = &dlg.ReportDesignerDialog1();
    ListenAuswahl a = auswahl();
    const QString von = kurz(Vars->ZeitraumVon);
    const QString bis = kurz(Vars->ZeitraumBis);
    const bool wDatum = m_wDatum->isChecked();
    const QString kontoBereich = QStringLiteral("Konto: ") + m_items.kontoVon->currentText() + QStringLiteral(" bis ") +
                                 m_items.kontoBis->currentText();
    QString hausCaption;
    Vars->HausCaption(Haus, false, hausCaption);
    LayoutFuellung f;
    // Reads kopf when called, so the case must have set its header fields first. The flag only
    // selects the spelling of the result components: erg[0] goes to "ERG1" with true and to "Erg1"
    // with false, matching the names the particular layout uses.
    auto captions = [&f, &kopf](bool gross) {
        f.text(QStringLiteral("Haus"), kopf.haus);
        f.text(QStringLiteral("Zeitraum"), kopf.zeitraum);
        for (size_t i = 0; i < kopf.erg.size(); ++i)
            f.text((gross ? QStringLiteral("ERG%1") : QStringLiteral("Erg%1")).arg(i + 1), kopf.erg[i]);
    };
    // Stays null except for the account statement and the payment overview, the two lists whose
    // rows may carry household-services shares.
    ReportDataset* zeilen = nullptr;
    // Captures by reference on purpose: f and zeilen are still empty here and are filled by the
    // case before a layout is loaded.
    const DruckHaken haken(dlg, [&](ReportLayout& layout) {
        f.anwenden(layout);
        if (zeilen)
            hdBuchBand(layout, *zeilen);
    });

    try {
        switch (ListIndex) {
        case 0:
            // For the bank book the heading is the chosen bank account instead of the house.
            kopf.haus = m_items.bank->currentText();
            kopf.erg[0] = m_saldoAltLabel->text();
            kopf.erg[1] = m_umsBetrag->text();
            kopf.erg[2] = m_summeSaldo->text();
            captions(true);
            dlg.SetBerichtTyp(QStringLiteral("TKtoBuchDlg"), kopf);
            dlg.ShowModal();
            break;
        case 1:
        case 7: {
            QString typ;
            if (ListIndex == 1) {
                kopf.erg[0] = QStringLiteral("Kontoauszug ") + m_items.kontoVon->currentText();
                kopf.erg[1] = m_saldoAltLabel->text();
                kopf.erg[2] = m_summeSaldo->text();
                zeilen = &dm.KAuszugIBQuery;
                typ = wDatum ? QStringLiteral("TWKAuszugDlg") : QStringLiteral("TKAuszugDlg");
            } else {
                // Has to run before captions(), since the balance text and its caption in erg[2]
                // and erg[3] come from this result.
                const Zahlungsuebersichtsliste r = FillZahlungsuebersicht(dm, a);
                kopf.erg[0] = QStringLiteral("Zahlungsübersicht ") + m_items.kontoVon->currentText();
                kopf.erg[1] = m_saldoAltLabel->text();
                const auto [betrag, caption] = ZahlungsSaldoTexte(r.saldoZahlung, druckGeldSymbol());
                kopf.erg[2] = betrag;
                kopf.erg[3] = caption;
                zeilen = &dm.ZahlUebersichtIBQuery;
            }
            captions(true);
            f.text(QStringLiteral("GELD"), QStringLiteral("Alle Beträge in ") + druckGeldSymbol());
            // Opens the shares with posting number -1 before the report starts; the BAND2 hook
            // then reopens them with the BNR of each printed row.
            HDBuchOeffnen(dm, db::DbValue(int64_t(-1)));
            // Starts the print at the first row wherever the cursor was left; -1 is the position
            // for an empty dataset.
            zeilen->setCurrentRow(zeilen->isEmpty() ? -1 : 0);
            // The account statement runs a fixed report kind, which depends on the value-date
            // tick, while the payment overview goes through the selection dialog with its single
            // kind.
            if (ListIndex == 1) {
                dlg.RunBericht(typ, designer, kopf);
            } else {
                dlg.SetBerichtTyp(QStringLiteral("TKZUeberDlg"), kopf);
                dlg.ShowModal();
            }
            dm.TempIBQuery.close();
            break;
        }
        case 2:
        case 3:
        case 5: {
            kopf.erg[0] = kontoBereich;
            QString typ;
            if (ListIndex == 5) {
                kopf.zeitraum = DatumsZeitraum(QStringLiteral("Buchungsdatum "), QStringLiteral("vom "),
                                               GesamterZeitraum, Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date());
                const bool nachKonten = m_opNachKonten->isChecked();
                // Grouping by account takes precedence over all objects in this heading: with both
                // set, the text names the accounts and the house caption. OPBerichtTyp gets both
                // flags and decides the kind itself.
                kopf.haus = nachKonten ? QStringLiteral("Offene Posten Übersicht nach Konten ") + hausCaption
                            : AlleObjekte ? QStringLiteral("Offene Posten Übersicht Alle Objekte")
                                          : QStringLiteral("Offene Posten Übersicht ") + hausCaption;
                typ = OPBerichtTyp(nachKonten, AlleObjekte);
            } else {
                const bool nachKonten = ListIndex == 3;
                kopf.zeitraum = DatumsZeitraum(wDatum ? QStringLiteral("Wertstellungsdatum ") : QStringLiteral("Buchungsdatum "),
                                               QStringLiteral("von "), GesamterZeitraum, Vars->ZeitraumVon.date(),
                                               Vars->ZeitraumBis.date());
                kopf.haus = (nachKonten ? QStringLiteral("Buchungsübersicht nach Konten ") : QStringLiteral("Journal ")) +
                            hausCaption;
                // The summary also decides the layout: volleAnsicht goes into the report kind, so
                // the journal has to be filled before typ is known.
                const Journalsummen r = FillJournal(dm, a, nachKonten);
                typ = JournalBerichtTyp(nachKonten, a.klasse, r.volleAnsicht);
                // Pairs of layout component and amount. Soll, Haben and the two tax sums appear
                // twice because the layouts name them differently. The order carries meaning: the
                // loop below uses the index, so a new entry belongs at the end unless the plain
                // journal is to print it too.
                const QPair<const char*, Money> summen[] = {
                    {"Summe_S", r.soll},      {"Summe_H", r.haben},      {"Summe_UST_H", r.ustHaben},
                    {"Summe_UST_S", r.ustSoll}, {"NettoS", r.soll},       {"NettoH", r.haben},
                    {"NettoSaldo", r.saldoNetto}, {"UstS", r.ustSoll},    {"UstH", r.ustHaben},
                    {"UstSaldo", r.saldoUst}, {"BruttoS", r.sollBrutto}, {"BruttoH", r.habenBrutto},
                    {"BruttoSaldo", r.saldoBrutto}};
                // The journal prints the first four; the postings by account all of them.
                for (int i = 0; i < int(std::size(summen)); ++i)
                    if (nachKonten || i < 4)
                        f.text(QString::fromLatin1(summen[i].first), Zahl2(summen[i].second));
                f.text(QStringLiteral("Geld"), QStringLiteral("Summen (alle Beträge in ") + druckGeldSymbol() + QStringLiteral(") :"));
                f.text(QStringLiteral("Datum"), wDatum ? QStringLiteral("W-Datum") : QStringLiteral("Datum"));
                // Pairs with the caption above: the column heading and the database field have to
                // switch together, otherwise value dates would print under the posting-date
                // heading or the reverse.
                f.felder.append({QStringLiteral("Datum_Feld"), wDatum ? QStringLiteral("WDATUM") : QStringLiteral("DATUM")});
            }
            captions(false);
            dlg.RunBericht(typ, designer, kopf);
            break;
        }
        case 4: {
            const bool nachKonten = m_journalArt->currentIndex() == 1;
            // checkedId() is -1 when no button is checked. Only 0 (income) and 1 (expense) are
            // tested below, so -1 behaves like the combined view with both account ranges and the
            // balance.
            const int art = m_einAusArt->checkedId();
            kopf.zeitraum = GesamterZeitraum ? QStringLiteral("Gesamter Zeitraum")
                                             : QStringLiteral("Datum von ") + von + QStringLiteral(" bis ") + bis;
            kopf.haus = (nachKonten ? QStringLiteral("Buchungsübersicht nach Konten ") : QStringLiteral("Journal ")) +
                        hausCaption;
            const QString ein = m_eVon->currentText() + QStringLiteral(" bis ") + m_eBis->currentText();
            const QString aus = m_aVon->currentText() + QStringLiteral(" bis ") + m_aBis->currentText();
            if (art == 0)
                kopf.erg[0] = QStringLiteral("Konto: ") + ein;
            else if (art == 1)
                kopf.erg[0] = QStringLiteral("Konto: ") + aus;
            else {
                kopf.erg[0] = QStringLiteral("Einnahme Konto: ") + ein;
                kopf.erg[1] = QStringLiteral("Ausgabe Konto: ") + aus;
            }
            const EinAusSummen r = FillJournalEinAus(dm, a);
            const Money* zeile = art == 0 ? &r.einNetto : art == 1 ? &r.ausNetto : &r.saldoNetto;
            const char* namen[] = {"BETRAG_NETTO", "BETRAG_UST", "BETRAG_BRUTTO"};
            for (int i = 0; i < 3; ++i) {
                // The plain names carry the figures of the chosen view, while the _EIN and _AUS
                // names get income and expense in every view. With art 1, BETRAG_NETTO and
                // BETRAG_NETTO_AUS therefore show the same net amount.
                f.text(QString::fromLatin1(namen[i]), Zahl2(zeile[i]));
                f.text(QString::fromLatin1(namen[i]) + QStringLiteral("_EIN"), Zahl2((&r.einNetto)[i]));
                f.text(QString::fromLatin1(namen[i]) + QStringLiteral("_AUS"), Zahl2((&r.ausNetto)[i]));
            }
            captions(false);
            dlg.RunBericht(EinAusBerichtTyp(nachKonten, art), designer, kopf);
            break;
        }
        case 6: {
            FinanzstatusAuswahl fa;
            fa.haus = Haus;
            fa.alleObjekte = AlleObjekte;
            fa.gruppierung = FinanzGruppierung(m_finGruppiert->currentIndex());
            fa.datum = m_finDatum->date();
            fa.verwalter = Vars->AktVerwalter;
            fa.alleObjekteZeigen = Vars->AlleObjekteZeigen;
            const Finanzstatus status = FillFinanzstatus(MainConnection(), fa);
            // The selected grid rows; none selected prints every row.
            QList<int> gewaehlt;
            for (const QModelIndex& i : m_grid->view()->selectionModel()->selectedRows()) {
                // The view may be sorted or filtered, so its row numbers are translated to source
                // rows, which index the status data. A negative result has no source row and is
                // left out.
                const int r = m_grid->rows()->sourceRow(i.row());
                if (r >= 0)
                    gewaehlt << r;
            }
            // The selection model returns rows in no guaranteed order; sorting makes the printout
            // follow the order of the data, not of the clicks.
            std::sort(gewaehlt.begin(), gewaehlt.end());
            QList<int> haeuser;
            for (int i = 0; i < m_items.haus->count(); ++i)
                haeuser << m_items.haus->itemText(i).left(3).toInt();
            FillFinanzStatusDataSet(dm, status, fa, gewaehlt, haeuser);
            kopf.erg[1] = QStringLiteral("Finanzstatus vom ") + fa.datum.toString(QStringLiteral("dd.MM.yyyy"));
            // Totals the same row list that was handed to the dataset, so the printed sum and the
            // printed rows cannot drift apart.
            kopf.erg[0] = QStringLiteral("%1 %2").arg(druckGeldSymbol(), BetragHS(FinanzstatusSumme(status, gewaehlt)));
            captions(true);
            dlg.SetBerichtTyp(FinanzBerichtTyp(AlleObjekte, int(fa.gruppierung)), kopf);
            dlg.ShowModal();
            // The rows exist only for this print and are dropped once the dialog has returned;
            // clearing them earlier would empty the report.
            dm.FinanzStatusIBDataSet.clearRows();
            break;
        }
        case 8: {
            // Year, date kind and carry-over choice are read from the same controls that the title
            // and the component settings below use, so the heading describes the data actually
            // fetched.
            const Kontenblatt r = FillKontenblatt(MainConnection(), Haus, a.konto, m_kblattJahr->currentText().toInt(),
                                                  m_kblattWDatum->isChecked(), m_kblattKeinSaldo->isChecked());
            f.text(QStringLiteral("Titel"), QStringLiteral("Kontenblatt ") + m_kblattJahr->currentText() +
                                                (m_kblattWDatum->isChecked() ? QStringLiteral(" (W-Datum)") : QString()));
            f.text(QStringLiteral("Titel_2"), hausCaption);
            f.text(QStringLiteral("Titel_3"), QStringLiteral("Bewohner ") + r.bewEigLabel);
            const bool saldo = !m_kblattKeinSaldo->isChecked();
            // The carry-over components, frame included, follow the inverse of the "no balance"
            // tick. Their texts are queued below in either case.
            for (const char* n : {"Uebertrag", "Rechteck", "AltSoll", "AltBezahlt", "AltGesamt"})
                f.an(QString::fromLatin1(n), saldo);
            f.text(QStringLiteral("AltSoll"), r.vBewSollLabel);
            f.text(QStringLiteral("AltBezahlt"), r.vBewZahlLabel);
            f.text(QStringLiteral("AltGesamt"), r.vBewGesLabel);
            f.text(QStringLiteral("SollNeu"), r.bewSollLabel);
            f.text(QStringLiteral("BezahltNeu"), r.bewZahlLabel);
            f.text(QStringLiteral("SaldoNeu"), r.bewGesLabel);
            // The values are counted from zero and the components from one: January is column 0
            // and goes to "Soll1", December is column 11 and goes to "Soll12". Row 0 holds the
            // charges, row 1 the payments and row 2 the balance.
            for (int m = 0; m < 12; ++m) {
                f.text(QStringLiteral("Soll%1").arg(m + 1), Zahl2(r.werte[0][size_t(m)]));
                f.text(QStringLiteral("Bezahlt%1").arg(m + 1), Zahl2(r.werte[1][size_t(m)]));
                f.text(QStringLiteral("Saldo%1").arg(m + 1), Zahl2(r.werte[2][size_t(m)]));
            }
            captions(true);
            dlg.RunBericht(QStringLiteral("TKontenBlattDlg"), designer, kopf);
            break;
        }
        case 9: {
            // Tab 1 is the owners' side. It selects the set of payment kinds for the calculation,
            // the title and which half of the component names is filled below.
            const bool eig = m_einnahmenTabs->currentIndex() == 1;
            EinnahmenOptionen o;
            o.eigentuemer = eig;
            o.mwst = MwstWahl(m_mwst->checkedId());
            o.sollBuchhaltung = m_sollBuchhaltung->isChecked();
            const Einnahmen r = FillEinnahmen(dm, a, o, eig ? VZArtenEig : VZArtenBew);
            f.text(QStringLiteral("Titel_3"), hausCaption);
            const QString seite = eig ? QStringLiteral("Eigentümer-Einnahmen") : QStringLiteral("Bewohner-Einnahmen");
            f.text(QStringLiteral("Titel_2"), GesamterZeitraum ? QString(seite + QStringLiteral(" (gesamter Zeitraum)"))
                                                               : QString(seite + QStringLiteral(" vom ") + von +
                                                                         QStringLiteral(" bis ") + bis));
            const QString sg = QStringLiteral(" ") + druckGeldSymbol();
            if (eig) {
                // Owners use the residents' layout with just one payment kind. All eight slots are
                // blanked first and slot 8 is then set from entry 1 of the owners' kinds, so the
                // order of these steps matters.
                for (int n = 1; n <= 8; ++n) {
                    f.text(QStringLiteral("VZ%1Label").arg(n), QString());
                    f.text(QStringLiteral("S_VZ%1").arg(n), QString());
                }
                f.text(QStringLiteral("VZ8Label"), VZArtenEig.Bez[1]);
                f.text(QStringLiteral("S_VZ8"), Zahl2(r.pos[1]) + sg);
                for (const char* n : {"S_Miete", "S_BK", "S_HK"})
                    f.text(QString::fromLatin1(n), QString());
                f.text(QStringLiteral("S_GN"), r.sEGHLabel);
                for (const char* n : {"SMIETE", "BKLabel", "HKLabel"})
                    f.an(QString::fromLatin1(n), false);
                // The owners' totals are amounts and still need formatting; the residents' totals
                // in the other branch arrive as finished text and only get the currency symbol.
                f.text(QStringLiteral("SUM_1"), Zahl2(r.netto) + sg);
                f.text(QStringLiteral("SUM_2"), Zahl2(r.brutto) + sg);
                f.text(QStringLiteral("SUM_3"), Zahl2(r.offen) + sg);
            } else {
                for (int n = 1; n <= 8; ++n) {
                    f.text(QStringLiteral("VZ%1Label").arg(n), r.vzLabel[size_t(n)]);
                    // A payment kind without a label is unused, so its sum is left blank instead
                    // of printing a zero amount beside an empty caption. Slots count from 1 to 8
                    // in labels and sums alike.
                    f.text(QStringLiteral("S_VZ%1").arg(n),
                           r.vzLabel[size_t(n)].isEmpty() ? QString() : Zahl2(r.pos[size_t(n)]) + sg);
                }
                f.text(QStringLiteral("S_Miete"), r.mieteSumLabel);
                f.text(QStringLiteral("S_BK"), r.bkSumLabel);
                f.text(QStringLiteral("S_HK"), r.hkSumLabel);
                f.text(QStringLiteral("S_GN"), r.gnSumLabel);
                f.text(QStringLiteral("SUM_2"), r.gesamtBrutto + sg);
                f.text(QStringLiteral("SUM_1"), r.gesamtNetto + sg);
                f.text(QStringLiteral("SUM_3"), r.gesamtOffen + sg);
            }
            captions(true);
            dlg.RunBericht(QStringLiteral("TEinnahmDlg"), designer, kopf);
            break;
        }
        case 10: {
            const bool eig = m_saldenAnsicht->currentIndex() == 1;
            if (m_saldenWDatum->isChecked())
                kopf.zeitraum += QStringLiteral(" (W-Datum)");
            kopf.haus = (eig ? QStringLiteral("Saldenliste Eigentümer ") : QStringLiteral("Saldenliste Bewohner ")) +
                        hausCaption;
            const bool keinVortrag = m_keinVortrag->isChecked();
            captions(false);
            // Queued after captions(), which has already set "Haus" to the long heading. The
            // layout is meant to show the bare house caption, while kopf.haus keeps the full
            // title.
            f.text(QStringLiteral("Haus"), hausCaption);
            f.text(QStringLiteral("GELD"), QStringLiteral("Alle Beträge in ") + druckGeldSymbol());
            for (const char* n : {"lblVortrag", "lblVortrag2", "dbVortrag", "dbVortrag2", "expVortrag"})
                f.an(QString::fromLatin1(n), !keinVortrag);
            // Without carry-over the balance comes from RSALDO, otherwise from RSALDOGES. Rows and
            // total both use this one variable, so the printed sum always belongs to the printed
            // column.
            const QString feld = keinVortrag ? QStringLiteral("RSALDO") : QStringLiteral("RSALDOGES");
            f.felder.append({QStringLiteral("RSALDOFELD"), feld});
            // arg() replaces every %1, so with carry-over all three places read
            // SaldenlisteIBQuery.RSALDOGES except that the blank stays: a total of zero prints as
            // a space instead of a number.
            f.ausdruecke.append({QStringLiteral("RSALDOSUMEXPR"),
                                 QStringLiteral("IF(SUM(SaldenlisteIBQuery.%1)<>0,SUM(SaldenlisteIBQuery.%1),' ')").arg(feld)});
            // The net columns belong to the residents' list; for owners they are refused even if
            // the tick is still set from the other view.
            for (const char* n : {"Netto1", "Netto2", "Netto3", "MieteNetto"})
                f.an(QString::fromLatin1(n), !eig && m_mieteNetto->isChecked());
            dlg.RunBericht(eig ? QStringLiteral("TESaldenListDlg") : QStringLiteral("TBSaldenListDlg"), designer, kopf);
            break;
        }
        case 11:
            // This installs a second hook inside the one above. The outer one still runs first,
            // but f is empty and zeilen null in this case, so the statements' own fill decides.
            druckeEinzelkontoauszuege(std::move(kopf));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A failed print ends here and is shown; nothing reports it as printed.
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht gedruckt werden."), e);
    }
}

// Lets the user choose accounts, fills the first one, and opens the report dialog on it. Depending
// on the answer it then prints all chosen statements as one job or previews the first. KontoNr is
// changed along the way and restored at the end.
void TListenForm::druckeEinzelkontoauszuege(reports::BerichtKopf kopf)
{
    TU1_DM& dm = *U1_DM;
    TQRDPrWasDlg& dlg = *QRDPrWasDlg();
    QString hausCaption;
    Vars->HausCaption(Haus, false, hausCaption);
    kopf.haus = (m_einzelWDatum->isChecked() ? QStringLiteral("Einzelkontoauszug (W-Datum) ")
                                             : QStringLiteral("Einzelkontoauszug ")) +
                hausCaption;
    // fuellen() overwrites the page's account for each statement, so the original is kept here and
    // put back after the try block, on success and after an exception alike.
    const int kontoAlt = KontoNr;
    const bool eig = m_einzelBewEig->currentIndex() == 1;

    TEKontenAuswDlg wahl(this);
    // Stays false until the entries, flags and house are all set, and becomes true just before the
    // dialog is shown.
    wahl.Bereit = false;
    kopf.erg[0] = QStringLiteral("Konto ") + m_items.kontoVon->currentText().trimmed();
    for (int i = 0; i < m_items.kontoVon->count(); ++i)
        wahl.ComboBox2->addItem(m_items.kontoVon->itemText(i));
    wahl.Label1->setText(kopf.zeitraum);
    wahl.SetAuswahlEintraege({QStringLiteral("Alle"), QStringLiteral("Wohnhaft im Zeitraum"),
                              eig ? QStringLiteral("Akt. Eigentümer") : QStringLiteral("Akt. Bewohner"),
                              eig ? QStringLiteral("Ausgezogene Eigentümer") : QStringLiteral("Ausgezogene Bewohner")});
    wahl.Bewohner = !eig;
    wahl.Haus = Haus;
    wahl.setWindowTitle(QStringLiteral("Konten auswählen für Haus ") + hausCaption);
    wahl.Bereit = true;
    // Cancelling is harmless at this point: neither the page's account nor the engine's hook has
    // been touched yet.
    if (wahl.exec() != QDialog::Accepted)
        return;
    const QStringList konten = wahl.Ausgewaehlt();

    // What each statement's layout gets: the captions and the page's summary of that account.
    Einzelkontoauszug r;
    // Builds a fresh set of texts from r and kopf as they stand at the moment of the call.
    // fuellen() must therefore have run for the account before its layout is loaded.
    auto fuellung = [&]() {
        LayoutFuellung f;
        f.text(QStringLiteral("Haus"), kopf.haus);
        f.text(QStringLiteral("Zeitraum"), kopf.zeitraum);
        f.text(QStringLiteral("ERG1"), kopf.erg[0]);
        const bool vortrag = !m_einzelKeinVortrag->isChecked();
        auto zelle = [&r](int zeile, int spalte) { return r.summeText[size_t(zeile)][size_t(spalte)]; };
        if (r.eigentuemer) {
            for (const char* n : {"lblSaldo", "SVHausgeld", "SVGN", "SVSaldo"})
                f.an(QString::fromLatin1(n), vortrag);
            const char* namen[3][3] = {{"SHausgeld", "SGN", "SSaldo"}, {"Hausgeld", "GN", "Saldo"}, {"SNHausgeld", "SNGN", "SNSaldo"}};
            // Owners use only the last three of the five summary columns, hence the offset:
            // "SHausgeld" reads column 2, "SGN" column 3 and "SSaldo" column 4. Residents read
            // columns 0 to 4 directly.
            for (int z = 0; z < 3; ++z)
                for (int s = 0; s < 3; ++s)
                    f.text(QString::fromLatin1(namen[z][s]), zelle(z, s + 2));
            f.text(QStringLiteral("SHausgeldNetto"), Zahl2(r.nettoSoll));
            f.text(QStringLiteral("HausgeldNetto"), Zahl2(r.nettoBezahlt));
            f.text(QStringLiteral("SNHausgeldNetto"), Zahl2(r.nettoBezahlt + r.nettoSoll));
        } else {
            for (const char* n : {"lblSaldo", "SVMiete", "SVBK", "SVHK", "SVGN", "SVSaldo"})
                f.an(QString::fromLatin1(n), vortrag);
            const char* namen[3][5] = {{"SMiete", "SBK", "SHK", "SGN", "SSaldo"},
                                       {"Miete", "BK", "HK", "GN", "Saldo"},
                                       {"SNMiete", "SNBK", "SNHK", "SNGN", "SNSaldo"}};
            for (int z = 0; z < 3; ++z)
                for (int s = 0; s < 5; ++s)
                    f.text(QString::fromLatin1(namen[z][s]), zelle(z, s));
            f.text(QStringLiteral("SMieteNetto"), Zahl2(r.nettoSoll));
            f.text(QStringLiteral("MieteNetto"), Zahl2(r.nettoBezahlt));
            f.text(QStringLiteral("SNMieteNetto"), Zahl2(r.nettoBezahlt + r.nettoSoll));
        }
        f.text(QStringLiteral("Waehrung"), QStringLiteral("Alle Beträge in ") + druckGeldSymbol());
        return f;
    };
    // Makes one account current: it parses the list entry, moves the page's KontoNr to it,
    // calculates the statement into r and sets the header line. KontoNr is set before auswahl() is
    // called, so the selection is taken with the new account in place.
    auto fuellen = [&](const QString& eintrag) {
        QString kontoText, name;
        KontoNr = TVars::ParseKontoItem(eintrag, kontoText, name);
        ListenAuswahl a = auswahl();
        a.konto = KontoNr;
        EinzelkontoOptionen o;
        o.konto = KontoNr;
        o.kontoText = eintrag;
        o.nachWDatum = m_einzelWDatum->isChecked();
        o.keinVortrag = m_einzelKeinVortrag->isChecked();
        o.keineSollstellungen = m_keineSollstellungen->isChecked();
        r = FillEinzelkontoauszug(dm, a, o);
        kopf.erg[0] = QStringLiteral("Konto ") + eintrag.trimmed();
    };
    // Calls fuellung() on every load instead of storing one result, since the same hook serves a
    // different account each time.
    const DruckHaken haken(dlg, [&](ReportLayout& layout) { fuellung().anwenden(layout); });
    reports::ReportEngine& designer = dlg.ReportDesignerDialog1();

    try {
        // The first account is loaded before the dialog opens, because the report kind is derived
        // from KontoNr, which this call sets.
        fuellen(konten.first());
        // The statements run on the selection's own component after it closes, with the header and
        // the output mode chosen there.
        const int ergebnis = dlg.RunBericht(EinzelkontoBerichtTyp(KontoNr), nullptr, kopf);
        // The choice is read only after the dialog has closed. Without a current layout row is
        // null, and neither printing nor preview takes place.
        const reports::StoredLayout* row = dlg.Berichte().currentRow();
        const QString text = row ? dlg.Berichte().layoutText(row->nr) : QString();
        designer.layoutName = row ? row->name : QString();
        QString fehler;
        if (ergebnis == mrYes && row) {
            TPrStatus status(this);
            status.Weiter = true;
            status.show();
            // Marks the account as given by the print run. It is cleared after the loop and again
            // in the catch block, so a failed statement cannot leave it set.
            KontoVorgegeben = true;
            if (PrStatusGezeigt)
                PrStatusGezeigt(status);
            // Every chosen account statement goes out as one job on the printer chosen once.
            reports::PrintTarget* ziel = designer.printTarget();
            // If there is no print target or the job cannot be started, no statement is printed
            // and finishRun() is not called.
            if (ziel && ziel->beginRun()) {
                for (const QString& eintrag : konten) {
                    fuellen(eintrag);
                    // Checked after the account is filled but before it is printed, so a stop
                    // request takes effect between statements and never in the middle of one.
                    if (!status.Weiter)
                        break;
                    status.lblDruckstatus->setText(QStringLiteral("Drucke Einzelkontoauszug für ") + eintrag);
                    // The first failure ends the loop with its text kept in fehler; the remaining
                    // accounts are not attempted.
                    if (!designer.print(text, &fehler))
                        break;
                    // Drops any text left by a successful print, because a non-empty fehler is
                    // reported as an error after the run.
                    fehler.clear();
                    // The loop blocks the event loop, so pending events are handled here. This
                    // repaints the status window and lets its controls change Weiter.
                    QApplication::processEvents();
                }
                QString jobFehler;
                // finishRun() stands on the left so that it is evaluated in every case; swapping
                // the operands would leave the job open after a failed statement. Its own message
                // is used only if no earlier error is waiting, as that one names the cause.
                if (!ziel->finishRun(&jobFehler) && fehler.isEmpty())
                    fehler = jobFehler;
                if (!fehler.isEmpty())
                    MsgDlg(fehler, mtError, 0, mbOK);
            }
            KontoVorgegeben = false;
        } else if (ergebnis != mrCancel && row) {
            MsgDlg(QStringLiteral("In der Vorschau wird nur der erste Kontoauszug angezeigt. Klicken Sie statt \"Vorschau\" "
                                  "auf \"Drucken\" wenn Sie alle ausgewählten Kontoauszüge drucken möchten."),
                   mtInformation, 0, mbOK);
            // The dialog has been open in between, so the first account is calculated again before
            // the preview is built from it.
            fuellen(konten.first());
            if (ergebnis == mrOk && !designer.preview(text, &fehler))
                MsgDlg(fehler, mtError, 0, mbOK);
        }
        // Comes last because row points into this dataset; the layout text and name were copied
        // out before.
        dlg.Berichte().close();
    } catch (const std::exception& e) {
        KontoVorgegeben = false;
        Vars->ShowDbError(QStringLiteral("Die Kontoauszüge konnten nicht gedruckt werden."), e);
    }
    // Reached by every path once the accounts were chosen. The refresh brings the page's list back
    // to the restored account after the statements have replaced its data.
    KontoNr = kontoAlt;
    RefreshListe();
}

// Maps the list position to a report kind, with a separate numbering for residents and owners,
// lets the matching Prepare function load the data and complete the header, and then runs the
// report. Positions not named explicitly go to the general resident and owner lists in the last
// branch.
void TListenForm::druckePersonenliste(reports::BerichtKopf kopf)
{
    TU1_DM& dm = *U1_DM;
    TQRDPrWasDlg& dlg = *QRDPrWasDlg();
    reports::ReportEngine* designer = &dlg.ReportDesignerDialog1();
    const bool bewohner = Gruppe == 1;
    const int nr = SchluesselNrAusEintrag(m_uschl->currentText());
    QString hausCaption;
    Vars->HausCaption(Haus, false, hausCaption);
    LayoutFuellung f;
    QStringList druckAuswahl;
    bool beListe = false;
    // beListe, druckAuswahl and f are captured by reference and get their values further down,
    // before the layout is loaded. For the special lists beListe stays false and only the texts
    // are applied.
    const DruckHaken haken(dlg, [&](ReportLayout& layout) {
        f.anwenden(layout);
        if (!beListe || m_mitBewohner->isChecked())
            return;
        // Only the rows of the chosen entries print.
        for (const QString& band : {QStringLiteral("BAND2"), QStringLiteral("BAND7")})
            layout.setBeforePrint(band, [&druckAuswahl](reports::ReportBand&, bool& print) {
                QueryDataset& q = U1_DM->ListenIBQuery;
                // The key joins the two displayed numbers with an underscore, for example "12_3"
                // for ONR 12 and KNR 3. It has to match the format of the entries PrepareBEListe
                // puts into druckAuswahl, otherwise the row is suppressed.
                const QString schluessel = QStringLiteral("%1_%2").arg(
                    q.displayText(q.fieldIndex(QStringLiteral("ONR"))), q.displayText(q.fieldIndex(QStringLiteral("KNR"))));
                print = druckAuswahl.contains(schluessel);
            });
    });
    const int pos = ListIndex;
    try {
        QString typ;
        bool waehlen = false; // the selection dialog prints itself
        // The same list sits at different positions in the two groups: the signature list is 1 for
        // residents and 0 for owners, the move list 9 and 7. A change to the page's list order has
        // to be repeated in these conditions.
        if (bewohner && pos == 0) {
            PrepareEURQMListe(dm, *Main_DM, Haus, VZArtenBew, nr, m_vzAlle->isChecked(), m_uschlNachName->isChecked(), HausText, kopf);
            typ = QStringLiteral("TDMQMDlg");
        } else if ((bewohner && pos == 1) || (!bewohner && pos == 0)) {
            // An unticked date box passes an empty string, which stands for no date.
            PrepareUnterschriftenliste(dm, Haus, bewohner, nr, m_uschlNachName->isChecked(),
                                       m_datumUschl->isChecked() ? m_meDatum->date().toString(QStringLiteral("dd.MM.yyyy"))
                                                                 : QString(),
                                       kopf);
            typ = bewohner ? QStringLiteral("TBewUnterschForm") : QStringLiteral("TEigUnterschForm");
        } else if ((bewohner && pos == 6) || (!bewohner && pos == 5)) {
            // A false result ends the print without opening the report dialog.
            if (!PreparePxTListe(*Main_DM, dm.PTIBDataSet, Haus, bewohner, m_pxt, m_pxtZeitraum->currentIndex(),
                                 m_pxtSchluessel->currentText(), kopf))
                return;
            typ = QStringLiteral("TPMALTDlg");
        } else if (bewohner && pos == 8) {
            typ = QStringLiteral("TStaffMietErhListDlg");
            waehlen = true;
        } else if ((bewohner && pos == 9) || (!bewohner && pos == 7)) {
            typ = QStringLiteral("TBEAusEinzugDlg");
            // Only the first two headings are taken, as erg[0] and erg[1].
            std::copy_n(EinAuszugUeberschriften(bewohner).begin(), 2, kopf.erg.begin());
        } else if (bewohner && pos == 11) {
            typ = QStringLiteral("TBGekWohnung");
            std::copy_n(EinAuszugUeberschriften(true).begin(), 2, kopf.erg.begin());
        } else if ((bewohner && pos == 10) || (!bewohner && pos == 8)) {
            PrepareFestAntListe(dm, *Main_DM, Haus, nr, bewohner, m_altPers->isChecked(), m_uschl->currentText(), kopf);
            typ = QStringLiteral("TFestAntDlg");
        } else {
            BEListenOptionen o;
            o.bewohner = bewohner;
            o.liste = BEListeAnPosition(bewohner, pos);
            o.alleObjekte = AlleObjekte;
            o.haus = Haus;
            o.sortierung = m_beSort->currentIndex();
            o.auswahl = m_beAuswahl->currentText();
            o.alleObjekteZeigen = Vars->AlleObjekteZeigen;
            o.verwalter = Vars->AktVerwalter;
            o.zeitraumVon = m_beVon;
            o.zeitraumBis = m_beBis;
            o.bewArten = VZArtenBew;
            QStringList druckliste;
            // The entries are passed on in the order the list widget shows them.
            for (int i = 0; i < m_beDruck->count(); ++i)
                druckliste << m_beDruck->item(i)->text();
            typ = PrepareBEListe(dm, *Main_DM, o, druckliste, m_beSort->currentText(), m_mitBewohner->isChecked(),
                                 druckAuswahl);
            // No report kind means there is nothing to run, so the print ends before any text is
            // queued.
            if (typ.isEmpty())
                return;
            // Must be set before the report runs: it switches on the row filter in the hook and
            // the closing of the query at the end.
            beListe = true;
            if (o.liste == BEListe::Vorauszahlungen) {
                f.text(QStringLiteral("Reportlabel1"), QStringLiteral("Alle Beträge in ") + druckGeldSymbol());
                const VZArten_Typ& arten = bewohner ? VZArtenBew : VZArtenEig;
                for (int n = 1; n <= 8; ++n)
                    f.text(QStringLiteral("VZN%1").arg(n), arten.Bez[size_t(n)]);
            }
            const QString titel = m_listenName->text() +
                                  (AlleObjekte ? QStringLiteral(" Alle Objekte") : QStringLiteral(" ") + hausCaption);
            f.text(QStringLiteral("Titel"), titel);
            // Only positions 1 to 3 get the title a second time, in "Titel2".
            if (pos >= 1 && pos <= 3)
                f.text(QStringLiteral("Titel2"), titel);
            f.an(QStringLiteral("expZaehlerObjekt"), !AlleObjekte);
        }
        if (waehlen) {
            dlg.SetBerichtTyp(typ, kopf);
            dlg.ShowModal();
        } else {
            dlg.RunBericht(typ, designer, kopf);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht gedruckt werden."), e);
    }
    // Stands after the catch block, so the list query is closed after a failed run too. The
    // special lists do not set beListe and leave it alone.
    if (beListe)
        dm.ListenIBQuery.close();
}

} // namespace kovaro
