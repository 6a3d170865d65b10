/*
 * Stores how a user arranged a grid view, and the switches of a grid, in sections of an INI file
 * and reads them back. Reading goes through SectionValues, which loads a section once and gives a
 * default for numbers and flags that are missing or unreadable. Writing builds the complete
 * section and replaces the old one, so entries of a longer earlier layout do not linger. Both
 * directions must agree on the numbered key names, which key() builds for both.
 */
#include "foundation/grid_layout.h"

#include "foundation/ini_file.h"

#include <QHash>

namespace kovaro {

// Finds a column by name without regard to case; null when there is none. The pointer goes into
// `columns`, so adding or removing columns can invalidate it.
const GridLayout::Column* GridLayout::column(const QString& name) const
{
    for (const Column& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace grid_ini {

namespace {

const QString kAutoWidth = QStringLiteral("AUTOWIDTH");
const QString kIndicator = QStringLiteral("INDICATOR");
const QString kGridLines = QStringLiteral("GRIDLINES");

// Builds a numbered entry name: key("Column", 3, ".Width") gives "Column3.Width".
QString key(const char* prefix, int i, const char* suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(i) + QString::fromLatin1(suffix);
}

/// The section read once (a layout has dozens of keys), keys upper-cased.
class SectionValues
{
public:
    SectionValues(const IniFile& ini, const QString& section)
    {
        for (const QString& line : ini.ReadSectionValues(section)) {
            const qsizetype eq = line.indexOf(u'=');
            // The first of several equal keys wins, and keys that differ only in case count as
            // equal.
            if (!m_values.contains(line.left(eq).toUpper()))
                m_values.insert(line.left(eq).toUpper(), line.mid(eq + 1));
        }
    }
    [[nodiscard]] QString text(const QString& key) const { return m_values.value(key.toUpper()); }
    [[nodiscard]] int number(const QString& key, int defaultValue) const
    {
        bool ok = false;
        const int v = text(key).toInt(&ok);
        // Empty or non-numeric text gives the default, so a missing key needs no separate test.
        return ok ? v : defaultValue;
    }
    // "0" is false and any other integer true; a word such as "yes" gives the default.
    [[nodiscard]] bool flag(const QString& key, bool defaultValue) const { return number(key, defaultValue) != 0; }

private:
    QHash<QString, QString> m_values;
};

} // namespace

QString optionsSection(const QString& gridName)
{
    return gridName + QStringLiteral("_MYOPTIONS");
}

GridOptions readOptions(const IniFile& ini, const QString& gridName)
{
    const SectionValues s(ini, optionsSection(gridName));
    GridOptions o;
    // The defaults are the member initialisers of GridOptions, so they are set in one place.
    o.autoWidth = s.flag(kAutoWidth, o.autoWidth);
    o.indicator = s.flag(kIndicator, o.indicator);
    o.gridLines = s.flag(kGridLines, o.gridLines);
    return o;
}

void writeOptions(IniFile& ini, const QString& gridName, const GridOptions& options)
{
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    ini.ReplaceSection(optionsSection(gridName), {{kAutoWidth, b(options.autoWidth)},
                                                  {kIndicator, b(options.indicator)},
                                                  {kGridLines, b(options.gridLines)}});
}

GridLayout readLayout(const IniFile& ini, const QString& viewName)
{
    const SectionValues s(ini, viewName);
    GridLayout layout;
    const int columns = s.number(QStringLiteral("ColumnCount"), 0);
    // The cap keeps a damaged count from running the loop for long; a negative count reads
    // nothing.
    for (int i = 0; i < columns && i < 1000; ++i) {
        GridLayout::Column c;
        c.name = s.text(key("Column", i)).trimmed();
        // A skipped entry leaves no gap in `columns`, which follows the order of the file; the
        // place on screen is in `position`.
        if (c.name.isEmpty() || layout.column(c.name))
            continue;
        c.position = s.number(key("Column", i, ".Position"), -1);
        c.width = s.number(key("Column", i, ".Width"), -1);
        c.visible = s.flag(key("Column", i, ".Visible"), true);
        layout.columns.push_back(c);
    }
    const int sorts = s.number(QStringLiteral("SortCount"), 0);
    for (int i = 0; i < sorts && i < 1000; ++i) {
        const QString name = s.text(key("Sort", i)).trimmed();
        if (!name.isEmpty())
            layout.sortKeys.push_back({name, s.flag(key("Sort", i, ".Descending"), false)});
    }
    const int groups = s.number(QStringLiteral("GroupCount"), 0);
    for (int i = 0; i < groups && i < 1000; ++i) {
        const QString name = s.text(key("Group", i)).trimmed();
        if (!name.isEmpty() && !layout.groupColumns.contains(name, Qt::CaseInsensitive))
            layout.groupColumns << name;
    }
    // Without this key the box is shown exactly when there are groups.
    layout.groupBox = s.flag(QStringLiteral("GroupBox"), !layout.groupColumns.isEmpty());
    return layout;
}

void writeLayout(IniFile& ini, const QString& viewName, const GridLayout& layout)
{
    QList<std::pair<QString, QString>> v;
    const auto num = [](int n) { return QString::number(n); };
    v.append({QStringLiteral("Version"), num(1)});
    // The counts tell readLayout how many numbered entries to look for, so they must match the
    // loops; it takes at most 1000 of each.
    v.append({QStringLiteral("ColumnCount"), num(int(layout.columns.size()))});
    for (int i = 0; i < int(layout.columns.size()); ++i) {
        const GridLayout::Column& c = layout.columns[size_t(i)];
        v.append({key("Column", i), c.name});
        v.append({key("Column", i, ".Position"), num(c.position)});
        v.append({key("Column", i, ".Width"), num(c.width)});
        v.append({key("Column", i, ".Visible"), num(c.visible ? 1 : 0)});
    }
    v.append({QStringLiteral("SortCount"), num(int(layout.sortKeys.size()))});
    for (int i = 0; i < int(layout.sortKeys.size()); ++i) {
        v.append({key("Sort", i), layout.sortKeys[size_t(i)].column});
        v.append({key("Sort", i, ".Descending"), num(layout.sortKeys[size_t(i)].descending ? 1 : 0)});
    }
    v.append({QStringLiteral("GroupCount"), num(int(layout.groupColumns.size()))});
    for (int i = 0; i < layout.groupColumns.size(); ++i)
        v.append({key("Group", i), layout.groupColumns[i]});
    v.append({QStringLiteral("GroupBox"), num(layout.groupBox ? 1 : 0)});
    ini.ReplaceSection(viewName, v);
}

} // namespace grid_ini

} // namespace kovaro
