// The owners' introduction as delivered before was longer than the statement line that takes it
// (NKMASTER.EINL_ZEILE1 holds 250 characters), so every owners' letter printed it cut off inside a
// word. Houses still holding that text word for word get the shorter one delivered now; a text the
// manager has changed stays as it is.
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/schema_migrations.h"

#include <QList>

namespace kovaro {

namespace {

const QString kEinleitungAlt = QStringLiteral(
    "anbei erhalten Sie die Hausgeldabrechnung für den oben genannten Abrechnungszeitraum. Die Kosten wurden nach den in der "
    "Gemeinschaftsordnung oder durch Beschluss festgelegten Verteilerschlüsseln verteilt und Ihren Hausgeldvorauszahlungen "
    "gegenübergestellt.");
const QString kEinleitungNeu = QStringLiteral(
    "anbei erhalten Sie die Hausgeldabrechnung für den oben genannten Abrechnungszeitraum. Die Kosten wurden nach den in der "
    "Gemeinschaftsordnung oder durch Beschluss festgelegten Verteilerschlüsseln verteilt und Ihren Vorauszahlungen "
    "gegenübergestellt.");

/// The houses whose owners' introduction is the one delivered before.
QList<int> haeuserMitAlterEinleitung(db::Connection& c)
{
    QList<int> haeuser;
    if (!schemaHasColumn(c, QStringLiteral("OBJEKTE"), QStringLiteral("ABRWEGEINLTEXT")))
        return haeuser;
    db::Query q(c, QStringLiteral("SELECT ONR, ABRWEGEINLTEXT FROM OBJEKTE WHERE CHAR_LENGTH(ABRWEGEINLTEXT) = :L"));
    q.bind("L", int(kEinleitungAlt.size()));
    for (q.exec(); q.next();)
        if (q.asString(QStringLiteral("ABRWEGEINLTEXT")) == kEinleitungAlt)
            haeuser << int(q.asInt(QStringLiteral("ONR")));
    q.close();
    return haeuser;
}

[[maybe_unused]] const bool einleitungRegistriert = [] {
    registerSchemaMigration({QStringLiteral("Einleitung Hausgeldabrechnung gekürzt"),
                             [](db::Connection& c) { return !haeuserMitAlterEinleitung(c).isEmpty(); },
                             [](db::Connection& c) {
                                 db::Query u(c, QStringLiteral("UPDATE OBJEKTE SET ABRWEGEINLTEXT = :T WHERE ONR = :ONR"));
                                 for (const int onr : haeuserMitAlterEinleitung(c))
                                     u.bind("T", kEinleitungNeu).bind("ONR", onr).exec();
                                 c.commitRetaining();
                             }});
    return true;
}();

} // namespace

} // namespace kovaro
