// The transfer list and its outputs: the DTAUS file of two ordering accounts byte for byte with its
// UEBDTA rows and cover sheets, a failing batch, the delete-or-done question, QIF, the printed forms
// and the printed list.
#include "ueberweisung_fixture.h"

#include "payments/bank_dateien.h"
#include "payments/ueb_formular.h"
#include "payments/ueb_liste.h"
#include "payments/ui/u_liste_dlg.h"
#include "payments/ui/ueb_ausw_dlg.h"
#include "payments/ui/ueb_dlg.h"
#include "payments_fixture.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"
#include "support/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace kovaro::test {
namespace {

// Combines the list window with the transfer dialog it refers to, and lets an output run from
// start to finish: selection, questions, file or printout. Questions are answered from a queue
// that has to be filled in the order in which they come; file, rows and order flags are compared
// afterwards.
class UebListeTest : public UeberweisungTest
{
protected:
    /// The list of a mode with its transfer dialog, shown as showing does, dated 15.03.2024; the
    /// selection is confirmed as it stands and printing goes into PDF files.
    void oeffnen(UebModus modus)
    {
        ueb = std::make_unique<TUebDlg>(modus);
        // The list is handed a reference to the dialog, so ueb has to exist first and be destroyed
        // last.
        liste = std::make_unique<TUListeDlg>(modus, *ueb);
        // The box offers bank codes in one mode and single accounts in the others, and it has to
        // be filled before the list is prepared. A failure leaves just this helper, not the
        // calling test.
        ASSERT_TRUE(modus == UebModus::DtausBlz ? liste->FillBlzChoice() : liste->FillBankChoice());
        liste->Vorbereiten();
        // A fixed date makes the output repeatable, which the byte comparison with the stored
        // files depends on.
        liste->DatumEdit->setText(QStringLiteral("15.03.2024"));
        // Presses OK in the selection and passes on its result, so a refused selection stops the
        // output as it would for a user.
        liste->AuswahlZeigen = [](TUebAuswDlg& d) {
            d.OKClick();
            return d.result();
        };
        auto pdf = std::make_unique<PdfDrucker>(pdfs.path());
        // The address is kept before ownership moves to the list; count and files of the printer
        // are read through it.
        drucker = pdf.get();
        liste->Drucker = std::move(pdf);
    }
    void TearDown() override
    {
        // The list goes before the dialog it refers to, and both before the base fixture. drucker
        // is invalid from here on.
        liste.reset();
        ueb.reset();
        UeberweisungTest::TearDown();
    }

    // The declaration order matches: members are destroyed in reverse, so the list would go before
    // ueb even without TearDown.
    std::unique_ptr<TUebDlg> ueb;
    std::unique_ptr<TUListeDlg> liste;
    PdfDrucker* drucker = nullptr;
    QTemporaryDir pdfs;
};

// Three orders on two accounts with the same bank code: 123.45 and 50.00 on the first, 1000.00 on
// the second. This gives two groups in one file, and the checks follow them through file, rows,
// cover sheets and flags.
TEST_F(UebListeTest, DtausPerBankCodeWritesALogicalFileAndACollectiveRowPerOrderingAccount)
{
    dreiAuftraege();
    oeffnen(UebModus::DtausBlz);
    EXPECT_EQ(liste->BankCBox->currentText(), QStringLiteral("Sparkasse Leipzig (BLZ 860 555 92)"));
    ASSERT_EQ(liste->Auftraege().size(), 3) << "both accounts of the bank code";
    EXPECT_EQ(liste->StatusLabel->text(), QStringLiteral("Anzahl Überweisungen: 3"));

    // One answer per message, in the order of the four texts compared below.
    for (int a : {mrYes, mrOk, mrNo, mrNo}) // cover sheets, created, no list, keep the orders
        messages->answer(a);
    liste->Ausgabe(true);

    EXPECT_EQ(dateien(), QStringList{kDtausFileName});
    EXPECT_EQ(readBytes(ordner() + kDtausFileName), readBytes(paymentsData(QStringLiteral("dtaus_ueberweisungsliste.bin"))));
    EXPECT_EQ(messages->texts(),
              (QStringList{DtausCoverSheetQuestionTransfers(), ordner() + QStringLiteral("DTAUS1 erstellt."),
                           QStringLiteral("Die Überweisungen wurden erstellt. Wollen Sie jetzt eine Liste der erstellten "
                                          "Überweisungen drucken?"),
                           QStringLiteral("Die Überweisungen wurden erstellt. Wollen Sie jetzt die erstellten Überweisungen "
                                          "löschen?")}));

    // Each batch under a collective number of its own, the orders with their kinds and assignments.
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The numbers themselves depend on the database, so the rows are compared by their distance
    // from the smallest: 0 for the first batch, 1 for the second.
    const int64_t erste = num(QStringLiteral("SELECT MIN(LBNR) FROM UEBDTA"));
    // Kind 3 marks the collective row; two different numbers mean that the accounts were not
    // booked together.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT LBNR) FROM UEBDTA WHERE ART = 3")), 2);
    // A collective row follows the payments of its batch and carries their sum, 123.45 + 50.00 =
    // 173.45. Its text holds the day of the run, not the date 15.03.2024 entered in the window.
    EXPECT_EQ(column(QStringLiteral("SELECT (LBNR - %1) || ' ' || GKONTO || ' ' || ART || ' ' || BETRAG || ' ' || TEXT || ' ' || "
                                    "COALESCE(OP, '-') || ' ' || COALESCE(ONR, '-') || ' ' || COALESCE(KNR, '-') FROM UEBDTA "
                                    "ORDER BY NR")
                         .arg(erste)),
              (QStringList{QStringLiteral("0 1 50 123.45 Rechnung 815 - 1 4000"),
                           QStringLiteral("0 1 9 50.00 Guthaben 2024 77 1 100100"),
                           QStringLiteral("0 1 3 173.45 Sammel-UEB vom %1 (Anzahl: 2) - - -").arg(heute),
                           QStringLiteral("1 2 62 1000.00 Abschlag März 5 1 4100"),
                           QStringLiteral("1 2 3 1000.00 Sammel-UEB vom %1 (Anzahl: 1) - - -").arg(heute)}));

    // Two cover sheets, each with its own ordering account.
    ASSERT_EQ(drucker->count, 2);
    const QString erstes = pdfText(drucker->files[0]);
    const QString zweites = pdfText(drucker->files[1]);
    for (const char* t : {"Sammel-Überweisung an:", "Sparkasse Leipzig", "15.03.2024", "173,45 €", "Hausverwaltung Groß",
                          "Marktplatz 3, 04109 Leipzig", "1234567"})
        EXPECT_TRUE(erstes.contains(QString::fromUtf8(t))) << t << "\n" << erstes.toStdString();
    for (const char* t : {"1.000,00 €", "WEG Lindenhof", "Lindenstraße 12, 04109 Leipzig", "7654321"})
        EXPECT_TRUE(zweites.contains(QString::fromUtf8(t))) << t << "\n" << zweites.toStdString();

    // "Nein" keeps the orders as done: the next selection has none to create.
    EXPECT_EQ(drucken(), (QStringList{"Heizöl Meier:N", "Max Mustermann:N", "Stadtwerke:N"}));
    // Loads the orders into the selection again: the lower list holds those to be created and is
    // empty now, the upper one holds the three that are done.
    liste->AuswDlg().LoadAuftraege(liste->Auftraege());
    EXPECT_EQ(liste->AuswDlg().UntenAnr(), QList<int>());
    EXPECT_EQ(liste->AuswDlg().ObenAnr().size(), 3);
}

// Four orders cover the cases: one is output, one of the same account is held back, and two belong
// to another account. Only the first may disappear.
TEST_F(UebListeTest, YesToTheDeleteQuestionDeletesOnlyTheOutputOrdersOfTheList)
{
    dreiAuftraege();
    const int andere = auftrag(2, "Nicht gewählt", "100 200 30", "99", 100, "x", "");
    oeffnen(UebModus::DtausKonto);
    // Two of the four orders: this mode lists a single account, here account 1.
    ASSERT_EQ(liste->Auftraege().size(), 2) << "one account per list";
    // The order of the other account and one moved up stay.
    exec(QStringLiteral("UPDATE AUFTRAG SET DRUCKEN = 'N' WHERE EMPF = 'Max Mustermann'"));
    // The flag was changed behind the window's back, so the list is read again before the run.
    liste->LoadListe();
    // In order: no cover sheets, file created, no list, and yes to deleting.
    for (int a : {mrNo, mrOk, mrNo, mrYes})
        messages->answer(a);
    liste->Ausgabe(true);
    EXPECT_EQ(drucken(), (QStringList{"Max Mustermann:N", "Stadtwerke:J", "Nicht gewählt:J"}));
    // One payment and its collective row; deleting the order leaves these rows in place.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UEBDTA")), 2);
    EXPECT_GT(andere, 0);
}

// The orders are done together with the file itself, which gets its name right after the commit; a
// file that cannot get it (here a folder stands in its place) waits, recorded with the orders, for
// the next start, and the user is told so.
TEST_F(UebListeTest, ADtausFileThatCannotGetItsNameWaitsWithItsOrdersForTheNextStart)
{
    dreiAuftraege();
    oeffnen(UebModus::DtausBlz);
    // A folder with the name of the file keeps the finished file from being given that name, while
    // writing its content still works.
    ASSERT_TRUE(QDir(ziel.path()).mkdir(kDtausFileName));
    for (int a : {mrNo, mrYes, mrOk, mrNo, mrNo}) // no cover sheets, replace, the warning, no list, keep the orders
        messages->answer(a);
    liste->Ausgabe(true);
    // The warning is the third message, after the cover sheets and the question about replacing;
    // the length is checked before the texts are taken by index.
    ASSERT_EQ(messages->texts().size(), 5) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts()[2].startsWith(QStringLiteral("Die Datei ") + ordner() + kDtausFileName +
                                                QStringLiteral(" kann nicht angelegt werden:")))
        << messages->texts()[2].toStdString();
    EXPECT_TRUE(messages->texts()[2].endsWith(QStringLiteral("\n\nDie Überweisungen sind als erstellt gekennzeichnet. Die Datei wird "
                                                             "beim nächsten Programmstart oder Überweisungslauf an diesem "
                                                             "Arbeitsplatz angelegt.")))
        << messages->texts()[2].toStdString();

    // What the run says it did is committed: the orders done with their rows, and the file itself.
    auto andere = database().connectAgain();
    // A second connection sees committed data only, so these counts show that the run did not
    // leave its changes open in a transaction.
    EXPECT_EQ(queryInt(*andere, QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE DRUCKEN = 'N'")), 3);
    // Three payments plus a collective row for each of the two accounts.
    EXPECT_EQ(queryInt(*andere, QStringLiteral("SELECT COUNT(*) FROM UEBDTA")), 5);
    // The waiting file is recorded with its full target path, which is what the later call works
    // from.
    EXPECT_EQ(queryColumn(*andere, QStringLiteral("SELECT ART || ' ' || PFAD FROM LASTSCHRIFTDATEI")),
              QStringList{QStringLiteral("1 ") + ordner() + kDtausFileName});
    // Closes the second connection before the follow-up run works on the same rows.
    andere.reset();

    // The next start, once the folder is out of the way, makes it.
    ASSERT_TRUE(QDir(ziel.path()).rmdir(kDtausFileName));
    messages->clear();
    // Called directly in place of a program start. It creates the file from the database record,
    // so the orders are not needed again.
    BankDateienNachholenUndMelden(mainConn());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die Überweisungsdatei ") + ordner() + kDtausFileName +
                                             QStringLiteral(" eines Laufs, der vor dem Anlegen der Datei abgebrochen wurde, ist "
                                                            "jetzt angelegt.")});
    // The same reference file as for an undisturbed run: the delay changes nothing in the content.
    EXPECT_EQ(readBytes(ordner() + kDtausFileName), readBytes(paymentsData(QStringLiteral("dtaus_ueberweisungsliste.bin"))));
    EXPECT_EQ(dateien(), QStringList{kDtausFileName}) << "no temporary file is left";
    // The record goes once the file is there; otherwise the following start would create it again.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 0);
}

// Checks the rollback at two levels: first the file writer with an error thrown on purpose, then
// the whole list with an amount that cannot be written.
TEST_F(UebListeTest, AFailureInTheSecondBatchLeavesNoFileNoRowsAndTheOrdersToBeOutput)
{
    dreiAuftraege();
    UebListeAuswahl auswahl;
    auswahl.bankNummern = {1, 2};
    const QList<UebAuftrag> auftraege = LeseUebListe(mainConn(), auswahl, true);
    ASSERT_EQ(auftraege.size(), 3);
    DtausFileJob job = UebDtausJob(mainConn(), auftraege, QDate(2024, 3, 15), QDate(2024, 3, 15));
    // One group per ordering account; the second is the one made to fail.
    ASSERT_EQ(job.groups.size(), 2u);
    // The original function is copied into the closure before the member is overwritten, then
    // called from there. The error therefore comes after the payments of the second group are
    // written, when both batches have something to take back.
    job.groups[1].writePayments = [inner = job.groups[1].writePayments](DtausGroupWriter& w) {
        inner(w);
        throw db::DbError("lock conflict on no wait transaction");
    };
    messages->answer(mrNo);
    // The writer passes the error on to its caller; telling the user is left to the list, as the
    // second half shows.
    EXPECT_THROW((void)WriteDtausFile(job), db::DbError);
    EXPECT_EQ(dateien(), QStringList());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UEBDTA")), 0);
    EXPECT_EQ(drucken(), (QStringList{"Heizöl Meier:J", "Max Mustermann:J", "Stadtwerke:J"}));

    // Through the list the same failure is shown and the orders stay in its next selection.
    oeffnen(UebModus::DtausBlz);
    // 1000000000 is 100000000000 in cents, twelve digits, while the amount field of a DTAUS record
    // has eleven.
    exec(QStringLiteral("UPDATE AUFTRAG SET BETRAG = 1000000000 WHERE EMPF = 'Stadtwerke'"));
    // Committed beforehand, so that the rollback of the failed run does not take the large amount
    // back as well.
    mainConn().commitRetaining();
    liste->LoadListe();
    messages->clear();
    messages->answer(mrNo);
    liste->Ausgabe(true);
    EXPECT_EQ(dateien(), QStringList());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UEBDTA")), 0);
    EXPECT_EQ(drucken(), (QStringList{"Heizöl Meier:J", "Max Mustermann:J", "Stadtwerke:J"}));
    // Two messages: the question about cover sheets and the error. The questions about printing
    // the list and deleting do not come after a failure.
    EXPECT_EQ(messages->texts().size(), 2) << messages->texts().join(u'|').toStdString();
}

// Uses the selection window on its own, without the list. Orders wait in the lower list and can be
// moved to the upper one; an incomplete order stops the run, while one without an account can be
// confirmed.
TEST_F(UebListeTest, SelectionStopsAtAnIncompleteOrderAndAsksForAnUnassignedOne)
{
    dreiAuftraege();
    // The bank code is empty but house and account are set, so this order is incomplete without
    // being unassigned. 100 cents appear as 1,00 in the message.
    const int ohneBlz = auftrag(1, "Ohne BLZ", "", "5", 100, "x", "", 1, 4000);
    TUebAuswDlg d;
    d.Modus = UebModus::DtausKonto;
    UebListeAuswahl auswahl;
    auswahl.bankNummern = {1};
    d.LoadAuftraege(LeseUebListe(mainConn(), auswahl));
    // The two orders of account 1 and the new one; the third prepared order belongs to account 2.
    EXPECT_EQ(d.UntenAnr().size(), 3);
    EXPECT_EQ(d.StatusLabel->text(), QStringLiteral(" Überweisungen erstellen: 3"));
    d.OKClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Eine Überweisung ist unvollständig (Ohne BLZ = 1,00 €). DTA nicht möglich.\n\n"
                                         "Verschieben Sie die Überweisung in die obere Liste oder klicken Sie \"Zurück\" und "
                                         "füllen Sie die Überweisung vollständig aus.")});

    // Moved up, the order no longer stops the file; an unassigned one asks, and "Nein" stays.
    const int zeile = int(d.UntenAnr().indexOf(ohneBlz));
    d.UntenListe->selectRow(zeile);
    // Moves the selected row from the lower list to the upper one. The row has to be selected
    // before.
    d.Verschieben(false);
    EXPECT_EQ(d.ObenAnr(), QList<int>{ohneBlz});
    exec(QStringLiteral("UPDATE AUFTRAG SET KNR = NULL WHERE EMPF = 'Heizöl Meier'"));
    // The move was not confirmed with OK and so not stored: after loading, the incomplete order is
    // below again and has to be moved a second time.
    d.LoadAuftraege(LeseUebListe(mainConn(), auswahl));
    d.UntenListe->selectRow(int(d.UntenAnr().indexOf(ohneBlz)));
    d.Verschieben(false);
    messages->clear();
    // No answer is queued, so the question about the missing account is not answered with yes and
    // the window stays open.
    d.OKClick();
    ASSERT_EQ(messages->texts().size(), 2);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Sie erstellen Überweisungen auf DTA.")));
    EXPECT_TRUE(messages->texts()[1].startsWith(
        QStringLiteral("Es gibt Überweisungen ohne Objekt- und Sachkontonummer Zuordnung (Heizöl Meier 123,45). Möchten Sie fortfahren?")));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Two answers for the two messages: OK for the notice, yes for going on without an account.
    messages->answer(mrOk);
    messages->answer(mrYes);
    d.OKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // OK writes the split into two lists back to the flags: N for the order moved up, J for those
    // below.
    EXPECT_EQ(drucken(), (QStringList{"Heizöl Meier:J", "Max Mustermann:J", "Stadtwerke:J", "Ohne BLZ:N"}))
        << "the association's order is not in this list and keeps its flag";

    // "Stapel löschen" deletes the lower list only.
    messages->answer(mrYes);
    d.StapelLoeschenClick();
    // The two orders of the lower list are gone. One survivor stands in the upper list, the other
    // belongs to an account that is not loaded.
    EXPECT_EQ(drucken(), (QStringList{"Stadtwerke:J", "Ohne BLZ:N"}));
    EXPECT_EQ(d.UntenAnr(), QList<int>());
}

TEST_F(UebListeTest, QifExportWritesTheOrderAndKeepsIt)
{
    auftrag(1, "Stadtwerke Leipzig", "100 200 30", "1234", 10000, "Abschlag Strom", "03/2024");
    oeffnen(UebModus::Qif);
    QString vorschlag;
    // Takes the place of the file dialog: it keeps the suggested name for the check and returns a
    // path of its own. The parameter ordner hides the fixture's method of that name in here.
    liste->QifDateiWaehlen = [&](const QString& ordner, const QString& name) -> QString {
        vorschlag = name;
        return ordner + QStringLiteral("export.qif");
    };
    liste->Ausgabe(true);
    // Only the start is compared, as the name goes on after the account number.
    EXPECT_TRUE(vorschlag.startsWith(QStringLiteral("UOnl_Kto_1234567_vom_"))) << vorschlag.toStdString();
    EXPECT_EQ(readBytes(ordner() + QStringLiteral("export.qif")),
              readBytes(paymentsData(QStringLiteral("qif_ueberweisungsliste.qif"))));
    EXPECT_EQ(drucken(), QStringList{"Stadtwerke Leipzig:J"}) << "a QIF export leaves the order as it was";
    EXPECT_EQ(liste->Auftraege().size(), 1);
    // This export asks nothing: no cover sheets, no printed list, no deletion.
    EXPECT_EQ(messages->texts(), QStringList());
}

// Prints first the current order and then the whole list, because the two differ afterwards: the
// single form leaves the flags alone, the full run marks the orders as done.
TEST_F(UebListeTest, PrintedFormsWithAndWithoutDate)
{
    auftrag(1, "Heizöl Meier", "370 400 44", "4711", 123456, "Rechnung 815", "Kunde 42", 1, 4000);
    // The bank code is stored without blanks here, and the form prints it as stored; the one of
    // the ordering party comes out grouped.
    auftrag(1, "Max Mustermann", "50010517", "987654", 5000, "Guthaben 2024", "", 1, 100100);
    oeffnen(UebModus::Formular);
    ASSERT_EQ(liste->Auftraege().size(), 2);

    // The current order alone stays as it is and the list stands on it again.
    liste->Liste->selectRow(1);
    messages->answer(mrOk);
    // False prints the selected order alone, without the selection window.
    liste->Ausgabe(false);
    ASSERT_EQ(drucker->count, 1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte legen Sie die vorgedruckten Überweisungsformulare in Ihren "
                                                            "Drucker ein.\nDer Ausdruck wird gestartet.")});
    const QString einer = pdfText(drucker->files[0]);
    for (const char* t : {"Max Mustermann", "987654", "50010517", "50,00", "Guthaben 2024", "Hausverwaltung Groß", "1234567",
                          "Sparkasse Leipzig", "860 555 92", "15.03.2024"})
        EXPECT_TRUE(einer.contains(QString::fromUtf8(t))) << t << "\n" << einer.toStdString();
    EXPECT_FALSE(einer.contains(QStringLiteral("Heizöl")));
    // Row 1 was selected before printing and is again afterwards, although the list may have been
    // rebuilt in between.
    EXPECT_EQ(liste->AktZeile(), 1);
    EXPECT_EQ(drucken(), (QStringList{"Heizöl Meier:J", "Max Mustermann:J"}));

    // All forms on the old form, without a date: a page per order; done afterwards.
    liste->KeinDatumBtn->click();
    // The old form and the missing date apply to the next run; the form printed before is not
    // affected.
    liste->AltesFormularRadio->setChecked(true);
    messages->clear();
    // OK for inserting the forms, then no to deleting, which keeps the orders but sets them to N.
    for (int a : {mrOk, mrNo})
        messages->answer(a);
    liste->Ausgabe(true);
    // The run adds one file for both orders, so it is the second one of this printer.
    ASSERT_EQ(drucker->count, 2);
    const QString alle = pdfText(drucker->files[1]);
    for (const char* t : {"Heizöl Meier", "1.234,56", "Kunde 42", "Max Mustermann", "20"})
        EXPECT_TRUE(alle.contains(QString::fromUtf8(t))) << t << "\n" << alle.toStdString();
    EXPECT_FALSE(alle.contains(QStringLiteral("15.03.2024"))) << alle.toStdString();
    EXPECT_EQ(drucken(), (QStringList{"Heizöl Meier:N", "Max Mustermann:N"}));

    // The pages themselves: one per order, each field at the same place on both copies.
    UebFormularDruck druck;
    druck.datum = QStringLiteral("15.03.2024");
    // Both orders are marked N by now and still give two pages: read this way, the list includes
    // orders that are done.
    const std::shared_ptr<reports::PageSet> seiten = UebFormularSeiten(LeseUebListe(mainConn(), liste->Auswahl()), druck);
    ASSERT_TRUE(seiten);
    EXPECT_EQ(seiten->pageCount(), 2);
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    // The pages are written out for viewing only if the environment variable names a folder; a
    // normal run skips this part.
    if (!keep.isEmpty()) {
        ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, keep + QStringLiteral("/ueb_formular_neu.pdf")));
        // The same settings are used again with the form switched and the date emptied, to get the
        // undated old form.
        druck.neuesFormular = false;
        druck.datum.clear();
        const auto alt = UebFormularSeiten(LeseUebListe(mainConn(), liste->Auswahl()), druck);
        ASSERT_TRUE(reports::PageRenderer::writePdf(*alt, keep + QStringLiteral("/ueb_formular_alt.pdf")));
    }
}

TEST_F(UebListeTest, TheListPrintsWithItsTitleAndTotal)
{
    dreiAuftraege();
    TU1_DM u1(dm());
    U1_DM = &u1;
    UebListeAuswahl auswahl;
    auswahl.bankNummern = {1, 2};
    // Lives on the stack while the registry holds its address, so it must be taken out of the
    // registry before the test ends.
    MemoryDataset daten;
    FuelleUebListeDaten(daten, LeseUebListe(mainConn(), auswahl));
    dataModuleDatasets().add(kUebListeDataset, &daten);
    reports::BerichtKopf kopf;
    // The layout prints this text as its title.
    kopf.erg[0] = QStringLiteral("Liste der Überweisungen erstellt am 15.03.2024");
    QTemporaryDir dir;
    const QString text = shippedLayoutText(QStringLiteral("815.qr2"), dir.path(), kopf);
    // Both globals are cleared once the text is there, as they point to objects of this function.
    dataModuleDatasets().remove(kUebListeDataset);
    U1_DM = nullptr;
    // The total runs over both accounts: 123,45 + 50,00 + 1.000,00 = 1.173,45.
    for (const char* t : {"Liste der Überweisungen", "erstellt am 15.03.2024", "Empfänger", "Verwendungszweck", "Heizöl Meier",
                          "Kunde 42", "370 400 44", "01.03.2024", "123,45", "1.000,00", "1.173,45", "Anzahl: 3", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

// "Liste drucken" as a user meets it: the report selection's "Drucken" and the print dialog's PDF file
// carry the orders the window lists (the two of the bank accounts) and their total.
TEST_F(UebListeTest, ListeDruckenPrintsTheOrdersThroughTheReportSelectionAndThePrintDialog)
{
    dreiAuftraege();
    TU1_DM u1(dm());
    U1_DM = &u1;
    // One account is listed, so two of the three orders are expected on paper: 123,45 + 50,00 =
    // 173,45.
    oeffnen(UebModus::DtausKonto);
    liste->LoadListe();
    // The window is shown here, unlike in the tests that call the methods directly, as the command
    // is given through its button.
    liste->show();
    DruckBefehl druck({QStringLiteral("TUebListe")});
    // Looks up the button by its object name, sends the print to the given PDF file and searches
    // that file for the texts.
    druck.pruefeKnopf(*liste, QStringLiteral("ListeBtn"), pdfs.filePath(QStringLiteral("liste.pdf")),
                      {QStringLiteral("Liste der Überweisungen erstellt am 15.03.2024"), QStringLiteral("Heizöl Meier"),
                       QStringLiteral("Max Mustermann"), QStringLiteral("173,45"), QStringLiteral("Anzahl: 2")});
    // u1 ends with this function while the list window lives until TearDown, so the global must
    // not keep its address.
    U1_DM = nullptr;
}

// The list is opened before any order exists, so editing, deleting and output meet an empty table
// first.
TEST_F(UebListeTest, ListCommandsOnAnEmptyListAndDeletingAnOrder)
{
    oeffnen(UebModus::DtausKonto);
    liste->BearbeitenClick();
    liste->LoeschenClick();
    liste->Ausgabe(true);
    // Editing and deleting share a message, output has its own; no question is asked before any of
    // them.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
                                              QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
                                              QStringLiteral("Die Überweisungsliste ist leer.")}));
    dreiAuftraege();
    liste->LoadListe();
    // Deleting acts on the selected row, here the first order of account 1.
    liste->Liste->selectRow(0);
    messages->clear();
    messages->answer(mrYes);
    liste->LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Überweisung \"Heizöl Meier\" wirklich löschen?")});
    EXPECT_EQ(drucken(), (QStringList{"Max Mustermann:J", "Stadtwerke:J"}));
    // The window counts 1 while the table still has two orders, since one of them belongs to the
    // other account.
    EXPECT_EQ(liste->StatusLabel->text(), QStringLiteral("Anzahl Überweisungen: 1"));

    // A DTAUS file needs a date.
    liste->DatumEdit->clear();
    messages->clear();
    // The date is checked before anything else is asked: there is one message, no question about
    // cover sheets, and no file.
    liste->Ausgabe(true);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("DTAUS-Datei kann nicht erstellt werden. Bitte ein Datum eingeben.")});
    EXPECT_EQ(dateien(), QStringList());
}

TEST_F(UebListeTest, WindowsAtTheSmallScreen)
{
    dreiAuftraege();
    oeffnen(UebModus::DtausBlz);
    EXPECT_TRUE(textsFitSmallest(liste.get(), QStringLiteral("ueberweisungsliste"), true));
    // The selection is filled by hand, because it is looked at without an output run that would
    // load it.
    liste->AuswDlg().LoadAuftraege(liste->Auftraege());
    EXPECT_TRUE(textsFitSmallest(&liste->AuswDlg(), QStringLiteral("ueberweisungen_auswaehlen"), true));
}

} // namespace
} // namespace kovaro::test
