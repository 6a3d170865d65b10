/*
 * Parses a "|"-separated dialog filter into entries and renders entries as Qt name filters.
 */
#include "foundation/file_filter.h"

namespace kovaro {

std::vector<FileFilterEntry> ParseFileFilter(const QString& filter)
{
    std::vector<FileFilterEntry> out;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in pairs, so a last description without masks is dropped: "A|*.a|B" gives
    // one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileFilterEntry e;
        e.description = parts[i].trimmed();
        for (const QString& m : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            e.masks << m.trimmed();
        out.push_back(e);
    }
    return out;
}

QStringList QtNameFilters(const std::vector<FileFilterEntry>& entries)
{
    QStringList out;
    for (const FileFilterEntry& e : entries) {
        const QString masks = e.masks.join(u' ');
        // Text from the first bracket on is cut, so "Word (*.doc)" does not list its masks twice.
        out << (e.description.contains(u'(') ? e.description.section(u'(', 0, 0).trimmed() : e.description) +
                   QStringLiteral(" (") + masks + u')';
    }
    return out;
}

} // namespace kovaro
