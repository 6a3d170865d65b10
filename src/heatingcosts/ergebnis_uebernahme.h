#pragma once

#include "heatingcosts/exchange_import.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kovaro {
class ProgressReporter;
}
namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

/// "7" → "007": house and unit numbers as the firm's user numbers and the lists write them.
[[nodiscard]] QString ZeroPad3(const QString& text);

/// The answer to "Ersetzen ?" when a staged property key is already stored for another unit.
enum class Ersetzen { Ja, Nein, Abbruch };
using ErsetzenFrage = std::function<Ersetzen(const QString& frage)>;

/// The question asked when `ordnungsbegriff` of the new unit is already stored for another one.
[[nodiscard]] QString ersetzenFrage(const QString& ordnungsbegriff, int neuOnr, int neuEnr, int altOnr, int altEnr);

/// Takes the staged A records (TMP_A) over into SET_A: a unit loses its rows with other keys, a key
/// stored for another unit is replaced only when `frage` answers Ja, every house gets its UMLAGE row.
/// Done: committed and `INITSTAT.INI` in `settingsDir` marked "SOME". Cancelled or failed: nothing of
/// the run stays (a failure is rethrown).
enum class AUebernahme { Fertig, Abgebrochen };
AUebernahme UebernehmeASaetze(db::Connection& conn, const QString& settingsDir, const ErsetzenFrage& frage,
                              ProgressReporter* progress = nullptr);

/// The staged A records as the take-over dialog lists them, in ONR, ENR order.
struct TmpAZeile
{
    int onr = 0;
    int enr = 0;
    QString obez, ostrasse, oplzort, ebez, ordnungsbegriff;
};
[[nodiscard]] std::vector<TmpAZeile> TmpAZeilen(db::Connection& conn);

/// One house of the result take-over with the key chosen for its kind (0 none).
struct BuchenHaus
{
    int onr = 0;
    QString obez, ostrasse, oplzort;
    int schluessel = 0;
    QString bezeichnung;
};
/// The houses that have staged D (or W) results, with their keys; a house without UMLAGE row shows key 0.
[[nodiscard]] std::vector<BuchenHaus> BuchenHaeuser(db::Connection& conn, RueckSatz art);

/// The fixed-amount keys (kind 3) a house offers, "NR - BEZ": the owners' keys of an owners'
/// association, the residents' keys otherwise. `eigentuemer` tells which side was read.
struct FestbetragsSchluessel
{
    QStringList eintraege;
    bool eigentuemer = false;
    QString hausZeile; ///< "ONR -> OBEZ, OSTRASSE, OPLZORT"
};
[[nodiscard]] FestbetragsSchluessel LeseFestbetragsSchluessel(db::Connection& conn, int onr);
/// The message when a house has no fixed-amount key.
[[nodiscard]] QString keinFestbetragMeldung(bool eigentuemer);

/// The house's UMLAGE choice for heating and water as combo texts ("NR - BEZ"; empty for key 0).
struct UmlageWahl
{
    QString heizung;
    QString wasser;
};
[[nodiscard]] UmlageWahl LeseUmlage(db::Connection& conn, int onr);

/// "12 - Heizung" → key 12 and name "Heizung"; an empty text gives key 0. nullopt when the text
/// does not start with a key number.
struct Schluessel
{
    int nr = 0;
    QString bez;
};
[[nodiscard]] std::optional<Schluessel> teileSchluessel(const QString& text);

/// Writes the changed choices (nullopt: unchanged) into the house's UMLAGE row and commits.
void SpeichereUmlage(db::Connection& conn, int onr, const std::optional<Schluessel>& heizung,
                     const std::optional<Schluessel>& wasser);

/// The message when a house of the staged results has no key of the kind.
[[nodiscard]] QString keinSchluesselMeldung();

/// Writes the staged results of `art` (D or W) into the houses: every occupant's share of the house's
/// key first 0, then each user's amount (replaced, not added), and the house total `GA<key>` as the sum
/// of all staged rows of the house. The keys of all houses are checked first; the whole run is one
/// unit: it commits once at the end, and any failure rolls every house back and is rethrown.
/// Returns false (nothing written) when a house lacks its key.
bool TakeOver(db::Connection& conn, RueckSatz art, ProgressReporter* progress = nullptr);

/// The houses for the A data sheet: all with ONR ≠ 0 when `alleObjekte`, otherwise those of manager
/// `verwnr`; each as "007 -> OBEZ  OSTRASSE   OPLZORT".
[[nodiscard]] QStringList AObjektListe(db::Connection& conn, bool alleObjekte, int verwnr);
/// The house number of an item of that list (its first three characters).
[[nodiscard]] int AObjektNr(const QString& eintrag);
/// Empties A_EXP (onr 0: all houses, else one house) and commits; a failure rolls back and throws.
void AExpLeeren(db::Connection& conn, int onr = 0);

} // namespace kovaro::heating
