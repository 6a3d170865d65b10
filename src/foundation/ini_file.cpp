/*
 * Reads and edits INI files by loading the whole file into a list of lines for each call. Lines
 * are parsed again whenever they are looked at, so the text itself is the only state and untouched
 * lines keep their wording. Reads search a temporary Document. Writes load one, change its lines
 * in memory and store it with a single save, which is why several changes that belong together
 * should share one Document. Lookups use the first section of a name and the first matching key in
 * it.
 */
#include "foundation/ini_file.h"

#include "foundation/text_files.h"

#include <QFile>
#include <QLocale>

#include <optional>

namespace kovaro {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// A line of the file as the profile functions see it.
struct ParsedLine
{
    // Other covers blank lines, comments and lines without "=". Lookups skip them, but they stay
    // in the file.
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QString name;  ///< section or key name, trimmed
    QString value; ///< value of a key line, trimmed
};

// Classifies one line without regard to its neighbours. The section test comes first, so "[a=b]"
// is a section and not a key.
ParsedLine parseLine(const QString& line)
{
    ParsedLine p;
    const QString t = line.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        p.kind = ParsedLine::Kind::Section;
        // For "[Db]" the bracket is at 3, so two characters are taken. Without a closing bracket
        // the length -1 takes the rest of the line.
        p.name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return p;
    }
    if (t.startsWith(u';') || t.startsWith(u'#'))
        return p;
    // Only the first "=" separates, so "url=a=b" has the name "url" and the value "a=b".
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return p;
    p.kind = ParsedLine::Kind::Key;
    p.name = t.left(eq).trimmed();
    p.value = t.mid(eq + 1).trimmed();
    return p;
}

/// The file's lines, read at once and written back at once.
class Document
{
public:
    explicit Document(const QString& fileName, FileAccess access = FileAccess::Default) : m_fileName(fileName), m_access(access)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return; // a missing or unreadable file reads as empty
        const QString text = decodeUtf8OrWindows1252(file.readAll());
        // One CRLF anywhere makes save() use CRLF for the whole file. A new file gets plain line
        // feeds.
        if (text.contains(QLatin1String("\r\n")))
            m_eol = QStringLiteral("\r\n");
        m_lines = text.split(u'\n');
        for (QString& l : m_lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        // "a\n" splits into "a" and an empty string. As save() adds a final break itself, keeping
        // the empty entry would lengthen the file by a blank line on each save.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast(); // the final line break
    }

    void save() const { writeFileReplacing(m_fileName, (m_lines.join(m_eol) + m_eol).toUtf8(), m_access); }

    [[nodiscard]] qsizetype size() const { return m_lines.size(); }
    [[nodiscard]] ParsedLine line(qsizetype i) const { return parseLine(m_lines[i]); }

    /// Header line of the first section of that name, or -1.
    [[nodiscard]] qsizetype findSection(const QString& section, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < size(); ++i) {
            const ParsedLine p = line(i);
            if (p.kind == ParsedLine::Kind::Section && sameName(p.name, section))
                return i;
        }
        return -1;
    }

    /// The line after the last line of the section that starts at `header`.
    [[nodiscard]] qsizetype sectionEnd(qsizetype header) const
    {
        // The result is exclusive and equals size() for the last section, so it serves directly as
        // a loop bound and for computing a length.
        qsizetype i = header + 1;
        while (i < size() && line(i).kind != ParsedLine::Kind::Section)
            ++i;
        return i;
    }

    /// The key lines of the section, in order (empty when the section is missing).
    [[nodiscard]] std::vector<qsizetype> keyLines(const QString& section) const
    {
        std::vector<qsizetype> out;
        // A later section of the same name is not searched, so its keys stay invisible to lookups.
        const qsizetype header = findSection(section);
        if (header < 0)
            return out;
        for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i)
            if (line(i).kind == ParsedLine::Kind::Key)
                out.push_back(i);
        return out;
    }

    [[nodiscard]] std::optional<qsizetype> findKey(const QString& section, const QString& key) const
    {
        for (const qsizetype i : keyLines(section))
            if (sameName(line(i).name, key))
                return i;
        return std::nullopt;
    }

    void setValue(const QString& section, const QString& key, const QString& value)
    {
        if (const auto i = findKey(section, key)) {
            // Keeps the spelling of the name found in the file but drops the blanks around it:
            // writing 2 to " Port = 1" under "port" gives "Port=2". Of duplicate keys the first is
            // changed, which is also the one that reads return.
            m_lines[*i] = line(*i).name + u'=' + value;
            return;
        }
        const qsizetype header = findSection(section);
        if (header < 0) {
            appendSection(section, {{key, value}});
            return;
        }
        // After the section's last key, so that comments and blank lines before the next section stay there.
        const std::vector<qsizetype> keys = keyLines(section);
        // A section without keys gets the new line directly below its header.
        m_lines.insert(keys.empty() ? header + 1 : keys.back() + 1, key + u'=' + value);
    }

    /// Removes every section of that name with its lines; false when there was none.
    bool eraseSection(const QString& section)
    {
        bool erased = false;
        // Removal moves the following lines up to index header, so the search goes on from there.
        // Comments and blank lines before the next header are removed with the section.
        for (qsizetype header = findSection(section); header >= 0; header = findSection(section, header)) {
            m_lines.remove(header, sectionEnd(header) - header);
            erased = true;
        }
        return erased;
    }

    // Adds the section without looking for an existing one, so callers must first make sure that
    // there is none. A blank line sets it off unless the file is empty or already ends with one.
    void appendSection(const QString& section, const QList<std::pair<QString, QString>>& values)
    {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section + u']');
        for (const auto& [key, value] : values)
            m_lines.append(key + u'=' + value);
    }

    bool deleteKey(const QString& section, const QString& key)
    {
        bool deleted = false;
        // Every removal shifts the later lines, so the index is looked up afresh each time.
        // Repeating it also removes duplicates in that section; otherwise the next one would
        // become the value that is read.
        while (const auto i = findKey(section, key)) {
            m_lines.removeAt(*i);
            deleted = true;
        }
        return deleted;
    }

private:
    QString m_fileName;
    FileAccess m_access;
    QStringList m_lines;
    QString m_eol = QStringLiteral("\n");
};

// Keeps a missing key (nullopt) apart from a key with an empty value, so "key=" gives an empty
// string and not the caller's default.
std::optional<QString> readValue(const QString& fileName, const QString& section, const QString& key)
{
    const Document doc(fileName);
    if (const auto i = doc.findKey(section, key))
        return doc.line(*i).value;
    return std::nullopt;
}

} // namespace

IniFile::IniFile(QString fileName, FileAccess access) : m_fileName(std::move(fileName)), m_access(access) {}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return readValue(m_fileName, section, key).value_or(defaultValue);
}

namespace {

// A line break left in a value would start a new line, which the next read could take for a key or
// a section. "\r\n" becomes two blanks.
QString oneLine(QString value)
{
    return value.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Document doc(m_fileName, m_access);
    doc.setValue(section, key, oneLine(value));
    doc.save();
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    // A missing key gives empty text, which fails to convert and so leads to the default, just
    // like text that is no number.
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    int value = 0;
    // "0x1F" and "$1F" both give 31. A bare "0x" goes on to the decimal conversion, fails there
    // and gives the default, as does a number too large for int.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && text.size() > 2)
        value = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else
        value = text.toInt(&ok);
    return ok ? value : defaultValue;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default travels as 1 or 0 through ReadInteger, so a word such as "true" in the file
    // counts as unreadable and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    QString text = ReadString(section, key, QString());
    // A text with thousands separators does not convert: "1.234,5" becomes "1.234.5" and gives the
    // default.
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : defaultValue;
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QStringList IniFile::ReadSection(const QString& section) const
{
    const Document doc(m_fileName);
    QStringList keys;
    // A key that occurs twice in the section is listed twice.
    for (const qsizetype i : doc.keyLines(section))
        keys << doc.line(i).name;
    return keys;
}

QStringList IniFile::ReadSections() const
{
    const Document doc(m_fileName);
    QStringList sections;
    for (qsizetype i = 0; i < doc.size(); ++i) {
        const ParsedLine p = doc.line(i);
        // Repeated sections appear once, in their first spelling. Sections without keys are listed
        // too, although SectionExists denies them.
        if (p.kind == ParsedLine::Kind::Section && !sections.contains(p.name, Qt::CaseInsensitive))
            sections << p.name;
    }
    return sections;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    const Document doc(m_fileName);
    QStringList values;
    for (const qsizetype i : doc.keyLines(section)) {
        const ParsedLine p = doc.line(i);
        // Rebuilt from the trimmed parts, so "a = 1" in the file is returned as "a=1".
        values << p.name + u'=' + p.value;
    }
    return values;
}

void IniFile::EraseSection(const QString& section)
{
    Document doc(m_fileName, m_access);
    // Saving only after a removal leaves the file untouched, or still absent, when there was no
    // such section.
    if (doc.eraseSection(section))
        doc.save();
}

void IniFile::ReplaceSection(const QString& section, const QList<std::pair<QString, QString>>& values)
{
    QList<std::pair<QString, QString>> lines;
    for (const auto& [key, value] : values)
        lines.append({key, oneLine(value)});
    Document doc(m_fileName, m_access);
    // Erasing first meets appendSection's requirement and also clears duplicate sections. Both
    // steps happen in memory before the one save.
    doc.eraseSection(section);
    doc.appendSection(section, lines);
    doc.save();
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Document doc(m_fileName, m_access);
    if (doc.deleteKey(section, key))
        doc.save();
}

void IniFile::WriteEntries(const QList<Entry>& entries)
{
    Document doc(m_fileName, m_access);
    // Entries act on the same Document in turn, so a later entry for the same key overrides an
    // earlier one.
    for (const Entry& e : entries) {
        if (e.value)
            doc.setValue(e.section, e.key, oneLine(*e.value));
        else
            doc.deleteKey(e.section, e.key);
    }
    // Runs even when no entry changed anything, unlike in DeleteKey.
    doc.save();
}

bool IniFile::SectionExists(const QString& section) const
{
    return !Document(m_fileName).keyLines(section).empty();
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    // A key with an empty value exists, which lets callers tell "set to nothing" from "never set".
    return readValue(m_fileName, section, key).has_value();
}

} // namespace kovaro
