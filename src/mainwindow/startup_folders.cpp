/*
 * Works out where the user's data lives, proves that the folder can be written, and words the
 * messages that accompany a start. create() comes first, because its settingsDir is what
 * checkSettingsDir() is meant to test. Failures are reported as text for the caller to show; no
 * dialog is opened here.
 */
#include "mainwindow/startup_folders.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kovaro {

StartupFolders StartupFolders::create(const QString& documentsDir, const QString& progDir)
{
    StartupFolders f;
    // With no documents folder, both paths fall back to the program folder and nothing is created.
    // Otherwise "D:/Docs" gives "D:/Docs/Kovaro/" as the base and "D:/Docs/Kovaro/Daten/" for the
    // settings.
    if (documentsDir.isEmpty()) {
        f.userBaseDir = f.settingsDir = withTrailingSlash(progDir);
        return f;
    }
    const QString docs = withTrailingSlash(documentsDir);
    f.userBaseDir = docs + QStringLiteral("Kovaro/");
    f.settingsDir = f.userBaseDir + QStringLiteral("Daten/");
    // A documents folder the system names but that does not exist yet is made, with its parents, as
    // the installation folder is; a failure leaves the folders missing for the check that follows.
    QDir().mkpath(f.settingsDir);
    return f;
}

// Returns nullopt when the folder is usable, otherwise the complete message. A missing folder is
// told apart from a read-only one because the user has to do something different in each case.
std::optional<QString> StartupFolders::checkSettingsDir(const QString& settingsDir)
{
    const QString abort = QStringLiteral("Der Start von Kovaro wird jetzt abgebrochen.");
    if (!QFileInfo(settingsDir).isDir())
        return QStringLiteral("Der aktuell eingestellte Kovaro Datenordner \n") + settingsDir + QStringLiteral("\n") +
               QStringLiteral("ist nicht mehr vorhanden.") + QStringLiteral("\n") +
               QStringLiteral("Starten Sie die Setup-Datei erneut und wählen Sie \"Reparieren\".") +
               QStringLiteral("\n\n") + abort;
    // Writing a real value tests the permission directly instead of relying on file attributes.
    // The entry START/OK stays in the INI, and the read defaults to 0 so that a missing entry
    // counts as failure.
    bool written = false;
    try {
        IniFile ini(withTrailingSlash(settingsDir) + ini::KovaIni);
        ini.WriteInteger(QStringLiteral("START"), QStringLiteral("OK"), 1);
        written = ini.ReadInteger(QStringLiteral("START"), QStringLiteral("OK"), 0) == 1;
    } catch (const std::exception&) {
        written = false; // the write failed: the folder is not writable
    }
    if (written)
        return std::nullopt;
    return QStringLiteral("Sie haben keine Schreibrechte für den Datenordner:\n") + settingsDir + QStringLiteral("\n") +
           QStringLiteral("Bitte stellen Sie die erforderlichen Schreibrechte ein und starten Sie Kovaro erneut.") +
           QStringLiteral("\n") + abort;
}

QString StartupFolders::noPrinterMessage()
{
    return QStringLiteral(
        "Wichtiger Hinweis!\n\nZur Zeit ist kein Drucker im System vorhanden. Um mit Kovaro arbeiten zu können, muss "
        "mindestens ein Drucker installiert sein.\n\nDer Start von Kovaro wird abgebrochen.\n\nBitte gehen Sie in die "
        "Systemsteuerung, doppelklicken Sie das Drucker-Symbol und fügen Sie Ihren Drucker hinzu. (Falls Sie keinen "
        "Drucker haben, installieren Sie bitte einen Drucker eines beliebigen Herstellers).\n\nDanach können Sie Kovaro "
        "erneut starten.");
}

// Only words the message with the given size; comparing the screen with 1024 x 768 is up to the
// caller.
QString StartupFolders::lowResolutionMessage(const QSize& screen)
{
    return QStringLiteral("Kovaro benötigt eine Bildschirm-Mindestauflösung von 1024 x 768 Pixel.\n\nIhr Bildschirm ist "
                          "auf ") +
           QString::number(screen.width()) + QStringLiteral(" x ") + QString::number(screen.height()) +
           QStringLiteral(" Pixel eingestellt.") + QStringLiteral("\n\n") +
           QStringLiteral("Sie können die Bildschirmauflösung durch Rechtsklick auf den Desktop und Auswahl") +
           QStringLiteral("\n") +
           QStringLiteral("\"Eigenschaften\" und Register \"Einstellungen\" auf 1024 x 768 Pixel einstellen.");
}

QSize StartupFolders::mainWindowMinimumSize(const QSize& screen)
{
    // The margins of 40 and 60 pixels keep the minimum below the screen size. At 1024 x 768 the
    // result is 984 x 708; from 1030 pixels of width and 780 of height the fixed 990 x 720
    // applies.
    return {std::min(990, screen.width() - 40), std::min(720, screen.height() - 60)};
}

} // namespace kovaro
