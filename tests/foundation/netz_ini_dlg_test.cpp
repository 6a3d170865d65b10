#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "support/app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace kovaro;

class NetzIniDlgTest : public kovaro::test::AppTest
{
};

TEST_F(NetzIniDlgTest, ChecksInputAndKeepsTypedValues)
{
    TMain_DM dm2;
    TNetzIniDlg dlg(dm2);
    dlg.ipField(0)->setText(QStringLiteral("127"));
    dlg.ipField(1)->setText(QStringLiteral("0"));
    dlg.ipField(2)->setText(QStringLiteral("0"));
    dlg.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie die IP-Adresse vollständig ein.")));

    dlg.ipField(3)->setText(QStringLiteral("1"));
    dlg.pathField()->setText(QString());
    messages->clear();
    dlg.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte geben Sie den lokalen Pfad auf dem Server-PC an")));

    dlg.pathField()->setText(QStringLiteral("1:\\x"));
    messages->clear();
    dlg.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Laufwerksbuchstabe:")));

    // A server that does not answer: the warning, the red hint, and the dialog stays open.
    dlg.pathField()->setText(QStringLiteral("/nirgends"));
    messages->clear();
    dlg.OKBtnClick();
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(
        QStringLiteral("Verbindung zur Datenbank 127.0.0.1:/nirgends/daten/kovaro2009.fdb nicht möglich.")));
    EXPECT_FALSE(dlg.errorLabel()->isHidden());
    EXPECT_EQ(dlg.errorLabel()->text(), QStringLiteral("Bitte überprüfen Sie die Verbindungsdaten und versuchen Sie es erneut."));
    EXPECT_EQ(dlg.result(), 0);

    // Cancel: the message, result "No", and WHPFAD.INI keeps what was typed.
    messages->clear();
    dlg.CancelBtnClick();
    EXPECT_EQ(dlg.result(), TNetzIniDlg::ModalNo);
    EXPECT_TRUE(messages->saw(QStringLiteral("Start von Kovaro wird abgebrochen.")));
    IniFile ini(iniPath(ini::WhPfadIni));
    EXPECT_EQ(ini.ReadString(QStringLiteral("netz"), QStringLiteral("ip4"), QString()).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NETZ"), QStringLiteral("DATAPFAD"), QString()), QStringLiteral("/nirgends"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NETZ"), QStringLiteral("DATABASENAME"), QString()),
              QStringLiteral("127.0.0.1:/nirgends/daten/kovaro2009.fdb"));
}

TEST_F(NetzIniDlgTest, ExecuteSettingsCancelledShowsTheStartMessage)
{
    TMain_DM dm2;
    TNetzIniDlg dlg(dm2);
    QTimer::singleShot(0, &dlg, &TNetzIniDlg::CancelBtnClick);
    EXPECT_EQ(dlg.ExecuteSettings(), TNetzIniDlg::ModalNo);
    EXPECT_TRUE(messages->saw(QStringLiteral("Start von Kovaro wird abgebrochen.")));
    EXPECT_FALSE(messages->saw(QStringLiteral("Neustart")));
}
