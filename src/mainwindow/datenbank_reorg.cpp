#include "mainwindow/datenbank_reorg.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/owner_only.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace kovaro {

const QString DatenbankReorg::SicherungsDatei = QStringLiteral("kovaro2009.fdg");
const QString DatenbankReorg::AlteSicherungsDatei = QStringLiteral("kovaro2009_alt.fdg");

namespace {

const QString kSupport = QStringLiteral("Kontaktieren Sie den technischen Support. Siehe Hilfe-Info in Kovaro.");

struct Lauf
{
    bool gestartet = false;
    int exitCode = 0;
    QString ausgabe;
};

/// The last lines of what the tool wrote: with -v the error comes at the end of a long listing.
QString letzteZeilen(const QByteArray& bytes, int n = 12)
{
    QStringList zeilen = QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts);
    if (zeilen.size() > n)
        zeilen = zeilen.mid(zeilen.size() - n);
    return zeilen.join(u'\n').trimmed();
}

Lauf gbak(const ReorgParameter& p, const QStringList& argumente)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The login reaches the tool in its environment: a command line shows in every process list.
    env.insert(QStringLiteral("ISC_USER"), p.benutzer);
    env.insert(QStringLiteral("ISC_PASSWORD"), p.passwort);
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::MergedChannels);
    Lauf lauf;
    if (p.gbak.isEmpty())
        return lauf;
    proc.start(p.gbak, argumente);
    if (!proc.waitForStarted())
        return lauf;
    lauf.gestartet = true;
    proc.waitForFinished(-1);
    lauf.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    lauf.ausgabe = letzteZeilen(proc.readAll());
    return lauf;
}

bool oeffnetAlsDatenbank(const ReorgParameter& p, const QString& verbindung)
{
    try {
        db::ConnectParams params(verbindung);
        params.user = p.benutzer;
        params.password = p.passwort;
        db::Connection c;
        c.attach(params);
        c.detach();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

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
    if (e.art != ReorgErgebnis::Art::Fertig)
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

    const QString sicherung = p.datenDir + SicherungsDatei;
    const QString alteSicherung = p.datenDir + AlteSicherungsDatei;
    QFile::remove(alteSicherung);
    if (QFile::exists(sicherung))
        QFile::rename(sicherung, alteSicherung);

    const Lauf backup = gbak(p, {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-t"), QStringLiteral("-user"),
                                 p.benutzer, p.datenbank, sicherung});
    if (!backup.gestartet)
        return {Art::ToolFehlt, 0, {}};
    if (backup.exitCode != 0)
        return {Art::SicherungFehler, backup.exitCode, backup.ausgabe};
    if (!QFile::exists(sicherung))
        return {Art::SicherungOhneDatei, 0, backup.ausgabe};
    setOwnerOnly(sicherung);

    const QString neu = NeueDatei(datei);
    QFile::remove(neu);
    const Lauf restore = gbak(p, {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-user"), p.benutzer, sicherung,
                                  praefix + neu});
    if (!restore.gestartet)
        return {Art::ToolFehlt, 0, {}};
    if (restore.exitCode != 0 || !QFile::exists(neu) || !oeffnetAlsDatenbank(p, praefix + neu)) {
        QFile::remove(neu);
        return {Art::RuecksicherungFehler, restore.exitCode, restore.ausgabe};
    }

    const QString alt = AlteDatei(datei);
    QFile::remove(alt);
    if (!QFile::rename(datei, alt)) {
        QFile::remove(neu);
        return {Art::RuecksicherungFehler, 0, QStringLiteral("%1 kann nicht umbenannt werden.").arg(datei)};
    }
    if (!QFile::rename(neu, datei)) {
        QFile::rename(alt, datei);
        QFile::remove(neu);
        return {Art::RuecksicherungFehler, 0, QStringLiteral("%1 kann nicht ersetzt werden.").arg(datei)};
    }
    return {Art::Fertig, 0, {}};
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
    return text;
}

} // namespace kovaro
