/*
 * Builds the two display lines of the house held in `HxvZustand`, reads and writes the two state
 * values in INITSTAT.INI, and tests whether SET_A has a row. The INI functions open the file anew
 * on each call. Writing through `alt` or `dataStatSetzen` leaves the `initStat` and `dataStat`
 * fields of an `HxvZustand` as they were.
 */
#include "heatingcosts/hxv_zustand.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"

#include <QDir>

namespace kovaro::heating {

QString HxvZustand::hausZeile() const
{
    return u' ' + aktOnr + QStringLiteral(": ") + aktObez + QStringLiteral(", ") + aktOStrasse + QStringLiteral(", ") +
           aktOPlzOrt;
}

QString HxvZustand::hausPfeilZeile() const
{
    return aktOnr + QStringLiteral(" -> ") + aktObez + QStringLiteral(", ") + aktOStrasse + QStringLiteral(", ") +
           aktOPlzOrt;
}

namespace initstat {

namespace {
const QString kIst = QStringLiteral("IST");
const QString kFehlt = QStringLiteral("ERROR");
} // namespace

QString pfad(const QString& settingsDir)
{
    return QDir(settingsDir).filePath(QStringLiteral("INITSTAT.INI"));
}

QString initStat(const QString& settingsDir)
{
    return IniFile(pfad(settingsDir)).ReadString(QStringLiteral("INITSTAT"), kIst, kFehlt);
}

QString dataStat(const QString& settingsDir)
{
    return IniFile(pfad(settingsDir)).ReadString(QStringLiteral("DATASTAT"), kIst, kFehlt);
}

void alt(const QString& settingsDir)
{
    IniFile(pfad(settingsDir)).WriteString(QStringLiteral("INITSTAT"), kIst, QStringLiteral("OLD"));
}

void dataStatSetzen(const QString& settingsDir, const QString& wert)
{
    IniFile(pfad(settingsDir)).WriteString(QStringLiteral("DATASTAT"), kIst, wert);
}

} // namespace initstat

bool SetAHatZeilen(db::Connection& conn)
{
    // One row settles the question, so the select asks for no more than the first.
    db::Query q(conn, QStringLiteral("SELECT FIRST 1 ONR FROM SET_A"));
    const bool ja = q.execFirst();
    q.close();
    return ja;
}

} // namespace kovaro::heating
