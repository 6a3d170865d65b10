// The shared grid in a small dialog, as a list window shows it. Run with KOVARO_GRID_DEMO_PNG=<file>
// to keep a picture of it, or with KOVARO_GRID_DEMO_SHOW=1 (and a display) to try it by hand.
#include "foundation/colour_style.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "test_table_model.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kovaro;
using kovaro::test::dec;
using kovaro::test::TestTableModel;

namespace {

// The balances go through dec from text, so they are exact decimals and the footer's sum has no
// binary rounding. The house numbers are qlonglong, the same type the test later passes to locate.
std::vector<std::vector<QVariant>> demoRows()
{
    struct Row
    {
        int onr;
        const char* name;
        const char* ort;
        const char* betrag;
    } rows[] = {
        {1, "Müllerstraße 5", "10115 Berlin", "1250.00"},  {2, "WEG Sonnenhof", "50667 Köln", "3480.50"},
        {3, "Eckhaus am Ring", "10115 Berlin", "-120.75"}, {4, "O'Brien's Haus", "20095 Hamburg", "860.00"},
        {5, "Rabatt 50% Haus", "80331 München", "15.10"},  {6, "Gartenweg 12", "50667 Köln", "990.99"},
        {7, "Hofgut Lindenau", "04109 Leipzig", "4400.00"}, {8, "Am Markt 3", "10115 Berlin", "310.00"},
        {9, "Schillerhof", "20095 Hamburg", "0.01"},
    };
    std::vector<std::vector<QVariant>> out;
    for (const Row& r : rows)
        out.push_back({QVariant::fromValue(qlonglong(r.onr)), QString::fromUtf8(r.name), QString::fromUtf8(r.ort),
                       dec(r.betrag)});
    return out;
}

// Builds the whole window in its constructor: the grid on top, below it a row with the setup
// button, the number of rows and a button to go back. The grid is public so that the test can
// question it directly.
class DemoDialog : public QDialog
{
public:
    DemoDialog()
    {
        setWindowTitle(QStringLiteral("Kovaro – Häuser und Salden"));
        // Formats and captions go by column position and are set before the model is given to the
        // grid. Only the balance has a format, and the footer's sum is shown with it too.
        model.formats = {QString(), QString(), QString(), QStringLiteral("#,##0.00 €")};
        model.captions = {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("PLZ Ort"),
                          QStringLiteral("Saldo")};
        auto* root = new QVBoxLayout(this);
        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("cxGridDemo"));
        grid->setModel(&model);
        root->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(CreateGridSetupButton(grid, this));
        buttons->addWidget(new QLabel(QStringLiteral(" Anzahl: %1").arg(model.rowCount())));
        buttons->addStretch();
        buttons->addWidget(new QPushButton(QStringLiteral("&Zurück")));
        root->addLayout(buttons);
        resize(720, 460);

        grid->setColumnWidth(QStringLiteral("ONR"), 40);
        grid->setColumnWidth(QStringLiteral("OBEZ"), 200);
        grid->setColumnWidth(QStringLiteral("BETRAG"), 110);
        grid->setIndicator(true);
        // The true means descending. The sort stays in force below the grouping, so it orders the
        // houses within each place.
        grid->setSortKeys({{QStringLiteral("BETRAG"), true}});
        grid->groupBy(QStringLiteral("ORT"));
        grid->setFooterSummary(QStringLiteral("BETRAG"), GridViewModel::Summary::Sum);
        grid->setFooterSummary(QStringLiteral("ONR"), GridViewModel::Summary::Count);
        ApplyLookAndFeel(this);
    }

    // Members are built before the constructor's body runs, so the model is already filled when
    // the grid receives it.
    TestTableModel model{{QStringLiteral("ONR"), QStringLiteral("OBEZ"), QStringLiteral("ORT"), QStringLiteral("BETRAG")},
                         demoRows()};
    DataGrid* grid;
};

} // namespace

TEST(DataGridDemo, GroupedListWithSumsInADialog)
{
    ApplyApplicationStyle(DefaultAppStyle);
    DemoDialog dlg;
    dlg.show();
    // Waits until the window is really on the screen; without it the checks and the picture could
    // meet a grid that has not been laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.grid->locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(6)));
    // The nine balances add up to 11185.85, with the -120.75 of house 3 subtracted. Group rows add
    // nothing to the sum or the count.
    EXPECT_EQ(dlg.grid->footerText(QStringLiteral("BETRAG")), QStringLiteral("11.185,85 €"));
    EXPECT_EQ(dlg.grid->footerText(QStringLiteral("ONR")), QStringLiteral("9"));
    EXPECT_TRUE(dlg.grid->rows()->isGroupRow(0));
    // The groups in place order, the houses of a place by balance, highest first.
    EXPECT_EQ(dlg.grid->rows()->index(0, 0).data().toString(), QStringLiteral("PLZ Ort: 04109 Leipzig (1)"));
    // Row 0 is the group of Leipzig, row 1 its only house and row 2 the group of Berlin, so row 3
    // is the Berlin house with the highest balance, 1250.00.
    EXPECT_EQ(dlg.grid->rows()->index(3, 1).data().toString(), QStringLiteral("Müllerstraße 5"));

    const QByteArray png = qgetenv("KOVARO_GRID_DEMO_PNG");
    if (!png.isEmpty()) {
        // The picture is drawn from the widget itself, and a file that cannot be written fails the
        // test.
        EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(png)));
    }
    if (!qgetenv("KOVARO_GRID_DEMO_SHOW").isEmpty())
        dlg.exec();
}
