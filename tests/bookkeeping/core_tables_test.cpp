// The core tables of a new installation and the rules the database keeps on accounts and asset
// accounts by itself.

#include "support/sql_helpers.h"

using kovaro::db::DbError;

namespace {

// Checks a newly created database by plain SQL, without the program's posting or account classes:
// what it contains at the start, and what its triggers and constraints do with the rows written to
// it. exec runs a statement that has to succeed; refused runs one that has to fail and hands back
// the error for a closer look. num, text and column then read what the database made of the data.
// Each test inserts the rows it needs and counts on finding no others in those tables.
class CoreTablesTest : public kovaro::test::SqlTest
{
};

// Covers row counts, generators and triggers. In the trigger list the middle number is Firebird's
// trigger type, 1 for before insert, 2 for after insert and 4 for after update; the last one is
// the firing position.
TEST_F(CoreTablesTest, NewInstallationHoldsTheTablesEmptyButTheShippedRows)
{
    const struct
    {
        const char* table;
        int rows;
    } tables[] = {{"OBJEKTE", 1},   {"OBJBANKEN", 0}, {"VORAUSZ", 0},    {"WOHNUNG", 0},   {"BEWOHNER", 0},  {"EIGENTUEMER", 0},
                  {"ANTEILE", 0},   {"FOTOS", 0},     {"WZAEHLER", 0},   {"PERSONEN", 0},  {"EIGADR", 1},    {"LIEFERAN", 0},
                  {"LIEFONRKNR", 0}, {"KOVALOCK", 0}, {"KONTEN", 0},     {"STAMMKTO", 0},  {"MUSTERKR", 0},  {"BUCHUNG", 0},
                  {"SPLITBUCH", 0}, {"BUCHZAHL", 0},  {"BANKEN", 0},     {"BANKORT", 0},   {"BUSCHLU", 0},   {"EUSCHLU", 0},
                  {"HDBUCH", 0},    {"SLEVBUCH", 0},  {"RUECKPOS", 0},   {"RUECKBKT", 0}};
    // The table name is added to the message, since the failing line is the same for the whole
    // list.
    for (const auto& t : tables)
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t.table))), t.rows) << t.table;

    // House 0 holds the default letter texts; the placeholder owner address -1 names nobody.
    EXPECT_EQ(column(QStringLiteral("SELECT ONR FROM OBJEKTE")), QStringList{"0"});
    // Empty columns are tested with IS NULL, because a comparison by = never holds for NULL in
    // SQL.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = -1 AND ENAME IS NULL AND EVNAME IS NULL AND ESTR IS NULL "
                                 "AND EPLZORT IS NULL AND EMAIL_JA = 'N' AND FAX_JA = 'N'")),
              1);

    // The generators the program draws its keys from.
    for (const char* generator :
         {"BEW_EIG_ID_GEN", "FOTOS_ID_GEN", "PERSONEN_LFNR_GEN", "EIGADR_EIGNR_GEN", "LIEFERAN_KNR_GEN", "VORAUSZ_NR_GEN",
          "MUSTERKR_MKRNR_GEN", "BUCHUNG_BNR_GEN", "BUCHUNG_LBNR_GEN", "BUCHZAHL_NR_GEN", "BANKEN_NR_GEN", "BUSCHLU_LFDNR_GEN",
          "EUSCHLU_LFDNR_GEN", "HDBUCH_NR_GEN", "RUECKPOS_NR_GEN", "RUECKBKT_NR_GEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%1'").arg(QLatin1String(generator))), 1)
            << generator;

    // Triggers that other operations address by name (the structure update rewrites the supplier ones).
    EXPECT_EQ(column(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_TYPE || ':' || RDB$TRIGGER_SEQUENCE "
                                    "FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('LIEFERAN_AI', 'LIEFERAN_AU', 'OBJEKTE_AI', 'RUECKBKT_BI') "
                                    "ORDER BY 1")),
              (QStringList{"LIEFERAN_AI:2:0", "LIEFERAN_AU:4:0", "OBJEKTE_AI:2:0", "RUECKBKT_BI:1:0"}));
}

TEST_F(CoreTablesTest, AccountDisplayTextFollowsTheNumber)
{
    // Numbers below 100000 are shown as they are. Above that the first digit selects the letter (1
    // B, 2 E, 3 S), the next three are the middle group and the last two the end: 201299 splits
    // into 2, 012 and 99 and gives E.012.99.
    const struct
    {
        int onr;
        int knr;
        const char* knrstr;
    } cases[] = {{5, 840, "840"},           {5, 4000, "4000"},          {5, 60000, "60000"},        {0, 98000, "98000"},
                 {5, 100100, "B.001.00"},   {5, 100101, "B.001.01"},    {5, 199999, "B.999.99"},    {5, 200100, "E.001.00"},
                 {5, 201299, "E.012.99"},   {5, 300101, "S.001.01"}};
    for (const auto& c : cases) {
        // Whatever the writer puts into KNRSTR, the number decides.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ) VALUES (%1, %2, 'Giro', 'x')").arg(c.onr).arg(c.knr));
        // Every row was inserted with the text 'Giro', so a match proves that the insert replaced
        // it.
        EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(c.onr).arg(c.knr)),
                  QLatin1String(c.knrstr))
            << c.knr;
    }

    // The repair that pads short house accounts keeps its text while the number stays.
    exec(QStringLiteral("UPDATE KONTEN SET KNRSTR = '00840', KBEZ = 'Rücklagen' WHERE ONR = 5 AND KNR = 840"));
    // An update that leaves KNR alone must not derive the text again, or the padded form would be
    // lost at once.
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 5 AND KNR = 840")), QStringLiteral("00840"));
    // Changing the number does derive it again, and the padded '00840' gives way to '841'.
    exec(QStringLiteral("UPDATE KONTEN SET KNR = 841 WHERE ONR = 5 AND KNR = 840"));
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 5 AND KNR = 841")), QStringLiteral("841"));
}

TEST_F(CoreTablesTest, RequiredColumnsLeftEmptyTakeTheirDefaults)
{
    // Datasets insert and update every column, writing NULL where a field is empty.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBRUTTOWJ, OPBETRAG, RFREI1) VALUES (5, 4000, NULL, NULL, NULL)"));
    // A column default in SQL acts only on columns left out of the insert, so the first three,
    // written as NULL, need more than a DEFAULT clause. The other columns were left out. Joining
    // by || yields NULL if any part is NULL, so a single empty column would fail the whole
    // comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTOWJ || '/' || OPBETRAG || '/' || RFREI1 || '/' || KBRUTTO || '/' || KWBRUTTO || '/' || "
                                  "KWBRUTTOALT || '/' || KUST || '/' || KUSCHLNR1 || '/' || KUSCHLNR2 || '/' || MAWAGNIS "
                                  "FROM KONTEN WHERE KNR = 4000")),
              QStringLiteral("0.00/0.00/0.00/0.00/0.00/0.00/0.00/-1/-1/N"));
    // Updates are tested on their own, because column defaults play no part in them.
    exec(QStringLiteral("UPDATE KONTEN SET KBRUTTOWJ = NULL, OPBETRAG = NULL, RFREI1 = NULL WHERE KNR = 4000"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTOWJ || '/' || OPBETRAG || '/' || RFREI1 FROM KONTEN WHERE KNR = 4000")),
              QStringLiteral("0.00/0.00/0.00"));

    // STAMMKTO is a separate table and needs the same rule for itself; the one on KONTEN does not
    // reach it.
    exec(QStringLiteral("INSERT INTO STAMMKTO (ONR, KNR, KBRUTTOWJ, OPBETRAG, RFREI1) VALUES (1, 4000, NULL, NULL, NULL)"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTOWJ || '/' || OPBETRAG || '/' || RFREI1 FROM STAMMKTO WHERE KNR = 4000")),
              QStringLiteral("0.00/0.00/0.00"));

    exec(QStringLiteral("INSERT INTO ANTEILE (ONR, KNR, HEIZKWHG, WIPLHEIZK) VALUES (5, 100100, NULL, NULL)"));
    EXPECT_EQ(text(QStringLiteral("SELECT HEIZKWHG || '/' || WIPLHEIZK FROM ANTEILE WHERE KNR = 100100")), QStringLiteral("0.00/0.00"));

    // The default is not zero throughout: ZUMRECH16 becomes 1, while ZANF1 and ZENDE9 become 0,
    // each with four decimals.
    exec(QStringLiteral("INSERT INTO WZAEHLER (ONR, KNR, ZANF1, ZENDE9, ZUMRECH16) VALUES (5, 100100, NULL, NULL, NULL)"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZANF1 || '/' || ZENDE9 || '/' || ZUMRECH16 FROM WZAEHLER WHERE KNR = 100100")),
              QStringLiteral("0.0000/0.0000/1.0000"));
    // ZUMRECH3 was not named in the insert, so this covers the update to NULL, which must also
    // lead back to 1.
    exec(QStringLiteral("UPDATE WZAEHLER SET ZUMRECH3 = NULL WHERE KNR = 100100"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZUMRECH3 FROM WZAEHLER WHERE KNR = 100100")), QStringLiteral("1.0000"));

    // NR is written as NULL and has to be filled with a number by the database. The test asks only
    // for a value above 0, as the exact number is not part of the rule.
    exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, ART, BETRAG, BETRAG_GES, BETRAG_MATERIAL) VALUES (NULL, NULL, 1, NULL, NULL, NULL)"));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || '/' || BETRAG_GES || '/' || BETRAG_MATERIAL || '/' || IIF(NR > 0, 'NR', '-') FROM HDBUCH")),
              QStringLiteral("0.00/0.00/0.00/NR"));

    // One column is tested by insert and its neighbour by update, so both ways are covered with a
    // single row.
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, GA7) VALUES (5, NULL)"));
    exec(QStringLiteral("UPDATE OBJEKTE SET GA8 = NULL WHERE ONR = 5"));
    EXPECT_EQ(text(QStringLiteral("SELECT GA7 || '/' || GA8 FROM OBJEKTE WHERE ONR = 5")), QStringLiteral("0.0000/0.0000"));
}

TEST_F(CoreTablesTest, AssetAccountThatPostingsOrHousesUseCannotBeDeleted)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (5)"));
    // Banks 1 to 4 are each used in one different way below: as BANKNRSOLL, as BANKNRHABEN, as
    // LASTBANK of an open item and through OBJBANKEN. Bank 5 stays unused, to show that deleting
    // works at all.
    for (int nr = 1; nr <= 5; ++nr)
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (%1, 0, 'Bank %1')").arg(nr));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, BANKNRSOLL) VALUES (1, 5, 1200, 5, 100100, 10, 1)"));
    // The bank stands on the credit side only, so a rule that looked at BANKNRSOLL alone would let
    // bank 2 go.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, BANKNRHABEN) VALUES (2, 5, 4000, 5, 1210, 10, 2)"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, OPNR, OPBETRAG, LASTBANK) "
                        "VALUES (3, 5, 100100, 5, 60000, 10, 3, 10, 3)"));
    // No posting names bank 4; its assignment to the house must be enough to keep it.
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (5, 4, 1220)"));

    for (int nr : {1, 2, 3, 4}) {
        const DbError e = refused(QStringLiteral("DELETE FROM BANKEN WHERE NR = %1").arg(nr));
        // Both the kind of error and the name in its text are checked, so a failure for another
        // reason does not pass as the expected refusal.
        EXPECT_TRUE(e.isForeignKeyViolation()) << nr << ": " << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("E_ASSET_ACCOUNT_IN_USE"))) << e.what();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE NR = %1").arg(nr)), 1) << nr;
    }
    exec(QStringLiteral("DELETE FROM BANKEN WHERE NR = 5"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE NR = 5")), 0);
}

TEST_F(CoreTablesTest, HouseholdServiceSharesGoWithTheirPosting)
{
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (1, 5, 4000, 5, 1200, 100)"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (2, 5, 4000, 5, 1200, 100)"));
    // The only share of posting 1. Its ART of 4 occurs in no other row, which makes it
    // recognisable after the delete.
    exec(QStringLiteral("INSERT INTO HDBUCH (BNR, ART, BETRAG, BETRAG_GES, BETRAG_MATERIAL) VALUES (1, 4, 30, 100, 70)"));
    exec(QStringLiteral("INSERT INTO HDBUCH (BNR, ART, BETRAG) VALUES (2, 1, 50)"));
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG) VALUES (7, 5, 20, '2024-03-01')"));
    exec(QStringLiteral("INSERT INTO HDBUCH (ZTNR, ART, BETRAG) VALUES (7, 3, 20)")); // a scheduled payment's share

    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = 1"));
    // ART 1 hangs on posting 2 and ART 3 on the scheduled payment, which has no BNR; both must
    // outlive posting 1.
    EXPECT_EQ(column(QStringLiteral("SELECT ART FROM HDBUCH ORDER BY ART")), (QStringList{"1", "3"}));
    // A share may do without a BNR, as the one of the scheduled payment does, but a BNR that is
    // given must belong to a posting.
    EXPECT_TRUE(refused(QStringLiteral("INSERT INTO HDBUCH (BNR, ART, BETRAG) VALUES (99, 1, 5)")).isForeignKeyViolation());
}

TEST_F(CoreTablesTest, BankLockHoldsOneRowPerBank)
{
    exec(QStringLiteral("INSERT INTO KOVALOCK (SATZ) VALUES (3)"));
    // The second row for the same bank fails on the unique key, so an insert into this table
    // succeeds for one holder at a time.
    EXPECT_TRUE(refused(QStringLiteral("INSERT INTO KOVALOCK (SATZ) VALUES (3)")).isUniqueViolation());
    exec(QStringLiteral("INSERT INTO KOVALOCK (SATZ) VALUES (4)"));
    // The row for bank 3 is still there after the refused insert, and bank 4 could be added
    // independently of it.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), 2);
}

} // namespace
