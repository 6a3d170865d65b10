// The program speaks German whatever the system's language: date fields take and show German
// dates, and a date typed over the selected field replaces the whole date.
#include "foundation/ui/kovaro_application.h"
#include "support/qt_printers.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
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
        UseGermanInput(*qApp);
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

} // namespace
