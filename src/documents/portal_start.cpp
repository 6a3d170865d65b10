/*
 * Launches the upload program and keeps a database flag that says it is running. starten() does
 * the checks without lasting effect first (online, access, program file) and claims the flag last,
 * so an early refusal leaves the database unchanged. From the claim on, the flag has to be cleared
 * again: by starten() itself when the start fails, or by programmEnde() when the launcher's own
 * process ends.
 */
#include "documents/portal_start.h"

#include "foundation/db/attachments.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"

#include <QFileInfo>
#include <QProcess>

namespace kovaro {

const QString PortalStart::MeldungOffline =
    QStringLiteral("Der PC verfügt momentan über keine Internetverbindung. Das Portal kann nicht gestartet werden.");
const QString PortalStart::MeldungZugang =
    QStringLiteral("Bevor Sie Dokumente im Internet erstmalig veröffentlichen können, müssen Ihre Zugangsdaten "
                   "überprüft werden.\r\rKlicken Sie im nachfolgenden Fenster den Schalter \"Ich bin bereits Mitglied "
                   "und habe Zugangsdaten erhalten\" und geben Sie danach Ihre Zugangsdaten ein.");
const QString PortalStart::MeldungNichtGefunden =
    QStringLiteral("Die Portalanwendung zum Übertragen von Dokumenten ins Internet wurde nicht gefunden. Klicken Sie "
                   "bitte den Hilfe-Schalter für weitere Informationen.");
const QString PortalStart::MeldungGestartet =
    QStringLiteral("Das Portal zum Übertragen ist bereits gestartet und kann nicht erneut gestartet werden. Hinweis "
                   "Netzwerkversion: Das Portal kann auch auf einem anderen Arbeitsplatz bereits gestartet sein.");

PortalStart::PortalStart(QString progDir, PortalStartDienste dienste, QObject* parent)
    : QObject(parent), m_progDir(std::move(progDir)), m_dienste(std::move(dienste))
{
}

PortalStart::~PortalStart()
{
    // A QProcess ends its program when it is destroyed; the upload program must outlive us.
    if (m_prozess && m_prozess->state() != QProcess::NotRunning) {
        // Cutting the signals keeps programmEnde() from running on an object in destruction, and
        // without a parent the process is not deleted along with our children. The flag stays set,
        // as the program still runs.
        disconnect(m_prozess, nullptr, this, nullptr);
        m_prozess->setParent(nullptr);
        m_prozess.clear();
    }
}

QString PortalStart::programmPfad(const QString& progDir)
{
    return (progDir.endsWith(u'/') ? progDir : progDir + u'/') + QStringLiteral("kovaroportal");
}

QString PortalStart::vertragsDatei(const QString& dataDir)
{
    return (dataDir.endsWith(u'/') ? dataDir : dataDir + u'/') +
           QStringLiteral("portal_mitgliedschaft_und_hosting_vertrag.pdf");
}

bool PortalStart::programmVorhanden(const QString& progDir)
{
    if (QFileInfo(programmPfad(progDir)).isFile())
        return true;
    MsgDlg(MeldungNichtGefunden, mtInformation, HilfeNichtGefunden, mbOK | mbHelp);
    return false;
}

QStringList PortalStart::argumente(const PortalStartWerte& werte, bool zugangBestaetigt)
{
    return {werte.nachweisPfad,
            werte.datenbank,
            QString::number(werte.stil),
            QString::number(werte.verwalter),
            werte.alleObjekteZeigen ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(werte.land),
            zugangBestaetigt ? QStringLiteral("1") : QStringLiteral("0")};
}

bool PortalStart::beanspruchen(db::Connection& conn)
{
    try {
        // The WHERE clause makes test and claim one step: two workstations cannot both read a
        // clear flag and then set it. COALESCE counts NULL as clear, and a row count of 0 means
        // the flag was set already.
        db::Query anspruch(conn, QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 1 "
                                                "WHERE COALESCE(PORTALGESTARTET, 0) = 0"));
        anspruch.exec();
        if (anspruch.rowsAffected() == 0) {
            // Set already: by a program that still runs somewhere, unless nobody else is attached.
            if (db::attachmentIds(conn).size() > 1)
                return false;
            db::Query(conn, QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 1")).exec();
        }
        // Other workstations see the claim only once it is committed.
        conn.commitRetaining();
        return true;
    } catch (const db::DbError& e) {
        // Another workstation claims it at this very moment.
        if (e.isLockConflict())
            return false;
        throw;
    }
}

void PortalStart::freigeben(db::Connection& conn)
{
    db::Query(conn, QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 0")).exec();
    conn.commitRetaining();
}

bool PortalStart::starten(db::Connection& conn, const QString& portalKontoId, const PortalStartWerte& werte)
{
    // A missing online service counts as online; a missing confirmation dialog below counts as
    // refused.
    if (m_dienste.online && !m_dienste.online()) {
        MsgDlg(MeldungOffline, mtInformation, 0, mbOK);
        return false;
    }
    bool bestaetigt = false;
    if (portalKontoId.isEmpty()) {
        MsgDlg(MeldungZugang, mtInformation, 0, mbOK);
        if (!m_dienste.zugangBestaetigen || !m_dienste.zugangBestaetigen())
            return false;
        bestaetigt = true;
    }
    if (!programmVorhanden(m_progDir))
        return false;
    // laeuft() has to come first: with a single workstation attached, beanspruchen() would take
    // over the very flag that our own running program holds.
    if (laeuft() || !beanspruchen(conn)) {
        MsgDlg(MeldungGestartet, mtInformation, 0, mbOK);
        return false;
    }
    const QString programm = programmPfad(m_progDir);
    const QStringList args = argumente(werte, bestaetigt);
    // Only the launcher's own process is held in m_prozess; after a start through the passed-in
    // starter laeuft() stays false.
    const bool gestartet = m_dienste.starter ? m_dienste.starter(programm, args) : eigenerStart(programm, args, conn.params());
    if (!gestartet) {
        // The claim is committed already, so it must be cleared by a statement of its own; a
        // rollback would not undo it.
        freigeben(conn);
        MsgDlg(QStringLiteral("Die Portalanwendung %1 konnte nicht gestartet werden.").arg(programm), mtError, 0, mbOK);
        return false;
    }
    return true;
}

bool PortalStart::eigenerStart(const QString& programm, const QStringList& argumente, const db::ConnectParams& params)
{
    auto* p = new QProcess(this);
    p->setProgram(programm);
    p->setArguments(argumente);
    // The upload program has a window of its own; what it writes is not ours to read.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    if (!p->waitForStarted()) {
        delete p;
        return false;
    }
    m_params = params;
    m_prozess = p;
    // Connected only after a successful start; a failed one is cleaned up by starten().
    connect(p, &QProcess::finished, this, &PortalStart::programmEnde);
    return true;
}

void PortalStart::programmEnde()
{
    // deleteLater() instead of delete, because this slot runs inside the process object's own
    // signal and, during warteAufEnde(), inside its waitForFinished().
    if (m_prozess)
        m_prozess->deleteLater();
    m_prozess.clear();
    // A connection of its own: the main window, and with it the program's connection, may be gone.
    try {
        db::Connection c;
        c.attach(m_params);
        freigeben(c);
        c.commit();
        c.detach();
    } catch (const std::exception&) {
        // The flag stays; the next start on a single workstation takes it over.
    }
    // Sent even when clearing the flag failed: it reports the end of the program.
    emit beendet();
}

bool PortalStart::laeuft() const
{
    return m_prozess && m_prozess->state() != QProcess::NotRunning;
}

void PortalStart::warteAufEnde()
{
    // -1 waits without a time limit. finished() is emitted from within the wait, so programmEnde()
    // has run when this returns.
    if (laeuft())
        m_prozess->waitForFinished(-1);
}

} // namespace kovaro
