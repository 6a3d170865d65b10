#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kovaro {

class QueryDataset;

namespace db {
class Connection;
}

/// The entry of the house, unit and category choices that stands for "any".
inline const QString kGeraeteAlle = QStringLiteral("<alle>");

/// The categories of the equipment register ("Kategorie:"), in the order offered.
[[nodiscard]] const QStringList& GeraeteKategorien();
/// Proposals for "Besitzstatus:" and "Gerätestatus:".
[[nodiscard]] const QStringList& GeraeteEigentum();
[[nodiscard]] const QStringList& GeraeteStatus();

/// What the equipment list shows: house and unit (-1 all), category (empty or "<alle>": all) and a
/// search text matched literally anywhere in the name, whatever the case.
struct GeraeteFilter
{
    int onr = -1;
    int enr = -1;
    QString kategorie;
    QString suche;
};

/// The five contact roles of a record: column, caption, category of the contact chooser.
struct GeraetRolle
{
    const char* spalte;
    const char* caption;
    const char* kategorie;
};
[[nodiscard]] const std::array<GeraetRolle, 5>& GeraeteRollen();

/// One row of LIEGEN.
struct GeraetSatz
{
    int nr = 0;
    std::optional<int> onr, enr;
    QString bezeichnung, notiz, modell, snr, geraetename, eigentum, geraetestatus;
    QDate kaufdatum, baujahr;
    std::array<int, 5> kontakte{}; ///< HID, KID, LID, BID, VID (0: none)
};

/// The technical values of a record (TECHDATA), labels and values 1..12 at index 0..11.
struct TechDaten
{
    int id = 0;
    int nr = 0;
    std::array<QString, 12> freitext, freiwert;
};

/// A photo or document of a record: a path to a file that stays where it is.
struct GeraetDatei
{
    int id = 0;
    QString beschr, pfad;
};

/// Data access of the equipment register. Every write is committed (retaining) at once, as the
/// record dialog stores photos and documents independently of the record's own save.
namespace Geraete {

enum class DateiArt { Foto, Dokument };

/// Sets the list statement of `ds` for the filter, with every value bound, and opens it.
void ListeOeffnen(QueryDataset& ds, const GeraeteFilter& filter);

/// A new record with its defaults and its technical row (labels "Frei"), committed; its number.
int Neu(db::Connection& conn);
[[nodiscard]] std::optional<GeraetSatz> Lesen(db::Connection& conn, int nr);
void Speichern(db::Connection& conn, const GeraetSatz& satz);
/// Deletes a record; its technical data, photos and documents go with it.
void Loeschen(db::Connection& conn, int nr);

/// The technical row of a record; a record without one (made outside the register) gets it here.
[[nodiscard]] TechDaten TechDatenLesen(db::Connection& conn, int nr);
void TechDatenSpeichern(db::Connection& conn, const TechDaten& daten);

[[nodiscard]] std::vector<GeraetDatei> Dateien(db::Connection& conn, DateiArt art, int liegnr);
int DateiNeu(db::Connection& conn, DateiArt art, int liegnr, const QString& beschr, const QString& pfad);
void DateiBeschreibung(db::Connection& conn, DateiArt art, int id, const QString& beschr);
void DateiPfad(db::Connection& conn, DateiArt art, int id, const QString& pfad);
void DateiLoeschen(db::Connection& conn, DateiArt art, int id);

/// "Name Vorname" of a contact (LIEFERAN.KNR); empty for 0 or a missing contact.
[[nodiscard]] QString KontaktName(db::Connection& conn, int knr);
/// The units of a house as "007 EBEZ" with their numbers, in number order.
[[nodiscard]] std::vector<std::pair<int, QString>> Einheiten(db::Connection& conn, int onr);
/// "007 EBEZ".
[[nodiscard]] QString EinheitText(int enr, const QString& ebez);

/// The construction year typed in "Baujahr:" as 1 January of that year; nothing when the text
/// is no year.
[[nodiscard]] std::optional<QDate> BaujahrLesen(const QString& text);

} // namespace Geraete

} // namespace kovaro
