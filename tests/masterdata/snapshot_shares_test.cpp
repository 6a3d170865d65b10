// Snapshots of shares and meter readings: saving under the house prefix with the overwrite
// question, the list of one house, loading back by row id with the key totals recomputed, names
// with an apostrophe, a load that fails half-way, and deleting.
#include "unit_fixture.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "statements/ui/abrechnung_befehle.h"
#include "masterdata/gesamt_anteile.h"
#include "statements/ui/ant_load_dlg.h"
#include "statements/ui/ant_save_dlg.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Tests that the shares (ANTEILE) and meter readings (WZAEHLER) of a house can be copied to
// ANTBACK and WZAEHLBA under a name, listed, loaded back and deleted. hausMitAnteilen fills a
// house with known numbers; a test can then save, change the live rows and load or save again, so
// that old and new values can be told apart. Some steps run the commands through ModalDriver,
// others call Main_DM or the dialogs directly. Commands and dialogs work on the current house, so
// aktuell must name it first.
class SnapshotTest : public UnitTest
{
protected:
    /// House `onr` with units 1 and 2, a share key 1 (60 and 40) and a meter key 5 over meter 1.
    void hausMitAnteilen(int onr)
    {
        haus(onr, 0);
        einheit(onr, 1, QStringLiteral("EG"));
        einheit(onr, 2, QStringLiteral("OG"));
        schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
        schluessel(onr, 5, 4, QStringLiteral("Wasser"), 1);
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 60, S5 = 15 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 40 WHERE ONR = %1 AND KNR = 100200").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 25, ZUMRECH1 = 1.5, ZDANF1 = '2026-01-01' "
                            "WHERE ONR = %1 AND KNR = 100100")
                 .arg(onr));
        mainConn().commitRetaining();
        aktuell(onr, 0);
        // The updates above write the shares only; the total of a key is kept apart and is rebuilt
        // here, 60 + 40 = 100 for key 1.
        RecalcGesamtAnteile(mainConn(), *Vars, onr);
    }
    // Read as text, so a test compares all four decimals, for example "60.0000".
    QString s1(int onr, int knr)
    {
        return text(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
    }
    /// Loads `name` through the main window's command.
    void laden(const QString& name)
    {
        // The handler is queued first because the command opens a modal dialog and does not return
        // until that is closed. name must be the full entry including any house prefix, since the
        // list is searched for an exact match. A failed ASSERT leaves only the lambda. The count
        // of pending handlers shows afterwards that the dialog really came up.
        ModalDriver driver;
        driver.then<TAntLoadDlg>([name](TAntLoadDlg& d) {
            const auto treffer = d.Liste->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(treffer.size(), 1);
            d.Liste->setCurrentItem(treffer.first());
            d.OKBtnClick();
        });
        LoadAnteileZaehlerstaende(nullptr);
        EXPECT_EQ(driver.pending(), 0);
    }
};

TEST_F(SnapshotTest, SavedTwiceInHouse12AsksBeforeReplacingAndIsListedOnlyThere)
{
    hausMitAnteilen(12);
    const QString ordner = bilderOrdner();
    {
        ModalDriver driver;
        driver.then<TAntSaveDlg>([&](TAntSaveDlg& d) {
            EXPECT_EQ(d.PrefixLabel->text(), QStringLiteral("12 - "));
            EXPECT_EQ(d.NameEdit->text(), QStringLiteral("Jahr 2026"));
            EXPECT_TRUE(d.grab().save(ordner + QStringLiteral("/anteile_speichern.png")));
            EXPECT_TRUE(textsFit(&d, QStringLiteral("Anteile speichern")));
            // An empty name is refused and the dialog stays open, so the same handler can go on to
            // a valid one.
            d.NameEdit->clear();
            d.OKBtnClick();
            EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte eine Bezeichnung eingeben.")});
            d.NameEdit->setText(QStringLiteral("Jahr 2010"));
            d.OKBtnClick();
        });
        SaveAnteileZaehlerstaende(nullptr);
    }
    // The message gives the name as typed; the table holds it with the prefix, "12 - Jahr 2010".
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Die Anteile und Zählerstände aller Wohnungen wurden unter der Bezeichnung \"Jahr 2010\" gespeichert."));
    const int64_t anteilZeilen = num(QStringLiteral("SELECT COUNT(*) FROM ANTEILE WHERE ONR = 12"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTBACK WHERE ONR = 12 AND BEZ = '12 - Jahr 2010'")), anteilZeilen);
    EXPECT_EQ(text(QStringLiteral("SELECT ZUMRECH1 FROM WZAEHLBA WHERE ONR = 12 AND KNR = 100100")), QStringLiteral("1.5000"));

    // Changed so that the second save can be told from the first: 60 before, 70 after.
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 70 WHERE ONR = 12 AND KNR = 100100"));
    messages->clear();
    {
        ModalDriver driver;
        driver.then<TAntSaveDlg>([&](TAntSaveDlg& d) {
            // The first click gets the default answer No and must leave the dialog open; the
            // answer Yes is set only then, for the second click.
            d.NameEdit->setText(QStringLiteral("Jahr 2010"));
            d.OKBtnClick(); // No
            EXPECT_TRUE(d.isVisible());
            messages->answer(mrYes);
            d.OKBtnClick();
        });
        SaveAnteileZaehlerstaende(nullptr);
    }
    EXPECT_EQ(messages->texts().value(0),
              QStringLiteral("Sicherung überschreiben?\nEine Sicherung mit dieser Bezeichnung ist bereits vorhanden."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTBACK WHERE ONR = 12")), anteilZeilen) << "replaced, not added";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WZAEHLBA WHERE ONR = 12")),
              num(QStringLiteral("SELECT COUNT(*) FROM WZAEHLER WHERE ONR = 12")));
    EXPECT_EQ(text(QStringLiteral("SELECT S1 FROM ANTBACK WHERE ONR = 12 AND ID = (SELECT ID FROM ANTEILE WHERE ONR = 12 AND KNR = 100100)")),
              QStringLiteral("70.0000"));

    // The constructor fills the list for the current house and selects an entry; no preparing call
    // follows. That is why the dialog for house 13 below is built only after aktuell(13, 0).
    TAntLoadDlg liste;
    EXPECT_EQ(liste.Liste->count(), 1);
    EXPECT_EQ(liste.Auswahl(), QStringLiteral("12 - Jahr 2010"));
    liste.show();
    QApplication::processEvents();
    EXPECT_TRUE(liste.grab().save(ordner + QStringLiteral("/anteile_laden.png")));
    EXPECT_TRUE(textsFit(&liste, QStringLiteral("Anteile laden")));

    haus(13, 0);
    mainConn().commitRetaining();
    aktuell(13, 0);
    messages->clear();
    TAntLoadDlg andere;
    EXPECT_EQ(andere.Liste->count(), 0);
    andere.OKBtnClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Laden nicht möglich.\nFür dieses Haus wurden noch keine Anteile und Zählerstände gespeichert.")});
    EXPECT_NE(andere.result(), QDialog::Accepted);
}

TEST_F(SnapshotTest, LoadingRestoresByRowIdKeepsNewUnitsAndRecomputesTheTotals)
{
    hausMitAnteilen(15);
    Main_DM->SaveAnteileSnapshot(15, AnteileSnapshotName(15, QStringLiteral("Jahr 2025")));
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 5 WHERE ONR = 15 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZENDE1 = 99, ZUMRECH1 = 1, ZDANF1 = NULL WHERE ONR = 15 AND KNR = 100100"));
    // Unit 2's shares row is gone since (the totals make a new, empty one); unit 3 is new.
    exec(QStringLiteral("DELETE FROM ANTEILE WHERE ONR = 15 AND KNR = 100200"));
    einheit(15, 3, QStringLiteral("DG"));
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 33 WHERE ONR = 15 AND KNR = 100300"));
    mainConn().commitRetaining();

    laden(QStringLiteral("15 - Jahr 2025"));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Anteile und Zählerstände \"15 - Jahr 2025\" wurden geladen und aktualisiert."));
    EXPECT_EQ(s1(15, 100100), QStringLiteral("60.0000"));
    // In SQL a concatenation with NULL is NULL, so a date that was not restored would spoil the
    // whole text and not just its last part.
    EXPECT_EQ(text(QStringLiteral("SELECT ZENDE1 || ' ' || ZUMRECH1 || ' ' || ZDANF1 FROM WZAEHLER WHERE ONR = 15 AND KNR = 100100")),
              QStringLiteral("25.0000 1.5000 2026-01-01"));
    EXPECT_EQ(s1(15, 100200), QStringLiteral("0.0000")) << "a row gone since is not recreated from the snapshot";
    EXPECT_EQ(s1(15, 100300), QStringLiteral("33.0000"));
    // 60 restored + 0 for the emptied unit 2 + 33 for the unit the snapshot does not know = 93.
    // The total at the time of saving was 100, so 93 shows that totals are recomputed and not
    // copied back.
    EXPECT_DOUBLE_EQ(ga(15, 1), 93);
    EXPECT_DOUBLE_EQ(ga(15, 1), num(QStringLiteral("SELECT SUM(S1) FROM ANTEILE WHERE ONR = 15 AND KNR < 200000")));
}

TEST_F(SnapshotTest, NamesWithAnApostropheAndALoadFailingHalfWayChangesNothing)
{
    hausMitAnteilen(16);
    // The apostrophe would end an SQL literal if the name were pasted into a statement; saving,
    // listing and loading all have to cope with it.
    const QString name = AnteileSnapshotName(16, QStringLiteral("Jahr's 2010"));
    Main_DM->SaveAnteileSnapshot(16, name);
    EXPECT_EQ(AnteileSnapshotNamen(mainConn(), 16), QStringList{name});
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 5 WHERE ONR = 16 AND KNR = 100100"));
    laden(name);
    EXPECT_EQ(s1(16, 100100), QStringLiteral("60.0000"));

    // Another workstation holds the meter row: the shares written before it go back too.
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 5 WHERE ONR = 16 AND KNR = 100100"));
    // Commits the 5, so that undoing the failed load ends at 5 and not at an earlier value.
    mainConn().commitRetaining();
    db::Connection andere;
    andere.attach(mainConn().params());
    // Stays uncommitted, so this connection keeps the row locked while laden runs; the rollback
    // must wait until after that.
    execSql(andere, QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 11 WHERE ONR = 16 AND KNR = 100100"));
    messages->clear();
    laden(name);
    andere.rollback();
    EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung)) << "a held row reads as a record in use";
    EXPECT_FALSE(messages->saw(QStringLiteral("wurden geladen")));
    // A share kept from the half-done load would read 60 here.
    EXPECT_EQ(s1(16, 100100), QStringLiteral("5.0000"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZANF1 FROM WZAEHLER WHERE ONR = 16 AND KNR = 100100")), QStringLiteral("10.0000"));
}

TEST_F(SnapshotTest, DeletingInOneHouseLeavesTheSameNameOfAnotherHouse)
{
    hausMitAnteilen(17);
    hausMitAnteilen(18);
    // Both names are stored without the house prefix, so they are equal and only ONR separates the
    // two snapshots.
    Main_DM->SaveAnteileSnapshot(17, QStringLiteral("Jahr 2024"));
    Main_DM->SaveAnteileSnapshot(18, QStringLiteral("Jahr 2024"));
    // hausMitAnteilen(18) left house 18 current, and the dialog reads its list when it is built.
    aktuell(17, 0);
    TAntLoadDlg dlg;
    dlg.BitBtnDelClick(); // No
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Jahr 2024 wirklich löschen?\nLöscht die Anteile und Zählerstände der gewählten Sicherung.")});
    EXPECT_EQ(dlg.Liste->count(), 1);
    messages->answer(mrYes);
    dlg.BitBtnDelClick();
    EXPECT_EQ(dlg.Liste->count(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTBACK WHERE ONR = 17")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WZAEHLBA WHERE ONR = 17")), 0);
    EXPECT_GT(num(QStringLiteral("SELECT COUNT(*) FROM ANTBACK WHERE ONR = 18 AND BEZ = 'Jahr 2024'")), 0);
    messages->clear();
    dlg.BitBtnDelClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")});
}

} // namespace
} // namespace kovaro::test
