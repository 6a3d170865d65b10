#include "mainwindow/datenbank_reorg.h"

#include "foundation/db/connection.h"
#include "foundation/db/database_shutdown.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/gbak_lauf.h"
#include "foundation/db/maintenance_note.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/owner_only.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <cstdio>

#include <unistd.h>

namespace kovaro {

const QString DatenbankReorg::SicherungsDatei = QStringLiteral("kovaro2009.fdg");
const QString DatenbankReorg::AlteSicherungsDatei = QStringLiteral("kovaro2009_alt.fdg");

namespace {

const QString kSupport = QStringLiteral("Kontaktieren Sie den technischen Support. Siehe Hilfe-Info in Kovaro.");
const QString kNochGeschlossen = QStringLiteral(
    "Die Datenbank ist noch für alle anderen Benutzer gesperrt, weil ein anderer Arbeitsplatz sie während der "
    "Reorganisation geöffnet hat. Beenden Sie Kovaro auf allen anderen Arbeitsplätzen und starten Sie Kovaro hier neu: "
    "beim Start wird die Datenbank wieder freigegeben.");

db::GbakLauf gbak(const ReorgParameter& p, const QStringList& argumente)
{
    return db::runGbak(p.gbak, argumente, p.benutzer, p.passwort);
}

db::ConnectParams verbindung(const ReorgParameter& p, const QString& datenbank)
{
    db::ConnectParams params(datenbank);
    params.user = p.benutzer;
    params.password = p.passwort;
    return params;
}

bool oeffnetAlsDatenbank(const ReorgParameter& p, const QString& datenbank)
{
    return db::opensAsDatabase(datenbank, p.benutzer, p.passwort);
}

/// Opens a database closed for the run to everyone again; true when it is open, also when it was
/// not closed. While another attachment holds the one place a closed database has, nothing can
/// open it; that attachment may be gone a moment later, so it is tried `versuche` times.
bool reorgOeffnen(const ReorgParameter& p, const QString& datenbank, int versuche = 1)
{
    for (int i = 0; i < versuche; ++i) {
        if (i > 0)
            QThread::msleep(250);
        try {
            db::bringOnline(verbindung(p, datenbank));
            return true;
        } catch (const std::exception&) {
            // It was not closed, or someone holds its one place, or the file is gone.
        }
        try {
            const db::MaintenanceNotePass eigene; // the run's own look, past its note
            if (!db::isShutDown(verbindung(p, datenbank)))
                return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

/// Tries for about three seconds when a run stops.
constexpr int kOeffnenVersuche = 12;

/// Whether the tool was turned away because another attachment held the one place the closed
/// database has (the engine's "database … shutdown").
bool platzBesetzt(const db::GbakLauf& lauf)
{
    static const QRegularExpression abgewiesen(QStringLiteral("ERROR: ?database .* shutdown\\s*$"),
                                               QRegularExpression::MultilineOption);
    return lauf.gestartet && lauf.exitCode != 0 && abgewiesen.match(lauf.ausgabe).hasMatch();
}

/// Whether anyone but the run is attached to the database, counted across every process (the
/// embedded engine lets another process of this PC in despite the shutdown).
bool andereAngemeldet(db::Connection& c)
{
    try {
        return c.attachmentCount() > 1;
    } catch (const std::exception&) {
        return true;
    }
}

/// What the run sees of the database from an attachment of its own: whether anyone else is
/// attached, and the number of the transaction it looked in. The engine numbers every transaction
/// of a database in turn, whoever starts it, so two looks tell whether anyone worked in between.
struct Umschau
{
    bool andere = true;
    int64_t transaktion = -1;
};

Umschau umsehen(db::Connection& c)
{
    Umschau u;
    try {
        {
            db::Query q(c, QStringLiteral("SELECT CURRENT_TRANSACTION AS NR, (SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                          "MON$SYSTEM_FLAG = 0) AS ANZAHL FROM RDB$DATABASE"));
            if (q.execFirst()) {
                u.transaktion = q.asInt(QStringLiteral("NR"), -1);
                u.andere = q.asInt(QStringLiteral("ANZAHL")) > 1;
            }
        }
        c.commit();
    } catch (const std::exception&) {
        return {};
    }
    return u;
}

/// The same through an attachment made for the look; someone else also when the run cannot attach
/// because another attachment took the one place the closed database has.
Umschau umsehen(const ReorgParameter& p)
{
    try {
        const db::MaintenanceNotePass eigene;
        db::Connection c;
        c.attach(verbindung(p, p.datenbank));
        const Umschau u = umsehen(c);
        c.detach();
        return u;
    } catch (const std::exception&) {
        return {};
    }
}

/// The backup tool reads the database in one transaction of its own. So the run's first transaction
/// after the backup is the second after the one it looked in before, unless someone else started one
/// in between: someone who came in between the tool and the run's own attachment, whose work the
/// backup does not hold.
constexpr int64_t kTransaktionenDerSicherung = 1;

// What the note beside the database says: the run is under way, or the swap has begun.
const QByteArray kMerkerLaeuft = QByteArrayLiteral("Reorganisation\n");
const QByteArray kMerkerTausch = QByteArrayLiteral("Austausch\n");

QByteArray merkerLesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString DatenbankReorg::MerkerDatei(const QString& datei)
{
    const QFileInfo f(datei);
    return f.path() + u'/' + f.completeBaseName() + QStringLiteral(".reorg");
}

QString DatenbankReorg::ServerPraefix(const QString& datenbank)
{
    // A plain path starts with "/"; anything before the first ":" of another string is the server.
    if (datenbank.startsWith(u'/'))
        return {};
    const qsizetype doppelpunkt = datenbank.indexOf(u':');
    return doppelpunkt < 0 ? QString() : datenbank.left(doppelpunkt + 1);
}

QString DatenbankReorg::DateiPfad(const QString& datenbank)
{
    return datenbank.mid(ServerPraefix(datenbank).size());
}

QString DatenbankReorg::NeueDatei(const QString& datei)
{
    const QFileInfo f(datei);
    return f.path() + u'/' + f.completeBaseName() + QStringLiteral("_neu.") + f.suffix();
}

QString DatenbankReorg::AlteDatei(const QString& datei)
{
    const QFileInfo f(datei);
    return f.path() + u'/' + f.completeBaseName() + QStringLiteral("_alt.") + f.suffix();
}

bool DatenbankReorg::AndereAngemeldet(db::Connection& conn)
{
    return conn.attachmentCount() > 1;
}

ReorgErgebnis DatenbankReorg::Reorganisieren(TMain_DM& dm, const ReorgParameter& p)
{
    dm.Disconnect();
    const ReorgErgebnis e = Ausfuehren(p);
    if (e.art != ReorgErgebnis::Art::Fertig && !e.nochGeschlossen)
        dm.Connect(p.datenbank);
    return e;
}

ReorgErgebnis DatenbankReorg::Ausfuehren(const ReorgParameter& p)
{
    using Art = ReorgErgebnis::Art;
    const QString praefix = ServerPraefix(p.datenbank);
    const QString datei = DateiPfad(p.datenbank);
    // The restored file takes the database's place here, so the file must be on this PC.
    if (!QFileInfo::exists(datei))
        return {Art::DateiNichtErreichbar, 0, {}};

    // From here to the swap the database is closed to everyone but one attachment: the backup
    // tool's, then this run's own, so nobody can work in a file that is about to be replaced. The
    // server keeps workstations out by the shutdown; the programs of this PC look at the note, which
    // this run holds locked to the end. Should this process end on the way, the note lets the next
    // start open the database again.
    db::MaintenanceNote merker(p.datenbank);
    if (!merker.locked())
        return {Art::KeinAlleinzugriff, 0, {}}; // another run holds it
    if (!merker.write(kMerkerLaeuft))
        return {Art::RuecksicherungFehler, 0, QStringLiteral("%1 kann nicht geschrieben werden.").arg(MerkerDatei(datei))};
    // Every way out before the swap opens the unchanged database again. The note goes only once it
    // is open: while someone else holds the one place, the next start still knows to open it.
    auto abbrechen = [&](ReorgErgebnis e) {
        if (reorgOeffnen(p, p.datenbank, kOeffnenVersuche))
            merker.remove();
        else
            e.nochGeschlossen = true;
        return e;
    };
    try {
        db::shutDownForSingleUser(verbindung(p, p.datenbank));
    } catch (const std::exception&) {
        // A refused request may have closed the database all the same: the engine marks it before
        // the attachment that asked is turned away because another program came in meanwhile.
        return abbrechen({Art::KeinAlleinzugriff, 0, {}});
    }
    if (p.beiSchritt)
        p.beiSchritt(ReorgSchritt::Geschlossen);
    // Whoever attached before the note was there is still attached now (a later one went away).
    const Umschau vorDerSicherung = umsehen(p);
    if (vorDerSicherung.andere)
        return abbrechen({Art::KeinAlleinzugriff, 0, {}});

    const QString sicherung = p.datenDir + SicherungsDatei;
    const QString alteSicherung = p.datenDir + AlteSicherungsDatei;
    QFile::remove(alteSicherung);
    if (QFile::exists(sicherung))
        QFile::rename(sicherung, alteSicherung);

    // Another program of this PC that attaches now holds the one place for a moment, until it sees
    // the note and goes; the tool, turned away meanwhile, is started again.
    db::GbakLauf backup;
    for (int versuch = 0; versuch < kOeffnenVersuche; ++versuch) {
        if (versuch > 0) {
            QFile::remove(sicherung);
            QThread::msleep(250);
        }
        backup = gbak(p, {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-t"), QStringLiteral("-user"), p.benutzer,
                          p.datenbank, sicherung});
        if (!platzBesetzt(backup))
            break;
    }
    if (!backup.gestartet)
        return abbrechen({Art::ToolFehlt, 0, {}});
    if (platzBesetzt(backup))
        return abbrechen({Art::KeinAlleinzugriff, 0, {}});
    if (backup.exitCode != 0)
        return abbrechen({Art::SicherungFehler, backup.exitCode, backup.ausgabe});
    if (!QFile::exists(sicherung))
        return abbrechen({Art::SicherungOhneDatei, 0, backup.ausgabe});
    setOwnerOnly(sicherung);
    if (p.beiSchritt)
        p.beiSchritt(ReorgSchritt::SicherungBeendet);

    // The one attachment the closed database allows is this run's until the swap. When someone took
    // it in the moment the tool let go, or another attachment is there besides, the run stops: what
    // that one committed after the backup would be lost with the old file. Someone who came and went
    // in that moment is told by the transactions started meanwhile.
    db::Connection halter;
    try {
        const db::MaintenanceNotePass eigene;
        halter.attach(verbindung(p, p.datenbank));
    } catch (const std::exception&) {
        return abbrechen({Art::KeinAlleinzugriff, 0, {}});
    }
    const Umschau nachDerSicherung = umsehen(halter);
    if (nachDerSicherung.andere) {
        halter.detach();
        return abbrechen({Art::KeinAlleinzugriff, 0, {}});
    }
    if (nachDerSicherung.transaktion != vorDerSicherung.transaktion + 1 + kTransaktionenDerSicherung) {
        halter.detach();
        return abbrechen({Art::ZugriffNachSicherung, 0, {}});
    }
    if (p.beiSchritt)
        p.beiSchritt(ReorgSchritt::Gesichert);

    const QString neu = NeueDatei(datei);
    QFile::remove(neu);
    const db::GbakLauf restore = gbak(p, {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-user"), p.benutzer, sicherung,
                                  praefix + neu});
    if (!restore.gestartet) {
        halter.detach();
        return abbrechen({Art::ToolFehlt, 0, {}});
    }
    if (restore.exitCode != 0 || !QFile::exists(neu) || !oeffnetAlsDatenbank(p, praefix + neu)) {
        QFile::remove(neu);
        halter.detach();
        return abbrechen({Art::RuecksicherungFehler, restore.exitCode, restore.ausgabe});
    }
    // Still nobody else: checked once more right before the old file goes.
    if (andereAngemeldet(halter)) {
        QFile::remove(neu);
        halter.detach();
        return abbrechen({Art::KeinAlleinzugriff, 0, {}});
    }

    // The swap: the database keeps a second name "_alt" first, then the new file replaces it in one
    // rename. At every moment the database's name holds the old or the new file.
    const QString alt = AlteDatei(datei);
    QFile::remove(alt);
    if (::link(QFile::encodeName(datei).constData(), QFile::encodeName(alt).constData()) != 0 && !QFile::copy(datei, alt)) {
        QFile::remove(neu);
        halter.detach();
        return abbrechen({Art::RuecksicherungFehler, 0, QStringLiteral("%1 kann nicht umbenannt werden.").arg(datei)});
    }
    if (!merker.write(kMerkerTausch)) {
        QFile::remove(neu);
        QFile::remove(alt);
        halter.detach();
        return abbrechen({Art::RuecksicherungFehler, 0, QStringLiteral("%1 kann nicht geschrieben werden.").arg(MerkerDatei(datei))});
    }
    if (p.beiSchritt)
        p.beiSchritt(ReorgSchritt::Ersetzen);
    if (::rename(QFile::encodeName(neu).constData(), QFile::encodeName(datei).constData()) != 0) {
        QFile::remove(neu);
        QFile::remove(alt);
        halter.detach();
        return abbrechen({Art::RuecksicherungFehler, 0, QStringLiteral("%1 kann nicht ersetzt werden.").arg(datei)});
    }
    if (p.beiSchritt)
        p.beiSchritt(ReorgSchritt::Ersetzt);
    // The old file's last attachment goes before the note's lock: an attachment by the database's
    // name that the engine could still join to the old file is turned away until then.
    halter.detach();
    // The replaced file opens again for a later restore from it; nobody reaches it by the old name.
    reorgOeffnen(p, praefix + alt);
    merker.remove();
    return {Art::Fertig, 0, {}};
}

ReorgWiederaufnahme DatenbankReorg::Wiederaufnehmen(const ReorgParameter& p)
{
    using Art = ReorgWiederaufnahme::Art;
    const QString datei = DateiPfad(p.datenbank);
    const QString merkerPfad = MerkerDatei(datei);
    if (!QFile::exists(merkerPfad))
        return {};
    // A run of another program holds the note: it is under way, and its files are its own.
    db::MaintenanceNote merker(p.datenbank);
    if (!merker.locked())
        return {Art::Laeuft};
    const QString neu = NeueDatei(datei);
    const bool tausch = merkerLesen(merkerPfad) == kMerkerTausch;
    const bool getauscht = tausch && !QFile::exists(neu);
    // An unfinished restore is of no use; the swap either happened (it is one rename) or not.
    QFile::remove(neu);
    if (tausch && !getauscht) {
        QFile::remove(AlteDatei(datei)); // the second name the swap gave the database itself
        (void)merker.write(kMerkerLaeuft);
    }
    if (getauscht)
        reorgOeffnen(p, ServerPraefix(p.datenbank) + AlteDatei(datei));
    // The note stays until the database is open: while someone holds the one place of the closed
    // database, the next start tries again.
    if (!reorgOeffnen(p, p.datenbank, kOeffnenVersuche))
        return {Art::Geschlossen};
    merker.remove();
    return {getauscht ? Art::Reorganisierte : Art::Bisherige};
}

QString DatenbankReorg::Meldung(const ReorgWiederaufnahme& w)
{
    switch (w.art) {
    case ReorgWiederaufnahme::Art::Keine:
        break;
    case ReorgWiederaufnahme::Art::Laeuft:
        return QStringLiteral("Die Datenbank wird gerade reorganisiert. Bitte starten Sie Kovaro erneut, wenn die "
                              "Reorganisation beendet ist.");
    case ReorgWiederaufnahme::Art::Geschlossen:
        return kNochGeschlossen;
    case ReorgWiederaufnahme::Art::Bisherige:
        return QStringLiteral("Die Reorganisation der Datenbank wurde unterbrochen. Kovaro arbeitet mit der bisherigen "
                              "Datenbank weiter, sie ist unverändert.");
    case ReorgWiederaufnahme::Art::Reorganisierte:
        return QStringLiteral("Die Reorganisation der Datenbank wurde unterbrochen, nachdem die reorganisierte Datenbank die "
                              "bisherige ersetzt hatte. Kovaro arbeitet mit der reorganisierten Datenbank; die bisherige "
                              "liegt als %1 daneben.")
            .arg(QFileInfo(AlteDatei(TMain_DM::MainDatabaseFile)).fileName());
    }
    return {};
}

QString DatenbankReorg::Meldung(const ReorgErgebnis& e)
{
    using Art = ReorgErgebnis::Art;
    QString text;
    switch (e.art) {
    case Art::Fertig:
        return {};
    case Art::ToolFehlt:
        return QStringLiteral("Das Datenbanksicherungsprogramm GBAK.EXE konnte nicht gefunden werden. Eine Reorganisation wurde "
                              "nicht durchgeführt. ") + kSupport;
    case Art::DateiNichtErreichbar:
        return {};
    case Art::KeinAlleinzugriff:
        text = QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Reorganisation nicht möglich. "
                              "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben.");
        break;
    case Art::ZugriffNachSicherung:
        text = QStringLiteral("Während der Sicherung hat ein anderer Benutzer auf die Kovaro Datenbank zugegriffen. Die "
                              "Reorganisation wurde abgebrochen, die Datenbank ist unverändert. Stellen Sie sicher, dass alle "
                              "Benutzer Kovaro geschlossen haben, und starten Sie die Reorganisation erneut.");
        break;
    case Art::SicherungFehler:
    case Art::RuecksicherungFehler:
        text = e.exitCode != 0
                   ? QStringLiteral("Achtung: Die Datenbank konnte nicht reorganisiert werden (GBAK-Fehlercode %1). ").arg(e.exitCode)
                   : QStringLiteral("Achtung: Die Datenbank konnte nicht reorganisiert werden (GBAK-Fehler). ");
        text += kSupport;
        break;
    case Art::SicherungOhneDatei:
        text = QStringLiteral("Achtung: Die Datenbank konnte nicht reorganisiert werden (GBAK-Fehler). ") + kSupport;
        break;
    }
    if (!e.ausgabe.isEmpty())
        text += QStringLiteral("\n\n") + e.ausgabe;
    if (e.nochGeschlossen)
        text += QStringLiteral("\n\n") + kNochGeschlossen;
    return text;
}

} // namespace kovaro

