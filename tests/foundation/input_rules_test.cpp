// The program's input rules: German dates whatever the system's language, a date typed over the
// selected field replaces the whole date, and the editing keys belong to the text field in focus.
#include "foundation/ui/kovaro_application.h"
#include "foundation/ui/textfeld_tasten.h"
#include "support/qt_printers.h"

#include <QCalendarWidget>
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

} // namespace
