/*
 * Checks the fax dialog by calling its handlers directly. A test fills the attachments and
 * recipients, calls Vorbereiten to bring them into the controls, presses OK through OKBtnClick and
 * then reads the result, Adressen, AbsenderAdresse and OrdnerNr. Refusals show up in the fixture's
 * recorded messages. The folder table and the INI file outlive a single dialog, so SetUp resets
 * both before each test.
 */
#include "documents/ui/dokumente_handoff.h"
#include "documents/ui/fax_daten_dlg.h"
#include "foundation/tvars.h"
#include "foundation/ini_file.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>

namespace kovaro::test {
namespace {

class FaxDatenDlgTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The folder box built from these rows starts with an entry that is no folder; its index 1
        // stands for number 10001.
        execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE"));
        execSql(mainConn(), QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10000, 'Gruppe')"));
        execSql(mainConn(), QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'Faxe')"));
        // The dialog restores its last folder index from this file; a leftover would preselect a
        // folder and spoil the test of the missing choice.
        QFile::remove(ini());
    }
    static QString ini() { return settingsDir() + QStringLiteral("KOVA.INI"); }
    // With moeglich false the sender stands for a setup without a fax server.
    static FaxAbsender absender(bool moeglich = true)
    {
        return {moeglich, QStringLiteral("Eva Verwalter"), QStringLiteral("Haus GmbH"), QStringLiteral("eva@verw.de"),
                QStringLiteral("fax.example.de"), 1};
    }
};

TEST_F(FaxDatenDlgTest, OkTurnsLinesIntoGatewayAddressesAndNamesTheSender)
{
    TFaxDatenDlg dlg(mainConn(), absender(), ini());
    dlg.Anhaenge = {QStringLiteral("/tmp/brief.pdf")};
    dlg.setEmpfaenger({QStringLiteral("H001 B.001.00 Meier <Fax: 089 / 123 45-6>"), QStringLiteral("H001 B.002.00 Alt")});
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.LabelEmpfaenger->text(), QStringLiteral(" 2 Empfänger"));
    EXPECT_EQ(dlg.LabelAnhaenge->text(), QStringLiteral(" Anhänge: 1"));
    EXPECT_EQ(dlg.cxComboBoxAnhaenge->currentText(), QStringLiteral("brief.pdf"));
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Adressen, QStringList({QStringLiteral("004989123456@fax.example.de"), QString()}));
    EXPECT_EQ(dlg.AbsenderAdresse, QStringLiteral("eva@verw.de"));
    EXPECT_EQ(dlg.OrdnerNr, 0);
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(FaxDatenDlgTest, RefusalsAndTheFolderRule)
{
    {
        TFaxDatenDlg ohne(mainConn(), absender(false), ini());
        ohne.Vorbereiten();
        ohne.OKBtnClick();
        EXPECT_NE(ohne.result(), QDialog::Accepted);
        EXPECT_TRUE(messages->saw(QStringLiteral("den Fax-Server zum Versenden von Faxen konfigurieren")));
    }
    messages->clear();
    TFaxDatenDlg dlg(mainConn(), absender(), ini());
    dlg.setNachweisSichtbar(true);
    dlg.cxCheckBoxNachweis->setChecked(true);
    dlg.Vorbereiten();
    // The first entry is no folder.
    dlg.OKBtnClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Sie haben \"Nachweis automatisch erzeugen\" angeklickt. Bitte einen Ordner auswählen.")});
    dlg.cxComboBoxArchiv->setCurrentIndex(1);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // OrdnerNr carries the folder's number from the table, not the index 1 of the box.
    EXPECT_EQ(dlg.OrdnerNr, 10001);
}

TEST_F(FaxDatenDlgTest, AttachmentsKeepAtLeastOneAndTheFolderChoiceIsRemembered)
{
    {
        // Leaving this block destroys the dialog, so the stored choice is read back with no dialog
        // alive.
        TFaxDatenDlg dlg(mainConn(), absender(), ini());
        dlg.AnhangEntfernen();
        EXPECT_TRUE(messages->saw(QStringLiteral("da keine Anhänge hinzugefügt")));
        dlg.AnhangHinzufuegen(QStringLiteral("/tmp/a.pdf"));
        dlg.AnhangHinzufuegen(QStringLiteral("/tmp/a.pdf"));
        EXPECT_TRUE(messages->saw(QStringLiteral("/tmp/a.pdf wurde bereits angefügt.")));
        dlg.AnhangEntfernen();
        EXPECT_TRUE(messages->saw(QStringLiteral("Es muss mindestens ein Anhang vorhanden sein.")));
        EXPECT_EQ(dlg.Anhaenge, QStringList{QStringLiteral("/tmp/a.pdf")});
        dlg.AnhangHinzufuegen(QStringLiteral("/tmp/b.pdf"));
        // With two attachments removal works again and takes b.pdf, the one added last.
        dlg.AnhangEntfernen();
        EXPECT_EQ(dlg.Anhaenge, QStringList{QStringLiteral("/tmp/a.pdf")});
        dlg.cxComboBoxArchiv->setCurrentIndex(1);
    }
    // The box index is stored, not the folder number; -1 would mean that nothing was written.
    EXPECT_EQ(IniFile(ini()).ReadInteger(QStringLiteral("Voreintellungen"), QStringLiteral("FAXARCHIV"), -1), 1);
    TFaxDatenDlg wieder(mainConn(), absender(), ini());
    EXPECT_EQ(wieder.cxComboBoxArchiv->currentIndex(), 1);
}

TEST_F(FaxDatenDlgTest, PreviewOffersFaxOnlyWithAFaxServer)
{
    DokumenteHandoff handoff;
    // Vars is global, so its old value is put back at the end.
    const bool vorher = Vars->FaxMoeglich;
    Vars->FaxMoeglich = false;
    EXPECT_FALSE(handoff.FaxAbsenderVorhanden());
    Vars->FaxMoeglich = true;
    EXPECT_TRUE(handoff.FaxAbsenderVorhanden());
    Vars->FaxMoeglich = vorher;
}

TEST_F(FaxDatenDlgTest, KeepRecipientsFillsOnlyOnce)
{
    TFaxDatenDlg dlg(mainConn(), absender(), ini());
    // The first Vorbereiten fills the list; with EmpfaengerBehalten set, the second one leaves it
    // alone although new recipients were handed over.
    dlg.EmpfaengerBehalten = true;
    dlg.setEmpfaenger({QStringLiteral("A <Fax: 1>")});
    dlg.Vorbereiten();
    dlg.setEmpfaenger({QStringLiteral("B <Fax: 2>")});
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.Empfaenger(), QStringList{QStringLiteral("A <Fax: 1>")});
}

TEST_F(FaxDatenDlgTest, WindowAt1024)
{
    TFaxDatenDlg dlg(mainConn(), absender(), ini());
    dlg.Anhaenge = {QStringLiteral("/tmp/Abrechnung 2026.pdf")};
    dlg.setNachweisSichtbar(true);
    dlg.setEmpfaenger({QStringLiteral("H001 B.001.00 Meier, Hans <Fax: 089 123456>"),
                       QStringLiteral("H001 B.002.00 Alt, Max <Fax: 030 98765>")});
    dlg.Vorbereiten();
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("fax_daten_dlg")));
}

} // namespace
} // namespace kovaro::test
