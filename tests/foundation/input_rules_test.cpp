// The program's input rules: German dates whatever the system's language, a date typed over the
// selected field replaces the whole date, and the editing keys belong to the text field in focus.
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/kovaro_application.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/textfeld_tasten.h"
#include "support/qt_printers.h"

#include <QCalendarWidget>
#include <QMouseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace kovaro;

namespace {

class GermanDatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test program runs in English, as a system with LANG=C would.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InstallInputRules(*qApp);
        dlg = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dlg.get());
        edit = new QDateEdit(QDate(2026, 2, 15), dlg.get());
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        layout->addWidget(edit);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        edit->setFocus();
    }
    void TearDown() override
    {
        dlg.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Made after the locale is set, as the program's windows are.
    std::unique_ptr<QDialog> dlg;
    QDateEdit* edit = nullptr;
};

TEST_F(GermanDatesTest, ADateFieldShowsAndTakesGermanDates)
{
    EXPECT_EQ(edit->text(), QStringLiteral("15.02.2026"));
    EXPECT_EQ(edit->locale().language(), QLocale::German);
    EXPECT_EQ(edit->calendarWidget()->locale().monthName(1), QStringLiteral("Januar"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("01.01.2026"));
    EXPECT_EQ(edit->date(), QDate(2026, 1, 1));
}

TEST_F(GermanDatesTest, ADateTypedOverTheSelectedFieldReplacesTheWholeDate)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("01.02.2026"));
    EXPECT_EQ(edit->date(), QDate(2026, 2, 1));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("3.4.2025"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->date(), QDate(2025, 4, 3));
}

TEST(InputRules, TheEditingKeysOfATextFieldAreTold)
{
    QLineEdit line;
    QLineEdit nurLesen;
    nurLesen.setReadOnly(true);
    QDateEdit datum;
    QPushButton knopf;
    const QKeyEvent alle(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    const QKeyEvent einfuegen(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    const QKeyEvent buchen(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(TextfeldBehaeltTaste(&line, alle));
    EXPECT_TRUE(TextfeldBehaeltTaste(&datum, alle));
    EXPECT_TRUE(TextfeldBehaeltTaste(&line, einfuegen));
    EXPECT_TRUE(TextfeldBehaeltTaste(&nurLesen, alle));
    EXPECT_FALSE(TextfeldBehaeltTaste(&nurLesen, einfuegen));
    EXPECT_FALSE(TextfeldBehaeltTaste(&line, buchen));
    EXPECT_FALSE(TextfeldBehaeltTaste(&knopf, alle));
}

/// A date box and a masked field in one window, made under locale C as on a system with LANG=C,
/// with the program's input rules installed.
class LocaleCFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallInputRules(*qApp);
        QLocale::setDefault(QLocale::c());
        dlg = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dlg.get());
        datum = NeuesLeeresDatumsfeld(dlg.get(), QStringLiteral("Datum"), QDate(1899, 12, 31));
        blz = new TMaskEdit(dlg.get(), QStringLiteral("999 999 99;_"));
        nach = new QLineEdit(dlg.get());
        layout->addWidget(datum);
        layout->addWidget(blz);
        layout->addWidget(nach);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
    }
    void TearDown() override
    {
        dlg.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    std::unique_ptr<QDialog> dlg;
    TDatumEdit* datum = nullptr;
    TMaskEdit* blz = nullptr;
    QLineEdit* nach = nullptr;
};

TEST_F(LocaleCFieldsTest, AnEmptyDateBoxTakesATypedDateAndLetsTabGoOn)
{
    EXPECT_TRUE(datum->IstLeer());
    EXPECT_EQ(datum->Datum(), QDate());
    EXPECT_EQ(datum->calendarWidget()->locale().monthName(1), QStringLiteral("Januar"));
    datum->setFocus();
    QTest::keyClicks(datum, QStringLiteral("15.01.2027"));
    EXPECT_EQ(datum->text(), QStringLiteral("15.01.2027"));
    QTest::keyClick(datum, Qt::Key_Tab);
    EXPECT_EQ(datum->Datum(), QDate(2027, 1, 15));
    EXPECT_TRUE(blz->hasFocus()) << "Tab leaves the date box";

    // Delete over the whole date empties the box again.
    datum->setFocus();
    QTest::keyClick(datum, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(datum, Qt::Key_Delete);
    EXPECT_TRUE(datum->IstLeer());
}

TEST_F(LocaleCFieldsTest, TheCalendarOfAnEmptyDateBoxOpensAtToday)
{
    // A click on the box's arrow.
    QTest::mouseClick(datum, Qt::LeftButton, {}, QPoint(datum->width() - 6, datum->height() / 2));
    QCalendarWidget* kalender = datum->calendarWidget();
    ASSERT_TRUE(kalender->isVisible());
    EXPECT_EQ(kalender->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(kalender->monthShown(), QDate::currentDate().month());
    EXPECT_TRUE(datum->IstLeer()) << "opening the calendar chooses no date";
}

TEST_F(LocaleCFieldsTest, AClickIntoAnEmptyMaskedFieldStartsTypingAtTheFront)
{
    // A click to the right of the first places, as a user clicks into the middle of a field.
    const QPoint mitte(blz->width() / 2, blz->height() / 2);
    QTest::mouseClick(blz, Qt::LeftButton, {}, mitte);
    EXPECT_TRUE(blz->hasFocus());
    QTest::keyClicks(blz, QStringLiteral("86055592"));
    EXPECT_EQ(blz->text(), QStringLiteral("860 555 92"));

    // A click into a field with digits puts the caret where it lands.
    blz->setText(QStringLiteral("860"));
    QTest::mouseClick(blz, Qt::LeftButton, {}, mitte);
    EXPECT_GT(blz->cursorPosition(), 0);

    // A field made elsewhere gets the same rule with its mask.
    SetEditMask(nach, QStringLiteral("99.99.9999;_"));
    QTest::mouseClick(nach, Qt::LeftButton, {}, QPoint(nach->width() - 10, nach->height() / 2));
    QTest::keyClicks(nach, QStringLiteral("15012027"));
    EXPECT_EQ(nach->text(), QStringLiteral("15.01.2027"));
}

} // namespace
