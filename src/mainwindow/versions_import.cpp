/*
 * Supplies the parts of an import from an earlier version: shared callbacks, the file name,
 * message texts, a count of other users and the version stamp. Callers put them in order; nothing
 * here starts an import.
 */
#include "mainwindow/versions_import.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

VersionsImportAufrufe& versionsImportAufrufe()
{
    // Made at the first call and shared by all callers, so a callback set once is seen everywhere.
    static VersionsImportAufrufe aufrufe;
    return aufrufe;
}

QString FruehereDatenbank(const QString& ordner, int version)
{
    // No separator is added: "alt/" with version 7 gives "alt/kova70.fdb".
    return ordner + (version == 7 ? QStringLiteral("kova70.fdb") : QStringLiteral("kovaro.fdb"));
}

QString FundFrage(int version, const QString& ordner)
{
    // The folder is inserted last, so a "%1" in its name is not taken for a placeholder.
    return QStringLiteral("Daten einer früheren:\r\rKovaro Version %1\r\rwurden in \"%2\" gefunden. Möchten Sie jetzt diese Daten "
                          "importieren?")
        .arg(version)
        .arg(ordner);
}

QString NurEinBenutzerMeldung(int andere)
{
    return QStringLiteral("Der Import kann im Moment nicht durchgeführt werden.\r\rEs sind außer Ihnen zusätzlich noch %1 Benutzer "
                          "an die Kovaro Datenbank angeschlossen.\rStellen Sie sicher, dass alle anderen Benutzer Kovaro geschlossen "
                          "haben.\r\rStarten Sie den Import erneut, wenn alle anderen Benutzer Kovaro geschlossen haben.")
        .arg(andere);
}

int AndereBenutzer(db::Connection& conn)
{
    // The own connection is taken off: 3 attachments give 2, and 0 still gives 0.
    return std::max(0, conn.attachmentCount() - 1);
}

void SetStatusVersion(db::Connection& conn, int version)
{
    // Without a where clause, every row of STATUS is set.
    db::Query q(conn, QStringLiteral("update STATUS set VERSION=:VERSION"));
    q.bind("VERSION", version).exec();
    conn.commitRetaining();
}

} // namespace kovaro
