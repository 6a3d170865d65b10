// The DTAUS records byte for byte against a file assembled by hand from the record tables.
#include "payments_fixture.h"

#include "foundation/text_files.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Checks the builders of the fixed-width DTAUS records and the helpers that prepare their text
// fields. A group is one A record of 128 bytes, a C record of 256 bytes per payment and an E
// record of 128 bytes. The C builder adds each accepted payment to a DtausSums, from which the E
// builder then fills the trailer, so the trailer has to be built last and from the same object.
TEST(DtausRecords, TwoGroupsMatchTheHandWrittenFile)
{
    QByteArray file;
    for (const FixtureGroup& g : fixtureGroups()) {
        // A fresh object per group keeps the payments of one group out of the trailer of the next.
        DtausSums sums;
        file += DtausBuildARecord(true, g.blz, g.name, "150324", g.konto);
        for (const FixturePayment& p : g.payments)
            file += DtausBuildCRecord(p.blz, p.konto, kDtausTextKeyTransfer, g.blz, g.konto, p.name, g.name,
                                      p.purpose1, p.purpose2, Money::fromCents(p.cents), sums);
        EXPECT_EQ(sums.count, int(g.payments.size()));
        file += DtausBuildERecord(sums);
    }
    const QByteArray expected = readBytes(paymentsData(QStringLiteral("dtaus_zwei_gruppen.bin")));
    ASSERT_EQ(expected.size(), 2 * 128 + 5 * 256 + 2 * 128);
    // Comparing byte by byte names the first wrong position, which leads to the field. The loop
    // ends with the expected size, so surplus bytes in file are caught only by the full comparison
    // after it.
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(file.at(i), expected.at(i)) << "first difference at byte " << i;
    EXPECT_EQ(file, expected);
}

TEST(DtausRecords, ControlCharactersInNamesAndPurposesBecomeBlanks)
{
    DtausSums sums;
    // The names and the first purpose pass through DtausText, while the second purpose goes in
    // raw, so the builder itself has to replace control characters. The explicit length 9 keeps
    // the zero byte inside "Haus\0verw", where the conversion would otherwise stop.
    const QByteArray c = DtausBuildCRecord("37040044", "1234567", kDtausTextKeyTransfer, "1", "2",
                                           DtausText(QStringLiteral("Anna\nM\x1Cller"), 27),
                                           DtausText(QString::fromUtf8("Haus\0verw", 9), 27),
                                           DtausText(QStringLiteral("Miete\r\n\x1E"), 27), "\x1F\x07", Money::fromCents(100), sums);
    EXPECT_EQ(c.size(), 256);
    for (const char b : c)
        EXPECT_GE(static_cast<unsigned char>(b), 0x20u) << c.toStdString();
    EXPECT_TRUE(c.contains("ANNA M LLER"));
    EXPECT_TRUE(c.contains("HAUS VERW"));
    // Each control character becomes its own blank: CR, LF and 0x1E give three.
    EXPECT_TRUE(c.contains("MIETE   "));
    const QByteArray a = DtausBuildARecord(false, "37040044", "Haus\tverwaltung", "150324", "1234567");
    EXPECT_TRUE(a.contains("HAUS VERWALTUNG"));
}

TEST(DtausRecords, SumsFollowTheCounterpartysDigits)
{
    DtausSums sums;
    // Here the digits are filtered out first: the bank code gives 370400449, cut to 37040044, and
    // the account gives 1234567, filled to ten places. The sums use these cleaned values.
    const QByteArray c = DtausBuildCRecord("BLZ 370-400-44 9", "12 345-67", kDtausTextKeyDebitMandate, "1", "2", "N",
                                           "O", "P", "Q", Money::fromCents(123450), sums);
    EXPECT_EQ(c.size(), 256);
    EXPECT_EQ(c.mid(13, 8), "37040044") << "only the first eight digits of the bank code";
    EXPECT_EQ(c.mid(21, 10), "0001234567");
    EXPECT_EQ(c.mid(44, 5), "05000");
    EXPECT_EQ(c.mid(79, 11), "00000123450");
    EXPECT_EQ(sums.blzSum, 37040044);
    EXPECT_EQ(sums.kontoSum, 1234567);
    EXPECT_EQ(sums.amountSum, Money::fromCents(123450));

    const QByteArray a = DtausBuildARecord(false, "370 400", raw("Gläubiger"), "010124", "12");
    EXPECT_EQ(a.size(), 128);
    EXPECT_EQ(a.mid(5, 2), "LK");
    EXPECT_EQ(a.mid(7, 8), "03700400") << "the ordering bank code is filled, not filtered: its blank becomes a zero";
    EXPECT_EQ(a.mid(23, 27), QByteArray("GL\x8E" "UBIGER") + QByteArray(18, ' '));
    EXPECT_EQ(a.right(1), "1");
}

TEST(DtausRecords, AmountsWithoutRoomAreRefusedAndLeaveTheSums)
{
    for (const int64_t cents : {int64_t(0), int64_t(-100), int64_t(100000000000)}) {
        DtausSums sums;
        // Starting from values other than zero shows that a refused payment neither adds to the
        // sums nor resets them. The amount is thus checked before anything is added.
        sums.count = 1;
        sums.amountSum = Money::fromCents(500);
        try {
            (void)DtausBuildCRecord("1", "2", kDtausTextKeyTransfer, "3", "4", raw("Jörg Bauer"), "O", "P", "Q",
                                    Money::fromCents(cents), sums);
            ADD_FAILURE() << cents << " was accepted";
        } catch (const DtausAmountError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"Jörg Bauer\""))) << e.what();
        }
        EXPECT_EQ(sums.count, 1);
        EXPECT_EQ(sums.amountSum, Money::fromCents(500));
        EXPECT_EQ(sums.blzSum, 0);
    }
    // The largest accepted amount, 999,999,999.99, fills all eleven places; one cent more is
    // refused above.
    DtausSums largest;
    EXPECT_EQ(DtausBuildCRecord("1", "2", kDtausTextKeyTransfer, "3", "4", "N", "O", "P", "Q",
                                Money::fromCents(99999999999), largest)
                  .mid(79, 11),
              "99999999999");
}

TEST(DtausRecords, TransliterationAndCharacterMap)
{
    EXPECT_EQ(DtausTransliterate(raw("Grünweg")), "Gruenweg");
    // Umlauts grow to two letters here, Ä to AE and ß to ss, so the text can get longer and has to
    // be fitted to its field afterwards.
    EXPECT_EQ(DtausTransliterate(raw("ÀÁÄÈÉÌÍÒÓÖÙÚÜß·àáäèéìíòóöùúüÿ")), raw("AAAEEEIIOOOEUUUEss aaaeeeiioooeuuueÿ"));

    // This map works in place and gives one byte per character, so field positions in a finished
    // record do not shift. Both cases of an umlaut end in the same byte.
    QByteArray record = raw("àÁèÉìÍòÓùÚäÄöÖüÜßÿxZ");
    DtausMapCharset(record);
    EXPECT_EQ(record, QByteArray("AAEEIIOOUU\x8E\x8E\x99\x99\x9A\x9A\xE1\xFFxZ")) << "lower-case letters are left to the builders";

    struct Case
    {
        int mode;
        char pad;
        QByteArray in;
        int width;
        QByteArray out;
    };
    // Mode 1 fills on the right and mode 0 on the left. Mode 0 also turns inner blanks into the
    // fill character, so "123 456" becomes 0001230456. Text that is too long keeps its beginning.
    for (const Case& c : {Case{1, ' ', "AB", 5, "AB   "}, Case{0, '0', "12", 5, "00012"}, Case{0, '0', "123 456", 10, "0001230456"},
                          Case{1, ' ', "ABCDEFG", 4, "ABCD"}, Case{0, '0', "", 3, "000"}}) {
        QByteArray field = c.in;
        DtausPadField(c.mode, c.pad, field, c.width);
        EXPECT_EQ(field, c.out) << c.in.constData();
    }
}

TEST(DtausRecords, TrailerCountsAndSums)
{
    DtausSums sums;
    for (const int64_t cents : {1000, 2000, 3050})
        (void)DtausBuildCRecord("", "", kDtausTextKeyTransfer, "1", "2", "N", "O", "P", "Q", Money::fromCents(cents), sums);
    const QByteArray e = DtausBuildERecord(sums);
    EXPECT_EQ(e.size(), 128);
    EXPECT_EQ(e.mid(10, 7), "0000003");
    // 1000 + 2000 + 3050 = 6050 cents, filled to 13 places.
    EXPECT_EQ(e.mid(64, 13), "0000000006050");
    EXPECT_EQ(e.mid(30, 34), QByteArray(34, '0')) << "empty bank codes and accounts add nothing";
}

} // namespace
} // namespace kovaro::test
