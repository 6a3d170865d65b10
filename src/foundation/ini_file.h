#pragma once

#include "foundation/text_files.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace kovaro {

/// A settings file in the Windows INI format with the Windows profile semantics the settings rely on:
/// section and key names compared without regard to case, plain values (everything after the first
/// "=" to the line end, trimmed; no quoting or escaping), a missing file or key gives the caller's
/// default. Every call opens, reads or writes, and closes the file, so two objects on one file see
/// each other's writes. Files are read as UTF-8, or as Windows-1252 when they are not valid UTF-8,
/// and written as UTF-8, keeping the other sections, keys, their order and comments (lines starting
/// with ";" or "#"). Writes create the folder when missing and throw FileError when they fail; a
/// file of FileAccess::OwnerOnly (one that holds passwords) is never open to others, not even while
/// it is first written.
class IniFile
{
public:
    explicit IniFile(QString fileName, FileAccess access = FileAccess::Default);

    [[nodiscard]] const QString& fileName() const { return m_fileName; }

    [[nodiscard]] QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    /// Line breaks in the value become blanks: a value is one line.
    void WriteString(const QString& section, const QString& key, const QString& value);
    /// Decimal, or hexadecimal with "0x" or "$"; anything else gives the default.
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    /// Any integer, non-zero meaning true; anything else gives the default.
    [[nodiscard]] bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    /// "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);
    /// Reads "1.5" and the "1,5" that German systems wrote.
    [[nodiscard]] double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    /// Writes with a decimal point, the shortest text that reads back exactly ("1.5").
    void WriteFloat(const QString& section, const QString& key, double value);

    /// The key names of the section, in file order.
    [[nodiscard]] QStringList ReadSection(const QString& section) const;
    /// The section names, in file order.
    [[nodiscard]] QStringList ReadSections() const;
    /// "key=value" per key of the section.
    [[nodiscard]] QStringList ReadSectionValues(const QString& section) const;
    void EraseSection(const QString& section);
    /// Replaces the section by these keys and values (in this order) with one write of the file; the
    /// section then stands at the end of the file. Values are made one line as by WriteString.
    void ReplaceSection(const QString& section, const QList<std::pair<QString, QString>>& values);
    void DeleteKey(const QString& section, const QString& key);

    /// One key of WriteEntries: the value to write, or none to delete the key.
    struct Entry
    {
        QString section;
        QString key;
        std::optional<QString> value;
    };
    /// Writes and deletes these keys, in this order, with one write of the file; values are made
    /// one line as by WriteString.
    void WriteEntries(const QList<Entry>& entries);
    /// True when the section holds at least one key (an empty section counts as missing).
    [[nodiscard]] bool SectionExists(const QString& section) const;
    [[nodiscard]] bool ValueExists(const QString& section, const QString& key) const;

private:
    QString m_fileName;
    FileAccess m_access;
};

} // namespace kovaro
