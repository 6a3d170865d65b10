/*
 * Operates the e-mail dialog through its widgets and public methods and checks the stored
 * templates, the INI files and the messages. Vorbereiten() chooses the kind of recipient and loads
 * the template remembered for it, so settings that it should take into account are made before the
 * call. Templates live in EMAILVORLAGEN, while the number of the last one used and the window
 * layout live in INI files. Several tests therefore close one dialog and open another to see what
 * was really kept.
 */
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/tx_editor.h"
#include "foundation/ini_file.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QSplitter>
#include <QFile>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace kovaro::test {
namespace {

class EMailDatenDlgTest : public AppTest
{
protected:
    // Starts with no templates, a single folder and neither of the two INI files, so that no
    // remembered template, splitter or window size from an earlier test has an effect.
    void SetUp() override
    {
        AppTest::SetUp();
        execSql(mainConn(), QStringLiteral("DELETE FROM EMAILVORLAGEN"));
        execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE"));
        execSql(mainConn(), QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'Mails')"));
        QFile::remove(ini());
        QFile::remove(settingsDir() + QStringLiteral("KOVAFORMS.INI"));
    }
    static QString ini() { return settingsDir() + QStringLiteral("KOVA.INI"); }
    // With moeglich set to false the sender cannot send mail, which the OK button has to refuse.
    static EMailAbsender absender(bool moeglich = true)
    {
        return {moeglich, QStringLiteral("Eva Verwalter"), QString(), QStringLiteral("eva@verw.de")};
    }
    // Appends through a cursor of its own, which does not move the one in the editor. That one is
    // set to the end afterwards, because PlatzhalterEinfuegen() works at the cursor of the editor.
    static void tippe(TEMailDatenDlg& dlg, const QString& text)
    {
        QTextCursor c(&dlg.Text().Body().document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        dlg.TXEMail->textEdit()->moveCursor(QTextCursor::End);
    }
};

TEST_F(EMailDatenDlgTest, FirstUseOfAKindThenSavedTemplateIsListedRememberedAndReplacedByName)
{
    {
        TEMailDatenDlg dlg(mainConn(), absender(), ini());
        dlg.Vorbereiten(2);
        EXPECT_EQ(dlg.CBoxVorlagen->count(), 0);
        EXPECT_TRUE(dlg.Text().PlainText().isEmpty());
        dlg.CBoxBetreff->setCurrentText(QStringLiteral("Einladung"));
        tippe(dlg, QStringLiteral("Guten Tag "));
        dlg.PlatzhalterEinfuegen(false);
        // Takes the place of the question for a name. The first save of a new template must
        // suggest "unbenannt", which is checked inside the callback.
        dlg.NameAbfrage = [](const QString& vorschlag) {
            EXPECT_EQ(vorschlag, QStringLiteral("unbenannt"));
            return std::optional<QString>(QStringLiteral("Versammlung"));
        };
        dlg.VorlageSpeichern();
        EXPECT_EQ(dlg.CBoxVorlagen->currentText(), QStringLiteral("Versammlung"));
        // Same name again: replaced, not added.
        dlg.CBoxBetreff->setCurrentText(QStringLiteral("Einladung 2027"));
        dlg.NameAbfrage = [](const QString&) { return std::optional<QString>(QStringLiteral("Versammlung")); };
        dlg.VorlageSpeichern();
        EXPECT_EQ(dlg.CBoxVorlagen->count(), 1);
    }
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT NAME || '|' || BETREFF || '|' || ART FROM EMAILVORLAGEN")),
              QStringList{QStringLiteral("Versammlung|Einladung 2027|1")});
    // The INI entry holds the number of the template and not its name. Its key ends in the stored
    // ART, here 1, giving EMAIL1.
    const int nr = int(queryInt(mainConn(), QStringLiteral("SELECT NR FROM EMAILVORLAGEN"), -1));
    EXPECT_EQ(IniFile(ini()).ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("EMAIL1"), -1), nr);

    // A new dialog for owner addresses (same kind) starts from the remembered template.
    TEMailDatenDlg wieder(mainConn(), absender(), ini());
    wieder.Vorbereiten(5);
    EXPECT_EQ(wieder.Betreff(), QStringLiteral("Einladung 2027"));
    EXPECT_EQ(wieder.Text().PlainText(), QStringLiteral("Guten Tag «Name» "));
    // The placeholder must come back from the database as a real field with its number, not just
    // as the visible text «Name». The blank after it was added by the insertion.
    const std::vector<int> felder = wieder.Text().Body().FieldIds();
    ASSERT_EQ(felder.size(), 1u);
    EXPECT_EQ(wieder.Text().Body().FieldData(felder[0]), 78);
    // Residents have none yet.
    TEMailDatenDlg bewohner(mainConn(), absender(), ini());
    bewohner.Vorbereiten(1);
    EXPECT_EQ(bewohner.CBoxVorlagen->count(), 0);

    // The first call removes the only template; the second finds none and must say so.
    wieder.VorlageLoeschen();
    EXPECT_EQ(wieder.CBoxVorlagen->count(), 0);
    wieder.VorlageLoeschen();
    EXPECT_TRUE(messages->saw(QStringLiteral("Noch keine Vorlage gespeichert.")));
}

TEST_F(EMailDatenDlgTest, ASaveOverWhatAnotherWindowSavedSinceIsRefusedAndTheTextKept)
{
    {
        TEMailDatenDlg dlg(mainConn(), absender(), ini());
        dlg.Vorbereiten(2);
        dlg.CBoxBetreff->setCurrentText(QStringLiteral("Einladung"));
        tippe(dlg, QStringLiteral("Guten Tag"));
        dlg.NameAbfrage = [](const QString&) { return std::optional<QString>(QStringLiteral("Versammlung")); };
        dlg.VorlageSpeichern();
    }
    // Two windows open on the remembered template; the first saves twice, the second over it.
    TEMailDatenDlg erstes(mainConn(), absender(), ini());
    // Both dialogs load the same stored state before either of them saves, which is what makes the
    // later save of zweites a conflict.
    TEMailDatenDlg zweites(mainConn(), absender(), ini());
    erstes.Vorbereiten(2);
    zweites.Vorbereiten(2);
    for (TEMailDatenDlg* d : {&erstes, &zweites})
        d->NameAbfrage = [](const QString&) { return std::optional<QString>(QStringLiteral("Versammlung")); };
    // Two saves in a row from one window must both go through. The dialog therefore has to take
    // its own last save as the new state to compare with, or the second one would be refused as a
    // foreign change.
    for (const char* text : {", liebe Eigentümer", "!"}) {
        tippe(erstes, QString::fromUtf8(text));
        erstes.VorlageSpeichern();
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    tippe(zweites, QStringLiteral(" und Gäste"));
    zweites.VorlageSpeichern();
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(
        QStringLiteral("Die E-Mail-Vorlage \"Versammlung\" wurde inzwischen an einem anderen Arbeitsplatz")));
    // The refusal leaves the editor alone, so the user can still use the typed text. A dialog
    // opened afterwards shows only what erstes saved.
    EXPECT_EQ(zweites.Text().PlainText(), QStringLiteral("Guten Tag und Gäste")) << "the text stays";
    TEMailDatenDlg danach(mainConn(), absender(), ini());
    danach.Vorbereiten(2);
    EXPECT_EQ(danach.Text().PlainText(), QStringLiteral("Guten Tag, liebe Eigentümer!"));
}

TEST_F(EMailDatenDlgTest, PlaceholderNotInsideAField)
{
    TEMailDatenDlg dlg(mainConn(), absender(), ini());
    dlg.Vorbereiten(3);
    dlg.PlatzhalterEinfuegen(true);
    const int feld = dlg.Text().Body().FieldIds().front();
    EXPECT_EQ(dlg.Text().Body().FieldData(feld), 195);
    QTextCursor c = dlg.TXEMail->textEdit()->textCursor();
    // Three characters after its start the cursor stands inside the field. A second placeholder
    // there must be refused, leaving a single field.
    c.setPosition(dlg.Text().Body().FieldStart(feld) + 3);
    dlg.TXEMail->textEdit()->setTextCursor(c);
    dlg.PlatzhalterEinfuegen(false);
    EXPECT_TRUE(messages->saw(QStringLiteral("Der Cursor befindet sich innerhalb eines Datenfeldes.")));
    EXPECT_EQ(dlg.Text().Body().FieldIds().size(), 1u);
}

TEST_F(EMailDatenDlgTest, OkChecksAndAddresses)
{
    {
        TEMailDatenDlg ohne(mainConn(), absender(false), ini());
        ohne.Vorbereiten(1);
        ohne.OKBtnClick();
        EXPECT_NE(ohne.result(), QDialog::Accepted);
        EXPECT_TRUE(messages->saw(QStringLiteral("das E-Mail Konto zum Versenden von E-Mails konfigurieren")));
    }
    // Drops the message of the first dialog, so that later checks see only those of the second.
    messages->clear();
    TEMailDatenDlg dlg(mainConn(), absender(), ini());
    dlg.setNachweisSichtbar(true);
    dlg.cxCheckBoxNachweis->setChecked(true);
    dlg.Anhaenge = {QStringLiteral("/tmp/brief.pdf")};
    // The second entry has no address in angle brackets. It must still yield an entry in Adressen,
    // an empty one, so that addresses and recipients keep the same positions.
    dlg.setEmpfaenger({QStringLiteral("H001 B.001.00 Meier <m@x.de>"), QStringLiteral("H001 B.002.00 Alt")});
    dlg.Vorbereiten(1);
    EXPECT_EQ(dlg.LabelEmpfaenger->text(), QStringLiteral(" Empfänger: 2"));
    dlg.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Ordner auswählen.")));
    // With the record box ticked, OK insists on a folder. Index 1 is the first real one, 10001;
    // the entry selected before does not count as a choice.
    dlg.cxComboBoxArchiv->setCurrentIndex(1);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Adressen, QStringList({QStringLiteral("m@x.de"), QString()}));
    EXPECT_EQ(dlg.OrdnerNr, 10001);

    // The produced document goes only after a Yes.
    messages->answer(mrNo);
    // A No keeps the attachment. Only the Yes empties the list, and the box then shows its text
    // for no attachment.
    dlg.AnhangEntfernen();
    EXPECT_EQ(dlg.Anhaenge.size(), 1);
    messages->answer(mrYes);
    dlg.AnhangEntfernen();
    EXPECT_TRUE(dlg.Anhaenge.isEmpty());
    EXPECT_EQ(dlg.cxComboBoxAnhaenge->currentText(), QStringLiteral("< kein Anhang >"));
}

TEST_F(EMailDatenDlgTest, BoundsAreKeptAndTheStoredSplitterOnlyWhereTheTextKeepsRoom)
{
    {
        TEMailDatenDlg dlg(mainConn(), absender(), ini());
        dlg.resize(1000, 700);
        // The bounds are stored on cancelling too, not only after OK.
        dlg.reject();
    }
    TEMailDatenDlg wieder(mainConn(), absender(), ini());
    EXPECT_EQ(wieder.size(), QSize(1000, 700)) << "bounds come back from KOVAFORMS.INI";

    // A stored size of 150 for the lower entry of the splitter list is applied. With 650 the text
    // would have too little room, so the value is ignored and the pane keeps its size.
    for (const auto& [gespeichert, angewandt] : {std::pair{150, true}, std::pair{650, false}}) {
        IniFile(ini()).WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("EMAILSEND_SPLITTER"), gespeichert);
        TEMailDatenDlg dlg(mainConn(), absender(), ini());
        // Shown before measuring, because a splitter has usable sizes only once it has been laid
        // out. vorher is read before Vorbereiten(), which is where the stored value is applied.
        dlg.show();
        const int vorher = dlg.Teiler->sizes().value(1);
        dlg.Vorbereiten(1);
        QCoreApplication::processEvents();
        const int box = dlg.Teiler->sizes().value(1);
        if (angewandt)
            EXPECT_NEAR(box, gespeichert, 20) << gespeichert;
        else
            EXPECT_EQ(box, vorher) << gespeichert;
    }
}

TEST_F(EMailDatenDlgTest, WindowAt1024)
{
    TEMailDatenDlg dlg(mainConn(), absender(), ini());
    // The record option, an attachment, a recipient and text are all present, so that the check
    // for cut-off texts covers the dialog in its filled state.
    dlg.setNachweisSichtbar(true);
    dlg.Anhaenge = {QStringLiteral("/tmp/Abrechnung 2026.pdf")};
    dlg.setEmpfaenger({QStringLiteral("H001 B.001.00 Meier, Hans <hans@meier.de>")});
    dlg.Vorbereiten(1);
    tippe(dlg, QStringLiteral("Sehr geehrte Damen und Herren,"));
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("email_daten_dlg")));
}

} // namespace
} // namespace kovaro::test
