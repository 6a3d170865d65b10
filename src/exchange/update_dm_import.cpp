/*
 * Replaces the current database with an updated copy of an older one, doing the risky work on the
 * copy so that the current file is untouched until two renames swap them. The main connection is
 * closed, the copy is probed through a separate connection, then the main connection opens it for
 * UpdateStructure and the balance recalculation. Failures up to the swap end in one handler that
 * drops the copy and reconnects. After the swap, document templates are read back from the
 * displaced file and user layouts from the report database beside the old file, each through a
 * temporary second connection, and errors there do not undo the import.
 */
#include "exchange/datensicherung.h"
#include "exchange/imp_pfad.h"
#include "exchange/update_dm.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/progress.h"
#include "foundation/wait_cursor.h"
#include "reports/qrreport_store.h"
#include "reports/report_layout.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace kovaro {

namespace {

/// The server part of a connection string ("host:" or "host/port:"), empty for a local path.
QString serverPraefix(const QString& datenbank)
{
    if (datenbank.startsWith(u'/'))
        return {};
    // One test covers no colon (-1), a leading colon (0) and a drive letter (1). "C:\k.fdb" gives
    // an empty prefix, while "server:/data/k.fdb" has its colon at 6 and gives "server:". A host
    // name of a single letter is therefore read as a drive.
    const qsizetype doppelpunkt = datenbank.indexOf(u':');
    // A drive letter ("C:") belongs to the path.
    if (doppelpunkt <= 1)
        return {};
    return datenbank.left(doppelpunkt + 1);
}

// Complement of serverPraefix: prefix plus path is again the whole string. For
// "server:/data/k.fdb" the prefix has 7 characters, which leaves "/data/k.fdb" for the file system
// calls.
QString dateiPfad(const QString& datenbank)
{
    return datenbank.mid(serverPraefix(datenbank).size());
}

// A DbError carries its text as a QString; any other exception offers just the narrow what(),
// which is decoded with the local 8-bit encoding.
QString fehlerText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

/// The tables every database of the previous version has and the update alters.
const QStringList kPflichtTabellen = {QStringLiteral("STATUS"), QStringLiteral("OBJEKTE"), QStringLiteral("KONTEN"),
                                      QStringLiteral("BUCHUNG")};

// Used only together with fehlschlag, because the text tells the user that the original database
// is back in place.
const QString kImportFehler = QStringLiteral("Datenimport konnte nicht durchgeführt werden. Datenbank konnte nicht aktualisiert "
                                             "werden. Die Originaldatenbank wurde wiederhergestellt.");

} // namespace

// The suffix goes behind the whole name, so the copy lies in the same directory as the database
// and the later swap is a plain rename: "/data/k.fdb" becomes "/data/k.fdb_versionsimport".
QString TUpdate_DM::ImportKopie(const QString& dbDatei)
{
    return dbDatei + QStringLiteral("_versionsimport");
}

// Callers pass the server prefix along with the path, so the second connection goes through the
// same server as the main one.
db::ConnectParams TUpdate_DM::zweiteVerbindung(const QString& datenbank) const
{
    db::ConnectParams p(datenbank);
    p.user = m_main.AdminUser;
    p.password = m_main.AdminPassword;
    return p;
}

// The hook stands in for the plain disconnect instead of adding to it, so it has to close the main
// connection itself before the import opens another file there.
void TUpdate_DM::trennenAufruf()
{
    if (trennen)
        trennen();
    else
        m_main.Disconnect();
}

// The fallback connects by m_databaseName. After the swap that name belongs to the updated file,
// so the same call serves both the failure path and the successful end.
void TUpdate_DM::verbindenAufruf()
{
    if (verbinden)
        verbinden();
    else
        m_main.Connect(m_databaseName);
}

QString TUpdate_DM::kopiePruefen(const QString& datenbank) const
{
    db::Connection k;
    try {
        k.attach(zweiteVerbindung(datenbank));
    } catch (const std::exception& e) {
        const QString text = fehlerText(e);
        // The outdated file format is recognised by the wording of the server's message. It gets
        // its own instructions, since the file is a valid database that has to be converted by
        // backup and restore first.
        if (text.contains(QStringLiteral("on-disk structure"), Qt::CaseInsensitive))
            // The old engine writes the backup; only this program's engine restores it into a file
            // of the structure it opens.
            return QStringLiteral("Die Datenbank der früheren Version liegt in einem älteren Dateiformat vor, das der "
                                  "Datenbankserver dieser Version nicht öffnen kann. Bitte sichern Sie die Datenbank mit dem "
                                  "Sicherungsprogramm (gbak) der früheren Version und stellen Sie die Sicherung mit dem "
                                  "Sicherungsprogramm dieser Version (gbak von Firebird 3) wieder her. Starten Sie den Import "
                                  "danach erneut.\n\nFehler: ") +
                   text;
        return QStringLiteral("Die gewählte Datei ist keine Datenbank, die geöffnet werden kann.\n\nFehler: ") + text;
    }
    try {
        QStringList fehlend;
        for (const QString& tabelle : kPflichtTabellen) {
            // Unquoted table names are stored in upper case in the catalogue, so the names are
            // compared as they stand. Missing tables are collected rather than reported at the
            // first one, and the message lists them together.
            db::Query q(k, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"));
            q.bind("T", tabelle);
            if (!q.execFirst())
                fehlend << tabelle;
        }
        // The probe has to let go of the copy, because the main connection opens the same file
        // next.
        k.detach();
        if (!fehlend.isEmpty())
            return QStringLiteral("Die gewählte Datenbank ist keine Kovaro Datenbank: es fehlen die Tabellen %1.")
                .arg(fehlend.join(QStringLiteral(", ")));
    } catch (const std::exception& e) {
        k.detach();
        return QStringLiteral("Die gewählte Datenbank kann nicht gelesen werden.\n\nFehler: ") + fehlerText(e);
    }
    return {};
}

bool TUpdate_DM::ImportFruehereVersion(const QString& ordner, const QString& datei)
{
    const QString praefix = serverPraefix(m_databaseName);
    const QString dbDatei = dateiPfad(m_databaseName);
    // Copying and renaming work on the local file system, so the path without its server part must
    // exist on this machine. "server:/data/k.fdb" passes when /data/k.fdb is a file here.
    if (!QFileInfo(dbDatei).isFile()) {
        MsgDlg(QStringLiteral("Ein Datenimport kann nur vom Kovaro Server PC durchgeführt werden. Bitte führen Sie den "
                              "Datenimport aus einer älteren Version direkt auf dem Kovaro Server durch."),
               mtInformation, 0, mbOK);
        return false;
    }
    // The old program wrote its names in any case.
    QString alt = datei;
    // When the lookup finds nothing, alt keeps the given name and the existence test before the
    // copy turns it into an error message.
    if (!QFileInfo(alt).isFile()) {
        const QFileInfo info(datei);
        const QString gefunden = ImpPfad::Eintrag(info.path().isEmpty() ? ordner : info.path(), info.fileName());
        if (!gefunden.isEmpty())
            alt = gefunden;
    }

    // Held in an optional so that the wait cursor can be ended before a message box opens; a
    // second reset does nothing.
    std::optional<WaitCursor> warten(std::in_place);
    auto status = [this](const QString& text) {
        if (m_progress)
            m_progress->setText(text);
    };
    status(QStringLiteral("Datenimport läuft. Abhängig von der Datenbankgröße und der PC-Leistung kann der Vorgang bis zu "
                          "einigen Minuten dauern."));

    trennenAufruf();
    const QString kopie = ImportKopie(dbDatei);
    // Before the swap the current database stays where it is: a failure removes the copy and connects it again.
    auto fehlschlag = [&](const QString& text) {
        // Depending on how far the import got, the main connection may be open on the copy, which
        // must be released before the file can be removed.
        m_main.Disconnect();
        QFile::remove(kopie);
        try {
            verbindenAufruf();
        } catch (const std::exception& e) {
            warten.reset();
            MsgDlg(QStringLiteral("Die Verbindung zur Datenbank konnte nicht wiederhergestellt werden.\n\nFehler: ") + fehlerText(e),
                   mtError, 0, mbOK);
        }
        status(QStringLiteral("Datenimport nicht möglich."));
        warten.reset();
        if (!text.isEmpty())
            MsgDlg(text, mtError, 0, mbOK);
        return false;
    };

    // QFile::copy does not overwrite, so a copy left by an interrupted import would block this
    // one.
    QFile::remove(kopie);
    if (!QFile::exists(alt) || !QFile::copy(alt, kopie))
        return fehlschlag(QStringLiteral("Grund 1: Datenimport kann nicht durchgeführt werden. Keine Zugriffsrechte zum Kopieren "
                                         "der Datenbank vorhanden. Bitte Administrator verständigen.\n\nGrund 2: Bitte stellen "
                                         "Sie sicher, dass die alte Version Kovaro 7 geschlossen ist!"));
    // A copy of a read-only file is read-only too; the update writes into it.
    QFile::setPermissions(kopie, QFile::permissions(kopie) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (const QString grund = kopiePruefen(praefix + kopie); !grund.isEmpty())
        return fehlschlag(kImportFehler + QStringLiteral("\n\n") + grund);

    status(QStringLiteral("Datenbank erfolgreich kopiert. Datenbankstruktur wird jetzt aktualisiert."));
    try {
        // Plainly connected: the connect's own upgrade would run before the update's migrations.
        m_main.Connect(praefix + kopie);
        // Under its own name the copy is its own report database too: a second attachment that
        // would hold the structure changes back as another user's.
        m_main.IBDatabaseBerichte.detach();
    } catch (const std::exception& e) {
        return fehlschlag(kImportFehler + QStringLiteral("\n\nFehler: ") + fehlerText(e));
    }
    // Steps already committed by a failed update do no harm: they are in the copy, which
    // fehlschlag deletes.
    if (!UpdateStructure())
        return fehlschlag(kImportFehler);
    try {
        // The old program's stored balances are taken from the postings again.
        db::Query(c(), QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN")).exec();
        c().commitRetaining();
    } catch (const std::exception& e) {
        warten.reset();
        MsgDlg(QStringLiteral("Die Kontostände konnten nicht aktualisiert werden.\n\nFehler: ") + fehlerText(e), mtError, 0, mbOK);
        return fehlschlag(kImportFehler);
    }
    // Both files must be closed before they are renamed.
    m_main.Disconnect();

    // The updated copy takes the current file's place; the current file stays beside it.
    const QString sicherung = DatensicherungLauf::SicherheitsKopie(dbDatei);
    // QFile::rename refuses an existing target, so the safety copy of an earlier import gives way
    // to the new one.
    QFile::remove(sicherung);
    if (!QFile::rename(dbDatei, sicherung))
        return fehlschlag(kImportFehler);
    if (!QFile::rename(kopie, dbDatei)) {
        // The current file gets its name back first, because fehlschlag reconnects by that name.
        QFile::rename(sicherung, dbDatei);
        return fehlschlag(kImportFehler);
    }
    // The swap is done at this point, so a failed connect no longer goes through fehlschlag; the
    // updated file stays in place.
    try {
        verbindenAufruf();
    } catch (const std::exception& e) {
        warten.reset();
        MsgDlg(QStringLiteral("Die Daten wurden übernommen, die Verbindung zur Datenbank konnte aber nicht hergestellt werden. "
                              "Ein Neustart ist erforderlich.\n\nFehler: ") +
                   fehlerText(e),
               mtError, 0, mbOK);
        return false;
    }

    status(QStringLiteral("Bitte warten. Berichte werden importiert."));
    // The templates come from the database that was current until now, the layouts from the folder
    // of the old one. Both need the new connection as their target.
    ImportDocumentTemplates(praefix + sicherung);
    const int ausgelassen = ImportUserReports(alt);
    warten.reset();
    status(QStringLiteral("Fertig."));
    QString text = QStringLiteral("Datenimport erfolgreich durchgeführt.");
    if (ausgelassen > 0)
        text += QStringLiteral(" Nicht übernommen wurden eigene Berichte der früheren Version in einem Format, das Kovaro "
                               "nicht lesen kann: %1.")
                    .arg(ausgelassen);
    MsgDlg(text + QStringLiteral(" Ein Neustart ist erforderlich. Kovaro wird jetzt geschlossen."), mtInformation, 0, mbOK);
    return true;
}

void TUpdate_DM::ImportDocumentTemplates(const QString& vorher)
{
    db::Connection& ziel = m_main.IBDatabase1;
    db::Connection quelle;
    try {
        quelle.attach(zweiteVerbindung(vorher));
        db::Query q(quelle, QStringLiteral("SELECT BEZEICHNUNG, ZUSATZ, BEARBEITER, TREE_IDX, DATEI FROM DOKUMENTVORLAGEN ORDER BY NR"));
        q.exec();
        const QDateTime jetzt = QDateTime::currentDateTime();
        while (q.next()) {
            db::Query ins(ziel, QStringLiteral("INSERT INTO DOKUMENTVORLAGEN (NR, BEZEICHNUNG, ZUSATZ, BEARBEITER, TREE_IDX, DATEI, "
                                               "DATUMZEIT) VALUES (:NR, :BEZEICHNUNG, :ZUSATZ, :BEARBEITER, :TREE_IDX, :DATEI, "
                                               ":DATUMZEIT)"));
            // A fresh number from the generator keeps the row from colliding with templates that
            // came with the old database; the source NR only sets the order.
            ins.bind("NR", m_main.NextGeneratorId(QStringLiteral("DOKUMENTVORLAGEN_GEN")));
            ins.bind("BEZEICHNUNG", q.value(QStringLiteral("BEZEICHNUNG")));
            ins.bind("ZUSATZ", q.value(QStringLiteral("ZUSATZ")));
            ins.bind("BEARBEITER", q.value(QStringLiteral("BEARBEITER")));
            ins.bind("TREE_IDX", q.value(QStringLiteral("TREE_IDX")));
            ins.bind("DATEI", q.value(QStringLiteral("DATEI")));
            ins.bind("DATUMZEIT", jetzt);
            ins.exec();
        }
        q.close();
        // One commit after the loop makes the templates all or nothing: an error in a later row
        // also rolls back the earlier ones.
        ziel.commitRetaining();
    } catch (const std::exception&) {
        // The rollback can fail too, for instance on a lost connection; that is swallowed so that
        // the finished import is not reported as failed.
        try {
            ziel.rollbackRetaining();
        } catch (const std::exception&) {
        }
    }
    quelle.detach();
}

int TUpdate_DM::ImportUserReports(const QString& datei)
{
    const QFileInfo info(dateiPfad(datei));
    QString berichte = ImpPfad::Eintrag(info.path(), QStringLiteral("berichte.fdb"));
    // An old installation without a report database has nothing to take over, which counts as zero
    // layouts left out.
    if (berichte.isEmpty())
        return 0;
    db::Connection& ziel = m_main.IBDatabaseBerichte;
    db::Connection quelle;
    int ausgelassen = 0;
    try {
        quelle.attach(zweiteVerbindung(serverPraefix(m_databaseName) + berichte));
        db::Query q(quelle, QStringLiteral("SELECT NR, TYP, NAME, DATUM, REPORT FROM QRREPORT WHERE NR >= :NR ORDER BY NR"));
        q.bind("NR", reports::kFirstUserReportNr);
        q.exec();
        while (q.next()) {
            const QString text = q.asString(QStringLiteral("REPORT"));
            // Parsing serves only as a test of the format; the stored text is inserted unchanged.
            // With old layouts 1000, 1001 and 1002, where 1001 already exists and 1002 cannot be
            // parsed, 1000 is added and the result is 1, since existing numbers are not counted.
            if (!reports::ReportLayout::fromJson(text.toUtf8(), nullptr)) {
                ++ausgelassen;
                continue;
            }
            // A number the current database already has stays as it is.
            db::SavepointScope zeile(ziel, QStringLiteral("BERICHT_IMPORT"));
            try {
                db::Query ins(ziel, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, DATUM, REPORT) "
                                                   "VALUES (:NR, :TYP, :NAME, :DATUM, :REPORT)"));
                ins.bind("NR", q.value(QStringLiteral("NR")));
                ins.bind("TYP", q.value(QStringLiteral("TYP")));
                ins.bind("NAME", q.value(QStringLiteral("NAME")));
                ins.bind("DATUM", q.value(QStringLiteral("DATUM")));
                ins.bind("REPORT", text);
                ins.exec();
                // Reached only when the insert succeeded. A database error is caught per row, so
                // the loop goes on and the rows inserted before it remain for the commit; any
                // other exception ends the loop and rolls all of them back.
                zeile.release();
            } catch (const db::DbError&) {
            }
        }
        q.close();
        ziel.commitRetaining();
    } catch (const std::exception&) {
        try {
            ziel.rollbackRetaining();
        } catch (const std::exception&) {
        }
    }
    quelle.detach();
    // After an error this is the count reached up to then.
    return ausgelassen;
}

} // namespace kovaro
