#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
class Query;
} // namespace db

// The resolution collection of an association house (`BESCHLUSS`): resolutions numbered within
// their house (`LFDNR`), with dated notes (`BESCHLUSS_V`) and attached documents (`BESCHLUSS_ANH`,
// paths only). Notes and documents follow a renumbered resolution.

/// The entries of the kind list of the resolution dialog; `ART` is the position.
[[nodiscard]] const QStringList& BeschlussArtEintraege();
/// The short text of a kind ("o. EV"); empty outside 0..6.
[[nodiscard]] QString BeschlussArtKurz(int art);

/// One `BESCHLUSS` row.
struct Beschluss
{
    int onr = 0;
    int lfdnr = 0;
    QDate datum; ///< invalid: none
    QString ort;
    int art = 0;
    int status = 0;
    QString thema;
    QString bearbeiter;
    bool oeffnungsklausel = false;
    QString text;
    std::optional<int> gehoertzu;
    QString themaIndex;
    QString statusText;
    QDate datumBearbeitet;
    QString vermerk;
};

/// The filters of the collection window.
struct BeschlussFilter
{
    int onr = 0;
    bool ganzerZeitraum = false; ///< no restriction by date: undated resolutions show too
    QDate von, bis;
    QString bearbeiter; ///< empty: all
    int art = -1;       ///< -1: all
    QString stichwort;  ///< empty: all
    QString suche;      ///< found in topic or wording, whatever the case; empty: no search
};

/// A statement with the values it binds.
struct GebundeneAbfrage
{
    QString sql;
    std::vector<std::pair<QString, db::DbValue>> parameter;
    /// Binds every parameter to `q`.
    void binden(db::Query& q) const;
};

/// The collection as the filters restrict it, ordered by house and number. Every filter value is
/// bound, so quotes and percent signs in a search or keyword are plain characters.
[[nodiscard]] GebundeneAbfrage BeschlussSelect(const BeschlussFilter& f);

/// The number a new resolution of the house gets: its highest number + 1 (gaps are not filled); 1
/// for the first.
[[nodiscard]] int NaechsteLfdNr(db::Connection& conn, int onr);
/// Whether the house has a resolution numbered `lfdnr`.
[[nodiscard]] bool LfdNrVergeben(db::Connection& conn, int onr, int lfdnr);

[[nodiscard]] std::optional<Beschluss> LeseBeschluss(db::Connection& conn, int onr, int lfdnr);
/// Stores a new resolution under the house's next number (set into `b`). No commit.
void BeschlussAnlegen(db::Connection& conn, Beschluss& b);
/// Writes `b` over the row numbered `alteLfdnr` (which may differ from `b.lfdnr`: a renumbering).
/// No commit.
void SchreibeBeschluss(db::Connection& conn, const Beschluss& b, int alteLfdnr);
/// Deletes a resolution with its notes and document rows. No commit.
void BeschlussLoeschen(db::Connection& conn, int onr, int lfdnr);

/// The first failed check of a resolution before it is stored, in the dialog's order.
enum class BeschlussPruefung {
    Ok,
    KeinText,     ///< the wording is empty
    KeinThema,    ///< the topic is empty
    KeineLfdNr,   ///< no number or 0
    LfdNrVergeben ///< renumbered to a number the house already has
};
[[nodiscard]] BeschlussPruefung PruefeBeschluss(db::Connection& conn, const Beschluss& b, int lfdnrBeimOeffnen);

/// The keywords used in all houses, sorted, each once.
[[nodiscard]] QStringList BeschlussStichworte(db::Connection& conn);

/// A dated note on a resolution.
struct BeschlussVermerk
{
    int nr = 0;
    int onr = 0;
    int lfdnr = 0;
    QDate datum;
    QString bearbeiter;
    QString vermerk;
};
/// The notes of a resolution, for the dialog's grid (`NR`, `DATUM`, `VERMERK`, `BEARBEITER`).
[[nodiscard]] db::Query VermerkeAbfrage(db::Connection& conn, int onr, int lfdnr);
[[nodiscard]] std::optional<BeschlussVermerk> LeseVermerk(db::Connection& conn, int nr);
/// Inserts the note with a key from `BESCHLUSS_V_GEN` (set into `v`), or updates it when it has one.
/// No commit.
void SchreibeVermerk(db::Connection& conn, BeschlussVermerk& v);
void VermerkLoeschen(db::Connection& conn, int nr);

/// The documents of a resolution, for the dialog's grid (`NR`, `PFAD`).
[[nodiscard]] db::Query DokumenteAbfrage(db::Connection& conn, int onr, int lfdnr);
/// Attaches the file at `pfad`; its key from `BESCHLUSS_ANH_NR_GEN`. No commit.
int DokumentAnhaengen(db::Connection& conn, int onr, int lfdnr, const QString& pfad);
/// The stored path of a document row; empty when there is none.
[[nodiscard]] QString DokumentPfad(db::Connection& conn, int nr);
/// Removes the document row; the file stays where it is. No commit.
void DokumentEntfernen(db::Connection& conn, int nr);

/// How the printed collection emphasises a resolution: the topic is struck out for a cancelled or
/// deleted resolution (status 3, 4), else bold and underlined when it rests on an opening clause;
/// the wording is struck out only for a deleted one.
struct BeschlussDruckStil
{
    bool themaDurchgestrichen = false;
    bool themaHervorgehoben = false;
    bool textDurchgestrichen = false;
};
[[nodiscard]] BeschlussDruckStil DruckStil(int status, bool oeffnungsklausel);

} // namespace kovaro
