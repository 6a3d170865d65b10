// The owner address book: filters and the placeholder, the literal search, choosing, cancelling,
// the refused deletion and the CSV export.
#include "eig_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/search_box.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "foundation/datasets/dataset_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using Liste = QStringList;

TEST_F(OwnerTest, FiltersListThePlaceholderOnlyForAnOwnersHouse)
{
    // A null QString equals the "" that namen returns for NULL, so it can stand in the expected
    // lists.
    const QString platzhalter; // the address −1 has empty columns
    struct Fall
    {
        const char* name;
        EigFilter filter;
        int haus;
        int art;
        EigZeitraum zeitraum;
        Liste erwartet;
    };
    // Schulz is the former owner of both units in house 2, yet is listed once. The address -1
    // shows up for current owners because unit 2 has none, and its empty name comes first. It is
    // missing under "all" and under "no owner row".
    const Fall faelle[] = {
        {"all", EigFilter::Alle, 0, 0, EigZeitraum::Aktuelle,
         {"Müller", "O'Brien", "Schulz", "Quote \"X\" 50%", "Unused_Name"}},
        {"rental house", EigFilter::Objekt, 1, 0, EigZeitraum::Aktuelle, {"Müller"}},
        {"association, current", EigFilter::Objekt, 2, 1, EigZeitraum::Aktuelle, {platzhalter, "O'Brien"}},
        {"association, former: once", EigFilter::Objekt, 2, 1, EigZeitraum::Fruehere, {"Schulz"}},
        {"association, both", EigFilter::Objekt, 2, 1, EigZeitraum::Beide, {platzhalter, "O'Brien", "Schulz"}},
        {"mixed house kind lists the same", EigFilter::Objekt, 2, 2, EigZeitraum::Aktuelle, {platzhalter, "O'Brien"}},
        {"no owner row", EigFilter::KeinemObjekt, 0, 0, EigZeitraum::Aktuelle, {"Müller", "Quote \"X\" 50%", "Unused_Name"}},
    };
    for (const Fall& f : faelle) {
        EigListeAbfrage a;
        a.filter = f.filter;
        a.haus = f.haus;
        a.hausArt = f.art;
        a.zeitraum = f.zeitraum;
        EXPECT_EQ(namen(a), f.erwartet) << f.name;
    }
}

TEST_F(OwnerTest, SearchMatchesTheTypedTextLiterally)
{
    struct Fall
    {
        const char* text;
        Liste erwartet;
    };
    // Case is ignored, also for umlauts ("münchen"). With wildcards in force "%" and "_" would
    // match nearly every address; here each finds just the one that contains the character. The
    // quote in "' or 1=1 --" stays part of the search text and finds nothing.
    const Fall faelle[] = {
        {"o'brien", {"O'Brien"}},          // lower case, apostrophe
        {"10115", {"O'Brien"}},            // postal code inside PLZ Ort
        {"anna", {"O'Brien"}},             // first name
        {"\"x\"", {"Quote \"X\" 50%"}},    // double quotes
        {"50%", {"Quote \"X\" 50%"}},      // a percent sign is no wildcard
        {"%", {"Quote \"X\" 50%"}},
        {"_", {"Unused_Name"}},            // nor is an underscore
        {"' or 1=1 --", {}},
        {"münchen", {"Müller"}},
    };
    for (const Fall& f : faelle) {
        EigListeAbfrage a;
        a.suchText = QString::fromUtf8(f.text);
        EXPECT_EQ(namen(a), f.erwartet) << f.text;
    }
    // House 2 lists three rows with both periods: the placeholder, O'Brien and Schulz. The search
    // text leaves the one from Hamburg.
    EigListeAbfrage imHaus;
    imHaus.filter = EigFilter::Objekt;
    imHaus.haus = 2;
    imHaus.hausArt = 1;
    imHaus.zeitraum = EigZeitraum::Beide;
    imHaus.suchText = QStringLiteral("hamburg");
    EXPECT_EQ(namen(imHaus), Liste{"Schulz"}) << "search and house filter are joined by AND";
}

class OwnerListTest : public OwnerTest
{
protected:
    // Sets the preset number and the mode before the window is shown. With auswahl the list is a
    // chooser that returns an address; without it, it is the management window.
    std::unique_ptr<TEigListDlg> liste(int eigNr, bool auswahl = true)
    {
        auto dlg = std::make_unique<TEigListDlg>();
        dlg->EigNr = eigNr;
        dlg->setAuswahlModus(auswahl);
        return dlg;
    }
    static void suche(TEigListDlg& dlg, const QString& text)
    {
        // Focus goes to the search box before the text is set, as when a user types. LoadList is
        // called directly, so the caller can read the row count right afterwards.
        QApplication::setActiveWindow(&dlg);
        dlg.SuchEdit->setFocus();
        dlg.SuchEdit->setText(text);
        dlg.LoadList();
    }
};

TEST_F(OwnerListTest, ChoosingThePlaceholderReturnsMinusOneAndUnbelegt)
{
    auto dlg = liste(-1);
    dlg->FilterHaus = 2;
    // The box index is the numeric value of EigFilter. House and filter are set before show(), so
    // the first rows seen are already the filtered ones.
    dlg->cxComboBoxAuswahl->setCurrentIndex(int(EigFilter::Objekt));
    dlg->show();
    EXPECT_TRUE(dlg->cxComboBoxAktFrueher->isVisible()) << "an owners' house offers current and former owners";
    // The two rows are the placeholder of unit 2 and O'Brien, the current owners of house 2.
    EXPECT_EQ(dlg->anzahlText(), QStringLiteral("Anzahl: 2"));
    dlg->LocateEigNr(-1);
    dlg->AuswahlClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->EigNr, -1);
    // The placeholder has no name to return, so the caller gets a fixed word together with the
    // number -1.
    EXPECT_EQ(dlg->AuswahlText, QStringLiteral("Unbelegt"));

    auto zwei = liste(-1);
    zwei->show();
    zwei->LocateEigNr(eig(QStringLiteral("Schulz")));
    zwei->AuswahlClick();
    EXPECT_EQ(zwei->AuswahlText, QStringLiteral("Schulz")) << "a NULL first name adds nothing";
    // No house filter is active in this second list, so the house box stays hidden.
    EXPECT_FALSE(zwei->HausCBox->isVisible());
}

TEST_F(OwnerListTest, ChoosingFromAnEmptyListKeepsTheListOpen)
{
    auto dlg = liste(-1);
    dlg->show();
    // Taken before the search, to prove later that ending the search brings back the full list.
    const int alle = dlg->anzahl();
    suche(*dlg, QStringLiteral("niemand"));
    ASSERT_EQ(dlg->anzahl(), 0);
    // With no row to choose, the dialog must show its message and neither close nor accept.
    dlg->AuswahlClick();
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgKeinEintrag});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->EigNr, -1) << "no number reaches the caller";
    dlg->SucheBeenden();
    EXPECT_EQ(dlg->anzahl(), alle);
    EXPECT_FALSE(dlg->AlleBitBtn->isVisible());
}

TEST_F(OwnerListTest, CancelInChooserModeReturnsMinusOneOnThePresetAddress)
{
    const int obrien = eig(QStringLiteral("O'Brien"));
    auto dlg = liste(obrien);
    dlg->show();
    EXPECT_TRUE(dlg->CancelBtn->isVisible());
    EXPECT_EQ(dlg->aktEigNr(), obrien);
    // Moves away from the preset address first; otherwise the check that the cursor returns to
    // O'Brien would hold without any effort by the dialog.
    dlg->LocateEigNr(eig(QStringLiteral("Müller")));
    dlg->AbbruchClick();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // The result is reset to -1 although the list was opened with O'Brien's number; that number
    // survives in StartEigNr.
    EXPECT_EQ(dlg->EigNr, -1);
    EXPECT_EQ(dlg->StartEigNr, obrien);
    EXPECT_EQ(dlg->aktEigNr(), obrien);

    auto verwaltung = liste(-1, false);
    verwaltung->show();
    EXPECT_FALSE(verwaltung->CancelBtn->isVisible());
    // The management window has nothing to cancel, so its one closing button reads "&Zurück".
    EXPECT_EQ(verwaltung->OKBtn->text(), QStringLiteral("&Zurück"));
}

TEST_F(OwnerListTest, DeletingAnAddressInUseIsRefusedWithItsOwnMessage)
{
    const int mueller = eig(QStringLiteral("Müller")); // owner of house 1
    // EIGNR is -1 here and Müller stands in EIGNR3 alone, so the check has to look beyond the
    // first owner column.
    exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID, EIGNR, EIGNR3) VALUES (2, 200300, 3, 5, -1, %1)").arg(mueller));
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGNR) VALUES (1, 900001, %1)").arg(mueller));
    mainConn().commitRetaining();
    struct Fall
    {
        const char* wer;
        QString entfernen; // SQL that leaves the address used by the rest
    };
    // The cases build on one another: each later one removes one more use, until the contract
    // alone still protects the address. Changing their order would change what is tested.
    const Fall faelle[] = {
        {"unit, house and contract", QString()},
        {"house and contract", QStringLiteral("DELETE FROM EIGENTUEMER WHERE KNR = 200300")},
        {"contract", QStringLiteral("UPDATE OBJEKTE SET EIGNR = -1 WHERE ONR = 1")},
    };
    auto dlg = liste(mueller, false);
    dlg->show();
    for (const Fall& f : faelle) {
        if (!f.entfernen.isEmpty()) {
            exec(f.entfernen);
            mainConn().commitRetaining();
        }
        messages->clear();
        dlg->LocateEigNr(mueller);
        // Answers the confirmation question with "Yes", so the refusal that follows comes from the
        // use check and not from the user.
        messages->answer(mrYes);
        dlg->LoeschenClick();
        EXPECT_EQ(messages->texts(),
                  (QStringList{QStringLiteral("Möchten Sie den Eigentümer Müller wirklich löschen?"),
                               QStringLiteral("Eigentümer kann nicht gelöscht werden, da er mindestens noch einem Haus "
                                              "oder einer Wohnung zugeordnet ist.")}))
            << f.wer;
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = %1").arg(mueller)), 1) << f.wer;
    }
    // Four rows are the fixture's own; the fifth, KNR 200300, was removed by the second case.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGENTUEMER")), 4) << "the refusal rolled back nothing else";

    // Removes the last use. The confirmation is now the one message, the address disappears, and
    // the list drops from five rows to four.
    exec(QStringLiteral("DELETE FROM SEVERTRAG"));
    mainConn().commitRetaining();
    messages->clear();
    dlg->LocateEigNr(mueller);
    messages->answer(mrYes);
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = %1").arg(mueller)), 0);
    EXPECT_EQ(dlg->anzahl(), 4);
}

TEST_F(OwnerListTest, ExportWritesTheFileByteForByte)
{
    QTemporaryDir ordner;
    const QString alt = Vars->ProgDir;
    // Sends the export into a temporary folder. The old path is restored right after the click,
    // before the first ASSERT, because a failing ASSERT leaves the test at once.
    Vars->ProgDir = ordner.path() + u'/';
    auto dlg = liste(-1, false);
    dlg->show();
    // Narrows the list to Schulz, so the file has the header and one data row, and the export
    // follows the search.
    suche(*dlg, QStringLiteral("hamburg"));
    dlg->ExportClick();
    Vars->ProgDir = alt;
    QFile f(ordner.filePath(QStringLiteral("EIGENTUEMER.CSV")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // \xDF is the single Latin-1 byte for ß. The literal is split after it because a following "e"
    // would be read as another hex digit. In the note, CR and LF turn into two blanks and each
    // double quote into one, which gives "Erste Zeile  zweite  Zeile ".
    const QByteArray erwartet =
        "\"Name\",\"Vorname\",\"Stra\xDF" "e\",\"PLZ Ort\",\"Name 2\",\"Vorname 2\",\"Telefon\",\"Telefon 2\",\"Handy\","
        "\"Fax\",\"EMail\",\"Internet\",\"Zusatz\",\"Zusatz (2)\",\"Bank\",\"BLZ\",\"Konto\",\"Kontoinhaber\",\"Anrede \","
        "\"Titel\",\"Briefanrede\",\"Anrede 2\",\"Titel 2\",\"Briefanrede 2\",\"Notiz\",\"EMAIL_JA\",\"FAX_JA\"\r\n"
        "\"Schulz\",\"\",\"Gro\xDF" "e Stra\xDF" "e 3\",\"20095 Hamburg\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"Erste Zeile  zweite  Zeile \",\"N\",\"N\"\r\n";
    const QByteArray inhalt = f.readAll();
    // Percent encoding makes stray control or non-ASCII bytes readable when the comparison fails.
    EXPECT_EQ(inhalt, erwartet) << inhalt.toPercentEncoding(" ,\"()").toStdString();
    EXPECT_EQ(messages->texts().size(), 1) << "the user is told where the file went";
}

TEST_F(OwnerListTest, NewAddressIsSavedThroughTheRecordDialogAndListed)
{
    auto dlg = liste(-1, false);
    dlg->show();
    const int vorher = dlg->anzahl();
    // Takes the place of showing the dialog: it loads the prepared record, fills in the name,
    // saves, and hands back the saved record and the dialog's result, from which the list
    // continues.
    dlg->EditZeigen = [](TEigEditDlg& edit, EigAdresse& a) {
        EXPECT_TRUE(edit.Neu);
        edit.Laden(a);
        // The permission already defaults to "N" before anything is entered; the stored "NN" below
        // confirms both flags.
        EXPECT_EQ(edit.Adresse().text(QStringLiteral("FAX_JA")), QStringLiteral("N"));
        edit.edit(QStringLiteral("ENAME"))->setText(QStringLiteral("Neumann"));
        edit.SpeichernClick();
        a = edit.Adresse();
        return edit.result();
    };
    dlg->NeuClick();
    EXPECT_EQ(dlg->anzahl(), vorher + 1);
    // The list has to reload and also move its cursor to the new address.
    EXPECT_EQ(dlg->aktEigNr(), eig(QStringLiteral("Neumann")));
    EXPECT_EQ(text(QStringLiteral("SELECT EMAIL_JA || FAX_JA FROM EIGADR WHERE ENAME = 'Neumann'")), QStringLiteral("NN"));
}

TEST_F(OwnerListTest, ShippedLayoutPrintsTheListAsFiltered)
{
    QTemporaryDir ordner;
    auto dlg = liste(-1, false);
    dlg->FilterHaus = 2;
    dlg->cxComboBoxAuswahl->setCurrentIndex(int(EigFilter::Objekt));
    // Both periods are needed: Hamburg belongs to Schulz, who is only a former owner.
    dlg->cxComboBoxAktFrueher->setCurrentIndex(int(EigZeitraum::Beide));
    dlg->show();
    // The layout finds its data by this registered name. The registry is given a pointer to the
    // dialog's dataset, so the entry is removed while the dialog still exists, and before the
    // checks.
    dataModuleDatasets().add(QStringLiteral("EigAdrIBDataSet"), &dlg->dataset());
    const QString text = shippedLayoutText(QStringLiteral("300.qr2"), ordner.path());
    dataModuleDatasets().remove(QStringLiteral("EigAdrIBDataSet"));
    EXPECT_TRUE(text.contains(QStringLiteral("Liste der Eigentümer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("20095 Hamburg"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Unused_Name"))) << "only the filtered rows";
}

TEST_F(OwnerListTest, WindowsShowTheirTextsUncut)
{
    auto dlg = liste(eig(QStringLiteral("Schulz")), false);
    // A fixed size keeps the measurement independent of the window's own default.
    dlg->resize(1024, 768);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("eig_list_dlg")));
    TEigEditDlg edit;
    edit.Laden(*EigAdresse::Lesen(mainConn(), eig(QStringLiteral("O'Brien"))));
    EXPECT_TRUE(textsFit(&edit, QStringLiteral("eig_edit_dlg")));
    // A tab widget shows one page at a time, so the bank page is brought forward and measured
    // separately.
    edit.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(textsFit(&edit, QStringLiteral("eig_edit_dlg_bank")));
}

} // namespace
} // namespace kovaro::test
