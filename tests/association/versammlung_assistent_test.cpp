// The meeting wizard: the vote rows kept in line with the agenda, the exclusive choice of a vote,
// the result procedure's counting and majorities, the band rules and shipped layouts of the four
// prints, and the transfer of agenda items into the resolution collection.
#include "versammlung_fixture.h"

#include "association/beschluss_abstimmung.h"
#include "association/ui/ver_auswertung_dlg.h"
#include "association/ui/ver_druck_dlg.h"
#include "association/ui/vers_step_dlg.h"
#include "association/ui/vers_themen_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Gives the tests one prepared meeting and the helpers to vote, read the votes back and print.
// SetUp makes house, participants and agenda but no vote rows: those come from StimmenAbgleichen
// or from opening the vote entry, and stimmen() needs them to exist. The dialogs, helpers and
// tests work on the fixture's main connection, so a test can read a change before it is committed.
class AssistentTest : public VersammlungTest
{
protected:
    /// Meeting 1 of a new house with four participants holding 30, 25, 25 and 20 shares, and the
    /// agenda: 1 "Verwalterwahl" (voted) with 1.1 "Angebote" (not voted), 2 "Dachsanierung" (voted,
    /// double qualified) with 2.1 "Finanzierung" (voted), 3 "Verschiedenes" (not voted).
    void SetUp() override
    {
        // The base fixture comes first, because dm() and mainConn() are used right after it.
        VersammlungTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        // U1_DM is a global that only borrows the module; m_u1 owns it, and TearDown clears the
        // global again.
        U1_DM = m_u1.get();
        onr = wegHaus();
        // TVersStepDlg is built without a house number and works on the house selected here, so a
        // test that switches houses has to select again before opening the wizard.
        Vars->Auswahl().Waehlen(mainConn(), onr);
        versammlung(onr, 1);
        const QStringList namen = {QStringLiteral("Adam"), QStringLiteral("Berg"), QStringLiteral("Conrad"), QStringLiteral("Dietz")};
        // The shares add up to 100, so a share total in the expected results can also be read as a
        // percentage: 30 + 25 = 55.00 for Adam and Berg.
        const double anteile[] = {30, 25, 25, 20};
        for (int i = 0; i < 4; ++i)
            teil[i] = teilnehmer(onr, 1, adresse(namen[i], QStringLiteral("Eva")), anteile[i]);
        // The numbers after the house are meeting, main point and sub-point; sub-point 0 is the
        // main point itself. The last argument puts the item to the vote, and without it the item
        // is not voted on.
        wahl = thema(onr, 1, 1, 0, QStringLiteral("Verwalterwahl"), true);
        angebote = thema(onr, 1, 1, 1, QStringLiteral("Angebote"));
        dach = thema(onr, 1, 2, 0, QStringLiteral("Dachsanierung"), true);
        finanz = thema(onr, 1, 2, 1, QStringLiteral("Finanzierung"), true);
        rest = thema(onr, 1, 3, 0, QStringLiteral("Verschiedenes"));
        // Puts the flags of all items into a known state. It has to run before the next statement,
        // which it would otherwise undo by setting "Dachsanierung" back to 'N'.
        exec(QStringLiteral("UPDATE VERTHEMEN SET DOPPQUAL = 'N', IMPBESCHL = 'N', BESCHLID = NULL WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE VERTHEMEN SET DOPPQUAL = 'J' WHERE ID = %1").arg(dach));
        mainConn().commitRetaining();
        // For the dialogs that take the meeting as an argument instead of finding it through the
        // selected house.
        akt.ONR = onr;
        akt.VERNR = 1;
        akt.Titel = QStringLiteral("1. ordentliche Eigentümerversammlung");
    }
    /// The votes of item `id` as one letter per participant (J, N, E, A), set after the rows exist.
    void stimmen(int id, const char* wahlen)
    {
        // Position in the string is the index in teil, so "JJNE" means Adam and Berg yes, Conrad
        // no, Dietz abstaining. This is a plain UPDATE: where an item has no vote rows yet it
        // changes nothing and reports nothing.
        for (int i = 0; i < 4; ++i) {
            const char c = wahlen[i];
            // Writes all four columns each time, so the earlier choice is cleared and exactly one
            // column ends up 'J' for the letters J, N, E and A.
            exec(QStringLiteral("UPDATE VERERG SET SJA = '%1', SNEIN = '%2', SENTHALTUNG = '%3', SNOTAVA = '%4' WHERE THEMAID = %5 AND EIGID = %6")
                     .arg(c == 'J' ? "J" : "N", c == 'N' ? "J" : "N", c == 'E' ? "J" : "N", c == 'A' ? "J" : "N")
                     .arg(id)
                     .arg(teil[i]));
        }
        mainConn().commitRetaining();
    }
    /// The vote rows as "item:participant-index=letter" lines.
    QStringList stimmzeilen()
    {
        QStringList l;
        // The letter is found by elimination: a row with neither yes, no nor abstention reads as
        // 'A', whether or not SNOTAVA is set.
        for (const QString& z : column(QStringLiteral("SELECT THEMAID || ':' || EIGID || '=' || IIF(SJA = 'J', 'J', IIF(SNEIN = 'J', 'N', "
                                                      "IIF(SENTHALTUNG = 'J', 'E', 'A'))) FROM VERERG WHERE ONR = %1 ORDER BY ID")
                                           .arg(onr))) {
            QString zeile = z;
            // Swaps the generated participant id for a letter from a to d, which stays the same
            // from run to run. The colon and the equals sign are part of the match, so id 1 is not
            // found inside id 12. The item id in front stays as it is.
            for (int i = 0; i < 4; ++i)
                zeile.replace(QStringLiteral(":%1=").arg(teil[i]), QStringLiteral(":%1=").arg(QChar(u'a' + i)));
            l << zeile;
        }
        return l;
    }
    /// Prints through the wizard with the shipped layout `nr` into a PDF (and a picture) named `name`; its text.
    QString drucken(TVersStepDlg& dlg, const QString& nr, const QString& name, const std::function<void()>& start)
    {
        // Installs both report hooks of the wizard, lets `start` trigger the print, and reads the
        // text back from the PDF. The hooks refer to locals of this call, so each print needs its
        // own call to drucken().
        const QString pdf = workDir() + u'/' + name + QStringLiteral(".pdf");
        // Without this a PDF from an earlier print of the same name could satisfy the checks
        // although nothing was printed now.
        QFile::remove(pdf);
        // Returns nothing because the ASSERT macros need a void function. A failing one leaves
        // only this lambda; drucken() still goes on to read the PDF, and the test records the
        // failure.
        const auto ausgeben = [pdf, nr](reports::ReportEngine& engine) {
            QFile f(QStringLiteral(":/data/reports/layouts/") + nr + QStringLiteral(".qr2"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString error;
            const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
            ASSERT_TRUE(pages) << error.toStdString();
            ASSERT_TRUE(reports::PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
        };
        // This route hands over an engine that the wizard has already set up, so it is used as it
        // comes.
        dlg.Berichtsauswahl = [&](const QString&, reports::ReportEngine& engine) { ausgeben(engine); };
        // This route brings no engine, so one is built over the data module's datasets, which is
        // why SetUp has to provide U1_DM.
        dlg.BerichtDirekt = [&](const QString&) {
            reports::ReportEngine engine(reports::dataModuleDatasets());
            ausgeben(engine);
        };
        start();
        // The picture is for looking at only. The exit code is ignored and the returned text comes
        // from the PDF, so a machine without pdftoppm still passes. With -singlefile the picture
        // gets no page number in its name.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                      QStringLiteral("-singlefile"), pdf, bilderOrdner() + u'/' + name});
        return pdfText(pdf);
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the global goes first so that it never points to a destroyed
        // module, and the base fixture goes last.
        U1_DM = nullptr;
        m_u1.reset();
        VersammlungTest::TearDown();
    }

    // Owner of the module behind U1_DM; it has to live as long as the global points to it.
    std::unique_ptr<TU1_DM> m_u1;
    int onr = 0;
    // Participant ids in the order Adam, Berg, Conrad, Dietz; the index is also the position in
    // the strings given to stimmen().
    int teil[4] = {};
    int wahl = 0, angebote = 0, dach = 0, finanz = 0, rest = 0;
    AktVersammlungTyp akt;
};

TEST_F(AssistentTest, VoteRowsFollowTheAgendaAndLateParticipantsVoteYes)
{
    // Makes the missing rows: 3 voted items times 4 participants gives 12, each starting as yes.
    // Calling it again must keep the votes already cast, which the rest of this test relies on.
    StimmenAbgleichen(mainConn(), onr, 1);
    mainConn().commitRetaining();
    EXPECT_EQ(stimmzeilen().size(), 12) << "three voted items, four participants";
    EXPECT_TRUE(stimmzeilen().first().endsWith(u"a=J"));
    // A different letter for each participant, so that a later run that reset or mixed up votes
    // would show in the final comparison.
    stimmen(wahl, "NEJA");

    // An item taken from the vote loses its rows; put back, it comes back voting yes.
    exec(QStringLiteral("UPDATE VERTHEMEN SET ABSTIMMUNG = 'N' WHERE ID = %1").arg(finanz));
    // Only the flag has changed; it is this call that removes the four rows of "Finanzierung".
    StimmenAbgleichen(mainConn(), onr, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERERG WHERE THEMAID = %1").arg(finanz)), 0);
    exec(QStringLiteral("UPDATE VERTHEMEN SET ABSTIMMUNG = 'J' WHERE ID = %1").arg(finanz));
    StimmenAbgleichen(mainConn(), onr, 1);
    // Four yes votes show that the rows were made anew and cover every participant.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERERG WHERE THEMAID = %1 AND SJA = 'J'").arg(finanz)), 4);

    // A participant added later gets yes on every voted item; the others keep theirs.
    const int spaet = teilnehmer(onr, 1, adresse(QStringLiteral("Ernst"), QStringLiteral("Udo")), 10);
    // Three voted items and one new participant give three new rows. The four older participants
    // already have theirs.
    StimmenAbgleichen(mainConn(), onr, 1);
    mainConn().commitRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERERG WHERE EIGID = %1 AND SJA = 'J'").arg(spaet)), 3);
    // The columns stand in the order yes, no, abstention, absent, so "NEJA" reads back as NJNN,
    // NNJN, JNNN, NNNJ. Sorting by EIGID puts the late participant last, and mid(0, 4) leaves that
    // row out.
    EXPECT_EQ(column(QStringLiteral("SELECT SJA || SNEIN || SENTHALTUNG || SNOTAVA FROM VERERG WHERE THEMAID = %1 ORDER BY EIGID").arg(wahl)).mid(0, 4),
              (QStringList{QStringLiteral("NJNN"), QStringLiteral("NNJN"), QStringLiteral("JNNN"), QStringLiteral("NNNJ")}));
    // Another meeting of the house is left alone.
    versammlung(onr, 2);
    // The new meeting has no participants of its own, so its list is empty although the house has
    // five in meeting 1.
    EXPECT_EQ(AuswertungsTeilnehmerListe(mainConn(), onr, 2).size(), 0);
    EXPECT_EQ(AuswertungsTeilnehmerListe(mainConn(), onr, 1).size(), 5);
}

// Each case starts from a fresh Stimme, which stands on yes. Checking another box has to clear the
// yes, and unchecking the checked box has to change nothing, so a vote is never left without a
// choice.
TEST_F(AssistentTest, TheFourBoxesAreOneChoice)
{
    struct Fall
    {
        const char* name;
        StimmWahl wahl;
        bool an;
        const char* erwartet; // ja nein enthaltung abwesend
    } faelle[] = {
        {"absent on a yes", StimmWahl::NichtAnwesend, true, "NNNJ"},
        {"no on a yes", StimmWahl::Nein, true, "NJNN"},
        {"unchecking the checked one", StimmWahl::Ja, false, "JNNN"},
    };
    for (const Fall& f : faelle) {
        Stimme s;
        StimmeSetzen(s, f.wahl, f.an);
        // Same column order as in VERERG: yes, no, abstention, absent. A second 'J' or a row of
        // four 'N' would show up here.
        const QString ist = QString::fromLatin1(s.ja ? "J" : "N") + (s.nein ? u'J' : u'N') + (s.enthaltung ? u'J' : u'N') + (s.abwesend ? u'J' : u'N');
        EXPECT_EQ(ist, QString::fromLatin1(f.erwartet)) << f.name;
    }
}

TEST_F(AssistentTest, VoteEntryMakesItsRowsAndCancelRestoresTheVotes)
{
    {
        // StimmenAbgleichen is deliberately not called before this: opening the dialog has to make
        // the rows itself.
        TVerAuswertungDlg dlg(akt);
        dlg.show();
        ASSERT_EQ(dlg.ListBox1->count(), 4);
        EXPECT_EQ(dlg.ListBox1->item(0)->text(), QStringLiteral("Adam, Eva"));
        EXPECT_EQ(dlg.NameLabel->text(), QStringLiteral("Adam, Eva"));
        // Only the voted items get a line: index 0 is "Verwalterwahl", 1 "Dachsanierung" and 2
        // "Finanzierung". The boxes of a line are 0 yes, 1 no, 2 abstention, 3 absent.
        ASSERT_EQ(dlg.zeilen().size(), 3);
        EXPECT_EQ(dlg.zeilen()[0].name->text(), QStringLiteral("Verwalterwahl"));
        QCheckBox* const* boxen = dlg.zeilen()[0].felder;
        EXPECT_TRUE(boxen[0]->isChecked());
        boxen[3]->click(); // "nicht anwesend"
        EXPECT_FALSE(boxen[0]->isChecked());
        EXPECT_TRUE(boxen[3]->isChecked());
        // A click on the checked box would normally leave the vote without a choice; the dialog
        // has to check it again.
        boxen[3]->click(); // unchecking it checks it back
        EXPECT_TRUE(boxen[3]->isChecked());
        // Moves on to Berg, so that cancelling has to take back changes of two participants: Adam
        // absent on the first item and Berg's no on the second.
        dlg.ListBox1Click(1);
        dlg.zeilen()[1].felder[1]->click();
        dlg.CancelBtnClick();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // All 12 rows on yes proves two things at once: the rows outlive the cancel, and both changed
    // votes are back to yes.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERERG WHERE ONR = %1 AND SJA = 'J'").arg(onr)), 12)
        << "the rows made at opening stay, the changes go";
    {
        TVerAuswertungDlg dlg(akt);
        dlg.show();
        dlg.ListBox1Click(2);
        dlg.zeilen()[2].felder[2]->click();
        dlg.BitBtn1Click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT SJA || SNEIN || SENTHALTUNG || SNOTAVA FROM VERERG WHERE THEMAID = %1 AND EIGID = %2").arg(finanz).arg(teil[2])),
              QStringLiteral("NNJN"));
}

// Both windows work on the same connection, so a failed save that rolled back the whole
// transaction would also take the votes waiting in the other window. The test shows that the
// failure undoes only its own work.
TEST_F(AssistentTest, AFailedSaveInAnotherWindowLeavesTheUnsavedVotesAlone)
{
    // Window 1: the vote entry, with a changed vote not yet saved.
    TVerAuswertungDlg stimmen(akt);
    stimmen.show();
    stimmen.ListBox1Click(2);
    stimmen.zeilen()[2].felder[2]->click(); // Conrad abstains on "Finanzierung"
    const QString vorher = text(QStringLiteral("SELECT KURZBEZ FROM VERTHEMEN WHERE ID = %1").arg(rest));

    // Window 2: the agenda editor saves a title while another workstation holds that item.
    auto andere = database().connectAgain();
    execSql(*andere, QStringLiteral("UPDATE VERTHEMEN SET KURZBEZ = KURZBEZ WHERE ID = %1").arg(rest));
    {
        TVersThemenDlg agenda(akt);
        agenda.show();
        // The index counts from 0 through main points and sub-points: 1, 1.1, 2, 2.1, 3, so 4 is
        // "Verschiedenes", the held item.
        agenda.Auswaehlen(4); // 3 "Verschiedenes"
        agenda.DBEdit1->setText(QStringLiteral("Sonstiges"));
        // Drops earlier messages so that the comparison sees only what the save reports.
        messages->clear();
        agenda.OKBtnClick();
        EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung}) << "the save failed on the held item";
        agenda.CancelBtnClick();
    }
    // Releases the held item and ends this connection's transaction, before the same connection is
    // used below to look for the saved vote.
    andere->rollback();

    // The vote entry's work is still there and is saved by its own button.
    EXPECT_EQ(text(QStringLiteral("SELECT SENTHALTUNG FROM VERERG WHERE THEMAID = %1 AND EIGID = %2").arg(finanz).arg(teil[2])),
              QStringLiteral("J"))
        << "the failed save took back the other window's vote";
    stimmen.BitBtn1Click();
    EXPECT_EQ(stimmen.result(), QDialog::Accepted);
    // Read through the second connection on purpose: the main one would show the vote even without
    // a commit, while this one sees it only once it is committed.
    db::Query q(*andere, QStringLiteral("SELECT SENTHALTUNG FROM VERERG WHERE THEMAID = :T AND EIGID = :E"));
    q.bind("T", finanz).bind("E", teil[2]);
    q.execFirst();
    EXPECT_EQ(q.asString("SENTHALTUNG"), QStringLiteral("J")) << "another workstation sees the saved vote";
    q.close();
    EXPECT_EQ(text(QStringLiteral("SELECT KURZBEZ FROM VERTHEMEN WHERE ID = %1").arg(rest)), vorher)
        << "the failed title stays unsaved";
}

// Votes on six items, each chosen for one rule of VERSAMMLUNG_ERG, and compares the whole result
// set: heads for yes, no, abstention and absent, then the shares voting yes and the decision.
TEST_F(AssistentTest, ResultProcedureCountsHeadsAndSharesAndDecidesTheMajorities)
{
    const int enth = thema(onr, 1, 4, 0, QStringLiteral("Enthaltungen"), true);
    const int gleich = thema(onr, 1, 5, 0, QStringLiteral("Gleichstand"), true);
    const int knapp = thema(onr, 1, 6, 0, QStringLiteral("Drei Viertel"), true);
    // Sets the flag on the three new items only: "Drei Viertel" becomes double qualified, the
    // other two simple. "Dachsanierung" already has its 'J' from SetUp.
    exec(QStringLiteral("UPDATE VERTHEMEN SET DOPPQUAL = IIF(ID IN (%1, %2), 'J', 'N') WHERE ONR = %3 AND ID >= %4")
             .arg(dach)
             .arg(knapp)
             .arg(onr)
             .arg(enth));
    StimmenAbgleichen(mainConn(), onr, 1);
    mainConn().commitRetaining();
    // Yes: Adam 30 + Berg 25 = 55.00 shares; heads 2/1/1/0, accepted.
    stimmen(wahl, "JJNE");   // simple: 2 yes against 1 no
    stimmen(dach, "JJJJ");   // double qualified: all heads, all shares
    // One yes against one no. Adam's 30 shares outweigh Berg's 25, yet the item is rejected, so
    // the simple majority goes by heads and not by shares.
    stimmen(finanz, "JNEA"); // simple: a tie
    // One yes, no no and three abstentions: accepted with only 30.00 of the 100 shares, because
    // just yes and no are compared.
    stimmen(enth, "JEEE");   // simple: abstentions do not count
    stimmen(gleich, "NJAA");
    // Three of four heads are exactly 75 percent, so the item fails although the yes side holds 30
    // + 25 + 25 = 80.00 shares.
    stimmen(knapp, "JJJN");  // double qualified: exactly three quarters is not more
    // Joining a NULL to a text gives NULL in SQL, so each column that can be empty is wrapped in
    // COALESCE; otherwise the items not voted on would lose their whole line instead of showing
    // dashes. No ORDER BY is given: the procedure itself has to deliver agenda order.
    const QStringList erg = column(
        QStringLiteral("SELECT HTP || '.' || UTP || ' ' || KURZBEZ || ' ' || COALESCE(JA, '-') || '/' || COALESCE(NEIN, '-') || '/' || "
                       "COALESCE(ENTHALTUNG, '-') || '/' || COALESCE(ABWESEND, '-') || ' ' || COALESCE(CAST(JA_MEA AS NUMERIC(9,2)), '-') "
                       "|| ' ' || COALESCE(ERGEBNIS, '-') FROM VERSAMMLUNG_ERG(%1, 1)")
            .arg(onr));
    EXPECT_EQ(erg, (QStringList{QStringLiteral("1.0 Verwalterwahl 2/1/1/0 55.00 angenommen"), QStringLiteral("1.1 Angebote -/-/-/- - -"),
                                QStringLiteral("2.0 Dachsanierung 4/0/0/0 100.00 angenommen"),
                                QStringLiteral("2.1 Finanzierung 1/1/1/1 30.00 abgelehnt"), QStringLiteral("3.0 Verschiedenes -/-/-/- - -"),
                                QStringLiteral("4.0 Enthaltungen 1/0/3/0 30.00 angenommen"),
                                QStringLiteral("5.0 Gleichstand 1/1/0/2 25.00 abgelehnt"),
                                QStringLiteral("6.0 Drei Viertel 3/1/0/0 80.00 abgelehnt")}));
    // Number of participants and total shares belong to the meeting and not to one item, so the
    // first row is enough.
    EXPECT_EQ(text(QStringLiteral("SELECT FIRST 1 TEILNEHMER || ' ' || CAST(GESAMT_MEA AS NUMERIC(9,2)) FROM VERSAMMLUNG_ERG(%1, 1)").arg(onr)),
              QStringLiteral("4 100.00"));
}

TEST_F(AssistentTest, BandRulesOfTheThreeModes)
{
    // The values are the sub-point number, the vote flag and a mark that goes the other way: "N"
    // with true stands for an item not voted on, "J" with false for one that is. Mixing up the
    // last value turns the expectations around.
    const DruckZeile haupt{0, QStringLiteral("N"), true};
    const DruckZeile unter{1, QStringLiteral("N"), true};
    const DruckZeile unterAb{1, QStringLiteral("J"), false};
    struct Fall
    {
        DruckModus modus;
        const char* band;
        DruckZeile zeile;
        bool nurAbgestimmte, mitBeschreibung, erwartet;
    } faelle[] = {
        {DruckModus::Tagesordnung, "BAND2", haupt, false, false, true},
        {DruckModus::Tagesordnung, "BAND2", haupt, true, false, false},
        {DruckModus::Tagesordnung, "BAND5", haupt, false, false, false},
        {DruckModus::Tagesordnung, "BAND6", haupt, false, false, false},
        {DruckModus::Tagesordnung, "BAND6", haupt, false, true, true},
        {DruckModus::Stimmzettel, "BAND6", haupt, false, false, true},
        {DruckModus::Stimmzettel, "BAND5", unter, true, false, false},
        {DruckModus::Stimmzettel, "BAND5", unterAb, true, false, true},
        {DruckModus::Ergebnis, "BAND2", haupt, true, false, true},
        {DruckModus::Ergebnis, "BAND5", unter, true, false, false},
        {DruckModus::Ergebnis, "BAND6", haupt, true, false, false},
        {DruckModus::Ergebnis, "BAND6", unterAb, false, false, false},
        {DruckModus::Ergebnis, "Titelband", unter, true, false, true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(BandDrucken(f.modus, QString::fromLatin1(f.band), f.zeile, f.nurAbgestimmte, f.mitBeschreibung), f.erwartet)
            << int(f.modus) << ' ' << f.band << ' ' << f.nurAbgestimmte << f.mitBeschreibung;
    // The true in the last place of `haupt` hides the tick boxes; the row with false shows them,
    // even with an empty vote flag.
    EXPECT_FALSE(StimmfelderZeigen(haupt));
    EXPECT_TRUE(StimmfelderZeigen(DruckZeile{0, QString(), false}));
}

TEST_F(AssistentTest, HouseWithoutMeetingsAndItemsNotPutToTheVote)
{
    const int leer = wegHaus();
    Vars->Auswahl().Waehlen(mainConn(), leer);
    {
        TVersStepDlg dlg;
        // Number 0 stands for "no meeting"; the buttons that need one have to be off.
        EXPECT_EQ(dlg.AktVersammlung().VERNR, 0);
        EXPECT_TRUE(dlg.Label1->text().isEmpty());
        EXPECT_EQ(dlg.Label2->text(), QStringLiteral("Es wurde für dieses Objekt noch keine Versammlung eingetragen."));
        for (QPushButton* b : {dlg.btnThemen, dlg.btnAusdrucke, dlg.btnAuswertung, dlg.btnAusDruck})
            EXPECT_FALSE(b->isEnabled());
        // The import stays available without a meeting. Answering yes must then end quietly: one
        // message, the question itself, and no resolution.
        EXPECT_TRUE(dlg.btnImportBeschluss->isEnabled());
        messages->answer(mrYes);
        dlg.btnImportBeschlussClick();
        EXPECT_EQ(messages->texts().size(), 1) << "nothing to take, no further word";
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS WHERE ONR = %1").arg(leer)), 0);
    }
    // The house's newest meeting is the current one; its older meeting's votes do not count for it.
    Vars->Auswahl().Waehlen(mainConn(), onr);
    // Meeting 3 gets one item that is not voted on, while meeting 1 still has three voted ones. A
    // check that looked at the house instead of the meeting would let the evaluation start.
    versammlung(onr, 3, QStringLiteral("Saalweg 1"));
    thema(onr, 3, 1, 0, QStringLiteral("Begrüßung"));
    messages->clear();
    TVersStepDlg dlg;
    EXPECT_EQ(dlg.AktVersammlung().VERNR, 3);
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("3. ordentliche Eigentümerversammlung der WEG"));
    EXPECT_EQ(dlg.Label2->text(), QStringLiteral("Lindenweg in 80331 München"));
    EXPECT_EQ(dlg.Label3->text(), QStringLiteral("Saalweg 1 in 80333 München am 12.05.2026 um 18:30 Uhr"));
    EXPECT_TRUE(dlg.btnAuswertung->isEnabled());
    EXPECT_FALSE(dlg.btnAusDruck->isEnabled()) << "no votes yet";
    dlg.btnAuswertungClick();
    // Called directly because the button is disabled and a click on it would do nothing; the
    // handler has to refuse by itself with the same message.
    dlg.btnAusDruckClick();
    const QString keine = QStringLiteral("Es sind keine Themen zur Abstimmung ausgewählt, daher kann keine Auswertung erfolgen. Klicken Sie "
                                         "auf Punkt 2 und wählen Themen zur Abstimmung aus.");
    EXPECT_EQ(messages->texts(), (QStringList{keine, keine})) << "the voted items of meeting 1 do not count for meeting 3";
}

TEST_F(AssistentTest, StepSixMakesResolutionsOnceAndAgainAfterADeletion)
{
    // IMPBESCHL marks the items to take over; the other three must not show up in the collection.
    exec(QStringLiteral("UPDATE VERTHEMEN SET IMPBESCHL = 'J' WHERE ID IN (%1, %2)").arg(wahl).arg(dach));
    // The doubled quote is SQL escaping, so the stored text contains \'fc, the RTF code for ü. The
    // resolution is expected as plain text with "Müller" and "für".
    exec(QStringLiteral("UPDATE VERTHEMEN SET TEXT = '{\\rtf1\\ansi Frau M\\''fcller wird f\\''fcr drei Jahre bestellt.\\par}' WHERE ID = %1").arg(wahl));
    // An existing resolution with number 5 and nothing before it: the new ones have to continue at
    // 6 and not fill the gap from 1 to 4.
    exec(QStringLiteral("INSERT INTO BESCHLUSS (ONR, LFDNR, THEMA, ART, STATUS) VALUES (%1, 5, 'Älterer Beschluss', 0, 0)").arg(onr));
    mainConn().commitRetaining();
    TVersStepDlg dlg;
    // Runs the step with a yes to its question. The answer has to be queued before the click,
    // because the handler asks while it runs.
    const auto schritt6 = [&] {
        messages->clear();
        messages->answer(mrYes);
        dlg.btnImportBeschlussClick();
        EXPECT_EQ(messages->texts().last(), QStringLiteral("Die ausgewählten Tagesordnungspunkte wurden in die Beschlusssammlung übernommen."));
    };
    const auto sammlung = [&] {
        return column(QStringLiteral("SELECT LFDNR || ' ' || THEMA || ' ' || COALESCE(DATUM, '-') || ' ' || COALESCE(ORT, '-') || ' ' || ART || "
                                     "' ' || COALESCE(TEXT, '-') FROM BESCHLUSS WHERE ONR = %1 ORDER BY LFDNR")
                          .arg(onr));
    };
    schritt6();
    EXPECT_EQ(sammlung(), (QStringList{QStringLiteral("5 Älterer Beschluss - - 0 -"),
                                       QStringLiteral("6 Verwalterwahl 2026-05-12 80331 München 0 Frau Müller wird für drei Jahre bestellt."),
                                       QStringLiteral("7 Dachsanierung 2026-05-12 80331 München 0 -")}));
    // The item remembers the number of its resolution within the house, 6 and 7, and not a row id.
    // The next run uses it to find what was already taken over.
    EXPECT_EQ(column(QStringLiteral("SELECT BESCHLID FROM VERTHEMEN WHERE ID IN (%1, %2) ORDER BY ID").arg(wahl).arg(dach)),
              (QStringList{QStringLiteral("6"), QStringLiteral("7")}));

    // Again: the topics are renewed in place; a deleted resolution comes back with the next number.
    exec(QStringLiteral("UPDATE VERTHEMEN SET KURZBEZ = 'Wahl des Verwalters' WHERE ID = %1").arg(wahl));
    // A change made by hand in the collection. The second run has to renew the topic of number 6
    // but leave this place alone, so "Saal" is expected below.
    exec(QStringLiteral("UPDATE BESCHLUSS SET ORT = 'Saal' WHERE ONR = %1 AND LFDNR = 6").arg(onr));
    // With number 7 gone the highest is 6 again, so "Dachsanierung" comes back as 6 + 1 = 7,
    // although the item still pointed to the deleted resolution.
    exec(QStringLiteral("DELETE FROM BESCHLUSS WHERE ONR = %1 AND LFDNR = 7").arg(onr));
    mainConn().commitRetaining();
    schritt6();
    EXPECT_EQ(sammlung(), (QStringList{QStringLiteral("5 Älterer Beschluss - - 0 -"),
                                       QStringLiteral("6 Wahl des Verwalters 2026-05-12 Saal 0 Frau Müller wird für drei Jahre bestellt."),
                                       QStringLiteral("7 Dachsanierung 2026-05-12 80331 München 0 -")}));

    // After a no the question stays the only message, without the closing confirmation.
    messages->clear();
    messages->answer(mrNo);
    dlg.btnImportBeschlussClick();
    EXPECT_EQ(messages->texts().size(), 1);
}

TEST_F(AssistentTest, ShippedLayoutsPrintAgendaAttendanceBallotAndResults)
{
    Vars->VerwName = QStringLiteral("Petra Hausmann");
    Vars->VerwFirma = QStringLiteral("Hausmann Immobilienverwaltung GmbH");
    // Descriptions for one main point and one sub-point, so that the prints below can show for
    // both kinds whether they appear.
    exec(QStringLiteral("UPDATE VERTHEMEN SET TEXT = '{\\rtf1\\ansi Angebote der Firmen A und B liegen vor.\\par}' WHERE ID = %1").arg(dach));
    exec(QStringLiteral("UPDATE VERTHEMEN SET TEXT = '{\\rtf1\\ansi Drei Angebote wurden eingeholt.\\par}' WHERE ID = %1").arg(angebote));
    mainConn().commitRetaining();
    TVersStepDlg dlg;
    ASSERT_EQ(dlg.AktVersammlung().VERNR, 1);

    // The two switches are "only voted items" and "with descriptions"; here the full agenda is
    // printed with its texts.
    const QString agenda = drucken(dlg, QStringLiteral("870"), QStringLiteral("versammlung_tagesordnung"),
                                   [&] { dlg.Drucken(DruckModus::Tagesordnung, false, true); });
    EXPECT_EQ(dlg.druckModus(), DruckModus::Tagesordnung);
    for (const char* erwartet : {"Einladung zur Eigentümerversammlung", "Tagesordnung", "TOP 1. Verwalterwahl", "1.1 Angebote",
                                 "Drei Angebote wurden eingeholt.", "TOP 2. Dachsanierung", "2.1 Finanzierung", "TOP 3. Verschiedenes",
                                 "12.05.2026", "18:30", "Saalweg 1, 80333 München"})
        EXPECT_TRUE(agenda.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << agenda.toStdString();
    const QString nurAb = drucken(dlg, QStringLiteral("870"), QStringLiteral("versammlung_tagesordnung_abgestimmt"),
                                  [&] { dlg.Drucken(DruckModus::Tagesordnung, true, false); });
    // The word occurs in the title of 1.1 and in both descriptions, so its absence covers the
    // skipped item as well as the texts left out.
    EXPECT_FALSE(nurAb.contains(u"Angebote")) << nurAb.toStdString();
    EXPECT_FALSE(nurAb.contains(u"Verschiedenes"));
    EXPECT_FALSE(nurAb.contains(u"Firmen A und B")) << "descriptions only when asked for";

    const QString anwesend = drucken(dlg, QStringLiteral("871"), QStringLiteral("versammlung_anwesenheit"), [&] { dlg.AnwesenheitslisteDrucken(); });
    for (const char* erwartet : {"Anwesenheitsliste", "Adam, Eva", "Dietz, Eva", "30,00", "100,00", "Teilnehmer: 4", "Unterschrift"})
        EXPECT_TRUE(anwesend.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << anwesend.toStdString();

    // Descriptions are not asked for here, yet the text of "Dachsanierung" is expected: the ballot
    // prints them regardless of the switch.
    const QString zettel = drucken(dlg, QStringLiteral("872"), QStringLiteral("versammlung_stimmzettel"),
                                   [&] { dlg.Drucken(DruckModus::Stimmzettel, false, false); });
    for (const char* erwartet : {"Stimmzettel", "TOP 2. Dachsanierung", "Angebote der Firmen A und B liegen vor.", "Enthaltung"})
        EXPECT_TRUE(zettel.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << zettel.toStdString();
    // One set of boxes each for "Verwalterwahl", "Dachsanierung" and "Finanzierung"; 1.1 and 3 get
    // none.
    EXPECT_EQ(zettel.count(u"Enthaltung"), 3) << "tick boxes only on the voted items\n" << zettel.toStdString();

    // The prints above need no votes, the results do. "Dachsanierung" keeps the yes votes made
    // here and is accepted; the tie set below rejects "Finanzierung", so both outcomes appear on
    // the page.
    StimmenAbgleichen(mainConn(), onr, 1);
    // A sub-point too long for one line of the results wraps instead of losing its end.
    exec(QStringLiteral("UPDATE VERTHEMEN SET KURZBEZ = 'Finanzierung aus der Instandhaltungsrücklage und einer Sonderumlage' "
                        "WHERE ID = %1").arg(finanz));
    mainConn().commitRetaining();
    stimmen(wahl, "JJNE");
    stimmen(finanz, "JNEA");
    const QString alle = drucken(dlg, QStringLiteral("873"), QStringLiteral("versammlung_ergebnis"),
                                 [&] { dlg.btnAusDruckClick(); });
    // The last word of the long title; it would be missing if the line were cut off.
    EXPECT_TRUE(alle.contains(u"Sonderumlage")) << alle.toStdString();
    EXPECT_EQ(dlg.druckModus(), DruckModus::Ergebnis);
    for (const char* erwartet : {"Ergebnis der Abstimmungen", "TOP 1. Verwalterwahl", "1.1 Angebote", "angenommen", "abgelehnt", "55,00",
                                 "Teilnehmer: 4", "Drei Angebote wurden eingeholt."})
        EXPECT_TRUE(alle.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << alle.toStdString();
    // Unlike the agenda, the results keep the main points under this switch: "TOP 3.
    // Verschiedenes" was dropped from the filtered agenda above but has to stay here.
    dlg.NurAbgestimmtCheck->setChecked(true);
    const QString nurAbgestimmt = drucken(dlg, QStringLiteral("873"), QStringLiteral("versammlung_ergebnis_abgestimmt"),
                                          [&] { dlg.btnAusDruckClick(); });
    EXPECT_FALSE(nurAbgestimmt.contains(u"1.1 Angebote")) << "sub-points of items not voted on are skipped";
    EXPECT_FALSE(nurAbgestimmt.contains(u"Drei Angebote")) << "and their descriptions";
    EXPECT_TRUE(nurAbgestimmt.contains(u"TOP 3. Verschiedenes")) << "main points still print";
    EXPECT_TRUE(nurAbgestimmt.contains(u"2.1 Finanzierung"));
}

// The wizard's prints as a user meets them: the buttons of "Ausdrucke" and "Auswertung drucken",
// each through the report selection and the print dialog's PDF file.
TEST_F(AssistentTest, EachPrintGoesThroughTheReportSelectionAndThePrintDialog)
{
    // The votes have to exist before the wizard opens, as "Auswertung drucken" is disabled for a
    // meeting without votes.
    StimmenAbgleichen(mainConn(), onr, 1);
    stimmen(wahl, "JJNE");
    // Three of four heads is not enough for the double qualified majority, and "Finanzierung" is
    // tied, so the "angenommen" expected in the results can only come from "Verwalterwahl".
    stimmen(dach, "JJJN");
    stimmen(finanz, "JNEA");
    DruckBefehl druck({QStringLiteral("TVersammlung"), QStringLiteral("TAnwesenheitsliste"), QStringLiteral("TEigStimmzettel"),
                       QStringLiteral("TErgStimmzettel")});
    TVersStepDlg dlg;
    dlg.show();
    TVerDruckDlg ausdrucke(dlg, &dlg);
    ausdrucke.show();
    // Three of the buttons belong to the print window and the fourth to the wizard itself, so both
    // windows stay open for the whole loop.
    const struct
    {
        const char* name;
        QPushButton* knopf;
        QStringList erwartet;
    } faelle[] = {
        {"Tagesordnung", ausdrucke.btnTagOrd, {"Tagesordnung", "TOP 1. Verwalterwahl", "TOP 2. Dachsanierung", "12.05.2026"}},
        {"Anwesenheitsliste", ausdrucke.btnAnwLis, {"Anwesenheitsliste", "Adam, Eva", "Dietz, Eva", "Teilnehmer: 4"}},
        {"Stimmzettel", ausdrucke.btnStiZet, {"Stimmzettel", "TOP 2. Dachsanierung", "Enthaltung"}},
        {"Ergebnis", dlg.btnAusDruck, {"Ergebnis der Abstimmungen", "TOP 1. Verwalterwahl", "angenommen", "Teilnehmer: 4"}},
    };
    // The X's are replaced by a unique name, and the folder with its PDFs is removed when the
    // object goes out of scope.
    QTemporaryDir ordner(workDir() + QStringLiteral("/versdruckXXXXXX"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A click on a disabled button does nothing, so this stops with a clear reason instead of
        // going on to a print that never starts.
        ASSERT_TRUE(f.knopf->isEnabled());
        ModalDriver fahrer;
        // The click is handed over as a function, so that it runs only once the driver is there to
        // answer the windows it opens.
        const Druckergebnis e =
            druck.drucke(fahrer, [&] { f.knopf->click(); }, ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : f.erwartet)
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
    }
    ausdrucke.close();
}

TEST_F(AssistentTest, WizardWindowsFitASmallScreen)
{
    TVersStepDlg dlg;
    EXPECT_TRUE(textsFitSmallest(&dlg, QStringLiteral("versammlung_assistent"), true));
    TVerDruckDlg druck(dlg);
    EXPECT_TRUE(textsFitSmallest(&druck, QStringLiteral("versammlung_druck"), true));
    // Takes the meeting the wizard has found, so the window is measured with the real participants
    // and voted items in it.
    TVerAuswertungDlg auswertung(dlg.AktVersammlung());
    EXPECT_TRUE(textsFitSmallest(&auswertung, QStringLiteral("versammlung_auswertung"), true));
}

} // namespace
} // namespace kovaro::test
