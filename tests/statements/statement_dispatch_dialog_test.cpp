// The dispatch dialog after a statement run: counters and captions, the layout and archive folder
// it starts with, the proofs' folder check, producing again on a second e-mail click, the hand-off
// to a bulk sender (recorded while none is there), and a layout chosen through the preview.
#include "statement_fixture.h"

#include "foundation/main_dm.h"
#include "reports/document_handoff.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// A bulk sender that records what it is handed and reports everything sent.
class RecordingSender : public DocumentHandoff
{
public:
    bool NachweisErstellen(int, const QString&) override { return false; }
    // With a fax sender present, cxButtonFaxClick can reach the hand-off in the e-mail and fax
    // test.
    bool FaxAbsenderVorhanden() override { return true; }
    bool SendDokument(const SendDokumentAuftrag&) override { return false; }
    // This answer makes the dialog hand its order over instead of keeping it in NichtGesendet().
    bool SendAbrechnungenVerfuegbar() const override { return true; }
    bool SendAbrechnungen(const SendAbrechnungenAuftrag& a, int& gesendet) override
    {
        auftraege.push_back(a);
        // The count is reported back as the number sent, and the dialog's status lines are built
        // from it: two e-mails, one fax.
        gesendet = int(a.empfaenger.size());
        return true;
    }
    // Orders stay in the sequence of the clicks, so tests can address them by index.
    std::vector<SendAbrechnungenAuftrag> auftraege;
};

// The recorded orders belong to the fixture, not to the dialog. The dialogs are locals of the test
// bodies, so the `this` held by their output callback stays valid as long as they live.
class StatementDispatchDialogTest : public StatementTest
{
protected:
    /// A dialog whose output loop records its orders and reports one output per line of the mode.
    void einrichten(TAbrEMailFaxDruckenDlg& d)
    {
        d.BerichtTyp = QStringLiteral("TEBGetrennt");
        d.Titel = QStringLiteral("Hausgeldabrechnung 2024");
        d.HausLabel->setText(QStringLiteral("Haus 005->Lindenhof"));
        d.NKLabel->setText(d.Titel);
        // The text in angle brackets decides the channel: two lines with an e-mail address, one
        // with a fax number, one without either for print.
        d.Zeilen = {QStringLiteral("E.001.00 Eigner <e@example.org>"), QStringLiteral("E.002.00 Zweiter <z@example.org>"),
                    QStringLiteral("E.003.00 Fax <Fax: 0341 1>"), QStringLiteral("E.004.00 Papier")};
        // The counters are set by hand and have to agree with Zeilen. Captions come from the
        // counters, while the output callback counts the lines.
        d.AnzEMail = 2;
        d.AnzFax = 1;
        d.AnzDrucken = 1;
        d.ArchivOrdner = [] {
            return std::vector<AbrArchivOrdner>{{50001, QStringLiteral("Abrechnungen 2024")}, {50002, QStringLiteral("Nachweise")}};
        };
        // -1 is the request for the stored layout and is answered with 702. Another number comes
        // back unchanged, so a layout chosen later is not replaced by the stub.
        d.LayoutLesen = [](const QString&, int nr) { return AbrLayoutWahl{nr == -1 ? 702 : nr, QStringLiteral("Hausgeldabrechnung")}; };
        d.Ausgabe = [this](const AbrAusgabeAuftrag& a) {
            auftraege.push_back(a);
            AbrAusgabeErgebnis e;
            for (const QString& z : a.zeilen)
                if (ZeileGehoertZuAusgabe(z, a.ausgabe)) {
                    ++e.anzahl;
                    e.gewaehlt << z;
                    // The paths only stand for produced files; the tests count the attachments and
                    // do not open them.
                    e.dateien << QStringLiteral("/nonexistent/%1.pdf").arg(e.anzahl);
                }
            return e;
        };
    }
    std::vector<AbrAusgabeAuftrag> auftraege;
};

TEST_F(StatementDispatchDialogTest, OpensWithCountersLayoutAndFolders)
{
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    d.FormShow();
    EXPECT_EQ(d.StatusPanels[0]->text(), QStringLiteral(" E-Mail: 2"));
    EXPECT_EQ(d.StatusPanels[2]->text(), QStringLiteral(" Druck: 1"));
    EXPECT_EQ(d.cxButtonEmail->text(), QStringLiteral("Abrechnungen per E-Mail senden (2)"));
    // Proofs go to every recipient, whatever the channel: 2 + 1 + 1 = 4.
    EXPECT_EQ(d.cxButtonNachweise->text(), QStringLiteral("Nachweise erstellen (4)"));
    EXPECT_EQ(d.LayoutNr, 702);
    EXPECT_EQ(d.BerichtLabel->text(), QStringLiteral("Hausgeldabrechnung"));
    ASSERT_EQ(d.ArchivCombo->count(), 3);
    EXPECT_EQ(d.ArchivCombo->itemText(0), QStringLiteral("<bitte auswählen>"));
    // OrdnerNummern runs parallel to the combo box entries. The prompt at index 0 has number 0, so
    // index 2 stands for folder 50002.
    EXPECT_EQ(d.OrdnerNummern, (QList<int>{0, 50001, 50002}));

    d.AnzFax = 0;
    // FormShow can run again on the same dialog and has to derive the buttons from the changed
    // counters.
    d.FormShow();
    EXPECT_FALSE(d.cxButtonFax->isEnabled());

    const QStringList cut = checkWindow(&d, QStringLiteral("abr_email_fax_drucken_dlg"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(StatementDispatchDialogTest, NoLayoutStoredLeavesTheLabelEmptyAndNumberZero)
{
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    // This test replaces the stub with the real lookup in the report database, so a type without a
    // stored layout goes through LeseAbrLayout itself.
    d.LayoutLesen = [](const QString& typ, int nr) { return LeseAbrLayout(Main_DM->IBDatabaseBerichte, typ, nr); };
    d.BerichtTyp = QStringLiteral("KeinSolcherTyp");
    d.FormShow();
    EXPECT_EQ(d.LayoutNr, 0);
    EXPECT_TRUE(d.BerichtLabel->text().isEmpty());
}

TEST_F(StatementDispatchDialogTest, ProofsNeedAFolder)
{
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    d.FormShow();
    // The presenter has to exist before the first click, because it collects the messages that
    // saw() looks up.
    ScriptedPresenter messages;
    d.ArchivCombo->setCurrentIndex(0);
    d.cxButtonNachweiseClick();
    EXPECT_TRUE(messages.saw(QStringLiteral("Bitte zuerst einen Ordner auswählen.")));
    // The folder check has to come before the output: a refused click must not produce documents.
    EXPECT_TRUE(auftraege.empty());

    d.ArchivCombo->setCurrentIndex(2);
    d.PortalCheckBox->setChecked(true);
    d.cxButtonNachweiseClick();
    ASSERT_EQ(auftraege.size(), 1u);
    EXPECT_EQ(auftraege[0].ausgabe, kAusgabeNachweise);
    EXPECT_EQ(auftraege[0].ordnerNr, 50002);
    EXPECT_TRUE(auftraege[0].veroeffentlichen);
    // The 4 is the count the output callback returned. The next steps change that callback to show
    // that the status follows it.
    EXPECT_EQ(d.NachweisStatus->text(), QStringLiteral("Status: 4 Nachweis(e) erstellt"));

    // A run that stops part-way reports what it filed, not every recipient.
    d.Ausgabe = [](const AbrAusgabeAuftrag&) {
        AbrAusgabeErgebnis e;
        e.anzahl = 1;
        return e;
    };
    d.cxButtonNachweiseClick();
    EXPECT_EQ(d.NachweisStatus->text(), QStringLiteral("Status: 1 Nachweis(e) erstellt"));
    // The exception must not leave the click handler. The dialog shows its text below a sentence
    // of its own and sets the status back to 0, so the 1 of the previous run does not remain.
    d.Ausgabe = [](const AbrAusgabeAuftrag&) -> AbrAusgabeErgebnis { throw std::runtime_error("Datenträger voll"); };
    d.cxButtonNachweiseClick();
    EXPECT_EQ(d.NachweisStatus->text(), QStringLiteral("Status: 0 Nachweis(e) erstellt"));
    EXPECT_TRUE(messages.saw(QStringLiteral("Die Abrechnungen konnten nicht ausgegeben werden.\nDatenträger voll")));
}

TEST_F(StatementDispatchDialogTest, EMailIsRecordedWhileNoSenderIsThereAndProducedAgainOnEveryClick)
{
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    d.FormShow();
    // No hand-off is registered yet. The PDFs are produced, but the order with its two recipients
    // goes to NichtGesendet().
    d.cxButtonEmailClick();
    ASSERT_EQ(d.NichtGesendet().size(), 1);
    EXPECT_EQ(d.NichtGesendet()[0].empfaenger.size(), 2);
    EXPECT_EQ(d.NichtGesendet()[0].betreff, QStringLiteral("E-Mail Hausgeldabrechnung 2024"));
    EXPECT_TRUE(d.EMailStatus->text().contains(QStringLiteral("Noch nicht verfügbar"))) << "nothing pretends to be sent";

    RecordingSender sender;
    setDocumentHandoff(&sender);
    d.cxButtonEmailClick();
    d.cxButtonFaxClick();
    // The hand-off is a plain pointer to a local object, so it is cleared before the sender goes
    // out of scope. It is also done ahead of the ASSERT lines, which leave the test at once when
    // they fail.
    setDocumentHandoff(nullptr);
    // The three orders are the recorded e-mail, the e-mail that was handed over, and the fax. The
    // sender saw only the last two.
    ASSERT_EQ(auftraege.size(), 3u) << "the second e-mail click produces the PDFs again";
    EXPECT_EQ(auftraege[1].ausgabe, kAusgabeEMail);
    ASSERT_EQ(sender.auftraege.size(), 2u);
    EXPECT_EQ(sender.auftraege[0].anhaenge.size(), 2);
    EXPECT_EQ(sender.auftraege[1].ausgabe, kAusgabeFax);
    EXPECT_EQ(d.EMailStatus->text(), QStringLiteral("Status: 2 E-Mails gesendet."));
    EXPECT_EQ(d.FaxStatus->text(), QStringLiteral("Status: 1 Fax gesendet."));
}

TEST_F(StatementDispatchDialogTest, ALayoutChosenThroughThePreviewIsUsedByLaterOutputs)
{
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    d.FormShow();
    // The callback captures this by reference, so changing it later lets the same callback answer
    // first with cancel and then with yes.
    int antwort = mrCancel;
    d.ChooseAbrBericht = [&](const QString& typ, AbrLayoutWahl& w) {
        EXPECT_EQ(typ, QStringLiteral("TEBGetrennt"));
        // The choice is filled in even when the answer is cancel. The dialog may take it over only
        // after mrYes.
        w = {1234, QStringLiteral("Meine Abrechnung")};
        return antwort;
    };
    d.cxButtonVorschauClick();
    EXPECT_EQ(d.LayoutNr, 702) << "cancel keeps the layout";
    antwort = mrYes;
    d.cxButtonVorschauClick();
    EXPECT_EQ(d.BerichtLabel->text(), QStringLiteral("Meine Abrechnung"));
    d.cxButtonDruckClick();
    d.cxButtonFaxClick();
    ASSERT_EQ(auftraege.size(), 2u);
    EXPECT_EQ(auftraege[0].layoutNr, 1234);
    EXPECT_EQ(auftraege[1].layoutNr, 1234);
    EXPECT_EQ(d.DruckStatus->text(), QStringLiteral("Status: 1 gedruckt."));
}

TEST_F(StatementDispatchDialogTest, StaysOpenAfterAnOutputUntilFertig)
{
    // Each output hides the window while it runs; the manager goes on with the next channel in the
    // same window and leaves it with "Fertig".
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    d.ArchivCombo->setCurrentIndex(1);
    // The timer fires once exec() runs its event loop, so the clicks happen while the dialog is
    // open as a modal window.
    QTimer::singleShot(0, &d, [&] {
        d.cxButtonDruckClick();
        d.ArchivCombo->setCurrentIndex(1);
        // The delays keep the order print, proofs, "Fertig" and return to the event loop between
        // them, so the dialog can come back before the next click.
        QTimer::singleShot(50, &d, [&] { d.cxButtonNachweiseClick(); });
        QTimer::singleShot(100, &d, [&] { d.OKBtn->click(); });
    });
    // In Qt, hiding a dialog ends its exec() loop. Were that passed on to the caller, the result
    // would not be Accepted and the second order would be missing.
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    ASSERT_EQ(auftraege.size(), 2u);
    EXPECT_EQ(auftraege[1].ausgabe, kAusgabeNachweise);
}

TEST_F(StatementDispatchDialogTest, StaysWhereTheUserPutItAfterAnOutput)
{
    // Hidden for the output and shown again, it does not jump back to the middle of the screen.
    TAbrEMailFaxDruckenDlg d;
    einrichten(d);
    QPoint vorher, nachher;
    QTimer::singleShot(0, &d, [&] {
        // windowHandle() is null until the dialog has a native window, so the move happens inside
        // the running exec(). Moving the QWindow instead of the widget imitates a move from
        // outside.
        d.windowHandle()->setPosition(d.pos() + QPoint(23, 31)); // moved by the window manager
        QApplication::processEvents();
        vorher = d.pos();
        d.ArchivCombo->setCurrentIndex(1);
        d.cxButtonNachweiseClick();
        // The events have to be handled before pos() is read, otherwise a late jump to another
        // place would go unnoticed.
        QApplication::processEvents();
        nachher = d.pos();
        d.OKBtn->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    ASSERT_EQ(auftraege.size(), 1u);
    EXPECT_EQ(nachher, vorher);
}

} // namespace
} // namespace kovaro::test
