/*
 * Runs the services of the main data module against a test database: generator numbers, display
 * formats, texts for coded fields, graduated rents, meter readings and snapshots of shares. The
 * suite inserts one house with two flats once; the database tests then set columns by SQL, call
 * the service and read the result back as text. All of this goes through the same connection, so
 * changes not yet committed are visible to the checks. Field texts, the rent choice and the
 * clipping of periods are mostly static functions, tested with plain values.
 */
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

using namespace kovaro;
using kovaro::db::DbValue;

// The tests share the house ONR 1 with flats 1 and 2. Several of them update rows with KNR 100100,
// 100200 or 200100 without inserting them, so they rely on those rows existing once house and
// flats are there.
class MainDmServicesTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (1, 'Haus 1', 2)"));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (1, 1, 'EG links')"));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 2)"));
        // Must come after the inserts: the generator test rolls the connection back, which would
        // otherwise take the house and its flats with it.
        mainConn().commitRetaining();
    }
    // Static, because SetUpTestSuite runs before any fixture object exists.
    static void exec(const QString& sql) { kovaro::test::execSql(mainConn(), sql); }
    static QString text(const QString& sql) { return db::toString(kovaro::test::queryValue(mainConn(), sql)); }
    static QStringList column(const QString& sql) { return kovaro::test::queryColumn(mainConn(), sql); }
};

TEST_F(MainDmServicesTest, GeneratorsHandOutEachValueOnce)
{
    const int64_t first = dm().NextGeneratorId(QStringLiteral("BUCHUNG_BNR_GEN"));
    EXPECT_EQ(dm().NextGeneratorId(QStringLiteral("BUCHUNG_BNR_GEN")), first + 1);
    // With a step of 5 the call returns the last number of the block: after first + 1 comes first
    // + 6, so first + 2 to first + 6 belong to the caller. The next single draw gives first + 7.
    EXPECT_EQ(dm().NextGeneratorId(QStringLiteral("buchung_bnr_gen"), 5), first + 6); // names as the catalogue has them
    mainConn().rollback(); // a value drawn in a transaction that is rolled back is lost, never handed out again
    EXPECT_EQ(dm().NextGeneratorId(QStringLiteral("BUCHUNG_BNR_GEN")), first + 7);
    // Both spellings are accepted, with and without the _GEN ending.
    EXPECT_GT(dm().NextGeneratorId(QStringLiteral("KOVA")), 0);
    EXPECT_GT(dm().NextGeneratorId(QStringLiteral("KOVA_GEN")), 0);
    // Written as try and catch because the message is checked as well: it has to name the
    // generator that was not found.
    try {
        (void)dm().NextGeneratorId(QStringLiteral("GIBT_ES_NICHT_GEN"));
        FAIL() << "a missing generator must fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("GIBT_ES_NICHT_GEN"))) << e.what();
    }
    // A name that is not a plain identifier is refused with std::invalid_argument, a different
    // error from the DbError for a generator that does not exist.
    EXPECT_THROW((void)dm().NextGeneratorId(QStringLiteral("KOVA,1) FROM RDB$DATABASE; --")), std::invalid_argument);
}

TEST_F(MainDmServicesTest, MoneyFormatsFollowTheCurrencySymbol)
{
    Vars->GeldSymbol = QStringLiteral("sFr");
    // The masks take up the symbol when this is called, so it must run again after each change of
    // GeldSymbol, as it does for the euro below.
    dm().SetMoneyDisplayFormats();
    // A reference to the module's own formats, so the second SetMoneyDisplayFormats call shows
    // through it as well.
    const DisplayFormats& f = dm().displayFormats;
    EXPECT_EQ(f.format(QStringLiteral("BewohnerIBDataSet"), QStringLiteral("Z1"), 1234.5), QStringLiteral("1.234,50 sFr"));
    // Data set and field names are found regardless of case, and amounts below one keep their
    // leading zero.
    EXPECT_EQ(f.format(QStringLiteral("bewohneribdataset"), QStringLiteral("miete10"), -0.5), QStringLiteral("-0,50 sFr"));
    EXPECT_EQ(f.format(QStringLiteral("RueckKontIBDataSet"), QStringLiteral("POS6"), 0), QStringLiteral("0,00 sFr"));
    // Not every number gets the symbol: this amount has two decimals without it, and the
    // percentage below has neither decimals nor symbol. A field without a format gives an empty
    // mask.
    EXPECT_EQ(f.format(QStringLiteral("ObjekteIBDataset"), QStringLiteral("HEIZANFBETRAG"), 1234.5),
              QStringLiteral("1.234,50"));
    EXPECT_EQ(f.format(QStringLiteral("ObjekteIBDataset"), QStringLiteral("BUSCHLPROZ1"), 30), QStringLiteral("30"));
    EXPECT_EQ(f.mask(QStringLiteral("EigentuemerIBDataSet"), QStringLiteral("MIETE1")), QString()); // owners pay no rent

    Vars->GeldSymbol = QStringLiteral("€");
    dm().SetMoneyDisplayFormats();
    EXPECT_EQ(f.format(QStringLiteral("StatusIBDataSet"), QStringLiteral("MAHNGEB2"), 5), QStringLiteral("5,00 €"));
}

TEST_F(MainDmServicesTest, CodedFieldTexts)
{
    EXPECT_EQ(TMain_DM::BuchVorlIBDataSetMWSTGetText(DbValue(19.0)), QStringLiteral("19%"));
    EXPECT_EQ(TMain_DM::BuchVorlIBDataSetMWSTGetText(DbValue(7.5)), QStringLiteral("7,5%"));
    // Zero and NULL both show as empty, so a line without tax has no "0%".
    EXPECT_EQ(TMain_DM::BuchVorlIBDataSetMWSTGetText(DbValue(0.0)), QString());
    EXPECT_EQ(TMain_DM::BuchVorlIBDataSetMWSTGetText(DbValue()), QString());
    // NULL has its own text here, unlike HausBankIBQueryKONTOGetText, which leaves it empty.
    EXPECT_EQ(TMain_DM::BuchVorlIBDataSetKONTOSTRHGetText(DbValue()), QStringLiteral("Bank"));
    EXPECT_EQ(TMain_DM::BuchVorlIBDataSetKONTOSTRHGetText(DbValue(QStringLiteral("B.001.00"))), QStringLiteral("B.001.00"));
    EXPECT_EQ(TMain_DM::HausBankIBQueryKONTOGetText(DbValue()), QString());
    EXPECT_EQ(TMain_DM::HausBankIBQueryKONTOGetText(DbValue(int64_t(1200))), QStringLiteral("1200"));

    DbValue klasse; // NULL: defaults by the side the payment-kind dialog works on
    // The value is passed by reference and a NULL is filled in: 10 when the flag is true, 15 when
    // it is false. A value already set, such as 12, only gets its text.
    EXPECT_EQ(TMain_DM::VorauszIBDataSetKKLASSEGetText(klasse, true), QStringLiteral("Miete"));
    EXPECT_EQ(db::toInt(klasse), 10);
    // Back to NULL, since the call above has stored 10 and the default for the other side would
    // not be reached.
    klasse = DbValue();
    EXPECT_EQ(TMain_DM::VorauszIBDataSetKKLASSEGetText(klasse, false), QString());
    EXPECT_EQ(db::toInt(klasse), 15);
    klasse = int64_t(12);
    EXPECT_EQ(TMain_DM::VorauszIBDataSetKKLASSEGetText(klasse, true), QStringLiteral("Heizkosten"));
    DbValue soll;
    // NULL becomes 1, monthly, and is written back. The EVorausz variant takes a temporary and
    // shows NULL as empty.
    EXPECT_EQ(TMain_DM::VorauszIBDataSetSOLLGetText(soll), QStringLiteral("monatlich"));
    EXPECT_EQ(db::toInt(soll), 1);
    EXPECT_EQ(TMain_DM::EVorauszIBDataSetSOLLGetText(DbValue()), QString());
    EXPECT_EQ(TMain_DM::EVorauszIBDataSetSOLLGetText(DbValue(int64_t(5))), QStringLiteral("zweimonatlich"));
    EXPECT_EQ(TMain_DM::EVorauszIBDataSetKKLASSEGetText(DbValue(int64_t(16))), QStringLiteral("Rücklagen"));
    EXPECT_EQ(TMain_DM::EVorauszIBDataSetKKLASSEGetText(DbValue(int64_t(17))), QStringLiteral("Verw.-Geb."));
    EXPECT_EQ(TMain_DM::NKAnpassIBDataSetSTATUSGetText(DbValue(QStringLiteral("J"))), QStringLiteral("Ja"));
    EXPECT_EQ(TMain_DM::NKAnpassIBDataSetSTATUSGetText(DbValue(QStringLiteral("N"))), QStringLiteral("Nein"));
    EXPECT_EQ(TMain_DM::NKAnpassIBDataSetARTGetText(DbValue(int64_t(2))), QStringLiteral("Heizk.-VZ"));

    EXPECT_EQ(dm().AltPIBQueryKNRGetText(1, 100100), QStringLiteral("B.001.00"));
    // No person has this number, and the answer is an empty text instead of an error.
    EXPECT_EQ(dm().AltPIBQueryKNRGetText(1, 100199), QString());
    EXPECT_EQ(dm().AltPIBQueryEBEZGetText(1, 1), QStringLiteral("EG links"));

    TMain_DM::RefuseBudgetPlanInsert();
    // Compares the whole list, so exactly one message may have been recorded in this test.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("An dieser Stelle können keine Datensätze eingefügt werden. "
                                                            "Klicken Sie auf OK und drücken Sie danach die Esc-Taste.")});
}

TEST_F(MainDmServicesTest, GraduatedRentTakesTheLatestStartedStep)
{
    // Builds a row whose steps fill the slots from index 1 in the order given. Z1 is set to
    // 999.00, a rent found in no step, so a result taken from the wrong field stands out. Rents
    // are whole units and stored in hundredths: 550 becomes 55000 with scale 2.
    auto row = [](std::initializer_list<std::pair<QDate, int>> steps) {
        StaffelMietRow r;
        r.staffel = true;
        r.z1 = db::Decimal{99900, 2};
        int i = 1;
        for (const auto& [date, rent] : steps) {
            r.mietDatum[size_t(i)] = date;
            r.miete[size_t(i)] = db::Decimal{int64_t(rent) * 100, 2};
            ++i;
        }
        return r;
    };
    const QDate y2010(2010, 1, 1), y2011(2011, 1, 1), y2012(2012, 1, 1);
    // The step with the latest date not after the given day wins, whatever its slot. On equal
    // dates the higher slot wins, not the higher rent: 560 in slot 3 beats 550 in slot 2, but 550
    // in slot 2 also beats 560 in slot 1. If no step has started the rent is 0. An invalid date
    // and 30.12.1899 both count as undated.
    struct Case
    {
        const char* name;
        StaffelMietRow row;
        QDate on;
        double rent;
    } cases[] = {
        {"middle step", row({{y2010, 500}, {y2011, 550}, {y2012, 600}}), QDate(2011, 6, 15), 550},
        {"step starting that day", row({{y2010, 500}, {y2011, 550}, {y2012, 600}}), y2012, 600},
        {"before every step", row({{y2010, 500}, {y2011, 550}, {y2012, 600}}), QDate(2009, 12, 31), 0},
        {"steps out of order", row({{y2012, 600}, {y2010, 500}}), QDate(2011, 6, 15), 500},
        {"out of order, later", row({{y2012, 600}, {y2010, 500}}), QDate(2012, 3, 1), 600},
        {"equal dates: higher step", row({{y2010, 500}, {y2011, 550}, {y2011, 560}}), QDate(2011, 2, 1), 560},
        {"equal dates, reversed", row({{y2011, 560}, {y2011, 550}, {y2010, 500}}), QDate(2011, 2, 1), 550},
        {"undated step left out", row({{y2010, 500}, {QDate(), 900}, {QDate(1899, 12, 30), 950}}), y2012, 500},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TMain_DM::GetStaffelMiete(c.row, c.on), c.rent) << c.name;
    // Without the graduated flag the steps are ignored and Z1 is returned, although the 500 step
    // has long started.
    StaffelMietRow flat = row({{y2010, 500}});
    flat.staffel = false;
    EXPECT_DOUBLE_EQ(TMain_DM::GetStaffelMiete(flat, y2012), 999.0);
}

TEST_F(MainDmServicesTest, UpdateStaffelMietenSetsTheCurrentResidentsRent)
{
    // Z1 starts at 1, which equals no step, so a row that was updated can be told from one left
    // alone.
    const QString steps = QStringLiteral("STAFFEL = 'J', MIETE1 = 500.10, MIETDATUM1 = '2010-01-01', "
                                         "MIETE2 = 550.20, MIETDATUM2 = '2011-01-01', Z1 = 1");
    exec(QStringLiteral("UPDATE BEWOHNER SET %1 WHERE ONR = 1 AND KNR = 100100").arg(steps));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR) VALUES (1, 100101, 1)"));
    exec(QStringLiteral("UPDATE BEWOHNER SET %1 WHERE ONR = 1 AND KNR = 100101").arg(steps)); // former resident
    exec(QStringLiteral("UPDATE BEWOHNER SET STAFFEL = 'N', MIETE1 = 700, MIETDATUM1 = '2010-01-01', Z1 = 2 "
                        "WHERE ONR = 1 AND KNR = 100200"));

    // On 1 March 2011 the second step applies, giving 550.20 for 100100. The former resident has
    // the same steps but keeps 1.00, and 100200 keeps 2.00 because STAFFEL is 'N', although its
    // MIETE1 is 700.
    dm().UpdateStaffelMieten(1, QDate(2011, 3, 1));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ':' || Z1 FROM BEWOHNER WHERE ONR = 1 ORDER BY KNR")),
              (QStringList{"100100:550.20", "100101:1.00", "100200:2.00"}));
    dm().UpdateStaffelMieten(1, QDate(2009, 3, 1)); // no step has started yet
    // Z1 is overwritten with zero and does not keep the 550.20 of the call before.
    EXPECT_EQ(text(QStringLiteral("SELECT Z1 FROM BEWOHNER WHERE ONR = 1 AND KNR = 100100")), QStringLiteral("0.00"));
}

TEST_F(MainDmServicesTest, CarryZaehlerstaendeStartsANewReadingPeriod)
{
    // Four cases in one row. Meters 1 and 16 have moved on, so the end becomes the new start and
    // the end is cleared: 100/150 turns into 150/0. Meter 2 has no end reading and meter 3 shows
    // no consumption (5/5); both stay as they are. Using 16 as well shows that the higher meter
    // numbers are handled too.
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 100, ZENDE1 = 150, ZANF2 = 100, ZENDE2 = 0, ZANF3 = 5, ZENDE3 = 5, "
                        "ZANF16 = 1.5, ZENDE16 = 2.25 WHERE ONR = 1 AND KNR = 100100"));
    exec(QStringLiteral("INSERT INTO WZAEHLER (ONR, KNR, ZANF1, ZENDE1) VALUES (1, 100101, 100, 150)"));
    mainConn().commitRetaining();
    // CarryZaehlerstaende takes no house number; it works on the house selected here.
    Vars->Auswahl().Aendern({.objekt = 1});
    int recalculated = -1;
    // Stands in for the recalculation and records the house it is called for; -1 would mean that
    // it was never called.
    dm().RecalcGesamtAnteile = [&](int onr) { recalculated = onr; };

    dm().CarryZaehlerstaende();
    // The callback refers to a local variable, so it has to be removed from the shared module
    // before the test ends.
    dm().RecalcGesamtAnteile = nullptr;

    EXPECT_EQ(text(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 || ' ' || ZANF2 || '/' || ZENDE2 || ' ' || ZANF3 || "
                                  "'/' || ZENDE3 || ' ' || ZANF16 || '/' || ZENDE16 FROM WZAEHLER WHERE ONR = 1 AND "
                                  "KNR = 100100")),
              QStringLiteral("150.0000/0.0000 100.0000/0.0000 5.0000/5.0000 2.2500/0.0000"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 FROM WZAEHLER WHERE ONR = 1 AND KNR = 100101")),
              QStringLiteral("100.0000/150.0000")); // former persons keep their readings
    EXPECT_EQ(recalculated, 1);
}

TEST_F(MainDmServicesTest, SnapshotKeepsEachSideOfTheShares)
{
    // S50 and S99 are filled here, and S1 in the next row, on purpose: they belong to the other
    // side and must not be copied. Row 100100 keeps S1 to S49 with H1 and ZF4, row 200100 keeps
    // S50 to S99.
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 1.5, S49 = 2, S50 = 9, S99 = 3, H1 = 10.5, ZF4 = 0.25 WHERE ONR = 1 "
                        "AND KNR = 100100"));
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 7, S50 = 2.5, S99 = 4 WHERE ONR = 1 AND KNR = 200100"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 20, ZDANF1 = '2011-01-01', ZUMRECH16 = 2.5 WHERE "
                        "ONR = 1 AND KNR = 200100"));

    dm().SaveAnteileSnapshot(1, QStringLiteral("001 - Jahr 2011"));

    QStringList columns;
    // In SQL, joining text with NULL gives NULL for the whole row, so columns that were not copied
    // are turned into "-" first.
    for (const char* c : {"S1", "S49", "S50", "S99", "H1", "ZF4"})
        columns << QStringLiteral("COALESCE(CAST(B.%1 AS VARCHAR(20)), '-')").arg(QString::fromLatin1(c));
    // The join works because a snapshot row keeps the ID of the row it was taken from.
    const QStringList rows = column(QStringLiteral("SELECT A.KNR || ' ' || %1 FROM ANTBACK B JOIN ANTEILE A ON A.ID = "
                                                   "B.ID WHERE B.ONR = 1 AND B.BEZ = '001 - Jahr 2011' AND A.KNR IN "
                                                   "(100100, 200100) ORDER BY A.KNR")
                                        .arg(columns.join(QStringLiteral(" || ' ' || "))));
    EXPECT_EQ(rows, (QStringList{"100100 1.5000 2.0000 - - 10.50 0.2500", "200100 - - 2.5000 4.0000 - -"}));
    // The snapshot covers the whole house: as many rows as the source, also for persons with no
    // shares set.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM ANTBACK WHERE ONR = 1")),
              text(QStringLiteral("SELECT COUNT(*) FROM ANTEILE WHERE ONR = 1")));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM WZAEHLBA WHERE ONR = 1")),
              text(QStringLiteral("SELECT COUNT(*) FROM WZAEHLER WHERE ONR = 1")));
    // Meter rows are copied for 200100 too, with readings, dates and conversion factors.
    EXPECT_EQ(text(QStringLiteral("SELECT B.ZANF1 || ' ' || B.ZENDE1 || ' ' || B.ZDANF1 || ' ' || B.ZUMRECH16 FROM "
                                  "WZAEHLBA B JOIN WZAEHLER W ON W.ID = B.ID WHERE B.KNR = 200100 AND W.KNR = 200100")),
              QStringLiteral("10.0000 20.0000 2011-01-01 2.5000"));
}

// Needs no database, hence a plain TEST. Both ends count as days: 15.03. to 30.06. is 17 + 30 + 31
// + 30 = 108, and an occupancy touching the period on a single day overlaps with 1.
TEST(ClipToZeitraum, ClipsAnOccupancyToThePeriod)
{
    const QDate jan1(2021, 1, 1), dec31(2021, 12, 31);
    struct Case
    {
        const char* name;
        QDate von, bis;
        bool overlaps;
        QDate clippedVon, clippedBis;
        int tage;
    };
    // An empty end is replaced by 01.01.3000 before the overlap is decided, so it stays in bis
    // when the answer is false. Otherwise, without overlap, the dates come back unclipped.
    const Case cases[] = {
        {"15.03. to 30.06.", {2021, 3, 15}, {2021, 6, 30}, true, {2021, 3, 15}, {2021, 6, 30}, 108},
        {"open end runs to the period's end", {2021, 3, 15}, {}, true, {2021, 3, 15}, dec31, 292},
        {"empty start lies before any period", {}, {2021, 1, 31}, true, jan1, {2021, 1, 31}, 31},
        {"starts on the period's last day", dec31, {2022, 5, 1}, true, dec31, dec31, 1},
        {"ends on the period's first day", {2020, 5, 1}, jan1, true, jan1, jan1, 1},
        {"wholly before", {2019, 1, 1}, {2020, 12, 31}, false, {2019, 1, 1}, {2020, 12, 31}, -1},
        {"wholly after, open end still set", {2022, 1, 1}, {}, false, {2022, 1, 1}, {3000, 1, 1}, -1},
    };
    for (const Case& c : cases) {
        // Copies, because the function changes both dates in place and the table is const.
        QDate von = c.von, bis = c.bis;
        // Stays -1 where nothing overlaps: the function then leaves the day count untouched, so a
        // caller must look at the result before using it.
        int tage = -1;
        EXPECT_EQ(TMain_DM::ClipToZeitraum(von, bis, jan1, dec31, tage), c.overlaps) << c.name;
        EXPECT_EQ(von, c.clippedVon) << c.name;
        EXPECT_EQ(bis, c.clippedBis) << c.name;
        EXPECT_EQ(tage, c.tage) << c.name;
    }
}
