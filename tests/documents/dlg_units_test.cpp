/*
 * Checks the conversion between twips and the lengths shown in dialogs, and the cleaning of text
 * for use as a file name. The unit set with SetDlgEinheit() stays in force for later calls, so
 * each conversion test sets its own first. Without a valid unit the conversions report an internal
 * error through the presenter and return an empty string or 0.
 */
#include "documents/dlg_units.h"
#include "foundation/safe_file_name.h"
#include "support/scripted_presenter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kovaro {
namespace {

TEST(DlgUnitsTest, TwipsInCentimetresAndInches)
{
    test::ScriptedPresenter messages;
    // One centimetre counts as 567 twips: 1134 / 567 = 2,00 and 21 * 567 = 11907. Output has a
    // decimal comma, while input may use comma or point and have blanks around it.
    SetDlgEinheit(dlgUnitCm);
    EXPECT_EQ(Twips2DlgString(1134), QStringLiteral("2,00"));
    EXPECT_EQ(Twips2DlgString(1418), QStringLiteral("2,50"));
    EXPECT_EQ(Twips2DlgString(0), QStringLiteral("0,00"));
    EXPECT_EQ(DlgString2Twips(QStringLiteral("2,00")), 1134);
    EXPECT_EQ(DlgString2Twips(QStringLiteral("2.5")), 1418);  // 1417.5 to the even neighbour
    EXPECT_EQ(DlgString2Twips(QStringLiteral("0,5")), 284);   // 283.5 to the even neighbour
    EXPECT_EQ(DlgString2Twips(QStringLiteral(" 21 ")), 11907);
    SetDlgEinheit(dlgUnitInch);
    EXPECT_EQ(Twips2DlgString(1440), QStringLiteral("1,00"));
    EXPECT_EQ(Twips2DlgString(11906), QStringLiteral("8,27"));
    EXPECT_EQ(DlgString2Twips(QStringLiteral("1,5")), 2160);
    EXPECT_DOUBLE_EQ(DlgStringToFloat(QStringLiteral("1,25")), 1.25);
    // Text that is not a number, and empty text too, throws here instead of showing a message.
    EXPECT_THROW((void)DlgStringToFloat(QStringLiteral("zwei")), std::invalid_argument);
    EXPECT_THROW((void)DlgStringToFloat(QString()), std::invalid_argument);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(DlgUnitsTest, WithoutUnitAnInternalError)
{
    test::ScriptedPresenter messages;
    SetDlgEinheit(dlgUnitUnset);
    EXPECT_EQ(Twips2DlgString(1134), QString());
    EXPECT_EQ(DlgString2Twips(QStringLiteral("2,00")), 0);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Internal Error in Twips2DlgString()"),
                                             QStringLiteral("Internal Error in DlgString2Twips()")}));
    // An unknown unit is handled like an unset one and adds the third message.
    SetDlgEinheit(3);
    EXPECT_EQ(Twips2DlgString(1134), QString());
    EXPECT_EQ(messages.messages().size(), 3);
    SetDlgEinheit(dlgUnitUnset);
}

// Dots are dropped as well, so "Frist?.doc" ends in "Fristdoc"; an extension has to be added after
// the cleaning. If no character is left, the name becomes "unbenannt".
TEST(SafeFileNameTest, ForbiddenCharactersGo)
{
    const struct
    {
        QString text;
        QString safe;
    } cases[] = {
        {QStringLiteral("Brief 2010: Mahnung/Frist?.doc"), QStringLiteral("Brief 2010 MahnungFristdoc")},
        {QStringLiteral("..."), QStringLiteral("unbenannt")},
        {QString(), QStringLiteral("unbenannt")},
        {QStringLiteral("a*b\"c<d>e|f\\g"), QStringLiteral("abcdefg")},
        {QStringLiteral("Zeile\r\nzwei\tTab\x01"), QStringLiteral("ZeilezweiTab")},
        {QStringLiteral("Grüße & Co. (Kopie)"), QStringLiteral("Grüße & Co (Kopie)")},
        {QStringLiteral("\x1f\x7f"), QStringLiteral("\x7f")}, // only codes below 32 are dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileName(c.text), c.safe) << c.text.toStdString();
}

} // namespace
} // namespace kovaro
