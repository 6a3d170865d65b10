#pragma once
// The checks of the billing firm's A, D and W files on any bytes. The checks look houses, units and
// users up, so the targets share a small database made once per run in a temporary folder: house 1
// with units 1 and 2, and two users of the exchange with their occupancy ends.
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "heatingcosts/exchange_format.h"
#include "heatingcosts/exchange_import.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kovaro {
// The checks read the exchange version from the settings only when asked for the current one; the
// targets name the version themselves.
TVars* Vars = nullptr;
} // namespace kovaro

namespace kovaro::fuzz {

inline db::Connection& pruefDatenbank()
{
    static QTemporaryDir* dir = nullptr;
    static db::Connection* conn = nullptr;
    if (conn)
        return *conn;
    dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kovaro-fuzz-XXXXXX"));
    QString error;
    if (!dir->isValid() || !db::prepareFirebirdEnvironment(dir->path() + QStringLiteral("/firebird"), &error)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
        std::abort();
    }
    conn = new db::Connection;
    conn->create(db::ConnectParams(dir->path() + QStringLiteral("/pruef.fdb")), 8192, db::WriteMode::Buffered);
    for (const char* sql : {
             "CREATE TABLE OBJEKTE (ONR SMALLINT NOT NULL PRIMARY KEY, OBEZ VARCHAR(27))",
             "CREATE TABLE WOHNUNG (ONR SMALLINT NOT NULL, ENR SMALLINT NOT NULL, EBEZ VARCHAR(25), PRIMARY KEY (ONR, ENR))",
             "CREATE TABLE HK_WOHN (ONR SMALLINT NOT NULL, ENR SMALLINT NOT NULL, WOHNBIS DATE NOT NULL, ABRFIRMA_ID VARCHAR(20))",
         }) {
        db::Query(*conn, QString::fromLatin1(sql)).exec();
        conn->commit();
    }
    for (const char* sql : {
             "INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus Eins')",
             "INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (1, 1, 'EG links')",
             "INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (1, 2, 'EG rechts')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNBIS, ABRFIRMA_ID) VALUES (1, 1, '2025-12-31', '001001.00')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNBIS, ABRFIRMA_ID) VALUES (1, 2, '2025-06-30', '001002.00')",
         })
        db::Query(*conn, QString::fromLatin1(sql)).exec();
    conn->commit();
    return *conn;
}

/// Checks the bytes as a file of `art` in `version` and holds the outcome to what the reading relies
/// on: one verdict per record, every protocol line numbered, the protocols made from it, and the same
/// outcome a second time. A value the database refuses ends the reading with its error message, as in
/// the program; anything else that escapes is a finding.
inline int pruefe(const std::uint8_t* data, std::size_t size, heating::RueckSatz art, heating::ExchangeVersion version)
{
    const QStringList lines = heating::recordLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    db::Connection& conn = pruefDatenbank();
    const auto check = [&] {
        switch (art) {
        case heating::RueckSatz::A:
            return heating::CheckASaetze(conn, lines, version);
        case heating::RueckSatz::D:
            return heating::CheckDSaetze(conn, lines, version);
        case heating::RueckSatz::W:
            break;
        }
        return heating::CheckWSaetze(conn, lines);
    };
    try {
        const heating::Pruefung p = check();
        if (p.gueltig.size() != size_t(lines.size()))
            __builtin_trap();
        int ungueltig = 0;
        for (const bool g : p.gueltig)
            ungueltig += g ? 0 : 1;
        if (ungueltig > p.fehler.size() || (ungueltig == 0) != p.fehler.isEmpty() || p.gueltige() + ungueltig != lines.size())
            __builtin_trap();
        for (const QStringList* liste : {&p.fehler, &p.warnungen})
            for (const QString& z : *liste)
                if (!z.startsWith(QLatin1String("Satznr.:  ")))
                    __builtin_trap();
        if (art == heating::RueckSatz::A && !p.warnungen.isEmpty())
            __builtin_trap();
        const heating::ProtokollBericht fehler = heating::PrepareProtokoll(1, art, p);
        const heating::ProtokollBericht warnungen = heating::PrepareProtokoll(2, art, p);
        if (fehler.zeilen != p.fehler || warnungen.zeilen != p.warnungen || fehler.titel.isEmpty())
            __builtin_trap();
        const heating::Pruefung wieder = check();
        if (wieder.fehler != p.fehler || wieder.warnungen != p.warnungen || wieder.gueltig != p.gueltig)
            __builtin_trap();
    } catch (const db::DbError&) {
        conn.rollbackRetaining();
    }
    return 0;
}

} // namespace kovaro::fuzz
