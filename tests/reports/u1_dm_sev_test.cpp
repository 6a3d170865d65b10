// The letting-contract and household-services datasets of the list data module: the contract
// services the bookkeeping asks, display rules, record filters, the two reconciliations of guaranteed
// rents and the statement master with its salutations.
#include "reports_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/datasets/dataset_registry.h"
#include "reports/u1_dm.h"
#include "reports/u1_dm_sev.h"

#include <tuple>

namespace kovaro::reports::test {
namespace {

// The fixture puts two letting contracts of one owner into house 8, and both hang on unit 3.
// Contract 300301 is a full guarantee and takes over the house money (HGWEG 0). Contract 300302 is
// a minimum guarantee that leaves the house money with the owner (HGWEG 1). The tests play the two
// against each other, so a change to one seeded value can shift the expected numbers in several of
// them.
class U1SevTest : public ReportsTest
{
protected:
    // The base setup has to come first, because the lines after it already write through Vars and
    // u1.
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The ledger amount in LedgerDisplayRules ends in this symbol, while the surplus of a
        // contract is shown without one.
        Vars->GeldSymbol = QStringLiteral("€");
        Vars->SEVSuchText.clear();
        // Minus one switches the surplus threshold off. Together with the empty search text, the
        // contract dataset then starts unfiltered and shows both contracts.
        u1->MinUeberschuss = -1;
        // Two dates stand for open limits: 1753-01-01 is an open start and 5000-12-31 an open end,
        // and both are shown as empty text. In SEVMIETEN the sub-account decides where an amount
        // goes: 60 is rent, 62 surplus and 63 the guarantor's payment. Row 3 lies before its
        // contract starts and row 7 has status 2, so neither may turn up in a reconciliation
        // total.
        const char* sql[] = {
            "insert into OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) values (8, 'Sonnenhof', 'Sonnenweg 1', 2)",
            "insert into WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) values (8, 3, 'Whg. 3 links', 100300, 200300)",
            "insert into KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) values (8, 200301, 'Meier', 62, 'N')",
            "insert into KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) values (8, 200302, 'Meier', 62, 'N')",
            "insert into EIGADR (EIGNR, EANREDE, EVNAME, ENAME, EBRIEFAN, ESTR, EPLZORT) values "
            "(501, 'Herr', 'Max', 'Meier', 'Sehr geehrter Herr', 'Lindenweg 4', '12345 Musterstadt')",
            "insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) values (7, 0, 'VB', 'Volksbank', '10020030', "
            "'123456')",
            "update or insert into ANTEILE (ONR, KNR, S2) values (8, 100300, 65.5) matching (ONR, KNR)",
            // Guaranteed rent from 15 March 2024, open end.
            "insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, HGWEG, MIETGARANTIEART, MIETEQM, "
            "USCHLQM, UEBERSCHUSS, SEVBANKNR, LETZTJAHRMON) values (8, 300301, 200301, 501, '2024-03-15', '5000-12-31', 0, 1, "
            "10.00, 1, 250, 7, 202405)",
            // Minimum guarantee, open start, until June 2024.
            "insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, HGWEG, MIETGARANTIEART, MIETEQM, "
            "USCHLQM, UEBERSCHUSS, SEVBANKNR) values (8, 300302, 200302, 501, '1753-01-01', '2024-06-30', 1, 2, 10.00, 1, "
            "100, 7)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (1, 8, 60, 300301, '2024-04-01', "
            "500, 10)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (2, 8, 60, 300301, '2024-05-01', "
            "500, 10)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (3, 8, 60, 300301, '2024-03-01', "
            "700, 10)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (4, 8, 60, 300302, '2024-02-01', "
            "1000, 10)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (5, 8, 62, 300302, '2024-03-01', "
            "500, 10)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (6, 8, 63, 300302, '2024-04-01', "
            "300, 10)",
            "insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (7, 8, 63, 300302, '2024-04-02', "
            "999, 2)",
        };
        for (const char* s : sql)
            execMain(QString::fromUtf8(s));
        // The two reconciliation tests set no parameters of their own and expect the contract
        // months cut to this calendar year. That gives March to December for the first contract
        // and January to June for the second.
        Vars->ZeitraumVon = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        Vars->ZeitraumBis = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
    }

    // Gives the text a user would see in the current row, after the display rules of the dataset.
    // Open dates and zero rates come out empty here, and numbers carry a decimal comma.
    static QString shown(const QueryDataset& ds, const QString& field) { return ds.displayText(ds.fieldIndex(field)); }
    // Gives the stored or calculated value of the current row without any display rule, so amounts
    // appear with a decimal point, such as 400.00.
    static QString value(const QueryDataset& ds, const QString& field)
    {
        return db::toString(ds.fieldValue(field));
    }
};

// The lookup answers with the contract account that stands in for the owner on a given day, or
// with 0 when the owner's own account remains the right one.
TEST_F(U1SevTest, ContractAccountOfAnOwnerAtADate)
{
    const QDate juni(2024, 6, 1);
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200301, juni), 300301);
    // The first day of the contract already counts, and the day before it does not.
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200301, QDate(2024, 3, 15)), 300301);
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200301, QDate(2024, 3, 14)), 0);
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200302, juni), 0); // house money stays with the owner (HGWEG 1)
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200300, juni), 0); // no contract
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 100300, juni), 0); // a resident is never let
    EXPECT_EQ(u1->GetSEVKontoAtDate(9, 200301, juni), 0);
    // The open end is replaced by a real one to show that the last day still belongs to the
    // contract and the following day no longer does.
    execMain(QStringLiteral("update SEVERTRAG set DATUMBIS = '2024-12-31' where SEVKNR = 300301"));
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200301, QDate(2024, 12, 31)), 300301);
    EXPECT_EQ(u1->GetSEVKontoAtDate(8, 200301, QDate(2025, 1, 1)), 0);

    // With false as the last argument, only the owner whose contract has HGWEG 0 is refused. The
    // same owner passes when the argument is true. Accounts without a contract pass, and so does
    // 200000.
    EXPECT_TRUE(u1->CheckSEVHausgeld(8, 200301, true));
    EXPECT_FALSE(u1->CheckSEVHausgeld(8, 200301, false));
    EXPECT_TRUE(u1->CheckSEVHausgeld(8, 200302, false));  // HGWEG 1
    EXPECT_TRUE(u1->CheckSEVHausgeld(8, 200300, false));  // no contract
    EXPECT_TRUE(u1->CheckSEVHausgeld(8, 200000, false));

    QString name;
    u1->GetSEVEigName(8, 300301, name);
    EXPECT_EQ(name, QStringLiteral("S.003.01 Meier Max, Whg. 3 links"));
    // An unknown contract is no error: the number is still turned into S.003.99, but the names
    // stay empty and their separators remain. The unit name is missing too, although unit 3
    // exists, so it is reached through the contract and not through the digits of the account.
    u1->GetSEVEigName(8, 300399, name);
    EXPECT_EQ(name, QStringLiteral("S.003.99  , "));
}

// An account counts as allocable through its KKSTNR or, failing that, through one of the two
// heating columns. Each row changes one of these conditions.
TEST_F(U1SevTest, AllocableAccounts)
{
    // KKSTNR 0 and 2 are enough by themselves. With KKSTNR 5 the account needs BHEIZ 'J' (4003) or
    // a set IHEIZK (4004), and 4005 has neither. In 4006 all three columns are null, and a null
    // KKSTNR must not be read as the 0 that makes 4001 allocable.
    const char* konten[] = {
        "(8, 4001, 1, 0, 'N', 0)", "(8, 4002, 1, 2, 'N', 0)", "(8, 4003, 1, 5, 'J', 0)",
        "(8, 4004, 1, 5, 'N', 2)", "(8, 4005, 1, 5, 'N', 0)", "(8, 4006, 1, NULL, NULL, NULL)",
    };
    for (const char* k : konten)
        execMain(QStringLiteral("insert into KONTEN (ONR, KNR, KKLASSE, KKSTNR, BHEIZ, IHEIZK) values %1").arg(QLatin1String(k)));
    // Account 4999 is not inserted, so it checks that a missing account answers false.
    const std::pair<int, bool> faelle[] = {{4001, true}, {4002, true}, {4003, true}, {4004, true},
                                           {4005, false}, {4006, false}, {4999, false}};
    for (const auto& [knr, ja] : faelle)
        EXPECT_EQ(u1->IsUmlageKonto(8, knr), ja) << knr;
}

// The record filter of the direct debit dataset drops an owner's row when a contract account is
// responsible for the house money on the debit date. It has to agree with the answers
// GetSEVKontoAtDate gives for the same accounts.
TEST_F(U1SevTest, DirectDebitsOfLetOwnersAreLeftOut)
{
    // Three literal rows replace the real statement. Whatever is missing after opening was
    // therefore removed by the dataset itself and not by a condition in the SQL.
    QueryDataset& q = u1->LastSchrIBQuery;
    q.setSql(QStringLiteral("select 8 as ONR, 200301 as KHABEN from RDB$DATABASE union all "
                            "select 8, 100300 from RDB$DATABASE union all select 8, 200302 from RDB$DATABASE"));
    // The date has to be set before the dataset opens, because the rows are judged against it. In
    // June only 200301 drops out: 100300 is a resident, and 200302 keeps its own house money.
    u1->LastschriftDatum = QDate(2024, 6, 1);
    q.open();
    EXPECT_EQ(q.rowCount(), 2);
    EXPECT_FALSE(q.locate(QStringLiteral("KHABEN"), db::DbValue(int64_t(200301))));
    q.close();

    // Before the contract began the owner's house money is collected.
    u1->LastschriftDatum = QDate(2024, 3, 1);
    q.open();
    EXPECT_EQ(q.rowCount(), 3);
    q.close();
}

// The first half checks how contract columns are shown, the second which contracts the search text
// and the surplus threshold let through.
TEST_F(U1SevTest, ContractDisplayAndFilter)
{
    QueryDataset& ds = u1->SEVIBDataSet;
    ds.open();
    ASSERT_EQ(ds.rowCount(), 2);
    // A successful locate makes the found row current, and the display checks that follow read
    // that row. Without it they would depend on the sort order.
    ASSERT_TRUE(ds.locate(QStringLiteral("SEVKNR"), db::DbValue(int64_t(300301))));
    EXPECT_EQ(shown(ds, QStringLiteral("EIGKNR")), QStringLiteral("E.003.01 Meier Max, Whg. 3 links"));
    EXPECT_EQ(shown(ds, QStringLiteral("SEVKNR")), QStringLiteral("S.003.01"));
    EXPECT_EQ(shown(ds, QStringLiteral("DATUMVON")), QStringLiteral("15.03.2024"));
    EXPECT_EQ(shown(ds, QStringLiteral("DATUMBIS")), QString()); // open end
    // The stored number 202405 is year times 100 plus month, so it splits into 2024 and 05 and is
    // shown with the month first.
    EXPECT_EQ(shown(ds, QStringLiteral("LETZTJAHRMON")), QStringLiteral("Monat: 05.2024"));
    EXPECT_EQ(shown(ds, QStringLiteral("UEBERSCHUSS")), QStringLiteral("250,00"));
    ASSERT_TRUE(ds.locate(QStringLiteral("SEVKNR"), db::DbValue(int64_t(300302))));
    EXPECT_EQ(shown(ds, QStringLiteral("DATUMVON")), QString()); // open start
    EXPECT_EQ(shown(ds, QStringLiteral("DATUMBIS")), QStringLiteral("30.06.2024"));
    // The insert of the second contract leaves this column out, and the text must then be empty
    // instead of a label without a month.
    EXPECT_EQ(shown(ds, QStringLiteral("LETZTJAHRMON")), QString());
    ds.close();

    // The search ignores case and looks at the shown text: "meier" finds both contracts,
    // "e.003.01" only the one of account 200301. From 0 upwards the threshold takes over and the
    // search text no longer counts, which is why 100 with "xyz" still finds one row. The
    // comparison is strict: the surplus of 100 passes 99.99 but not 100, and 250 does not pass
    // 250.
    const struct
    {
        double min;
        const char* suche;
        int zeilen;
    } filter[] = {{-1, "", 2}, {-1, "meier", 2}, {-1, "e.003.01", 1}, {-1, "xyz", 0}, {100, "xyz", 1}, {99.99, "", 2}, {250, "", 0}};
    for (const auto& f : filter) {
        u1->MinUeberschuss = f.min;
        Vars->SEVSuchText = QString::fromUtf8(f.suche);
        // The filter has to be renewed after both settings have changed and before the rows are
        // counted.
        u1->RefilterSEV();
        ds.open();
        EXPECT_EQ(ds.rowCount(), f.zeilen) << f.min << " " << f.suche;
        ds.close();
    }
}

TEST_F(U1SevTest, LedgerDisplayRules)
{
    // The position in the list is the last digit of the sub-account: income starts at 60 and
    // expenses at 50. So 61 takes the second income name and 51 the second expense name, while 58
    // would need a ninth expense name and shows nothing.
    Vars->SevEinnahmeArten = {QStringLiteral("Mietgutschrift"), QStringLiteral("Mehrerlös")};
    Vars->SevAusgabeArten = {QStringLiteral("Verwaltervergütung"), QStringLiteral("Hausgeld an WEG")};
    // For the ledger datasets the STATUS column shows a direction instead of the stored 0. An
    // entry that raises the contract balance gets "+", one that lowers it gets "-". Negative
    // income and positive expenses lower it; positive income and negative expenses raise it. The
    // amount can therefore be shown without its sign. For transfers and debits the same column
    // name shows the state as a word.
    const struct
    {
        const char* fall;
        // A pointer to member lets one table address different datasets of the module. It is bound
        // to the live module only inside the loop.
        QueryDataset TU1_DM::*dataset;
        const char* spalten;
        const char* feld;
        const char* text;
    } faelle[] = {
        {"1 income negative", &TU1_DM::SEVKAuszugIBDataSet, "60 as KNR, cast(-5 as numeric(15,2)) as BETRAG, 0 as STATUS", "STATUS", "-"},
        {"2 expense positive", &TU1_DM::SEVKAuszugIBDataSet, "51 as KNR, cast(5 as numeric(15,2)) as BETRAG, 0 as STATUS", "STATUS", "-"},
        {"3 income positive", &TU1_DM::SEVSammlerIBQuery, "60 as KNR, cast(5 as numeric(15,2)) as BETRAG, 0 as STATUS", "STATUS", "+"},
        {"4 expense negative", &TU1_DM::SEVSammlerIBQuery, "51 as KNR, cast(-5 as numeric(15,2)) as BETRAG, 0 as STATUS", "STATUS", "+"},
        {"5 amount without sign", &TU1_DM::SEVKAuszugIBDataSet, "cast(-1234.5 as numeric(15,2)) as BETRAG", "BETRAG", "1.234,50 €"},
        {"6 income name", &TU1_DM::SEVKAuszugIBDataSet, "61 as KNR", "KNR", "61 Mehrerlös"},
        {"7 expense name", &TU1_DM::SEVKAuszugIBDataSet, "51 as KNR", "KNR", "51 Hausgeld an WEG"},
        {"8 unknown sub-account", &TU1_DM::SEVKAuszugIBDataSet, "58 as KNR", "KNR", ""},
        {"9 VAT", &TU1_DM::SEVKAuszugIBDataSet, "cast(19 as numeric(15,2)) as MWST", "MWST", "19%"},
        {"10 no VAT", &TU1_DM::SEVKAuszugIBDataSet, "cast(0 as numeric(15,2)) as MWST", "MWST", ""},
        {"11 new", &TU1_DM::SEVUebIBDataSet, "0 as STATUS", "STATUS", "Neu"},
        {"12 made", &TU1_DM::SEVLastIBDataSet, "2 as STATUS", "STATUS", "Erstellt"},
        {"13 contract name", &TU1_DM::SEVUebMietUeberSchussIBDataSet, "8 as ONR, 300301 as SEVKNR", "SEVKNR",
         "S.003.01 Meier Max, Whg. 3 links"},
        {"14 contract name of a collector", &TU1_DM::SEVSammlerIBQuery, "8 as ONR, 300301 as SEVKNR", "SEVKNR",
         "S.003.01 Meier Max, Whg. 3 links"},
        {"15 letting target without contract", &TU1_DM::SEVSollstellungenIBQuery, "8 as ONR, cast(null as integer) as SEVKNR",
         "SEVKNR", ""},
    };
    for (const auto& f : faelle) {
        QueryDataset& ds = (*u1).*(f.dataset);
        // Replacing the statement keeps the display rules, since they belong to the dataset. A
        // rule may read other columns of its row: the direction needs KNR and BETRAG, and the
        // contract name needs ONR. Each case brings along what its rule reads.
        ds.setSql(QStringLiteral("select %1 from RDB$DATABASE").arg(QString::fromUtf8(f.spalten)));
        ds.open();
        EXPECT_EQ(shown(ds, QString::fromUtf8(f.feld)), QString::fromUtf8(f.text)) << f.fall;
        ds.close();
    }
}

// Follows the service part of a booking through the two totals, one for resident accounts and one
// for owner accounts, and through the journal, and then checks the display rules on single rows.
TEST_F(U1SevTest, HouseholdServices)
{
    // House 8 is selected before any dataset opens. The single-row cases at the end name a
    // distribution key but carry no house number in their row.
    Vars->Auswahl().Aendern({.objekt = 8});
    // Account 4000 (KBEW 'J') has two bookings with a service part each, account 4100 (KBEW 'N')
    // has one. The service row of booking 902 is inserted before that of 901, so the booking
    // number expected for the group cannot come from insertion order.
    const char* sql[] = {
        "insert into BUSCHLU (LFDNR, NR, ONR, BEZ) values (9001, 1, 8, 'Wohnfläche')",
        "insert into BUSCHLU (LFDNR, NR, ONR, BEZ) values (9002, 2, 8, 'Personen')",
        "insert into EUSCHLU (LFDNR, NR, ONR, BEZ) values (9003, 50, 8, 'MEA')",
        "insert into LIEFERAN (KNR, LIEFKNR, NAME, STRASSE, PLZ, ORT) values (901, 70009, 'Garten Grün', 'Blumenweg 2', "
        "'12345', 'Musterstadt')",
        "insert into KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KUSCHLNR1, KUSCHLNR2, KVERTEILUNG) values "
        "(8, 4000, 'Gartenpflege', 1, 'J', 1, 2, 'A')",
        "insert into KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KUSCHLNR1, KUSCHLNR2) values (8, 4100, 'Verwaltung', 1, 'N', 50, -1)",
        "insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (8, 1200, 'Giro', 20)",
        "insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT) values "
        "(901, 8, 8, 4000, 1200, '2024-05-02', '2024-05-02', 300, 'Gärtner')",
        "insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT) values "
        "(902, 8, 8, 4000, 1200, '2024-06-02', '2024-06-02', 200, 'Gärtner')",
        "insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT) values "
        "(903, 8, 8, 4100, 1200, '2024-06-03', '2024-06-03', 100, 'Verwaltung')",
        "insert into HDBUCH (NR, BNR, BETRAG, TEXT, ART, LIEFKNR) values (1, 902, 150, 'Gartenpflege', 3, 70009)",
        "insert into HDBUCH (NR, BNR, BETRAG, TEXT, ART, LIEFKNR) values (2, 901, 250, 'Gartenpflege', 3, 70009)",
        "insert into HDBUCH (NR, BNR, BETRAG, TEXT, ART) values (3, 903, 80, 'Hausmeister', 1)",
    };
    for (const char* s : sql)
        execMain(QString::fromUtf8(s));

    QueryDataset& bew = u1->HDBuchBewIBQuery;
    bew.setParam(QStringLiteral("IONR"), int64_t(8));
    bew.setParam(QStringLiteral("DTVON"), QDate(2024, 1, 1));
    bew.setParam(QStringLiteral("DTBIS"), QDate(2024, 12, 31));
    bew.open();
    // Both gardening bookings fall into one row for account 4000. The administration account is
    // missing here because its KBEW is 'N'.
    ASSERT_EQ(bew.rowCount(), 1);
    // The sum is built from the service parts, 150 + 250, and not from the booking amounts of 200
    // and 300.
    EXPECT_EQ(value(bew, QStringLiteral("BETRAG")), QStringLiteral("400.00"));
    // The combined row carries the lowest booking number of its group.
    EXPECT_EQ(db::toInt(bew.fieldValue(QStringLiteral("BNR"))), 901);
    EXPECT_EQ(shown(bew, QStringLiteral("ART")), QStringLiteral("HD"));
    // Two distribution keys are joined with a slash, and their names come from the resident key
    // table BUSCHLU.
    EXPECT_EQ(shown(bew, QStringLiteral("KUSCHLNR1")), QStringLiteral("Wohnfläche / Personen"));
    // The number is matched against LIEFKNR of the supplier, not its KNR 901. The blank before the
    // first comma belongs to the expected text.
    EXPECT_EQ(shown(bew, QStringLiteral("LIEFKNR")), QStringLiteral("Garten Grün , Blumenweg 2, 12345 Musterstadt"));
    bew.close();

    QueryDataset& eig = u1->HDBuchEigIBQuery;
    eig.setParam(QStringLiteral("IONR"), int64_t(8));
    eig.setParam(QStringLiteral("DTVON"), QDate(2024, 1, 1));
    eig.setParam(QStringLiteral("DTBIS"), QDate(2024, 12, 31));
    eig.open();
    ASSERT_EQ(eig.rowCount(), 1);
    EXPECT_EQ(shown(eig, QStringLiteral("ART")), QStringLiteral("GB"));
    // Key 50 is named in the owner key table EUSCHLU. The second key is -1, which means none, so
    // no slash follows.
    EXPECT_EQ(shown(eig, QStringLiteral("KUSCHLNR1")), QStringLiteral("MEA"));
    EXPECT_EQ(shown(eig, QStringLiteral("LIEFKNR")), QString());
    eig.close();

    QueryDataset& journal = u1->HDJournalIBQuery;
    journal.setParam(QStringLiteral("IONR"), int64_t(8));
    journal.setParam(QStringLiteral("DTVON"), QDate(2024, 1, 1));
    // The period ends in May, so booking 901 of 2 May remains and booking 902 of 2 June is left
    // out.
    journal.setParam(QStringLiteral("DTBIS"), QDate(2024, 5, 31));
    // The journal serves both account groups and takes the group as a parameter, where the two
    // totals above have a dataset each.
    journal.setParam(QStringLiteral("KBEW"), QStringLiteral("J"));
    journal.open();
    ASSERT_EQ(journal.rowCount(), 1);
    // The journal shows only the first key, although account 4000 also has a second one.
    EXPECT_EQ(shown(journal, QStringLiteral("KUSCHLNR1")), QStringLiteral("Wohnfläche"));
    journal.close();

    // Display rules on single rows: kinds and keys without a name.
    const struct
    {
        const char* spalten;
        const char* feld;
        const char* text;
    } faelle[] = {
        {"2 as ART", "ART", "SB"},
        {"4 as ART", "ART", "HL"},
        {"5 as ART", "ART", ""},
        {"7 as KUSCHLNR1, -1 as KUSCHLNR2", "KUSCHLNR1", "Heizkostenabr."},
        {"1 as KUSCHLNR1, 7 as KUSCHLNR2", "KUSCHLNR1", "Wohnfläche"},
        {"cast(null as integer) as LIEFKNR", "LIEFKNR", ""},
    };
    for (const auto& f : faelle) {
        bew.setSql(QStringLiteral("select %1 from RDB$DATABASE").arg(QString::fromUtf8(f.spalten)));
        bew.open();
        EXPECT_EQ(shown(bew, QString::fromUtf8(f.feld)), QString::fromUtf8(f.text)) << f.spalten;
        bew.close();
    }
}

// Compares the rent a full guarantee promises for the period with the rent already credited. The
// remainder is what still has to be paid out.
TEST_F(U1SevTest, GuaranteedRentReconciliation)
{
    QueryDataset& ds = u1->AbstimmGarantiemieteIBQuery;
    ds.open();
    // Only the contract with MIETGARANTIEART 1 belongs here. The minimum guarantee has its own
    // dataset.
    ASSERT_EQ(ds.rowCount(), 1);
    // 15 March to 31 December of the calendar year counts 10 months of 65.5 m² at 10.00.
    EXPECT_EQ(value(ds, QStringLiteral("ZEITRAUM")), QStringLiteral("03.2024 - 12.2024"));
    // The area comes from the share column numbered one above USCHLQM, so 1 leads to S2 with 65.5,
    // taken from the resident account 100300 of the unit. Then 65.5 * 10.00 * 10 months = 6550.00.
    EXPECT_EQ(value(ds, QStringLiteral("RechnerischGM")), QStringLiteral("6550.00"));
    EXPECT_EQ(value(ds, QStringLiteral("MIETGUTSCHRIFT")), QStringLiteral("1000.00")); // 1 March lies before the start
    // 6550.00 promised minus 1000.00 credited.
    EXPECT_EQ(value(ds, QStringLiteral("AUSZAHLEN")), QStringLiteral("5550.00"));
    EXPECT_EQ(shown(ds, QStringLiteral("DATUMBIS")), QString());
    ds.close();

    // A share column outside S1..S99 has no area.
    execMain(QStringLiteral("update SEVERTRAG set USCHLQM = 99 where SEVKNR = 300301"));
    ds.open();
    EXPECT_EQ(value(ds, QStringLiteral("RechnerischGM")), QStringLiteral("0.00"));
    EXPECT_EQ(value(ds, QStringLiteral("AUSZAHLEN")), QStringLiteral("-1000.00"));
    ds.close();

    // A contract outside the period covers no month.
    execMain(QStringLiteral("update SEVERTRAG set USCHLQM = 1, DATUMVON = '2025-02-01' where SEVKNR = 300301"));
    ds.open();
    EXPECT_EQ(value(ds, QStringLiteral("RechnerischGM")), QStringLiteral("0.00"));
    ds.close();
}

// The balance compares the guarantee first with rent and surplus, and only then with what the
// guarantor has paid. The steps below move the amounts across each of these limits.
TEST_F(U1SevTest, MinimumGuaranteeReconciliation)
{
    QueryDataset& ds = u1->AbstimmMindestmietgarantieIBQuery;
    // Each opening computes the balance anew from the changed rents. The caller closes the dataset
    // before the next change.
    const auto oeffne = [&]() {
        ds.open();
        EXPECT_EQ(ds.rowCount(), 1);
    };
    // Open start to 30 June: six months, 3,930.00 guaranteed; 1,000 rent + 500 surplus + 300 guarantor.
    oeffne();
    EXPECT_EQ(value(ds, QStringLiteral("ZEITRAUM")), QStringLiteral("01.24 - 06.24"));
    EXPECT_EQ(value(ds, QStringLiteral("RechnerischGM")), QStringLiteral("3930.00"));
    EXPECT_EQ(value(ds, QStringLiteral("MIETGUTSCHRIFT")), QStringLiteral("1000.00"));
    EXPECT_EQ(value(ds, QStringLiteral("MIETUEBERSCHUSS")), QStringLiteral("500.00"));
    EXPECT_EQ(value(ds, QStringLiteral("MIETGARANTIEGEBER")), QStringLiteral("300.00")); // only status 10
    // 3930 - 1000 - 500 - 300 = 2130.
    EXPECT_EQ(value(ds, QStringLiteral("SALDO")), QStringLiteral("2130.00"));              // still owed
    EXPECT_EQ(shown(ds, QStringLiteral("DATUMVON")), QString());
    ds.close();

    // Rents and surplus cover the guarantee: what the guarantor paid comes back.
    execMain(QStringLiteral("update SEVMIETEN set BETRAG = 3500 where BNR = 4"));
    oeffne();
    EXPECT_EQ(value(ds, QStringLiteral("SALDO")), QStringLiteral("-300.00"));
    ds.close();
    // ... and nothing when the guarantor paid nothing.
    execMain(QStringLiteral("delete from SEVMIETEN where KNR = 63"));
    oeffne();
    EXPECT_EQ(value(ds, QStringLiteral("SALDO")), QStringLiteral("0.00"));
    ds.close();
    // Covered only with the guarantor's payment: nothing owed either way.
    execMain(QStringLiteral("update SEVMIETEN set BETRAG = 3000 where BNR = 4"));
    execMain(QStringLiteral("insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS) values (8, 8, 63, 300302, "
                            "'2024-05-01', 500, 10)"));
    oeffne();
    EXPECT_EQ(value(ds, QStringLiteral("SALDO")), QStringLiteral("0.00"));
    ds.close();
}

// The master yields one row for each contract that touches the period and is also ticked in the
// selection list, with the address, salutation and bank line ready for the statement.
TEST_F(U1SevTest, StatementMaster)
{
    QueryDataset& ds = u1->SEVAbrMasterIBDataSet;
    ds.setParam(QStringLiteral("ONRVON"), int64_t(1));
    ds.setParam(QStringLiteral("ONRBIS"), int64_t(9));
    ds.setParam(QStringLiteral("DTVON"), QDate(2024, 7, 1));
    ds.setParam(QStringLiteral("DTBIS"), QDate(2024, 12, 31));
    // An entry is the house number padded to three digits, an arrow and the contract name exactly
    // as SEVBEZ shows it. A change to that name format would make the selection miss its contract.
    u1->SEVAuswahl = {QStringLiteral("008->S.003.01 Meier Max, Whg. 3 links")};
    u1->RefilterSEV();
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1); // the second contract ended in June
    EXPECT_EQ(value(ds, QStringLiteral("SEVBEZ")), QStringLiteral("S.003.01 Meier Max, Whg. 3 links"));
    EXPECT_EQ(value(ds, QStringLiteral("ADR_1")), QStringLiteral("Herr"));
    EXPECT_EQ(value(ds, QStringLiteral("ADR_2")), QStringLiteral("Max Meier"));
    EXPECT_EQ(value(ds, QStringLiteral("Brief_Anrede")), QStringLiteral("Sehr geehrter Herr Meier,"));
    EXPECT_EQ(value(ds, QStringLiteral("STRASSE")), QStringLiteral("Lindenweg 4"));
    EXPECT_EQ(value(ds, QStringLiteral("PLZ_ORT")), QStringLiteral("12345 Musterstadt"));
    // Bank 7 is found through SEVBANKNR of the contract, and the line uses the full name instead
    // of the short one.
    EXPECT_EQ(value(ds, QStringLiteral("BANKVERBINDUNG")), QStringLiteral("Bankverbindung: Volksbank, Konto 123456, BLZ 10020030"));
    ds.close();

    // An empty selection means no contract at all, not every contract.
    u1->SEVAuswahl.clear();
    u1->RefilterSEV();
    ds.open();
    EXPECT_EQ(ds.rowCount(), 0);
    ds.close();
}

// These cases call the address function directly with filled structures, so they need no database
// and no fixture.
TEST(SevAnschrift, TwoOwnersAndOne)
{
    // The order of the tuple is form of address, surname, salutation. The std::tie calls in the
    // loop rely on the same order.
    const auto herr = [](const char* name) { return std::tuple{QStringLiteral("Herr"), QString::fromUtf8(name), QStringLiteral("Sehr geehrter Herr")}; };
    const auto frau = [](const char* name) { return std::tuple{QStringLiteral("Frau"), QString::fromUtf8(name), QStringLiteral("Sehr geehrte Frau")}; };
    // With a man first and a woman second the two change places, in the address lines as well as
    // in the letter. The other pairs keep their order. The second salutation continues the
    // sentence and so begins in lower case.
    const struct
    {
        const char* fall;
        std::tuple<QString, QString, QString> p1, p2;
        const char* adr1;
        const char* adr2;
        const char* brief;
    } faelle[] = {
        {"man and man", herr("Meier"), herr("Kurz"), "Herr Dr. Max Meier", "Herr Eva Kurz",
         "Sehr geehrter Herr Meier, sehr geehrter Herr Kurz,"},
        {"man and woman", herr("Meier"), frau("Kurz"), "Frau Eva Kurz", "Herr Dr. Max Meier",
         "Sehr geehrte Frau Kurz, sehr geehrter Herr Meier,"},
        {"woman and man", frau("Meier"), herr("Kurz"), "Frau Dr. Max Meier", "Herr Eva Kurz",
         "Sehr geehrte Frau Meier, sehr geehrter Herr Kurz,"},
        {"woman and woman", frau("Meier"), frau("Kurz"), "Frau Dr. Max Meier", "Frau Eva Kurz",
         "Sehr geehrte Frau Meier, sehr geehrte Frau Kurz,"},
    };
    for (const auto& f : faelle) {
        SevEigentuemerAdresse a;
        std::tie(a.EAnrede, a.EName, a.EBriefAn) = f.p1;
        std::tie(a.EAnrede2, a.EName2, a.EBriefAn2) = f.p2;
        // The title belongs to the first person. When the two change places it has to move to the
        // second line with Meier and not stay in the first.
        a.ETitel = QStringLiteral("Dr.");
        a.EVName = QStringLiteral("Max");
        a.EVName2 = QStringLiteral("Eva");
        const SevAnschrift r = SevAnschriftFuer(a);
        EXPECT_EQ(r.Adr1, QString::fromUtf8(f.adr1)) << f.fall;
        EXPECT_EQ(r.Adr2, QString::fromUtf8(f.adr2)) << f.fall;
        EXPECT_EQ(r.BriefAnrede, QString::fromUtf8(f.brief)) << f.fall;
    }

    // The second person's salutation is built from the form of address; without either it is the
    // general one.
    SevEigentuemerAdresse a;
    a.EAnrede = QStringLiteral("Herr");
    a.EName = QStringLiteral("Meier");
    a.EBriefAn = QStringLiteral("Sehr geehrter Herr");
    a.EName2 = QStringLiteral("Kurz");
    a.EAnrede2 = QStringLiteral("Familie");
    EXPECT_EQ(SevAnschriftFuer(a).BriefAnrede, QStringLiteral("Sehr geehrter Herr Meier, sehr geehrte Familie Kurz,"));
    a.EAnrede2.clear();
    EXPECT_EQ(SevAnschriftFuer(a).BriefAnrede, QStringLiteral("Sehr geehrter Herr Meier, sehr geehrte Damen und Herren,"));
    // The blank after the form of address remains even when that form is empty.
    EXPECT_EQ(SevAnschriftFuer(a).Adr2, QStringLiteral(" Kurz"));

    // One owner.
    SevEigentuemerAdresse e;
    e.EAnrede = QStringLiteral("Frau");
    e.ETitel = QStringLiteral("Prof.");
    e.EVName = QStringLiteral("Eva");
    e.EName = QStringLiteral("Kurz");
    e.EBriefAn = QStringLiteral("Sehr geehrte Frau");
    SevAnschrift r = SevAnschriftFuer(e);
    EXPECT_EQ(r.Adr1, QStringLiteral("Frau Prof."));
    EXPECT_EQ(r.Adr2, QStringLiteral("Eva Kurz"));
    EXPECT_EQ(r.BriefAnrede, QStringLiteral("Sehr geehrte Frau Kurz,"));
    // Empty parts leave no stray blanks here, so the lines are just "Frau" and "Kurz".
    e.ETitel.clear();
    e.EVName.clear();
    // A general salutation takes no surname, and a comma that is already there is not doubled.
    e.EBriefAn = QStringLiteral("Sehr geehrte Damen und Herren");
    r = SevAnschriftFuer(e);
    EXPECT_EQ(r.Adr1, QStringLiteral("Frau"));
    EXPECT_EQ(r.Adr2, QStringLiteral("Kurz"));
    EXPECT_EQ(r.BriefAnrede, QStringLiteral("Sehr geehrte Damen und Herren,"));
    e.EBriefAn = QStringLiteral("Sehr geehrte Damen und Herren,");
    EXPECT_EQ(SevAnschriftFuer(e).BriefAnrede, QStringLiteral("Sehr geehrte Damen und Herren,"));
}

TEST_F(U1SevTest, DatasetsAreRegistered)
{
    for (const char* name : {"SEVIBDataSet", "SEVAbrMasterIBDataSet", "AbstimmGarantiemieteIBQuery", "HDBuchBewIBQuery",
                             "HDJournalIBQuery", "LiefAdrIBQuery", "SEVSollstellungenIBQuery"})
        EXPECT_NE(dataModuleDatasets().find(QLatin1String(name)), nullptr) << name;
    // Names are found regardless of case, and the registry returns the very dataset of the module,
    // not a copy.
    EXPECT_EQ(dataModuleDatasets().find(QStringLiteral("sevkauszugibdataset")), &u1->SEVKAuszugIBDataSet);
}

} // namespace
} // namespace kovaro::reports::test
