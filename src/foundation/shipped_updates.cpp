/*
 * Brings shipped SQL scripts and report layouts into the databases and returns the names of what
 * was applied. Scripts are tracked by name in a text list in STATUS, layouts by the date stored
 * beside them in QRREPORT. In both cases an item that is skipped or fails to go in is not
 * recorded, so a later call considers it again. Each run commits its own work, and the folder
 * helpers accept an empty folder as the default one.
 */
#include "foundation/shipped_updates.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/ini_file.h"
#include "foundation/text_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace kovaro {

// The leading ":/" makes this a Qt resource path, so the default files come from the program
// itself and not from the disk.
const QString ShippedUpdates::DefaultFolder = QStringLiteral(":/data/foundation/skripte/");
const QString ShippedUpdates::DefaultLayoutFolder = QStringLiteral(":/data/reports/layouts/");
const QString ShippedUpdates::ScriptList = QStringLiteral("serviceneu.lst");
const QString ShippedUpdates::LayoutIni = QStringLiteral("QRREPORT.INI");

namespace {

// The exception for an unreadable file is not caught in this class; it ends the running script or
// layout update and reaches the caller.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Die Datei " + path.toStdString() + " kann nicht gelesen werden.");
    return decodeUtf8OrWindows1252(f.readAll());
}

// Used for the list file and for the text in STATUS alike, so that names from both are trimmed the
// same way and can be compared directly.
QStringList nonEmptyLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString& line : text.split(lineBreak))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

} // namespace

// Applying it twice changes nothing, which lets the methods below normalise a folder their caller
// has already normalised.
QString ShippedUpdates::folderOrDefault(const QString& folder)
{
    QString f = folder.isEmpty() ? DefaultFolder : folder;
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString ShippedUpdates::layoutFolderOrDefault(const QString& folder)
{
    // The layout default is put in before the call, because folderOrDefault would turn an empty
    // folder into the script folder.
    return folderOrDefault(folder.isEmpty() ? DefaultLayoutFolder : folder);
}

bool ShippedUpdates::hasScripts(const QString& folder)
{
    return QFile::exists(folderOrDefault(folder) + ScriptList);
}

bool ShippedUpdates::hasLayouts(const QString& folder)
{
    return QFile::exists(layoutFolderOrDefault(folder) + LayoutIni);
}

QStringList ShippedUpdates::runServiceScripts(db::Connection& main, const QString& folder, bool rerunAll)
{
    const QString dir = folderOrDefault(folder);
    if (!hasScripts(dir))
        return {};
    const QStringList names = nonEmptyLines(readText(dir + ScriptList));

    QStringList done;
    // With `rerunAll` the list stays empty, so every listed script is due, and the text saved
    // afterwards holds just those that succeeded this time.
    if (!rerunAll) {
        // Reads the row with the lowest NR, the same one the update below writes.
        db::Query status(main, QStringLiteral("SELECT SERVICENEU FROM STATUS ORDER BY NR"));
        if (status.execFirst())
            done = nonEmptyLines(status.asString("SERVICENEU"));
    }

    QStringList ran;
    for (const QString& name : names) {
        // As names are added to `done` during the loop, a name listed twice runs once if its first
        // run succeeded.
        if (done.contains(name))
            continue;
        const QString path = dir + name + QStringLiteral(".sql");
        if (!QFile::exists(path))
            continue; // stays open until a later version ships the file
        // An error stops this script only; the loop goes on with the next name.
        const auto result = db::ScriptRunner::run(main, readText(path), db::ScriptRunner::OnError::Stop);
        if (!result.ok())
            continue; // tried again next time
        done << name;
        ran << name;
    }
    if (!ran.isEmpty()) {
        // Writes the earlier names together with the new ones, one per line, as nonEmptyLines
        // reads them back.
        db::Query u(main, QStringLiteral("UPDATE STATUS SET SERVICENEU = :T WHERE NR = (SELECT MIN(NR) FROM STATUS)"));
        u.bind("T", done.join(QStringLiteral("\r\n"))).exec();
        main.commitRetaining();
    }
    return ran;
}

QStringList ShippedUpdates::loadReportLayouts(db::Connection& reports, const QString& folder)
{
    const QString dir = layoutFolderOrDefault(folder);
    if (!hasLayouts(dir))
        return {};
    const IniFile ini(dir + LayoutIni);

    QStringList files;
    for (const QString& f : QDir(dir).entryList(QDir::Files, QDir::Name))
        if (f.endsWith(QStringLiteral(".qr2"), Qt::CaseInsensitive))
            files << f;

    QStringList stored;
    for (const QString& file : files) {
        bool isNumber = false;
        // "12.qr2" gives 12, while "12.a.qr2" has the base name "12.a", is no number and is
        // skipped.
        const int nr = QFileInfo(file).completeBaseName().toInt(&isNumber);
        if (!isNumber)
            continue; // the number of a layout is its file name
        // The INI section is the full file name with its extension, such as [12.qr2].
        const QString name = ini.ReadString(file, QStringLiteral("Name"), QString());
        const QString typ = ini.ReadString(file, QStringLiteral("Typ"), QString());
        if (typ.isEmpty())
            continue; // a layout without kind could never be chosen; an existing row keeps its kind
        const QString path = dir + file;
        // A file without a valid time counts as changed today, so it replaces a layout stored on
        // an earlier day.
        QDate fileDay = QFileInfo(path).lastModified().date();
        if (!fileDay.isValid())
            fileDay = QDate::currentDate();

        db::Query row(reports, QStringLiteral("SELECT NR, DATUM FROM QRREPORT WHERE NR = :INR"));
        row.bind("INR", nr);
        const bool exists = row.execFirst();
        // A row with a null DATUM gives an invalid date, which leads to the update below.
        const QDate storedDay = exists && !row.isNull("DATUM") ? row.asDate("DATUM") : QDate();
        row.close();

        if (!exists) {
            try {
                // Only database errors are tolerated here; an unreadable layout file still ends
                // the whole run.
                db::Query ins(reports, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT, DATUM) "
                                                      "VALUES (:NR, :TYP, :NAME, :REPORT, :DATUM)"));
                ins.bind("NR", nr).bind("TYP", typ).bind("NAME", name).bind("REPORT", readText(path));
                ins.bind("DATUM", fileDay).exec();
                stored << name;
            } catch (const db::DbError&) {
                // A new layout that cannot be stored is left out; the next version tries again.
            }
        } else if (!storedDay.isValid() || fileDay > storedDay) {
            // Whole days are compared: a file from 4 May replaces a layout stored with 3 May, but
            // a second change on 3 May does not.
            db::Query upd(reports, QStringLiteral("UPDATE QRREPORT SET DATUM = :DATUM, REPORT = :REPORT, NAME = :NAME, "
                                                  "TYP = :TYP WHERE NR = :NR"));
            upd.bind("DATUM", fileDay).bind("REPORT", readText(path)).bind("NAME", name).bind("TYP", typ);
            upd.bind("NR", nr).exec();
            stored << name;
        }
    }
    // Reached only when no exception left the loop; new and replaced layouts are committed
    // together.
    reports.commitRetaining();
    return stored;
}

} // namespace kovaro
