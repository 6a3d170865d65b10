/*
 * Checks the foundation helpers that decide how controls behave, without opening a window: number
 * keys and parsing, tab percentages, codes in grid cells, window fitting, colour styles, file
 * filters and progress positions. Each test hands literal input to free functions and compares
 * what comes back, so the tests share no state and can run in any order. The tests with many
 * inputs walk a local table and print the name of the case that fails.
 */
#include "foundation/colour_style.h"
#include "foundation/file_filter.h"
#include "foundation/grid_cell_codes.h"
#include "foundation/number_entry.h"
#include "foundation/progress.h"
#include "foundation/tab_percentages.h"
#include "foundation/window_fit.h"

#include <gtest/gtest.h>

using namespace kovaro;

TEST(NumberEntry, KeysAreRefusedByKindPlaceAndRange)
{
    // One key press: the text in the field before the key, the selection, the key, and whether it
    // may pass. The key counts as replacing the selection, so the judgement falls on the text that
    // would result: "3276" with '8' typed at the end gives 32768 and is refused, with '7' it gives
    // 32767 and passes.
    struct Case
    {
        const char* name;
        TNumberEditType type;
        const char* text;
        // A length of 0 is a plain caret. In case 1.22 start 1 and length 2 select ",5" of "1,5",
        // so the typed comma leaves "1," with a single comma and passes.
        int selStart, selLength;
        char key;
        bool allowed;
    } cases[] = {
        {"1.1 digit", integervalue, "12", 2, 0, '3', true},
        {"1.2 letter", floatingpointvalue, "12", 2, 0, 'a', false},
        {"1.3 integer refuses the key that makes 32768", integervalue, "3276", 4, 0, '8', false},
        {"1.4 integer takes 32767", integervalue, "3276", 4, 0, '7', true},
        {"1.5 integer takes -32768", integervalue, "-3276", 5, 0, '8', true},
        {"1.6 a lone minus passes", integervalue, "", 0, 0, '-', true},
        {"1.7 minus only at the start", integervalue, "12", 1, 0, '-', false},
        {"1.8 no second minus", floatingpointvalue, "-12", 0, 0, '-', false},
        {"1.9 minus replacing the selected minus", integervalue, "-12", 0, 1, '-', true},
        {"1.10 no digit in front of a leading minus", integervalue, "-12", 0, 0, '5', false},
        {"1.11 unless the selection holds it", integervalue, "-12", 0, 1, '5', true},
        {"1.12 word refuses minus", wordvalue, "", 0, 0, '-', false},
        {"1.13 word up to 65535", wordvalue, "6553", 4, 0, '5', true},
        {"1.14 word refuses 65536", wordvalue, "6553", 4, 0, '6', false},
        {"1.15 long integer at most 10 digits", longintvalue, "0000000001", 10, 0, '1', false},
        {"1.16 long integer 2147483647", longintvalue, "214748364", 9, 0, '7', true},
        {"1.17 long integer refuses 2147483648", longintvalue, "214748364", 9, 0, '8', false},
        {"1.18 negative long integer to -2147483648", longintvalue, "-214748364", 10, 0, '8', true},
        {"1.19 integers take no comma", integervalue, "1", 1, 0, ',', false},
        {"1.20 floating point takes a comma", floatingpointvalue, "1", 1, 0, ',', true},
        {"1.21 no second comma", floatingpointvalue, "1,5", 3, 0, ',', false},
        {"1.22 a comma replacing the selected one", floatingpointvalue, "1,5", 1, 2, ',', true},
        {"1.23 floating point has no range", floatingpointvalue, "99999999999999", 14, 0, '9', true},
        {"1.24 a point is no decimal separator here", floatingpointvalue, "1", 1, 0, '.', false},
    };
    // The number of digits is a limit of its own: in case 1.15 the result 00000000011 is only 11,
    // well within the range, and is still refused because it has eleven digits.
    for (const Case& c : cases)
        EXPECT_EQ(NumberKeyAllowed(c.type, QString::fromLatin1(c.text), c.selStart, c.selLength, QChar(c.key)), c.allowed)
            << c.name;
}

TEST(NumberEntry, ParsingTakesSignsFromMinusOrParenthesis)
{
    // Parentheses mean a negative amount, the point groups thousands and the comma starts the
    // decimals, so this reads as -1234.5.
    EXPECT_EQ(ParseNumberText(QStringLiteral("(1.234,50)")), -1234.5);
    EXPECT_EQ(ParseNumberText(QStringLiteral("1.234,50 €")), 1234.5);
    EXPECT_EQ(ParseNumberText(QStringLiteral("12-")), -12);
    // The result is an optional, and an empty optional never equals 0. This line and the next
    // therefore prove that text without a number gives a real zero, not a missing value.
    EXPECT_EQ(ParseNumberText(QStringLiteral("abc")), 0);
    EXPECT_EQ(ParseNumberText(QString()), 0);
    EXPECT_EQ(ParseNumberText(QStringLiteral(",5")), 0.5);
    // A second comma is the case that gives no value at all, so callers must test the result
    // before they use it.
    EXPECT_FALSE(ParseNumberText(QStringLiteral("1,2,3")).has_value());
    EXPECT_EQ(DefaultNumberDisplayFormat(floatingpointvalue), QStringLiteral(",0.00"));
    EXPECT_EQ(DefaultNumberDisplayFormat(wordvalue), QStringLiteral("0;-0"));
}

TEST(TabPercentages, ReadWriteAndRefusals)
{
    // Commas, blanks and tabs all separate, also mixed and at both ends. Places that get no number
    // stay 0, which is why three[3] is 0.
    const TabPercentageList three = ParseTabPercentages(QStringLiteral(" 10, 30 60\t"));
    EXPECT_EQ(three[0], 10);
    EXPECT_EQ(three[2], 60);
    EXPECT_EQ(three[3], 0);
    EXPECT_EQ(FormatTabPercentages(three), QStringLiteral("10, 30, 60"));
    // A zero in front is a value and is written back, while the zeros behind the last percentage
    // are left out, as the line above shows.
    EXPECT_EQ(FormatTabPercentages(ParseTabPercentages(QStringLiteral("0, 50"))), QStringLiteral("0, 50"));
    EXPECT_EQ(ParseTabPercentages(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11"))[9], 10); // at most ten

    // Turns the exception into its text so that the wording can be compared. Only EOrderException
    // is caught; another type would leave the lambda and fail the test.
    const auto message = [](const char* text) -> std::string {
        try {
            (void)ParseTabPercentages(QString::fromLatin1(text));
        } catch (const EOrderException& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message("30, 20"), "Tab percentage values must be in increasing order");
    // Equal neighbours are refused too: the order must be strictly increasing.
    EXPECT_EQ(message("10, 10"), "Tab percentage values must be in increasing order");
    EXPECT_EQ(message("250"), "Tab percentage values must be between 0 and 200");
    EXPECT_EQ(message("-5"), "Tab percentage values must be between 0 and 200");
    // For a word instead of a number only the refusal is fixed, not its wording.
    EXPECT_NE(message("zehn"), "no error");
}

TEST(GridCellCodes, CodesAreStrippedAndRead)
{
    // Several codes may stand in front of the text in a row. All four are taken off, each leaves
    // its mark in the format, and only "Summe" remains as text.
    const CellFormat f = ParseCellFormat(QString(QChar(0x85)) + QChar(0x81) + QChar(0x84) + QChar(0x83) +
                                         QStringLiteral("Summe"));
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.silver);
    EXPECT_EQ(f.topLine, 2);
    EXPECT_EQ(f.text, QStringLiteral("Summe"));
    EXPECT_FALSE(f.spansRow());
    EXPECT_TRUE(ParseCellFormat(QString(QChar(0x88)) + QStringLiteral("Titel")).rowCentre);
    // A code after the text is text.
    EXPECT_EQ(ParseCellFormat(QStringLiteral("a") + QChar(0x85)).text.size(), 2);

    double v = 0;
    EXPECT_TRUE(CellNumber(QStringLiteral("-1.234,50"), &v));
    EXPECT_EQ(v, -1234.5);
    // The plain form without thousands point and decimals is not taken for a cell number, although
    // it would convert. Changing this changes which cells count as numbers.
    EXPECT_FALSE(CellNumber(QStringLiteral("-1234"), &v));
    EXPECT_FALSE(CellNumber(QStringLiteral("a,b"), &v));
}

TEST(WindowFit, SmallScreensMaximizeLargeOnesFollowSmallMainWindows)
{
    const QRect dialog(100, 100, 640, 460);
    // Both calls in this pair use the same small screen; the flag and the main window differ, and
    // only the first one maximizes.
    EXPECT_TRUE(FitToMainWindowBounds({1024, 768}, true, {0, 0, 1024, 740}, dialog).maximize);
    EXPECT_FALSE(FitToMainWindowBounds({1024, 768}, false, {0, 0, 800, 600}, dialog).maximize);

    WindowFit wide = FitToMainWindowBounds({1280, 1024}, false, {10, 20, 1200, 700}, dialog);
    EXPECT_FALSE(wide.maximize);
    EXPECT_EQ(wide.geometry.width(), 640);      // the main window is wider than 990: width kept
    EXPECT_EQ(wide.geometry.top(), 20);         // but it is only 700 high: height and top taken
    EXPECT_EQ(wide.geometry.height(), 700);

    // The reverse of the case above: a main window 900 wide passes on its left edge 5 and its
    // width, while at 800 high the dialog keeps its own top 100 and height 460.
    WindowFit small = FitToMainWindowBounds({1280, 1024}, false, {5, 6, 900, 800}, dialog);
    EXPECT_EQ(small.geometry, QRect(5, 100, 900, 460));
}

TEST(WindowFit, AFrameMovesAndShrinksIntoTheAvailableScreen)
{
    // A 1024×768 screen with a panel of 30 pixels at its top.
    const QRect frei(0, 30, 1024, 738);
    struct Fall
    {
        const char* name;
        QRect frame;
        // The size below which the frame must not shrink. An empty pair of braces gives an invalid
        // QSize, which sets no limit.
        QSize least;
        QRect expected;
    };
    // A frame is moved before it is shrunk: 1007 wide at left 96 would end at 1103, so it moves to
    // 1024 - 1007 = 17 and keeps its width. In the last case the least size wins over the screen:
    // the frame starts at the top left corner and hangs over by 26 pixels on the right and 22 at
    // the bottom.
    const Fall faelle[] = {
        {"inside stays", {100, 100, 600, 400}, {}, {100, 100, 600, 400}},
        {"title bar above the top", {1, -17, 1005, 725}, {}, {1, 30, 1005, 725}},
        {"below the bottom", {17, 51, 992, 749}, {}, {17, 30, 992, 738}},
        {"past the right edge", {96, 40, 1007, 625}, {}, {17, 40, 1007, 625}},
        {"left of the screen", {-40, 200, 300, 200}, {}, {0, 200, 300, 200}},
        {"larger than the screen", {-5, 0, 1200, 900}, {}, {0, 30, 1024, 738}},
        {"cannot shrink so far", {50, 50, 1100, 800}, {1050, 760}, {0, 30, 1050, 760}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(FrameInsideScreen(f.frame, frei, f.least), f.expected) << f.name;
}

TEST(ColourStyles, TableAndFallback)
{
    EXPECT_EQ(colourStyle(12).skinName, QStringLiteral("Office2007Blue"));
    EXPECT_EQ(colourStyle(12).background, QColor(0xE3, 0xEF, 0xFF));
    EXPECT_EQ(colourStyle(13).caption, QStringLiteral("Office Grün"));
    EXPECT_EQ(colourStyle(19).oddRow, QColor(0xFF, 0xEA, 0xEA));
    // The blank at the end belongs to the caption and must not be trimmed.
    EXPECT_EQ(colourStyle(8).caption, QStringLiteral("Dark Sky "));
    // Numbers outside the table are answered with a usable style, not with an error, and its skin
    // is the one of style 12.
    EXPECT_EQ(colourStyle(21).skinName, QStringLiteral("Office2007Blue"));
    EXPECT_EQ(colourStyle(-1).skinName, QStringLiteral("Office2007Blue"));
}

TEST(FileFilters, DelphiFormToQt)
{
    // Captions and masks alternate between the bars, so six parts make three entries; a semicolon
    // separates the masks within one entry.
    const auto entries = ParseFileFilter(QStringLiteral(
        "Word-Dokumente (*.doc)|*.doc|Kovaro 2009 Datensicherung|Kovaro2009*.001|Bilder|*.jpg;*.png"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].masks, (QStringList{"*.jpg", "*.png"}));
    // Qt expects the masks in parentheses, separated by blanks. The first caption already names
    // its mask and does not get it a second time.
    EXPECT_EQ(QtNameFilters(entries), (QStringList{"Word-Dokumente (*.doc)", "Kovaro 2009 Datensicherung (Kovaro2009*.001)",
                                                   "Bilder (*.jpg *.png)"}));
}

TEST(Progress, ThreeStepsShow33_67_100)
{
    // The exact position is summed up and only the shown number is rounded. Summing the rounded
    // numbers would give 33, then 66.33 shown as 66, then 99.33 shown as 99, and the gauge would
    // never be full.
    double position = 0;
    const double schritt = 100.0 / 3;
    QList<int> shown;
    for (int i = 0; i < 3; ++i)
        shown << GaugePosition(position += schritt);
    EXPECT_EQ(shown, (QList<int>{33, 67, 100}));
    // A position beyond the end is held at 100.
    EXPECT_EQ(GaugePosition(130), 100);
}
