// The agenda of a meeting: adding, deleting with renumbering and moving items, and the agenda
// editor with its tree, its flags, the vote rows' names and the formatted description.
#include "versammlung_fixture.h"

#include "association/tagesordnung.h"
#include "association/ui/vers_themen_dlg.h"
#include "documents/rtf_format.h"
#include "documents/ui/tx_editor.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ui/look.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Builds agendas whose texts record the original position of an item. After deleting or moving,
// "1.2 U1.3" then reads as: now at 1.2, formerly 1.3.
class TagesordnungTest : public VersammlungTest
{
protected:
    /// A meeting with main points 1..`haupt`, each with `unter` sub-points named "h.u".
    int meeting(int haupt, int unter)
    {
        const int onr = wegHaus();
        versammlung(onr, 1);
        for (int h = 1; h <= haupt; ++h) {
            // A main point is the row with sub-point number 0; its sub-points share the main
            // number and count from 1. meeting(2, 1) thus gives 1.0, 1.1, 2.0 and 2.1.
            thema(onr, 1, h, 0, QStringLiteral("H%1").arg(h));
            for (int u = 1; u <= unter; ++u)
                thema(onr, 1, h, u, QStringLiteral("U%1.%2").arg(h).arg(u));
        }
        return onr;
    }
};

TEST_F(TagesordnungTest, DeletingASubPointClosesTheGapWhateverTheStoredOrder)
{
    const int onr = wegHaus();
    versammlung(onr, 1);
    thema(onr, 1, 1, 0, QStringLiteral("H1"));
    // Stored out of order: the renumbering must not depend on it.
    for (const int u : {4, 2, 1, 3})
        thema(onr, 1, 1, u, QStringLiteral("U%1").arg(u));
    // The ids are read before the deletion, because afterwards number 2 belongs to a different
    // item. The votes hang on the id and not on the number.
    const int zwei = int(num(QStringLiteral("SELECT ID FROM VERTHEMEN WHERE ONR = %1 AND UTP = 2").arg(onr)));
    const int drei = int(num(QStringLiteral("SELECT ID FROM VERTHEMEN WHERE ONR = %1 AND UTP = 3").arg(onr)));
    const int eig = teilnehmer(onr, 1, adresse(QStringLiteral("Alt"), QStringLiteral("Anna")), 1);
    stimme(onr, 1, zwei, eig, QStringLiteral("U2"));
    stimme(onr, 1, drei, eig, QStringLiteral("U3"));

    // Deleting 1.2 moves U3 from 3 to 2 and U4 from 4 to 3, while U1 before the gap keeps its
    // number.
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 1, 2), ThemaLoeschErgebnis::Geloescht);
    EXPECT_EQ(agenda(onr, 1), (QStringList{QStringLiteral("1.0 H1"), QStringLiteral("1.1 U1"), QStringLiteral("1.2 U3"),
                                           QStringLiteral("1.3 U4")}));
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM VERERG WHERE ONR = %1").arg(onr)), QStringList{QStringLiteral("U3")})
        << "the deleted item's votes go with it";
    // The functions tested here leave the transaction open, so a rollback takes the changes back.
    mainConn().rollbackRetaining();
}

TEST_F(TagesordnungTest, DeletingAMainPointTakesItsSubPointsAndRenumbersTheRest)
{
    const int onr = meeting(4, 2);
    // With 2.0 its two sub-points go as well. H3 and H4 move up to 2 and 3, and their sub-points
    // follow with their own numbers unchanged.
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 2, 0), ThemaLoeschErgebnis::Geloescht);
    EXPECT_EQ(agenda(onr, 1), (QStringList{"1.0 H1", "1.1 U1.1", "1.2 U1.2", "2.0 H3", "2.1 U3.1", "2.2 U3.2", "3.0 H4", "3.1 U4.1",
                                           "3.2 U4.2"}));
    // Down to the last main point, which stays; its last sub-point may go.
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 1, 0), ThemaLoeschErgebnis::Geloescht);
    // Main point 1 is a different one each time: H1 went first, H3 moved up and goes now, which
    // leaves H4 as the last.
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 1, 0), ThemaLoeschErgebnis::Geloescht);
    // The refusal is reported as a result of its own and changes nothing; the two sub-points of H4
    // are still there for the next deletions.
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 1, 0), ThemaLoeschErgebnis::LetzterHauptpunkt);
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 1, 2), ThemaLoeschErgebnis::Geloescht);
    EXPECT_EQ(ThemaLoeschen(mainConn(), onr, 1, 1, 1), ThemaLoeschErgebnis::Geloescht);
    EXPECT_EQ(agenda(onr, 1), QStringList{QStringLiteral("1.0 H4")});
    mainConn().rollbackRetaining();
}

TEST_F(TagesordnungTest, MovesSwapWholeMainPointsOrSingleSubPoints)
{
    const int onr = meeting(3, 2);
    const int andere = meeting(3, 2); // the same meeting number in another house stays as it is
    // The last argument gives the direction, true for up. H3 changes places with H2 and both take
    // their sub-points along.
    ThemaVerschieben(mainConn(), onr, 1, 3, 0, true);
    EXPECT_EQ(agenda(onr, 1), (QStringList{"1.0 H1", "1.1 U1.1", "1.2 U1.2", "2.0 H3", "2.1 U3.1", "2.2 U3.2", "3.0 H2", "3.1 U2.1",
                                           "3.2 U2.2"}));
    // Starting from H1, H3, H2: moving the first down gives H3, H1, H2. Then 1.2 goes up within
    // H3, and 3.1 goes down within H2, so the sub-points swap without leaving their main points.
    ThemaVerschieben(mainConn(), onr, 1, 1, 0, false);
    ThemaVerschieben(mainConn(), onr, 1, 1, 2, true);
    ThemaVerschieben(mainConn(), onr, 1, 3, 1, false);
    EXPECT_EQ(agenda(onr, 1), (QStringList{"1.0 H3", "1.1 U3.2", "1.2 U3.1", "2.0 H1", "2.1 U1.1", "2.2 U1.2", "3.0 H2", "3.1 U2.2",
                                           "3.2 U2.1"}));
    EXPECT_EQ(agenda(andere, 1).first(), QStringLiteral("1.0 H1"));
    mainConn().rollbackRetaining();
}

TEST_F(TagesordnungTest, NewMainPointComesWithASubPointAndAFirstSubPointGetsOne)
{
    const int onr = wegHaus();
    versammlung(onr, 1);
    EXPECT_EQ(HauptpunktHinzufuegen(mainConn(), onr, 1), 1) << "the first item of an empty agenda";
    // This main point is created without sub-points, a state that adding one through
    // HauptpunktHinzufuegen does not produce.
    thema(onr, 1, 2, 0, QStringLiteral("Ohne Unterpunkte"));
    EXPECT_EQ(UnterpunktHinzufuegen(mainConn(), onr, 1, 2), 1);
    EXPECT_EQ(UnterpunktHinzufuegen(mainConn(), onr, 1, 2), 2);
    // The return value is the number of the new item: 3, following the highest existing main point
    // 2.
    EXPECT_EQ(HauptpunktHinzufuegen(mainConn(), onr, 1), 3);
    EXPECT_EQ(agenda(onr, 1), (QStringList{"1.0 Neuer Tagesordnungspunkt", "1.1 Neuer Tagesordnungsunterpunkt", "2.0 Ohne Unterpunkte",
                                           "2.1 Neuer Tagesordnungsunterpunkt", "2.2 Neuer Tagesordnungsunterpunkt",
                                           "3.0 Neuer Tagesordnungspunkt", "3.1 Neuer Tagesordnungsunterpunkt"}));
    // Each row becomes its number followed by three flags. Sub-points added singly leave DOPPQUAL
    // empty, shown as "-", while those created with a main point get N. COALESCE is needed because
    // joining NULL would make the whole string NULL. The filter on 'Neu' leaves out the main point
    // made by hand.
    EXPECT_EQ(column(QStringLiteral("SELECT HTP || '.' || UTP || ABSTIMMUNG || IMPBESCHL || COALESCE(DOPPQUAL, '-') FROM VERTHEMEN "
                                    "WHERE ONR = %1 AND KURZBEZ STARTING WITH 'Neu' ORDER BY HTP, UTP")
                         .arg(onr)),
              (QStringList{"1.0NNN", "1.1NNN", "2.1NN-", "2.2NN-", "3.0NNN", "3.1NNN"}));
    mainConn().rollbackRetaining();
}

TEST_F(TagesordnungTest, MovesAllowedStayInsideTheAgenda)
{
    // The indexes 0 to 5 are the items 1.0, 1.1, 1.2, 2.0, 3.0 and 3.1. The second and third
    // numbers of an entry are its main and sub-point numbers.
    const QList<ThemaKnoten> a = {{1, 1, 0, {}}, {2, 1, 1, {}}, {3, 1, 2, {}}, {4, 2, 0, {}}, {5, 3, 0, {}}, {6, 3, 1, {}}};
    const struct
    {
        int index;
        bool hoch;
        // A sub-point moves only among its siblings: 1.1 cannot go up although 1.0 stands before
        // it, and 1.2 cannot go down although 2.0 follows. 3.1 has no sibling and cannot move at
        // all.
        bool runter;
    } faelle[] = {{0, false, true}, {1, false, true}, {2, true, false}, {3, true, true}, {4, true, false}, {5, false, false}};
    for (const auto& f : faelle) {
        const ThemaVerschiebbar v = Verschiebbar(a, f.index);
        EXPECT_EQ(v.hoch, f.hoch) << f.index;
        EXPECT_EQ(v.runter, f.runter) << f.index;
    }
}

// --- The editor ---------------------------------------------------------------------------------

class VersThemenDlgTest : public TagesordnungTest
{
protected:
    std::unique_ptr<TVersThemenDlg> editor(int onr)
    {
        AktVersammlungTyp akt;
        // The editor finds its agenda by house and meeting number; 1 is the number under which
        // these tests create their meetings.
        akt.ONR = onr;
        akt.VERNR = 1;
        auto dlg = std::make_unique<TVersThemenDlg>(akt);
        dlg->show();
        return dlg;
    }
    // Reads the node texts in agenda order, main points followed by their sub-points, and not
    // through the tree widget. An index in this list is the one that Auswaehlen takes.
    static QStringList baum(const TVersThemenDlg& dlg)
    {
        QStringList l;
        for (int i = 0; i < dlg.Agenda().size(); ++i)
            l << dlg.KnotenText(i);
        return l;
    }
};

TEST_F(VersThemenDlgTest, TreeShowsTheAgendaAndTheFirstItem)
{
    const int onr = meeting(2, 1);
    auto dlg = editor(onr);
    EXPECT_EQ(dlg->TitelLabel->text(), QStringLiteral("1. ordentliche Eigentümerversammlung, Saalweg 1, 80333 München, am 12.05.2026 um "
                                                      "18:30 Uhr"));
    // The tree writes a main point as "1." although its stored sub-point number is 0; sub-points
    // keep both numbers.
    EXPECT_EQ(baum(*dlg), (QStringList{"1. H1", "1.1 U1.1", "2. H2", "2.1 U2.1"}));
    EXPECT_EQ(dlg->TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->AusgewaehlterIndex(), 0);
    EXPECT_EQ(dlg->DBEdit1->text(), QStringLiteral("H1"));
    // The first main point cannot go up but can go down, so the buttons also tell which is which:
    // SpeedButton1 moves up, SpeedButton2 down.
    EXPECT_FALSE(dlg->SpeedButton1->isEnabled());
    EXPECT_TRUE(dlg->SpeedButton2->isEnabled());
    dlg->Auswaehlen(3);
    EXPECT_EQ(dlg->DBEdit1->text(), QStringLiteral("U2.1"));
    // Item 2.1 is the only sub-point of its main point, so neither direction is open.
    EXPECT_FALSE(dlg->SpeedButton1->isEnabled());
    EXPECT_FALSE(dlg->SpeedButton2->isEnabled());

    // Actions that need a selection say so after a rebuild has left none.
    dlg->sbThHzfClick();
    // The new main point was appended with its sub-point, which makes that the last node. The
    // rebuilt tree has no selection, so the next three clicks must end in a message and leave the
    // agenda alone.
    EXPECT_EQ(baum(*dlg).last(), QStringLiteral("3.1 Neuer Tagesordnungsunterpunkt"));
    dlg->spLoeschenClick();
    dlg->SpeedButton1Click();
    dlg->sbUThhzfClick();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte wählen Sie ein Thema aus der Liste aus um es zu löschen."),
                                              QStringLiteral("Bitte wählen Sie ein Thema aus der Liste aus um es zu verschieben."),
                                              QStringLiteral("Bitte wählen Sie ein Haupthema aus der Liste aus um ein Unterpunkt einzufügen.")}));
}

TEST_F(VersThemenDlgTest, SavingRenewsTheVoteNamesAndUncheckingTheVoteClearsTheDoubleMajority)
{
    const int onr = wegHaus();
    versammlung(onr, 1);
    // Created as an item to be voted on; the double majority is set too, as the box shows once the
    // editor is open.
    const int t = thema(onr, 1, 1, 0, QStringLiteral("Dach"), true);
    thema(onr, 1, 1, 1, QStringLiteral("Angebote"));
    const int eig = teilnehmer(onr, 1, adresse(QStringLiteral("Alt"), QStringLiteral("Anna")), 1);
    stimme(onr, 1, t, eig, QStringLiteral("Dach"));
    auto dlg = editor(onr);
    EXPECT_TRUE(dlg->DoppQualBox->isChecked());
    EXPECT_TRUE(dlg->DoppQualBox->isEnabled());

    dlg->DBEdit1->setText(QStringLiteral("Dachsanierung"));
    // Setting the text from code does not move the focus, so the handler for leaving the field is
    // called by hand. It renews the node in the tree before anything is saved.
    dlg->DBEdit1Exit();
    EXPECT_EQ(dlg->KnotenText(0), QStringLiteral("1. Dachsanierung"));
    dlg->DBCheckBox1->setChecked(false);
    // In Qt setChecked does not emit clicked, so the click handler has to be called as well. It is
    // what unchecks and disables the double majority.
    dlg->DBCheckBox1Click();
    EXPECT_FALSE(dlg->DoppQualBox->isChecked());
    EXPECT_FALSE(dlg->DoppQualBox->isEnabled());
    dlg->ImpBeschlBox->setChecked(false);
    // Selecting another item saves the shown one.
    dlg->Auswaehlen(1);
    // The joined string reads as the new short name followed by N for the vote, the double
    // majority and the third box.
    EXPECT_EQ(text(QStringLiteral("SELECT KURZBEZ || ABSTIMMUNG || DOPPQUAL || IMPBESCHL FROM VERTHEMEN WHERE ID = %1").arg(t)),
              QStringLiteral("DachsanierungNNN"));
    // The vote rows hold their own copy of the item's name, so saving the item has to rename them
    // too.
    EXPECT_EQ(text(QStringLiteral("SELECT NAME FROM VERERG WHERE THEMAID = %1").arg(t)), QStringLiteral("Dachsanierung"));

    // "&Thema speichern" does the same; "&Fertig" drops what was not saved.
    dlg->Auswaehlen(0);
    dlg->DBEdit1->setText(QStringLiteral("Dach und Fach"));
    dlg->OKBtnClick();
    EXPECT_EQ(text(QStringLiteral("SELECT NAME FROM VERERG WHERE THEMAID = %1").arg(t)), QStringLiteral("Dach und Fach"));
    dlg->DBEdit1->setText(QStringLiteral("Verworfen"));
    dlg->CancelBtnClick();
    // Closing with this button counts as accepted, although the last text was not saved: earlier
    // saves and changes to the agenda stand.
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    mainConn().rollbackRetaining();
    // After the rollback only committed work is left. The name saved with OKBtnClick is still
    // there and "Verworfen" never reached the table.
    EXPECT_EQ(text(QStringLiteral("SELECT KURZBEZ FROM VERTHEMEN WHERE ID = %1").arg(t)), QStringLiteral("Dach und Fach"));
}

// The mouse changes the selection after the current node: every node clicked shows its own item,
// and saving writes that item, never the one shown before.
TEST_F(VersThemenDlgTest, ClickingANodeShowsItsItemAndSavingWritesThatOne)
{
    const int onr = wegHaus();
    versammlung(onr, 1);
    const int dach = thema(onr, 1, 1, 0, QStringLiteral("Dach"), true);
    const int angebote = thema(onr, 1, 1, 1, QStringLiteral("Angebote"));
    const int fenster = thema(onr, 1, 2, 0, QStringLiteral("Fenster"), true);
    mainConn().commitRetaining();
    auto dlg = editor(onr);
    // A mouse click needs real coordinates. The size is fixed, the nodes are expanded and the
    // events processed, so the tree is laid out before positions are taken from it.
    dlg->resize(1024, 768);
    QApplication::processEvents();
    dlg->TreeView1->expandAll();
    QApplication::processEvents();
    // Tree order: 0 "1. Dach", 1 "1.1 Angebote", 2 "2. Fenster".
    const auto klicke = [&](int index) {
        // Index 2 is the second top-level node; 0 and 1 both start from the first one, and 1 goes
        // on to its child.
        QTreeWidgetItem* k = index == 2 ? dlg->TreeView1->topLevelItem(1) : dlg->TreeView1->topLevelItem(0);
        if (index == 1)
            k = k->child(0);
        dlg->TreeView1->scrollToItem(k);
        const QPoint mitte = dlg->TreeView1->visualItemRect(k).center();
        // visualItemRect gives viewport coordinates, and Qt's item views take their mouse events
        // there, so the click goes to the viewport and not to the tree itself.
        QTest::mouseClick(dlg->TreeView1->viewport(), Qt::LeftButton, {}, mitte);
        QApplication::processEvents();
    };
    struct Schritt
    {
        int index;
        const char* gezeigt;
        bool abstimmung;
    };
    // The steps pass through a sub-point and both main points and come back to Fenster. Angebote
    // is the one without a vote, so a checkbox left over from the item shown before would be
    // noticed.
    for (const Schritt s : {Schritt{1, "Angebote", false}, Schritt{2, "Fenster", true}, Schritt{0, "Dach", true},
                            Schritt{2, "Fenster", true}}) {
        klicke(s.index);
        EXPECT_EQ(dlg->AusgewaehlterIndex(), s.index);
        EXPECT_EQ(dlg->DBEdit1->text(), QString::fromUtf8(s.gezeigt)) << s.index;
        EXPECT_EQ(dlg->DBCheckBox1->isChecked(), s.abstimmung) << s.index;
    }
    dlg->DBEdit1->setText(QStringLiteral("Fenster und Türen"));
    dlg->OKBtnClick();
    // Drops what was not committed, so the rows read next are those the save made permanent.
    mainConn().rollbackRetaining();
    const auto zeile = [&](int id) {
        return text(QStringLiteral("SELECT KURZBEZ || ABSTIMMUNG FROM VERTHEMEN WHERE ID = %1").arg(id));
    };
    EXPECT_EQ(zeile(fenster), QStringLiteral("Fenster und TürenJ"));
    // The items shown before must keep both name and flag. Writing the new text to the wrong id
    // would show up here.
    EXPECT_EQ(zeile(dach), QStringLiteral("DachJ"));
    EXPECT_EQ(zeile(angebote), QStringLiteral("AngeboteN"));
}

TEST_F(VersThemenDlgTest, TreeButtonsChangeTheAgendaAndCommit)
{
    const int onr = meeting(4, 4);
    auto dlg = editor(onr);
    // With four sub-points to a main point the agenda has 20 rows, and index 2 is 1.2. Deleting it
    // leaves 19 and moves main point 2 from index 5 to 4.
    dlg->Auswaehlen(2); // 1.2
    messages->answer(mrYes);
    dlg->spLoeschenClick();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Thema 1.2 \"U1.2\" wirklich löschen?"));
    EXPECT_EQ(baum(*dlg).mid(0, 5), (QStringList{"1. H1", "1.1 U1.1", "1.2 U1.3", "1.3 U1.4", "2. H2"}));
    dlg->Auswaehlen(4); // main point 2
    // No answer has been set for this question, and the item stays. The text names the four
    // sub-points that would be lost with it.
    dlg->spLoeschenClick();
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Thema 2. \"H2\" wirklich löschen?\n\nMit ihm werden 4 Unterpunkte gelöscht."));
    EXPECT_EQ(baum(*dlg).mid(4, 2), (QStringList{"2. H2", "2.1 U2.1"})) << "No keeps the item";
    messages->answer(mrYes);
    // The selection survived the refusal, so the button can be pressed again without selecting
    // anew.
    dlg->spLoeschenClick();
    EXPECT_EQ(baum(*dlg).mid(4, 2), (QStringList{"2. H3", "2.1 U3.1"}));
    // 14 rows are left: H1 with three sub-points at 0 to 3, H3 with four from index 4, and H4 from
    // index 9.
    dlg->Auswaehlen(9); // main point 3 (the former 4)
    ASSERT_EQ(dlg->DBEdit1->text(), QStringLiteral("H4"));
    dlg->SpeedButton1Click();
    EXPECT_FALSE(dlg->GezeigtesThema().has_value()) << "a move closes the shown item";
    EXPECT_EQ(dlg->AusgewaehlterIndex(), -1);
    EXPECT_EQ(baum(*dlg).mid(4, 6), (QStringList{"2. H4", "2.1 U4.1", "2.2 U4.2", "2.3 U4.3", "2.4 U4.4", "3. H3"}));
    EXPECT_TRUE(dlg->TreeView1->topLevelItem(2)->isExpanded()) << "the node at the moved one's former place: 3. H3";
    // The move cleared the selection, so H4 is selected at its new place, index 4, before a
    // sub-point can be added to it.
    dlg->Auswaehlen(4);
    dlg->sbUThhzfClick();
    EXPECT_EQ(baum(*dlg).at(9), QStringLiteral("2.5 Neuer Tagesordnungsunterpunkt"));
    mainConn().rollbackRetaining();
    // Four rows for H1, six for H4 with its added sub-point and five for H3 make 15. The rollback
    // before the count would have undone changes the editor had left uncommitted.
    EXPECT_EQ(agenda(onr, 1).size(), 15) << "every change was committed";

    // The last main point cannot go.
    for (int i = 0; i < 2; ++i) {
        // Main point 1 is deleted twice, first H1 and then H4, which had moved up. H3 is left, and
        // the third attempt is refused even though the question was answered with yes.
        dlg->Auswaehlen(0);
        messages->answer(mrYes);
        dlg->spLoeschenClick();
    }
    dlg->Auswaehlen(0);
    messages->answer(mrYes);
    dlg->spLoeschenClick();
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Der Tagesordnungspunkt kann nicht gelöscht werden. Zu der Versammlung MUSS mindestens ein Thema vorhanden sein."));
    EXPECT_EQ(dlg->Agenda().first().kurzbez, QStringLiteral("H3"));
}

TEST_F(VersThemenDlgTest, FormattedDescriptionIsStoredAsRtfByteForByte)
{
    EnsureIconTheme();
    const int onr = wegHaus();
    versammlung(onr, 1);
    const int t = thema(onr, 1, 1, 0, QStringLiteral("Beschreibung"));
    thema(onr, 1, 1, 1, QStringLiteral("Nächster"));
    auto dlg = editor(onr);
    QTextEdit* edit = dlg->Editor()->textEdit();
    edit->setFocus();
    edit->insertPlainText(QStringLiteral("Die Eigentümer beschließen: "));
    // The buttons switch the format for text typed from here on, so the second click after the
    // insertion turns bold off again.
    dlg->BoldBtn->click();
    edit->insertPlainText(QStringLiteral("Erneuerung der Dachfläche"));
    dlg->BoldBtn->click();
    dlg->ItalicBtn->click();
    edit->insertPlainText(QStringLiteral(" für 12.500 € (Größe 250 m²)."));
    edit->textCursor().insertBlock();
    // The bullet is set after the new block has begun, so it applies to the second paragraph
    // alone.
    dlg->BulletBtn->click();
    edit->insertPlainText(QStringLiteral("Angebot Müller & Söhne"));
    dlg->CenterBtn->click();
    EXPECT_TRUE(dlg->BulletBtn->isChecked());
    EXPECT_TRUE(dlg->CenterBtn->isChecked());
    // The column counts from 1: behind the 22 characters of "Angebot Müller & Söhne" the cursor is
    // in column 23. The total is 82 characters in the first paragraph plus these 22, the paragraph
    // break not being counted.
    EXPECT_EQ(dlg->TextStatus(), (QStringList{QStringLiteral(" Zeile:   2   Spalte:  23"), QStringLiteral(" Zeichen: 104")}));
    EXPECT_EQ(dlg->ZeichenLabel->text(), QStringLiteral(" Zeichen: 104"));
    // The expected bytes are taken from the open document before saving, so the stored value is
    // compared with what the user had on screen.
    const QByteArray erwartet = WriteRtf(dlg->Beschreibung().Body());
    dlg->OKBtnClick();

    const QByteArray gespeichert = [&] {
        // The column is read as bytes, because the comparison is meant to be exact, without a
        // conversion of the text in between.
        db::Query q(mainConn(), QStringLiteral("SELECT TEXT FROM VERTHEMEN WHERE ID = :ID"));
        q.bind("ID", t);
        return q.execFirst() ? q.asBytes(QStringLiteral("TEXT")) : QByteArray();
    }();
    EXPECT_EQ(gespeichert, erwartet);
    EXPECT_TRUE(IsRtf(gespeichert));
    EXPECT_TRUE(RtfToPlainText(gespeichert).contains(QStringLiteral("Größe 250 m²")));

    // Shown again from the database, the text and its formats come back and are written alike.
    dlg->Auswaehlen(1);
    // Going to the other item and back replaces the shown document, so what is compared next was
    // read from the database.
    dlg->Auswaehlen(0);
    EXPECT_EQ(WriteRtf(dlg->Beschreibung().Body()), erwartet);
    QTextCursor c(&dlg->Beschreibung().Body().document());
    // The plain opening text is 28 characters long, so position 30 lies within the bold words that
    // follow it.
    c.setPosition(30);
    EXPECT_TRUE(c.charFormat().fontWeight() >= QFont::Bold);
    EXPECT_NE(c.block().next().textList(), nullptr) << "the bullet";
    // The alignment may carry other flags too, so the centring bit is masked out before the
    // comparison.
    EXPECT_EQ(c.block().next().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(textsFitSmallest(dlg.get(), QStringLiteral("vers_themen_dlg"), true));
}

TEST_F(VersThemenDlgTest, ALongDescriptionWrapsAtTheAreasWidthAndTheStatusCountsItsParagraphs)
{
    const int onr = wegHaus();
    versammlung(onr, 1);
    thema(onr, 1, 1, 0, QStringLiteral("Lang"));
    auto dlg = editor(onr);
    // The smallest size the dialog allows gives the text area its least width, the hardest case
    // for wrapping.
    dlg->resize(dlg->minimumSize());
    QApplication::processEvents();
    QTextEdit* edit = dlg->Editor()->textEdit();
    edit->setFocus();
    QString satz;
    // Twelve repetitions without a paragraph break make one paragraph far longer than a line.
    for (int i = 0; i < 12; ++i)
        satz += QStringLiteral("Die Eigentümer beschließen die Erneuerung der Dachfläche. ");
    edit->insertPlainText(satz);
    edit->textCursor().insertBlock();
    edit->insertPlainText(QStringLiteral("Zweiter Absatz"));
    QApplication::processEvents();
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0) << "no line start scrolls out of sight";
    // The document may be at most one pixel wider than the viewport, which leaves room for
    // rounding.
    EXPECT_LE(edit->document()->size().width(), edit->viewport()->width() + 1);
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 1) << "the long paragraph wraps";
    EXPECT_EQ(dlg->TextStatus().value(0), QStringLiteral(" Zeile:   2   Spalte:  15")) << "paragraphs, not display lines";
}

} // namespace
} // namespace kovaro::test
