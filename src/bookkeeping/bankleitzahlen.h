#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The German bank codes (`ONLBBLZ`) as the Bundesbank publishes them: one fixed-width line of 168
/// characters in ISO-8859-1 per code and branch; only the main entry of each code is kept, named by
/// its 27-character short name.
namespace Bankleitzahlen {

struct Eintrag
{
    int blz = 0;
    QString bank;
};

/// The main entries of a file's contents. A line that is not in the format throws
/// std::runtime_error naming the line ("Die Bankleitzahlendatei ist in Zeile 7 fehlerhaft: ...").
[[nodiscard]] std::vector<Eintrag> lesen(const QByteArray& inhalt);

/// Replaces the contents of ONLBBLZ by the main entries of the file at `pfad`; on any error
/// (unreadable file, broken line) nothing is written and std::runtime_error tells why. No commit.
/// Returns the number of codes stored.
int importieren(db::Connection& conn, const QString& pfad);

/// The newest file "blz_YYYYMMDD.txt" in `ordner` (by default where Debian's package of the
/// Bundesbank's list puts it); empty when there is none.
[[nodiscard]] QString neuesteDatei(const QString& ordner = QStringLiteral("/usr/share/ktoblzcheck"));

} // namespace Bankleitzahlen

} // namespace kovaro
