// The overview of shares and meter readings: the choices by used key, the accounts of the period
// (current and former persons, moved out before the period), a share changed in the grid and
// written at once with the total following, meter totals with and without start readings, and the
// window's picture.
#include "statement_fixture.h"

#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "statements/anteile_uebersicht.h"
#include "statements/ui/abr_anteile_kont_dlg.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

namespace au = anteileuebersicht;

// Checks the rules that need no database: which keys or meters are offered for choice, how the
// number is read back from an entry, and which tabs a house shows.
TEST(SharesOverviewRules, ChoicesAndTabs)
{
    // The index is the key number, so slots not set below stay unused and must not be listed.
    std::array<AllocationKeySlot, 100> k{};
    // The mask applies to meter keys only: bit 0 stands for meter 1, bit 1 for meter 2, and so on.
    const auto key = [&](int n, int art, int mask = 0) {
        k[size_t(n)] = AllocationKeySlot{n, mask, QStringLiteral("Key%1").arg(n), QStringLiteral("qm"), art, 0, false, true, false, 0};
    };
    key(1, 1);
    key(2, 2);      // person-days: never listed
    key(5, 4, 0b101); // meters 1 and 3
    key(7, 3);
    key(50, 1);
    key(51, 2);
    key(60, 4, 0b10); // meter 2
    // Only meter 1 gets a name and a unit. Meters 2 and 3 must still be listed, with empty texts.
    au::ZaehlerTexte z;
    z.name[1] = QStringLiteral("Kaltwasser");
    z.einheit[1] = QStringLiteral("m³");
    const au::Auswahl anteile = au::AuswahlEintraege(k, false, z);
    // Key 5 is missing here because it is a meter key, and key 50 because numbers from there on
    // belong to the owners' list.
    EXPECT_EQ(anteile.bewohner, (QStringList{QStringLiteral("01 - Key1 (qm)"), QStringLiteral("07 - Key7 (qm)")}));
    EXPECT_EQ(anteile.eigentuemer, QStringList{QStringLiteral("50 - Key50 (qm)")});
    // With readings the entries are meters and not keys: the masks of keys 5 and 60 together give
    // meters 1, 3 and 2, listed in order. Both lists are the same, whichever side the key belongs
    // to.
    const au::Auswahl zaehler = au::AuswahlEintraege(k, true, z);
    EXPECT_EQ(zaehler.bewohner, (QStringList{QStringLiteral("01 - Zähler \"Kaltwasser\" (m³)"), QStringLiteral("02 - Zähler \"\" ()"),
                                             QStringLiteral("03 - Zähler \"\" ()")}));
    EXPECT_EQ(zaehler.eigentuemer, zaehler.bewohner);
    EXPECT_EQ(au::AuswahlEintraege({}, false, z).bewohner, QStringList{QStringLiteral("Keine Anteile angegeben.")});
    // The number at the front of the entry is what leads back to the key, so the text format and
    // this parser must change together. The placeholder for an empty list yields no number.
    EXPECT_EQ(au::NummerAusEintrag(QStringLiteral("07 - Key7 (qm)")), 7);
    EXPECT_FALSE(au::NummerAusEintrag(QStringLiteral("Keine Anteile angegeben.")));

    struct Case
    {
        int art;
        bool mess;
        int kontext;
        bool eig, bew, eigAktiv;
    };
    // In these cases a house of kind 0 shows only the residents' tab, kind 1 only the owners', and
    // kind 2 both, except for readings in context 3, where only the residents remain. The owners'
    // tab is in front only in the cases with context 2.
    for (const Case c : {Case{0, false, 1, false, true, false}, Case{1, false, 1, true, false, false}, Case{1, true, 2, true, false, true},
                         Case{2, false, 2, true, true, true}, Case{2, true, 3, false, true, false}, Case{2, false, 1, true, true, false}}) {
        const au::Reiter r = au::ReiterFuer(c.art, c.mess, c.kontext);
        EXPECT_EQ(r.eigentuemer, c.eig) << c.art << c.mess << c.kontext;
        EXPECT_EQ(r.bewohner, c.bew) << c.art << c.mess << c.kontext;
        EXPECT_EQ(r.eigentuemerAktiv, c.eigAktiv) << c.art << c.mess << c.kontext;
    }
    EXPECT_THROW(au::SaveCell(*static_cast<db::Connection*>(nullptr), 1, 1, au::Spalte::Anteil, 100, 1), std::invalid_argument);
}

/// A rental house of three units in the period 2024: unit 1 with a former resident (sub-account
/// 100101) who left in March, unit 3 whose resident moved out before the period.
class SharesOverviewTest : public StatementTest
{
protected:
    // Builds the house the tests of this class share. The shares of key 1 add up to 100 (12.5 and
    // 87.5), those of key 3 to 60 (20, 30 and 10), and account 100200 has meter readings of 1200.5
    // and 1350.
    void SetUp() override
    {
        StatementTest::SetUp();
        onr = nextOnr++;
        haus(onr, 0, 3);
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31' WHERE ONR = %1").arg(onr));
        // The current resident of unit 1 starts the day after the former one left, so both belong
        // to the period 2024.
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2024-04-01' WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2020-01-01' WHERE ONR = %1 AND KNR = 100200").arg(onr));
        // Ends before 1 January 2024, which is what keeps account 100300 out of the lists.
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2019-01-01', VENDE = '2023-06-30' WHERE ONR = %1 AND KNR = 100300").arg(onr));
        ehemalig(onr, 100101, QStringLiteral("J"));
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, VBEGINN, VENDE) VALUES (%1, 100101, 1, GEN_ID(BEW_EIG_ID_GEN, 1), "
                            "'2021-01-01', '2024-03-31')")
                 .arg(onr));
        // Makes sure the former resident has a row of shares. The UPDATE of S3 below would
        // otherwise match nothing and pass without an error.
        exec(QStringLiteral("UPDATE OR INSERT INTO ANTEILE (ONR, KNR) VALUES (%1, 100101) MATCHING (ONR, KNR)").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 12.5, S3 = 20 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 87.5, S3 = 30 WHERE ONR = %1 AND KNR = 100200").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S3 = 10 WHERE ONR = %1 AND KNR = 100101").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 1200.5, ZENDE1 = 1350 WHERE ONR = %1 AND KNR = 100200").arg(onr));
        mainConn().commitRetaining();
    }
    [[nodiscard]] au::KontenListen konten(int kontext = 1)
    {
        return au::BuildKontenListen(mainConn(), onr, {QDate(2024, 1, 1), QDate(2024, 12, 31)}, kontext);
    }
    int onr = 0;
    // Counts on from test to test, because the rows are committed and a reused house number would
    // meet the data of the test before.
    static inline int nextOnr = 971;
};

TEST_F(SharesOverviewTest, AccountsOfThePeriodAndKeyKinds)
{
    const au::KontenListen k = konten();
    // The former resident 100101 is listed because the tenancy ran until March 2024, inside the
    // period.
    EXPECT_EQ(k.bewohner, (QList<int>{100100, 100101, 100200})) << "moved out before the period: left out";
    EXPECT_EQ(konten(3).bewohner, (QList<int>{100100, 100200})) << "the budget plan leaves former persons out";
    // A share key lists the current persons' main accounts, a key of kind 2 also the former ones.
    EXPECT_EQ(au::FillGrid(mainConn(), onr, false, 1, 1, false, k.bewohner).size(), 2u);
    const std::vector<au::Zeile> tage = au::FillGrid(mainConn(), onr, false, 3, 2, false, k.bewohner);
    ASSERT_EQ(tage.size(), 3u);
    // 20 + 30 + 10: the former resident's 10 counts for a key of kind 2, whereas the share key
    // above leaves that account out.
    EXPECT_EQ(au::Summe(tage, false, true), 60);
    EXPECT_TRUE(au::FillGrid(mainConn(), onr, false, 1, 1, false, {}).empty());
    EXPECT_TRUE(au::FillGrid(mainConn(), onr, false, 0, 1, false, k.bewohner).empty()) << "no key 0";
    // A meter: the footer is the end total minus the start total.
    const std::vector<au::Zeile> z = au::FillGrid(mainConn(), onr, true, 1, 0, false, {100200});
    ASSERT_EQ(z.size(), 1u);
    // 1350 less 1200.5 gives 149.5. The last argument says whether start and end readings are
    // kept; with false the start value is not subtracted.
    EXPECT_DOUBLE_EQ(au::Summe(z, true, true), 149.5);
    EXPECT_DOUBLE_EQ(au::Summe(z, true, false), 1350) << "consumption entered: the sum of the values";
}

TEST_F(SharesOverviewTest, TheWindowWritesEachChangeAtOnce)
{
    exec(QStringLiteral("INSERT INTO BUSCHLU (ONR, NR, BEZ, EINHEIT, ART) VALUES (%1, 1, 'Wohnfläche', 'qm', 1)").arg(onr));
    // The choices list keys that are in use, so key 1 needs a cost account that refers to it.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR, KUSCHLNR1) VALUES (%1, 4000, 'Grundsteuer', 1, 1, 1)").arg(onr));
    mainConn().commitRetaining();
    TAbrAnteileKontDlg dlg;
    dlg.Kontext = 1;
    dlg.Zeitraum = {QDate(2024, 1, 1), QDate(2024, 12, 31)};
    // Comes after Kontext and Zeitraum are set, since the lists are built from them.
    dlg.Vorbereiten();
    EXPECT_FALSE(dlg.cxPageControl1->isTabVisible(0)) << "no owners' tab in a rental house";
    QComboBox* combo = dlg.combo(false);
    ASSERT_TRUE(combo->count() >= 1);
    // Selecting by the number in front keeps the test independent of the entry's position; the
    // selection then fills the grid.
    combo->setCurrentIndex(combo->findText(QStringLiteral("01"), Qt::MatchStartsWith));
    QTableWidget* g = dlg.grid(false);
    // The two current main accounts, 100100 in row 0 and 100200 in row 1. The former resident is
    // not shown for a share key.
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_DOUBLE_EQ(dlg.Summe(false), 100);
    EXPECT_EQ(dlg.footer(false)->text(), QStringLiteral("Summe: 100,0000"));
    EXPECT_EQ(dlg.StatusLabel->text(), QStringLiteral("2 Datensätze"));
    // Setting the item's text raises the same change signal as an edit by the user. The total
    // becomes 15 + 87.5 = 102.5, and the row is already stored when setText returns.
    g->item(0, 3)->setText(QStringLiteral("15"));
    EXPECT_EQ(dlg.footer(false)->text(), QStringLiteral("Summe: 102,5000"));
    EXPECT_EQ(text(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = %1 AND KNR = 100100").arg(onr)), QStringLiteral("15.0000"));
    // A value that is no number is refused and the cell shows the stored one again.
    // The message comes after the cell's data change, never inside it.
    const auto bisher = messages->messages().size();
    g->item(0, 3)->setText(QStringLiteral("zwölf"));
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("15,0000"));
    // The message must still be waiting at this point; processEvents below delivers it.
    EXPECT_EQ(messages->messages().size(), bisher);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte eine gültige Zahl eingeben.")));
    EXPECT_TRUE(textsFitSmallest(&dlg, QStringLiteral("abr_anteile_kont_dlg"), true));
    int neu = -1;
    const auto vorher = Main_DM->RecalcGesamtAnteile;
    // Replaces the recalculation with a recorder, so the -1 in neu shows when it was not called.
    // The original goes back right after the click, because Main_DM is shared and the lambda
    // refers to a local variable.
    Main_DM->RecalcGesamtAnteile = [&](int o) { neu = o; };
    dlg.OKBtnClick();
    Main_DM->RecalcGesamtAnteile = vorher;
    EXPECT_EQ(neu, onr) << "the key totals are recomputed on closing";
}

TEST_F(SharesOverviewTest, TheWindowOpensAgainWhereAndAsLargeAsItWasClosed)
{
    QSize groesse;
    QPoint lage;
    {
        // The inner block destroys the first window before the second is built, so the second can
        // only know the geometry from what closing stored.
        TAbrAnteileKontDlg dlg;
        dlg.show();
        dlg.setGeometry(37, 24, 1010, 741);
        // Size and position are read back from the window and not taken from the numbers above:
        // pos() includes the window frame while setGeometry does not.
        groesse = dlg.size();
        lage = dlg.pos();
        dlg.OKBtnClick();
    }
    TAbrAnteileKontDlg wieder;
    EXPECT_EQ(wieder.size(), groesse);
    EXPECT_EQ(wieder.pos(), lage);
    // The findings are joined into one string so that a failure prints them; an empty string means
    // there were none.
    EXPECT_EQ(checkWindow(&wieder, QStringLiteral("anteile_uebersicht_wieder")).join(u'\n').toStdString(), "");
}

TEST_F(SharesOverviewTest, ConsumptionModeShowsOnlyTheValues)
{
    // ZSUMME is the meter mask, and 1 selects meter 1 alone.
    exec(QStringLiteral("INSERT INTO BUSCHLU (ONR, NR, BEZ, EINHEIT, ART, ZSUMME) VALUES (%1, 5, 'Wasser', 'm3', 4, 1)").arg(onr));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR, KUSCHLNR1) VALUES (%1, 4100, 'Wasser', 1, 1, 5)").arg(onr));
    exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLNAM1 = 'Kaltwasser', ZAEHLEINH1 = 'm3' WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    // Switches from start and end readings to plain consumption before the window is built. The
    // setting is shared, so it is put back to true at the end.
    Vars->ZaehlerAnfangEnde = false;
    TAbrAnteileKontDlg dlg;
    dlg.Messwerte = true;
    dlg.Zeitraum = {QDate(2024, 1, 1), QDate(2024, 12, 31)};
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.combo(false)->itemText(0), QStringLiteral("01 - Zähler \"Kaltwasser\" (m3)"));
    QTableWidget* g = dlg.grid(false);
    // Column 3 holds the start readings, which have no meaning when consumption is entered; the
    // values stay in column 4.
    EXPECT_TRUE(g->isColumnHidden(3));
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), QStringLiteral("Verbrauch"));
    g->item(0, 4)->setText(QStringLiteral("20,5"));
    // 20.5 + 1350 = 1370.5. The start reading of 1200.5 stored for account 100200 is not
    // subtracted in this mode.
    EXPECT_EQ(dlg.footer(false)->text(), QStringLiteral("Summe: 1.370,5000"));
    // The value is stored in the end-reading column, and the decimal comma typed in the grid
    // becomes a point.
    EXPECT_EQ(text(QStringLiteral("SELECT ZENDE1 FROM WZAEHLER WHERE ONR = %1 AND KNR = 100100").arg(onr)), QStringLiteral("20.5000"));
    Vars->ZaehlerAnfangEnde = true;
    dlg.reject();
}

} // namespace
} // namespace kovaro::test
