#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The three person-day keys of a side: 2, 48, 49 for residents, 51, 98, 99 for owners. Page p
/// (0..2) of the occupant counts belongs to PTNR p + 1.
[[nodiscard]] std::array<int, 3> PersonenSchluessel(bool bewohner);

/// One occupant count (`PERSONEN`): `anz` people from `ab` on.
struct PersonenZeile
{
    qint64 lfnr = 0; ///< 0 for a row not yet stored
    int onr = 0;
    int knr = 0;
    int ptnr = 1;
    std::optional<double> anz;
    QDate ab;
};

/// The counts of an account for one person-day key (PTNR 1..3), by date.
[[nodiscard]] QList<PersonenZeile> PersonenListe(db::Connection& conn, int onr, int knr, int ptnr);

/// True when two consecutive rows of the (date-ordered) list carry the same date.
[[nodiscard]] bool HatGleichesDatum(const QList<PersonenZeile>& liste);

/// The date proposed for a new count: the person's begin (EIGENTUEMER.EZBEGINN for an owner
/// account, BEWOHNER.VBEGINN otherwise) while the list is empty, else `heute`.
[[nodiscard]] QDate PersonenVorschlagAb(db::Connection& conn, int onr, int knr, int ptnr, const QDate& heute);

/// Why a count cannot be saved: "Bitte Daten vollständig eingeben." when count or date is missing,
/// "Bitte eine Personenzahl größer/gleich Null eingeben." for any count below 0; empty when fine.
[[nodiscard]] QString PersonenzahlFehler(const PersonenZeile& zeile);

/// Inserts a new row (LFNR from PERSONEN_LFNR_GEN, written back into `zeile`) or updates the
/// row by LFNR. No commit: the unit dialog decides.
void PersonenZeileSpeichern(db::Connection& conn, PersonenZeile& zeile);
/// Deletes the row. No commit.
void PersonenZeileLoeschen(db::Connection& conn, qint64 lfnr);

} // namespace kovaro
