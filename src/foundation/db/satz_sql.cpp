/*
 * Builds the text of an insert or an update from lists of column names, with a named placeholder
 * for each value.
 */
#include "foundation/db/satz_sql.h"

namespace kovaro::db {

QString SatzSpeichernSql(const QString& tabelle, const QStringList& schluessel, const QStringList& felder, bool neu)
{
    const auto parameter = [](const QString& f) -> QString { return u':' + f; };
    const auto zuweisung = [](const QString& f) -> QString { return f + QStringLiteral(" = :") + f; };
    QStringList teile;
    if (neu) {
        const QStringList spalten = schluessel + felder;
        for (const QString& f : spalten)
            teile << parameter(f);
        // Key ONR and field KNR give "(ONR, KNR) values (:ONR, :KNR)". The multi-argument arg()
        // replaces in one pass, so a % in a name is not expanded again.
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(tabelle, spalten.join(QStringLiteral(", ")), teile.join(QStringLiteral(", ")));
    }
    for (const QString& f : felder)
        teile << zuweisung(f);
    QStringList bedingung;
    for (const QString& f : schluessel)
        bedingung << zuweisung(f);
    return QStringLiteral("update %1 set %2 where %3")
        .arg(tabelle, teile.join(QStringLiteral(", ")), bedingung.join(QStringLiteral(" and ")));
}

} // namespace kovaro::db
