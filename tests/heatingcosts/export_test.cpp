// The export's two files, byte for byte, in both versions, and the failures that write no file.
#include "heatingcosts/export_run.h"

#include "foundation/tvars.h"
#include "support/sql_helpers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using heating::ExchangeVersion;

// House 1: oil with stock, every cost kind (a credit, household services of 0.99 and a posting with
// two parts), unit 1 with two users (the second with a name of exactly 35 characters), unit 2 with a
// name of 36 characters, unit 3 without A record. House 2: gas (no stock); its three invoices are
// three cost rows in 3.0 and one summed row in 2.1, as the review collects them. House 3: no fuel
// data. House 4: pellets without start stock and start amount, no costs.
class ExportTest : public SqlTest
{
protected:
    void SetUp() override
    {
        SqlTest::SetUp();
        for (const char* sql : {
                 "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                 "('1234567890010', 4711, 1, 1, 'Hauptstraße 1', '12345 Musterstadt')",
                 "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                 "('1234567890020', 4711, 1, 2, 'Hauptstraße 1', '12345 Musterstadt')",
                 "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                 "('2222222220010', 4711, 2, 1, 'Gasweg 7', '54321 Gasdorf an der Elster')",
                 "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                 "('3333333330010', 4711, 3, 1, 'Ohneweg 3', '33333 Nirgends')",
                 "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                 "('4444444440010', 4711, 4, 1, 'Pelletpfad 4', '44444 Holzhausen')",
                 "INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART, "
                 "ANFANGSBESTAND, ANFANGSDATUM, ENDBESTAND, ENDDATUM, ANFANGSBETRAG, ENDBETRAG) VALUES "
                 "('123456789', 1, '2025-01-01', '2025-12-31', 'E', 11, 1500.5, '2025-01-01', 800.25, '2025-12-31', "
                 "1200.4, 640.2)",
                 "INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART) VALUES "
                 "('222222222', 2, '2025-01-01', '2025-12-31', 'E', 33)",
                 "INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART, "
                 "ANFANGSDATUM, ENDBESTAND, ENDDATUM) VALUES "
                 "('444444444', 4, '2025-01-01', '2025-12-31', 'E', 23, '2025-01-01', 3.5, '2025-12-31')",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
                 "VALUES (1, 1, '2025-01-01', '2025-06-30', '11', '001001.00', 'Mustermann', 'Max', 72.25, 70, 'N')",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
                 "VALUES (1, 1, '2025-07-01', '2025-12-31', '12', '001001.01', 'Hohenzollern-Sigmari', 'Friedrich-Karl', "
                 "72.25, 70, 'N')",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
                 "VALUES (1, 2, '2025-01-01', '2025-12-31', '13', '001002.00', 'Mecklenburg-Schwerin', 'Marie-Charlotte', "
                 "85.5, 85.5, 'J')",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
                 "VALUES (1, 3, '2025-01-01', '2025-12-31', '14', '001003.00', 'Ohnesatz', 'Olga', 40, 40, 'N')",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, QM, QMWARMW) "
                 "VALUES (2, 1, '2025-01-01', '2025-12-31', '21', '002001.00', 'Gasmann', 60, 60)",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, QM, QMWARMW) "
                 "VALUES (3, 1, '2025-01-01', '2025-12-31', '31', '003001.00', 'Niemand', 50, 50)",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW) "
                 "VALUES (4, 1, '2025-01-01', '2025-12-31', '41', '004001.00', 'Holz', 'Hanna', 99.99, 99.99)",
                 "INSERT INTO HK_KOSTEN (ONR, KOSTENSCHLUESSEL, RECHNUNGSDATUM, BETRAG, MWST) VALUES "
                 "(3, 29, '2025-05-05', 10, 1)",
             })
            exec(QString::fromUtf8(sql));
    }

    static void kosten(int onr, int schluessel, const char* art, const char* kennz, const char* datum, const char* betrag,
                       const char* mwst, const char* menge, int hdart, const char* hdbetrag)
    {
        exec(QStringLiteral("INSERT INTO HK_KOSTEN (ONR, IHEIZEXT, KOSTENSCHLUESSEL, KOSTENART, KENNZEICHEN, RECHNUNGSDATUM, "
                            "BETRAG, MWST, MENGE, WAEHRUNG, HDART, HDBETRAG) VALUES (%1, %2, %3, '%4', %5, '%6', %7, %8, "
                            "%9, 'EUR', %10, %11)")
                 .arg(onr)
                 .arg(schluessel / 10 * 10)
                 .arg(schluessel)
                 .arg(QString::fromUtf8(art), kennz ? QStringLiteral("'%1'").arg(QString::fromUtf8(kennz)) : QStringLiteral("NULL"),
                      QString::fromLatin1(datum), QString::fromLatin1(betrag), QString::fromLatin1(mwst),
                      menge ? QString::fromLatin1(menge) : QStringLiteral("NULL"))
                 .arg(hdart)
                 .arg(QString::fromLatin1(hdbetrag)));
    }

    /// The cost rows the review leaves for each version.
    static void kostenFuer(ExchangeVersion v)
    {
        const bool neu = v == ExchangeVersion::V30;
        kosten(1, 19, "Heizöl Lieferung März", nullptr, "2025-03-10", "2380.00", "380.00", "2000.5", 0, "0");
        kosten(1, 29, "Wartung Gutschrift", " ", "2025-05-02", "-12.34", "-1.97", nullptr, 0, "0");
        kosten(1, 29, "Schornsteinfeger", nullptr, "2025-06-01", "119.00", "19.00", nullptr, 1, "0.99");
        if (neu) {
            kosten(1, 29, "Heizungswartung Brenner", "H", "2025-07-01", "238.00", "38.00", nullptr, 1, "150.00");
            kosten(1, 29, "Heizungswartung Brenner", "H", "2025-07-01", "238.00", "38.00", nullptr, 2, "50.00");
        } else {
            kosten(1, 29, "Heizungswartung Brenner", "H", "2025-07-01", "238.00", "38.00", nullptr, 0, "0");
        }
        kosten(1, 39, "Warmwasser Zusatz", "W", "2025-08-01", "50.00", "7.98", nullptr, 0, "0");
        kosten(1, 49, "Kaltwasser", "K", "2025-09-01", "300.00", "19.63", nullptr, 0, "0");
        if (neu) {
            kosten(2, 19, "Erdgas", nullptr, "2025-02-01", "500.00", "79.83", "4000.5", 0, "0");
            kosten(2, 19, "Erdgas", nullptr, "2025-06-01", "300.00", "47.90", "2500", 0, "0");
            kosten(2, 19, "Erdgas", nullptr, "2025-10-01", "450.00", "71.85", "3700.25", 0, "0");
        } else {
            kosten(2, 19, "Erdgas", nullptr, "2025-10-01", "1250.00", "199.58", "10200.75", 0, "0");
        }
    }

    static QByteArray fixture(const char* name)
    {
        QFile f(testDataPath(QStringLiteral("heatingcosts/data/") + QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    static QStringList lines(const QByteArray& file) { return QString::fromLatin1(file).split(QStringLiteral("\r\n")); }
};

TEST_F(ExportTest, Version30FilesByteForByte)
{
    kostenFuer(ExchangeVersion::V30);
    const auto files = heating::SaveExportFiles(conn(), {1, 2, 3, 4}, ExchangeVersion::V30);
    EXPECT_EQ(files.haeuser, 3) << "house 3 has no fuel data";
    EXPECT_EQ(files.bkDatei, fixture("DTK300_export.DAT"));
    EXPECT_EQ(files.mlDatei, fixture("DTM300_export.DAT"));

    // The cases the fixture holds, read back by column.
    const QStringList bk = lines(files.bkDatei);
    ASSERT_EQ(bk.size(), 14) << "3 B, 10 K records and the end of the last line";
    EXPECT_EQ(bk[2].mid(66, 20), QStringLiteral("-000001234-000001037")) << "the credit";
    EXPECT_EQ(bk[2].mid(59, 1), QStringLiteral("E")) << "a blank flag is written E";
    EXPECT_EQ(bk[3].mid(86, 12), QStringLiteral("010000000000")) << "0.99 of household services is written as zeros";
    EXPECT_EQ(bk[4].mid(86, 12), QStringLiteral("010000015000"));
    EXPECT_EQ(bk[5].mid(86, 12), QStringLiteral("020000005000"));
    EXPECT_EQ(bk[4].mid(66, 10), bk[5].mid(66, 10)) << "each part carries the full amount";
    const QString pellets = bk[12];
    EXPECT_TRUE(pellets.startsWith(QStringLiteral("B03.01")));
    EXPECT_EQ(pellets.mid(60, 27), QStringLiteral("      000000000000000000000")) << "start stock and amount empty";

    const QStringList ml = lines(files.mlDatei);
    ASSERT_EQ(ml.size(), 9) << "house 1: 3 M + L, house 2: M + L, house 4: M + L, and the end of the last line";
    EXPECT_EQ(ml[1].mid(52, 70), QStringLiteral("Hohenzollern-Sigmari Friedrich-Karl") + QString(35, u' '));
    EXPECT_EQ(ml[2].mid(52, 70), QStringLiteral("Mecklenburg-Schwerin").leftJustified(35) +
                                     QStringLiteral("Marie-Charlotte").leftJustified(35));
    EXPECT_EQ(ml[4].mid(227, 45), QStringLiteral("54321     Gasdorf an der Elster").leftJustified(45))
        << "postal code, then the whole town";
}

TEST_F(ExportTest, Version21FilesByteForByte)
{
    kostenFuer(ExchangeVersion::V21);
    const auto files = heating::SaveExportFiles(conn(), {1, 2, 3, 4}, ExchangeVersion::V21);
    EXPECT_EQ(files.bkDatei, fixture("DTTECK"));
    EXPECT_EQ(files.mlDatei, fixture("DTTECE"));

    const QStringList bk = lines(files.bkDatei);
    ASSERT_EQ(bk.size(), 14) << "3 × B1/B2, 7 K records and the end of the last line";
    EXPECT_EQ(bk[3].mid(66, 19), QStringLiteral("000001234000000197A")) << "the credit";
    EXPECT_EQ(bk[10].mid(55, 29), QStringLiteral("00010200750000125000000019958")) << "the gas invoices summed";
    const QStringList ml = lines(files.mlDatei);
    ASSERT_EQ(ml.size(), 19) << "5 users × M1/M2/M3, 3 L records and the end";
    EXPECT_EQ(ml[7].left(27), QStringLiteral("Mecklenburg-Schwerin Marie-"));
    EXPECT_EQ(ml[8].mid(90, 1), QStringLiteral("1")) << "VAT shown";
}

TEST_F(ExportTest, TheVersionIsTheSettingAtTheTimeOfTheRun)
{
    TVars vars;
    TVars* const saved = Vars;
    Vars = &vars;
    vars.KovahkNeuStd = true;
    const QByteArray neu = heating::SaveExportFiles(conn(), {4}).bkDatei;
    vars.KovahkNeuStd = false;
    const QByteArray alt = heating::SaveExportFiles(conn(), {4}).bkDatei;
    Vars = saved;
    EXPECT_TRUE(neu.startsWith("B03.01"));
    EXPECT_TRUE(alt.startsWith("B0004711"));
}

// Every field of the 3.0 records as wide as the record carries it: a customer number of ten digits,
// the cost kind of 25 characters, the users' names and the house's street and town of 35 each.
TEST_F(ExportTest, Version30FieldsGoOutWhole)
{
    const QString strasse = QStringLiteral("Kurfürstin-Sophie-Charlotte-Str. 12");
    const QString ort = QStringLiteral("Frankfurt am Main-Sachsenhausen-Süd");
    const QString kostenart = QStringLiteral("Wartung Brenner u. Pumpen");
    const QString name = QStringLiteral("Mecklenburg-Schwerin-Hohenzollern-S");
    const QString vname = QStringLiteral("Marie-Charlotte Friederike Luise A.");
    ASSERT_EQ(strasse.size(), 35);
    ASSERT_EQ(ort.size(), 35);
    ASSERT_EQ(kostenart.size(), 25);
    ASSERT_EQ(name.size(), 35);
    ASSERT_EQ(vname.size(), 35);
    exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                        "('5555555550010', 4000000000, 5, 1, '%1', '60594 %2')")
             .arg(strasse, ort));
    exec(QStringLiteral("INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART) VALUES "
                        "('555555555', 5, '2025-01-01', '2025-12-31', 'E', 44)"));
    exec(QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW) "
                        "VALUES (5, 1, '2025-01-01', '2025-12-31', '51', '005001.00', '%1', '%2', 80, 80)")
             .arg(name, vname));
    kosten(5, 29, kostenart.toUtf8().constData(), nullptr, "2025-04-01", "119.00", "19.00", nullptr, 0, "0");
    exec(QStringLiteral("INSERT INTO ABRFIRM (ID, FIRMA, KUNDENNR) VALUES (1, 'Wärmemessdienst', '4000000000')"));

    const auto files = heating::SaveExportFiles(conn(), {5}, ExchangeVersion::V30);
    const QStringList bk = lines(files.bkDatei);
    ASSERT_EQ(bk.size(), 3);
    EXPECT_EQ(bk[0].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(bk[1].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(bk[1].mid(34, 25), kostenart);
    const QStringList ml = lines(files.mlDatei);
    ASSERT_EQ(ml.size(), 3);
    EXPECT_EQ(ml[0].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(ml[0].mid(52, 70), name + vname);
    EXPECT_EQ(ml[0].mid(192, 80), strasse + QStringLiteral("60594     ") + ort);
    EXPECT_EQ(ml[1].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(text(QStringLiteral("SELECT KUNDENNR FROM ABRFIRM WHERE ID = 1")), QStringLiteral("4000000000"));
}

TEST_F(ExportTest, AValueTooLongForItsFieldStopsTheExport)
{
    kostenFuer(ExchangeVersion::V21);
    exec(QStringLiteral("UPDATE SET_A SET KUNDENNR = 12345678 WHERE ONR = 2"));
    try {
        (void)heating::SaveExportFiles(conn(), {1, 2, 4}, ExchangeVersion::V21);
        FAIL() << "an eight-digit customer number went into a seven-digit field";
    } catch (const heating::ExportFailure& e) {
        EXPECT_EQ(e.numbered(), QStringLiteral("Error 0010 : Fehler MainForm : Speichern"));
        EXPECT_EQ(e.detail(), QStringLiteral("Objekt 002, B-Satz: Kundennummer \"12345678\" ist länger als die 7 Zeichen "
                                             "des Feldes."));
    }
    // In 3.0 the field has ten digits.
    kostenFuer(ExchangeVersion::V30);
    EXPECT_NO_THROW((void)heating::SaveExportFiles(conn(), {2}, ExchangeVersion::V30));
}

TEST_F(ExportTest, ARecordOfTheWrongLengthStopsTheExport)
{
    // 2.1 writes the unit key as stored: a short key would shift every later column.
    exec(QStringLiteral("UPDATE SET_A SET ORDNUNGSBEGRIFF = '444444444' WHERE ONR = 4"));
    try {
        (void)heating::SaveExportFiles(conn(), {4}, ExchangeVersion::V21);
        FAIL() << "a record of 124 characters was written";
    } catch (const heating::ExportFailure& e) {
        EXPECT_EQ(e.numbered(), QStringLiteral("Error 0011 : Fehler MainForm : M-Satz"));
        EXPECT_EQ(e.detail(), QStringLiteral("Objekt 004: M1-Satz hat 124 statt 128 Zeichen."));
    }
}

} // namespace
} // namespace kovaro::test
