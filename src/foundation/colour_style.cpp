/*
 * Holds the fixed table of colour styles and reads the user's choice from the INI file. A style
 * number is the index into that table, and the same number is what the INI stores. Both the lookup
 * and the reading replace a number outside the table with the default. `ReadAppStyle` only returns
 * the number; putting it into `AppStyle` is up to the caller.
 */
#include "foundation/colour_style.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"

#include <array>

namespace kovaro {

int AppStyle = DefaultAppStyle;
bool IsVista = true;

namespace {

// The colours are written as 0xRRGGBB without alpha; QColor ignores the alpha of a QRgb and makes
// them opaque. Captions are read as UTF-8 because of umlauts as in "Office Grün".
ColourStyle style(const char* skin, const char* caption, QRgb background, QRgb oddRow, QRgb labelFont)
{
    return {QString::fromLatin1(skin), QString::fromUtf8(caption), QColor(background), QColor(oddRow),
            QColor(labelFont)};
}

const std::array<ColourStyle, ColourStyleCount>& styles()
{
    // The order is part of the stored setting: row 0 is "Black", 12 the default "Office2007Blue",
    // 20 "Xmas2008Blue". Inserting or moving a row would give users another style than the one
    // they chose.
    static const std::array<ColourStyle, ColourStyleCount> table{{
        style("Black", "Schwarz", 0xF0F1F2, 0xF2F2F2, 0x464646),
        style("Blue", "Blau", 0xE3EFFF, 0xEDF6FD, 0x15428B),
        style("Caramel", "Caramel", 0xF7F5F1, 0xFBF8F0, 0x000000),
        style("Coffee", "Coffee", 0xFEFEFC, 0xFBF8F0, 0x000000),
        style("GlassOceans", "Ozean", 0xF7FDFF, 0xEDF6FD, 0x000000),
        style("iMaginary", "Imagine", 0xFAFAFA, 0xF2F2F2, 0x000000),
        style("Lilian", "Lilie", 0xF9F9FB, 0xF1F2F7, 0x000000),
        style("LiquidSky", "Sky", 0xFAFDFF, 0xF2F9FE, 0x000000),
        style("LondonLiquidSky", "Dark Sky ", 0xF8FAFC, 0xF3F5F7, 0x000000),
        style("McSkin", "McSkin", 0xE8E8E8, 0xF2F2F2, 0x000000),
        style("MoneyTwins", "MoneyTwins", 0xE3F1FE, 0xEDF6FD, 0x10257F),
        style("Office2007Black", "Office Schwarz", 0xF0F1F2, 0xF2F2F2, 0x464646),
        style("Office2007Blue", "Office Blau", 0xE3EFFF, 0xEDF6FD, 0x15428B),
        style("Office2007Green", "Office Grün", 0xDEEFE5, 0xF1F8F5, 0x2D4939),
        style("Office2007Pink", "Office Pink", 0xEEDEE2, 0xF8F1F3, 0xC43D41),
        style("Office2007Silver", "Office Silber", 0xF0F1F2, 0xF2F2F2, 0x4C535C),
        style("Silver", "Silber", 0xAAAEB5, 0xF2F2F2, 0x4C535C),
        style("Stardust", "Stardust", 0xFCFBFD, 0xEFF2F8, 0x000000),
        style("UserSkin", "Schwarz (2)", 0xF0F1F2, 0xF2F2F2, 0x464646),
        style("Valentine", "Valentine", 0xFFEAEA, 0xFFEAEA, 0x464646),
        style("Xmas2008Blue", "Weihnachten", 0xE3EFFF, 0xEDF6FD, 0x15428B),
    }};
    return table;
}

} // namespace

const ColourStyle& colourStyle(int appStyle)
{
    // -1 and 21 both end at row 12. The test must precede the cast to size_t, which would turn -1
    // into a huge index.
    if (appStyle < 0 || appStyle >= ColourStyleCount)
        appStyle = DefaultAppStyle;
    return styles()[size_t(appStyle)];
}

int ReadAppStyle()
{
    const int s = kovaIni()
                      .ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("APPLICATIONSTYLE"), DefaultAppStyle);
    return (s >= 0 && s < ColourStyleCount) ? s : DefaultAppStyle;
}

} // namespace kovaro
