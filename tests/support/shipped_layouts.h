#pragma once

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "reports/report_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kovaro::test {

/// Puts the shipped layouts of report kind `typ` into the report store behind `berichte`, as a new
/// installation has them; false when one cannot be read.
inline bool GelieferteLayoutsAblegen(db::Connection& berichte, const QString& typ)
{
    const QString folder = QStringLiteral(":/data/reports/layouts/");
    IniFile ini(folder + QStringLiteral("QRREPORT.INI"));
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.qr2")})) {
        if (ini.ReadString(file, QStringLiteral("Typ"), QString()) != typ)
            continue;
        QFile f(folder + file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        db::Query q(berichte, QStringLiteral("update or insert into QRREPORT (NR, TYP, NAME, REPORT) values (:NR, :TYP, :NAME, :R) "
                                             "matching (NR)"));
        q.bind("NR", QFileInfo(file).baseName().toLongLong())
            .bind("TYP", typ)
            .bind("NAME", ini.ReadString(file, QStringLiteral("Name"), QString()))
            .bind("R", QString::fromUtf8(f.readAll()))
            .exec();
    }
    berichte.commitRetaining();
    return true;
}

/// Counts the reports that went to the printer, printing nothing.
class ZaehlDrucker : public reports::PrintTarget
{
public:
    bool printPages(const reports::PageSet&, QString*) override
    {
        ++gedruckt;
        return true;
    }
    int gedruckt = 0;
};

} // namespace kovaro::test
