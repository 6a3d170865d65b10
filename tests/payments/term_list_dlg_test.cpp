// The payment scheduler driven headless on a fixture book: the start with its settings and the
// house filter, marking and the open sum, the search, the bulk change, deleting, "Jahr+1", the
// posting run with the transfer forms printed at once, and the list's printout.

#include "zt_plan_fixture.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/number_edit.h"
#include "foundation/ui/search_box.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "payments/ui/term_list_dlg.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/pdf_text.h"
#include "ueberweisung_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Drives a real TTermListDlg without showing its modal windows: settings go in through the ini
// file, sub-dialogs are replaced by hooks, and the results are read from labels, rows and the
// database. The usual order in a test is einstellen, termin or splitGruppe, then oeffnen, because
// the dialog takes up settings and payments while it prepares itself.
class TermListDlgTest : public ZTPlanTest
{
protected:
    void SetUp() override
    {
        ZTPlanTest::SetUp();
        // AktObjekt decides the outcome of the house filter test: a stored filter on one house is
        // replaced by this house 1.
        Vars->AktObjekt = 1;
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = true;
        einstellen(false, kZTAlleTermine);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base fixture takes down what it works on. From here
        // on drucker dangles, since the printer belongs to the dialog.
        dlg.reset();
        ZTPlanTest::TearDown();
    }

    /// The stored view and period kind, and the house filter.
    static void einstellen(bool heute, int zeitraum, int haus = -1, const QString& hausText = QStringLiteral("Alle Häuser"))
    {
        // Has to run before oeffnen to have an effect. House -1 with its text stands for no house
        // filter, and HausFilter() then returns -1 as well.
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteBool(QStringLiteral("ZAHLUNGSTERMINLISTE"), QStringLiteral("ANSICHTHEUTE"), heute);
        ini.WriteInteger(QStringLiteral("ZTERMINE"), QStringLiteral("Zeitraum"), zeitraum);
        ini.WriteInteger(QStringLiteral("ZTERMINE"), QStringLiteral("HAUS"), haus);
        ini.WriteString(QStringLiteral("ZTERMINE"), QStringLiteral("SHAUS"), hausText);
        // Account and UEBDR have no parameter: each call puts them back to the same values, so a
        // test that wants the transfer forms printed ticks the box itself.
        ini.WriteInteger(QStringLiteral("ZTERMINE"), QStringLiteral("KONTO"), -1);
        ini.WriteString(QStringLiteral("ZTERMINE"), QStringLiteral("SKONTO"), QStringLiteral("Alle Konten"));
        ini.WriteBool(QStringLiteral("ZTERMINE"), QStringLiteral("UEBDR"), false);
    }

    void oeffnen(int startArt = -1)
    {
        // Commits the payments the test has just created, keeping the transaction context, before
        // the dialog is built and loads its list.
        mainConn().commitRetaining();
        dlg = std::make_unique<TTermListDlg>();
        // With the default -1 the period kind written by einstellen applies; another value
        // overrides it for this start.
        dlg->StartZeitArt = startArt;
        // Stands in for the payment editor: it records the call as "number/house" and reports an
        // accepted edit, so the dialog goes on as if the user had saved.
        dlg->EditorZeigen = [this](int ztnr, int haus) {
            editorAufrufe << QStringLiteral("%1/%2").arg(ztnr).arg(haus);
            return true;
        };
        // The raw pointer is taken before the move, because the dialog owns the printer
        // afterwards. It stays usable until dlg is reset or oeffnen runs again.
        auto pdf = std::make_unique<PdfDrucker>(pdfs.path());
        drucker = pdf.get();
        dlg->Drucker = std::move(pdf);
        // Comes last, so that the start kind, the editor hook and the printer are in place when
        // the dialog loads.
        dlg->Vorbereiten();
    }
    QStringList texte() const
    {
        // Keeps the order of the dialog's rows, so comparing with a list checks the sorting too. A
        // split group is one row whose text ends in its size, such as "[Split: 2]".
        QStringList out;
        for (const ZTListenZeile& z : dlg->Zeilen())
            out << z.AnzeigeText();
        return out;
    }
    /// Types a search as the user does (entering the box removes its placeholder) and leaves it.
    void suche(const char* text)
    {
        QFocusEvent hinein(QEvent::FocusIn);
        QCoreApplication::sendEvent(dlg->SuchF4Edit, &hinein);
        dlg->SuchF4Edit->setText(QString::fromUtf8(text));
        // The exit handler is called directly, as no other control takes the focus here. The
        // search has run when this call returns.
        dlg->SuchF4EditExit();
    }
    void markiere(std::initializer_list<int> ztnrs)
    {
        // Clears the marks first. Otherwise a payment marked for an earlier step could still be
        // part of the next one, for example of a deletion.
        dlg->KeineMarkSpeedButtonClick();
        dlg->Markiere(ztnrs);
    }

    std::unique_ptr<TTermListDlg> dlg;
    QStringList editorAufrufe;
    PdfDrucker* drucker = nullptr;
    // Being declared after dlg, this directory would be removed before the dialog; TearDown has
    // reset dlg by then, so the order does no harm.
    QTemporaryDir pdfs;
};

// Four entries cover the cases: overdue, posted, a split group due today, and one due in 30 days.
// The start kind reaches 14 days ahead and leaves out posted payments, so two of the four appear.
TEST_F(TermListDlgTest, StartKind11MarkingAndTheOpenSum)
{
    const QDate h = heute();
    const int alt = termin({.text = "Alt", .betrag = "10,00", .faellig = h.addDays(-40)});
    const int gebucht = termin({.text = "Gebucht", .betrag = "20,00", .faellig = h.addDays(-2), .erzeugt = h.addDays(-2)});
    // The head of 5,00 and one further part of 2,50 make a group of two database rows worth 7,50.
    const int split = splitGruppe({.text = "Split", .betrag = "5,00", .faellig = h}, {{4100, "2,50"}});
    (void)termin({.text = "Später", .betrag = "40,00", .faellig = h.addDays(30)});

    // From the counter of due payments in the list view: kind 11, no posted payment.
    oeffnen(kZTFaellige);
    EXPECT_EQ(dlg->ZeitCBox->currentText(), QStringLiteral("Alle fälligen bis in 14 Tage"));
    EXPECT_EQ(texte(), (QStringList{"Alt", "Split [Split: 2]"}));
    EXPECT_EQ(dlg->AnzahlLabel->text(), QStringLiteral("Anzahl: 2"));
    // Nothing is marked yet; the button becomes enabled further down, once open payments are
    // marked.
    EXPECT_FALSE(dlg->OPBtn->isEnabled());

    // The box index equals the period kind constant, and changing it reloads the list. The rows
    // then stand in order of their due dates: 40 days ago, 2 days ago, today, in 30 days.
    dlg->ZeitCBox->setCurrentIndex(kZTAlleTermine);
    EXPECT_EQ(texte(), (QStringList{"Alt", "Gebucht", "Split [Split: 2]", "Später"}));
    // "Fällige" marks the posted row too; it counts neither as open nor in the sum.
    dlg->AFMarkBt3Click();
    QList<int> markiert;
    // Markiert() hands out pointers; a null one becomes -1, so the comparison fails with readable
    // numbers instead of crashing.
    for (const ZTListenZeile* z : dlg->Markiert())
        markiert << (z ? z->Ztnr : -1);
    EXPECT_EQ(markiert, (QList<int>{alt, gebucht, split}));
    EXPECT_EQ(dlg->OffenLabel->text(), QStringLiteral("Offen: 2"));
    // 10,00 for the single payment plus 7,50 for the split group; the 20,00 of the posted row is
    // left out.
    EXPECT_EQ(dlg->SummeLabel->text(), QStringLiteral("Betrag: 17,50 €"));
    EXPECT_TRUE(dlg->OPBtn->isEnabled());
    // Replaces the marks instead of adding to them: three marks become one, and that one is the
    // posted payment, hence no open entry.
    dlg->MarkErlButtonClick();
    EXPECT_EQ(dlg->Markiert().size(), 1);
    EXPECT_EQ(dlg->OffenLabel->text(), QStringLiteral("Offen: 0"));

    // The placeholder row cannot be marked.
    suche("Miete");
    EXPECT_TRUE(dlg->PlatzhalterZeigt());
    dlg->AlleMarkButtonClick();
    dlg->AFMarkBt3Click();
    EXPECT_TRUE(dlg->Markiert().isEmpty());
    dlg->ZTEditBitBtnClick();
    // The exact list also shows that the two marking commands before passed over the placeholder
    // silently; the one message comes from the edit command.
    EXPECT_EQ(messages->texts(), QStringList{"Kein Eintrag in der Liste. Funktion nicht möglich."});
}

// One payment in each of two houses makes the filter visible: the row count tells whether one
// house or both are listed.
TEST_F(TermListDlgTest, TheHouseFilterFollowsTheCurrentHouseAndTheSearchKeepsTheListOnABadNumber)
{
    (void)termin({.text = "Heizung Wartung", .betrag = "120,50"});
    (void)termin({.haus = 2, .text = "Haus zwei", .betrag = "7,00"});
    einstellen(false, kZTAlleTermine, 2, QStringLiteral("002  Haus 2"));
    oeffnen();
    // The ini file says house 2, yet the filter is on 1, the house in Vars->AktObjekt, and the
    // label follows it.
    EXPECT_EQ(dlg->HausFilter(), 1);
    EXPECT_EQ(dlg->HausLabel->text(), QStringLiteral("Haus 001"));
    EXPECT_EQ(dlg->KontoLabel->text(), QStringLiteral("Alle Konten"));
    EXPECT_EQ(texte(), QStringList{"Heizung Wartung"});

    // A number with a comma is searched as an amount: the match here is the 120,50 of the payment,
    // whose text has no digits.
    suche("120,50");
    EXPECT_EQ(texte(), QStringList{"Heizung Wartung"});
    suche("Rechnung 2024");
    EXPECT_EQ(messages->texts(), QStringList{"Der eingegebene Zahlenwert ist ungültig. Bitte Eingabe berichtigen"});
    EXPECT_EQ(texte(), QStringList{"Heizung Wartung"}) << "the list keeps its state";
    dlg->ImageNebenSuchEditClick(); // stops the search
    // The first dialog is closed and destroyed before the settings are written again, so the
    // second start depends on einstellen alone.
    dlg->done(QDialog::Accepted);
    dlg.reset();

    // "Alle Häuser" stays.
    einstellen(false, kZTAlleTermine);
    oeffnen();
    // AktObjekt is still 1, but a stored -1 is not replaced by it, and the payments of both houses
    // are listed.
    EXPECT_EQ(dlg->HausFilter(), -1);
    EXPECT_EQ(texte().size(), 2);
}

// The table starts with four rows: one each for A and B, two for the split group. The counts below
// follow from that, since a group is copied and deleted as a whole but listed as one entry.
TEST_F(TermListDlgTest, BulkChangeDeleteAndNextYear)
{
    const int a = termin({.text = "A", .betrag = "10,00"});
    const int b = termin({.text = "B", .betrag = "20,00"});
    const int split = splitGruppe({.text = "S", .betrag = "5,00"}, {{4100, "1,00"}});
    oeffnen();
    markiere({a, b, split});
    // Takes the place of the input dialog: ticks the amount, enters 33,30 and returns true for OK.
    dlg->BetragVZweckZeigen = [](TInputBetragVZweckDlg& d) {
        d.BetragCheckBox->setChecked(true);
        d.NumberEdit1->SetValue(33.3);
        return true;
    };
    dlg->ZTEditBitBtnClick();
    EXPECT_EQ(messages->texts(),
              (QStringList{"Die Daten wurden für alle markierten und noch nicht gebuchten Zahlungstermine gespeichert.",
                           "1 Zahlungstermin(e) (Split auf mehrere Ausgabekonten) konnten nicht geändert werden. Bitte einzeln ändern."}));
    // A and B now have 33,30 each, and the split group, which a bulk change skips, keeps 5,00 +
    // 1,00: 33,30 + 33,30 + 6,00 = 72,60.
    EXPECT_EQ(dlg->SummeLabel->text(), QStringLiteral("Betrag: 72,60 €")) << "the grid shows the new amounts without reloading";
    EXPECT_FALSE(dlg->Geaendert());

    // "Jahr+1" of the marked payments, in the list view.
    messages->clear();
    markiere({a, split});
    // Answers are queued before the click, because the question is asked and answered inside the
    // call.
    messages->answer(mrYes);
    dlg->JahrPlus1BitBtnClick();
    // The copy of A adds one row and that of the group two: 4 + 1 + 2 = 7. The list grows by two
    // entries, from 3 to 5.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 7);
    EXPECT_EQ(texte().size(), 5);

    // Deleting two asks first; a split head takes its group.
    messages->clear();
    markiere({b, split});
    messages->answer(mrYes);
    dlg->ZTDElBitBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{"Wollen Sie die markierten Zahlungen wirklich löschen?"});
    EXPECT_TRUE(dlg->Geaendert());
    // B takes one row with it and the group two: 7 - 1 - 2 = 4.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 4);

    // Another workstation holds payment A: the shared text, the list and marking stay.
    messages->clear();
    db::Query sperre(conn(), QStringLiteral("UPDATE ZTERMIN SET TEXT = 'A2' WHERE ZTNR = :Z"));
    // The update stays uncommitted on conn(), which holds the row lock while the dialog tries to
    // delete the payment over its own connection.
    sperre.bind("Z", a).exec();
    markiere({a});
    dlg->ZTDElBitBtnClick();
    // Ends the lock and takes back the text 'A2', before the checks below read the table.
    conn().rollback();
    // One message means that no question came first: a single marked payment is deleted without
    // asking. The assertion also protects the index access that follows.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Dieser Datensatz wird gerade von einem anderen Benutzer bearbeitet.")));
    EXPECT_EQ(dlg->Markiert().size(), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 4);
}

// Three refusals and one success in a row. The messages are compared as one list at the end, so
// both their order and the silence of the last command are checked.
TEST_F(TermListDlgTest, NextYearAndEditingRefuseInTheirCases)
{
    const int gebucht = termin({.text = "Gebucht", .erzeugt = heute()});
    // The first argument selects the view for today, in which "Jahr+1" is refused.
    einstellen(true, kZTAlleTermine);
    oeffnen();
    markiere({gebucht});
    dlg->JahrPlus1BitBtnClick();
    dlg->ZTEditBitBtnClick();
    dlg->KeineMarkSpeedButtonClick();
    dlg->ZTEditBitBtnClick();
    dlg->ZTNeuBitBtnClick();
    EXPECT_EQ(messages->texts(),
              (QStringList{"Bitte zuerst in die Listenansicht wechseln (Schalter \"Liste\" klicken, links unten in der Statusleiste).",
                           "Dieser Zahlungstermin wurde bereits gebucht und kann deshalb nicht mehr geändert werden.",
                           "Bitte einen Datensatz markieren."}));
    // The one editor call comes from the new payment: number -1 for a record not yet stored, house
    // 1 from the current house. The two refused edits did not reach the editor.
    EXPECT_EQ(editorAufrufe, QStringList{"-1/1"});
    // The hook returned true, which counts as a saved edit.
    EXPECT_TRUE(dlg->Geaendert());
}

// Three posting runs: a mixed one with a date on the form, one without a date, and one with no
// transfer. The number of PDF files after each tells whether forms were printed.
TEST_F(TermListDlgTest, PostingRunPrintsTheCollectedTransfersAtOnce)
{
    const int mitUeb = termin({.text = "Mit Überweisung", .betrag = "238,00", .ueb = true, .vzweck1 = "Rechnung 17"});
    const int ohneUeb = termin({.text = "Ohne Überweisung", .betrag = "50,00"});
    oeffnen();
    dlg->UebDruckCheckBox->setChecked(true);
    dlg->DruckDatumEdit->setText(QStringLiteral("15.03.2026"));
    markiere({mitUeb, ohneUeb});
    // Confirms the request to insert the forms, which appears before printing.
    messages->answer(mrOk);
    dlg->OPBtnClick();
    EXPECT_EQ(messages->texts(), (QStringList{"Sie möchten Überweisungen drucken. Bitte legen Sie die Überweisungsvorlagen in "
                                              "Ihren Drucker ein.",
                                              "Offene Posten/Überweisungen wurden erstellt."}));
    // One file for two posted payments, as one of them carries a transfer.
    ASSERT_EQ(drucker->files.size(), 1);
    const QString form = pdfText(drucker->files[0]);
    for (const char* t : {"Meier GmbH", "123456", "Rechnung 17", "238,00", "15.03.2026"})
        EXPECT_TRUE(form.contains(QString::fromUtf8(t))) << t << "\n" << form.toStdString();
    EXPECT_EQ(dlg->OffenLabel->text(), QStringLiteral("Offen: 0")) << "the grid shows both posted";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN WHERE ERZEUGT IS NULL")), 0);

    // "&L" prints the forms without a date; a run without transfers prints nothing.
    const int zweite = termin({.text = "Zweite", .betrag = "12,00", .ueb = true});
    const int dritte = termin({.text = "Dritte", .betrag = "13,00"});
    // Payments created while the dialog is open do not show by themselves: they are committed and
    // the list is loaded again before they can be marked.
    mainConn().commitRetaining();
    dlg->LoadTermine();
    dlg->BitBtn2Click();
    markiere({zweite});
    messages->answer(mrOk);
    dlg->OPBtnClick();
    ASSERT_EQ(drucker->files.size(), 2);
    EXPECT_FALSE(pdfText(drucker->files[1]).contains(QStringLiteral("15.03.2026")));
    markiere({dritte});
    messages->answer(mrOk);
    dlg->OPBtnClick();
    // Still two files: the third run posts a payment without a transfer.
    EXPECT_EQ(drucker->files.size(), 2);
    EXPECT_BOOKS_RIGHT();
    // The form as it prints, to look at.
    QFile::copy(drucker->files[0], workDir() + QStringLiteral("/zt_ueberweisung_sofort.pdf"));
}

TEST_F(TermListDlgTest, TheListPrintsInTheGridsSortOrder)
{
    (void)termin({.text = "Klein", .betrag = "1,00", .faellig = QDate(2026, 1, 5)});
    (void)termin({.text = "Groß", .betrag = "900,00", .faellig = QDate(2026, 1, 10), .erzeugt = QDate(2026, 1, 10)});
    (void)splitGruppe({.text = "Geteilt", .betrag = "10,00", .faellig = QDate(2026, 1, 1)}, {{4100, "20,00"}});
    oeffnen();
    // True sorts descending. By amount that gives 900,00, then 30,00 for the group, then 1,00,
    // which differs from the order of the due dates.
    dlg->cxGridTermList->setSortKeys({{QStringLiteral("BETRAG"), true}});
    TU1_DM u1(dm());
    // The global points to a local object, so it is set back to null before the test function
    // ends.
    U1_DM = &u1;
    QString text;
    QTemporaryDir dir;
    // Replaces the report selection: it checks what the dialog hands over and renders the shipped
    // layout while PrintBitBtnClick is still running.
    dlg->BerichtDrucken = [&](const QString& typ, const reports::BerichtKopf& kopf) {
        EXPECT_EQ(typ, QStringLiteral("ZTermListDlg"));
        EXPECT_EQ(kopf.haus, QStringLiteral("Auswahl: Alle Häuser / Alle Konten"));
        text = shippedLayoutText(QStringLiteral("840.qr2"), dir.path(), kopf);
    };
    dlg->PrintBitBtnClick();
    U1_DM = nullptr;
    for (const char* t : {"Zahlungstermine", "Auswahl: Alle Häuser / Alle Konten", "Fällig", "Erzeugt", "Geteilt [Split: 2]",
                          "30,00", "900,00", "10.01.2026", "Anzahl: 3", "931,00", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // By due date 5 January would come before 10 January; the reverse order in the text shows that
    // the grid's sorting reached the printout.
    EXPECT_LT(text.indexOf(QStringLiteral("Groß")), text.indexOf(QStringLiteral("Klein")));
}

TEST_F(TermListDlgTest, LooksRightAt1024x768)
{
    const QDate h = heute();
    (void)termin({.text = "Hausmeister Dezember", .betrag = "238,00", .faellig = h});
    (void)termin({.text = "Gartenpflege", .betrag = "120,50", .faellig = h.addDays(1), .kontoStr = "4100 Heizöl"});
    (void)splitGruppe({.text = "Versicherung", .betrag = "300,00", .faellig = h.addDays(8)}, {{4100, "150,00"}});
    (void)termin({.text = "Grundsteuer", .betrag = "412,00", .faellig = h.addDays(-3), .erzeugt = h.addDays(-3)});
    einstellen(true, kZTAlleTermine);
    oeffnen();
    dlg->resize(1024, 768);
    dlg->show();
    dlg->AFMarkBt3Click();
    // The picture is for looking at and is not compared; the test itself checks the title and the
    // four entries.
    dlg->grab().save(workDir() + QStringLiteral("/term_list_dlg.png"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Zahlungsplaner"));
    EXPECT_EQ(texte().size(), 4);
}

} // namespace
} // namespace kovaro::test
