// The main window's house list in each order and for one manager, printed through the report
// selection; and the two small choices of the statements ("Umlagekontroll-Liste", "Wie möchten Sie
// drucken?") that keep what was chosen.
#include "reports_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/be_liste.h"
#include "reports/page_renderer.h"
#include "foundation/ui/command_registry.h"
#include "reports/u1_dm.h"
#include "reports/ui/bericht_befehle.h"
#include "reports/ui/bank_li_pr_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/two_opt_dlg.h"
#include "reports/ui/um_kon_was_form.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;

// The three houses are made so that number, name, street and postcode each sort them differently.
// The tests open the list query directly, print it through a form, or start the print from the
// registered command; the small choice dialogs only borrow the fixture.
class HauslisteTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Overwrites a manager that already has this number, so it works whether or not the base
        // fixture made one. The houses below use a plain INSERT and need their numbers free.
        for (const char* v : {"(1, 'Petra Hausmann')", "(2, 'Jonas Keller')"})
            execSql(mainConn(), QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME) VALUES %1 MATCHING (NR)")
                                    .arg(QString::fromUtf8(v)));
        const char* haeuser[] = {"(3, 'Cäcilienhof', 'Amselweg 9', '80331 München', 1)",
                                 "(7, 'Am Park', 'Zeppelinstraße 2', '04109 Leipzig', 2)",
                                 "(12, 'Birkenhof', 'Mühlgasse 4', '01067 Dresden', 1)"};
        for (const char* h : haeuser)
            execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR) VALUES %1")
                                    .arg(QString::fromUtf8(h)));
        // Starts with the houses of both managers. The tests that print read these two values
        // instead of passing them, so a test for one manager changes them first.
        Vars->AlleObjekteZeigen = true;
        Vars->AktVerwalter = 1;
    }

    // Collects the house numbers in the order the query delivers them. It moves the dataset's
    // current row and leaves it on the last one.
    static QList<int> nummern(QueryDataset& rows)
    {
        QList<int> out;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            out << int(db::toInt(rows.fieldValue(QStringLiteral("ONR"))));
        }
        return out;
    }
};

TEST_F(HauslisteTest, EachOrderAndTheManagersHouses)
{
    // By number 3, 7, 12; by name Am Park, Birkenhof, Cäcilienhof; by street Amselweg, Mühlgasse,
    // Zeppelinstraße; by postcode 01067, 04109, 80331. The unknown order 9 falls back to the
    // number.
    const struct
    {
        int sort;
        QList<int> onr;
    } faelle[] = {{0, {3, 7, 12}}, {1, {7, 12, 3}}, {2, {3, 12, 7}}, {3, {12, 7, 3}}, {9, {3, 7, 12}}};
    for (const auto& f : faelle) {
        // The same query is opened again for each case, so an order left over from the previous
        // one would show.
        OeffneHausliste(u1->ListenIBQuery, true, 1, f.sort);
        EXPECT_EQ(nummern(u1->ListenIBQuery), f.onr) << f.sort;
    }
    OeffneHausliste(u1->ListenIBQuery, false, 1, 1);
    EXPECT_EQ(nummern(u1->ListenIBQuery), (QList<int>{12, 3})) << "only manager 1's houses, by name";
}

TEST_F(HauslisteTest, PrintedWithTheShippedLayout)
{
    storeShippedLayouts();
    kovaIni().WriteInteger(QStringLiteral("SORTMAIN"), QStringLiteral("OSORT"), 2);
    // Leaves house 7 alone in the list, which is why its name and street are expected in the print
    // and Birkenhof must be missing.
    Vars->AlleObjekteZeigen = false;
    Vars->AktVerwalter = 2;
    TQRDPrWasDlg auswahl;
    // The global pointer refers to a local dialog. It is cleared again right after printing,
    // before an assertion can leave the test and destroy the dialog behind it.
    QRDPrWasDlg = &auswahl;
    TBankLiPrForm form;
    form.setPrintTarget(&printer);
    ModalDriver driver;
    // Queued before PrintListe(), because that call opens the dialog and does not come back until
    // the dialog is closed.
    driver.then([&](QDialog&) {
        EXPECT_EQ(auswahl.Typ, QStringLiteral("TObjList"));
        auswahl.DruckenClick();
    });
    form.PrintListe();
    QRDPrWasDlg = nullptr;
    // An assertion and not an expectation, since the first printed document is used below.
    ASSERT_EQ(printer.printed.size(), 1u);
    // Printing has to close the query it opened.
    EXPECT_FALSE(u1->ListenIBQuery.isOpen());

    QTemporaryDir out;
    // With the variable set, the PDF stays in that folder for viewing. Without it, the file goes
    // into a temporary folder that is removed at the end of the test.
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    const QString pdf = (keep.isEmpty() ? out.path() : keep) + QStringLiteral("/680.pdf");
    QString error;
    ASSERT_TRUE(PageRenderer::writePdf(printer.printed[0], pdf, &error)) << error.toStdString();
    const QString text = kovaro::test::pdfText(pdf);
    for (const char* expected : {"Objektliste", "Nr.", "Bezeichnung", "Straße", "PLZ/Ort", "Am Park", "Zeppelinstraße 2",
                                 "04109 Leipzig", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Birkenhof"))) << "another manager's house";
}

// "Objektliste drucken" of the main window's master data page, through the print dialog.
TEST_F(HauslisteTest, TheMainWindowsCommandPrintsTheHousesThroughThePrintDialog)
{
    CommandRegistry befehle;
    // The command has to be known to the registry under this name before the reports attach their
    // action to it; trigger() then finds it by the same name.
    befehle.declare(QStringLiteral("SpeedButton15Click"), CommandNeed::Nothing);
    RegistriereBerichtBefehle(befehle);
    kovaro::test::DruckBefehl druck({QStringLiteral("TObjList")});
    kovaro::test::ModalDriver fahrer;
    QTemporaryDir out;
    const kovaro::test::Druckergebnis e = druck.drucke(
        fahrer, [&] { befehle.trigger(QStringLiteral("SpeedButton15Click")); }, out.filePath(QStringLiteral("objektliste.pdf")));
    EXPECT_EQ(e.offen, 0);
    EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
    // Am Park belongs to manager 2 while manager 1 is the current one, so its presence shows that
    // the fixture's "all houses" setting reached the print.
    for (const char* expected : {"Objektliste", "Cäcilienhof", "Am Park", "04109 Leipzig", "Mühlgasse 4"})
        EXPECT_TRUE(e.text.contains(QString::fromUtf8(expected))) << expected << "\n" << e.text.toStdString();
}

TEST_F(HauslisteTest, AllocationPositionChoiceIsKept)
{
    const QStringList positionen{QStringLiteral("Grundsteuer"), QStringLiteral("Müllabfuhr"), QStringLiteral("Wasser")};
    bool alle = true;
    QString position;
    // The first showing: all positions; the user picks the second one alone.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TUmKonWasForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->AlleRadio->isChecked());
        form->NurRadio->setChecked(true);
        form->PositionCombo->setCurrentIndex(1);
        form->WeiterBtn->click();
    });
    ASSERT_TRUE(TUmKonWasForm::Execute(positionen, alle, position));
    EXPECT_FALSE(alle);
    EXPECT_EQ(position, QStringLiteral("Müllabfuhr"));

    // The next showing starts from that choice; cancelling keeps the caller's values.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TUmKonWasForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->NurRadio->isChecked());
        EXPECT_EQ(form->PositionCombo->currentText(), QStringLiteral("Müllabfuhr"));
        form->AbbruchBtn->click();
    });
    // Set back to true because the remembered choice is "one position only". If cancelling wrote
    // the form's state back, this would turn false.
    alle = true;
    EXPECT_FALSE(TUmKonWasForm::Execute(positionen, alle, position));
    EXPECT_TRUE(alle);

    // A stored position beyond the list leaves the combo at its start.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TUmKonWasForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->NurRadio->isChecked());
        EXPECT_EQ(form->PositionCombo->currentIndex(), 0);
        form->WeiterBtn->click();
    });
    // The remembered choice was the second entry and this list has only one. The mode is kept, the
    // combo stands at 0, and continuing returns the entry found there.
    ASSERT_TRUE(TUmKonWasForm::Execute({QStringLiteral("Grundsteuer")}, alle, position));
    EXPECT_EQ(position, QStringLiteral("Grundsteuer"));

    // The forms shown above are gone by now, so the layout is measured on a separate one filled
    // with the same positions.
    TUmKonWasForm form;
    form.PositionCombo->addItems(positionen);
    EXPECT_TRUE(kovaro::test::textsFit(&form, QStringLiteral("um_kon_was_form")));
}

TEST_F(HauslisteTest, PrintChoiceOfTheStatements)
{
    // Each round picks the opposite of the start value: false must come back as true and true as
    // false. A dialog that ignored either the value passed in or the button pressed would fail.
    for (const bool vorher : {false, true}) {
        bool erstNachfragen = vorher;
        QTimer::singleShot(0, [vorher] {
            auto* dlg = qobject_cast<TTwoOptDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->NachfragenRadio->isChecked(), vorher);
            (vorher ? dlg->OhneNachfrageRadio : dlg->NachfragenRadio)->setChecked(true);
            dlg->WeiterBtn->click();
        });
        ASSERT_TRUE(TTwoOptDlg::Execute(erstNachfragen));
        EXPECT_EQ(erstNachfragen, !vorher);
    }
    // Cancelling must leave the caller's value as it was.
    bool erstNachfragen = true;
    QTimer::singleShot(0, [] { qobject_cast<TTwoOptDlg*>(QApplication::activeModalWidget())->AbbruchBtn->click(); });
    EXPECT_FALSE(TTwoOptDlg::Execute(erstNachfragen));
    EXPECT_TRUE(erstNachfragen);

    TTwoOptDlg dlg;
    EXPECT_TRUE(kovaro::test::textsFit(&dlg, QStringLiteral("two_opt_dlg")));
}

} // namespace
} // namespace kovaro::reports::test
