// The report selection: its three modes, the remembered layout per kind, and new, design, rename and
// delete with the protection of the shipped layouts; the fill of every loaded layout.
#include "reports_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/layout_designer.h"
#include "foundation/datasets/memory_dataset.h"
#include "reports/report_captions.h"
#include "foundation/datasets/dataset_registry.h"
#include "reports/ui/designer_form.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_neu_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

namespace kovaro::reports::test {
namespace {

// The kind under which the test layouts are stored. The dialog also uses it as the key for the
// remembered layout in the ini file.
const QString kArt = QStringLiteral("TTestListe");

class ReportSelectionTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        clearLayouts();
        // The numbers carry meaning: below 1000 a layout counts as shipped and is protected, from
        // 1000 on it belongs to the user. 998 and 999 lie just under the border and 1000 on it.
        // 1001 is of another kind and must not show up in the list for kArt.
        storeLayout(998, kArt, QStringLiteral("Liste (Stil 1)"), simpleLayout(QStringLiteral("Layout 998")));
        storeLayout(999, kArt, QStringLiteral("Liste (Stil 2)"), simpleLayout(QStringLiteral("Layout 999")));
        storeLayout(1000, kArt, QStringLiteral("Meine Liste"), simpleLayout(QStringLiteral("Layout 1000")));
        storeLayout(1001, QStringLiteral("TAndereArt"), QStringLiteral("Andere"), simpleLayout(QStringLiteral("Andere")));
        // Puts the generator level with the highest number stored above, so the next layout gets
        // at least 1002.
        dm().IBDatabaseBerichte.executeImmediate(QStringLiteral("SET GENERATOR QRREPORT_NR_GEN TO 1001"));
        dm().IBDatabaseBerichte.commitRetaining();
        // A layout remembered by an earlier test would otherwise be current instead of the first
        // one.
        IniFile(iniPath(ini::KovaIni)).EraseSection(QStringLiteral("Berichtvorein"));
        dlg = std::make_unique<TQRDPrWasDlg>();
        QRDPrWasDlg = dlg.get();
        dlg->setPrintTarget(&printer);
        designed.clear();
        // Stands in for the designer window: it changes a word in the text and returns true, as if
        // the user had edited and saved. "Entwurf" in a stored layout thus proves that the result
        // was written back.
        setLayoutDesigner([this](QString& text, const QString& caption, const BerichtKopf&) {
            designed << caption;
            text.replace(QStringLiteral("Layout"), QStringLiteral("Entwurf"));
            return true;
        });
        caller.setPrintTarget(&callerPrinter);
        SetUpReportComponent(caller);
    }
    void TearDown() override
    {
        // The callback holds a pointer to this fixture, so it has to be taken out before the
        // fixture goes away. The global dialog pointer is likewise cleared before the dialog it
        // points to is destroyed.
        setLayoutDesigner(nullptr);
        QRDPrWasDlg = nullptr;
        dlg.reset();
        ReportsTest::TearDown();
    }

    /// Selects the row of a layout number in the dialog's list, as the user clicks it.
    void select(int64_t nr)
    {
        // Relies on the list widget showing the rows in the same order as rows(). A number that is
        // not in the list leaves the selection as it was.
        const auto& rows = dlg->Berichte().rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].nr == nr)
                dlg->BerichtListe->setCurrentRow(int(i));
    }
    // Gives an empty string for pages without any line, so a comparison fails instead of reading
    // out of range.
    static QString titleOf(const PageSet& pages) { return allLines(pages).value(0); }
    static QString storedName(int64_t nr)
    {
        const QStringList names =
            kovaro::test::queryColumn(dm().IBDatabaseBerichte, QStringLiteral("select NAME from QRREPORT where NR = %1").arg(nr));
        return names.isEmpty() ? QStringLiteral("<none>") : names.first();
    }

    /// What the program's preview window offered and showed when the designer previewed.
    struct DesignerVorschau
    {
        QStringList zeilen;
        bool drucken = false;
        bool senden = false;
    };
    /// Steps for the shown selection: layout `nr` opened in the designer, which previews it, the
    /// preview closed, the designer and the selection left.
    void designerVorschau(ModalDriver& driver, int64_t nr, DesignerVorschau& gesehen)
    {
        // BerichtClick does not return until the designer is closed, and the second step does
        // that. Only then does AbbruchClick leave the selection. Both steps run later, so the
        // struct passed as gesehen must outlive the modal run.
        driver.then([this, nr](QDialog&) {
            select(nr);
            dlg->BerichtClick();
            dlg->AbbruchClick();
        });
        driver.then([&gesehen](QDialog& d) {
            // Casting to a reference throws if another dialog has come up, so the step cannot go
            // on with the wrong window.
            auto& form = dynamic_cast<TDesignerForm&>(d);
            // Over the modal designer the preview is modal too: looked at while it is open.
            QTimer::singleShot(0, [&gesehen] {
                // This runs from the event loop of the open preview. It is queued before preview()
                // is called, since that call returns only when the window is closed. If the window
                // is missing, the assertion leaves just this lambda.
                auto* vorschau = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget());
                ASSERT_NE(vorschau, nullptr) << "the preview window is the modal window in front";
                gesehen.zeilen = allLines(vorschau->pages());
                gesehen.drucken = !vorschau->BtnPrintOptions->isHidden() && !vorschau->BtnPrint->isHidden();
                gesehen.senden = !vorschau->dxBarLargeButtonEMail->isHidden() && !vorschau->dxBarLargeButtonFax->isHidden();
                // Closes the preview so that the waiting preview() call returns and the designer
                // can be left.
                vorschau->BtnOK->click();
            });
            form.preview();
            form.reject();
        });
    }

    std::unique_ptr<TQRDPrWasDlg> dlg;
    QStringList designed;
    ReportEngine caller{dataModuleDatasets()};
    RecordingPrinter callerPrinter;
};

// In direct mode the dialog does the output itself. A preview leaves it open, while printing
// closes it with mrYes; the choice can still be read from it afterwards.
TEST_F(ReportSelectionTest, DirectModePreviewsAndPrintsItself)
{
    dlg->SetBerichtTyp(kArt);
    EXPECT_FALSE(dlg->AufruferModus);
    ModalDriver driver;
    // The step is queued first, as ShowModal blocks; the driver runs it once the dialog is up.
    driver.then([&](QDialog&) {
        select(999);
        dlg->VorschauClick(); // the dialog stays open
        EXPECT_TRUE(dlg->isVisible());
        dlg->DruckenClick();
    });
    EXPECT_EQ(dlg->ShowModal(), mrYes);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(titleOf(*previews[0]), QStringLiteral("Layout 999"));
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(titleOf(printer.printed[0]), QStringLiteral("Layout 999"));
    EXPECT_EQ(previewAusgaben, std::vector<int>{AusgabeDrucken});
    EXPECT_EQ(dlg->Kopf().ausgabe, AusgabeDrucken);
    EXPECT_EQ(dlg->GewaehlteNr, 999);
    EXPECT_EQ(dlg->GewaehlterName, QStringLiteral("Liste (Stil 2)"));
    EXPECT_FALSE(dlg->Berichte().isOpen()) << "outside caller mode the list closes";

    // "Abbruch" ends with Cancel and prints nothing.
    dlg->SetBerichtTyp(kArt);
    driver.then([&](QDialog&) { dlg->AbbruchClick(); });
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    // Still one printout, the one from the first show.
    EXPECT_EQ(printer.printed.size(), 1u);
}

// With a component handed over, the dialog closes for a preview, the caller's component shows it,
// and the dialog opens again. One RunBericht call therefore needs two driver steps, one per show.
TEST_F(ReportSelectionTest, CallerModeUsesTheCallersComponentAndShowsAgainAfterPreview)
{
    ModalDriver driver;
    driver.then([&](QDialog&) {
        select(1000);
        dlg->VorschauClick();
    });
    driver.then([&](QDialog&) {
        EXPECT_EQ(previews.size(), 1u) << "previewed between the two shows";
        dlg->DruckenClick();
    });
    EXPECT_EQ(dlg->RunBericht(kArt, &caller), mrYes);
    EXPECT_TRUE(dlg->AufruferModus);
    ASSERT_EQ(callerPrinter.printed.size(), 1u);
    EXPECT_EQ(titleOf(callerPrinter.printed[0]), QStringLiteral("Layout 1000"));
    EXPECT_TRUE(printer.printed.empty()) << "the dialog itself never prints in caller mode";
    EXPECT_EQ(dlg->GewaehlteNr, 1000);
    EXPECT_FALSE(dlg->Berichte().isOpen());

    // Without a component: one show, and the list stays open on the choice for the caller.
    driver.then([&](QDialog&) {
        select(998);
        dlg->VorschauClick();
    });
    // With no component to print on, the preview button ends the run with mrOk instead of leading
    // to a second show. The caller has to do the output, which is why the list stays open on the
    // chosen row.
    EXPECT_EQ(dlg->RunBericht(kArt, nullptr), mrOk);
    ASSERT_TRUE(dlg->Berichte().isOpen());
    EXPECT_EQ(dlg->Berichte().currentRow()->nr, 998);
    // The one preview is from the first run; the dialog made none of its own here.
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(driver.done());
}

// The last argument 1 turns the run into a mere choice: the print button is relabelled, sending is
// hidden and NurVorschau is set. All of this holds for the run only and has to be undone at its
// end, as the same dialog serves normal runs later.
TEST_F(ReportSelectionTest, ChooseOnlyModeReturnsTheChoiceAndPrintsNothing)
{
    ModalDriver driver;
    driver.then([&](QDialog&) {
        EXPECT_EQ(dlg->BitBtnDrucken->text(), QStringLiteral("&Auswahl"));
        EXPECT_EQ(dlg->DruckenGroup->title(), QStringLiteral("Funktion"));
        EXPECT_TRUE(dlg->SendenGroup->isHidden());
        EXPECT_TRUE(Vars->NurVorschau);
        select(999);
        dlg->VorschauClick();
    });
    driver.then([&](QDialog&) { dlg->DruckenClick(); });
    // mrYes here means that a layout was chosen. Both recorders must stay empty although the print
    // button was pressed.
    EXPECT_EQ(dlg->ChooseBericht(kArt, &caller, 1), mrYes);
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(callerPrinter.printed.empty());
    EXPECT_TRUE(printer.printed.empty());
    EXPECT_EQ(dlg->GewaehlteNr, 999);
    EXPECT_EQ(dlg->BitBtnDrucken->text(), QStringLiteral("&Drucken"));
    EXPECT_EQ(dlg->DruckenGroup->title(), QStringLiteral("Drucken"));
    EXPECT_FALSE(dlg->SendenGroup->isHidden());
    // The flag is global, so leaving it set would take printing away from later previews too.
    EXPECT_FALSE(Vars->NurVorschau);
}

TEST_F(ReportSelectionTest, EMailAndFaxSetTheOutputMode)
{
    ModalDriver driver;
    // Without a component the fax button ends the dialog like a preview would. The chosen mode is
    // then found in Kopf().ausgabe, where the caller picks it up.
    driver.then([&](QDialog&) { dlg->BtnFax->click(); });
    EXPECT_EQ(dlg->RunBericht(kArt, nullptr), mrOk);
    EXPECT_EQ(dlg->Kopf().ausgabe, AusgabeFax) << "the caller previews with the mode chosen here";

    // In direct mode the preview opens and the dialog stays.
    dlg->SetBerichtTyp(kArt);
    driver.then([&](QDialog&) {
        dlg->BtnEMail->click();
        EXPECT_TRUE(dlg->isVisible());
        dlg->AbbruchClick();
    });
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    EXPECT_EQ(dlg->Kopf().ausgabe, AusgabeEMail);
    EXPECT_EQ(previewAusgaben, std::vector<int>{AusgabeEMail});

    // While the statement output dialog is open nothing is sent from here.
    Vars->AbrDialogOffen = true;
    driver.then([&](QDialog&) {
        EXPECT_TRUE(dlg->SendenGroup->isHidden());
        dlg->AbbruchClick();
    });
    dlg->ShowModal();
    Vars->AbrDialogOffen = false;
    Vars->AbrAuswOffen = true; // the statement choice dialog likewise
    driver.then([&](QDialog&) {
        EXPECT_TRUE(dlg->SendenGroup->isHidden());
        dlg->AbbruchClick();
    });
    dlg->ShowModal();
    Vars->AbrAuswOffen = false;
    driver.then([&](QDialog&) {
        EXPECT_FALSE(dlg->SendenGroup->isHidden());
        dlg->AbbruchClick();
    });
    dlg->ShowModal();
}

// The number is written when the dialog closes and read back by SetBerichtTyp. Each kind has its
// own entry, so changing to another kind does not carry the choice over.
TEST_F(ReportSelectionTest, TheLayoutUsedLastIsRememberedPerKind)
{
    dlg->SetBerichtTyp(kArt);
    EXPECT_EQ(dlg->Berichte().currentRow()->nr, 998) << "nothing remembered: the first layout";
    ModalDriver driver;
    driver.then([&](QDialog&) {
        select(1000);
        dlg->AbbruchClick(); // closing any way remembers
    });
    dlg->ShowModal();
    // The default of -1 keeps a missing entry apart from a stored number.
    EXPECT_EQ(IniFile(iniPath(ini::KovaIni)).ReadInteger(QStringLiteral("Berichtvorein"), kArt, -1), 1000);

    dlg->SetBerichtTyp(kArt);
    EXPECT_EQ(dlg->Berichte().currentRow()->nr, 1000);
    // The widget has to follow the data row: 998, 999 and 1000 stand at 0, 1 and 2.
    EXPECT_EQ(dlg->BerichtListe->currentRow(), 2);
    dlg->SetBerichtTyp(QStringLiteral("TAndereArt"));
    EXPECT_EQ(dlg->Berichte().currentRow()->nr, 1001);

    // A remembered layout that is gone leaves the first one current.
    IniFile(iniPath(ini::KovaIni)).WriteInteger(QStringLiteral("Berichtvorein"), kArt, 4711);
    dlg->SetBerichtTyp(kArt);
    EXPECT_EQ(dlg->Berichte().currentRow()->nr, 998);
}

TEST_F(ReportSelectionTest, ShippedLayoutsAreProtected)
{
    const QString protectedText = QStringLiteral(
        "Dieser Bericht ist im Standardlieferumfang von Kovaro enthalten und kann nicht bearbeitet, umbenannt oder "
        "gelöscht werden. Wählen Sie bitte \"Bericht-Neu\", um eine Kopie dieses Berichts zu erstellen. Diese Kopie "
        "kann dann von Ihnen bearbeitet werden.");
    dlg->SetBerichtTyp(kArt);
    select(999);
    for (QToolButton* button : {dlg->BtnBericht, dlg->BtnBearbeiten, dlg->BtnUmbenennen, dlg->BtnLoeschen}) {
        messages->clear();
        // click() does nothing on a disabled button. Enabling it first makes sure that the handler
        // itself refuses, whatever the state of the button.
        button->setEnabled(true);
        button->click();
        // Exactly one message per button: the action stops after the notice and no second question
        // follows. It is fatal because the next lines read entry 0.
        ASSERT_EQ(messages->messages().size(), 1) << button->text().toStdString();
        EXPECT_EQ(messages->messages()[0].text, protectedText);
        EXPECT_EQ(messages->messages()[0].kind, mtInformation);
    }
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_EQ(storedName(999), QStringLiteral("Liste (Stil 2)"));

    // 1000 is the first layout of the user's own.
    select(1000);
    messages->clear();
    dlg->BerichtClick();
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(designed, QStringList{QStringLiteral("Meine Liste   Bericht: 1000")});
    // The text changed by the designer was stored under the same number, so editing makes no copy.
    EXPECT_TRUE(dlg->Berichte().layoutText(1000).contains(QStringLiteral("Entwurf 1000")));

    // An empty list: design names the missing layout, delete counts it as number 0, new has nothing to copy.
    dlg->SetBerichtTyp(QStringLiteral("TLeer"));
    messages->clear();
    dlg->BerichtClick();
    dlg->LoeschenClick();
    dlg->NeuClick();
    dlg->UmbenennenClick();
    // The texts follow the order of the four calls. Delete shows the protection notice even though
    // there is no row, since number 0 lies below 1000.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Kein Bericht vorhanden bzw. ausgewählt."), protectedText,
                                              QStringLiteral("Die Berichtedatenbank ist beschädigt."),
                                              QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")}));
}

TEST_F(ReportSelectionTest, NewLayoutIsACopyThatOpensInTheDesigner)
{
    dlg->SetBerichtTyp(kArt);
    select(999);
    ModalDriver driver;
    // NeuClick opens this dialog modally, so the step has to be queued before the call. The
    // designer follows by itself once the dialog is confirmed.
    driver.then([&](QDialog& d) {
        auto& neu = dynamic_cast<TQRDNeuDlg&>(d);
        EXPECT_EQ(neu.LayoutCombo->currentText(), QStringLiteral("Liste (Stil 2)")) << "the current layout preselected";
        EXPECT_EQ(neu.LayoutCombo->count(), 3);
        neu.WeiterBtnClick(); // no name yet
        EXPECT_TRUE(neu.isVisible());
        neu.NameEdit->setText(QStringLiteral("Liste für den Beirat"));
        // Picks layout 998 although 999 was preselected. The check on "Entwurf 998" below then
        // shows that the copy follows the combo box and not the row selected in the list.
        neu.LayoutCombo->setCurrentIndex(0);
        neu.WeiterBtnClick();
    });
    dlg->NeuClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie bitte einen Namen für den Bericht ein.")));

    const StoredLayout* neu = dlg->Berichte().currentRow();
    ASSERT_NE(neu, nullptr);
    EXPECT_GE(neu->nr, 1002) << "a user number above every existing one";
    EXPECT_EQ(neu->typ, kArt);
    EXPECT_EQ(neu->name, QStringLiteral("Liste für den Beirat"));
    EXPECT_EQ(designed, QStringList{QStringLiteral("Liste für den Beirat   Bericht: %1").arg(neu->nr)});
    // The copy of layout 998, as the designer saved it.
    EXPECT_TRUE(dlg->Berichte().layoutText(neu->nr).contains(QStringLiteral("Entwurf 998")));
    // The source must keep its text, as the designer worked on the copy.
    EXPECT_TRUE(dlg->Berichte().layoutText(998).contains(QStringLiteral("Layout 998")));
    EXPECT_EQ(dlg->BerichtListe->count(), 4);

    // Cancelled: nothing is stored.
    driver.then([](QDialog& d) { d.reject(); });
    dlg->NeuClick();
    // Three layouts plus the one copy; the cancelled attempt has added no row.
    EXPECT_EQ(dlg->Berichte().rows().size(), 4u);
}

TEST_F(ReportSelectionTest, RenameAndDelete)
{
    dlg->SetBerichtTyp(kArt);
    select(1000);
    ModalDriver driver;
    // Builds a driver step that checks the input dialog, types the name and confirms. The name is
    // captured by value because the step runs after typeName has returned.
    const auto typeName = [](const QString& name) {
        return [name](QDialog& d) {
            auto& input = dynamic_cast<QInputDialog&>(d);
            EXPECT_EQ(input.windowTitle(), QStringLiteral("Name des Berichts"));
            EXPECT_EQ(input.labelText(), QStringLiteral("Neuer Name:"));
            input.setTextValue(name);
            input.accept();
        };
    };
    driver.then([&](QDialog& d) {
        EXPECT_EQ(dynamic_cast<QInputDialog&>(d).textValue(), QStringLiteral("Meine Liste")) << "preset with the name";
        // Calls the built step at once for the same dialog. The preset text has to be read before
        // this, as the step overwrites it.
        typeName(QStringLiteral("Mieterliste 2024"))(d);
    });
    dlg->UmbenennenClick();
    EXPECT_EQ(storedName(1000), QStringLiteral("Mieterliste 2024"));
    EXPECT_EQ(dlg->BerichtListe->currentItem()->text(), QStringLiteral("Mieterliste 2024"));

    driver.then(typeName(QString()));
    // An empty name is confirmed here, not cancelled. The dialog answers with a message and leaves
    // the stored name alone.
    dlg->UmbenennenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Es wurde kein neuer Name eingegeben. Der Bericht wurde nicht umbenannt.")));
    EXPECT_EQ(storedName(1000), QStringLiteral("Mieterliste 2024"));

    // Delete asks first; No keeps the layout.
    messages->clear();
    // No answer has been set yet, and the recorder's reply does not count as a yes. The question
    // is asked, but the layout stays.
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Wollen Sie den Bericht \"Mieterliste 2024\" wirklich löschen?")});
    EXPECT_EQ(storedName(1000), QStringLiteral("Mieterliste 2024"));
    messages->answer(mrYes);
    dlg->LoeschenClick();
    EXPECT_EQ(storedName(1000), QStringLiteral("<none>"));
    EXPECT_EQ(dlg->BerichtListe->count(), 2);
    // The deleted layout was the last in the list, so the row before it becomes current and not
    // the first one.
    EXPECT_EQ(dlg->Berichte().currentRow()->nr, 999);
}

TEST_F(ReportSelectionTest, NewNumbersStartAtTheUserRange)
{
    // A report database whose generator never passed the shipped numbers: the user range starts at
    // 1000, and the numbers this fixture's layouts hold (1000, 1001) are not handed out again.
    dm().IBDatabaseBerichte.executeImmediate(QStringLiteral("SET GENERATOR QRREPORT_NR_GEN TO 3"));
    // The generator would give 4. The result is lifted to the user range, where 1000 and 1001 are
    // taken, so 1002 is the first free number. The second call must move on although nothing was
    // stored under 1002.
    EXPECT_EQ(dm().NextReportNr(), 1002);
    EXPECT_EQ(dm().NextReportNr(), 1003);
}

// The account list is printed from a dataset passed by the caller. It takes the place of the
// registered KontenIBDataSet for the run, so the same layout can print whatever accounts the
// caller has on screen.
TEST_F(ReportSelectionTest, AccountPickerPrintsItsListedAccounts)
{
    storeShippedLayouts();
    MemoryDataset konten({"KNRSTR", "KBEZ", "ART", "INFO", "SALDO"});
    konten.appendRow({QStringLiteral("1200"), QStringLiteral("Girokonto Sparkasse"), QStringLiteral("A"), QString(),
                      db::Decimal{1234550, 2}});
    konten.appendRow({QStringLiteral("4000"), QStringLiteral("Grundsteuer"), QStringLiteral("K"),
                      QStringLiteral("01 Wohnfläche"), db::Decimal{-31000, 2}});
    konten.setCurrentRow(0);
    // Kept for comparison: after the run the name must lead to the same dataset as before.
    ReportDataset* vorher = dataModuleDatasets().find(QStringLiteral("KontenIBDataSet"));
    ModalDriver driver;
    driver.then([&](QDialog&) {
        EXPECT_EQ(dlg->Typ, QStringLiteral("BKtoListEdDlg"));
        dlg->DruckenClick();
    });
    // The last argument selects the kind of layout: false leads to BKtoListEdDlg, true to
    // TBStammKto further down.
    EXPECT_EQ(dlg->PrintKontenListe(&konten, QStringLiteral("Alle Konten"), QStringLiteral("Haus 005->Lindenhof"), false),
              mrYes);
    ASSERT_EQ(printer.printed.size(), 1u);
    const QStringList lines = allLines(printer.printed[0]);
    for (const char* text : {"Alle Konten", "Haus 005->Lindenhof", "Girokonto Sparkasse", "12.345,50", "-310,00",
                             "01 Wohnfläche", "Anzahl Konten: 2"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(dataModuleDatasets().find(QStringLiteral("KontenIBDataSet")), vorher) << "registered for the run only";

    driver.then([&](QDialog&) {
        EXPECT_EQ(dlg->Typ, QStringLiteral("TBStammKto"));
        dlg->AbbruchClick();
    });
    dlg->PrintKontenListe(&konten, QStringLiteral("Musterkontenrahmen Wohnhaus"), QString(), true);
}

TEST(BerichtFill, CaptionsMasksAndBindingsOfALoadedLayout)
{
    // FillBerichtLayout changes the layout in place, so each case needs a newly built one. The
    // labels hold old text on purpose, to tell overwritten ones from those left alone.
    const auto make = [] {
        ReportLayout layout = layoutOf({band("Kopf", BandType::Title, 30,
                                             {label("Titel", "Eigener Titel", 0, 0, 50), label("Haus", "x", 0, 5, 50),
                                              label("ERG1", "alt", 0, 10, 50), label("ERG7", "alt", 0, 15, 50),
                                              label("lblDATEVKNR", "", 0, 20, 50), label("GELD", "", 60, 0, 50),
                                              field("Altbetrag", "BewohnerIBDataSet", "Z1", 60, 5, 20),
                                              field("dbVerbrauch", "AbrIBQuery", "VERBRAUCH", 60, 10, 20),
                                              field("dbDATEVKNR", "KontenIBDataSet", "DATEVKNR", 60, 15, 20),
                                              expression("Expr1", "1", 60, 20, 20)})});
        // Switched off beforehand, so that the check for enabled below can succeed only if the
        // fill turned it on.
        layout.element(QStringLiteral("dbDATEVKNR"))->enabled = false;
        return layout;
    };
    BerichtKopf kopf;
    kopf.haus = QStringLiteral("Haus: Lindenhof");
    // The arrays count from 0 and the element names from 1: erg[6] fills ERG7 and expr[0] fills
    // Expr1.
    kopf.erg[6] = QStringLiteral("sieben");
    kopf.expr[0] = QStringLiteral("2 + 3");
    ReportLayout layout = make();
    FillBerichtLayout(layout, kopf);
    // The title is the exception to the rule for captions: an empty one leaves the layout's own
    // text, while an empty erg entry clears its label.
    EXPECT_EQ(layout.element(QStringLiteral("Titel"))->text, QStringLiteral("Eigener Titel")) << "an empty title keeps the layout's";
    EXPECT_EQ(layout.element(QStringLiteral("Haus"))->text, QStringLiteral("Haus: Lindenhof"));
    EXPECT_EQ(layout.element(QStringLiteral("ERG1"))->text, QString()) << "also overwritten with empty text";
    EXPECT_EQ(layout.element(QStringLiteral("ERG7"))->text, QStringLiteral("sieben"));
    EXPECT_EQ(layout.element(QStringLiteral("Expr1"))->expression, QStringLiteral("2 + 3"));
    EXPECT_EQ(layout.element(QStringLiteral("lblDATEVKNR"))->text, QStringLiteral("DATEV-Konto"));
    EXPECT_TRUE(layout.element(QStringLiteral("dbDATEVKNR"))->enabled);
    EXPECT_EQ(layout.element(QStringLiteral("Altbetrag"))->field, QStringLiteral("Z1"));

    kopf.titel = QStringLiteral("Erhöhungen");
    kopf.erg[2] = QStringLiteral("3");
    layout = make();
    FillBerichtLayout(layout, kopf);
    EXPECT_EQ(layout.element(QStringLiteral("Titel"))->text, QStringLiteral("Erhöhungen"));
    // With the title "Erhöhungen" and "3" in erg[2] the field is bound to ZA3. In the first case,
    // with both empty, it stayed on Z1.
    EXPECT_EQ(layout.element(QStringLiteral("Altbetrag"))->field, QStringLiteral("ZA3"));
}

TEST_F(ReportSelectionTest, EachRunPrintsTheHeaderItsCallerHandsOver)
{
    // SetUp stored number 1001 under another kind; here it is stored for kArt. Both labels are
    // empty, so any text on the printout must come from the header passed in.
    storeLayout(1001, kArt, QStringLiteral("Mit Kopf"),
                QString::fromUtf8(layoutOf({band("Kopf", BandType::Title, 20,
                                                 {label("Haus", "", 0, 0, 80), label("ERG1", "", 0, 5, 80)})})
                                      .toJson()));
    BerichtKopf kopf;
    kopf.haus = QStringLiteral("Haus 005->Lindenhof");
    kopf.erg[0] = QStringLiteral("Saldo 12,00 €");

    // Caller mode: the caller's component previews by e-mail, then prints, each with the header.
    ModalDriver driver;
    driver.then([&](QDialog&) {
        select(1001);
        dlg->BtnEMail->click();
    });
    driver.then([&](QDialog&) { dlg->DruckenClick(); });
    EXPECT_EQ(dlg->RunBericht(kArt, &caller, kopf), mrYes);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previewAusgaben, std::vector<int>{AusgabeEMail});
    // Same order as the labels from top to bottom: haus at 0 mm, ERG1 at 5 mm.
    const QStringList mitKopf{kopf.haus, kopf.erg[0]};
    EXPECT_EQ(allLines(*previews[0]), mitKopf);
    ASSERT_EQ(callerPrinter.printed.size(), 1u);
    EXPECT_EQ(allLines(callerPrinter.printed[0]), mitKopf);

    // The next printout without a header shows none of it: nothing is left over from the last run.
    driver.then([&](QDialog&) {
        select(1001);
        dlg->DruckenClick();
    });
    // Called without a header, which must reset the one from the run before. Otherwise house and
    // balance of the last printout would turn up on this one.
    dlg->SetBerichtTyp(kArt);
    EXPECT_EQ(dlg->ShowModal(), mrYes);
    ASSERT_EQ(printer.printed.size(), 1u);
    for (const QString& zeile : allLines(printer.printed[0]))
        EXPECT_TRUE(zeile.trimmed().isEmpty()) << zeile.toStdString();
    EXPECT_EQ(dlg->Kopf(), BerichtKopf());
}

// The designer opened from the selection previews the layout in the program's preview window as the
// selection prints it: with the caller's header and the manager's letterhead, also as the first
// report after the start; to print or send, whichever way the selection sent last.
TEST_F(ReportSelectionTest, TheDesignersPreviewShowsTheHeaderAndTheManagersLetterhead)
{
    createHouseWithResidents();
    Vars->AktVerwalter = 1;
    // A precondition of the test: the letterhead query is still closed, so the name can appear
    // only if the preview itself gets the query opened.
    ASSERT_FALSE(U1_DM->VerwalterIBQuery.isOpen());
    storeLayout(1001, kArt, QStringLiteral("Briefkopf"),
                QString::fromUtf8(layoutOf({band("Kopf", BandType::Title, 20,
                                                 {field("Verwalter", "VerwalterIBQuery", "VERWNAME", 0, 0, 80),
                                                  label("Haus", "Haus", 0, 5, 80)})})
                                      .toJson()));
    installReportDesigner();
    BerichtKopf kopf;
    kopf.haus = QStringLiteral("005 Lindenhof");
    // Set to e-mail to show that the earlier output mode does not limit the designer's preview:
    // both printing and sending must be offered.
    kopf.ausgabe = AusgabeEMail;
    dlg->SetBerichtTyp(kArt, kopf);
    DesignerVorschau gesehen;
    ModalDriver driver;
    designerVorschau(driver, 1001, gesehen);
    dlg->ShowModal();
    EXPECT_TRUE(driver.done());
    // One line per element: first the manager's name from the query, then the house from the
    // caller's header in place of the label's own text.
    EXPECT_EQ(gesehen.zeilen.join(u'|').toStdString(), "Petra Hausmann|005 Lindenhof");
    EXPECT_TRUE(gesehen.drucken);
    EXPECT_TRUE(gesehen.senden);
    // The recorder for the selection's own previews must stay empty, as the designer uses the
    // program's preview window.
    EXPECT_TRUE(previews.empty()) << "no other preview than the window";
}

// In a choose-only run the designer's preview, like every preview of the run, neither prints nor sends.
TEST_F(ReportSelectionTest, InAChooseOnlyRunTheDesignersPreviewOnlyShows)
{
    installReportDesigner();
    DesignerVorschau gesehen;
    ModalDriver driver;
    designerVorschau(driver, 1000, gesehen);
    // The second half of the first step leaves through AbbruchClick, hence mrCancel.
    EXPECT_EQ(dlg->ChooseBericht(kArt, &caller, 1), mrCancel);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(gesehen.zeilen.contains(QStringLiteral("Layout 1000"))) << gesehen.zeilen.join(u'|').toStdString();
    EXPECT_FALSE(gesehen.drucken);
    EXPECT_FALSE(gesehen.senden);
    // The flag has to be reset after a cancelled run as well, not just after a choice.
    EXPECT_FALSE(Vars->NurVorschau);
}

TEST_F(ReportSelectionTest, ConsumptionMasksFollowTheStatementDecimals)
{
    ReportLayout layout = layoutOf({band("B", BandType::Title, 10,
                                         {field("dbVerbrauch", "AbrIBQuery", "V", 0, 0, 20),
                                          field("dbSAnteil", "AbrIBQuery", "S", 20, 0, 20), label("GELD", "", 40, 0, 50)})});
    // The number of decimals is read from this global when the layout is filled: 3 gives
    // #,##0.000.
    Vars->AbrNachkommastellen = 3;
    FillBerichtLayout(layout, {});
    EXPECT_EQ(layout.element(QStringLiteral("dbVerbrauch"))->mask, QStringLiteral("#,##0.000"));
    EXPECT_EQ(layout.element(QStringLiteral("dbSAnteil"))->mask, QStringLiteral("#,##0.000"));
    EXPECT_EQ(layout.element(QStringLiteral("GELD"))->text, QStringLiteral("Alle Beträge in €"));
    Vars->AbrNachkommastellen = 2;
    // Fills the same layout again, whose masks are already set. They must follow the new value, so
    // the fill may not skip fields that have a mask.
    FillBerichtLayout(layout, {});
    EXPECT_EQ(layout.element(QStringLiteral("dbVerbrauch"))->mask, QStringLiteral("#,##0.00"));
}

} // namespace
} // namespace kovaro::reports::test
