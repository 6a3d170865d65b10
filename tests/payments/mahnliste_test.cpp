// The dunning levels and the dunning list as the two procedures compute them, the list run of the
// dunning dialog and the lists page's recomputation, and the dunning-fee choice.
#include "payment_fixture.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "payments/mahnliste.h"
#include "reports/personenlisten.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {

/// Overdue items by age with 10 days to the first level and 14 days between the levels, dunned
/// from 5.00:
///   1/100100  100.00, 12 days old      -> level 1
///   1/100200  100.00, 30 days old      -> level 2
///   1/200100  100.00, 50 days old      -> level 3
///   2/100100    3.00, 60 days old, at level 2 before -> below the threshold: back to 0
///   1/200200  100.00, 50 days old, dunning block     -> left alone
///   2/200100  100.00, 50 days old, level 4 (lawyer)  -> left alone, never listed
class MahnlisteTest : public PaymentTest
{
protected:
    // Ages count from today, so levels start at 10, 10 + 14 = 24 and 38 days: 12 days gives level
    // 1, 30 gives 2 and 50 gives 3.
    void SetUp() override
    {
        PaymentTest::SetUp();
        // COALESCE is needed because joining a NULL with || makes the whole string NULL. A setting
        // that was NULL comes back as 0.
        m_status = column(QStringLiteral("SELECT COALESCE(MAHNTAGE1, 0) || ',' || COALESCE(MAHNTAGE2, 0) || ',' || "
                                         "COALESCE(MAHNTAGE3, 0) || ',' || COALESCE(MAHNENAB, 0) FROM STATUS"));
        exec(QStringLiteral("UPDATE STATUS SET MAHNTAGE1 = 10, MAHNTAGE2 = 14, MAHNTAGE3 = 14, MAHNENAB = 5"));
        item(1, 100100, "100", 12);
        item(1, 100200, "100", 30);
        item(1, 200100, "100", 50);
        item(2, 100100, "3", 60);
        item(1, 200200, "100", 50);
        item(2, 200100, "100", 50);
        // An item not yet due counts nowhere.
        item(1, 100100, "70", 2);
        // Starting at 2 makes the expected 0 proof of a reset and not of an account left
        // untouched.
        exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 2 WHERE ONR = 2 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 4 WHERE ONR = 2 AND KNR = 200100"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EMAHNSPERRE = 'J' WHERE ONR = 1 AND KNR = 200200"));
        // After this commit a rollback no longer undoes the set-up, so TearDown has to write the
        // settings back itself.
        mainConn().commitRetaining();
    }

    void TearDown() override
    {
        // Drops what the test left uncommitted before the saved settings are written in a fresh
        // state.
        mainConn().rollback();
        if (!m_status.isEmpty()) {
            const QStringList v = m_status.first().split(u',');
            exec(QStringLiteral("UPDATE STATUS SET MAHNTAGE1 = %1, MAHNTAGE2 = %2, MAHNTAGE3 = %3, MAHNENAB = %4")
                     .arg(v[0], v[1], v[2], v[3]));
        }
        // No earlier value is saved for the block; it is cleared for all owners, not just for
        // 1/200200.
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EMAHNSPERRE = 'N'"));
        mainConn().commit();
        PaymentTest::TearDown();
    }
    QStringList m_status;

    // Books an amount through ziel and uses the number it returns to move the date back by alter
    // days. Counting from the server's CURRENT_DATE keeps the ages right on whatever day the tests
    // run.
    static void item(int onr, int knr, const char* betrag, int alter)
    {
        const int bnr = ziel(onr, knr, betrag);
        exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = DATEADD(-%1 DAY TO CURRENT_DATE) WHERE BNR = %2").arg(alter).arg(bnr));
    }
    // A NULL level reads as "0", so an account that was never dunned and one that was reset look
    // the same here.
    static QString stufe(int onr, int knr)
    {
        return text(QStringLiteral("SELECT COALESCE(KMAHNSTUFE, 0) FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
    }
    // Reads each row by moving the dataset's current row, which is left on the last one. A row
    // becomes, for example, "1 B.002.00 2 100.00": house, account, level, amount.
    static QStringList zeilen(QueryDataset& ds)
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r) {
            ds.setCurrentRow(r);
            const auto v = [&](const char* f) { return db::toString(ds.fieldValue(QString::fromLatin1(f))); };
            out << v("HAUS") + u' ' + v("KNRSTR").trimmed() + u' ' + v("STUFE") + u' ' + v("BETRAG");
        }
        return out;
    }
};

TEST_F(MahnlisteTest, LevelsFollowTheDaysTheThresholdBlocksAndLevelFour)
{
    QueryDataset ds(mainConn());
    Mahnlauf lauf(dm(), ds);
    // House -1 takes in all houses and level 4 lists the levels 1 to 3 together; true recomputes
    // the levels before the list is read.
    lauf.Lade(-1, 4, true, 10, m("5"));
    EXPECT_EQ(stufe(1, 100100), QStringLiteral("1"));
    EXPECT_EQ(stufe(1, 100200), QStringLiteral("2"));
    EXPECT_EQ(stufe(1, 200100), QStringLiteral("3"));
    EXPECT_EQ(stufe(2, 100100), QStringLiteral("0"));
    EXPECT_EQ(stufe(1, 200200), QStringLiteral("0"));
    EXPECT_EQ(stufe(2, 200100), QStringLiteral("4"));
    EXPECT_TRUE(lauf.alleBerechnet());
    EXPECT_EQ(zeilen(ds), (QStringList{QStringLiteral("1 B.001.00 1 100.00"), QStringLiteral("1 B.002.00 2 100.00"),
                                       QStringLiteral("1 E.001.00 3 100.00")}));
    EXPECT_EQ(lauf.anzahlText(), QStringLiteral(" Anzahl: 3"));

    // One level, one house.
    lauf.Lade(1, 2, false, 10, m("5"));
    EXPECT_EQ(zeilen(ds), QStringList{QStringLiteral("1 B.002.00 2 100.00")});
    // Reading without recomputation leaves this flag as the first run set it; the run for house 2
    // alone clears it.
    EXPECT_TRUE(lauf.alleBerechnet());
    lauf.Lade(2, 4, true, 10, m("5"));
    // House 2 has nothing to show: 3.00 is below the threshold of 5.00, and the lawyer's level 4
    // is not listed.
    EXPECT_TRUE(zeilen(ds).isEmpty());
    EXPECT_FALSE(lauf.alleBerechnet());
}

TEST_F(MahnlisteTest, ALevelIsNeverLoweredWhileSomethingIsOverdue)
{
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 3 WHERE ONR = 1 AND KNR = 100100"));
    QueryDataset ds(mainConn());
    Mahnlauf lauf(dm(), ds);
    lauf.Lade(1, 3, true, 10, m("5"));
    // At 12 days the age alone gives level 1, yet the stored 3 stays. In the first test 2/100100
    // does fall, because its amount is below the threshold.
    EXPECT_EQ(stufe(1, 100100), QStringLiteral("3"));
    // A higher threshold keeps the accounts out of the list, not out of their levels.
    lauf.Lade(1, 4, false, 10, m("150"));
    // The overdue accounts of house 1 owe 100.00 each. Were the 70.00 not yet due counted for
    // 1/100100, its 170.00 would pass the 150.00 and appear here.
    EXPECT_TRUE(zeilen(ds).isEmpty());
}

TEST_F(MahnlisteTest, TheListsPageRecomputesThroughTheProcedure)
{
    // Computes level 1 for all houses: 1/100200 stops at 1 although its 30 days are enough for
    // level 2, and 2/100100 in house 2 is reset as well.
    BerechneMahnliste(dm(), 1, true, 0, 10);
    EXPECT_EQ(stufe(1, 100100), QStringLiteral("1"));
    EXPECT_EQ(stufe(1, 100200), QStringLiteral("1"));
    EXPECT_EQ(stufe(2, 100100), QStringLiteral("0"));
    // The second level needs its own call, here for house 1 alone.
    BerechneMahnliste(dm(), 2, false, 1, 10);
    EXPECT_EQ(stufe(1, 100200), QStringLiteral("2"));
}

TEST_F(MahnlisteTest, TotalOfTheListAndLevelChange)
{
    // Removes the bookings of SetUp so that the count and the total come from the two items below,
    // both at level 1 with 20 days.
    exec(QStringLiteral("DELETE FROM BUCHUNG"));
    item(1, 100100, "120,50", 20);
    item(1, 100200, "79,50", 20);
    QueryDataset ds(mainConn());
    Mahnlauf lauf(dm(), ds);
    lauf.Lade(1, 1, true, 10, m("5"));
    EXPECT_EQ(lauf.anzahlText(), QStringLiteral(" Anzahl: 2"));
    EXPECT_EQ(lauf.summeText(QStringLiteral("€")), QStringLiteral("Summe: 200,00 €"));

    SetzeMahnstufe(mainConn(), 1, 100200, 2);
    // Loaded without recomputation, the list follows the stored level: 1/100200 now stands at 2
    // and drops out of level 1.
    lauf.Lade(1, 1, false, 10, m("5"));
    EXPECT_EQ(zeilen(ds), QStringList{QStringLiteral("1 B.001.00 1 120.50")});
}

TEST(MahnlisteRegeln, ProposedLevelsLetterLevelsAndAccountPairs)
{
    EXPECT_EQ(VorgeschlageneMahnstufe(1), 2);
    EXPECT_EQ(VorgeschlageneMahnstufe(2), 3);
    // There is no higher reminder to propose after 3, so the proposal starts again at 1.
    EXPECT_EQ(VorgeschlageneMahnstufe(3), 1);
    EXPECT_EQ(VorgeschlageneMahnstufe(4), 1);
    EXPECT_EQ(BriefMahnstufe(1), 1);
    EXPECT_EQ(BriefMahnstufe(2), 2);
    EXPECT_EQ(BriefMahnstufe(3), 3);
    EXPECT_EQ(BriefMahnstufe(4), 1);
    // The given account is kept as it is, and its counterpart is built from the unit with the
    // ending 00: unit 3 gives 100000 + 3 * 100 = 100300.
    const MahnKontenpaar e = KontenpaarFuer(200301, 3);
    EXPECT_EQ(e.eigentuemer, 200301);
    EXPECT_EQ(e.bewohner, 100300);
    const MahnKontenpaar b = KontenpaarFuer(100201, 2);
    EXPECT_EQ(b.bewohner, 100201);
    EXPECT_EQ(b.eigentuemer, 200200);
}

TEST_F(MahnlisteTest, FeesFollowTheChoiceAndNeedTheHousesFeeAccount)
{
    Vars->MahnGeb1 = 5;
    const int64_t vorher = num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG"));
    MahngebuehrWahl w;
    w.datum = QDate(2024, 3, 1);
    // A default choice has keine set, so the call must return without booking.
    BucheMahngebuehr(dm2(), w, 1, 100100, 1, -1, 0, false, QStringLiteral("1. Mahnung"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), vorher) << "no fee chosen";
    w.keine = false;
    // Without the fixed amount the booking takes the 5.00 set in MahnGeb1, dated with w.datum and
    // not with today.
    w.festbetrag = false;
    BucheMahngebuehr(dm2(), w, 1, 100100, 1, -1, 0, false, QStringLiteral("1. Mahnung"));
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ' ' || DATUM || ' ' || TRIM(TEXT) FROM BUCHUNG WHERE KSOLL = 100100 AND "
                                    "TEXT STARTING WITH 'Mahn'")),
              QStringList{QStringLiteral("5.00 2024-03-01 Mahngebühr 1. Mahnung")});
    // Vars is shared between tests, so the fee must not stay set.
    Vars->MahnGeb1 = 0;

    exec(QStringLiteral("UPDATE OBJEKTE SET BKTOMAHN = 8000 WHERE ONR = 1"));
    // House 1 has a resident and an owner among the recipients and so needs both fee accounts;
    // house 2 has neither, but is reported only once house 1 is complete.
    const QList<std::pair<int, int>> empfaenger{{1, 100100}, {1, 200100}, {2, 100100}};
    EXPECT_EQ(HausOhneMahngebuehrenKonto(mainConn(), empfaenger), std::optional<int>(1)) << "the owners' account is missing";
    exec(QStringLiteral("UPDATE OBJEKTE SET EKTOMAHN = 8000 WHERE ONR = 1"));
    EXPECT_EQ(HausOhneMahngebuehrenKonto(mainConn(), empfaenger), std::optional<int>(2));
    EXPECT_TRUE(MahngebuehrenKontoFehltText(2).contains(QStringLiteral("dem Objekt 2 ein Konto für Mahngebühren")));
}

TEST(MahngebuehrWahlTest, DefaultsStoredChoiceAndCompleteness)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    const QDate heute(2026, 5, 4);
    // The file does not exist yet, so these values are the defaults.
    MahngebuehrWahl w = LeseMahngebuehrWahl(ini, heute);
    EXPECT_TRUE(w.keine);
    EXPECT_TRUE(w.sollstellen);
    EXPECT_TRUE(w.festbetrag);
    EXPECT_EQ(w.datum, heute);
    EXPECT_TRUE(w.vollstaendig());

    w.keine = false;
    w.sollstellen = w.festbetrag = false;
    // Once fees are wanted, at least one of the two options has to be set; with keine set the
    // choice is complete anyway.
    EXPECT_FALSE(w.vollstaendig());
    w.datum = QDate(2020, 1, 1);
    SchreibeMahngebuehrWahl(ini, w);
    // A second IniFile on the same path shows that the choice was written to disk. The date is not
    // taken over: 2020-01-01 was set, today comes back.
    const MahngebuehrWahl r = LeseMahngebuehrWahl(IniFile(ini.fileName()), heute);
    EXPECT_FALSE(r.keine);
    EXPECT_FALSE(r.sollstellen);
    EXPECT_FALSE(r.festbetrag);
    EXPECT_EQ(r.datum, heute);
}

} // namespace kovaro::test
