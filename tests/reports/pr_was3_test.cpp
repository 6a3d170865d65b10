// The master-data prints chooser: panels by mode and house kind, the remembered choice per kind,
// collecting the sheets to run, and the layout commands with the protection of shipped layouts.
#include "reports_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/layout_designer.h"
#include "reports/pr_was3.h"
#include "reports/qrreport_store.h"
#include "reports/ui/pr_was3_dlg.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>

namespace kovaro::reports::test {
namespace {

// Drives the master-data prints dialog and its panel rule against a real report database, with
// scripted answers in place of user input. Each fixture test starts from two shipped layouts, one
// for sheet 1 and one for sheet 2 of the house kind, with the remembered indexes at zero and no
// house selected. Vorbereiten then fills the combos and panels, and the tests call the layout
// commands or CollectBerichte and check the combos, the QRREPORT rows, the recorded messages and
// the captions handed to the designer. Commands take a sheet number from 1, while the Combo,
// CheckBox and Panel arrays count from 0.
class PrWas3Test : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        clearLayouts();
        storeLayout(330, QStringLiteral("THStammDlg1"), QStringLiteral("Hausdaten Blatt 1"), simpleLayout(QStringLiteral("Haus 1")));
        storeLayout(331, QStringLiteral("THStammDlg2"), QStringLiteral("Hausdaten Blatt 2"), simpleLayout(QStringLiteral("Haus 2")));
        // The generator is put far below 1000 so that the numbering test means something: the
        // plain next value would be 6, yet a new layout must get at least 1000.
        dm().IBDatabaseBerichte.executeImmediate(QStringLiteral("SET GENERATOR QRREPORT_NR_GEN TO 5"));
        dm().IBDatabaseBerichte.commitRetaining();
        // Index 0 makes the first layout of a sheet the starting choice, whatever was remembered
        // before. A test that needs another choice writes it before Vorbereiten.
        for (int k = 1; k <= 4; ++k) {
            Vars->WriteQRDIdx(QStringLiteral("THStammDlg%1").arg(k), 0);
            Vars->WriteQRDIdx(QStringLiteral("TEStammDlg%1").arg(k), 0);
        }
        designed.clear();
        setLayoutDesigner([this](QString&, const QString& caption, const BerichtKopf&) {
            designed << caption;
            return true;
        });
        Vars->Auswahl().Aendern({.objekt = -1}); // no house: the panels of a rental house
    }
    void TearDown() override
    {
        setLayoutDesigner(nullptr);
        ReportsTest::TearDown();
    }
    // Returns the texts of all messages recorded so far, in order. They add up over a test, so an
    // expected list has to include those from earlier steps.
    QStringList texts() const
    {
        QStringList r;
        for (const auto& m : messages->messages())
            r << m.text;
        return r;
    }

    QStringList designed;
};

TEST_F(PrWas3Test, WithoutUserLayoutsEveryChangeIsRefused)
{
    TPrWas3Dlg dlg;
    dlg.Vorbereiten(QStringLiteral("THStammDlg"), 1);
    ASSERT_EQ(dlg.Combo[0]->currentText(), QStringLiteral("Hausdaten Blatt 1"));
    dlg.EditBericht(1);
    dlg.RenameBericht(1);
    dlg.mLoeschen(1);
    // One refusal for each of the three commands. The designer stays unused and both names remain
    // in the table.
    EXPECT_EQ(texts(), QStringList(3, shippedReportMessage()));
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_EQ(kovaro::test::queryColumn(dm().IBDatabaseBerichte, QStringLiteral("select NAME from QRREPORT order by NR")),
              (QStringList{QStringLiteral("Hausdaten Blatt 1"), QStringLiteral("Hausdaten Blatt 2")}));
}

TEST_F(PrWas3Test, NewLayoutIsACopyNumberedAbove999AndOpensInTheDesigner)
{
    TPrWas3Dlg dlg;
    dlg.Vorbereiten(QStringLiteral("THStammDlg"), 1);
    // Takes the place of the dialog that asks for name and source. Sheet 2 offers just its own
    // layout 331, which is also the current one and is chosen as the source to copy.
    dlg.NeuFragen = [](const std::vector<StoredLayout>& layouts, int64_t aktNr, QString& name, int64_t& quelle) {
        EXPECT_EQ(aktNr, 331);
        EXPECT_EQ(layouts.size(), 1u);
        name = QStringLiteral("Meine Hausdaten");
        quelle = aktNr;
        return true;
    };
    dlg.NewBericht(2);
    ASSERT_EQ(dlg.Combo[1]->count(), 2);
    EXPECT_EQ(dlg.Combo[1]->currentText(), QStringLiteral("Meine Hausdaten"));
    const int nr = dlg.Combo[1]->currentData().toInt();
    EXPECT_GE(nr, 1000);
    ASSERT_EQ(designed.size(), 1);
    EXPECT_EQ(designed.first(), QStringLiteral("Meine Hausdaten   Bericht: %1").arg(nr));
    // The copy has to carry the type of sheet 2, or it would not be listed in that sheet's combo
    // again.
    EXPECT_EQ(kovaro::test::queryColumn(dm().IBDatabaseBerichte,
                                        QStringLiteral("select TYP from QRREPORT where NR = %1").arg(nr)),
              QStringList{QStringLiteral("THStammDlg2")});
    EXPECT_TRUE(messages->messages().isEmpty());

    // The copy is the user's: renamed (an empty name changes nothing) and deleted after the question.
    dlg.NameFragen = [](const QString&) { return std::optional<QString>(QString()); };
    dlg.RenameBericht(2);
    dlg.NameFragen = [](const QString&) { return std::optional<QString>(QStringLiteral("Blatt 2 neu")); };
    dlg.RenameBericht(2);
    EXPECT_EQ(dlg.Combo[1]->currentText(), QStringLiteral("Blatt 2 neu"));
    // The answer is set before the call because mLoeschen asks its question while it runs.
    messages->answer(mrYes);
    dlg.mLoeschen(2);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Es wurde kein neuer Name eingegeben. Der Bericht wurde nicht umbenannt."),
                                    QStringLiteral("Wollen Sie den Bericht \"Blatt 2 neu\" wirklich löschen?")}));
    EXPECT_EQ(dlg.Combo[1]->count(), 1);
    // The deleted copy stood at index 1. With one entry left, the choice falls back to index 0
    // rather than to nothing.
    EXPECT_EQ(dlg.Combo[1]->currentIndex(), 0) << "beyond the end: the last entry";
}

TEST_F(PrWas3Test, OwnersAssociationHidesAndUnticksTheResidentSheets)
{
    storeLayout(334, QStringLiteral("TEStammDlg3"), QStringLiteral("Eigentümer-Daten"), simpleLayout(QStringLiteral("E")));
    execMain(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, BSONST) values (41, 'Eigentümergemeinschaft', 1)"));
    Vars->Auswahl().Waehlen(MainConnection(), 41);
    TPrWas3Dlg dlg;
    // Ticked before Vorbereiten on purpose, to show that hiding a panel also clears a tick that
    // was already there.
    dlg.CheckBox[1]->setChecked(true);
    dlg.Vorbereiten(QStringLiteral("TEStammDlg"), 2);
    EXPECT_TRUE(dlg.Panel[0]->isHidden());
    EXPECT_TRUE(dlg.Panel[1]->isHidden());
    EXPECT_FALSE(dlg.Panel[2]->isHidden());
    EXPECT_FALSE(dlg.Panel[3]->isHidden());
    EXPECT_FALSE(dlg.CheckBox[0]->isChecked()) << "panel 1 is ticked at opening, then hidden";
    EXPECT_FALSE(dlg.CheckBox[1]->isChecked());
    EXPECT_EQ(dlg.CheckBox[2]->text(), QStringLiteral(" Eigentümer-Daten"));

    // Nothing ticked, then only a sheet without layouts: no sheet to run.
    EXPECT_FALSE(dlg.CollectBerichte());
    // Sheet 4 has no layout stored, so its tick alone counts as no choice and brings the same
    // message a second time.
    dlg.CheckBox[3]->setChecked(true);
    EXPECT_FALSE(dlg.CollectBerichte());
    EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Bitte einen Bericht auswählen.")));
    dlg.CheckBox[2]->setChecked(true);
    ASSERT_TRUE(dlg.CollectBerichte());
    // Sheet 4 is still ticked here but yields an empty number; sheet 3 alone is enough for
    // success. Each number stays in the slot of its own sheet and does not move up.
    EXPECT_EQ((QStringList{dlg.BerichtNr1, dlg.BerichtNr2, dlg.BerichtNr3, dlg.BerichtNr4}),
              (QStringList{QString(), QString(), QStringLiteral("334"), QString()}));

    const QString ordner = kovaro::test::workDir() + QStringLiteral("/screenshots");
    QDir().mkpath(ordner);
    dlg.show();
    dlg.grab().save(ordner + QStringLiteral("/pr_was3_dlg.png"));
}

TEST_F(PrWas3Test, RememberedChoicePerKind)
{
    storeLayout(1200, QStringLiteral("THStammDlg1"), QStringLiteral("Eigene Hausdaten"), simpleLayout(QStringLiteral("X")));
    // Sheet 1 now has layouts 330 and 1200, so index 1 means 1200. Sheet 2 has only 331, so index
    // 5 points past its list.
    Vars->WriteQRDIdx(QStringLiteral("THStammDlg1"), 1);
    Vars->WriteQRDIdx(QStringLiteral("THStammDlg2"), 5);
    TPrWas3Dlg dlg;
    dlg.Vorbereiten(QStringLiteral("THStammDlg"), 1);
    EXPECT_EQ(dlg.Combo[0]->currentText(), QStringLiteral("Eigene Hausdaten"));
    EXPECT_EQ(dlg.Combo[1]->currentIndex(), -1) << "an index beyond the list chooses nothing";
    dlg.CheckBox[1]->setChecked(true);
    ASSERT_TRUE(dlg.CollectBerichte());
    EXPECT_EQ(dlg.BerichtNr1, QStringLiteral("1200"));
    EXPECT_EQ(dlg.BerichtNr2, QString()) << "a ticked sheet without a layout is skipped";
}

TEST(PrWas3Panels, ByModeAndHouseKind)
{
    // Each row gives mode, house kind and the expected visibility of panels 1 to 4. In mode 2 the
    // kind decides: kind 0 drops panel 3, kind 1 drops panels 1 and 2, kind 2 shows all four.
    const struct
    {
        int modus, art;
        std::array<bool, 4> sichtbar;
    } faelle[] = {{1, 1, {true, true, false, false}},
                  {2, 0, {true, true, false, true}},
                  {2, 1, {false, false, true, true}},
                  {2, 2, {true, true, true, true}}};
    for (const auto& f : faelle)
        EXPECT_EQ(prWas3Panels(f.modus, f.art).sichtbar, f.sichtbar) << f.modus << "/" << f.art;
}

} // namespace
} // namespace kovaro::reports::test
