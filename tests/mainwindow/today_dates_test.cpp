/*
 * Checks the date rules behind the lists of today's payments and appointments, first as plain
 * functions and then through the loaders on the fixture's database. Today is passed in as a
 * parameter, so the tests use fixed days of March 2024 and give the same result whenever they run.
 * The functions decide a row's group and the last day to load; the loaders take such dates and
 * return finished rows. The last test changes the database structure and relies on the structure
 * upgrade to restore it, so its position at the end matters.
 */
#include "mainwindow_fixture.h"

#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/strukturabgleich.h"
#include "foundation/tvars.h"
#include "mainwindow/today_dates.h"

namespace kovaro::test {

TEST(TodayDatesTest, DateGroupsOfPaymentsAndAppointments)
{
    const QDate heute(2024, 3, 15);
    // Each row holds the days from today, the expected payment group and the expected appointment
    // group; nullopt means that the date belongs to no group. Payments reach 14 days to either
    // side, both ends included. Appointments start today and still get RestDerWoche at +15,
    // because the end of the list is set by the date handed to LadeTermine, not by the group.
    const std::tuple<int, std::optional<DatumsGruppe>, std::optional<DatumsGruppe>> cases[] = {
        {-15, std::nullopt, std::nullopt},
        {-14, DatumsGruppe::Letzten14Tage, std::nullopt},
        {-1, DatumsGruppe::Letzten14Tage, std::nullopt},
        {0, DatumsGruppe::Heute, DatumsGruppe::Heute},
        {1, DatumsGruppe::Naechsten14Tage, DatumsGruppe::Morgen},
        {2, DatumsGruppe::Naechsten14Tage, DatumsGruppe::RestDerWoche},
        {14, DatumsGruppe::Naechsten14Tage, DatumsGruppe::RestDerWoche},
        {15, std::nullopt, DatumsGruppe::RestDerWoche},
    };
    for (const auto& [days, zahlung, termin] : cases) {
        EXPECT_EQ(ZahlungsGruppe(heute.addDays(days), heute), zahlung) << days;
        EXPECT_EQ(TerminGruppe(heute.addDays(days), heute), termin) << days;
    }
    // The groups read in calendar order.
    EXPECT_LT(GruppenSortierung(DatumsGruppe::Letzten14Tage), GruppenSortierung(DatumsGruppe::Heute));
    EXPECT_LT(GruppenSortierung(DatumsGruppe::Heute), GruppenSortierung(DatumsGruppe::Naechsten14Tage));
    EXPECT_LT(GruppenSortierung(DatumsGruppe::Morgen), GruppenSortierung(DatumsGruppe::RestDerWoche));
    EXPECT_EQ(GruppenText(DatumsGruppe::Naechsten14Tage), QStringLiteral("In den nächsten 14 Tagen"));
}

// The two functions agree on a Monday and part only on the Sunday: on 17 March the first runs
// seven days on to the 24th, while the second stays on the 17th.
TEST(TodayDatesTest, AppointmentsRunToTheComingSunday)
{
    const QDate monday(2024, 3, 11);
    const QDate saturday(2024, 3, 16);
    const QDate sunday(2024, 3, 17);
    EXPECT_EQ(TermineEndeBeimLaden(monday), sunday);
    EXPECT_EQ(TermineEndeBeimLaden(saturday), sunday);
    EXPECT_EQ(TermineEndeBeimLaden(sunday), QDate(2024, 3, 24)); // first load on a Sunday: the next Sunday
    EXPECT_EQ(TermineEndeNachBearbeiterwahl(monday), sunday);
    EXPECT_EQ(TermineEndeNachBearbeiterwahl(sunday), sunday); // after a new choice on a Sunday: today only
}

using TodayListsTest = MainWindowTest;

TEST_F(TodayListsTest, PaymentsAroundTodayWithSplitSums)
{
    // With 15 March as today the window runs from 1 to 29 March. Row 1 lies on its first day and
    // rows 3 and 4 on its last, so both edges are tested; row 2 on the 30th is one day too late.
    const QDate heute(2024, 3, 15);
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, GKONTOSTR, BETRAG, FAELLIG) VALUES (1, 1, 'Versicherung', 'Giro', 100.5, '2024-03-01')");
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG) VALUES (2, 1, 'Zu spät', 1, '2024-03-30')");
    // Rows 3 and 4 share SPLITNR 3 and become one line that keeps the text of row 3 and adds the
    // amounts: 10 + 25.25 = 35.25.
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG, SPLITNR) VALUES (3, 1, 'Split', 10, '2024-03-29', 3)");
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG, SPLITNR) VALUES (4, 2, 'Teil', 25.25, '2024-03-29', 3)");
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG) VALUES (5, 9, 'Fremd', 1, '2024-03-15')");
    const std::vector<ZahlungsZeile> rows = LadeZahlungstermine(mainConn(), heute, false, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, QStringLiteral("Versicherung"));
    EXPECT_EQ(rows[0].betrag.toString(), QStringLiteral("100.50"));
    EXPECT_EQ(rows[1].text, QStringLiteral("Split"));
    EXPECT_EQ(rows[1].betrag.toString(), QStringLiteral("35.25"));
    // With the flag set, the restriction to manager 1 is lifted and row 5 of house 9 joins the
    // other two lines, which makes 3.
    EXPECT_EQ(LadeZahlungstermine(mainConn(), heute, true, 1).size(), 3u);
}

TEST_F(TodayListsTest, OpenAppointmentsOfOneOrEveryProcessor)
{
    const QDate heute(2024, 3, 15);
    exec("INSERT INTO TERMINE (NR, DATUM, ZEIT, WOTAG, BETREFF, ERLEDIGT, BEARBEITER) VALUES (1, '2024-03-15', '09:30', 'Fr', 'Begehung', 'N', 'Anna')");
    exec("INSERT INTO TERMINE (NR, DATUM, BETREFF, ERLEDIGT, BEARBEITER) VALUES (2, '2024-03-16', 'Erledigt', 'J', 'Anna')");
    exec("INSERT INTO TERMINE (NR, DATUM, BETREFF, ERLEDIGT, BEARBEITER) VALUES (3, '2024-03-17', 'Sonntag', 'N', 'Bernd')");
    exec("INSERT INTO TERMINE (NR, DATUM, BETREFF, ERLEDIGT, BEARBEITER) VALUES (4, '2024-03-18', 'Zu spät', 'N', 'Anna')");
    // The end date counts as part of the range, so row 3 on the 17th stays and row 4 on the 18th
    // drops out; row 2 is left out because it is done ('J'). An empty processor name means
    // everybody.
    const std::vector<TerminZeile> alle = LadeTermine(mainConn(), heute, QDate(2024, 3, 17), QString());
    ASSERT_EQ(alle.size(), 2u);
    EXPECT_EQ(alle[0].zeit, QTime(9, 30));
    EXPECT_EQ(alle[0].wotag, QStringLiteral("Fr"));
    EXPECT_EQ(LadeTermine(mainConn(), heute, QDate(2024, 3, 17), QStringLiteral("Bernd")).size(), 1u);
}

TEST_F(TodayListsTest, RemindersCountNothingWithoutTheListProcedures)
{
    // The move and graduated-rent procedures belong to the lists; a database that lacks them (one of
    // an older version, before the structure upgrade) counts nothing due instead of failing.
    mainConn().commit();
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral("DROP PROCEDURE BEAUSEINZUG;\n"
                                                                         "DROP PROCEDURE STAFFMIETERH;\n"
                                                                         "DROP TABLE STRUKTURSTAND;\n"));
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    mainConn().commit();
    // Makes sure that the procedures are really gone. Otherwise the zeros below could come from a
    // procedure that ran and found nothing.
    ASSERT_FALSE(dm().ProcedureExists(QStringLiteral("BEAUSEINZUG")));
    EXPECT_EQ(ZaehleWohnungswechsel(mainConn(), QDate(2024, 3, 15), QDate(2024, 3, 25), true), 0);
    EXPECT_EQ(ZaehleStaffelmieterhoehungen(mainConn(), QDate(2024, 3, 15), QDate(2024, 3, 25)), 0);

    // The structure upgrade brings them back; it waits while another connection is attached, so the
    // suite's second connection goes (this is the suite's last test).
    conn().detach();
    QStringList waiting;
    // Only Waiting is ruled out here; whether the upgrade did its work is shown by the procedure
    // checks that follow. The list of what it waited for is printed on failure.
    EXPECT_NE(Strukturabgleich::bringUpToDate(mainConn(), Schema::Database::Main, nullptr, &waiting),
              Strukturabgleich::Result::Waiting)
        << waiting.join(u',').toStdString();
    EXPECT_TRUE(dm().ProcedureExists(QStringLiteral("BEAUSEINZUG")));
    EXPECT_TRUE(dm().ProcedureExists(QStringLiteral("STAFFMIETERH")));
    // The same call as before the upgrade, now with the procedure present: it has to run and finds
    // nothing due in the fixture's data.
    EXPECT_EQ(ZaehleWohnungswechsel(mainConn(), QDate(2024, 3, 15), QDate(2024, 3, 25), true), 0);
}

} // namespace kovaro::test
