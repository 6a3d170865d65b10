// The list and report data module: what its datasets show and compute, the bank name by sort code,
// and the text of the search hits.
#include "reports_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/datasets/dataset_registry.h"
#include "reports/u1_dm.h"
#include "support/sql_helpers.h"

namespace kovaro::reports::test {
namespace {

// The tests feed single literal rows to the module's datasets. Expected results therefore depend
// on the display and calculation rules and on the few lookup rows a test inserts, not on the
// datasets' own statements.
class U1DmTest : public ReportsTest
{
protected:
    /// Opens a dataset of the module on one literal row.
    static void openRow(QueryDataset& ds, const QString& columns)
    {
        // RDB$DATABASE is Firebird's system table with exactly one row, so the select yields that
        // one row, and opening makes it current for the checks.
        ds.setSql(QStringLiteral("select %1 from RDB$DATABASE").arg(columns));
        ds.open();
    }
    static QString shown(const QueryDataset& ds, const QString& field) { return ds.displayText(ds.fieldIndex(field)); }
};

// Report and form code can reach a dataset by its name, so the names have to follow the lifetime
// of the module.
TEST_F(U1DmTest, DatasetsAreRegisteredByTheirNames)
{
    for (const char* name : {"ZahlUebersichtIBQuery", "SaldenlisteIBQuery", "JournalEinfachIBQuery", "FinanzStatusIBDataSet",
                             "SuchIBDataSet", "TAPILetzt20MemData", "ASollMemData", "BeschlussIBDataSet", "FotosIBDataSet"})
        EXPECT_NE(dataModuleDatasets().find(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(dataModuleDatasets().find(QStringLiteral("zahluebersichtibquery")), &u1->ZahlUebersichtIBQuery);

    // This dataset lives in memory and has its columns from the start, without being opened. Index
    // 9 is the last of the ten.
    const MemoryDataset& finanz = u1->FinanzStatusIBDataSet;
    EXPECT_EQ(finanz.fieldCount(), 10);
    EXPECT_EQ(finanz.fieldName(9), QStringLiteral("KONTOSTAND"));

    // A module that goes away takes its names along.
    u1.reset();
    // The global pointer is cleared by hand so that nothing can reach the destroyed module through
    // it.
    U1_DM = nullptr;
    EXPECT_EQ(dataModuleDatasets().find(QStringLiteral("ZahlUebersichtIBQuery")), nullptr);
}

TEST_F(U1DmTest, DisplayTexts)
{
    // A VAT rate of null or 0 is shown as nothing, and other rates drop needless decimals: 19% but
    // 7,5%. The open items dataset keeps two decimals, 19,00%. The same column name can thus
    // follow different rules in different datasets, which is why each case names its dataset.
    const struct
    {
        const char* label;
        QueryDataset TU1_DM::*dataset;
        // The bank overview cases also carry a KONTO column, since that dataset calculates its KNR
        // from it.
        const char* columns;
        const char* field;
        // Account numbers split into kind, unit and sequence: 201203 is E, 012 and 03. The debit
        // purpose shortens this to house and unit, so B.012.00 in house 5 gives O5W12, and a
        // sequence other than 00 is added as .01. An account text too short to hold a unit gives
        // no prefix, only the blank.
        const char* text;
    } cases[] = {
        {"1 VAT null", &TU1_DM::ZahlUebersichtIBQuery, "cast(null as float) as MWST", "MWST", ""},
        {"2 VAT 0", &TU1_DM::ZahlUebersichtIBQuery, "cast(0 as float) as MWST", "MWST", ""},
        {"3 VAT 19", &TU1_DM::ZahlUebersichtIBQuery, "cast(19 as float) as MWST", "MWST", "19%"},
        {"4 VAT 7.5", &TU1_DM::RAPIBQuery, "cast(7.5 as float) as MWST", "MWST", "7,5%"},
        {"5 VAT of open items", &TU1_DM::ZeigLEVInhaltOPIBQuery, "cast(19 as float) as MWST", "MWST", "19,00%"},
        {"6 bank overview VAT", &TU1_DM::UebersichtBankkontoProcIBQuery, "cast(16 as float) as UST, 'x' as KONTO", "UST", "16%"},
        {"7 statement number 0", &TU1_DM::UebersichtBankkontoProcIBQuery, "0 as KAUSZ, 'x' as KONTO", "KAUSZ", ""},
        {"8 statement page", &TU1_DM::UebersichtBankkontoProcIBQuery, "12 as BLATTNR, 'x' as KONTO", "BLATTNR", "12"},
        {"9 balance without sign", &TU1_DM::ZahlUebersichtIBQuery, "cast(-1234.5 as numeric(18,2)) as SALDO", "SALDO", "1.234,50"},
        {"10 bank balance", &TU1_DM::UebersichtBankkontoProcIBQuery, "cast(-0.5 as numeric(18,2)) as KONTOSTAND, '' as KONTO",
         "KONTOSTAND", "0,50"},
        {"11 account text", &TU1_DM::StaffMietIBQuery, "100101 as KNR", "KNR", "B.001.01"},
        {"12 owner account text", &TU1_DM::BEAusEinzugQuery, "201203 as KNR", "KNR", "E.012.03"},
        {"13 direct debit purpose", &TU1_DM::LastSchrIBQuery, "5 as ONR, 'B.012.00' as KSTRHABEN, 'Miete 05/2024' as VZWECK1",
         "VZWECK1", "O5W12  Miete 05/2024"},
        {"14 former resident's debit", &TU1_DM::LastSchrIBQuery, "5 as ONR, 'B.012.01' as KSTRHABEN, 'Miete' as VZWECK1",
         "VZWECK1", "O5W12.01  Miete"},
        {"15 short account text", &TU1_DM::LastSchrIBQuery, "5 as ONR, 'AB' as KSTRHABEN, 'Miete' as VZWECK1", "VZWECK1",
         " Miete"},
        {"16 no debtor", &TU1_DM::OPListeIBQuery, "0 as ISDEBITOR, 5 as ONR, 100100 as KNR, 'B.001.00' as KNRSTR", "KNRSTR",
         ""},
        {"17 debtor", &TU1_DM::OPListeIBQuery, "1 as ISDEBITOR, 5 as ONR, 100100 as KNR, 'B.001.00' as KNRSTR", "KNRSTR",
         "B.001.00 Anna Müller"},
        {"18 creditor of house 0", &TU1_DM::OPListeIBQuery, "2 as ISDEBITOR, 5 as ONR, 70001 as KNR, '70001' as KNRSTR",
         "KNRSTR", "70001 Stadtwerke Leipzig"},
        {"19 journal group", &TU1_DM::JournalIBQuery, "5 as ONR, 1200 as GROUPKNR", "GROUPKNR", "Girokonto Sparkasse"},
        {"20 accrual account", &TU1_DM::RAPIBQuery, "5 as ONRSOLL, 1200 as KSOLL, '1200' as KSTRSOLL", "KSTRSOLL",
         "1200 Girokonto Sparkasse"},
        {"21 resolution kind", &TU1_DM::BeschlussIBDataSet, "2 as ART", "ART", "a.o. EV"},
        {"22 resolution status", &TU1_DM::BeschlussIBDataSet, "13 as STATUS", "STATUS", "Ausgeführt"},
        {"23 status null", &TU1_DM::BeschlussIBDataSet, "cast(null as integer) as STATUS", "STATUS", ""},
    };
    // The name lookups of cases 17, 19 and 20 need the accounts of house 5, so the house must
    // exist before the loop runs.
    createHouseWithResidents();
    // Case 18 asks with house 5, but creditor accounts are kept under house 0. The name is found
    // only if the lookup changes the house for ISDEBITOR 2.
    execMain(QStringLiteral("update or insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (0, 70001, 'Stadtwerke Leipzig', 71) "
                            "matching (ONR, KNR)"));
    for (const auto& c : cases) {
        QueryDataset& ds = (*u1).*(c.dataset);
        openRow(ds, QString::fromUtf8(c.columns));
        EXPECT_EQ(shown(ds, QLatin1String(c.field)), QString::fromUtf8(c.text)) << c.label;
    }
}

// These columns are not in the SQL; the dataset fills them for each row from the other columns and
// from module settings.
TEST_F(U1DmTest, CalculatedFields)
{
    // The row has no house number, so ONR is taken from the selected house. ENR is the middle part
    // of the account: 100512 gives unit 5.
    Vars->Auswahl().Aendern({.objekt = 7});
    openRow(u1->SaldenlisteIBQuery, QStringLiteral("100512 as KNR"));
    EXPECT_EQ(db::toInt(u1->SaldenlisteIBQuery.fieldValue(QStringLiteral("ONR"))), 7);
    EXPECT_EQ(db::toInt(u1->SaldenlisteIBQuery.fieldValue(QStringLiteral("ENR"))), 5);

    openRow(u1->UebersichtBankkontoProcIBQuery, QStringLiteral("'B.001.00' as KONTO"));
    EXPECT_EQ(db::toInt(u1->UebersichtBankkontoProcIBQuery.fieldValue(QStringLiteral("KNR"))), 100100);
    // Text that is not an account number gives null instead of 0.
    openRow(u1->UebersichtBankkontoProcIBQuery, QStringLiteral("'Kasse' as KONTO"));
    EXPECT_TRUE(db::isNull(u1->UebersichtBankkontoProcIBQuery.fieldValue(QStringLiteral("KNR"))));

    openRow(u1->AbrIBQuery, QStringLiteral("7 as ONR"));
    EXPECT_EQ(db::toString(u1->AbrIBQuery.fieldValue(QStringLiteral("ONR_TEXT"))), QStringLiteral("007"));

    // Rent per square metre: the net rent of payment column 1 per share unit.
    Vars->MwstSatz[1] = 0.19;
    openRow(u1->EURQMQuery, QStringLiteral("5 as ONR, cast(1190 as numeric(18,2)) as Miete, 'J' as BMWSTAUSW, 1 as BMWSTSATZ, "
                                           "cast(50 as numeric(18,4)) as SANTEIL"));
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("Miete_Netto"))), 1000.0, 1e-9);
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("Miete_QM"))), 20.0, 1e-9);
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("UST"))), 19.0, 1e-9);
    // With BMWSTAUSW 'N' the rent is already net, whatever rate is named. A share of 0 gives 0 per
    // unit instead of a division by zero.
    openRow(u1->EURQMQuery, QStringLiteral("5 as ONR, cast(800 as numeric(18,2)) as Miete, 'N' as BMWSTAUSW, 1 as BMWSTSATZ, "
                                           "cast(0 as numeric(18,4)) as SANTEIL"));
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("Miete_Netto"))), 800.0, 1e-9);
    EXPECT_EQ(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("Miete_QM"))), 0.0);

    // Austria takes the commercial rate of the house's first residents' payment kind.
    createHouseWithResidents();
    // The two rates differ on purpose: 1200 / 1.2 = 1000 can only come from MWSTSATZ_G, as
    // MWSTSATZ_P would give about 1090.91 and the rate table about 1008.40.
    execMain(QStringLiteral("update VORAUSZ set MWSTSATZ_G = 0.2, MWSTSATZ_P = 0.1 where ONR = 5 and KKLASSE < 15"));
    Vars->Land = 2;
    openRow(u1->EURQMQuery, QStringLiteral("5 as ONR, cast(1200 as numeric(18,2)) as Miete, 'J' as BMWSTAUSW, 1 as BMWSTSATZ, "
                                           "cast(10 as numeric(18,4)) as SANTEIL"));
    // The values were calculated when the row was opened, so the country can go back before they
    // are checked, and the cases after this run with the usual setting.
    Vars->Land = 1;
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("Miete_Netto"))), 1000.0, 1e-9);
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("UST"))), 20.0, 1e-9);

    // Occupancy in the house's operating-cost period; an open end reaches into every later period.
    u1->FestAntBKVon = QDate(2024, 1, 1);
    u1->FestAntBKBis = QDate(2024, 12, 31);
    // Both ends of the period count. Moving out on its first day or in on its last day is still
    // "Ja", while one day further on either side is "Nein".
    const struct
    {
        const char* einzug;
        const char* auszug;
        const char* text;
    } occupancy[] = {{"'2023-01-01'", "'2023-12-31'", "Nein"}, {"'2023-06-01'", "'2024-01-01'", "Ja"},
                     {"'2024-12-31'", "null", "Ja"}, {"'2025-01-01'", "null", "Nein"}};
    for (const auto& o : occupancy) {
        openRow(u1->FestAntQuery, QStringLiteral("cast(%1 as date) as EINZUG, cast(%2 as date) as AUSZUG, 100100 as KNR")
                                      .arg(QLatin1String(o.einzug), QLatin1String(o.auszug)));
        EXPECT_EQ(shown(u1->FestAntQuery, QStringLiteral("IMZEIT")), QLatin1String(o.text)) << o.einzug;
    }
}

TEST_F(U1DmTest, SignatureShareFromTheCallersQuery)
{
    createHouseWithResidents();
    // The multiplication by 0 keeps the share constant but ties it to a real row of KONTEN: a
    // wrong value for K would find no row and no share.
    u1->TempIBQuery.setSql(QStringLiteral("select KNR * 0 + 42.5 as Anteil from KONTEN where ONR = 5 and KNR = :K"));
    u1->UnterschAnteil = true;
    u1->UnterschNachKNR = true;
    openRow(u1->UnterschIBQuery, QStringLiteral("100100 as KNR, -1 as EIGNR, 'Anna Müller' as NAME"));
    EXPECT_EQ(db::toDouble(u1->UnterschIBQuery.fieldValue(QStringLiteral("Anteil"))), 42.5);
    // The caller's query is still set, so the null shows that the flag alone decides whether it is
    // asked.
    u1->UnterschAnteil = false;
    openRow(u1->UnterschIBQuery, QStringLiteral("100100 as KNR, -1 as EIGNR, 'Anna Müller' as NAME"));
    EXPECT_TRUE(db::isNull(u1->UnterschIBQuery.fieldValue(QStringLiteral("Anteil"))));
}

TEST_F(U1DmTest, BankNameBySortCode)
{
    execMain(QStringLiteral("recreate table ONLBBLZ (BLZ integer, BANK varchar(60))"));
    // Firebird lets a new table be filled only after its creation is committed.
    mainConn().commitRetaining();
    execMain(QStringLiteral("insert into ONLBBLZ values (37050198, 'Sparkasse KölnBonn')"));

    // Blanks in the sort code are ignored. An unknown code and one that is not a number both give
    // an empty name, although the column is an integer.
    EXPECT_EQ(u1->GetBankNameByBLZ(QStringLiteral("370 501 98")), QStringLiteral("Sparkasse KölnBonn"));
    EXPECT_EQ(u1->GetBankNameByBLZ(QStringLiteral("12345678")), QString());
    EXPECT_EQ(u1->GetBankNameByBLZ(QStringLiteral("keine")), QString());

    QString bank;
    // The result tells whether the name passed in was changed, so an equal name gives false.
    EXPECT_TRUE(u1->UpdateBankNameFromBLZ(QStringLiteral("37050198"), bank)) << "an empty name takes the found one";
    EXPECT_EQ(bank, QStringLiteral("Sparkasse KölnBonn"));
    EXPECT_FALSE(u1->UpdateBankNameFromBLZ(QStringLiteral("37050198"), bank));
    EXPECT_TRUE(messages->messages().isEmpty()) << "the same name asks nothing";

    bank = QStringLiteral("Stadtsparkasse");
    // A different name is replaced only after the question is answered with yes. No answer has
    // been prepared here, so the old name stays.
    EXPECT_FALSE(u1->UpdateBankNameFromBLZ(QStringLiteral("37050198"), bank));
    EXPECT_EQ(bank, QStringLiteral("Stadtsparkasse"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Neue Bezeichnung 'Sparkasse KölnBonn' aus BLZ-Datenbank übernehmen?")));
    messages->answer(mrYes);
    EXPECT_TRUE(u1->UpdateBankNameFromBLZ(QStringLiteral("37050198"), bank));
    EXPECT_EQ(bank, QStringLiteral("Sparkasse KölnBonn"));
}

TEST_F(U1DmTest, SearchHitsShowTheirPosition)
{
    QStringList shownTexts;
    u1->ShowSuchTreffer = [&](const QString& text) { shownTexts << text; };
    u1->SuchText = QStringLiteral("Müller");
    for (int i = 1; i <= 3; ++i)
        u1->SuchIBDataSet.appendRow({int64_t(i)});
    // Rows count from 0 and the text from 1, so row 1 is hit 2.
    u1->SuchIBDataSet.setCurrentRow(1);
    ASSERT_FALSE(shownTexts.isEmpty());
    EXPECT_EQ(shownTexts.back(), QStringLiteral("Treffer 2 von 3 für \"Müller\""));

    // While a caller walks the rows with the controls disabled, nothing is shown.
    shownTexts.clear();
    u1->SuchIBDataSet.disableControls();
    u1->SuchIBDataSet.setCurrentRow(2);
    // Enabling the controls again does not make up for the skipped text; the next one comes with
    // the next move.
    u1->SuchIBDataSet.enableControls();
    EXPECT_TRUE(shownTexts.isEmpty());
}

TEST_F(U1DmTest, ProceduresRunWithTheirParametersInOrder)
{
    createHouseWithResidents();
    // A stand-in for the dunning procedure of the payments part: level S for the houses V..B.
    execMain(QStringLiteral("CREATE OR ALTER PROCEDURE BERECHNE_MAHNLISTE (D DATE, V INTEGER, B INTEGER, S INTEGER) AS "
                            "BEGIN UPDATE KONTEN SET KMAHNSTUFE = :S, MAHNDATUM = :D WHERE ONR BETWEEN :V AND :B "
                            "AND KNR = 100100; END"));
    // The procedure has to be committed before it can be called by name.
    mainConn().commitRetaining();
    u1->aIBStoredProc.setProcedure(QStringLiteral("BERECHNE_MAHNLISTE"));
    // The values go to D, V, B and S by position alone. Houses 5 to 5 and level 2 make a mix-up
    // visible: in another order the update would miss house 5 or write another level.
    u1->aIBStoredProc.ExecProc({QDate(2024, 5, 1), int64_t(5), int64_t(5), int64_t(2)});
    EXPECT_EQ(kovaro::test::queryColumn(mainConn(), QStringLiteral("select KMAHNSTUFE || ' ' || MAHNDATUM from KONTEN "
                                                                   "where ONR = 5 and KNR = 100100")),
              QStringList{QStringLiteral("2 2024-05-01")});
}

TEST_F(U1DmTest, QueryDatasetParametersFilterAndWalk)
{
    createHouseWithResidents();
    QueryDataset& ds = u1->ListenIBQuery;
    ds.setSql(QStringLiteral("select KNR, KBEZ from KONTEN where ONR = :IONR and KNR > :KNRAB order by KNR"));
    // Parameter names ignore case, and positions count from 0 in the order of the statement, so 1
    // is KNRAB.
    ds.setParam(QStringLiteral("ionr"), int64_t(5));
    ds.setParamAt(1, int64_t(100000));
    ds.open();
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_TRUE(ds.locate(QStringLiteral("KNR"), int64_t(100300)));
    EXPECT_EQ(db::toString(ds.fieldValue(QStringLiteral("kbez"))), QStringLiteral("Carla Weber"));

    // The record filter stays with the dataset when it opens again.
    ds.setFilter([](const MemoryDataset& t, const MemoryDataset::Row& row) {
        return db::toInt(t.valueIn(row, QStringLiteral("KNR"))) >= 100200;
    });
    EXPECT_EQ(ds.rowCount(), 2) << "Bernd Schulz, Carla Weber";
    ds.open();
    EXPECT_EQ(ds.rowCount(), 2);
    ds.setFilter(nullptr);
    EXPECT_EQ(ds.rowCount(), 3);

    int scrolled = 0;
    // Only real moves are reported: from row 0 to 1 and from 1 to 2. The call to first() and the
    // last next(), which finds no further row, add nothing.
    ds.afterScroll = [&](MemoryDataset&) { ++scrolled; };
    ds.first();
    while (ds.next()) {
    }
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_EQ(scrolled, 2);
    ds.close();
    EXPECT_EQ(ds.rowCount(), 0);
    // Reading a field of a closed dataset gives null and does not fail.
    EXPECT_TRUE(db::isNull(ds.fieldValue(QStringLiteral("KNR"))));
}

} // namespace
} // namespace kovaro::reports::test
