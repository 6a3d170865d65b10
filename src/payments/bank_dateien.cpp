#include "payments/bank_dateien.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/messages.h"
#include "foundation/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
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

/// What became of a recorded file.
enum class Ablage {
    Angelegt,        ///< the run's temporary file got its name, and the record ended
    Vergeben,        ///< its name was given before (or another program of this PC gives it): the record ended
    Verschwunden,    ///< neither the temporary file nor the named one is there: the record ended, nothing written
    NichtAngelegt,   ///< the file could not get its name: the record stays (the reason is told)
    OhneVermerkEnde, ///< the file has its name, but its record could not end (the reason is told)
};

/// Puts one recorded file in place and deletes its record, in a unit of its own: the record goes
/// only with the file in place, and of two programs of this PC that meet here one does the work.
/// A file gets its name at most once: only the run's temporary file, which no banking program reads,
/// is ever renamed. Once that is gone the name was given, and a banking program may have taken the
/// file since; so the record only ends, and nothing is written again from it.
Ablage ablegenEine(db::Connection& conn, int nr, const QString& pfad, const QByteArray& bytes, QString* fehler,
                   const std::function<void()>& nachDemBenennen = {})
{
    db::UnitOfWork einheit(conn);
    db::Query q(conn, QStringLiteral("delete from LASTSCHRIFTDATEI where NR = :NR"));
    try {
        q.bind("NR", nr).exec();
    } catch (const db::DbError& e) {
        // Another program of this PC is putting it in place right now.
        if (e.isLockConflict())
            return Ablage::Vergeben;
        throw;
    }
    if (q.rowsAffected() == 0)
        return Ablage::Vergeben; // another program of this PC put it in place
    const QString temp = tempPfad(pfad, nr);
    if (!QFileInfo::exists(temp)) {
        einheit.commit();
        return QFileInfo::exists(pfad) ? Ablage::Vergeben : Ablage::Verschwunden;
    }
    // The temporary file was complete before its record was committed; should it have been damaged
    // since, it is made anew from the record, as it never had its name.
    if (!enthaelt(temp, bytes) && !dauerhaftSchreiben(temp, bytes, fehler))
        return Ablage::NichtAngelegt;
    if (!umbenennen(temp, pfad, fehler))
        return Ablage::NichtAngelegt;
    try {
        if (nachDemBenennen)
            nachDemBenennen();
        einheit.commit();
    } catch (const std::exception& e) {
        // The file stands in its folder; its record ends at the next start or run, without a file.
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 ist angelegt und steht in ihrem Ordner. Ihr Eintrag in der Datenbank kann "
                                     "nicht abgeschlossen werden: %2")
                          .arg(pfad, QString::fromUtf8(e.what()));
        return Ablage::OhneVermerkEnde;
    }
    return Ablage::Angelegt;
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

/// What follows the message of a file that has its name but whose record could not end.
QString vermerkWartetText(BankDateiArt art)
{
    return art == BankDateiArt::Ueberweisungen
               ? QStringLiteral("\n\nDie Überweisungen sind als erstellt gekennzeichnet. Der Eintrag wird beim nächsten "
                                "Programmstart oder Überweisungslauf an diesem Arbeitsplatz abgeschlossen; die Datei wird "
                                "dabei nicht noch einmal angelegt.")
               : QStringLiteral("\n\nDie Lastschriften sind als erstellt gekennzeichnet. Der Eintrag wird beim nächsten "
                                "Programmstart oder Lastschriftlauf an diesem Arbeitsplatz abgeschlossen; die Datei wird "
                                "dabei nicht noch einmal angelegt.");
}

QString verschwundenText(BankDateiArt art, const QString& pfad)
{
    return (art == BankDateiArt::Ueberweisungen ? QStringLiteral("Die Überweisungsdatei ") : QStringLiteral("Die Lastschriftdatei ")) +
           pfad +
           QStringLiteral(" eines Laufs, der vor seinem Ende abgebrochen wurde, hatte ihren Namen schon erhalten und steht nicht "
                          "mehr in ihrem Ordner. Sie wird nicht noch einmal angelegt: Bitte prüfen Sie im Bankprogramm, ob sie "
                          "übernommen wurde.");
}

/// ablegenEine with a database error as the reason: the file's orders are committed by then, and the
/// record waits for the next start or run like a file the folder refused.
Ablage ablegenOderGrund(db::Connection& conn, int nr, const QString& pfad, const QByteArray& bytes, QString* fehler,
                        const std::function<void()>& nachDemBenennen)
{
    try {
        return ablegenEine(conn, nr, pfad, bytes, fehler, nachDemBenennen);
    } catch (const std::exception& e) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2").arg(pfad, QString::fromUtf8(e.what()));
        return Ablage::NichtAngelegt;
    }
}

// --- The notes of running runs -----------------------------------------------------------------------

QString& notizordner()
{
    static QString ordner;
    return ordner;
}

QString notizPfad(int nr)
{
    return QDir(BankDateienNotizordner()).filePath(QString::number(nr));
}

/// Opens and locks the note of a temporary file; -1 when it cannot.
int notizAnlegen(int nr, const QString& temp, QString* fehler)
{
    QDir().mkpath(BankDateienNotizordner());
    const QString pfad = notizPfad(nr);
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray inhalt = QFile::encodeName(temp);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, inhalt.constData(), size_t(inhalt.size())) != inhalt.size() ||
        ::fsync(fd) != 0) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2").arg(pfad, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) {
            ::unlink(QFile::encodeName(pfad).constData());
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

void notizEntfernen(int nr, int fd)
{
    if (fd < 0)
        return;
    ::unlink(QFile::encodeName(notizPfad(nr)).constData());
    ::close(fd);
}

/// Removes the temporary files of this PC's ended runs that never committed their records: a note
/// whose lock is free belongs to a run that ended. A note whose record was committed only goes: the
/// record puts its file in place.
void verwaisteEntfernen(db::Connection& conn)
{
    const QDir ordner(BankDateienNotizordner());
    if (!ordner.exists())
        return;
    for (const QString& name : ordner.entryList(QDir::Files)) {
        bool zahl = false;
        const int nr = name.toInt(&zahl);
        if (!zahl)
            continue;
        const QByteArray pfad = QFile::encodeName(ordner.filePath(name));
        const int fd = ::open(pfad.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // its run goes on
            continue;
        }
        QByteArray temp;
        char puffer[4096];
        for (ssize_t n; (n = ::read(fd, puffer, sizeof puffer)) > 0;)
            temp.append(puffer, qsizetype(n));
        db::Query q(conn, QStringLiteral("select count(*) as N from LASTSCHRIFTDATEI where NR = :NR"));
        q.bind("NR", nr);
        const bool vermerkt = q.execFirst() && q.asInt(QStringLiteral("N")) > 0;
        q.close();
        if (!vermerkt && !temp.isEmpty())
            QFile::remove(QFile::decodeName(temp));
        ::unlink(pfad.constData());
        ::close(fd);
    }
}

} // namespace

QString BankDateienNotizordner()
{
    return notizordner().isEmpty() ? SettingsDir + QStringLiteral("Bankdateien") : notizordner();
}

void BankDateienNotizordnerSetzen(const QString& ordner)
{
    notizordner() = ordner;
}

BankDateien::BankDateien(db::Connection& conn, BankDateiArt art) : m_conn(conn), m_art(art) {}

BankDateien::~BankDateien()
{
    // After the commit a temporary file that did not get its name stays for the next start or run,
    // which find it through its record.
    for (const Datei& d : m_dateien) {
        if (!m_festgeschrieben)
            QFile::remove(tempPfad(d.pfad, d.nr));
        notizEntfernen(d.nr, d.notiz);
    }
}

bool BankDateien::vormerken(const QString& pfad, const QByteArray& bytes, QString* fehler)
{
    Datei d;
    d.nr = int(m_conn.nextGeneratorValue(QStringLiteral("LASTSCHRIFTDATEI_GEN")));
    d.pfad = QFileInfo(pfad).absoluteFilePath();
    d.bytes = bytes;
    // Noted first, so that should the program end before its commit, the next start or run of this
    // PC finds the temporary file and removes it.
    const QString temp = tempPfad(d.pfad, d.nr);
    d.notiz = notizAnlegen(d.nr, temp, fehler);
    if (d.notiz < 0)
        return false;
    if (!dauerhaftSchreiben(temp, bytes, fehler)) {
        notizEntfernen(d.nr, d.notiz);
        return false;
    }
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
    QStringList ohneEnde;
    for (Datei& d : m_dateien) {
        if (d.abgelegt)
            continue;
        QString grund;
        switch (ablegenOderGrund(m_conn, d.nr, d.pfad, d.bytes, &grund, nachDemBenennen)) {
        case Ablage::NichtAngelegt:
            nichtAngelegt << grund;
            break;
        case Ablage::OhneVermerkEnde:
            ohneEnde << grund;
            d.abgelegt = true;
            break;
        default:
            d.abgelegt = true;
        }
    }
    QStringList meldungen;
    if (!nichtAngelegt.isEmpty())
        meldungen << nichtAngelegt.join(u'\n') + wartetText(m_art);
    if (!ohneEnde.isEmpty())
        meldungen << ohneEnde.join(u'\n') + vermerkWartetText(m_art);
    if (meldungen.isEmpty())
        return true;
    if (fehler)
        *fehler = meldungen.join(QStringLiteral("\n\n"));
    return false;
}

void BankDateien::anbinden(DtausFileJob& job, std::unique_ptr<db::UnitOfWork>& einheit,
                                  std::function<void()> vorDemFestschreiben, std::function<void()> nachDemFestschreiben)
{
    job.commit = [this, &einheit, vor = std::move(vorDemFestschreiben), nach = std::move(nachDemFestschreiben)] {
        if (vor)
            vor();
        einheit->commit();
        m_festgeschrieben = true;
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
    verwaisteEntfernen(conn);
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
        switch (ablegenEine(conn, o.nr, o.pfad, o.bytes, &grund)) {
        case Ablage::Angelegt:
            meldungen << nachgeholtText(o.art, o.pfad);
            break;
        case Ablage::Verschwunden:
            meldungen << verschwundenText(o.art, o.pfad);
            break;
        case Ablage::NichtAngelegt:
            meldungen << grund + wartetText(o.art);
            break;
        case Ablage::OhneVermerkEnde:
            meldungen << nachgeholtText(o.art, o.pfad) + u'\n' + grund + vermerkWartetText(o.art);
            break;
        case Ablage::Vergeben:
            break;
        }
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
