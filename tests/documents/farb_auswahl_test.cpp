/*
 * Pins the colour picker's rules without opening a window: the five tint rows of a base colour,
 * the captions, the values handed to the text, and the change and custom colour bookkeeping of
 * FarbAuswahl. Colours hold blue in the high byte and red in the low one, so 0x0000FF is red and
 * 0xFFFF00 is aqua.
 */
#include "documents/farb_auswahl.h"

#include <gtest/gtest.h>

namespace kovaro {
namespace {

TEST(FarbAuswahlTest, TintRowsFollowTheBrightness)
{
    // The expected channels are the exact results rounded to the nearest whole number, halves up.
    // Black lightened by 25 gives 191.25, so 0xBF; white darkened to 90 gives 229.5, so 0xE6.
    struct Fall
    {
        FarbWert farbe;
        std::array<FarbWert, 5> toene;
    } faelle[] = {
        // dark (black): lighten 50, 35, 25, 15, 5 (x := 255 - p * (255 - x) / 100)
        {0x000000, {0x808080, 0xA6A6A6, 0xBFBFBF, 0xD9D9D9, 0xF2F2F2}},
        // light (white): darkened to 90, 75, 50, 25, 10
        {0xFFFFFF, {0xE6E6E6, 0xBFBFBF, 0x808080, 0x404040, 0x1A1A1A}},
        // medium (red $0000FF): lighten 80, 60, 40, darken 75, 50
        {0x0000FF, {0x3333FF, 0x6666FF, 0x9999FF, 0x0000BF, 0x000080}},
    };
    for (const auto& f : faelle) {
        const auto t = FarbToene(f.farbe);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(t[size_t(i)], f.toene[size_t(i)]) << std::hex << f.farbe << " row " << i;
    }
}

TEST(FarbAuswahlTest, CaptionsAreCssKeywordsOrHex)
{
    EXPECT_EQ(FarbName(0x0000FF), QStringLiteral("red"));
    EXPECT_EQ(FarbName(0xFFFF00), QStringLiteral("aqua")); // before "cyan"
    EXPECT_EQ(FarbName(0x000000), QStringLiteral("black"));
    EXPECT_EQ(FarbName(kFarbeSystemFenster), QStringLiteral("window"));
    EXPECT_EQ(FarbName(kFarbeSystemFensterText), QStringLiteral("windowtext"));
    // Without a matching keyword the caption is the value itself, padded to six digits.
    EXPECT_EQ(FarbName(0x50D092), QStringLiteral("$50D092"));
    EXPECT_EQ(FarbName(0x0000C0), QStringLiteral("$0000C0"));
}

TEST(FarbAuswahlTest, ValuesReachingTheText)
{
    EXPECT_EQ(SchriftFarbeFuerText(kFarbeAutomatisch), 0u);
    EXPECT_EQ(SchriftFarbeFuerText(kFarbeSystemFensterText), 0u);
    EXPECT_EQ(SchriftFarbeFuerText(kFarbeSystemFenster), 0xFFFFFFu);
    EXPECT_EQ(SchriftFarbeFuerText(0x123456), 0x123456u);
    EXPECT_EQ(HintergrundFarbeFuerText(kFarbeAutomatisch), 0xFFFFFFu);
    // Black chosen for the background stays black; only "automatic" is white.
    EXPECT_EQ(HintergrundFarbeFuerText(0), 0u);
}

TEST(FarbAuswahlTest, OnlyAChangeCountsAndCustomColoursRepeat)
{
    FarbAuswahl a;
    EXPECT_EQ(a.Color(), kFarbeAutomatisch);
    EXPECT_FALSE(a.SetColor(kFarbeAutomatisch));
    EXPECT_TRUE(a.SetColor(0x0000FF));
    EXPECT_FALSE(a.SetColor(0x0000FF));
    // Black has the value 0 and still counts as a choice of its own, distinct from automatic.
    EXPECT_TRUE(a.SetColor(0));
    EXPECT_EQ(a.Color(), 0u);
    // Duplicates are kept, so the size grows with each call.
    a.EigeneFarbeHinzu(0x0000FF);
    a.EigeneFarbeHinzu(0x0000FF);
    EXPECT_EQ(a.EigeneFarben().size(), 2u);
}

TEST(FarbAuswahlTest, SchemesAndStandardColours)
{
    EXPECT_STREQ(FarbSchemata()[0].name, "Default");
    EXPECT_STREQ(FarbSchemata()[5].name, "Theme5");
    EXPECT_EQ(FarbSchemata()[0].farben[0], kFarbeSystemFenster);
    EXPECT_EQ(StandardFarben()[9], 0xA03070u);
}

} // namespace
} // namespace kovaro
