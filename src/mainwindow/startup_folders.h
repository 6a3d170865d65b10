#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace kovaro {

/// The environment checks of the program's start that need no window: the per-user folders, the
/// write test of the settings folder, the window's size limits and the messages that end or warn.
class StartupFolders
{
public:
    QString userBaseDir; ///< documents folder + "Kovaro/"
    QString settingsDir; ///< userBaseDir + "Daten/"

    /// Fixes both folders below `documentsDir`, creating what is missing; without a documents folder
    /// both are the installation folder. A folder that cannot be created leaves settingsDir
    /// pointing at a folder that does not exist, which the check below reports.
    [[nodiscard]] static StartupFolders create(const QString& documentsDir, const QString& progDir);

    /// Writes [START] OK = 1 into KOVA.INI of the folder (the write test). The message that ends the
    /// start, or nothing when the folder exists and is writable.
    [[nodiscard]] static std::optional<QString> checkSettingsDir(const QString& settingsDir);

    /// The message of a PC without any printer (PDF output counts as one, so it is rare here).
    [[nodiscard]] static QString noPrinterMessage();
    /// The message shown when the screen is narrower than 1024 pixels (the start goes on).
    [[nodiscard]] static QString lowResolutionMessage(const QSize& screen);
    [[nodiscard]] static bool screenTooSmall(const QSize& screen) { return screen.width() < 1024; }

    /// The main window's minimum size, 990 × 720, reduced to the screen less 40 × 60.
    [[nodiscard]] static QSize mainWindowMinimumSize(const QSize& screen);
    /// The main window's maximum size.
    [[nodiscard]] static QSize mainWindowMaximumSize() { return {6048, 6048}; }
};

} // namespace kovaro
