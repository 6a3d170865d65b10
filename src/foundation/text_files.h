#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kovaro {

/// A file that could not be written; the message is German and names the file.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped), otherwise
/// Windows-1252, the code page of files written by older versions and by other programs.
[[nodiscard]] QString decodeUtf8OrWindows1252(const QByteArray& bytes);

/// Windows-1252 bytes; a character the code page lacks becomes "?".
[[nodiscard]] QByteArray encodeWindows1252(const QString& text);

/// The text with every control character (U+0000 to U+001F: line ends, tabs, the field marks of
/// bank and tax files) as a blank, so a text from the books can never end or split a field of a
/// file it is written into.
[[nodiscard]] QString blankControlCharacters(QString text);

/// Who may read a file the program writes.
enum class FileAccess {
    Default,   ///< as the user's umask allows; a file that is replaced keeps its permissions
    OwnerOnly, ///< its owner alone (0600), from the moment the file exists: for files with secrets
};

/// Replaces the file with `bytes` in one step (a reader never sees half a file), creating its folder
/// when missing. Throws FileError; the file is then as it was (a folder that takes no new files
/// refuses, since the file would have to be written in place). With FileAccess::OwnerOnly the new
/// content goes into a file made 0600 when it is created, which then takes the file's place (a
/// symbolic link there is replaced, not followed).
void writeFileReplacing(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Default);

/// Memo text → list: one entry per line (CR LF, LF or CR); a trailing line break adds no entry.
[[nodiscard]] QStringList linesOf(const QString& text);

} // namespace kovaro
