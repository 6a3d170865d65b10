// What the database does by itself when houses, units, personal accounts and contacts change:
// every row it adds, moves or removes, and every change it refuses.

#include "foundation/db/connection.h"
#include "support/sql_helpers.h"

using kovaro::db::DbError;

namespace {

// Checks by plain SQL what the database does on its own: a test writes, changes or deletes a row
// in one table and then reads the other tables that should have followed. The helpers build the
// starting state with as few statements as possible and leave the dependent rows to the database.
// House and account number together tie the tables: unit 1 has the resident account 100100 and the
// owner account 200100, and a former resident moves to 100101.
class DataLayerTest : public kovaro::test::SqlTest
{
protected:
    /// A house with one unit, as the house and unit dialogs create them.
    static void houseWithUnit(int onr, int enr)
    {
        // Two inserts are enough: the first brings the payment kinds and the house accounts, the
        // second both base accounts with their person, share and meter rows. Unit 1 gets 100100
        // and 200100, unit 12 would get 101200 and 201200.
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (%1, 'Haus %1')").arg(onr));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, ART) VALUES (%1, %2, %3, %4, 'Wohnung')")
                 .arg(onr)
                 .arg(enr)
                 .arg(100000 + 100 * enr)
                 .arg(200000 + 100 * enr));
    }

    /// A resident change as the unit dialog makes it: the leaving resident moves to sub-account 1
    /// and the base account starts afresh with a new person.
    static void residentChange(int onr, int enr)
    {
        const int base = 100000 + 100 * enr;
        // The base number must be freed first, because the INSERT below uses it again. This UPDATE
        // takes the person, shares, meters and postings along to the sub-account, for unit 1 from
        // 100100 to 100101. The target is fixed at base + 1, so the helper works once per unit; a
        // second call would meet the taken number.
        exec(QStringLiteral("UPDATE KONTEN SET KNR = %1 WHERE ONR = %2 AND KNR = %3").arg(base + 1).arg(onr).arg(base));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KKSTNR, KBEW, KUST) VALUES (%1, %2, %3, 60, 'Unbelegt', 1, 'J', 0)")
                 .arg(onr)
                 .arg(base)
                 .arg(enr));
        // The new account brings its own share and meter rows but no person, so the person row has
        // to be inserted here.
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR) VALUES (%1, %2, %3)").arg(onr).arg(base).arg(enr));
    }

    static void posting(int bnr, int onrSoll, int kSoll, int onrHaben, int kHaben)
    {
        // The amount is fixed at 100. The accounts need not exist: several tests post to 1200
        // without creating it. House 0 is passed for the side of a supplier, whose account belongs
        // to no single house.
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (%1, %2, %3, %4, %5, 100)")
                 .arg(bnr)
                 .arg(onrSoll)
                 .arg(kSoll)
                 .arg(onrHaben)
                 .arg(kHaben));
    }
};

// GA1 and GA99 are passed as an explicit NULL because a column default applies only to a column
// left out of the INSERT; the zeros checked further down must therefore be filled in during the
// insert. Each payment kind brings its account, Miete 60000 and Hausgeld 60100, and the two
// Sollstellungen accounts 60090 and 60190 come in addition.
TEST_F(DataLayerTest, NewHouseGetsItsPaymentKindsTargetAccountsAndReservePosition)
{
    // A dataset that inserts every column writes NULL into the fields the dialog left empty.
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, GA1, GA99) VALUES (5, 'Musterstraße', NULL, NULL)"));

    EXPECT_EQ(column(QStringLiteral("SELECT BEZ || '/' || KKLASSE || '/' || KNR || '/' || SOLL || '/' || MONAT || '/' || PRIOR "
                                    "FROM VORAUSZ WHERE ONR = 5 ORDER BY NR")),
              (QStringList{"Miete/10/60000/1/1/1", "Hausgeld/15/60100/1/1/1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '/' || KNRSTR || '/' || KKLASSE || '/' || KBEW || '/' || KBEZ FROM KONTEN "
                                    "WHERE ONR = 5 ORDER BY KNR")),
              (QStringList{"60000/60000/10/J/Miete", "60090/60090/13/J/Sollstellungen Bewohner", "60100/60100/15/N/Hausgeld",
                           "60190/60190/18/N/Sollstellungen Eigentümer"}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 5 AND (KBRUTTO <> 0 OR KBRUTTOWJ <> 0 OR OPBETRAG <> 0)")), 0);

    EXPECT_EQ(text(QStringLiteral("SELECT NAME || '/' || ANFSTAND || '/' || ENDSTAND || '/' || ZUF || '/' || ENTN || '/' || ZUF_SOLL "
                                  "FROM RUECKPOS WHERE ONR = 5")),
              QStringLiteral("Rücklagen/0.00/0.00/0.00/0.00/0.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT POS1NAME || '|' || POS2NAME || '|' || POS3NAME || '|' || POS4NAME || '|' || POS5NAME || '|' "
                                  "|| POS6NAME || '|' || POS1CHECK || POS2CHECK || POS3CHECK || POS4CHECK || POS5CHECK || POS6CHECK "
                                  "FROM RUECKPOS WHERE ONR = 5")),
              QStringLiteral("Zinsen|Zinsabschlagsteuer|Solidaritätszuschlag|Kapitalertragssteuer|Frei definierbar|Frei definierbar|JJJNNN"));

    // The values a new house starts with.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 5 AND GA1 = 0 AND GA50 = 0 AND GA99 = 0 AND HUWERT = 0 "
                                 "AND BELNR = 1 AND BUSCHLPROZ1 = 30 AND BUSCHLPROZ2 = 70 AND WUSCHLPROZ1 = 30 AND WUSCHLPROZ2 = 70 "
                                 "AND HEIZEXTERN = 'J' AND ART = 'Haus' AND ENERGWW = 0 AND ENERGHEIZ = 0")),
              1);
    EXPECT_EQ(text(QStringLiteral("SELECT HFREI1 || '/' || HFREI12 || '/' || WFREI1 || '/' || WFREI12 FROM OBJEKTE WHERE ONR = 5")),
              QStringLiteral("Frei 1/Frei 12/Frei 1/Frei 12"));
}

// Walks through a house copy in one transaction. With both switches on, the database adds nothing
// for the new house or its reserve bank account, and the copy supplies those rows itself. The
// switches are then turned off within the same transaction, and the next inserts are completed by
// the database as usual. The order matters, since a switch acts on the inserts made while it is
// set.
TEST_F(DataLayerTest, CopyingAHouseSwitchesTheDefaultRowsOffForItsOwnTransactionOnly)
{
    setTransactionSwitch(QStringLiteral("KOVARO_NO_OBJEKTE_AI"), true);
    setTransactionSwitch(QStringLiteral("KOVARO_NO_RUECKBKT_BI"), true);
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (6, 'Kopie Haus')"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VORAUSZ WHERE ONR = 6")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 6")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKPOS WHERE ONR = 6")), 0);

    // Another workstation creating a house at the same time gets its default rows.
    {
        // A second connection has its own transaction, where the switch was not set, so house 7
        // gets both payment kinds although the first transaction is still open with its switch on.
        auto other = database().connectAgain();
        kovaro::test::execSql(*other, QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (7)"));
        EXPECT_EQ(kovaro::test::queryInt(*other, QStringLiteral("SELECT COUNT(*) FROM VORAUSZ WHERE ONR = 7")), 2);
        other->rollback();
    }

    // The copy brings its payment kinds without numbers; the accounts come from the kinds.
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (6, 'Miete', 10, 1, 1, 1, 60000)"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (6, 'BK-VZ', 11, 1, 1, 2, 60010)"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (6, 'Hausgeld', 15, 1, 1, 1, 60100)"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM VORAUSZ WHERE ONR = 6 ORDER BY NR")), (QStringList{"60000", "60010", "60100"}));
    // Three kinds give three accounts. The Sollstellungen accounts 60090 and 60190 are absent,
    // because they come with the house and not with a kind, and that step was switched off. KBEW
    // follows the class: J for 10 and 11, N for 15.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '/' || KKLASSE || '/' || KBEW || '/' || KBEZ FROM KONTEN WHERE ONR = 6 ORDER BY KNR")),
              (QStringList{"60000/10/J/Miete", "60010/11/J/BK-VZ", "60100/15/N/Hausgeld"}));

    // Its reserve bank accounts come with their ledger accounts, which the copy inserts itself.
    exec(QStringLiteral("INSERT INTO RUECKPOS (NR, ONR, NAME) VALUES (9001, 6, 'Rücklagen')"));
    exec(QStringLiteral("INSERT INTO RUECKBKT (ONR, RUECKPOS, KNR, BEZ) VALUES (6, 9001, 500, 'Festgeld')"));
    // KOVARO_NO_RUECKBKT_BI is still on, so account 500 is left for the copy to insert; if it were
    // already there, the copy's own row would collide with it.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 6 AND KNR = 500")), 0);

    // With the switches off again the next rows get their data-layer rows.
    setTransactionSwitch(QStringLiteral("KOVARO_NO_OBJEKTE_AI"), false);
    setTransactionSwitch(QStringLiteral("KOVARO_NO_RUECKBKT_BI"), false);
    exec(QStringLiteral("INSERT INTO RUECKBKT (ONR, RUECKPOS, KNR, BEZ, ANFSTAND, ZUF, ENTN, ENDSTAND) "
                        "VALUES (6, 9001, 510, 'Sparbuch', NULL, NULL, NULL, NULL)"));
    // With the switch off, the same kind of insert creates account 510 in class 22, with RLPOS
    // holding the position 9001 and the name taken from BEZ. The four amounts were passed as NULL
    // and come out as 0.00.
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR || '/' || KKLASSE || '/' || RLPOS || '/' || KBEZ FROM KONTEN WHERE ONR = 6 AND KNR = 510")),
              QStringLiteral("510/22/9001/Sparbuch"));
    EXPECT_EQ(text(QStringLiteral("SELECT ANFSTAND || '/' || ZUF || '/' || ENTN || '/' || ENDSTAND FROM RUECKBKT WHERE KNR = 510")),
              QStringLiteral("0.00/0.00/0.00/0.00"));
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (8)"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VORAUSZ WHERE ONR = 8")), 2);

    // A reserve bank account on a number the house already has is refused, and nothing is left.
    const DbError e = refused(QStringLiteral("INSERT INTO RUECKBKT (ONR, RUECKPOS, KNR, BEZ) VALUES (6, 9001, 60010, 'Doppelt')"));
    // 60010 was taken by the kind BK-VZ above. The collision arises while the ledger account is
    // being added, and the failed statement is undone as a whole, so the RUECKBKT row goes too.
    EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKBKT WHERE BEZ = 'Doppelt'")), 0);
}

TEST_F(DataLayerTest, SwitchEndsWithTheTransaction)
{
    // RDB$GET_CONTEXT gives NULL for a name that is not set, which text() returns as an empty
    // string; a switch that is on reads 1.
    const QString state = QStringLiteral("SELECT RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_OBJEKTE_AI') FROM RDB$DATABASE");
    setTransactionSwitch(QStringLiteral("KOVARO_NO_OBJEKTE_AI"), true);
    // A retaining commit keeps the transaction and so the switch: the operation clears it itself.
    conn().commitRetaining();
    EXPECT_EQ(text(state), QStringLiteral("1"));
    // A plain rollback ends the transaction, and the variables kept under USER_TRANSACTION go with
    // it. The statements after it run in a new one.
    conn().rollback();
    EXPECT_EQ(text(state), QString());
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (9)"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VORAUSZ WHERE ONR = 9")), 2);
}

TEST_F(DataLayerTest, PaymentKindAccountFollowsTheKind)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (5)"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (5, 'Miete Garage', 10, 1, 1, 2, 60010)"));
    exec(QStringLiteral("UPDATE VORAUSZ SET KKLASSE = 12, BEZ = 'HK-VZ' WHERE ONR = 5 AND KNR = 60010"));
    EXPECT_EQ(text(QStringLiteral("SELECT KKLASSE || '/' || KBEZ FROM KONTEN WHERE ONR = 5 AND KNR = 60010")), QStringLiteral("12/HK-VZ"));

    // A kind deleted from the end and added again finds its account.
    exec(QStringLiteral("DELETE FROM VORAUSZ WHERE ONR = 5 AND KNR = 60010"));
    // Deleting the kind left account 60010 in place with class 12, so this insert must bring that
    // row up to date instead of adding a second one: it reads 11/BK-VZ afterwards and the count
    // stays at 1.
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (5, 'BK-VZ', 11, 1, 1, 2, 60010)"));
    EXPECT_EQ(text(QStringLiteral("SELECT KKLASSE || '/' || KBEZ FROM KONTEN WHERE ONR = 5 AND KNR = 60010")), QStringLiteral("11/BK-VZ"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 5 AND KNR = 60010")), 1);
}

TEST_F(DataLayerTest, NewUnitGetsBothBaseAccountsWithTheirRows)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (5)"));
    // GEN_ID with a step of 0 reads the generator without advancing it, so this is its value
    // before the unit exists.
    const int64_t idBefore = num(QStringLiteral("SELECT GEN_ID(BEW_EIG_ID_GEN, 0) FROM RDB$DATABASE"));
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, ART) VALUES (5, 12, 101200, 201200, 'Wohnung')"));

    // KNRSTR is the account number in parts: 101200 is 1, 012 and 00, written B.012.00 for the
    // resident, and 201200 becomes E.012.00 for the owner. The filter from 100000 upwards leaves
    // out the house's own accounts such as 60000.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '/' || KNRSTR || '/' || ENR || '/' || KKLASSE || '/' || KBEW || '/' || KKSTNR || '/' "
                                    "|| KBEZ || '/' || KUST || '/' || MAWAGNIS || '/' || KBRUTTOWJ || '/' || OPBETRAG "
                                    "FROM KONTEN WHERE ONR = 5 AND KNR >= 100000 ORDER BY KNR")),
              (QStringList{"101200/B.012.00/12/60/J/1/Unbelegt/0.00/N/0.00/0.00", "201200/E.012.00/12/62/N/1/Unbelegt/0.00/N/0.00/0.00"}));

    // The person rows, numbered from the shared person generator; a new person pays nothing yet.
    EXPECT_EQ(text(QStringLiteral("SELECT KNR || '/' || ENR || '/' || EMAIL_JA || FAX_JA || '/' || WBZSTATUS || '/' || (Z1 + Z2 + Z3 + Z4 "
                                  "+ Z5 + Z6 + Z7 + Z8) FROM BEWOHNER WHERE ONR = 5")),
              QStringLiteral("101200/12/NN/0/0.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT KNR || '/' || ENR || '/' || EIGNR || '/' || EIGENNUTZER || '/' || WBZSTATUS || '/' || Z1 "
                                  "FROM EIGENTUEMER WHERE ONR = 5")),
              QStringLiteral("201200/12/-1/N/0/0.00"));
    // UNION ALL keeps equal values, so two rows arrive even if both persons had the same id, and
    // the inequality below can detect it. The size is asserted because the next lines index the
    // list.
    const QStringList ids = column(QStringLiteral("SELECT ID FROM BEWOHNER WHERE ONR = 5 UNION ALL SELECT ID FROM EIGENTUEMER WHERE ONR = 5"));
    ASSERT_EQ(ids.size(), 2);
    EXPECT_GT(ids[0].toLongLong(), idBefore);
    EXPECT_GT(ids[1].toLongLong(), idBefore);
    EXPECT_NE(ids[0], ids[1]);

    // A shares row and a meter row for each account, with their own row ids.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '/' || S1 || '/' || S99 || '/' || HEIZKWHG || '/' || WIPLHEIZK || '/' || "
                                    "IIF(ID IS NULL, 'ohne ID', 'ID') FROM ANTEILE WHERE ONR = 5 ORDER BY KNR")),
              (QStringList{"101200/0.0000/0.0000/0.00/0.00/ID", "201200/0.0000/0.0000/0.00/0.00/ID"}));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '/' || ZANF1 || '/' || ZENDE16 || '/' || ZUMRECH1 || '/' || ZUMRECH16 || '/' || "
                                    "IIF(ID IS NULL, 'ohne ID', 'ID') FROM WZAEHLER WHERE ONR = 5 ORDER BY KNR")),
              (QStringList{"101200/0.0000/0.0000/1.0000/1.0000/ID", "201200/0.0000/0.0000/1.0000/1.0000/ID"}));
}

TEST_F(DataLayerTest, RenumberingTheBaseAccountCarriesEverythingOfThePerson)
{
    houseWithUnit(5, 1);
    houseWithUnit(6, 1); // the same account numbers in another house stay where they are
    // Name, share and reading get values that a fresh row does not have, so the checks can tell a
    // row that moved from one that was deleted and created again.
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Alt' WHERE ONR = 5 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 72.5 WHERE ONR = 5 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZENDE5 = 1234.5 WHERE ONR = 5 AND KNR = 100100"));
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, ANZ, AB, PTNR) VALUES (5, 100100, 2, '2020-01-01', 1)"));
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, ANZ, AB, PTNR) VALUES (6, 100100, 3, '2020-01-01', 1)"));
    posting(1, 5, 100100, 5, 60000); // target posting
    exec(QStringLiteral("UPDATE BUCHUNG SET OPNR = 1, OPBETRAG = 100 WHERE BNR = 1"));
    posting(2, 5, 1200, 5, 100100); // its payment from the bank
    // The payment names the resident's account twice, in KHABEN and in KNROP; the renumbering has
    // to change both, or the payment would still refer to the old number.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPNR = 1, KNROP = 100100 WHERE BNR = 2"));
    posting(3, 5, 60000, 5, 1200); // other postings of the house stay
    posting(4, 6, 100100, 6, 60000);

    exec(QStringLiteral("UPDATE KONTEN SET KNR = 100101 WHERE ONR = 5 AND KNR = 100100"));

    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 5 AND KNR = 100101")), QStringLiteral("B.001.01"));
    EXPECT_EQ(text(QStringLiteral("SELECT BNAME FROM BEWOHNER WHERE ONR = 5 AND KNR = 100101")), QStringLiteral("Alt"));
    EXPECT_EQ(text(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = 5 AND KNR = 100101")), QStringLiteral("72.5000"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZENDE5 FROM WZAEHLER WHERE ONR = 5 AND KNR = 100101")), QStringLiteral("1234.5000"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PERSONEN WHERE ONR = 5 AND KNR = 100101")), 1);
    // COALESCE is needed because one NULL would blank the whole line. Posting 2 was 1200 against
    // 100100: KHABEN and KNROP become 100101 and KSTRHABEN becomes B.001.01, while KSTRSOLL shows
    // - since the test created no account 1200. Posting 4 has the same account number in house 6
    // and stays at 100100.
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ':' || KSOLL || '/' || COALESCE(KSTRSOLL, '-') || '>' || KHABEN || '/' || "
                                    "COALESCE(KSTRHABEN, '-') || '/' || COALESCE(KNROP, '-') FROM BUCHUNG ORDER BY BNR")),
              (QStringList{"1:100101/B.001.01>60000/60000/-", "2:1200/->100101/B.001.01/100101", "3:60000/60000>1200/-/-",
                           "4:100100/B.001.00>60000/60000/-"}));

    // Nothing of the house carries the base number any more, so a change can append the new person.
    for (const char* table : {"KONTEN", "BEWOHNER", "ANTEILE", "WZAEHLER", "PERSONEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 5 AND KNR = 100100").arg(QLatin1String(table))), 0) << table;
    for (const char* table : {"KONTEN", "BEWOHNER", "ANTEILE", "WZAEHLER", "PERSONEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 6 AND KNR = 100100").arg(QLatin1String(table))), 1) << table;

    // The fresh base account gets fresh shares and meters; the person row is the change's own.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KKSTNR, KBEW, KUST) VALUES (5, 100100, 1, 60, 'Unbelegt', 1, 'J', 0)"));
    EXPECT_EQ(text(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = 5 AND KNR = 100100")), QStringLiteral("0.0000"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZENDE5 || '/' || ZUMRECH5 FROM WZAEHLER WHERE ONR = 5 AND KNR = 100100")),
              QStringLiteral("0.0000/1.0000"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = 5 AND KNR = 100100")), 0);
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID) VALUES (5, 100100, 1, NULL)"));
    EXPECT_GT(num(QStringLiteral("SELECT ID FROM BEWOHNER WHERE ONR = 5 AND KNR = 100100")), 0);

    // The owner change works the same way.
    exec(QStringLiteral("UPDATE KONTEN SET KNR = 200101 WHERE ONR = 5 AND KNR = 200100"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM EIGENTUEMER WHERE ONR = 5")), QStringList{"200101"});
    EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM ANTEILE WHERE ONR = 5 AND KNR > 200000")), QStringList{"200101"});
}

TEST_F(DataLayerTest, RenumberingOntoATakenSubAccountIsRefusedWhole)
{
    houseWithUnit(5, 1);
    // A share row without an account: 100199 is free in KONTEN, so the collision arises only when
    // the row in ANTEILE has to follow the renumbered account. By then the account row itself has
    // a free target, and the whole statement must still be undone.
    exec(QStringLiteral("INSERT INTO ANTEILE (ONR, KNR) VALUES (5, 100199)"));
    const DbError e = refused(QStringLiteral("UPDATE KONTEN SET KNR = 100199 WHERE ONR = 5 AND KNR = 100100"));
    EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = 5 AND KNR = 100100")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 5 AND KNR = 100100")), 1);
}

TEST_F(DataLayerTest, DeletingAFormerPersonsAccountRemovesThePersonAndItsPostings)
{
    houseWithUnit(5, 1);
    residentChange(5, 1);
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, ANZ, AB, PTNR) VALUES (5, 100101, 2, '2020-01-01', 1)"));
    posting(1, 5, 100101, 5, 60000);
    // The former resident stands on the debit side in posting 1 and on the credit side in posting
    // 2; both must go. Posting 3 belongs to the base account and stays.
    posting(2, 5, 1200, 5, 100101);
    posting(3, 5, 100100, 5, 60000);

    exec(QStringLiteral("DELETE FROM KONTEN WHERE ONR = 5 AND KNR = 100101"));

    for (const char* table : {"BEWOHNER", "ANTEILE", "WZAEHLER", "PERSONEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 5 AND KNR = 100101").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(column(QStringLiteral("SELECT BNR FROM BUCHUNG ORDER BY BNR")), QStringList{"3"});
    for (const char* table : {"BEWOHNER", "ANTEILE", "WZAEHLER"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 5 AND KNR = 100100").arg(QLatin1String(table))), 1) << table;
}

TEST_F(DataLayerTest, DeletingAUnitRemovesAllItsPersonsAccountsAndPostings)
{
    houseWithUnit(5, 1);
    // A second unit in the same house shows that the deletion is limited by the unit and not by
    // the house: accounts 100200 and 200200 must remain.
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (5, 2, 100200, 200200)"));
    residentChange(5, 1);
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, ANZ, AB, PTNR) VALUES (5, 200100, 1, '2020-01-01', 1)"));
    exec(QStringLiteral("INSERT INTO FOTOS (ONR, ENR, BESCHR, PFAD) VALUES (5, 1, 'Küche', '/tmp/k.jpg')"));
    exec(QStringLiteral("INSERT INTO FOTOS (ONR, ENR, BESCHR, PFAD) VALUES (5, NULL, 'Haus', '/tmp/h.jpg')"));
    // Three ways a posting can touch unit 1: the former resident's sub-account, the owner's
    // account, and the base account on the credit side. Posting 4 belongs to unit 2 and is the one
    // left.
    posting(1, 5, 100101, 5, 60000);
    posting(2, 5, 200100, 5, 60100);
    posting(3, 5, 1200, 5, 100100);
    posting(4, 5, 100200, 5, 60000);

    exec(QStringLiteral("DELETE FROM WOHNUNG WHERE ONR = 5 AND ENR = 1"));

    EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM KONTEN WHERE ONR = 5 AND KNR >= 100000 ORDER BY KNR")),
              (QStringList{"100200", "200200"}));
    const struct
    {
        const char* table;
        const char* accounts;
    } left[] = {{"BEWOHNER", "100200"}, {"EIGENTUEMER", "200200"}, {"ANTEILE", "100200,200200"}, {"WZAEHLER", "100200,200200"}};
    for (const auto& l : left)
        EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM %1 WHERE ONR = 5 ORDER BY KNR").arg(QLatin1String(l.table))).join(u','),
                  QLatin1String(l.accounts))
            << l.table;
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PERSONEN WHERE ONR = 5")), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT BNR FROM BUCHUNG ORDER BY BNR")), QStringList{"4"});
    EXPECT_EQ(column(QStringLiteral("SELECT BESCHR FROM FOTOS WHERE ONR = 5")), QStringList{"Haus"});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 5 AND KNR = 60000")), 1);
}

TEST_F(DataLayerTest, DeletingAHouseRemovesEverythingKeyedByIt)
{
    houseWithUnit(5, 1);
    houseWithUnit(6, 1);
    // Both houses get the same rows under the same numbers, so that house 6 reveals a deletion
    // that forgets the house in its condition.
    for (int onr : {5, 6}) {
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (%1, 1200, 'Bank', 20, 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, 1, 1200)").arg(onr));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (%1, 4000, 'Hausreinigung', 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, ART) VALUES (1, %1, 'Wohnfläche', 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO EUSCHLU (NR, ONR, BEZ, ART) VALUES (50, %1, 'MEA', 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO RUECKBKT (ONR, RUECKPOS, KNR, BEZ) VALUES (%1, 1, 500, 'Festgeld')").arg(onr));
        exec(QStringLiteral("INSERT INTO FOTOS (ONR, BESCHR, PFAD) VALUES (%1, 'Ansicht', '/tmp/a.jpg')").arg(onr));
        exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, ANZ, AB, PTNR) VALUES (%1, 100100, 2, '2020-01-01', 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (1, %1, 4000, 70000)").arg(onr));
    }
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (1, 70000, 'Glanz GmbH')"));
    posting(1, 5, 100100, 5, 60000);
    posting(2, 5, 4000, 0, 70000);   // supplier invoice: the creditor side is global
    // A posting goes when either side names the house: 2 has house 5 on the debit side, 3 has it
    // on the credit side, each against house 0. Posting 4 looks like 2 but is of house 6.
    posting(3, 0, 70000, 5, 1200);   // its payment
    posting(4, 6, 4000, 0, 70000);

    exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = 5"));

    for (const char* table : {"WOHNUNG", "BEWOHNER", "EIGENTUEMER", "ANTEILE", "WZAEHLER", "PERSONEN", "KONTEN", "VORAUSZ",
                              "OBJBANKEN", "LIEFONRKNR", "BUSCHLU", "EUSCHLU", "RUECKPOS", "RUECKBKT", "FOTOS"}) {
        const QString t = QString::fromLatin1(table);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 5").arg(t)), 0) << table;
        // The count for house 6 also proves that each table was really filled; without it, an
        // empty table would pass the check for house 5 unnoticed.
        EXPECT_GT(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 6").arg(t)), 0) << table;
    }
    EXPECT_EQ(column(QStringLiteral("SELECT BNR FROM BUCHUNG")), QStringList{"4"});
    // The creditor account sits in house 0 and is used by the postings of both houses, so it must
    // outlive house 5, together with the row of house 0 itself.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 0 AND KNR = 70000")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 0")), 1);
}

TEST_F(DataLayerTest, DeletingTheAccountOfABankLinkRemovesTheLink)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (5)"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (3, 0, 'Giro')"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (4, 1, 'Kasse')"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KVERTEILUNG, KKSTNR, KNRSTR, KKLASSE, EA, NEUTRAL, BANKNR, KBEW) "
                        "VALUES (5, 1200, 'Bank', 'N', 3, 'Giro', 20, 4, 0, 3, NULL)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (5, 1000, 'Kasse', 20, 4)"));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (5, 3, 1200)"));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (5, 4, 1000)"));

    exec(QStringLiteral("DELETE FROM KONTEN WHERE ONR = 5 AND KNR = 1200"));

    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR FROM OBJBANKEN WHERE ONR = 5")), QStringList{"4"});
    // The bank is kept in a table of its own without a house number, so the deletion has to stop
    // at the link.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE NR = 3")), 1);
}

TEST_F(DataLayerTest, OwnerAddressStillReferencedCannotBeDeleted)
{
    houseWithUnit(5, 1);
    for (int nr : {101, 102, 103, 104})
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (%1, 'Eigner %1')").arg(nr));
    // Three places that refer to an address, each with its own number: 101 in EIGNR and 102 in
    // EIGNR3 of the owner row, and 103 in the house row below. 104 is left without a reference and
    // so can be deleted.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 101, EIGNR3 = 102 WHERE ONR = 5"));
    exec(QStringLiteral("UPDATE OBJEKTE SET EIGNR = 103 WHERE ONR = 5"));

    for (int nr : {101, 102, 103}) {
        const DbError e = refused(QStringLiteral("DELETE FROM EIGADR WHERE EIGNR = %1").arg(nr));
        EXPECT_TRUE(e.isForeignKeyViolation()) << nr << ": " << e.what();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = %1").arg(nr)), 1) << nr;
    }
    exec(QStringLiteral("DELETE FROM EIGADR WHERE EIGNR = 104"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = 104")), 0);

    // An owner row cannot point at an address that does not exist.
    EXPECT_TRUE(refused(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 999 WHERE ONR = 5")).isForeignKeyViolation());
}

TEST_F(DataLayerTest, SupplierKeepsItsCreditorAccountInHouseZero)
{
    struct Case
    {
        // This and the next field are SQL fragments, not values: the quotes are part of the text,
        // so NULL can be passed as the keyword and '' as an empty string.
        const char* vorname;
        const char* zusatz;
        const char* kbez;
    } cases[] = {
        {"NULL", "NULL", "Müller"},
        {"'Hans'", "NULL", "Müller, Hans"},
        {"''", "'Sanitär'", "Müller, Sanitär"},
        {"'Hans'", "'Heizung und Sanitär'", "Müller, Hans, Heizung und Sanitär"},
    };
    int knr = 1;
    for (const Case& c : cases) {
        const int liefknr = 70000 + 10 * knr;
        exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, VORNAME, ZUSATZ) VALUES (%1, %2, 'Müller', %3, %4)")
                 .arg(knr)
                 .arg(liefknr)
                 .arg(QString::fromUtf8(c.vorname), QString::fromUtf8(c.zusatz)));
        // The name is joined from NAME, VORNAME and ZUSATZ with a comma and a blank, and an empty
        // part is skipped whether it is NULL or ''. In the third case '' and Sanitär give "Müller,
        // Sanitär" without a double comma. The columns after KNRSTR are the same in all four
        // cases, with KBEW staying NULL.
        EXPECT_EQ(text(QStringLiteral("SELECT KBEZ || '/' || KNRSTR || '/' || KKLASSE || '/' || EA || '/' || KKSTNR || '/' || KVERTEILUNG "
                                      "|| '/' || NEUTRAL || '/' || COALESCE(KBEW, 'NULL') FROM KONTEN WHERE ONR = 0 AND KNR = %1")
                           .arg(liefknr)),
                  QString::fromUtf8(c.kbez) + QStringLiteral("/%1/71/7/3/N/0/NULL").arg(liefknr));
        ++knr;
    }

    // Long names are cut to the 88 characters of the account name.
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, VORNAME, ZUSATZ) VALUES (20, 70200, '%1', '%2', '%3')")
             .arg(QString(50, u'N'), QString(30, u'V'), QString(30, u'Z')));
    // The full text would have 50 + 2 + 30 + 2 + 30 = 114 characters; the cut at 88 leaves 4 of
    // the 30 letters in the last part.
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 0 AND KNR = 70200")),
              QString(QString(50, u'N') + QStringLiteral(", ") + QString(30, u'V') + QStringLiteral(", ") + QString(30, u'Z')).left(88));

    // A contact without a number has no account; a plain contact is no supplier.
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME) VALUES (30, 'Dr. Frank')"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 0")), 5);

    // Renaming renames the account, a new number renumbers it (no second row), a first number creates it.
    exec(QStringLiteral("UPDATE LIEFERAN SET NAME = 'Maier' WHERE KNR = 1"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 0 AND KNR = 70010")), QStringLiteral("Maier"));
    // Number and name change in one statement, so the row must move from 70010 to 71000 and be
    // renamed. A single line from the query over both numbers shows that no old row stayed.
    exec(QStringLiteral("UPDATE LIEFERAN SET LIEFKNR = 71000, NAME = 'Maier & Sohn' WHERE KNR = 1"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '/' || KNRSTR || '/' || KBEZ FROM KONTEN WHERE ONR = 0 AND KNR IN (70010, 71000)")),
              QStringList{"71000/71000/Maier & Sohn"});
    exec(QStringLiteral("UPDATE LIEFERAN SET LIEFKNR = 72000 WHERE KNR = 30"));
    EXPECT_EQ(text(QStringLiteral("SELECT KKLASSE || '/' || KBEZ FROM KONTEN WHERE ONR = 0 AND KNR = 72000")), QStringLiteral("71/Dr. Frank"));

    // Clearing the number leaves the account.
    exec(QStringLiteral("UPDATE LIEFERAN SET LIEFKNR = NULL WHERE KNR = 30"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 0 AND KNR = 72000")), 1);

    // A number another account already has is refused.
    EXPECT_TRUE(refused(QStringLiteral("UPDATE LIEFERAN SET LIEFKNR = 70020 WHERE KNR = 1")).isUniqueViolation());
    // 70020 is the account of contact 2. The collision arises in KONTEN, and the contact row of
    // the same statement is undone with it.
    EXPECT_TRUE(refused(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (40, 70020, 'Zweiter')")).isUniqueViolation());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = 40")), 0);
}

TEST_F(DataLayerTest, SupplierWithPostingsCannotBeDeleted)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (5)"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (1, 70000, 'Rechnung offen')"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (2, 70010, 'Gutschrift')"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (3, 70020, 'Ohne Buchungen')"));
    // Links supplier 3 to the house without any posting. Such a link does not hold the supplier
    // back; it is removed along with it.
    exec(QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (3, 5, 4000, 70020)"));
    posting(1, 5, 4000, 0, 70000); // an open invoice: the supplier on the credit side
    exec(QStringLiteral("UPDATE BUCHUNG SET OPNR = 1, OPBETRAG = 100 WHERE BNR = 1"));
    posting(2, 0, 70010, 5, 4000); // a credit note: the supplier on the debit side

    for (int knr : {1, 2}) {
        const DbError e = refused(QStringLiteral("DELETE FROM LIEFERAN WHERE KNR = %1").arg(knr));
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.what();
        // The refusal counts as a foreign key violation and also names its cause, so a caller can
        // tell it from an ordinary key by the text E_SUPPLIER_HAS_POSTINGS. Supplier 1 is held by
        // a credit side, supplier 2 by a debit side.
        EXPECT_TRUE(e.message().contains(QStringLiteral("E_SUPPLIER_HAS_POSTINGS"))) << e.what();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = %1").arg(knr)), 1);
    }

    exec(QStringLiteral("DELETE FROM LIEFERAN WHERE KNR = 3"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 0 AND KNR = 70020")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFONRKNR WHERE LNR = 3")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 0")), 2);
}

TEST_F(DataLayerTest, KeysComeFromTheirGeneratorsWhenTheWriterLeavesThemEmpty)
{
    // Each insert names its key column and passes NULL, as a dataset that writes all columns does;
    // leaving the column out would not test that path.
    struct Case
    {
        const char* insert;
        const char* key;
        const char* table;
        const char* generator;
    } cases[] = {
        {"INSERT INTO FOTOS (ID, ONR, BESCHR) VALUES (NULL, 5, 'x')", "ID", "FOTOS", "FOTOS_ID_GEN"},
        {"INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ) VALUES (NULL, 5, 100100, 1)", "LFNR", "PERSONEN", "PERSONEN_LFNR_GEN"},
        {"INSERT INTO EIGADR (EIGNR, ENAME) VALUES (NULL, 'x')", "EIGNR", "EIGADR", "EIGADR_EIGNR_GEN"},
        {"INSERT INTO LIEFERAN (KNR, NAME) VALUES (NULL, 'x')", "KNR", "LIEFERAN", "LIEFERAN_KNR_GEN"},
        {"INSERT INTO VORAUSZ (NR, ONR, KKLASSE) VALUES (NULL, 5, 10)", "NR", "VORAUSZ", "VORAUSZ_NR_GEN"},
    };
    for (const Case& c : cases) {
        exec(QString::fromLatin1(c.insert));
        // Compares the highest key with the generator's present value, read with step 0. This
        // relies on no row having a key above the one just drawn; a row inserted with a larger
        // fixed number would break the comparison.
        EXPECT_EQ(num(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(c.key), QLatin1String(c.table))),
                  num(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(c.generator))))
            << c.table;
    }
}

} // namespace
