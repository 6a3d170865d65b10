/*
 * Works out which numbers are still free and creates records under them. The list functions read
 * the numbers in use and hand them to FreeNumbers, which returns the gaps as text. Such a list is
 * only a snapshot, so NummerNehmen settles the number at save time by trying it and moving on
 * after a collision.
 */
#include "foundation/free_numbers.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

#include <unordered_set>

namespace kovaro {

namespace {

// Collects the numbers in use, from the first column of the result.
std::vector<int> freeNumbersOf(db::Query& q)
{
    std::vector<int> out;
    for (q.exec(); q.next();)
        out.push_back(int(q.asInt(q.columnName(0))));
    return out;
}

} // namespace

QStringList FreeNumbers(const std::vector<int>& used, int max)
{
    const std::unordered_set<int> taken(used.begin(), used.end());
    QStringList out;
    for (int n = 1; n <= max; ++n)
        if (!taken.contains(n))
            out << QStringLiteral("%1").arg(n, 3, 10, QChar(u'0'));
    return out;
}

QStringList FreeHausNummern(db::Connection& conn)
{
    db::Query q(conn, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE ONR <> 0 ORDER BY ONR"));
    return FreeNumbers(freeNumbersOf(q), MaxNeueHausNr);
}

QStringList FreeWohnungNummern(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("SELECT ENR FROM WOHNUNG WHERE ONR = :ONR ORDER BY ENR"));
    q.bind("ONR", onr);
    return FreeNumbers(freeNumbersOf(q), MaxWohnungNr);
}

int NummerNehmen(db::Connection& conn, int nummer, int hoechste, const std::function<void(int nummer)>& anlegen,
                 bool sicherungspunkt)
{
    for (;; ++nummer) {
        try {
            if (!sicherungspunkt) {
                anlegen(nummer);
                return nummer;
            }
            // The scope lies inside the try block, so it has ended before the catch below decides
            // about the next number.
            db::SavepointScope versuch(conn, QStringLiteral("KOVARO_NUMMER"));
            anlegen(nummer);
            versuch.release();
            return nummer;
        } catch (const db::DbError& e) {
            // Tested only after a try, so a start above `hoechste` still gets one attempt.
            if (nummer >= hoechste || !(e.isUniqueViolation() || e.isLockConflict()))
                throw;
        }
    }
}

} // namespace kovaro
