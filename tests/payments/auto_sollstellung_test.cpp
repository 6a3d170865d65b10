// The monthly target posting of the agreed payments: the due test, the share of the month, the
// run over houses of every kind with the posting store checked after it, the month flags and the
// questions before a second run, and a failure half-way through.

#include "auto_sollstellung_fixture.h"

#include "foundation/messages.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

using AS = AutomatischeSollstellung;

// Tests the monthly target posting from its two date calculations up to full runs against the test
// database. IstZahlungFaellig and MonatsFaktor are static and are checked with tables of cases,
// while the fixture tests hand RunSollstellung an order from auftrag() and then compare postings,
// month flags, result list and messages. A run returns the number of accounts listed, 0 when
// nothing is due and -1 when a question is declined. Answers have to be queued in messages before
// the run that asks; a question without one counts as No.
TEST(AutoSollFaelligkeit, IntervalAndMonatDecideTheDueMonths)
{
    // One payment kind per row: its interval code, its MONAT and the months in which it has to be
    // due. MONAT is the first due month and must lie within the interval: quarterly with 2 gives
    // 2, 5, 8, 11, but quarterly with 4 gives no month at all, not 4, 7, 10. Monthly kinds ignore
    // it.
    struct Fall
    {
        const char* name;
        int soll, monat;
        QList<int> faellig;
    } faelle[] = {
        {"monthly", 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"quarterly MONAT 1", 2, 1, {1, 4, 7, 10}},
        {"quarterly MONAT 2", 2, 2, {2, 5, 8, 11}},
        {"quarterly MONAT 3", 2, 3, {3, 6, 9, 12}},
        {"half-yearly MONAT 6", 3, 6, {6, 12}},
        {"yearly MONAT 5", 4, 5, {5}},
        {"two-monthly MONAT 1", 5, 1, {1, 3, 5, 7, 9, 11}},
        {"two-monthly MONAT 2", 5, 2, {2, 4, 6, 8, 10, 12}},
        {"quarterly MONAT beyond the interval", 2, 4, {}},
        {"yearly MONAT 0", 4, 0, {}},
        {"no interval", 0, 1, {}},
        {"unknown interval", 6, 1, {}},
    };
    for (const Fall& f : faelle) {
        QList<int> faellig;
        // All twelve months are tried, so a month that is wrongly due fails the comparison just as
        // a missing one does.
        for (int m = 1; m <= 12; ++m)
            if (AS::IstZahlungFaellig(f.soll, f.monat, m))
                faellig << m;
        EXPECT_EQ(faellig, f.faellig) << f.name;
    }
}

TEST(AutoSollMonatsFaktor, DaysOfOccupancyOverDaysOfTheMonth)
{
    const QDate erster(2028, 4, 1), letzter(2028, 4, 30);
    // Both the first and the last day of occupancy count: the 11th to the 30th is 20 days, the 5th
    // to the 20th is 16. An invalid QDate leaves that side open. The vacancy row covers the whole
    // month and still has to give 0.
    struct Fall
    {
        const char* name;
        QDate beginn, ende;
        bool leerstand;
        double faktor;
    } faelle[] = {
        {"moves in on the 11th: 20/30", QDate(2028, 4, 11), QDate(), false, 20.0 / 30},
        {"moves out on the 10th: 10/30", QDate(2020, 1, 1), QDate(2028, 4, 10), false, 10.0 / 30},
        {"in on the 5th, out on the 20th: 16/30", QDate(2028, 4, 5), QDate(2028, 4, 20), false, 16.0 / 30},
        {"whole month", QDate(2028, 4, 1), QDate(2028, 4, 30), false, 1.0},
        {"no end: open", QDate(2020, 1, 1), QDate(), false, 1.0},
        {"no begin: long before", QDate(), QDate(2028, 5, 31), false, 1.0},
        {"one day, the last", QDate(2028, 4, 30), QDate(), false, 1.0 / 30},
        {"begins after the month", QDate(2028, 5, 1), QDate(), false, 0.0},
        {"ended before the month", QDate(2020, 1, 1), QDate(2028, 3, 31), false, 0.0},
        {"vacancy", QDate(2020, 1, 1), QDate(), true, 0.0},
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(AS::MonatsFaktor(f.beginn, f.ende, erster, letzter, f.leerstand), f.faktor) << f.name;
    // February of a leap year has 29 days.
    EXPECT_DOUBLE_EQ(AS::MonatsFaktor(QDate(2028, 2, 15), QDate(), QDate(2028, 2, 1), QDate(2028, 2, 29)), 15.0 / 29);
}

TEST_F(AutoSollTest, PostsEveryHouseKindByItsSidesAndShares)
{
    // The result counts accounts, not postings: two each in houses 1 and 2, one each in houses 3
    // and 4. The ten postings behind them are checked below.
    EXPECT_EQ(run->RunSollstellung(auftrag(4), progress), 6);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Automatische Sollstellung wurde durchgeführt.\nEine Liste der erstellten Sollstellungen wird angezeigt.")});

    // Rental houses: residents only, each due kind a row of its own, prorated by days.
    EXPECT_EQ(rows(1, 100100), (QStringList{"60000 500.00", "60010 100.00", "60020 60.00"}));
    // Schmidt moves in on the 11th and owes 20 of 30 days: 400 * 20 / 30 = 266.67 and 80 * 20 / 30
    // = 53.33. Each kind is rounded by itself, and here the two still add up to 320.00.
    EXPECT_EQ(rows(1, 100200), (QStringList{"60000 266.67", "60010 53.33"}));
    // Unit 1 changes hands during April, and the accounts are prorated separately: Keller owes 300
    // * 16 / 30 = 160, Alt on the sub-account 300 * 10 / 30 = 100.
    EXPECT_EQ(rows(2, 100100), QStringList{"60000 160.00"});
    EXPECT_EQ(rows(2, 100101), QStringList{"60000 100.00"});
    // The owners' association posts its owners only; the house of both kinds both sides, but not
    // the vacancy row nor the accounts whose amounts add up to 0.
    EXPECT_EQ(rows(3, 100100), QStringList());
    EXPECT_EQ(rows(3, 200100), (QStringList{"60100 250.00", "60110 50.00"}));
    EXPECT_EQ(rows(4, 100100), QStringList());
    EXPECT_EQ(rows(4, 100200), QStringList());
    EXPECT_EQ(rows(4, 200100), QStringList{"60100 200.00"});
    EXPECT_EQ(rows(4, 200200), QStringList());

    // Several kinds under one split head, one kind on its own; date, text, direct debit and its
    // bank, VAT and the letting contract as the payer's data say.
    EXPECT_EQ(column(QStringLiteral("SELECT ONRSOLL || ' ' || KSOLL || ' ' || COALESCE(SPLITNR, 0) || ' ' || COALESCE(LASTBANK, -1) || ' ' || "
                                    "COALESCE(LASTERZEUGT, -1) || ' ' || COALESCE(MWST, 0) || ' ' || COALESCE(SEVKNR, 0) || ' ' || "
                                    "DATUM || ' ' || OPBETRAG || ' ' || TRIM(TEXT) FROM BUCHUNG WHERE KSOLL IN (100100, 200100) "
                                    "AND KHABEN IN (60000, 60100) ORDER BY ONRSOLL")),
              (QStringList{
                  QString::number(num(QStringLiteral("SELECT MIN(BNR) FROM BUCHUNG WHERE ONRSOLL = 1 AND KSOLL = 100100")))
                      .prepend(QStringLiteral("1 100100 "))
                      .append(QStringLiteral(" 1 0 19.00 0 2028-04-05 500.00 Miete 04.28 Mustermann Max, Whg. 1")),
                  QStringLiteral("2 100100 0 1 -1 0.00 0 2028-04-05 160.00 Miete 04.28 Keller Jan, Whg. 1"),
                  QString::number(num(QStringLiteral("SELECT MIN(BNR) FROM BUCHUNG WHERE ONRSOLL = 3 AND KSOLL = 200100")))
                      .prepend(QStringLiteral("3 200100 "))
                      .append(QStringLiteral(" 2 -1 0.00 0 2028-04-05 250.00 Hausgeld 04.28 Berger Ulla, EG links")),
                  QStringLiteral("4 200100 0 2 -1 0.00 300100 2028-04-05 200.00 Hausgeld 04.28 Weber Ulla, EG links"),
              }));
    // Only accounts with more than one due kind get a split head: Mustermann, Schmidt and Berger.
    // A single posting keeps no split number, which reads as 0 in the query above.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPLITBUCH")), 3);
    EXPECT_BOOKS_RIGHT();

    // The list has one row per account with the sum of its kinds, for example 500 + 100 + 60 =
    // 660.00, under the text of the first kind. Accounts without postings do not appear.
    EXPECT_EQ(liste(), (QStringList{
                           "1 B.001.00 05.04.2028 J 660.00 Miete 04.28 Mustermann Max, Whg. 1",
                           "1 B.002.00 05.04.2028 N 320.00 Miete 04.28 Schmidt Eva, Whg. 2",
                           "2 B.001.00 05.04.2028 N 160.00 Miete 04.28 Keller Jan, Whg. 1",
                           "2 B.001.01 05.04.2028 N 100.00 Miete 04.28 Alt Anna, Whg. 1",
                           "3 E.001.00 05.04.2028 N 300.00 Hausgeld 04.28 Berger Ulla, EG links",
                           "4 E.001.00 05.04.2028 N 200.00 Hausgeld 04.28 Weber Ulla, EG links",
                       }));
    for (int onr : {1, 2, 3, 4})
        EXPECT_EQ(flags(onr), QStringLiteral("000100000000")) << onr;
    // Four houses make a step of 100 / 4 = 25 percent, set once and then taken once per house.
    EXPECT_EQ(progress.schritte, QList<double>{25.0});
    EXPECT_EQ(progress.stepIts, 4);
    EXPECT_TRUE(progress.texte.contains(QStringLiteral("Sollstellung läuft: Haus 002 Konto B.001.01")));
}

TEST_F(AutoSollTest, OnlyTheKindsDueInTheMonthAreWritten)
{
    // Heating quarterly in January, April, July and October; the rent yearly in July.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 2, MONAT = 1 WHERE ONR = 1 AND KNR = 60020"));
    // The kinds are set per house, so this changes the rent of both residents of house 1.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 4, MONAT = 7 WHERE ONR = 1 AND KNR = 60000"));
    mainConn().commitRetaining();
    struct Fall
    {
        int monat;
        QStringList rows;
    } faelle[] = {
        {5, {"60010 100.00"}},
        {7, {"60000 500.00", "60010 100.00", "60020 60.00"}},
        {10, {"60010 100.00", "60020 60.00"}},
    };
    for (const Fall& f : faelle) {
        // rows() does not filter by date, so the postings of the previous case have to go first.
        // The month flags are left alone on purpose of the check after the loop.
        exec(QStringLiteral("DELETE FROM BUCHUNG"));
        exec(QStringLiteral("DELETE FROM SPLITBUCH"));
        mainConn().commitRetaining();
        EXPECT_GT(run->RunSollstellung(auftrag(f.monat, 1, false, 1), progress), 0) << f.monat;
        EXPECT_EQ(rows(1, 100100), f.rows) << f.monat;
    }
    // Positions 5, 7 and 10 are set: each run adds its own month and keeps the flags of the
    // earlier ones.
    EXPECT_EQ(flags(1), QStringLiteral("000010100100"));
}

TEST_F(AutoSollTest, ResidentsWithoutMoveOutArePostedFrom2028On)
{
    // Only Mustermann is listed. A missing move-out date counts as an open end, so March is
    // charged in full and not skipped.
    EXPECT_EQ(run->RunSollstellung(auftrag(3, 1, false, 1), progress), 1);
    EXPECT_EQ(rows(1, 100100), (QStringList{"60000 500.00", "60010 100.00", "60020 60.00"}));
    // Schmidt moves in only in April.
    EXPECT_EQ(rows(1, 100200), QStringList());
    EXPECT_BOOKS_RIGHT();
}

TEST_F(AutoSollTest, AGraduatedRentIsTakenAtThePostingDate)
{
    // Two steps over the agreed 500: 520 from 01.01.2027 and 560 from 15.05.2028.
    exec(QStringLiteral("UPDATE BEWOHNER SET STAFFEL = 'J', MIETDATUM1 = '2027-01-01', MIETE1 = 520, MIETDATUM2 = '2028-05-15', "
                        "MIETE2 = 560 WHERE ONR = 1 AND KNR = 100100"));
    mainConn().commitRetaining();
    // Dated one day before the second step, the whole of May is posted at 520. The rent is not
    // divided between the two steps, and the other kinds keep their amounts. The second account
    // listed is Schmidt's.
    EXPECT_EQ(run->RunSollstellung(auftrag(5, 14, false, 1), progress), 2);
    EXPECT_EQ(rows(1, 100100), (QStringList{"60000 520.00", "60010 100.00", "60020 60.00"}));
    exec(QStringLiteral("DELETE FROM BUCHUNG"));
    exec(QStringLiteral("DELETE FROM SPLITBUCH"));
    mainConn().commitRetaining();
    // On 1 June the second step has been reached, so the rent is 560.
    EXPECT_EQ(run->RunSollstellung(auftrag(6, 1, false, 1), progress), 2);
    EXPECT_EQ(rows(1, 100100), (QStringList{"60000 560.00", "60010 100.00", "60020 60.00"}));
}

TEST_F(AutoSollTest, MonthFlagsGiveTheStateOfEachMonthAndRowsForNewYears)
{
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (1, 2028, '110000000000')"));
    // This string is shorter than twelve characters; the months past its end have to read as not
    // done.
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (2, 2028, '100')"));
    mainConn().commitRetaining();
    run->LoadMonatsStatus(2028, {1, 2});
    using Z = AS::MonatsZustand;
    // The state is taken over both houses: January is set in both, February only in house 1, March
    // in neither. Index 11 is December, which lies past the end of house 2's string.
    EXPECT_EQ(run->Monatsstatus()[0], Z::Verarbeitet);
    EXPECT_EQ(run->Monatsstatus()[1], Z::TeilweiseVerarbeitet);
    EXPECT_EQ(run->Monatsstatus()[2], Z::NichtVerarbeitet);
    EXPECT_EQ(run->Monatsstatus()[11], Z::NichtVerarbeitet);

    // A house without a row for the year gets one at once, and no month counts as done in all.
    run->LoadMonatsStatus(2028, {1, 3});
    EXPECT_EQ(flags(3), QStringLiteral("000000000000"));
    EXPECT_EQ(run->Monatsstatus()[0], Z::TeilweiseVerarbeitet);
    EXPECT_EQ(run->Monatsstatus()[2], Z::NichtVerarbeitet);
    // Drops whatever is uncommitted, so the row of house 3 can only be found again if loading the
    // state committed it.
    mainConn().rollback();
    EXPECT_EQ(flags(3), QStringLiteral("000000000000")) << "committed";

    // Nothing due still flags the month.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 4, MONAT = 12 WHERE ONR = 2"));
    mainConn().commitRetaining();
    EXPECT_EQ(run->RunSollstellung(auftrag(3, 1, false, 2), progress), 0);
    // The short '100' is filled up to twelve characters before March, position 3, is set.
    EXPECT_EQ(flags(2), QStringLiteral("101000000000"));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es müssen keine Zahlungen in diesem Monat geleistet werden.\n\n"
                                                       "Es sind keine Sollstellungen für März 2028 erforderlich."));
    EXPECT_EQ(u1().ASollMemData.rowCount(), 0);
}

TEST_F(AutoSollTest, ASecondRunAsksByTheMonthsState)
{
    const QString schonAlle = QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits durchgeführt.\n\nSollstellung erneut durchführen?");
    const QString schonEinige = QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits für einige Häuser durchgeführt (siehe "
                                               "Schalter \"?\").\n\nWollen Sie die Sollstellung für die noch nicht sollgestellten Häuser "
                                               "durchführen?");
    const QString sicher = QStringLiteral("Sind Sie sicher, dass Sie alle Häuser erneut sollstellen möchten?");
    const auto anzahl = [] { return num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")); };

    // House 1 first: the month is then done in some houses.
    ASSERT_EQ(run->RunSollstellung(auftrag(4, 5, false, 1), progress), 2);
    const int64_t nachHaus1 = anzahl();

    // State 2, No and No: nothing.
    messages->clear();
    // The first answer declines the remaining houses, the second declines posting all houses
    // again. Only both together end the run with -1.
    messages->answer(mrNo);
    messages->answer(mrNo);
    EXPECT_EQ(run->RunSollstellung(auftrag(4), progress), -1);
    EXPECT_EQ(messages->texts(), (QStringList{schonEinige, sicher}));
    EXPECT_EQ(anzahl(), nachHaus1);

    // State 2, Yes: only the houses not flagged yet.
    messages->clear();
    messages->answer(mrYes);
    // Houses 2, 3 and 4 bring 2 + 1 + 1 accounts.
    EXPECT_EQ(run->RunSollstellung(auftrag(4), progress), 4);
    EXPECT_EQ(rows(1, 100100).size(), 3) << "house 1 is not posted twice";
    const int64_t nachAllen = anzahl();

    // State 1: asks, No ends; Yes posts every house again.
    messages->clear();
    // Nothing is queued after the clear, so the question counts as No and no posting is added.
    EXPECT_EQ(run->RunSollstellung(auftrag(4), progress), -1);
    EXPECT_EQ(messages->texts(), QStringList{schonAlle});
    EXPECT_EQ(messages->messages().first().kind, mtWarning);
    EXPECT_EQ(anzahl(), nachAllen);
    messages->answer(mrYes);
    // A confirmed repeat adds to the earlier postings and does not replace them, so Mustermann's
    // account goes from 3 to 6 rows.
    EXPECT_EQ(run->RunSollstellung(auftrag(4), progress), 6);
    EXPECT_EQ(rows(1, 100100).size(), 6);

    // State 2 again (house 1 gets May first), No and Yes: every house again.
    ASSERT_EQ(run->RunSollstellung(auftrag(5, 5, false, 1), progress), 2);
    messages->clear();
    messages->answer(mrNo);
    messages->answer(mrYes);
    // Four accounts although every house is run: the two of house 1, Berger and Weber. Both
    // tenancies of house 2 ended in April.
    EXPECT_EQ(run->RunSollstellung(auftrag(5), progress), 4);
    // Only the first two messages are compared, because a completed run adds its closing message
    // after the questions.
    EXPECT_EQ(messages->texts().mid(0, 2), (QStringList{schonEinige, sicher}));
    // Three postings from each of four runs over house 1: April twice, then May twice.
    EXPECT_EQ(rows(1, 100100).size(), 12);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = 2 AND DATUM > '2028-04-30'")), 0) << "house 2 emptied in April";
    // Weber was posted by the run over the remaining houses, by the April repeat and by the May
    // run, 200 each time.
    EXPECT_EQ(rows(4, 200100).size(), 3);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(AutoSollTest, APostingDateOutsideTheMonthAsksFirst)
{
    const QString frage = QStringLiteral("Das Datum der zu erzeugenden Sollbuchungen liegt nicht im Monat der Sollstellung. Fortfahren?");
    AutoSollAuftrag a = auftrag(4, 5, false, 1);
    // The order is for April but dated in May.
    a.datum = QDate(2028, 5, 2);
    EXPECT_EQ(run->RunSollstellung(a, progress), -1);
    EXPECT_EQ(messages->texts(), QStringList{frage});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0);
    // Declining leaves not even an empty flag row behind, so the question has to come before the
    // rows for the year are created.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM SOLLGEST")), QStringLiteral("0"));

    messages->answer(mrYes);
    EXPECT_EQ(run->RunSollstellung(a, progress), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT DISTINCT DATUM FROM BUCHUNG")), QStringLiteral("02.05.2028"));
    // The flag follows the month of the order, April, and not the May date that the postings
    // carry.
    EXPECT_EQ(flags(1), QStringLiteral("000100000000"));
}

TEST_F(AutoSollTest, AFailureRollsBackItsHouseAndKeepsTheHousesBefore)
{
    // The hook runs with the house and account in hand, which lets the test fail at a chosen
    // point: houses 1 and 2 are finished and house 3 has begun.
    run->vorKonto = [](int onr, int knr) {
        if (onr == 3 && knr == 200100)
            throw std::runtime_error("Verbindung unterbrochen");
    };
    // The error is shown to the user and still reaches the caller; the message does not swallow
    // it.
    EXPECT_THROW((void)run->RunSollstellung(auftrag(4), progress), std::runtime_error);

    // A single message also means that the closing message of a successful run did not appear.
    ASSERT_EQ(messages->messages().size(), 1);
    const MessageRequest& fehler = messages->messages().first();
    EXPECT_EQ(fehler.style, MessageRequest::Style::TaskDialog);
    EXPECT_EQ(fehler.kind, tkError);
    EXPECT_EQ(fehler.text, QStringLiteral("Bei der automatischen Sollstellung für Objekt 3 ist ein Fehler aufgetreten."));
    EXPECT_EQ(fehler.content, QStringLiteral("Bitte überprüfen Sie, ob Sie im Haus 3 unter Haus-Stammdaten-Banken eine Bank zugeordnet "
                                             "haben und eine Bank für Lastschriften ausgewählt haben.\n\nVerbindung unterbrochen"));

    // Throws away anything left uncommitted, so the checks below see only what the run itself had
    // committed for each house.
    mainConn().rollback();
    EXPECT_EQ(rows(1, 100100).size(), 3);
    EXPECT_EQ(rows(2, 100100).size(), 1);
    EXPECT_EQ(flags(1), QStringLiteral("000100000000"));
    EXPECT_EQ(flags(2), QStringLiteral("000100000000"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL IN (3, 4)")), 0);
    // The rows of houses 3 and 4 exist because they are created and committed before the first
    // house is posted. Their April flag is missing, so a later run can pick up exactly these two
    // houses.
    EXPECT_EQ(flags(3), QStringLiteral("000000000000"));
    EXPECT_EQ(flags(4), QStringLiteral("000000000000"));
    // The list keeps what was committed.
    EXPECT_EQ(u1().ASollMemData.rowCount(), 4);
    EXPECT_BOOKS_RIGHT();
}

} // namespace
} // namespace kovaro::test
