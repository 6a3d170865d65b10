// The field encodings of the exchange files, the fuel codes and the readers' field rules.
#include "heatingcosts/exchange_format.h"
#include "heatingcosts/export_records.h"

#include <gtest/gtest.h>

namespace kovaro::heating {
namespace {

// Compares the results of the format functions with literal values, so a change of width, filling
// or rounding shows up as a changed character. The writing side turns values into fixed-width text
// and throws when a value does not fit; the reading side turns such text back and answers with an
// empty result when it breaks a rule. The last test looks at whole records, where one field's
// width moves its neighbours. The tests share no state and can run in any order.
TEST(ExchangeFormat, FieldEncodings)
{
    struct Case
    {
        const char* name;
        QString actual;
        // Read back with fromUtf8, so the umlauts compare as characters: "Öl" counts as two and
        // gets three blanks in a field of five.
        const char* expected;
    };
    // Decimals are implied: two for amounts and areas (85.5 becomes 8550), three for quantities
    // (1500.5 becomes 1500500). A minus sign takes the first place of the width. The FLOAT row
    // needs rounding, because 800.123f widened to double lies just below 800.123 and truncation
    // would give 800122.
    const Case cases[] = {
        {"customer number 3.0", zeroFilled(QStringLiteral("4711"), 10, {}), "0000004711"},
        {"property key 3.0", zeroFilled(QStringLiteral("123456789"), 13, {}), "0000123456789"},
        {"date", ddmmyy(QDate(2025, 3, 9)), "090325"},
        {"no date", ddmmyy(QDate()), "      "},
        {"amount", amountField(Money::fromCents(123456), 10, {}), "0000123456"},
        {"negative amount", amountField(Money::fromCents(-1234), 10, {}), "-000001234"},
        {"amount without sign", unsignedAmountField(Money::fromCents(-197), 9, {}), "000000197"},
        {"quantity", quantityField(1500.5, 11, {}), "00001500500"},
        {"quantity of a FLOAT column", quantityField(double(800.123f), 11, {}), "00000800123"},
        {"area", areaField(85.5, 10, {}), "0000008550"},
        {"text filled", textField(QStringLiteral("Öl"), 5, {}, false), "Öl   "},
        {"text cut", textField(QStringLiteral("Heizungswartung"), 7, {}, true), "Heizung"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.name;
}

TEST(ExchangeFormat, AValueLongerThanItsFieldIsRefusedNamingTheField)
{
    // A try block instead of EXPECT_THROW, because the field, value and width inside the exception
    // are checked as well.
    try {
        (void)zeroFilled(QStringLiteral("12345678"), 7, QStringLiteral("Kundennummer"));
        FAIL() << "not refused";
    } catch (const FieldTooLong& e) {
        EXPECT_EQ(e.field(), QStringLiteral("Kundennummer"));
        EXPECT_EQ(e.value(), QStringLiteral("12345678"));
        EXPECT_EQ(e.width(), 7);
    }
    // Ten digits already fill the ten places, so the minus sign would be the eleventh character.
    EXPECT_THROW((void)amountField(Money::fromCents(-1000000000), 10, {}), FieldTooLong) << "sign needs a place";
    // The text has 21 characters for 20 places. With false as the last argument it is refused,
    // whereas true cuts it, as in the "text cut" row above.
    EXPECT_THROW((void)textField(QStringLiteral("001001.00-Nutzer-lang"), 20, {}, false), FieldTooLong);
}

TEST(ExchangeFormat, FuelCodesAndCostKinds)
{
    EXPECT_EQ(BrennstoffText(11), QStringLiteral("Öl in Liter"));
    EXPECT_EQ(BrennstoffEinheit(34), QStringLiteral("kWh"));
    // An unknown code or one without a unit gives an empty text, not an error.
    EXPECT_EQ(BrennstoffEinheit(100), QString());
    EXPECT_EQ(BrennstoffText(99), QString());
    for (int code : {33, 36, 44, 46, 53, 64, 65, 73, 76, 83, 86, 93, 97, 100, 197, 200})
        EXPECT_TRUE(BrennstoffOhneBestand(code)) << code;
    for (int code : {11, 12, 19, 22, 23, 24, 51, 52})
        EXPECT_FALSE(BrennstoffOhneBestand(code)) << code;

    // ASSERT ends the test here, before the lines below dereference an empty result.
    ASSERT_TRUE(costKindOf(50));
    EXPECT_EQ(costKindOf(50)->kostenschluessel, 29);
    EXPECT_EQ(costKindOf(50)->kennzeichen, QChar(u'H'));
    EXPECT_EQ(costKindOf(40)->kostenschluessel, 49);
    EXPECT_FALSE(costKindOf(60));
}

TEST(ExchangeFormat, FileNames)
{
    // Hour and minute have one digit each, so the expected 0905 proves the zero filling. The 2.1
    // names carry no time stamp at all.
    const QDateTime stamp(QDate(2026, 12, 14), QTime(9, 5));
    EXPECT_EQ(exportFileName(true, ExchangeVersion::V30, stamp), QStringLiteral("DTK300_202612140905.DAT"));
    EXPECT_EQ(exportFileName(false, ExchangeVersion::V30, stamp), QStringLiteral("DTM300_202612140905.DAT"));
    EXPECT_EQ(exportFileName(true, ExchangeVersion::V21, stamp), QStringLiteral("DTTECK"));
    EXPECT_EQ(exportFileName(false, ExchangeVersion::V21, stamp), QStringLiteral("DTTECE"));
}

TEST(ExchangeFormat, ReadersFieldRules)
{
    // A field of zeros is a valid amount of zero, not a missing one.
    EXPECT_EQ(impliedAmount(QStringLiteral("0000000000")), Money());
    EXPECT_EQ(impliedAmount(QStringLiteral("0000012345")), Money::fromCents(12345));
    EXPECT_FALSE(impliedAmount(QStringLiteral("00000123,4")));
    EXPECT_FALSE(impliedAmount(QStringLiteral("-000012345"))) << "the firm's fields carry no sign";
    EXPECT_FALSE(isWholeNumber(QStringLiteral("12 34")));
    EXPECT_FALSE(isWholeNumber(QStringLiteral("99999999999999999999"))) << "beyond 64 bits";
    EXPECT_EQ(ColumnNumber(QStringLiteral("X000120"), 2, 7), QStringLiteral("120"));
    // Leading zeros are dropped, but a field of zeros keeps one digit instead of becoming empty.
    EXPECT_EQ(ColumnNumber(QStringLiteral("X000000"), 2, 7), QStringLiteral("0"));
    // The two-digit year turns at 40: 39 is read as 2039, 40 as 1940.
    EXPECT_EQ(dateFromDdmmyy(QStringLiteral("311239")), QDate(2039, 12, 31));
    EXPECT_EQ(dateFromDdmmyy(QStringLiteral("010140")), QDate(1940, 1, 1));
    EXPECT_FALSE(dateFromDdmmyy(QStringLiteral("310225")));
    EXPECT_FALSE(dateFromDdmmyy(QStringLiteral("  0125")));
}

TEST(ExchangeFormat, LinesAreWindows1252WithCrLfAndEmptyLinesAreDropped)
{
    const QByteArray bytes = fileContent({QStringLiteral("Ä1"), QStringLiteral("ß")});
    // The literal is split after \xC4 because the compiler would otherwise take the following 1 as
    // a further hex digit of the escape.
    EXPECT_EQ(bytes, QByteArray("\xC4" "1\r\n\xDF\r\n"));
    // CR LF, a lone LF and a lone CR each end a line.
    EXPECT_EQ(recordLines(QByteArray("A1\r\n\r\n\nA2\rA3\r\n")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
}

// A three-digit fuel code shifts the 2.1 B1 record by one column; the zero runs are filled up to
// fixed columns, so the record keeps its length and its end.
TEST(ExportRecords, ThreeDigitFuelCodeStillEndsTheB1BlockAtColumn119)
{
    BSatzDaten b;
    b.kundennr = 4711;
    b.ordnungsbegriff = QStringLiteral("123456789");
    b.abrVon = QDate(2025, 1, 1);
    b.abrBis = QDate(2025, 12, 31);
    b.rueckgabeWaehrung = QStringLiteral("E");
    b.brennstoffart = 200;
    const QStringList r = BSaetze(b, ExchangeVersion::V21);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].size(), 128);
    // mid() counts from 0, so this is columns 36 to 38. The blanks below are columns 85 to 90, the
    // zeros 91 to 119, and the last nine characters 120 to 128.
    EXPECT_EQ(r[0].mid(35, 3), QStringLiteral("200"));
    EXPECT_EQ(r[0].mid(84, 6), QStringLiteral("      "));
    EXPECT_EQ(r[0].mid(90, 29), QString(29, u'0'));
    EXPECT_EQ(r[0].right(9), QStringLiteral("       B1"));
    const QStringList neu = BSaetze(b, ExchangeVersion::V30);
    EXPECT_EQ(neu[0].mid(46, 3), QStringLiteral("200"));
    EXPECT_EQ(neu[0].mid(49, 85), QString(85, u' '));
}

} // namespace
} // namespace kovaro::heating
