// The contact list and the record dialog: the creditor account through the dialog, a supplier
// with postings, the house filter, the search, the letter recipients, a preset contact, the
// chooser's empty list and a failing commit at the close.
#include "lief_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/search_box.h"
#include "masterdata/ui/kontakt_befehle.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "foundation/datasets/dataset_registry.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace kovaro::test {
namespace {

// Adds what the windows need beyond the address rows: the categories for the combo boxes, and an
// emptied settings section so that stored window settings do not steer the tests.
class ContactDialogTest : public ContactTest
{
protected:
    void SetUp() override
    {
        ContactTest::SetUp();
        Vars->Kategorien = std::make_unique<QStringList>(QStringList{"Apotheke", "Arzt", "Energie", "Handwerker"});
        IniFile ini = kovaIni();
        ini.EraseSection(QStringLiteral("Kontakte"));
        ini.WriteBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), false);
    }

    /// The list as management window of `lieferanten`, shown.
    std::unique_ptr<TLiefListDlg> liste(bool lieferanten, int haus = -1, int knr = 0)
    {
        auto dlg = std::make_unique<TLiefListDlg>();
        dlg->Lieferanten = lieferanten;
        // The presets are set before show(), as the tests expect the list to be filtered and
        // placed once it is visible. A house of -1 leaves the house box on its first entry.
        dlg->VorgabeHaus = haus;
        dlg->KNR = knr;
        dlg->LiefKNR = 0;
        dlg->show();
        return dlg;
    }
    // Reads the names by moving the current row, so the list stands on its last row afterwards.
    // Tests that need a certain row must set it again.
    static QStringList namen(TLiefListDlg& dlg)
    {
        QStringList r;
        for (int i = 0; i < dlg.anzahl(); ++i) {
            dlg.setAktRow(i);
            r << dlg.feld(QStringLiteral("NAME"));
        }
        return r;
    }
    // Yields "<no row>" when the account does not exist, which the tests use to prove that it was
    // removed or renumbered.
    static QString kbez(int knr)
    {
        return text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 0 AND KNR = %1").arg(knr));
    }
};

TEST_F(ContactDialogTest, TheCreditorAccountFollowsTheSupplierThroughTheDialog)
{
    // Drawing from the generator gives a KNR that no fixture row has, since those end at 6 and the
    // generator is set to 100.
    const int nr = int(num(QStringLiteral("SELECT GEN_ID(LIEFERAN_KNR_GEN, 1) FROM RDB$DATABASE")));
    TLiefEdDlg dlg;
    dlg.Lieferant = true;
    dlg.Laden(LiefSatz::Neu(nr), true);
    dlg.show();
    // The proposed number is 70020 although the highest one in the fixture is 70013, so the
    // proposal is not simply the next number.
    EXPECT_EQ(dlg.edit(QStringLiteral("LIEFKNR"))->text(), QStringLiteral("70020"));
    dlg.edit(QStringLiteral("NAME"))->setText(QStringLiteral("Elektro Ernst"));
    dlg.combo(QStringLiteral("BRANCHE"))->setCurrentText(QStringLiteral("Handwerker"));

    // A number outside the permitted range must stop the save and leave the dialog open, so the
    // same dialog can be corrected and saved below.
    dlg.edit(QStringLiteral("LIEFKNR"))->setText(QStringLiteral("80000"));
    dlg.SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{LiefKnrMeldung(LiefKnrPruefung::AusserhalbBereich, 80000)});
    EXPECT_TRUE(dlg.isVisible());
    messages->clear();

    dlg.edit(QStringLiteral("LIEFKNR"))->setText(QStringLiteral("70020"));
    dlg.SpeichernClick();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(kbez(70020), QStringLiteral("Elektro Ernst")) << "created";
    EXPECT_EQ(dlg.AltLiefKNR, 70020);

    TLiefEdDlg ed;
    ed.Lieferant = true;
    ed.Laden(*LiefSatz::Lesen(mainConn(), nr), false);
    ed.show();
    EXPECT_FALSE(ed.edit(QStringLiteral("LIEFKNR"))->isReadOnly());
    ed.edit(QStringLiteral("VORNAME"))->setText(QStringLiteral("Emil"));
    // Name and number change in one save. The account must move from 70020 to 70500 and take the
    // new label, built as name, comma, first name, without leaving the old account behind.
    ed.edit(QStringLiteral("LIEFKNR"))->setText(QStringLiteral("70500"));
    ed.SpeichernClick();
    ASSERT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_EQ(kbez(70500), QStringLiteral("Elektro Ernst, Emil")) << "renamed and renumbered";
    EXPECT_EQ(kbez(70020), QStringLiteral("<no row>"));

    auto list = liste(true);
    ASSERT_TRUE(list->locate(QStringLiteral("KNR"), nr));
    // The answer must be waiting before the click, because LoeschenClick asks for confirmation.
    messages->answer(mrYes);
    list->LoeschenClick();
    EXPECT_EQ(kbez(70500), QStringLiteral("<no row>")) << "deleted with the supplier";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = %1").arg(nr)), 0);
}

TEST_F(ContactDialogTest, ASupplierWithPostingsKeepsItsNumberAndStays)
{
    // Huber's account 70013 stands on the credit side (KHABEN) and a different account on the
    // debit side, so a check of KSOLL alone would miss this posting.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (9001, 1, 4000, 0, 70013, 10)"));
    mainConn().commitRetaining();
    const int huber = knr(QStringLiteral("Heizöl Huber"));
    TLiefEdDlg ed;
    ed.Lieferant = true;
    ed.Laden(*LiefSatz::Lesen(mainConn(), huber), false);
    EXPECT_TRUE(ed.edit(QStringLiteral("LIEFKNR"))->isReadOnly()) << "the credit side counts";

    auto list = liste(true);
    ASSERT_TRUE(list->locate(QStringLiteral("KNR"), huber));
    messages->answer(mrYes);
    list->LoeschenClick();
    // The question was answered with yes, so it is the posting that prevents the deletion. Row and
    // account must both still be there.
    EXPECT_EQ(messages->texts().last(), LiefNichtLoeschbarMeldung());
    EXPECT_EQ(knr(QStringLiteral("Heizöl Huber")), huber);
    EXPECT_EQ(kbez(70013), QStringLiteral("Heizöl Huber"));
    // The posting was committed, so it has to be deleted and committed again to keep it from later
    // tests.
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = 9001"));
    mainConn().commitRetaining();
}

TEST_F(ContactDialogTest, HouseFilterSearchAndPresetRow)
{
    auto list = liste(false, 1, knr(QStringLiteral("O'Neil")));
    // Rows 1 and 3 have no house and drop out, and 5 and 6 are suppliers, which leaves rows 2 and
    // 4.
    EXPECT_EQ(namen(*list), (QStringList{"Meier 100%", "O'Neil"})) << "contacts for all houses are not listed";
    list->locate(QStringLiteral("KNR"), 0);

    auto preset = liste(false, -1, 3);
    EXPECT_EQ(preset->feldZahl(QStringLiteral("KNR")), 3) << "stands on the preset contact";
    EXPECT_EQ(preset->HausCBox->currentIndex(), 0);
    preset->close();

    // Sets a second filter beside house 1. The pharmacy searched for next fits neither, so it can
    // be found only if the search drops both.
    list->KatCBox->setCurrentIndex(list->KatCBox->findText(QStringLiteral("Handwerker")));
    // A Qt widget has the keyboard focus only while its window is active, so the window comes
    // first.
    QApplication::setActiveWindow(list.get());
    list->SuchF4Edit->setFocus();
    // Lower case and an opening quote against the stored "Zum Löwen": the search must ignore case
    // and treat the quote as ordinary text.
    list->SuchF4Edit->setText(QStringLiteral("\"zum"));
    list->SucheStarten();
    EXPECT_EQ(list->KatCBox->currentIndex(), 0) << "a search resets the filters";
    EXPECT_EQ(list->HausCBox->currentIndex(), 0);
    EXPECT_EQ(namen(*list), QStringList{"Apotheke \"Zum Löwen\""});
    // The percent sign is a wildcard in SQL's LIKE but here belongs to the name.
    list->SuchF4Edit->setText(QStringLiteral("100%"));
    list->SucheStarten();
    EXPECT_EQ(namen(*list), QStringList{"Meier 100%"});
    list->SucheBeenden();
    EXPECT_EQ(list->anzahl(), 4);
    EXPECT_EQ(list->anzahlText(), QStringLiteral(" Kontakte: 4"));
}

// The printed list follows the grid's sorting, with the notes read for it.
TEST_F(ContactDialogTest, ThePrintFollowsTheGridsOrder)
{
    auto list = liste(false);
    list->grid()->setSortKeys({{QStringLiteral("NAME"), true}});
    QStringList gezeigt;
    // Reads through the grid's own model, because the sorting is applied there and the dataset
    // keeps the order in which it was read.
    for (int r = 0; r < list->grid()->rows()->rowCount(); ++r)
        gezeigt << list->grid()->rows()->index(r, list->grid()->columnIndex(QStringLiteral("NAME"))).data().toString();
    ASSERT_GT(gezeigt.size(), 2);
    // If both orders happened to agree, the comparison at the end would prove nothing.
    ASSERT_NE(gezeigt, namen(*list)) << "sorted otherwise than read";
    TQRDPrWasDlg auswahl;
    QRDPrWasDlg = &auswahl;
    QStringList gedruckt;
    // Must be set up before DruckenClick: the timer fires once the event loop runs during that
    // call, copies the report's rows while they are loaded, and then cancels the dialog. If the
    // dataset is not found, the field index of -1 makes the check fail without a crash.
    QTimer::singleShot(0, &auswahl, [&] {
        reports::ReportDataset* d = reports::dataModuleDatasets().find(QStringLiteral("LiefListIBDataSet"));
        const int name = d ? d->fieldIndex(QStringLiteral("NAME")) : -1;
        for (int r = 0; d && r < d->rowCount(); ++r) {
            d->setCurrentRow(r);
            gedruckt << d->displayText(name);
        }
        EXPECT_GE(d ? d->fieldIndex(QStringLiteral("NOTIZ")) : -1, 0) << "with the notes";
        auswahl.AbbruchClick();
    });
    list->DruckenClick();
    // The global pointer refers to a local dialog, so it is cleared before that dialog is
    // destroyed.
    QRDPrWasDlg = nullptr;
    EXPECT_EQ(gedruckt, gezeigt);
}

TEST_F(ContactDialogTest, OneSelectedRowAddressesAllTwoAddressTwo)
{
    // Counts the lines of the merge file less its heading, so five lines mean four recipients.
    const auto empfaenger = [] {
        QFile f(SettingsDir + kSerienbriefDatei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size() - 1;
    };
    for (int ansicht : {0, 1}) {
        auto list = liste(false);
        list->setAnsicht(ansicht);
        list->KeineMarkieren();
        list->setAktRow(1);
        list->SerienbriefClick();
        EXPECT_EQ(empfaenger(), 4) << "view " << ansicht;
        EXPECT_LE(list->markierteRows().size(), 1) << "the selection made for the letter is cleared";
        EXPECT_EQ(list->aktRow(), 1) << "back on the contact";

        list->KeineMarkieren();
        // Grid and cards keep separate selection models. A QListView shows a single column of its
        // model, so the selection must name that column.
        QItemSelectionModel* sel = ansicht == 0 ? list->grid()->view()->selectionModel() : list->karten()->selectionModel();
        const QAbstractItemModel* m = ansicht == 0 ? list->grid()->view()->model() : list->karten()->model();
        const int spalte = ansicht == 0 ? 0 : list->karten()->modelColumn();
        // Two rows that do not touch, added one after the other; the Select flag keeps the first
        // when the second is added.
        for (int row : {0, 2})
            sel->select(m->index(row, spalte), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->SerienbriefClick();
        EXPECT_EQ(empfaenger(), 2) << "view " << ansicht;
    }
}

TEST_F(ContactDialogTest, TheListLeavesTheNotesOutAndTheMergeFileAndExportTakeThem)
{
    auto list = liste(false);
    EXPECT_LT(list->dataset().fieldIndex(QStringLiteral("NOTIZ")), 0) << "no blob per row for the list";
    list->KeineMarkieren();
    list->locate(QStringLiteral("KNR"), 2);
    list->SerienbriefClick();
    QFile f(SettingsDir + kSerienbriefDatei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 5);
    // The stored note is Zeile 1, CR, LF, Zeile "2". CR, LF and both quotes each turn into one
    // blank, which explains the double blanks and the one before the closing quote. Otherwise the
    // note would break its line or end its field early.
    EXPECT_TRUE(std::any_of(zeilen.begin(), zeilen.end(), [](const QString& z) {
        return z.startsWith(QStringLiteral("\"2\",\"Meier 100%\"")) && z.endsWith(QStringLiteral("\"Zeile 1  Zeile  2 \","));
    })) << zeilen.join(u'\n').toStdString();
    EXPECT_EQ(list->feldZahl(QStringLiteral("KNR")), 2) << "back on the contact";
    // Writing the letter has read the list again with the notes, so the same dataset now has the
    // field that was absent at the start.
    EXPECT_GE(list->dataset().fieldIndex(QStringLiteral("NOTIZ")), 0) << "printing and the export see the notes";
}

TEST_F(ContactDialogTest, TheChooserRefusesAnEmptyListAndReturnsTheRow)
{
    auto list = liste(false);
    // Puts the dialog into its role as chooser by the button's caption, which the last line of the
    // test sets back.
    list->OKBtn->setText(QStringLiteral("&Auswahl"));
    list->locate(QStringLiteral("KNR"), 3);
    list->OKClick();
    EXPECT_EQ(list->result(), QDialog::Accepted);
    EXPECT_EQ(list->KNR, 3);
    EXPECT_EQ(list->LiefKNR, 0);
    // Composed as first name, then name; the address joins street, postcode and town. LiefKNR is 0
    // because this contact has no creditor number.
    EXPECT_EQ(list->AuswahlName, QStringLiteral("Eva Dr. Sommer"));
    EXPECT_EQ(list->AuswahlAdresse, QStringLiteral("Praxisweg 3, 50668 Köln"));
    EXPECT_EQ(list->AuswahlTel2, QStringLiteral("0221 222"));

    list->show();
    QApplication::setActiveWindow(list.get());
    list->SuchF4Edit->setFocus();
    list->SuchF4Edit->setText(QStringLiteral("niemand"));
    list->SucheStarten();
    ASSERT_EQ(list->anzahl(), 0);
    // Clears the Accepted left by the first choice before the refusal is tried.
    list->setResult(0);
    list->OKClick();
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Kein Datensatz vorhanden. Auswahl nicht möglich. \"Neu\" oder \"Abbruch\" klicken."));
    EXPECT_TRUE(list->isVisible());
    list->OKBtn->setText(QStringLiteral("&Zurück"));
}

TEST_F(ContactDialogTest, AFailingCommitAtTheCloseIsShownAndKeepsTheDialogOpen)
{
    TLiefEdDlg dlg;
    // The houses must be in the box before Laden, which selects the entry matching the row's
    // house: ONR 1 gives index 1.
    dlg.HausCBox->addItems({QStringLiteral("Alle Häuser"), QStringLiteral("001 Erstes Haus")});
    dlg.Laden(*LiefSatz::Lesen(mainConn(), 4), false);
    EXPECT_EQ(dlg.HausCBox->currentIndex(), 1);
    dlg.show();
    dlg.edit(QStringLiteral("NAME"))->setText(QStringLiteral("O'Neil & Co"));
    dlg.HausCBox->setCurrentIndex(0);
    // Replaces the commit step with one that throws, so the failure comes after the row has been
    // written but before it is made permanent.
    dlg.Festschreiben = [] { throw db::DbError(QStringLiteral("lock conflict on no wait transaction")); };
    dlg.SpeichernClick();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("nicht gespeichert")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(text(QStringLiteral("SELECT NAME FROM LIEFERAN WHERE KNR = 4")), QStringLiteral("O'Neil")) << "rolled back";

    // The same dialog is saved again without typing anything, so the failed attempt must have kept
    // the entries. Index 0, all houses, is stored as a NULL ONR.
    dlg.Festschreiben = [] { mainConn().commitRetaining(); };
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = 4 AND NAME = 'O''Neil & Co' AND ONR IS NULL")), 1)
        << "saved for all houses";
    // The fixture fills an empty table only, so the changed row must be put back by hand for the
    // tests that look for O'Neil in house 1.
    exec(QStringLiteral("UPDATE LIEFERAN SET NAME = 'O''Neil', ONR = 1 WHERE KNR = 4"));
    mainConn().commitRetaining();
}

TEST_F(ContactDialogTest, TheWindowsFitTheirTexts)
{
    auto list = liste(false);
    list->resize(1024, 768);
    EXPECT_TRUE(textsFit(list.get(), QStringLiteral("kontakte_liste")));
    list = liste(false);
    list->resize(1024, 768);
    list->setAnsicht(1);
    EXPECT_TRUE(textsFit(list.get(), QStringLiteral("kontakte_karten")));
    list = liste(true);
    list->resize(1024, 768);
    EXPECT_TRUE(textsFit(list.get(), QStringLiteral("lieferanten_liste")));

    for (bool lieferant : {false, true}) {
        TLiefEdDlg dlg;
        dlg.Lieferant = lieferant;
        dlg.HausCBox->addItems({QStringLiteral("Alle Häuser"), QStringLiteral("001 Erstes Haus, Köln")});
        dlg.Laden(*LiefSatz::Lesen(mainConn(), lieferant ? 5 : 3), false);
        // A tab widget shows one page at a time, so each is brought to the front before its texts
        // are measured.
        for (int seite = 0; seite < dlg.tabs()->count(); ++seite) {
            dlg.tabs()->setCurrentIndex(seite);
            EXPECT_TRUE(textsFit(&dlg, QStringLiteral("%1_%2").arg(lieferant ? "lieferant" : "kontakt").arg(seite)));
        }
    }
}

TEST_F(ContactDialogTest, ANewSupplierFromTheChartOfAccountsComesBackWithItsCreditorNumber)
{
    const int nr = int(num(QStringLiteral("SELECT GEN_ID(LIEFERAN_KNR_GEN, 1) FROM RDB$DATABASE")));
    int liefKnr = 0;
    {
        // The steps must be queued before the call, because LieferantNeuAnlegen returns its number
        // only after its dialog has closed. No pending step afterwards proves that the dialog
        // really appeared.
        ModalDriver driver;
        driver.then<TLiefEdDlg>([](TLiefEdDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lieferant"));
            EXPECT_FALSE(dlg.buchhaltung()->isHidden()) << "the creditor account is part of it";
            dlg.edit(QStringLiteral("NAME"))->setText(QStringLiteral("Dachdecker Dietz"));
            QComboBox* branche = dlg.combo(QStringLiteral("BRANCHE"));
            // On a combo box that is not editable, setCurrentText selects an existing entry and
            // ignores other text, so a missing category is added first.
            if (branche->findText(QStringLiteral("Handwerker")) < 0)
                branche->addItem(QStringLiteral("Handwerker"));
            branche->setCurrentText(QStringLiteral("Handwerker"));
            dlg.SpeichernClick();
        });
        liefKnr = LieferantNeuAnlegen(nullptr, 1, nr);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_GT(liefKnr, 0);
    EXPECT_EQ(num(QStringLiteral("SELECT LIEFKNR FROM LIEFERAN WHERE KNR = %1").arg(nr)), liefKnr);
    EXPECT_EQ(kbez(liefKnr), QStringLiteral("Dachdecker Dietz"));

    ModalDriver abbruch;
    abbruch.then<TLiefEdDlg>([](TLiefEdDlg& dlg) { dlg.AbbruchClick(); });
    // A cancelled dialog gives 0 as its number and must leave no row under the KNR handed in.
    EXPECT_EQ(LieferantNeuAnlegen(nullptr, 1, nr + 1), 0) << "cancelled";
    EXPECT_EQ(abbruch.pending(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = %1").arg(nr + 1)), 0);
}

} // namespace
} // namespace kovaro::test
