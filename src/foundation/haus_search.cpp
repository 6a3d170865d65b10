#include "foundation/haus_search.h"

#include "foundation/db/connection.h"

namespace kovaro {

namespace {

// Longer than any column searched, so cutting a longer text changes no result.
constexpr int kMaxSuchText = 255;

} // namespace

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
    if (search) {
        bool isNumber = false;
        number = text.toLongLong(&isNumber);
        if (isNumber && number == 0)
            search = false; // "0" lists every house
        // Only a number a house can have is compared with ONR (a SMALLINT).
        byNumber = isNumber && number >= 1 && number <= 32767;
    }
    if (search) {
        const QString t = QStringLiteral("UPPER(CAST(:T AS VARCHAR(%1) CHARACTER SET UTF8))").arg(kMaxSuchText);
        sql += QStringLiteral(" AND (");
        if (byNumber)
            sql += QStringLiteral("ONR = :NR OR ");
        sql += QStringLiteral("POSITION(%1 IN UPPER(OBEZ)) > 0 OR POSITION(%1 IN UPPER(OSTRASSE)) > 0"
                              " OR POSITION(%1 IN UPPER(OPLZORT)) > 0)")
                   .arg(t);
    }
    if (filter.nurWeg)
        sql += QStringLiteral(" AND BSONST > 0");
    sql += QStringLiteral(" ORDER BY ONR");

    db::Query q(conn, sql);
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
    const int nr = itemText.left(3).toInt(&ok);
    return ok ? nr : -1;
}

} // namespace kovaro
