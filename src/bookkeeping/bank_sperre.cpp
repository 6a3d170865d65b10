#include "bookkeeping/bank_sperre.h"

#include "foundation/db/attachments.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

int64_t BankSperre::eigeneVerbindung()
{
    if (m_eigene < 0) {
        Query q(m_conn, QStringLiteral("SELECT CAST(CURRENT_CONNECTION AS BIGINT) AS ID FROM RDB$DATABASE"));
        q.execFirst();
        m_eigene = q.asInt(QStringLiteral("ID"));
    }
    return m_eigene;
}

bool BankSperre::einfuegen(int bankNr)
{
    try {
        Query q(m_conn, QStringLiteral("INSERT INTO KOVALOCK (SATZ, VERBINDUNG) VALUES (:SATZ, CURRENT_CONNECTION)"));
        q.bind("SATZ", bankNr).exec();
    } catch (const db::DbError& e) {
        // A key violation: the row is there; a lock conflict: another claim of the same moment
        // has not committed yet. Either way the bank is not ours now.
        if (e.isUniqueViolation() || e.isLockConflict())
            return false;
        throw;
    }
    m_conn.commitRetaining();
    return true;
}

bool BankSperre::leseBesitzer(int bankNr, bool& gefunden, int64_t& besitzer)
{
    Query q(m_conn, QStringLiteral("SELECT VERBINDUNG FROM KOVALOCK WHERE SATZ = :SATZ"));
    q.bind("SATZ", bankNr);
    gefunden = q.execFirst();
    besitzer = gefunden ? q.asInt(QStringLiteral("VERBINDUNG"), 0) : 0;
    q.close();
    return gefunden;
}

bool BankSperre::Sperren(int bankNr)
{
    for (int versuch = 0; versuch < 2; ++versuch) {
        if (einfuegen(bankNr))
            return true;
        bool gefunden = false;
        int64_t besitzer = 0;
        if (!leseBesitzer(bankNr, gefunden, besitzer))
            continue; // released in between (or its claim still open): one more try
        if (besitzer == eigeneVerbindung())
            return true;
        if (besitzer != 0 && db::attachmentIds(m_conn).contains(besitzer))
            return false;
        // A leftover: only that row goes, so that a live claim made meanwhile survives.
        Query del(m_conn, besitzer == 0 ? QStringLiteral("DELETE FROM KOVALOCK WHERE SATZ = :SATZ AND VERBINDUNG IS NULL")
                                        : QStringLiteral("DELETE FROM KOVALOCK WHERE SATZ = :SATZ AND VERBINDUNG = :ALT"));
        del.bind("SATZ", bankNr);
        if (besitzer != 0)
            del.bind("ALT", besitzer);
        try {
            del.exec();
        } catch (const db::DbError& e) {
            if (!e.isLockConflict())
                throw;
            return false; // another workstation is removing or taking it over right now
        }
        m_conn.commitRetaining();
    }
    return false;
}

bool BankSperre::SperrenAlle(const QList<int>& bankNummern)
{
    QList<int> neu;
    for (int bank : bankNummern) {
        const bool vorher = Haelt(bank);
        if (!Sperren(bank)) {
            FreigebenAlle(neu);
            return false;
        }
        if (!vorher)
            neu << bank;
    }
    return true;
}

void BankSperre::Freigeben(int bankNr)
{
    Query q(m_conn, QStringLiteral("DELETE FROM KOVALOCK WHERE SATZ = :SATZ AND VERBINDUNG = CURRENT_CONNECTION"));
    q.bind("SATZ", bankNr).exec();
    m_conn.commitRetaining();
}

void BankSperre::FreigebenAlle(const QList<int>& bankNummern)
{
    for (int bank : bankNummern)
        Freigeben(bank);
}

bool BankSperre::Haelt(int bankNr)
{
    bool gefunden = false;
    int64_t besitzer = 0;
    return leseBesitzer(bankNr, gefunden, besitzer) && besitzer == eigeneVerbindung();
}

int BankSperre::VerwaisteLoeschen(db::Connection& conn)
{
    // The rows first, the attachments after: a row's holder was attached when it wrote the row,
    // so a live one is in the list read later.
    QList<std::pair<int, int64_t>> zeilen;
    {
        Query q(conn, QStringLiteral("SELECT SATZ, VERBINDUNG FROM KOVALOCK"));
        for (q.exec(); q.next();)
            zeilen.append({int(q.asInt(QStringLiteral("SATZ"))), q.asInt(QStringLiteral("VERBINDUNG"), 0)});
    }
    if (zeilen.isEmpty())
        return 0;
    const QList<int64_t> lebende = db::attachmentIds(conn);
    int geloescht = 0;
    Query ohne(conn, QStringLiteral("DELETE FROM KOVALOCK WHERE SATZ = :SATZ AND VERBINDUNG IS NULL"));
    Query mit(conn, QStringLiteral("DELETE FROM KOVALOCK WHERE SATZ = :SATZ AND VERBINDUNG = :ALT"));
    for (const auto& [satz, besitzer] : zeilen) {
        if (besitzer != 0 && lebende.contains(besitzer))
            continue;
        Query& q = besitzer == 0 ? ohne : mit;
        q.bind("SATZ", satz);
        if (besitzer != 0)
            q.bind("ALT", besitzer);
        q.exec();
        geloescht += int(q.rowsAffected());
    }
    conn.commitRetaining();
    return geloescht;
}

} // namespace kovaro
