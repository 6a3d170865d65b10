// The main window of a new installation, showing its sample houses (build/testwork/screenshots/).
#include "mainwindow_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "support/shipped_database.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace kovaro::test {
namespace {

// Uses the shipped database in place of the fixture's houses, so the window shows what that
// database brings along.
class SampleHousesWindow : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        // Chosen before the suite's set-up, which follows directly.
        setShippedDatabase(true);
        MainWindowTest::SetUpTestSuite();
    }
    // The shipped houses only, without the fixture's own.
    void SetUp() override
    {
        // Passes over MainWindowTest::SetUp() on purpose; the status settings and the current
        // manager are therefore set here.
        AppTest::SetUp();
        Vars->LoadStatusSettings();
        Vars->AktVerwalter = 1;
    }
};

TEST_F(SampleHousesWindow, ListsTheSampleHousesWithTheirUnits)
{
    ApplyApplicationStyle(12);
    const QString folder = workDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    TMain main;
    main.resize(1024, 768);
    main.setStartupComplete(true);
    main.CountHaeuser();
    main.RefreshStatusZaehler(true, true);
    main.ApplyOberflaeche();
    main.SelectHaus(999, true);
    // Opens the houses so that their units appear in the picture.
    main.stammdatenForm()->ExpandAll(true);
    main.show();
    QApplication::processEvents();
    // Checks the data apart from the window: houses 997, 998 and 999 must all exist, and the last
    // must have become the current one.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR BETWEEN 997 AND 999")), 3);
    EXPECT_EQ(Vars->AktObjekt, 999);
    EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/main_window_sample_houses.png")));
}

} // namespace
} // namespace kovaro::test
