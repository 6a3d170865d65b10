/*
 * Reads the Bundesbank's fixed-width file of bank codes and replaces the contents of ONLBBLZ with
 * it. neuesteDatei picks a file from a folder, lesen checks and parses its bytes without touching
 * the database, and importieren writes the result inside a savepoint. A malformed line stops the
 * whole import with its line number in the message.
 */
#include "bookkeeping/bankleitzahlen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace kovaro::Bankleitzahlen {

namespace {

// Positions (0-based) and widths of the fields the program reads from a line.
constexpr int kLaenge = 168;
constexpr int kMerkmal = 8;
// The name ends at 107 + 27 = 134, well inside the 168 bytes that lesen demands, so the slice is
// always complete.
constexpr int kKurzname = 107;
constexpr int kKurznameBreite = 27;

[[noreturn]] void blzDateiFehler(int zeile, const QString& grund)
{
    throw std::runtime_error(
        QStringLiteral("Die Bankleitzahlendatei ist in Zeile %1 fehlerhaft: %2").arg(zeile).arg(grund).toStdString());
}

} // namespace

// Works on bytes, as Latin-1 uses one byte per character and the field positions would shift in
// UTF-8. The first faulty line throws, so the caller gets all entries or none.
std::vector<Eintrag> lesen(const QByteArray& inhalt)
{
    std::vector<Eintrag> eintraege;
    QStringDecoder latin1(QStringDecoder::Latin1);
    const QList<QByteArray> zeilen = inhalt.split('\n');
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        QByteArray z = zeilen[i];
        if (z.endsWith('\r'))
            z.chop(1);
        const int nr = int(i) + 1;
        if (z.isEmpty()) {
            // Splitting at line breaks leaves an empty piece after a final one. Only there is an
            // empty line accepted; anywhere else it is an error.
            if (i == zeilen.size() - 1)
                break; // the line break after the last line
            blzDateiFehler(nr, QStringLiteral("die Zeile ist leer."));
        }
        // Must come before the fixed positions are read, as a shorter line would be indexed past
        // its end.
        if (z.size() != kLaenge)
            blzDateiFehler(nr, QStringLiteral("die Zeile hat %1 statt %2 Zeichen.").arg(z.size()).arg(kLaenge));
        const QByteArray blz = z.left(8);
        bool zahl = blz[0] != '0';
        for (char ch : blz)
            zahl = zahl && ch >= '0' && ch <= '9';
        if (!zahl)
            blzDateiFehler(nr, QStringLiteral("\"%1\" ist keine Bankleitzahl.").arg(QString(latin1(blz))));
        const char merkmal = z[kMerkmal];
        if (merkmal != '1' && merkmal != '2')
            blzDateiFehler(nr, QStringLiteral("das Merkmal muss 1 oder 2 sein."));
        // Lines marked 2 have passed the checks so far but yield no entry, and their name is not
        // examined.
        if (merkmal != '1')
            continue;
        Eintrag e;
        e.blz = blz.toInt();
        e.bank = QString(latin1(z.mid(kKurzname, kKurznameBreite))).trimmed();
        if (e.bank.isEmpty())
            blzDateiFehler(nr, QStringLiteral("die Kurzbezeichnung der Bank fehlt."));
        eintraege.push_back(e);
    }
    return eintraege;
}

int importieren(db::Connection& conn, const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Die Bankleitzahlendatei %1 kann nicht gelesen werden.").arg(pfad).toStdString());
    // Parsing comes before the delete, so a faulty file leaves the table untouched.
    const std::vector<Eintrag> eintraege = lesen(f.readAll());
    db::SavepointScope scope(conn, QStringLiteral("KOVARO_BLZ"));
    db::Query(conn, QStringLiteral("delete from ONLBBLZ")).exec();
    // If a code occurs twice, the later line overwrites the earlier one, yet the returned number
    // counts both.
    db::Query q(conn, QStringLiteral("update or insert into ONLBBLZ (BLZ, BANK) values (:BLZ, :BANK) matching (BLZ)"));
    for (const Eintrag& e : eintraege)
        q.bind("BLZ", e.blz).bind("BANK", e.bank).exec();
    q.close();
    scope.release();
    return int(eintraege.size());
}

// Newest means last by name, which holds as long as the eight characters sort in order of time.
// Without a matching file the result is empty.
QString neuesteDatei(const QString& ordner)
{
    QStringList dateien = QDir(ordner).entryList({QStringLiteral("blz_????????.txt")}, QDir::Files, QDir::Name);
    return dateien.isEmpty() ? QString() : QDir(ordner).filePath(dateien.last());
}

} // namespace kovaro::Bankleitzahlen
