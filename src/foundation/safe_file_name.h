#pragma once

#include <QString>

namespace kovaro {

/// A text made fit to be a file name: characters below code 32 and " * . / : < > ? \ | are dropped;
/// "unbenannt" when nothing is left.
[[nodiscard]] QString SafeFileName(const QString& text);

/// A path for a new file that names no existing one: the path itself when it is free, else the
/// base name with " (2)", " (3)" … before the extension, so an earlier file (and an archive record
/// pointing at it) stays as it was.
[[nodiscard]] QString UniqueFilePath(const QString& path);

} // namespace kovaro
