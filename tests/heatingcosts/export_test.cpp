// The export's two files, byte for byte, in both versions, and the failures that write no file.
#include "heatingcosts/export_run.h"

#include "export_fixture.h"

#include "foundation/tvars.h"
#include "support/sql_helpers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using heating::ExchangeVersion;

// The houses of export_fixture.h.
class ExportTest : public SqlTest
{
protected:
    // The base set-up runs first, then the houses go in over its connection. Costs are left out
    // here because they depend on the exchange version; the tests that need them call
    // ExportFixtureKosten themselves.
    void SetUp() override
    {
        SqlTest::SetUp();
        ExportFixtureHaeuser(conn());
    }

    // Opened without the text flag, so line ends reach the comparison as stored. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value; a file that fails to open is
    // reported by name and yields an empty array.
    static QByteArray fixture(const char* name)
    {
        QFile f(testDataPath(QStringLiteral("heatingcosts/data/") + QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    // Latin-1 turns each byte into one character, so the offsets given to mid() are byte columns
    // counted from 0. A file ending in CR LF leaves an empty last entry, which is why the expected
    // sizes are one above the number of records.
    static QStringList lines(const QByteArray& file) { return QString::fromLatin1(file).split(QStringLiteral("\r\n")); }
};

TEST_F(ExportTest, Version30FilesByteForByte)
{
    ExportFixtureKosten(conn(), ExchangeVersion::V30);
    const auto files = heating::SaveExportFiles(conn(), {1, 2, 3, 4}, ExchangeVersion::V30);
    EXPECT_EQ(files.haeuser, 3) << "house 3 has no fuel data";
    EXPECT_EQ(files.bkDatei, fixture("DTK300_export.DAT"));
    EXPECT_EQ(files.mlDatei, fixture("DTM300_export.DAT"));

    // The cases the fixture holds, read back by column.
    const QStringList bk = lines(files.bkDatei);
    // ASSERT, because the indexes up to 12 below would be out of range in a shorter file.
    ASSERT_EQ(bk.size(), 14) << "3 B, 10 K records and the end of the last line";
    // Two signed amounts of ten characters each, with the minus in front of the zeros. 1037 is
    // 1234 / 1.19, rounded.
    EXPECT_EQ(bk[2].mid(66, 20), QStringLiteral("-000001234-000001037")) << "the credit";
    EXPECT_EQ(bk[2].mid(59, 1), QStringLiteral("E")) << "a blank flag is written E";
    EXPECT_EQ(bk[3].mid(86, 12), QStringLiteral("010000000000")) << "0.99 of household services is written as zeros";
    // This and the next record are two parts of one cost: two digits, then ten digits of cents, so
    // 01 with 150.00 and 02 with 50.00.
    EXPECT_EQ(bk[4].mid(86, 12), QStringLiteral("010000015000"));
    EXPECT_EQ(bk[5].mid(86, 12), QStringLiteral("020000005000"));
    EXPECT_EQ(bk[4].mid(66, 10), bk[5].mid(66, 10)) << "each part carries the full amount";
    // Index 12 is the last of the 13 records: the third house's B record, with no K record behind
    // it.
    const QString pellets = bk[12];
    EXPECT_TRUE(pellets.startsWith(QStringLiteral("B03.01")));
    EXPECT_EQ(pellets.mid(60, 27), QStringLiteral("      000000000000000000000")) << "start stock and amount empty";

    const QStringList ml = lines(files.mlDatei);
    // The users of house 1 take indexes 0 to 2 and its L record index 3, so index 4 below is the
    // user of house 2.
    ASSERT_EQ(ml.size(), 9) << "house 1: 3 M + L, house 2: M + L, house 4: M + L, and the end of the last line";
    // This name fills the first 35 columns exactly (20 + 1 + 14) and leaves the first-name field
    // blank. The next record has its two names in separate fields.
    EXPECT_EQ(ml[1].mid(52, 70), QStringLiteral("Hohenzollern-Sigmari Friedrich-Karl") + QString(35, u' '));
    EXPECT_EQ(ml[2].mid(52, 70), QStringLiteral("Mecklenburg-Schwerin").leftJustified(35) +
                                     QStringLiteral("Marie-Charlotte").leftJustified(35));
    EXPECT_EQ(ml[4].mid(227, 45), QStringLiteral("54321     Gasdorf an der Elster").leftJustified(45))
        << "postal code, then the whole town";
}

TEST_F(ExportTest, Version21FilesByteForByte)
{
    ExportFixtureKosten(conn(), ExchangeVersion::V21);
    const auto files = heating::SaveExportFiles(conn(), {1, 2, 3, 4}, ExchangeVersion::V21);
    EXPECT_EQ(files.bkDatei, fixture("DTTECK"));
    EXPECT_EQ(files.mlDatei, fixture("DTTECE"));

    const QStringList bk = lines(files.bkDatei);
    ASSERT_EQ(bk.size(), 14) << "3 × B1/B2, 7 K records and the end of the last line";
    // The credit sits one index later than in 3.0 because the house data takes two records here.
    // The second amount also differs: 197 is 1234 - 1037, and the digits carry no minus.
    EXPECT_EQ(bk[3].mid(66, 19), QStringLiteral("000001234000000197A")) << "the credit";
    // 19958 is the 19 % contained in 125000: 125000 x 19 / 119 = 19957.98, rounded.
    EXPECT_EQ(bk[10].mid(55, 29), QStringLiteral("00010200750000125000000019958")) << "the gas invoices summed";
    const QStringList ml = lines(files.mlDatei);
    ASSERT_EQ(ml.size(), 19) << "5 users × M1/M2/M3, 3 L records and the end";
    // The third user of house 1 has indexes 6 to 8. Last and first name share one field here and
    // are cut at 27 characters, whereas an overlong customer number stops the export.
    EXPECT_EQ(ml[7].left(27), QStringLiteral("Mecklenburg-Schwerin Marie-"));
    EXPECT_EQ(ml[8].mid(90, 1), QStringLiteral("1")) << "VAT shown";
}

TEST_F(ExportTest, TheVersionIsTheSettingAtTheTimeOfTheRun)
{
    TVars vars;
    // The export reads its setting through this global pointer, so it is turned to a local object
    // for the two runs and put back before that object goes out of scope.
    TVars* const saved = Vars;
    Vars = &vars;
    vars.KovahkNeuStd = true;
    // No version is passed, so the setting decides. Two runs in one process show that it is read
    // again for each.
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
    // Guards on the test data itself: a shorter value would pass below without filling its field.
    // size() counts characters, so an umlaut counts once here and has to take one byte in the file
    // too.
    ASSERT_EQ(strasse.size(), 35);
    ASSERT_EQ(ort.size(), 35);
    ASSERT_EQ(kostenart.size(), 25);
    ASSERT_EQ(name.size(), 35);
    ASSERT_EQ(vname.size(), 35);
    // 4000000000 is above 2147483647, so the number would not survive a signed 32-bit integer.
    // Postal code and town share one column here, while the export gives them separate fields.
    exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                        "('5555555550010', 4000000000, 5, 1, '%1', '60594 %2')")
             .arg(strasse, ort));
    exec(QStringLiteral("INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART) VALUES "
                        "('555555555', 5, '2025-01-01', '2025-12-31', 'E', 44)"));
    exec(QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW) "
                        "VALUES (5, 1, '2025-01-01', '2025-12-31', '51', '005001.00', '%1', '%2', 80, 80)")
             .arg(name, vname));
    ExportKostenZeile(conn(), 5, 29, kostenart.toUtf8().constData(), nullptr, "2025-04-01", "119.00", "19.00", nullptr, 0, "0");
    exec(QStringLiteral("INSERT INTO ABRFIRM (ID, FIRMA, KUNDENNR) VALUES (1, 'Wärmemessdienst', '4000000000')"));

    const auto files = heating::SaveExportFiles(conn(), {5}, ExchangeVersion::V30);
    const QStringList bk = lines(files.bkDatei);
    ASSERT_EQ(bk.size(), 3);
    EXPECT_EQ(bk[0].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(bk[1].mid(6, 10), QStringLiteral("4000000000"));
    // The cost kind takes columns 34 to 58, and column 59 is the flag checked in the byte-for-byte
    // test; one character more would run into it.
    EXPECT_EQ(bk[1].mid(34, 25), kostenart);
    const QStringList ml = lines(files.mlDatei);
    ASSERT_EQ(ml.size(), 3);
    EXPECT_EQ(ml[0].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(ml[0].mid(52, 70), name + vname);
    // Street in columns 192 to 226, postal code padded to ten, then the town in 237 to 271.
    EXPECT_EQ(ml[0].mid(192, 80), strasse + QStringLiteral("60594     ") + ort);
    EXPECT_EQ(ml[1].mid(6, 10), QStringLiteral("4000000000"));
    EXPECT_EQ(text(QStringLiteral("SELECT KUNDENNR FROM ABRFIRM WHERE ID = 1")), QStringLiteral("4000000000"));
}

TEST_F(ExportTest, AValueTooLongForItsFieldStopsTheExport)
{
    ExportFixtureKosten(conn(), ExchangeVersion::V21);
    exec(QStringLiteral("UPDATE SET_A SET KUNDENNR = 12345678 WHERE ONR = 2"));
    // Caught by hand instead of with EXPECT_THROW, because both texts of the exception are
    // checked. FAIL is reached when the call returns normally.
    try {
        (void)heating::SaveExportFiles(conn(), {1, 2, 4}, ExchangeVersion::V21);
        FAIL() << "an eight-digit customer number went into a seven-digit field";
    } catch (const heating::ExportFailure& e) {
        EXPECT_EQ(e.numbered(), QStringLiteral("Error 0010 : Fehler MainForm : Speichern"));
        EXPECT_EQ(e.detail(), QStringLiteral("Objekt 002, B-Satz: Kundennummer \"12345678\" ist länger als die 7 Zeichen "
                                             "des Feldes."));
    }
    // In 3.0 the field has ten digits.
    ExportFixtureKosten(conn(), ExchangeVersion::V30);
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
