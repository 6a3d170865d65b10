// The planned amounts of the new business year: the proposal and raise rules, the prefill from
// last year's books, and the planning window reached through the settlement page.
#include "wipl_fixture.h"

#include "association/ui/e_wipl_ges_dlg.h"
#include "association/wipl_konten.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/wipl_connections.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace kovaro::test {
namespace {

// The amount is rounded to a whole unit, halves to the even one, and then raised by 1: 123,60
// becomes 124 and then 125, while 80,50 becomes 80 and then 81. Amounts that are already whole,
// such as 250,00 and 0,00, stay. The 1 is also added below zero, so -10,40 goes over -10 to -9.
TEST(WiplRegeln, ProposalRoundsHalvesToEvenAndAddsOneWholeUnit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"99,01", "100,00"}, {"250,00", "250,00"}, {"123,40", "124,00"}, {"123,60", "125,00"},
        {"99,50", "101,00"}, {"80,50", "81,00"},   {"-10,40", "-9,00"},  {"0,00", "0,00"},
    };
    for (const auto& [kosten, vorschlag] : cases)
        EXPECT_EQ(wipl::Vorschlag(Money::parse(QString::fromLatin1(kosten))), Money::parse(QString::fromLatin1(vorschlag))) << kosten;
}

// The decimals are cut off after the raise: 1234,56 * 1,03 = 1271,5968 gives 1271. For -10,00 the
// result -10,30 is cut to -10,00, so a small negative amount does not move.
TEST(WiplRegeln, RaiseTruncatesTowardsZero)
{
    EXPECT_EQ(wipl::Erhoehen(Money::parse(QStringLiteral("1234,56")), 3.0), Money::parse(QStringLiteral("1271,00")));
    EXPECT_EQ(wipl::Erhoehen(Money::parse(QStringLiteral("-10,00")), 3.0), Money::parse(QStringLiteral("-10,00")));
    EXPECT_EQ(wipl::Erhoehen(Money::parse(QStringLiteral("100,00")), 3.0), Money::parse(QStringLiteral("103,00")))
        << "no floating-point shortfall below a whole result";
    // The question shows the percentage with two decimals and a comma, however it was entered.
    EXPECT_EQ(wipl::ErhoehenFrage(3.0),
              QString::fromUtf8("Möchten Sie alle aktuellen Beträge in der Spalte \"WIPL neu\" um 3,00% erhöhen?"));
}

// Provides books in which each account stands for one rule of the prefill, and readers for the
// planned amount and for last year's cost.
class WiplKostenTest : public WiplTest
{
protected:
    /// Accounts of both sides with last year's postings (old year 2024).
    void buecher()
    {
        // Kind 2 gives the house both a residents' and an owners' side to plan.
        haus(2);
        // NULL means not planned yet and may be filled with a proposal. The "0" of account 4020 is
        // a decision of the user and has to survive.
        konto(4000, 1, "J", 1, "Hauswart", "NULL");
        konto(4010, 1, "J", 2, "Müllabfuhr", "NULL");
        konto(4020, 1, "J", 1, "Gartenpflege", "0");
        konto(4030, 1, "J", 3, "Heizung (Kostenart 3)", "NULL");
        konto(8000, 19, "J", 1, "Erstattungen", "NULL");
        konto(4500, 1, "N", 1, "Verwaltung", "NULL");
        konto(4510, 1, "N", 2, "Instandhaltung Eigentümer", "NULL");
        buchen(4000, "99,01", QDate(2024, 3, 1));
        buchen(4010, "250,00", QDate(2024, 5, 1));
        buchen(4020, "50,00", QDate(2024, 5, 1));
        buchen(8000, "-80,50", QDate(2024, 6, 1));
        // Posted in the old year but valued in the new one, so this cost belongs to 2024 by
        // posting date alone.
        buchen(4500, "123,60", QDate(2024, 12, 30), QDate(2025, 1, 2));
        // Lies one day before the old year by both dates and must not enter either sum.
        buchen(4500, "999,00", QDate(2023, 12, 31));
    }
    QString plan(int knr) { return betrag(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR=%1 AND KNR=%2").arg(onr).arg(knr)); }
    // RFREI1 is where the prefill leaves last year's cost.
    QString vorjahr(int knr) { return betrag(QStringLiteral("SELECT RFREI1 FROM KONTEN WHERE ONR=%1 AND KNR=%2").arg(onr).arg(knr)); }
};

TEST_F(WiplKostenTest, PrefillTakesLastYearsCostAndProposesOnlyWhereNothingIsPlanned)
{
    buecher();
    // The second round works on the result of the first. It shows that last year's cost is
    // computed anew while a proposal, once made, is not.
    for (const bool wertstellung : {false, true}) {
        SCOPED_TRACE(wertstellung ? "by value date" : "by posting date");
        for (const wipl::Seite seite : {wipl::Seite::Bewohner, wipl::Seite::Eigentuemer}) {
            wipl::KontenSet set(mainConn(), seite);
            set.oeffnen(onr);
            // The prefill asks for the balance of an account through this callback, so the period
            // and the kind of date are settled here and not in the set. The net amount is a second
            // result that is not needed.
            wipl::Vorbelegen(set, [&](int knr) {
                Money netto;
                return DM_2->GetKontoSaldo(onr, knr, QDate(2024, 1, 1), QDate(2024, 12, 31), wertstellung, netto);
            });
        }
        EXPECT_EQ(vorjahr(4000), QStringLiteral("99.01"));
        EXPECT_EQ(vorjahr(4010), QStringLiteral("250.00"));
        EXPECT_EQ(vorjahr(4020), QStringLiteral("50.00"));
        EXPECT_EQ(vorjahr(8000), QStringLiteral("80.50")) << "class 19 shows its credit as cost";
        // By value date the 123,60 falls on 2 January 2025 and leaves the old year, so the cost
        // drops to zero.
        EXPECT_EQ(vorjahr(4500), wertstellung ? QStringLiteral("0.00") : QStringLiteral("123.60"));
        // Proposed once, on the first opening; afterwards the amounts belong to the user.
        EXPECT_EQ(plan(4000), QStringLiteral("100.00"));
        EXPECT_EQ(plan(4010), QStringLiteral("250.00"));
        EXPECT_EQ(plan(4020), QStringLiteral("0.00")) << "a planned 0 is kept";
        // The credit of 80,50 is shown as a positive cost, proposed as 81 and stored with a minus
        // sign.
        EXPECT_EQ(plan(8000), QStringLiteral("-81.00")) << "planned income lowers the house money";
        // Still 125 in the second round, although last year's cost has gone to zero by then.
        EXPECT_EQ(plan(4500), QStringLiteral("125.00"));
    }
    EXPECT_EQ(plan(4030), QStringLiteral("<null>")) << "cost kind 3 is not planned here";
    EXPECT_EQ(plan(4510), QStringLiteral("<null>")) << "owners plan cost kind 1 only";
}

// The two planned amounts are chosen so that the raise has a visible effect on one row and is cut
// away on the other.
TEST_F(WiplKostenTest, SetsRefuseInsertsAndRaiseMarkedRowsOnly)
{
    buecher();
    exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 1234.56 WHERE ONR = %1 AND KNR = 4000").arg(onr));
    exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = -10 WHERE ONR = %1 AND KNR = 4010").arg(onr));
    wipl::KontenSet set(mainConn(), wipl::Seite::Bewohner);
    set.oeffnen(onr);
    // The residents' side without 4030, whose cost kind is not planned here. The row numbers used
    // below rest on this order.
    ASSERT_EQ(set.rowCount(), 4); // 4000, 4010, 4020, 8000
    wipl::KontenSet::Einfuegen();
    EXPECT_TRUE(messages->saw(QString::fromUtf8("An dieser Stelle können keine Datensätze eingefügt werden. Klicken Sie auf OK "
                                                "und drücken Sie danach die Esc-Taste.")));
    EXPECT_EQ(set.rowCount(), 4);

    // Rows are named by position: 0 is account 4000, 1 is 4010. The raise gives 1271.5968 and
    // -10.30 before the decimals are cut off.
    wipl::ErhoehenZeilen(set, {0, 1}, 3.0);
    EXPECT_EQ(plan(4000), QStringLiteral("1271.00"));
    EXPECT_EQ(plan(4010), QStringLiteral("-10.00"));
    EXPECT_EQ(plan(4020), QStringLiteral("0.00"));
    EXPECT_EQ(plan(8000), QStringLiteral("<null>")) << "an unmarked row stays";
}

/// The settlement page with the budget-plan steps connected, as the main window connects them.
class WiplSeiteTest : public WiplKostenTest
{
protected:
    void SetUp() override
    {
        WiplKostenTest::SetUp();
        zeit = std::make_unique<TWiplZeitDlg>(&window);
        WiplZeitDlg = zeit.get(); // the page reads the house's business years through it
        // The callbacks must be connected before the page is built from them.
        ConnectWirtschaftsplan(aufrufe, &window);
        page = std::make_unique<TAbrechnungsSeite>(commands, aufrufe, &window);
    }
    void TearDown() override
    {
        // The page reads the years through the dialog, so it goes first.
        page.reset();
        zeit.reset();
        WiplTest::TearDown();
    }
    void klick(const char* schritt)
    {
        // Refreshing brings the buttons up to date with the house a test has just set up; without
        // it the enabled check would judge an older state.
        page->RefreshAbrechnungsseite();
        QPushButton* b = page->schritt(QString::fromLatin1(schritt));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << schritt;
        // Returns after the window opened by the step has closed. The driver therefore needs its
        // handlers before klick is called.
        b->click();
    }
    // Reads the displayed text, so expected values carry the German number format and, in the
    // money columns, the currency sign.
    static QString zelle(QTableView* grid, int row, int col) { return grid->model()->index(row, col).data().toString(); }

    // Declared first and so destroyed last, since it is the parent of the commands, the year
    // dialog and the page.
    QWidget window;
    MainCommands commands{&window};
    abrechnung::Aufrufe aufrufe;
    std::unique_ptr<TWiplZeitDlg> zeit;
    std::unique_ptr<TAbrechnungsSeite> page;
};

// Takes one account through prefill, typing and raising, and then closes the window without the
// button for finishing. The database must hold the last amount all the same.
TEST_F(WiplSeiteTest, PlannedAmountsWindowPrefillsRaisesAndCommitsHoweverItCloses)
{
    buecher();
    // Gives the old plan a value of its own, so columns 2, 3 and 4 show three different amounts:
    // 95 planned before, 99,01 spent and 100 proposed.
    exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTOALT = 95 WHERE ONR = %1 AND KNR = 4000").arg(onr));
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<TEWiplGesDlg>([&](TEWiplGesDlg& dlg) {
        dlg.resize(1024, 768);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Geplante Ausgaben für das neue Wirtschaftsjahr 01.01.2025 bis 31.12.2025"));
        EXPECT_EQ(dlg.cxPageControl->tabText(0), QString::fromUtf8("Eigentümer"));
        EXPECT_EQ(dlg.cxPageControl->tabText(1), QStringLiteral("Bewohner"));
        dlg.cxPageControl->setCurrentIndex(1);
        ASSERT_EQ(dlg.BewGrid->model()->rowCount(), 4);
        EXPECT_EQ(zelle(dlg.BewGrid, 0, 0), QStringLiteral("4000"));
        EXPECT_EQ(zelle(dlg.BewGrid, 0, 2), QString::fromUtf8("95,00 €"));
        EXPECT_EQ(zelle(dlg.BewGrid, 0, 3), QString::fromUtf8("99,01 €"));
        EXPECT_EQ(zelle(dlg.BewGrid, 0, 4), QString::fromUtf8("100,00 €"));
        dlg.grab().save(workDir() + QStringLiteral("/wipl_geplante_betraege.png"));

        // A typed amount is written; "Alle Posten" asks first and raises every row.
        EXPECT_TRUE(dlg.BewGrid->model()->setData(dlg.BewGrid->model()->index(0, 4), QStringLiteral("1.234,56"), Qt::EditRole));
        dlg.BAlleRadio->setChecked(true);
        // The same click is made twice, first answered No and then Yes, so the change of the
        // amount can be put down to the answer.
        messages->answer(mrNo);
        dlg.BErhBitBtn->click();
        EXPECT_EQ(zelle(dlg.BewGrid, 0, 4), QString::fromUtf8("1.234,56 €")) << "No changes nothing";
        messages->answer(mrYes);
        dlg.BErhBitBtn->click();
        EXPECT_TRUE(messages->saw(QStringLiteral("um 3,00% erhöhen?")));
        EXPECT_EQ(zelle(dlg.BewGrid, 0, 4), QString::fromUtf8("1.271,00 €"));
        EXPECT_EQ(dlg.BewGrid->currentIndex().row(), 0);
        dlg.reject(); // closed without "Fertig"
    });
    klick("WiplGelanteKostenButton");
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    mainConn().rollback();
    EXPECT_EQ(plan(4000), QStringLiteral("1271.00")) << "committed when the window closed";
    // The owners' side was prefilled and committed too, although no row of it was touched.
    EXPECT_EQ(plan(4500), QStringLiteral("125.00"));
}

// Two connections compete for one account row. The point is when the error message appears: a
// modal message inside the editor's commit would run an event loop while the cell is still being
// edited.
TEST_F(WiplSeiteTest, AnAmountAnotherWorkstationHoldsIsRefusedAfterTheCellEditorClosedAndTheWindowStaysUsable)
{
    buecher();
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<TEWiplGesDlg>([&](TEWiplGesDlg& dlg) {
        dlg.cxPageControl->setCurrentIndex(1);
        QTableView* grid = dlg.BewGrid;
        ASSERT_EQ(zelle(grid, 0, 4), QString::fromUtf8("100,00 €"));
        // The opening's prefill is committed: the other workstation may edit the same account at
        // once, and now holds its row.
        auto andere = database().connectAgain();
        // Left uncommitted on purpose: the open transaction keeps the row locked against the
        // window.
        execSql(*andere, QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 7 WHERE ONR = %1 AND KNR = 4000").arg(onr));

        const QModelIndex zelleNeu = grid->model()->index(0, 4);
        bool editorOffen = true;
        // Looks, at the moment the message comes up, whether the cell still has an editor widget.
        // indexWidget returns null once the editor has been removed.
        messages->onMessage = [&](const MessageRequest&) { editorOffen = grid->indexWidget(zelleNeu) != nullptr; };
        grid->setCurrentIndex(zelleNeu);
        grid->edit(zelleNeu);
        auto* editor = grid->findChild<QLineEdit*>();
        // Stops here if the cell did not open for editing, because the editor is used directly
        // afterwards.
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("555,00"));
        // Return goes the way of a real user: the editor hands its text to the model and closes.
        // Calling setData would skip the part under test.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Editors are deleted later through the event queue, and processEvents need not carry out
        // such deletions. They are sent explicitly, so the grid is left without the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The callback refers to local variables of this handler and must not stay registered
        // after it.
        messages->onMessage = nullptr;

        ASSERT_EQ(messages->messages().size(), 1) << messages->texts().join(u'|').toStdString();
        EXPECT_FALSE(editorOffen) << "the message ran while the cell's editor was still committing";
        EXPECT_EQ(zelle(grid, 0, 4), QString::fromUtf8("100,00 €")) << "the refused amount goes back";
        EXPECT_TRUE(dlg.isVisible());

        // Once the other workstation lets go, the same cell takes an amount again.
        andere->rollbackRetaining();
        // Writes straight to the model, since the editor's part has been covered above. It needs
        // the row lock to be gone.
        EXPECT_TRUE(grid->model()->setData(zelleNeu, QStringLiteral("555,00"), Qt::EditRole));
        EXPECT_EQ(zelle(grid, 0, 4), QString::fromUtf8("555,00 €"));
        dlg.OKBtn->click();
    });
    klick("WiplGelanteKostenButton");
    EXPECT_EQ(driver.pending(), 0);
    mainConn().rollback();
    EXPECT_EQ(plan(4000), QStringLiteral("555.00"));
}

// Kind 1 leaves the residents' side without accounts, while its grid and buttons still exist and
// have to cope with that.
TEST_F(WiplSeiteTest, OwnersOnlyPlanHidesTheResidentsTabAndAnEmptySideChangesNothing)
{
    haus(1);
    konto(4500, 1, "N", 1, "Verwaltung", "300");
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<TEWiplGesDlg>([&](TEWiplGesDlg& dlg) {
        // The tab is not removed, which would shift the indexes; it keeps its place with a label
        // of 17 spaces.
        EXPECT_EQ(dlg.cxPageControl->tabText(1), QString(17, u' '));
        dlg.cxPageControl->setCurrentIndex(1);
        EXPECT_EQ(dlg.cxPageControl->currentIndex(), 0) << "the hidden tab cannot be chosen";
        EXPECT_EQ(dlg.EigProzentEdit->Value(), 3.0);

        // The residents' set is prefilled but empty: marked rows do nothing, all rows still ask.
        EXPECT_EQ(dlg.BewGrid->model()->rowCount(), 0);
        // By default the raise works on marked rows. None can be marked in an empty grid, so it
        // ends without a question.
        dlg.BErhBitBtnClick();
        EXPECT_TRUE(messages->messages().isEmpty());
        dlg.BAlleRadio->setChecked(true);
        messages->answer(mrYes);
        dlg.BErhBitBtnClick();
        // With all rows chosen the question comes before the rows are looked at, and Yes then
        // finds nothing to raise.
        EXPECT_EQ(messages->messages().size(), 1);

        // The owners' marked row: raised, and the grid back on it.
        dlg.EigGrid->setCurrentIndex(dlg.EigGrid->model()->index(0, 0));
        // Marks the row for the raise; the current index alone is what the grid has to return to
        // afterwards.
        dlg.EigGrid->selectRow(0);
        dlg.EigErhBitBtnClick();
        // 300 raised by the preset 3 percent is 309 exactly, so nothing is cut off.
        EXPECT_EQ(zelle(dlg.EigGrid, 0, 4), QString::fromUtf8("309,00 €"));
        EXPECT_EQ(dlg.EigGrid->currentIndex().row(), 0);
        dlg.OKBtn->click();
    });
    klick("WiplGelanteKostenButton");
    EXPECT_EQ(driver.pending(), 0);
    mainConn().rollback();
    EXPECT_EQ(plan(4500), QStringLiteral("309.00"));
}

} // namespace
} // namespace kovaro::test
