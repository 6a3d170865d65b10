/*
 * Registers schema steps during static initialisation that bring an older archive up to date:
 * binary documents, wider text columns and folders built from categories. Each step written here
 * pairs a check with an action, both given the connection. The checks read Firebird's system
 * tables and the stored rows, so a database already in shape answers no and keeps its data.
 */
#include "documents/archiv_upgrade.h"

#include "documents/ordner_baum.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/schema_migrations.h"

namespace kovaro {

bool ArchivHatKategorien(db::Connection& conn)
{
    {
        // The system table is asked first because the query on KATEGORIE below cannot be prepared
        // when the column does not exist.
        db::Query c(conn, QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name='NACHWEIS' "
                                         "and rdb$field_name='KATEGORIE'"));
        if (!c.execFirst())
            return false;
        c.close();
    }
    // Null and empty categories do not count; one filled record is enough, so the search stops at
    // the first hit.
    db::Query q(conn, QStringLiteral("select first 1 NR from NACHWEIS where KATEGORIE is not null and KATEGORIE<>''"));
    const bool ja = q.execFirst();
    q.close();
    return ja;
}

void ArchivOrdnerNachKategorien(db::Connection& conn)
{
    // Leaving here before the delete is what keeps the existing groups of an archive without
    // categories.
    if (!ArchivHatKategorien(conn))
        return;
    conn.executeImmediate(QStringLiteral("delete from ARCHIV_TREE"));
    // The deletion is committed on its own, so a rollback while the folders are built does not
    // bring the old rows back.
    conn.commitRetaining();
    NachweisOrdnerAusKategorien(conn, QStringLiteral("Ordner"), 0);
}

namespace {

bool archivTabelleFehlt(db::Connection& c, const QString& table)
{
    // Firebird stores unquoted names in upper case and the comparison is exact, so the table name
    // has to be passed in upper case.
    db::Query q(c, QStringLiteral("select 1 from rdb$relations where rdb$relation_name=:T"));
    q.bind("T", table);
    const bool da = q.execFirst();
    q.close();
    return !da;
}

/// Length in characters of a text column; 0 when it is missing.
int archivSpaltenLaenge(db::Connection& c, const QString& table, const QString& field)
{
    db::Query q(c, QStringLiteral("select fs.rdb$character_length as L from rdb$relation_fields r join rdb$fields fs "
                                  "on fs.rdb$field_name = r.rdb$field_source where r.rdb$relation_name=:T "
                                  "and r.rdb$field_name=:F"));
    q.bind("T", table).bind("F", field);
    const int n = q.execFirst() ? int(q.asInt(QStringLiteral("L"))) : 0;
    q.close();
    return n;
}

// Builds a step that only widens. With `laenge` 80 the check accepts a column of 40, but refuses
// 80, 120 and also 0, which stands for a missing column.
SchemaMigration archivSpalteVerbreitern(const QString& table, const QString& field, int laenge)
{
    return {QStringLiteral("%1.%2 %3").arg(table, field).arg(laenge),
            [=](db::Connection& c) {
                const int n = archivSpaltenLaenge(c, table, field);
                return n > 0 && n < laenge;
            },
            [=](db::Connection& c) {
                // Prepared statements kept in the cache may still use the table, which can block
                // the ALTER, so they go first.
                c.clearStatementCache();
                c.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR (%3) CHARACTER SET WIN1252")
                                       .arg(table, field)
                                       .arg(laenge));
                c.commitRetaining();
            }};
}

/// The archive's steps for databases of an older version, added to the main database's list.
[[maybe_unused]] const bool archivUpgradeRegistriert = [] {
    // Both tables have the same three columns to convert, so each gets the same steps.
    for (const QString& t : {QStringLiteral("NACHWEIS"), QStringLiteral("TERMINE")}) {
        registerSchemaMigration(binaryBlobMigration(t + QStringLiteral(".DATEI binaer"), t, QStringLiteral("DATEI"), 19));
        registerSchemaMigration(archivSpalteVerbreitern(t, QStringLiteral("BETREFF"), 80));
        registerSchemaMigration(archivSpalteVerbreitern(t, QStringLiteral("DOKUMENT"), 255));
    }
    // An archive without folders gets them: the defaults of the table, or its categories as folders.
    registerSchemaMigration({QStringLiteral("ARCHIV_TREE aus Kategorien"),
                             [](db::Connection& c) {
                                 return archivTabelleFehlt(c, QStringLiteral("ARCHIV_TREE"))
                                     && !archivTabelleFehlt(c, QStringLiteral("NACHWEIS")) && ArchivHatKategorien(c);
                             },
                             [](db::Connection& c) { ArchivOrdnerNachKategorien(c); }});
    // The value itself is not used; the constant exists so that its initialiser runs the
    // registrations at program start.
    return true;
}();

} // namespace

} // namespace kovaro
