// The master-data tree follows the current house and unit by listening, not by being called.
#include "mainwindow_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QStandardItemModel>
#include <QTreeView>

namespace kovaro::test {
namespace {

class HouseSelectionTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        main->CountHaeuser();
        main->ApplyOberflaeche();
        main->SelectHaus(1, true);
        ASSERT_NE(main->stammdatenForm(), nullptr);
    }
    void TearDown() override
    {
        main.reset();
        MainWindowTest::TearDown();
    }
    QStandardItemModel* model() { return main->stammdatenForm()->treeModel(); }
    QStandardItem* houseItem(int onr)
    {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->item(r)->text() == Nr3(onr) + u' ')
                return model()->item(r);
        return nullptr;
    }
    std::unique_ptr<TMain> main;
};

TEST_F(HouseSelectionTest, TreeIsRebuiltOnceForAChoiceElsewhereAndNotUnderItsOwnClick)
{
    int reports = 0;
    int rebuilds = 0;
    QObject::connect(&Vars->Auswahl(), &HausAuswahl::Geaendert, main.get(), [&] { ++reports; });
    QObject::connect(model(), &QStandardItemModel::rowsRemoved, main.get(), [&](const QModelIndex& parent) {
        if (!parent.isValid())
            ++rebuilds;
    });

    main->SelectHaus(7, true);
    EXPECT_EQ(reports, 1) << "the lists, the house header and the unit make one report";
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(main->stammdatenForm()->tree()->currentIndex().data().toString(), QStringLiteral("003"));

    // A click in the tree changes the selection, but the tree that shows it is not rebuilt under it.
    QStandardItem* house = houseItem(2);
    ASSERT_NE(house, nullptr);
    main->stammdatenForm()->tree()->setCurrentIndex(house->index());
    EXPECT_EQ(Vars->AktObjekt, 2);
    EXPECT_EQ(rebuilds, 1);

    // Choosing a house again reads its lists anew, and the tree shows them.
    main->SelectHaus(2, true);
    EXPECT_EQ(rebuilds, 2);
}

} // namespace
} // namespace kovaro::test
