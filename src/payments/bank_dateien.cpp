#include "payments/bank_dateien.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/messages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kovaro {

namespace {

/// The PC whose folders a record's path names.
QString rechner()
{
    return QSysInfo::machineHostName().trimmed();
}

/// Beside the target, hidden, and ending in neither ".qif" nor the DTAUS name: no banking program
/// takes it for a debit file.
QString tempPfad(const QString& pfad, int nr)
{
    const QFileInfo f(pfad);
    return f.dir().filePath(QStringLiteral(".%1.%2.neu").arg(f.fileName()).arg(nr));
}

/// Writes the whole file and makes it durable before anything relies on it.
bool dauerhaftSchreiben(const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    QFile f(pfad);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush() &&
                    ::fsync(f.handle()) == 0;
    if (!ok) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(pfad, f.errorString());
        f.close();
        QFile::remove(pfad);
    }
    return ok;
}

bool enthaelt(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) && f.size() == bytes.size() && f.readAll() == bytes;
}

/// Gives the temporary file its name in one step (an older file of that name is replaced, as the run
/// was told to) and makes the name durable.
bool umbenennen(const QString& temp, const QString& pfad, QString* fehler)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(pfad).constData()) != 0) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2").arg(pfad, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int ordner = ::open(QFile::encodeName(QFileInfo(pfad).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (ordner >= 0) {
        ::fsync(ordner);
        ::close(ordner);
    }
    return true;
}

/// Puts one recorded file in place and deletes its record, in a unit of its own: the record goes
/// only with the file in place, and of two programs of this PC that meet here one does the work.
/// False (the record stays) with the reason.
bool ablegenEine(db::Connection& conn, int nr, const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    db::UnitOfWork einheit(conn);
    db::Query q(conn, QStringLiteral("delete from LASTSCHRIFTDATEI where NR = :NR"));
    try {
        q.bind("NR", nr).exec();
    } catch (const db::DbError& e) {
        // Another program of this PC is putting it in place right now.
        if (e.isLockConflict())
            return true;
        throw;
    }
    const QString temp = tempPfad(pfad, nr);
    if (q.rowsAffected() == 0)
        return true; // another program of this PC put it in place
    // Unless the name was given and only the record's end is missing: the run's temporary file, or
    // a new one from the record where that one is gone or incomplete.
    if (!enthaelt(pfad, bytes)) {
        if (!enthaelt(temp, bytes) && !dauerhaftSchreiben(temp, bytes, fehler))
            return false;
        if (!umbenennen(temp, pfad, fehler))
            return false;
    }
    QFile::remove(temp);
    einheit.commit();
    return true;
}

/// What follows the reason why a file whose orders are flagged could not be put in place.
QString wartetText(BankDateiArt art)
{
    return art == BankDateiArt::Ueberweisungen
               ? QStringLiteral("\n\nDie Überweisungen sind als erstellt gekennzeichnet. Die Datei wird beim nächsten "
                                "Programmstart oder Überweisungslauf an diesem Arbeitsplatz angelegt.")
               : QStringLiteral("\n\nDie Lastschriften sind als erstellt gekennzeichnet. Die Datei wird beim nächsten "
                                "Programmstart oder Lastschriftlauf an diesem Arbeitsplatz angelegt.");
}

QString nachgeholtText(BankDateiArt art, const QString& pfad)
{
    return (art == BankDateiArt::Ueberweisungen ? QStringLiteral("Die Überweisungsdatei ") : QStringLiteral("Die Lastschriftdatei ")) +
           pfad + QStringLiteral(" eines Laufs, der vor dem Anlegen der Datei abgebrochen wurde, ist jetzt angelegt.");
}

/// ablegenEine with a database error as the reason: the file's orders are committed by then, and the
/// record waits for the next start or run like a file the folder refused.
bool ablegenOderGrund(db::Connection& conn, int nr, const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    try {
        return ablegenEine(conn, nr, pfad, bytes, fehler);
    } catch (const std::exception& e) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2").arg(pfad, QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

BankDateien::BankDateien(db::Connection& conn, BankDateiArt art) : m_conn(conn), m_art(art) {}

BankDateien::~BankDateien()
{
    // After the commit a temporary file that did not get its name stays for the next start or run.
    if (m_festgeschrieben)
        return;
    for (const Datei& d : m_dateien)
        QFile::remove(tempPfad(d.pfad, d.nr));
}

bool BankDateien::vormerken(const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    Datei d;
    d.nr = int(m_conn.nextGeneratorValue(QStringLiteral("LASTSCHRIFTDATEI_GEN")));
    d.pfad = QFileInfo(pfad).absoluteFilePath();
    d.bytes = bytes;
    if (!dauerhaftSchreiben(tempPfad(d.pfad, d.nr), bytes, fehler))
        return false;
    m_dateien.push_back(d);
    db::Query q(m_conn, QStringLiteral("insert into LASTSCHRIFTDATEI (NR, PFAD, INHALT, RECHNER, ERSTELLT, ART) "
                                       "values (:NR, :PFAD, :INHALT, :RECHNER, :ERSTELLT, :ART)"));
    q.bind("NR", d.nr).bind("PFAD", d.pfad).bind("INHALT", db::DbValue(bytes)).bind("RECHNER", rechner());
    q.bind("ART", int(m_art));
    q.bind("ERSTELLT", db::DbValue(QDateTime::currentDateTime())).exec();
    return true;
}

bool BankDateien::ablegen(QString* fehler)
{
    m_festgeschrieben = true;
    QStringList nichtAngelegt;
    for (Datei& d : m_dateien) {
        if (d.abgelegt)
            continue;
        QString grund;
        if (ablegenOderGrund(m_conn, d.nr, d.pfad, d.bytes, &grund))
            d.abgelegt = true;
        else
            nichtAngelegt << grund;
    }
    if (nichtAngelegt.isEmpty())
        return true;
    if (fehler)
        *fehler = nichtAngelegt.join(u'\n') + wartetText(m_art);
    return false;
}

void BankDateien::anbinden(DtausFileJob& job, std::unique_ptr<db::UnitOfWork>& einheit,
                                  std::function<void()> vorDemFestschreiben, std::function<void()> nachDemFestschreiben)
{
    job.commit = [&einheit, vor = std::move(vorDemFestschreiben), nach = std::move(nachDemFestschreiben)] {
        if (vor)
            vor();
        einheit->commit();
        // Ended here: the files get their names in units of their own.
        einheit.reset();
        if (nach)
            nach();
    };
    job.rollback = [&einheit] {
        if (einheit)
            einheit->rollback();
    };
    job.vormerken = [this](const QString& pfad, const QByteArray& bytes, QString* fehler) { return vormerken(pfad, bytes, fehler); };
    job.ablegen = [this](QString* fehler) { return ablegen(fehler); };
}

QStringList BankDateien::abgelegte() const
{
    QStringList out;
    for (const Datei& d : m_dateien)
        if (d.abgelegt)
            out << d.pfad;
    return out;
}

QStringList BankDateienNachholen(db::Connection& conn)
{
    struct Offen
    {
        int nr;
        QString pfad;
        QByteArray bytes;
        BankDateiArt art;
    };
    std::vector<Offen> offen;
    {
        db::Query q(conn, QStringLiteral("select NR, PFAD, INHALT, coalesce(ART, 0) as ART from LASTSCHRIFTDATEI "
                                         "where RECHNER = :RECHNER order by NR"));
        q.bind("RECHNER", rechner()).exec();
        while (q.next())
            offen.push_back({int(q.asInt(QStringLiteral("NR"))), q.asString(QStringLiteral("PFAD")), q.asBytes(QStringLiteral("INHALT")),
                             q.asInt(QStringLiteral("ART")) == int(BankDateiArt::Ueberweisungen) ? BankDateiArt::Ueberweisungen
                                                                                                 : BankDateiArt::Lastschriften});
    }
    QStringList meldungen;
    for (const Offen& o : offen) {
        QString grund;
        if (ablegenEine(conn, o.nr, o.pfad, o.bytes, &grund))
            meldungen << nachgeholtText(o.art, o.pfad);
        else
            meldungen << grund + wartetText(o.art);
    }
    return meldungen;
}

void BankDateienNachholenUndMelden(db::Connection& conn)
{
    QStringList meldungen;
    try {
        meldungen = BankDateienNachholen(conn);
    } catch (const std::exception& e) {
        meldungen << QStringLiteral("Die Lastschrift- und Überweisungsdateien abgebrochener Läufe können nicht geprüft werden: ") +
                         QString::fromUtf8(e.what());
    }
    for (const QString& m : std::as_const(meldungen))
        MsgDlg(m, mtInformation, 0, mbOK);
}

} // namespace kovaro
