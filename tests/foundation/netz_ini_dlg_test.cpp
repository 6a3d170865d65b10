/*
 * Drives the dialog for the server's address and path by filling its fields and calling the button
 * handlers directly. Each test compares the bytes of WHPFAD.INI before and after, because
 * connection data that failed must not reach the file. The first test walks through the input
 * checks in the order in which OK makes them; the second runs the dialog modally, as the running
 * program does.
 */
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "support/app_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace kovaro;

class NetzIniDlgTest : public kovaro::test::AppTest
{
};

namespace {

QByteArray dateiInhalt(const QString& pfad)
{
    // The marker text tells a missing file from an empty one, so "still missing" can be compared
    // just like "unchanged".
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<keine Datei>");
}

} // namespace

TEST_F(NetzIniDlgTest, ChecksInputAndAFailedConnectionThenCancelLeavesTheStoredDataAsTheyWere)
{
    const QString whpfad = iniPath(ini::WhPfadIni);
    for (const bool vorhanden : {false, true}) {
        SCOPED_TRACE(vorhanden ? "with data that connected before" : "without WHPFAD.INI");
        QFile::remove(whpfad);
        if (vorhanden) {
            // The IniFile lives in this block only and is gone before the file is read for the
            // comparison.
            IniFile ini(whpfad);
            ini.WriteString(QStringLiteral("NETZ"), QStringLiteral("IP1"), QStringLiteral("192"));
            ini.WriteString(QStringLiteral("NETZ"), QStringLiteral("DATAPFAD"), QStringLiteral("/srv/kovaro"));
            ini.WriteString(QStringLiteral("NETZ"), QStringLiteral("DATABASENAME"),
                            QStringLiteral("192.168.2.10:/srv/kovaro/daten/kovaro2009.fdb"));
        }
        const QByteArray vorher = dateiInhalt(whpfad);
        messages->clear();
        TMain_DM dm2;
        TNetzIniDlg dlg(dm2);
        dlg.ipField(0)->setText(QStringLiteral("127"));
        dlg.ipField(1)->setText(QStringLiteral("0"));
        dlg.ipField(2)->setText(QStringLiteral("0"));
        // The fourth address field was not filled, so OK has to complain about the address. Each
        // later step repairs the previous fault, because an earlier check would hide the next one.
        dlg.OKBtnClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie die IP-Adresse vollständig ein.")));

        dlg.ipField(3)->setText(QStringLiteral("1"));
        dlg.pathField()->setText(QString());
        messages->clear();
        dlg.OKBtnClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte geben Sie den lokalen Pfad auf dem Server-PC an")));

        // A digit stands where the drive letter belongs.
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
        // The dialog is never shown here, so isVisible() would be false in either case; isHidden()
        // tells whether the label itself is switched off.
        EXPECT_FALSE(dlg.errorLabel()->isHidden());
        EXPECT_EQ(dlg.errorLabel()->text(), QStringLiteral("Bitte überprüfen Sie die Verbindungsdaten und versuchen Sie es erneut."));
        // Still 0: no handler has closed the dialog so far.
        EXPECT_EQ(dlg.result(), 0);

        // Cancel: the message, result "No", and WHPFAD.INI as it was: the data that failed are not stored.
        messages->clear();
        dlg.CancelBtnClick();
        EXPECT_EQ(dlg.result(), TNetzIniDlg::ModalNo);
        EXPECT_TRUE(messages->saw(QStringLiteral("Start von Kovaro wird abgebrochen.")));
        EXPECT_EQ(dateiInhalt(whpfad), vorher);
    }
    // Leaves no connection data behind for later tests.
    QFile::remove(whpfad);
}

TEST_F(NetzIniDlgTest, TheRunningProgramsDialogAfterAFailedConnectionAndCancelSaysTheProgramEndsAndStoresNothing)
{
    const QString whpfad = iniPath(ini::WhPfadIni);
    {
        IniFile ini(whpfad);
        ini.WriteString(QStringLiteral("NETZ"), QStringLiteral("IP1"), QStringLiteral("192"));
        ini.WriteString(QStringLiteral("NETZ"), QStringLiteral("DATAPFAD"), QStringLiteral("/srv/kovaro"));
    }
    const QByteArray vorher = dateiInhalt(whpfad);
    TMain_DM dm2;
    TNetzIniDlg dlg(dm2);
    // ExecuteSettings blocks until the dialog closes, so the input is queued beforehand and runs
    // inside its event loop.
    QTimer::singleShot(0, &dlg, [&dlg] {
        for (int i = 0; i < 4; ++i)
            dlg.ipField(i)->setText(i == 0 ? QStringLiteral("127") : i == 3 ? QStringLiteral("1") : QStringLiteral("0"));
        dlg.pathField()->setText(QStringLiteral("/nirgends"));
        dlg.OKBtnClick();
        dlg.CancelBtnClick();
    });
    EXPECT_EQ(dlg.ExecuteSettings(), TNetzIniDlg::ModalNo);
    EXPECT_TRUE(messages->saw(QStringLiteral("Kovaro wird beendet.")));
    // The wording for a program that is just starting must not appear here, and neither may a hint
    // at a restart, since nothing was changed.
    EXPECT_FALSE(messages->saw(QStringLiteral("Start von Kovaro")));
    EXPECT_FALSE(messages->saw(QStringLiteral("Neustart")));
    EXPECT_EQ(dateiInhalt(whpfad), vorher);
    QFile::remove(whpfad);
}
