// The lists after a statement run: which control lists a house offers and for whom they print,
// the three list procedures against sums formed here from the same rows, and an older database
// that gets the procedures from the structure upgrade.
#include "statement_fixture.h"

#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/strukturabgleich.h"
#include "statements/abrechnung_schritte.h"
#include "statements/kontroll_listen.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace kontrolle;

// The first argument is the kind of house (0 rental, 1 owners' association, 2 mixed), the second
// the country (1 for Germany). The VAT statement is the eighth entry and comes last, so leaving it
// out does not move the positions of the others.
TEST(ControlListRules, EntriesByHouseKindAndCountry)
{
    EXPECT_EQ(ListenEintraege(0, 1).size(), 7) << "a rental house never offers the VAT statement";
    EXPECT_EQ(ListenEintraege(1, 1).last(), QStringLiteral("Detaillierter Ust.-Ausweis für gewerbliche Eigentümer"));
    EXPECT_EQ(ListenEintraege(2, 1).size(), 8);
    EXPECT_EQ(ListenEintraege(2, 2).size(), 7) << "only in Germany";
    EXPECT_EQ(ListenEintraege(0, 1)[3], QStringLiteral("Liste der Guthaben/Nachzahlungen (Umlagesummen pro Wohnung) drucken"));
}

TEST(ControlListRules, PanelRule)
{
    // The longest list, with eight entries, so that every index from 0 to 7 used below is valid.
    // PanelRegel() receives the entry's text, not its position, so the same list can serve the
    // cases for the other kinds of house.
    const QStringList l = ListenEintraege(2, 1);
    struct Case
    {
        const char* name;
        int hausArt;
        int liste;
        // The side chosen before the list was picked; wahl is what remains of it afterwards. A
        // choice the list cannot serve is replaced: both sides with entry 5 fall back to
        // residents, while owners with entry 6 stay.
        int wahlVorher;
        bool sichtbar;
        bool beide;
        int wahl;
    };
    const Case cases[] = {
        {"rental house: residents, no panel", 0, 0, Eigentuemer, false, true, Bewohner},
        {"owners' association: owners, no panel", 1, 0, Bewohner, false, true, Eigentuemer},
        {"mixed, balance list offers both", 2, 0, BewohnerUndEigentuemer, true, true, BewohnerUndEigentuemer},
        {"mixed, both chosen then PxT: back to residents", 2, 5, BewohnerUndEigentuemer, true, false, Bewohner},
        {"mixed, owners kept for the meter list", 2, 6, Eigentuemer, true, false, Eigentuemer},
        {"mixed, credits hide the panel", 2, 3, Eigentuemer, false, false, Eigentuemer},
        {"mixed, allocation control hides it", 2, 4, Bewohner, false, false, Bewohner},
        {"mixed, journal hides it", 2, 1, Bewohner, false, false, Bewohner},
        {"mixed, VAT statement hides it", 2, 7, Bewohner, false, false, Bewohner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Panel p = PanelRegel(c.hausArt, l[c.liste], c.wahlVorher);
        EXPECT_EQ(p.sichtbar, c.sichtbar);
        // Whether both sides are on offer matters just for a mixed house; in the other two kinds
        // the side is fixed and the panel hidden, so the flag is not compared.
        if (c.hausArt == 2) {
            EXPECT_EQ(p.beideAngeboten, c.beide);
        }
        EXPECT_EQ(p.wahl, c.wahl);
    }
    // The result is the IART of ABRECHNUNGS_SALDENLISTE: 0 residents, 1 owners, 2 both. A rental
    // house gives 0 and an owners' association 1 even when the opposite side is passed in; in the
    // mixed house the choice of both sides gives 2.
    EXPECT_EQ(SaldenlisteIart(0, Eigentuemer), 0);
    EXPECT_EQ(SaldenlisteIart(1, Bewohner), 1);
    EXPECT_EQ(SaldenlisteIart(2, BewohnerUndEigentuemer), 2);
    // Residents' or owners' lists page.
    EXPECT_EQ(ListenSeite(l[5], Bewohner)->index, 6);
    // The page depends on the entry and on the side: entry 2 leads to index 10 for residents and
    // to 8 for owners. Entry 0, the balance list, has no such page, so the result is empty and
    // must be tested before use.
    EXPECT_EQ(ListenSeite(l[5], Eigentuemer)->gruppe, 2);
    EXPECT_EQ(ListenSeite(l[6], BewohnerUndEigentuemer)->index, 6);
    EXPECT_EQ(ListenSeite(l[2], Bewohner)->index, 10);
    EXPECT_EQ(ListenSeite(l[2], Eigentuemer)->index, 8);
    EXPECT_FALSE(ListenSeite(l[0], Bewohner));
}

TEST(ControlListRules, OwnersWizardListKindAndHeading)
{
    // Kind 3, the joint list of owners and residents, is kept when the second argument is 2 and
    // drops to 1 when it is 1.
    EXPECT_EQ(abrechnung::WegAssistentSammelIart(2, 2), 2);
    EXPECT_EQ(abrechnung::WegAssistentSammelIart(3, 2), 3);
    EXPECT_EQ(abrechnung::WegAssistentSammelIart(3, 1), 1);
    // The ampersand is the keyboard shortcut mark of a menu text and must not show up in a
    // heading. Kind 3 gets the addition in brackets; kind 2 leaves the title as it is, including
    // brackets it already has.
    EXPECT_EQ(abrechnung::WegAssistentUeberschrift(QStringLiteral("&WEG-Abrechnung"), 3),
              QStringLiteral("WEG-Abrechnung (Einzelabrechnung für Eigentümer)"));
    EXPECT_EQ(abrechnung::WegAssistentUeberschrift(QStringLiteral("&WEG-Abrechnung"), 2), QStringLiteral("WEG-Abrechnung"));
    EXPECT_EQ(abrechnung::WegAssistentUeberschrift(QStringLiteral("WEG-Abrechnung (E/B getrennt)"), 2),
              QStringLiteral("WEG-Abrechnung (E/B getrennt)"));
}

/// Statement rows of a finished run: two residents, two owners (one commercial).
class StatementListsTest : public StatementTest
{
protected:
    // Writes result columns directly instead of calculating a statement, so the tests check the
    // list procedures alone. The house must have been created with haus() first, and each test
    // uses a house number of its own because the rows are committed and outlast it.
    void lauf(int onr)
    {
        const auto row = [&](int knr, const char* name, const QString& werte) {
            // The account text is shorter than in the layout tests: 200100 % 1000 gives E.100.
            // KBEZ and NAME differ on purpose of the checks, so a list that reads the wrong one of
            // them shows up.
            exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, KNRSTR, KBEZ, NAME, IHRABRVON, IHRABRBIS) VALUES "
                                "(%1, %2, '%3', 'Konto %2', '%4', '2024-01-01', '2024-12-31')")
                     .arg(onr)
                     .arg(knr)
                     .arg(knr < 200000 ? QStringLiteral("B.%1").arg(knr % 1000) : QStringLiteral("E.%1").arg(knr % 1000),
                          QString::fromUtf8(name)));
            exec(QStringLiteral("UPDATE NKMASTER SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(werte));
        };
        row(100100, "Anna Müller", QStringLiteral("BKGES = 9000, HKGES = 3000, BKANT = 1000, HKANT = 400, BKVZ = 1200, HKVZ = 300, "
                                                  "GESERG = 100, BKNEUVZ = 90, HKNEUVZ = 30"));
        row(100200, "Berta Schulz", QStringLiteral("BKANT = 800.50, HKANT = 250, BKVZ = 700, HKVZ = 200, GESERG = -150.50"));
        row(200100, "Karl Eigner", QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, NKANTUST = 0, ENTRL_ANTEIL = 600, "
                                                  "HAUSGVZ = 3900, OPGN = 0, GESERG = 300, HGNEUVZ = 310"));
        // The only owner with VAT values, and therefore the one expected from
        // GewerblicheEigentuemer().
        row(200200, "Café Rosa GmbH", QStringLiteral("HAUSGGES = 24000, HAUSGANT = 2380, NKANTUST = 380, ENTRL_ANTEIL = 400, "
                                                     "HAUSGVZ = 2000, HAUSGVZUST = 319.33, MWSTAUS = 19, OPGN = 25, GESERG = -385"));
        mainConn().commitRetaining();
    }
    static QStringList zeilen(const QString& sql) { return queryColumn(mainConn(), sql); }
};

TEST_F(StatementListsTest, BalanceListBySideAgainstTheRowsSums)
{
    haus(951, 2, 2);
    lauf(951);
    // Joins the count and four sums into one text, so one comparison covers a whole side. A NULL
    // in any sum would turn the entire text into NULL. For residents the costs are 1400 + 1050.50
    // = 2450.50; a negative GESERG such as -150.50 appears as a positive NACHZAHLUNG.
    const QString summen = QStringLiteral(
        "SELECT COUNT(*) || ' ' || SUM(KOSTEN) || ' ' || SUM(VORAUSZ) || ' ' || SUM(GUTHABEN) || ' ' || SUM(NACHZAHLUNG) "
        "FROM ABRECHNUNGS_SALDENLISTE(951, %1)");
    // Residents: costs BKANT + HKANT, prepayments BKVZ + HKVZ.
    EXPECT_EQ(text(summen.arg(0)), QStringLiteral("2 2450.50 2400.00 100.00 150.50"));
    // Owners: house money with VAT, without the reserve addition.
    EXPECT_EQ(text(summen.arg(1)), QStringLiteral("2 5360.00 5900.00 300.00 385.00"));
    // Both sides together must equal the two results above: 2450.50 + 5360 = 7810.50, where the
    // owners' part is (3600 - 600) + (2380 - 400 + 380).
    EXPECT_EQ(text(summen.arg(2)), QStringLiteral("4 7810.50 8300.00 400.00 535.50"));
    // The query has no ORDER BY, so the sequence comes from the procedure itself: residents before
    // owners, each by account number.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT KNRSTR || ' ' || NAME || ' ' || SEITE FROM ABRECHNUNGS_SALDENLISTE(951, 2)")),
              (QStringList{QStringLiteral("B.100 Anna Müller B"), QStringLiteral("B.200 Berta Schulz B"),
                           QStringLiteral("E.100 Karl Eigner E"), QStringLiteral("E.200 Café Rosa GmbH E")}));
    EXPECT_TRUE(SaldenlisteHatZeilen(mainConn(), 951, 1));
    EXPECT_FALSE(SaldenlisteHatZeilen(mainConn(), 952, 0)) << "no run, no rows";
    // The label is built from KNRSTR and KBEZ, not from NAME, and the owner without VAT values is
    // left out.
    EXPECT_EQ(GewerblicheEigentuemer(mainConn(), 951), QStringList{QStringLiteral("E.200 Konto 200200")});
}

TEST_F(StatementListsTest, CollectiveListOwnersAndJointRun)
{
    haus(953, 2, 2);
    lauf(953);
    const QString q = QStringLiteral("SELECT COUNT(*) || ' ' || SUM(KOSTEN) || ' ' || SUM(RUECKLAGE) || ' ' || SUM(ERGEBNIS) || "
                                     "' ' || SUM(NEUVZ) FROM WEG_SAMMELLIST(953, %1)");
    // Owners only: reserves 600 + 400 = 1000, results 300 - 385 = -85. The new prepayment of 310
    // is Karl Eigner's alone, as the other owner has none set.
    EXPECT_EQ(text(q.arg(1)), QStringLiteral("2 5360.00 1000.00 -85.00 310.00"));
    // Kinds 1 and 2 both list owners only, so they must agree; 2 does not mean both sides here as
    // it does for the balance list.
    EXPECT_EQ(text(q.arg(2)), text(q.arg(1)));
    // Kind 3 adds the residents: results -85 + 100 - 150.50 = -135.50 and new prepayments 310 + 90
    // + 30 = 430. The reserves stay at 1000, since residents contribute nothing to them.
    EXPECT_EQ(text(q.arg(3)), QStringLiteral("4 7810.50 1000.00 -135.50 430.00"));
    // Again without ORDER BY; the order is the reverse of the balance list's, where residents
    // lead.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT KNR FROM WEG_SAMMELLIST(953, 3)")),
              (QStringList{QStringLiteral("200100"), QStringLiteral("200200"), QStringLiteral("100100"), QStringLiteral("100200")}))
        << "owners first";
}

TEST_F(StatementListsTest, MoneyAccountsDevelopmentAgainstThePostings)
{
    haus(954, 1, 1);
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (954, 1200, 'Girokonto', 20)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (954, 1300, 'Rücklagenkonto', 21)"));
    // A cost account that takes part in the postings but must not appear in the result; the final
    // count of 2 depends on it.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (954, 4000, 'Hausmeister', 1)"));
    struct Buchung
    {
        int soll, haben;
        const char* datum;
        double betrag;
    };
    // The dates sit on both edges of the period, 2010-07-01 to 2011-06-30, to catch a limit that
    // is off by one day. For account 1200 this means 800 at the start, 3000 in, 950.25 out and
    // 2849.75 at the end.
    const Buchung buchungen[] = {
        {1200, 200100, "2010-05-01", 1000},  // before the period
        {4000, 1200, "2010-06-30", 200},     // before the period
        {1200, 200100, "2010-07-01", 3000},  // first day
        {4000, 1200, "2011-03-15", 450.25},
        {1300, 1200, "2011-06-30", 500},     // last day: transfer to the reserves
        {1200, 200100, "2011-07-01", 999},   // the day after
    };
    int bnr = 9540;
    // DATUM and WDATUM receive the same day, so the expected sums hold whichever of the two
    // decides the period.
    for (const Buchung& b : buchungen)
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG) "
                            "VALUES (%1, 954, 954, %2, %3, '%4', '%4', %5)")
                 .arg(++bnr)
                 .arg(b.soll)
                 .arg(b.haben)
                 .arg(QString::fromLatin1(b.datum))
                 .arg(b.betrag));
    mainConn().commitRetaining();
    // Independent sums per account over the same postings.
    const QDate von(2010, 7, 1), bis(2011, 6, 30);
    for (const int konto : {1200, 1300}) {
        // Repeats the calculation in plain C++, so the procedure is not measured against its own
        // SQL. An amount counts as positive when the account is on the soll side and negative on
        // the haben side; the transfer of 500 is therefore an outflow for 1200 and an inflow for
        // 1300.
        double anfang = 0, ein = 0, aus = 0;
        for (const Buchung& b : buchungen) {
            const QDate d = QDate::fromString(QString::fromLatin1(b.datum), Qt::ISODate);
            const double s = b.soll == konto ? b.betrag : b.haben == konto ? -b.betrag : 0;
            if (d < von)
                anfang += s;
            else if (d <= bis)
                (s > 0 ? ein : aus) += std::abs(s);
        }
        // Two fixed decimals match the text the database forms from its amounts; 1300 gives "0.00
        // 500.00 0.00 500.00" followed by the two dates.
        const QString erwartet = QStringLiteral("%1 %2 %3 %4 01.07.2010 30.06.2011")
                                     .arg(anfang, 0, 'f', 2)
                                     .arg(ein, 0, 'f', 2)
                                     .arg(aus, 0, 'f', 2)
                                     .arg(anfang + ein - aus, 0, 'f', 2);
        // The third date is the day after the period's end and must move along with it. The last
        // two parameters come back unchanged as VONTEXT and BISTEXT.
        EXPECT_EQ(text(QStringLiteral("SELECT ANFANGSSALDO || ' ' || EINNAHMEN || ' ' || AUSGABEN || ' ' || ENDSALDO || ' ' || "
                                      "VONTEXT || ' ' || BISTEXT FROM ENTWICKLUNG_GELDKONTEN(954, '2010-07-01', '2011-06-30', "
                                      "'2011-07-01', '01.07.2010', '30.06.2011') WHERE KNR = %1")
                           .arg(konto)),
                  erwartet)
            << konto;
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ENTWICKLUNG_GELDKONTEN(954, '2010-07-01', '2011-06-30', '2011-07-01', "
                                 "'', '')")),
              2)
        << "only the money accounts";
}

/// Its own attachment only: another one would count as a workstation and hold the change back.
class StatementListsUpgrade : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        // Runs after the base class has set up the suite; from here on the test works through
        // mainConn() alone.
        conn().detach();
    }
};

TEST_F(StatementListsUpgrade, AnOlderDatabaseGetsTheListProcedures)
{
    // Ends the running transaction so that the drops start in a new one.
    mainConn().commit();
    // Imitates an older database by removing the three procedures together with the STRUKTURSTAND
    // table.
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral("DROP PROCEDURE ABRECHNUNGS_SALDENLISTE;\n"
                                                                         "DROP PROCEDURE WEG_SAMMELLIST;\n"
                                                                         "DROP PROCEDURE ENTWICKLUNG_GELDKONTEN;\n"
                                                                         "DROP TABLE STRUKTURSTAND;\n"));
    // Stops the test here, because with the procedures still in place the checks after the upgrade
    // would prove nothing.
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    // The drops have to be committed before the upgrade compares the structure.
    mainConn().commit();
    dm().UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
    // A complete upgrade leaves nothing to do, so a second comparison must find no open change.
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
    // Selecting from a procedure works only if it exists and accepts these parameters. House 1 has
    // no data for these lists, so the expected count is 0.
    for (const char* p : {"ABRECHNUNGS_SALDENLISTE(1, 0)", "WEG_SAMMELLIST(1, 3)",
                          "ENTWICKLUNG_GELDKONTEN(1, '2024-01-01', '2024-12-31', '2025-01-01', '', '')"})
        EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(p))), 0) << p;
}

} // namespace
} // namespace kovaro::test
