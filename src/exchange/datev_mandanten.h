#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// Every column of a DATEVMAN row the client editor shows.
struct DatevMandantDaten
{
    int Nr = 0; ///< 0 for a client not saved yet
    QString Name, Zusatz, Str, PlzOrt, Tel, Fax, Mobil, Email, Internet;
    QString Steuerberater;
    std::optional<int64_t> BeraterNr = 1;
    std::optional<int64_t> MandantenNr = 1;
    QString Sachbearb;
    QString Pfad;
    QString Objekte;
    bool OnrText = true;
};

/// A new client: numbers 1, the journal text with house and account, the user's data folder as
/// target.
[[nodiscard]] DatevMandantDaten DatevNeuerMandant();
/// The client `nr`; none when there is no such row.
[[nodiscard]] std::optional<DatevMandantDaten> DatevMandantLesen(db::Connection& conn, int nr);
/// Writes the client (a new one takes its number from DATEVMAN_NR_GEN and the flags DATEVOBE 'J',
/// DATUMDRUCK 'N', KENNWORT 'N'); returns its number. The caller commits.
int DatevMandantSpeichern(db::Connection& conn, DatevMandantDaten& daten);
void DatevMandantLoeschen(db::Connection& conn, int nr);

/// The house lines of the client editor: "012->Name, Straße, PLZ Ort" by house number.
struct DatevHausListen
{
    QStringList Frei;        ///< houses no client holds
    QStringList Zugeordnet;  ///< the houses of this client
};

/// The houses (house 0 left out) split by the clients' house lists: this client's go right, those
/// of no other client left, those of another client nowhere. `verwalter` restricts to the houses of
/// a manager unless `alleHaeuser`.
[[nodiscard]] DatevHausListen DatevHaeuserFuerMandant(db::Connection& conn, int mandantNr, const QString& objekte,
                                                      int verwalter, bool alleHaeuser);
/// The stored house list of the lines of the right list: ";12;14;" from "012->…" and "014->…".
[[nodiscard]] QString DatevObjekteAusZeilen(const QStringList& zeilen);

/// The required fields of the editor are set (name, adviser, both numbers, clerk, folder).
[[nodiscard]] bool DatevPflichtfelderGesetzt(const DatevMandantDaten& daten);

} // namespace kovaro
