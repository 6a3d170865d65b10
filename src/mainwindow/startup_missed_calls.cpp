/*
 * Carries the missed calls from one run to the next by copying them between numbered INI sections
 * and a table in memory. The two sides run in opposite directions, since section 1 and the last
 * table row both hold the newest call. load() therefore counts the sections down, and save() walks
 * the rows from the end.
 */
#include "mainwindow/startup_missed_calls.h"

#include "foundation/ini_file.h"
#include "foundation/db/query.h"
#include "foundation/datasets/memory_dataset.h"

#include <QDateTime>

namespace kovaro {

namespace {
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

QString section(int n)
{
    return QStringLiteral("TAPITEL%1").arg(n);
}

// The formats are tried from the longest to the shortest, because each has to match the whole
// text. Empty or unreadable text gives 1 January 2008, 00:00, so a loaded row has a valid time in
// any case.
QDateTime readDateTime(const QString& text)
{
    for (const QString& format : {kDateTimeFormat, QStringLiteral("dd.MM.yyyy HH:mm"), QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), format);
        if (t.isValid())
            return t;
    }
    return QDateTime(QDate(2008, 1, 1), QTime(0, 0));
}
} // namespace

void MissedCalls::load(const IniFile& ini, MemoryDataset& table)
{
    table.disableControls();
    for (int n = Kept; n >= 1; --n) {
        const QString telNr = ini.ReadString(section(n), QStringLiteral("TELNR"), QStringLiteral("0"));
        const QString name = ini.ReadString(section(n), QStringLiteral("NAME"), QString());
        if (telNr == u"0" || name.isEmpty())
            continue;
        table.appendRow({telNr, name,
                         readDateTime(ini.ReadString(section(n), QStringLiteral("DATUM"), QString())),
                         ini.ReadString(section(n), QStringLiteral("KATEGORIE"), QStringLiteral("Unbekannt"))});
    }
    table.enableControls();
}

void MissedCalls::save(IniFile& ini, MemoryDataset& table)
{
    table.disableControls();
    // Fields are read from the current row, so the loop moves the table's position; it is put back
    // at the end.
    const int current = table.currentRow();
    int n = 0;
    // With 25 rows, rows 24 down to 5 become sections 1 to 20; with 3 rows, sections 4 to 20 are
    // erased below.
    for (int row = table.rowCount() - 1; row >= 0 && n < Kept; --row) {
        table.setCurrentRow(row);
        const QString s = section(++n);
        const db::DbValue when = table.fieldValue(QStringLiteral("DATZEIT"));
        const QDateTime* t = std::get_if<QDateTime>(&when);
        ini.ReplaceSection(s, {{QStringLiteral("TELNR"), db::toString(table.fieldValue(QStringLiteral("TELNR")))},
                               {QStringLiteral("NAME"), db::toString(table.fieldValue(QStringLiteral("NAME")))},
                               {QStringLiteral("DATUM"), t ? t->toString(kDateTimeFormat) : QString()},
                               {QStringLiteral("KATEGORIE"), db::toString(table.fieldValue(QStringLiteral("KATEGORIE")))}});
    }
    for (int k = n + 1; k <= Kept; ++k)
        ini.EraseSection(section(k));
    if (current >= 0 && current < table.rowCount())
        table.setCurrentRow(current);
    table.enableControls();
}

} // namespace kovaro
