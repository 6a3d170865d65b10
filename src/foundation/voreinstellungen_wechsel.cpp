/*
 * Carries out those changes of preferences that rewrite stored data: the currency in the main and
 * report databases, the DATEV account table and the telephone lookup table. The larger rewrites
 * run inside a savepoint that is released after their last statement, and then commit with the
 * transaction retained. That commit takes along whatever else is pending on the connection, so
 * callers should not have half-finished work there.
 */
#include "foundation/voreinstellungen_wechsel.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/report_currency.h"
#include "foundation/tvars.h"

namespace kovaro::VoreinstellungenWechsel {

// Works on two connections with a transaction each. An exception from the replacement, from
// `progress` or from the update leaves the block before either savepoint is released, and nothing
// is committed.
void WaehrungUmstellen(TVars& vars, db::Connection& main, db::Connection& reports, const QString& alt,
                       const QString& neu, int land, const std::function<void(const QString&)>& progress)
{
    {
        db::SavepointScope layouts(reports, QStringLiteral("WAEHRUNG"));
        db::SavepointScope row(main, QStringLiteral("WAEHRUNG"));
        ReplaceReportCurrency(reports, alt, neu, progress);
        // The former symbol is kept beside the new one: a change from DM to EUR stores EUR in
        // GELDSYMBOL and DM in WARGELDSYMBOL.
        db::Query u(main, QStringLiteral("UPDATE STATUS SET GELDSYMBOL = :G, WARGELDSYMBOL = :W, LAND = :L "
                                         "WHERE NR = (SELECT MIN(NR) FROM STATUS)"));
        u.bind("G", neu).bind("W", alt).bind("L", land).exec();
        row.release();
        layouts.release();
    }
    // Both are written: the reports first, since a failure there is the likelier one and leaves
    // the main database untouched.
    try {
        reports.commitRetaining();
    } catch (...) {
        // The savepoints are already released here, so both transactions are rolled back as a
        // whole, including earlier uncommitted work on them.
        reports.rollbackRetaining();
        main.rollbackRetaining();
        throw;
    }
    main.commitRetaining();
    // Set after both commits, so on an exception the running program keeps showing the old
    // currency.
    vars.WarGeldSymbol = alt;
    vars.GeldSymbol = neu;
}

// The number of accounts that would lose their assignment if DatevKontenrahmenWechseln were called
// with `zuordnungenAufheben`.
int64_t DatevZuordnungen(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT COUNT(*) AS ANZ FROM KONTEN WHERE DATEVKNR IS NOT NULL"));
    return q.execFirst() ? q.asInt("ANZ") : 0;
}

// DATEVS04 is the target for both charts, despite its name; `skr03` merely selects the table it is
// filled from. Without `zuordnungenAufheben` the numbers in KONTEN stay as they are while the
// table behind them changes.
void DatevKontenrahmenWechseln(db::Connection& c, bool skr03, bool zuordnungenAufheben,
                               const std::function<void(const QString&)>& progress)
{
    {
        db::SavepointScope unit(c, QStringLiteral("DATEV_WECHSEL"));
        if (zuordnungenAufheben)
            db::Query(c, QStringLiteral("UPDATE KONTEN SET DATEVKNR = NULL")).exec();
        // Emptied first, so that no accounts of the previous chart remain among the new ones.
        db::Query(c, QStringLiteral("DELETE FROM DATEVS04")).exec();
        db::Query read(c, skr03 ? QStringLiteral("SELECT KNR, KONTO, FINANZ, ART, STEXP FROM SKR03 ORDER BY KNR")
                                : QStringLiteral("SELECT KNR, KONTO, FINANZ, ART, STEXP FROM SKR04 ORDER BY KNR"));
        db::Query insert(c, QStringLiteral("INSERT INTO DATEVS04 (KNR, KONTO, FINANZ, ART, STEXP) "
                                           "VALUES (:KNR, :KONTO, :FINANZ, :ART, :STEXP)"));
        for (read.exec(); read.next();) {
            if (progress)
                progress(QStringLiteral("Importiere: %1 %2").arg(read.asInt("KNR")).arg(read.asString("KONTO")));
            // One insert statement serves all rows; clearing it keeps values of the previous row
            // out of the next.
            insert.clearBindings();
            for (const char* column : {"KNR", "KONTO", "FINANZ", "ART", "STEXP"})
                insert.bind(QString::fromLatin1(column), read.value(QString::fromLatin1(column)));
            insert.exec();
        }
        unit.release();
    }
    c.commitRetaining();
}

void TapitelNeuAufbauen(db::Connection& c)
{
    // Each source renames its columns to ID and TEL1 to TEL3, so a single loop can read residents,
    // owners and suppliers alike. `keyColumn` is the TAPITEL column that receives the ID.
    struct Source
    {
        const char* keyColumn;
        const char* sql;
    };
    static const Source sources[] = {
        {"BID", "SELECT ID, BTEL AS TEL1, BTEL2 AS TEL2, BHANDY AS TEL3 FROM BEWOHNER "
                "WHERE BTEL IS NOT NULL OR BTEL2 IS NOT NULL OR BHANDY IS NOT NULL ORDER BY 1"},
        {"EID", "SELECT EIGNR AS ID, ETEL1 AS TEL1, ETEL2 AS TEL2, EHANDY AS TEL3 FROM EIGADR "
                "WHERE ETEL1 IS NOT NULL OR ETEL2 IS NOT NULL OR EHANDY IS NOT NULL ORDER BY 1"},
        {"LIEFID", "SELECT KNR AS ID, TEL1, TEL2, MOBIL AS TEL3 FROM LIEFERAN "
                   "WHERE TEL1 IS NOT NULL OR TEL2 IS NOT NULL OR MOBIL IS NOT NULL ORDER BY 1"},
    };
    {
        db::SavepointScope unit(c, QStringLiteral("TAPITEL_NEU"));
        db::Query(c, QStringLiteral("DELETE FROM TAPITEL")).exec();
        for (const Source& s : sources) {
            // A column name cannot be a bound parameter and has to be put into the text.
            const QString key = QString::fromLatin1(s.keyColumn); // the table above, never input
            db::Query insert(c, QStringLiteral("INSERT INTO TAPITEL (%1, TEL1, TEL2, TEL3) VALUES (:ID, :TEL1, :TEL2, :TEL3)")
                                    .arg(key));
            db::Query read(c, QString::fromLatin1(s.sql));
            for (read.exec(); read.next();) {
                // All four parameters are bound anew for each row, so nothing is left over from
                // the last one. A double holds whole numbers of up to 15 digits exactly.
                insert.bind("ID", read.asInt("ID"))
                    .bind("TEL1", double(TVars::PhoneToNumber(read.asString("TEL1"))))
                    .bind("TEL2", double(TVars::PhoneToNumber(read.asString("TEL2"))))
                    .bind("TEL3", double(TVars::PhoneToNumber(read.asString("TEL3"))));
                insert.exec();
            }
        }
        unit.release();
    }
    c.commitRetaining();
}

// A single statement, so no savepoint is used; the table is empty for good once this returns.
void TapitelLeeren(db::Connection& c)
{
    db::Query(c, QStringLiteral("DELETE FROM TAPITEL")).exec();
    c.commitRetaining();
}

// Valid results lie in 0..255, which leaves -1 free for unreadable or empty text. " 9 " gives 9
// and "300" gives 44, the same low byte that VoreinstellungenIni keeps.
int AmtsvorwahlWert(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? (value & 0xFF) : -1;
}

} // namespace kovaro::VoreinstellungenWechsel
