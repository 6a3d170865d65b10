/*
 * Builds an old installation on disk for a test to work on. The constructor fills a fresh pair of
 * databases through one connected data module, disconnects, and copies both files into a temporary
 * folder that lasts as long as the object. Rows are committed before the disconnect, and the
 * copying waits until then, so the copies hold everything written. Problems in the scripts or the
 * copying are recorded as test failures, while the constructor carries on.
 */
#pragma once

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "reports/report_layout.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace kovaro::test {

/// A database of the previous major version with two houses and a posting, and its report database
/// with user layouts: 1000 (a number the current one has), 1001 (readable) and 1002 (the old report
/// format). Both lie in `ordner`/DATEN under the names the old program gave them.
struct PreviousInstallation
{
    static QString previousFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static void run(db::Connection& c, const QString& sql)
    {
        execSql(c, sql);
        c.commitRetaining();
    }

    // Declaration order matters: the folder must exist before the two paths below are built from
    // it. Its destructor deletes the folder with both databases.
    QTemporaryDir dir;
    QString ordner = dir.path() + u'/';
    QString datenbank = ordner + QStringLiteral("DATEN/KOVA70.FDB");

    explicit PreviousInstallation(const QString& extra = QString())
    {
        FreshDatabase files;
        {
            // The inner block ends the data module before the files are copied, while the source
            // databases outside it still exist.
            TMain_DM dm;
            dm.Connect(files.path());
            db::Connection& c = dm.IBDatabase1;
            const auto r = db::ScriptRunner::run(c, previousFile(testDataPath(QStringLiteral("foundation/data/previous_version.sql"))));
            // EXPECT and not ASSERT: a fatal assertion returns from its function with a value,
            // which a constructor does not allow.
            EXPECT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
            c.commitRetaining();
            run(c, QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (4, 'Alt')"));
            run(c, QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (11, 'Lindenweg 3', 4)"));
            run(c, QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (12, 'Birkenallee 7', 4)"));
            run(c, QStringLiteral("UPDATE STATUS SET VERWORT = 'Alt'"));
            // A posting whose balances the old program left behind.
            run(c, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (11, 4000, 'Heizung', 1)"));
            run(c, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (11, 4500, 'Wasser', 1)"));
            run(c, QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, DATUM) "
                                   "VALUES (500, 11, 11, 4000, 4500, 130, '2008-02-15')"));
            // Runs after the posting is inserted, so the insert cannot change it again. The 999 on
            // both accounts does not follow from the single posting of 130.
            run(c, QStringLiteral("UPDATE KONTEN SET KBRUTTO = 999 WHERE ONR = 11"));
            // A test's own script comes last and can build on the rows above, such as houses 11
            // and 12.
            if (!extra.isEmpty()) {
                const auto e = db::ScriptRunner::run(c, extra);
                EXPECT_TRUE(e.ok()) << e.errors.join(u'\n').toStdString();
                c.commitRetaining();
            }
            db::Connection& b = dm.IBDatabaseBerichte;
            // An empty layout in the current JSON form is enough for 1000 and 1001 to be readable;
            // 1002 gets form text that is not JSON.
            const QString lesbar = QString::fromUtf8(reports::ReportLayout{}.toJson());
            for (const auto& [nr, name, text] : {std::tuple{1000, "Alte 1000", lesbar}, std::tuple{1001, "Alte Liste", lesbar},
                                                 std::tuple{1002, "Alter Brief", QStringLiteral("object QuickRep1: TQuickRep")}}) {
                db::Query q(b, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT) VALUES (:NR, 'L', :NAME, :REPORT)"));
                q.bind("NR", nr).bind("NAME", QString::fromUtf8(name)).bind("REPORT", text).exec();
            }
            b.commitRetaining();
            dm.Disconnect();
        }
        // QFile::copy creates no folders, so the target folder has to be there first.
        QDir().mkpath(ordner + QStringLiteral("DATEN"));
        EXPECT_TRUE(QFile::copy(files.path(), datenbank));
        EXPECT_TRUE(QFile::copy(files.reportPath(), ordner + QStringLiteral("DATEN/berichte.fdb")));
    }
};


} // namespace kovaro::test
