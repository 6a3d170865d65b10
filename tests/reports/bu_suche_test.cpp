// The posting search of the lists page on rows of each list kind, its dialog, and the two choosers
// beside it (the houses of F5, the accounts of the balance list and the single statements).
#include "reports_fixture.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "mainwindow/ui/listen_connections.h"
#include "reports/bu_suche.h"
#include "reports/ui/auswahl_listen.h"
#include "reports/ui/bu_such_dlg.h"
#include "reports/ui/e_konten_ausw_dlg.h"
#include "reports/ui/haus_ext_ausw_dlg.h"
#include "reports/ui/listen_form.h"
#include "reports/ui/pr_status.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;

db::DbValue dec(const char* text)
{
    return db::Decimal::fromString(QString::fromLatin1(text));
}

/// An account statement: BNR, DATUM, GKONTOSTR, BELEGNR, TEXT, BETRAG.
MemoryDataset kontoauszug()
{
    MemoryDataset ds({"BNR", "DATUM", "GKONTOSTR", "BELEGNR", "TEXT", "BETRAG"});
    // The amounts lie closely around 100: two are 0.008 off, one is a full cent off and one has
    // the opposite sign. The first two postings also share voucher 7 and the word "Miete", so
    // several criteria lead to the same pair.
    ds.appendRow({int64_t(1), QDate(2008, 1, 5), QStringLiteral("8000"), int64_t(7), QStringLiteral("MIETE Januar"), dec("99.992")});
    ds.appendRow({int64_t(2), QDate(2008, 2, 5), QStringLiteral("8000"), int64_t(7), QStringLiteral("Miete Februar"), dec("100.008")});
    ds.appendRow({int64_t(3), QDate(2008, 3, 5), QStringLiteral("8000"), int64_t(8), QStringLiteral("Gutschrift"), dec("-100.00")});
    ds.appendRow({int64_t(4), QDate(2008, 4, 5), QStringLiteral("8000"), int64_t(9), QStringLiteral("Nachzahlung"), dec("100.01")});
    return ds;
}

// Reduces the hits to their posting numbers and keeps their order, so the tests also check that
// hits come in the order of the rows.
QList<int> bnrs(const QList<BuSuchTreffer>& t)
{
    QList<int> r;
    for (const BuSuchTreffer& x : t)
        r << x.bnr;
    return r;
}

TEST(BuSuche, MatchesAmountTextAndVoucherOnAnAccountStatement)
{
    MemoryDataset ds = kontoauszug();
    // A zero amount, an empty text and voucher 0 each mean "not asked for". The criteria that are
    // given must hold together: 100 with voucher 7 fits postings 1 and 2, and "FEB" leaves only 2.
    const struct
    {
        const char* name;
        const char* betrag;
        const char* text;
        int64_t beleg;
        QList<int> erwartet;
    } faelle[] = {
        {"amount 100 takes 99.992..100.008, not -100 or 100.01", "100", "", 0, {1, 2}},
        {"lower-case text against capitals and mixed case", "0", "miete", 0, {1, 2}},
        {"voucher alone, whatever the amount", "0", "", 7, {1, 2}},
        {"all three together", "100", "FEB", 7, {2}},
        {"a negative amount", "-100", "", 0, {3}},
    };
    for (const auto& f : faelle) {
        BuSuchKriterien k;
        k.betrag = db::Decimal::fromString(QString::fromLatin1(f.betrag));
        k.text = QString::fromUtf8(f.text);
        k.beleg = f.beleg;
        EXPECT_EQ(bnrs(BuSuche(ds, BuSuchListe::KAuszug, QString(), k, QStringLiteral("€"))), f.erwartet) << f.name;
    }
    // The search walks the dataset itself and does not put its current row back. Row 3 is the last
    // of four, so a caller that needs its place has to remember it.
    EXPECT_EQ(ds.currentRow(), 3) << "left on the last row";
}

TEST(BuSuche, StatementNumberWithinTheYearAndTheCellsOfEachKind)
{
    // Only the first row fits statement 12 of 2008. The second has the same number in 2009, the
    // third lies in 2008 but on statement 11.
    MemoryDataset bank({"BNR", "DATUM", "KONTO", "BELEG", "KAUSZ", "BUCHUNGSTEXT", "EINNAHME", "AUSGABE"});
    bank.appendRow({int64_t(1), QDate(2008, 12, 30), QStringLiteral("B.001.00"), int64_t(3), int64_t(12),
                    QStringLiteral("Miete"), db::DbValue(), dec("1234.5")});
    bank.appendRow({int64_t(2), QDate(2009, 1, 3), QStringLiteral("B.001.00"), int64_t(4), int64_t(12),
                    QStringLiteral("Miete"), dec("10"), db::DbValue()});
    bank.appendRow({int64_t(3), QDate(2008, 6, 1), QStringLiteral("B.002.00"), int64_t(5), int64_t(11),
                    QStringLiteral("Miete"), dec("10"), db::DbValue()});
    BuSuchKriterien k;
    k.nachAuszug = true;
    k.auszug = 12;
    k.jahr = 2008;
    const QList<BuSuchTreffer> t = BuSuche(bank, BuSuchListe::KtoBuch, QStringLiteral("Sparkasse Giro"), k, QStringLiteral("€"));
    // Checked with an assertion because the first hit is used in the next line.
    ASSERT_EQ(bnrs(t), QList<int>{1});
    // The account name in the third cell is the one passed to the search, not a column of the row.
    // The amount comes from AUSGABE, since EINNAHME is null, and is written in German form with
    // the symbol passed in.
    EXPECT_EQ(t[0].zellen, (QStringList{"30.12.2008", "B.001.00", "Sparkasse Giro", "3", "12", "Miete", "1.234,50 €"}));

    MemoryDataset journal({"BNR", "DATUM", "KSTRSOLL", "KSTRHABEN", "BELEGNR", "TEXT", "BETRAGS", "BETRAGH"});
    journal.appendRow({int64_t(9), QDate(2008, 1, 1), QStringLiteral("1200"), QStringLiteral("8000"), int64_t(2),
                       QStringLiteral("Miete"), db::DbValue(), dec("55")});
    BuSuchKriterien b;
    // Digits and number of decimal places: 5500 with two places is 55.00.
    b.betrag = {5500, 2};
    const QList<BuSuchTreffer> j = BuSuche(journal, BuSuchListe::Journal, QStringLiteral("Bank"), b, QStringLiteral("€"));
    // BETRAGS is null in this row, so the amount must have been found in BETRAGH.
    ASSERT_EQ(j.size(), 1);
    EXPECT_EQ(j[0].zellen[2], QStringLiteral("8000"));
    EXPECT_EQ(j[0].zellen[4], QStringLiteral("0")) << "a journal hit has no statement number";

    // The journal shows net amounts beside their VAT; a posting is found by its gross amount.
    MemoryDataset netto({"BNR", "DATUM", "KSTRSOLL", "KSTRHABEN", "BELEGNR", "TEXT", "BETRAGS", "BETRAGH", "USTSOLL", "USTHABEN"});
    // 100 net and 19 tax on the same side make 119.00. The search for 11900 cents must hit, and
    // the one for the bare net amount must not.
    netto.appendRow({int64_t(10), QDate(2008, 1, 2), QStringLiteral("1200"), QStringLiteral("8000"), int64_t(3),
                     QStringLiteral("Stellplatz"), db::DbValue(), dec("100"), db::DbValue(), dec("19")});
    b.betrag = {11900, 2};
    EXPECT_EQ(BuSuche(netto, BuSuchListe::Journal, QStringLiteral("Bank"), b, QStringLiteral("€")).size(), 1);
    b.betrag = {10000, 2};
    EXPECT_EQ(BuSuche(netto, BuSuchListe::Journal, QStringLiteral("Bank"), b, QStringLiteral("€")).size(), 0);

    // The payment overview dates a payment row by its payment date.
    MemoryDataset zahl({"BNR", "DATUMS", "DATUMH", "KONTOSTR", "GKONTOSTR", "BELEGNR", "KAUSZUGNR", "TEXT", "BETRAGS", "BETRAGH"});
    // DATUMS and BETRAGS are null, so date and amount both have to come from the other side,
    // DATUMH and BETRAGH.
    zahl.appendRow({int64_t(4), db::DbValue(), QDate(2008, 2, 2), QStringLiteral("B.001.00"), QStringLiteral("1200"),
                    int64_t(1), int64_t(5), QStringLiteral("Zahlung"), db::DbValue(), dec("450")});
    b.betrag = {45000, 2};
    const QList<BuSuchTreffer> z = BuSuche(zahl, BuSuchListe::ZahlUebersicht, QString(), b, QStringLiteral("€"));
    ASSERT_EQ(z.size(), 1);
    // Unlike the account book above, this list names the two accounts by their strings and has no
    // cell for the name passed in.
    EXPECT_EQ(z[0].zellen, (QStringList{"02.02.2008", "B.001.00", "1200", "1", "5", "Zahlung", "450,00 €"}));
}

TEST(BuSuche, RefusesEmptyCriteria)
{
    // Fresh criteria ask for nothing. Once the search by statement is switched on, its number is
    // what counts: missing, it gets a message of its own, and given, it is enough without amount,
    // text or voucher.
    BuSuchKriterien k;
    EXPECT_EQ(BuSuchFehler(k), QStringLiteral("Bitte geben Sie mindestens ein Suchkriterium ein."));
    k.nachAuszug = true;
    EXPECT_EQ(BuSuchFehler(k), QStringLiteral("Bitte geben Sie eine Kontoauszugs-Nr. ein."));
    k.auszug = 1;
    EXPECT_TRUE(BuSuchFehler(k).isEmpty());
}

// Adds nothing to the base fixture but a suite name. The tests need its recorded messages, which
// the plain search tests above do without.
class BuSuchDlgTest : public ReportsTest
{
};

TEST_F(BuSuchDlgTest, GoesToTheChosenOrTheFirstHit)
{
    // Declared before the dialog, which holds only a pointer to it, so the rows are destroyed
    // last.
    MemoryDataset ds = kontoauszug();
    TBuSuchDlg dlg;
    dlg.ListenArt = QStringLiteral("KAuszug");
    dlg.DataSource1 = &ds;
    dlg.SetAuszugTabSichtbar(false);
    EXPECT_EQ(dlg.JahrCombo->count(), 41);
    EXPECT_EQ(dlg.JahrCombo->currentText().toInt(), QDate::currentDate().year());

    // Going to a hit before any search has to explain that there is none, and leaves the dialog
    // usable for the search that follows.
    dlg.GeheZuBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{"Keine Buchungen mit den angegebenen Suchkriterien im Zeitraum gefunden."});
    dlg.SuchenBtnClick();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Bitte geben Sie mindestens ein Suchkriterium ein."));

    // Typed with a decimal comma. The field has to be read in German form to reach the two rows
    // around 100.
    dlg.BetragEdit->setText(QStringLiteral("100,00"));
    dlg.SuchenBtnClick();
    EXPECT_EQ(dlg.TrefferBNR, (QStringList{"1", "2"}));
    EXPECT_EQ(dlg.grid()->dataRowCount(), 2);
    // Takes away the current row the grid may have set by itself, so the fallback to the first hit
    // is really used.
    dlg.grid()->view()->setCurrentIndex(QModelIndex());
    dlg.GeheZuBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GefundeneBNR, 1) << "no row selected: the first hit";

    // The first of these searches finds one posting, the next one two. The results must be
    // replaced each time, or row 1 of the grid would not be posting 2.
    dlg.TextEdit->setText(QStringLiteral("januar"));
    dlg.BetragEdit->clear();
    dlg.SuchenBtnClick();
    dlg.TextEdit->setText(QStringLiteral("miete"));
    dlg.SuchenBtnClick();
    // Counts in the order of the hits and not in the order shown, so a sorted grid would still
    // give the second hit.
    dlg.grid()->setCurrentSourceRow(1);
    dlg.GeheZuBtnClick();
    EXPECT_EQ(dlg.GefundeneBNR, 2);
}

TEST_F(BuSuchDlgTest, Screenshot)
{
    MemoryDataset ds = kontoauszug();
    TBuSuchDlg dlg;
    dlg.ListenArt = QStringLiteral("KAuszug");
    dlg.DataSource1 = &ds;
    dlg.TextEdit->setText(QStringLiteral("miete"));
    dlg.SuchenBtnClick();
    dlg.show();
    // The pictures go to the folder named by the variable, or to the system's temporary folder if
    // it is not set.
    const QString dir = qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath());
    EXPECT_TRUE(dlg.grab().save(dir + QStringLiteral("/bu_such_dlg.png")));
    EXPECT_GE(dlg.width(), 760);

    // The other dialogs are filled by hand with sample texts, since here only their look matters
    // and no search or house stands behind them.
    TEKontenAuswDlg konten;
    konten.setWindowTitle(QStringLiteral("Auswahl Saldenliste"));
    konten.ComboBox2->addItems({"B.001.00 Anna Müller", "B.002.00 Bernd Schulz", "B.003.00 Carla Weber"});
    konten.SetAuswahlEintraege({"Alle", "Wohnhaft im Zeitraum", "Akt. Bewohner", "Ausgezogene Bewohner"});
    konten.Label1->setText(QStringLiteral("Zeitraum: Gesamter Zeitraum"));
    konten.show();
    EXPECT_TRUE(konten.grab().save(dir + QStringLiteral("/e_konten_ausw_dlg.png")));
    THausExtAuswDlg haeuser;
    haeuser.show();
    EXPECT_TRUE(haeuser.grab().save(dir + QStringLiteral("/haus_ext_ausw_dlg.png")));
    TPrStatus status;
    status.lblDruckstatus->setText(QStringLiteral("Drucke Einzelkontoauszug für B.001.00 Anna Müller"));
    status.show();
    EXPECT_TRUE(status.grab().save(dir + QStringLiteral("/pr_status.png")));
}

/// Houses of two managers and kinds, and occupancies on the page's house 2 that differ from house 1.
class AuswahlTest : public ReportsTest
{
protected:
    // Managers, houses and occupancies go in with one list of statements. Houses 1 and 2 get
    // opposite occupancies for accounts 100100 and 100101, so a query on the wrong house gives a
    // visibly different answer.
    void SetUp() override
    {
        ReportsTest::SetUp();
        for (const char* sql : {
                 "update or insert into VERWALTER (NR, VERWNAME) values (1, 'Petra Hausmann') matching (NR)",
                 "update or insert into VERWALTER (NR, VERWNAME) values (2, 'Karl Klein') matching (NR)",
                 "insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR) values (1, 'Sonnenhof', 'Sonnenweg 1', '04109 Leipzig', 0, 1)",
                 "insert into OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, VERWNR) values (2, 'Mühlenweg', '', 2, 1)",
                 "insert into OBJEKTE (ONR, OBEZ, BSONST, VERWNR) values (3, 'Parkblick', 1, 1)",
                 "insert into OBJEKTE (ONR, OBEZ, BSONST, VERWNR) values (4, 'Am Hang', 0, 2)",
                 // House 2 (the page's): moved out before 2008, moved in within 2008, no row at all for 100300.
                 "insert into BEWOHNER (ONR, KNR, ENR, BNAME, VBEGINN, VENDE) values (2, 100100, 1, 'Alt', '2001-01-01', '2007-12-31')",
                 "insert into BEWOHNER (ONR, KNR, ENR, BNAME, VBEGINN) values (2, 100101, 1, 'Neu', '2008-06-01')",
                 "insert into BEWOHNER (ONR, KNR, ENR, BNAME, VBEGINN, VENDE) values (2, 100200, 2, 'Später', '2009-01-01', '2010-01-01')",
                 // The current house 1 says the opposite for the same accounts.
                 "insert into BEWOHNER (ONR, KNR, ENR, BNAME, VBEGINN) values (1, 100100, 1, 'Anders', '2000-01-01')",
                 "insert into BEWOHNER (ONR, KNR, ENR, BNAME, VBEGINN, VENDE) values (1, 100101, 1, 'Anders', '2000-01-01', '2001-01-01')",
             })
            execSql(mainConn(), QString::fromUtf8(sql));
        // The current house is deliberately not the one the tests ask about, which is house 2.
        Vars->AktObjekt = 1;
        Vars->AlleObjekteZeigen = true;
        // The period is the calendar year 2008. The occupancies are placed around its ends: one
        // stops on 31 December 2007, another begins on 1 January 2009.
        Vars->ZeitraumVon = QDate(2008, 1, 1).startOfDay();
        Vars->ZeitraumBis = QDate(2008, 12, 31).startOfDay();
    }
};

TEST_F(AuswahlTest, HousePickerListsRentalAndMixedHousesOfTheManager)
{
    // House 3 belongs to the same manager but has BSONST 1 and is left out. House 2 has an empty
    // street and no town, and its entry must not end in stray commas.
    EXPECT_EQ(HausExtEintraege(mainConn(), false, 1),
              (QStringList{"001  Sonnenhof, Sonnenweg 1, 04109 Leipzig", "002  Mühlenweg"}));
    // Adds house 4 of the second manager to houses 1 and 2. House 3 stays out here as well.
    EXPECT_EQ(HausExtEintraege(mainConn(), true, 1).size(), 3) << "every manager's, never the owners' association";
}

TEST_F(AuswahlTest, SelectionModesReadThePagesHouse)
{
    const QStringList konten{"B.001.00 Alt", "B.001.01 Neu", "B.002.00 Später", "B.003.00 Ohne Zeile"};
    // Each mode is applied to the same starting lists, so the calls do not depend on one another.
    // House 2 is passed in, although house 1 is current.
    auto modus = [&](int m) {
        return KontenAuswahlAnwenden(m, konten, {konten, {}}, true, 2, Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date(),
                                     mainConn());
    };
    const KontenListen wohnhaft = modus(1);
    // Neu moved in on 1 June 2008 and so overlaps the year. The account without an occupancy row
    // is kept as well, since nothing says it was empty.
    EXPECT_EQ(wohnhaft.ziel, (QStringList{"B.001.01 Neu", "B.003.00 Ohne Zeile"}));
    // Alt left one day before the period and Später came one day after it. What is not chosen must
    // be on the other side and not be lost.
    EXPECT_EQ(wohnhaft.quelle, (QStringList{"B.001.00 Alt", "B.002.00 Später"}));
    EXPECT_EQ(modus(2).ziel, (QStringList{"B.001.00 Alt", "B.002.00 Später", "B.003.00 Ohne Zeile"}));
    EXPECT_EQ(modus(3).ziel, QStringList{"B.001.01 Neu"});
    EXPECT_EQ(modus(0).ziel, konten);
}

TEST_F(AuswahlTest, AccountChooserMovesAndRefusesAnEmptyChoice)
{
    TEKontenAuswDlg dlg;
    dlg.ComboBox2->addItems({"B.001.00 Alt", "B.001.01 Neu", "B.002.00 Später"});
    dlg.SetAuswahlEintraege({"Alle", "Wohnhaft im Zeitraum", "Akt. Bewohner", "Ausgezogene Bewohner"});
    dlg.Haus = 2;
    dlg.show();
    EXPECT_EQ(dlg.Ausgewaehlt().size(), 3) << "entry 0 chooses all on showing";
    AuswahlListen* l = dlg.listen();
    // The first flag gives the direction, true towards the chosen entries; the second moves all of
    // them and not just the selected ones.
    l->verschieben(false, true);
    EXPECT_TRUE(dlg.Ausgewaehlt().isEmpty());
    // With nothing chosen there is nothing to take back, so this button has to be off.
    EXPECT_FALSE(l->button(2)->isEnabled());
    dlg.WeiterBtn->click();
    EXPECT_EQ(messages->texts(), QStringList{"Bitte zuerst Konten auswählen."});
    EXPECT_TRUE(dlg.isVisible());
    // Two selected entries arrive in reverse order; the source then selects the entry at the first one's place.
    l->quelle()->item(0)->setSelected(true);
    l->quelle()->item(2)->setSelected(true);
    l->verschieben(true, false);
    EXPECT_EQ(dlg.Ausgewaehlt(), (QStringList{"B.002.00 Später", "B.001.00 Alt"}));
    EXPECT_EQ(l->quelle()->currentRow(), 0);
    dlg.cbAuswahl->setCurrentIndex(1);
    // House 2 decides here: Neu lives there in 2008. Read from house 1 the answer would be Alt,
    // whose occupancy there has no end, while Neu's ended in 2001.
    EXPECT_EQ(dlg.Ausgewaehlt(), QStringList{"B.001.01 Neu"});
    dlg.WeiterBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(AuswahlTest, F5RunsThroughTheHousePicker)
{
    // The call sites are shared by the whole program. They are emptied first, so the picker
    // asserted below can only come from InstallListenDienste().
    ListenCallSites() = ListenAufrufe{};
    InstallListenDienste();
    ASSERT_TRUE(ListenCallSites().HausExtAuswahl);
    ModalDriver driver;
    // Queued before the call, because the picker runs modally inside it. The first press of the
    // button has nothing chosen and must leave the dialog open, or the steps after it would have
    // nothing to work on.
    driver.then([](QDialog& d) {
        // Cast to a reference, so a different dialog throws here instead of being used by mistake.
        auto& dlg = dynamic_cast<THausExtAuswDlg&>(d);
        dlg.WeiterBtn->click();
        // Row 1 is the second house of the list, 002, as the entries stand in order of their
        // numbers.
        dlg.listen()->quelle()->item(1)->setSelected(true);
        dlg.listen()->verschieben(true, false);
        dlg.WeiterBtn->click();
    });
    const auto wahl = ListenCallSites().HausExtAuswahl();
    // Emptied again before the first assertion on the result, so later tests do not find these
    // services even if this one ends early.
    ListenCallSites() = ListenAufrufe{};
    ASSERT_TRUE(wahl.has_value());
    EXPECT_EQ(wahl->first, QStringList{"002  Mühlenweg"});
    EXPECT_FALSE(wahl->second);
    EXPECT_EQ(messages->texts(), QStringList{"Bitte mindestens ein Objekt auswählen."});
}

} // namespace
} // namespace kovaro::reports::test
