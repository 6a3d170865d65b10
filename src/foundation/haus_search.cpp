/*
 * Turns the house picker's filter into a parameterised query and reads the house number back from
 * a list item. The SQL text is assembled first, condition by condition, and the same flags then
 * decide which parameters are bound. Typed text enters only as a parameter and is never spliced
 * into the SQL.
 */
#include "foundation/haus_search.h"

#include "foundation/db/connection.h"
#include "foundation/such_bedingung.h"

namespace kovaro {

bool IsSuchText(const QString& text)
{
    return !text.isEmpty() && text != SucheStartenText;
}

db::Query HausAuswQuery(db::Connection& conn, const HausAuswFilter& filter)
{
    QString sql = QStringLiteral("SELECT ONR, OBEZ, OSTRASSE, OPLZORT FROM OBJEKTE WHERE ONR <> 0");
    if (!filter.alleObjekte)
        sql += QStringLiteral(" AND VERWNR = :VERWNR");

    const QString text = filter.suchText.left(kMaxSuchText);
    bool search = IsSuchText(text);
    bool byNumber = false;
    qlonglong number = 0;
    // "12" searches the texts and also compares ONR with 12. "40000" is a number but lies outside
    // 1 to 32767, so it is looked for in the texts only.
    if (search) {
        bool isNumber = false;
        number = text.toLongLong(&isNumber);
        if (isNumber && number == 0)
            search = false; // "0" lists every house
        // Only a number a house can have is compared with ONR (a SMALLINT).
        byNumber = isNumber && number >= 1 && number <= 32767;
    }
    if (search) {
        sql += QStringLiteral(" AND (");
        if (byNumber)
            sql += QStringLiteral("ONR = :NR OR ");
        sql += TextEnthalten(QStringLiteral("T"), QStringLiteral("UPPER(OBEZ)")) + QStringLiteral(" OR ")
               + TextEnthalten(QStringLiteral("T"), QStringLiteral("UPPER(OSTRASSE)")) + QStringLiteral(" OR ")
               + TextEnthalten(QStringLiteral("T"), QStringLiteral("UPPER(OPLZORT)")) + QStringLiteral(")");
    }
    if (filter.nurWeg)
        sql += QStringLiteral(" AND BSONST > 0");
    sql += QStringLiteral(" ORDER BY ONR");

    db::Query q(conn, sql);
    // Each bind repeats the condition that put its placeholder into the SQL, so the two must
    // change together.
    if (!filter.alleObjekte)
        q.bind("VERWNR", filter.verwalter);
    if (search) {
        q.bind("T", text);
        if (byNumber)
            q.bind("NR", int(number));
    }
    return q;
}

int HausNrOfItem(const QString& itemText)
{
    bool ok = false;
    // Surrounding blanks are ignored, so "12 Hof" gives "12 " and then 12.
    const int nr = itemText.left(3).toInt(&ok);
    return ok ? nr : -1;
}

} // namespace kovaro
