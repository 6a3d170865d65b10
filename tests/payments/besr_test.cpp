// The computed parts of Swiss inpayment slips.
#include "payments/besr.h"

#include "foundation/numbers.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Checks the computed digits and printed fields of Swiss payment slips against fixed values.
// Account digits are filled to 26 places and closed by a check digit; the orange slip carries this
// reference in its coding line, while the red slip leaves that line empty and has a red code
// instead. Texts with characters that cannot be converted yield a refusal message beforehand, or a
// ConversionError if they reach the computation.
TEST(Besr, CheckDigitAndReference)
{
    EXPECT_EQ(BesrPruefziffer(QStringLiteral("010000012345")), 8);
    EXPECT_EQ(BesrPruefziffer(QString()), 0);
    EXPECT_THROW((void)BesrPruefziffer(QStringLiteral("12a")), ConversionError);

    // The hyphen is dropped, 20 zeros fill the six digits to 26, and check digit 1 makes 27,
    // grouped as two digits and five blocks of five.
    const QString reference = BesrReference(BesrDigits(QStringLiteral("32-1206")));
    EXPECT_EQ(reference, QStringLiteral("321206") + QString(20, u'0') + u'1');
    EXPECT_EQ(BesrReferenceGrouped(reference), QStringLiteral("32 12060 00000 00000 00000 00001"));
    EXPECT_EQ(BesrReference(QString(30, u'1')).left(26), QString(26, u'1')) << "longer accounts keep their first 26 digits";
}

TEST(Besr, Slips)
{
    struct Case
    {
        const char* name;
        const char* participant;
        int64_t cents;
        BesrSettings settings;
        const char* francs;
        const char* rappen;
        const char* loc;
        const char* codingLine;
        const char* redCode;
    };
    const QString ref = QStringLiteral("321206") + QString(20, u'0') + u'1';
    // 12345 cents split into 123 and 45, and the coding line opens with 01, the amount in ten
    // digits and the check digit 8 tested above. With a zero or unprinted amount it opens with 042
    // and both amount fields stay empty. Participant 01-1852-7 becomes 010018527 because its
    // middle part is filled to six digits.
    const Case cases[] = {
        {"orange with amount", "01-1852-7", 12345, {true, true, false}, "123", "45", "",
         "0100000123458>{ref}+ 010018527>", ""},
        {"amount zero", "250090342", 0, {true, true, true}, "", "", "609", "042>{ref}+ 250090342>", ""},
        {"amount not printed", "250090342", 12345, {true, false, false}, "", "", "", "042>{ref}+ 250090342>", ""},
        {"red slip", "01 1852 7", 5, {false, true, true}, "0", "05", "105", "", "010018527>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BesrSlip slip = ComputeBesrSlip(QStringLiteral("321206"), QString::fromUtf8(c.participant),
                                              Money::fromCents(c.cents), c.settings);
        EXPECT_EQ(slip.francs, QString::fromUtf8(c.francs));
        EXPECT_EQ(slip.rappen, QString::fromUtf8(c.rappen));
        EXPECT_EQ(slip.loc, QString::fromUtf8(c.loc));
        EXPECT_EQ(slip.codingLine, QString::fromUtf8(c.codingLine).replace(QStringLiteral("{ref}"), ref));
        EXPECT_EQ(slip.redCode, QString::fromUtf8(c.redCode));
        EXPECT_EQ(slip.referenceGrouped.isEmpty(), !c.settings.orange);
    }
}

TEST(Besr, AccountTextsWithOtherCharactersAreRefusedBeforePrinting)
{
    // An empty result means no objection, so hyphens and blanks pass in both texts.
    EXPECT_EQ(BesrTextRefusal(QStringLiteral("32-12 06"), QStringLiteral("01-1852-7")), QString());
    const QString refusal = BesrTextRefusal(QStringLiteral("CH 32.1206"), QStringLiteral("01-1852-7"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"CH 32.1206\""))) << refusal.toStdString();
    EXPECT_FALSE(BesrTextRefusal(QStringLiteral("321206"), QStringLiteral("01/1852")).isEmpty());
    EXPECT_THROW((void)ComputeBesrSlip(QStringLiteral("CH 32.1206"), QStringLiteral("1"), Money(), BesrSettings()),
                 ConversionError);
}

} // namespace
} // namespace kovaro::test
