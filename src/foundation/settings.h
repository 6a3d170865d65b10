#pragma once

#include "foundation/ini_file.h"

#include <QString>

namespace kovaro {

/// The per-user settings folder (documents folder + "Kovaro/Daten/", with a trailing "/"): every
/// INI file of the user lies here. The start-up fixes it before any INI file is opened.
extern QString SettingsDir;
/// The parent of SettingsDir (documents folder + "Kovaro/").
extern QString UserBaseDir;
/// The documents folder of the archive.
extern QString NachweisPfad;
/// How a path is shown for a file directly in NachweisPfad: this marker, the platform's folder
/// separator and the file name (display only; stored paths are full paths).
inline const QString NachweisPfadMarker = QStringLiteral("[Nachweispfad]");

/// Names of the per-user INI files.
namespace ini {
inline const QString KovaIni = QStringLiteral("KOVA.INI");
inline const QString FormsIni = QStringLiteral("KOVAFORMS.INI");
inline const QString GridsIni = QStringLiteral("CXGRIDS.INI");
inline const QString Letzte20Ini = QStringLiteral("BUCHLETZT20.INI");
inline const QString WhPfadIni = QStringLiteral("WHPFAD.INI");
inline const QString ImpStatIni = QStringLiteral("IMP_STAT.INI");
inline const QString TestIni = QStringLiteral("TEST.INI");
} // namespace ini

/// The default SettingsDir: the user's documents folder + "Kovaro/Daten/" (created when missing);
/// the installation folder when no documents folder can be determined.
[[nodiscard]] QString defaultSettingsDir(const QString& progDir);

/// The folder with a trailing "/".
[[nodiscard]] QString withTrailingSlash(QString folder);

/// SettingsDir + file name.
[[nodiscard]] QString iniPath(const QString& fileName);
/// The user's KOVA.INI in SettingsDir.
[[nodiscard]] IniFile kovaIni();

/// Writes and deletes TEST.INI ([START] OK=1) in `folder`: true when the folder is writable.
[[nodiscard]] bool canWriteFolder(const QString& folder);

} // namespace kovaro
