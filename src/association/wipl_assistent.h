#pragma once

#include "statements/abr_aufruf.h"

#include <QString>

#include <array>

namespace kovaro {

class IniFile;

namespace db {
class Connection;
}

/// The rules of the budget-plan wizard ("Wirtschaftsplan erstellen"): its stored options, its
/// title, the inputs its step 4 hands to the statement front end, and the house values its steps
/// read and write.
namespace wiplassistent {

/// The options kept in KOVA.INI [GESWIPL].
struct Einstellungen
{
    int sortiere = 0;       ///< "Sortiere": 0 "Konto-Nr.", 1 "Konto-Bezeichnung"
    bool nullWerte = false; ///< "NULLW": "Nullwerte unterdrücken"
    bool umlageZuerst = false; ///< "UMLZUERST": "Konten zur Umlage auf evtl. Mieter zuerst"
};
[[nodiscard]] Einstellungen LeseEinstellungen(const IniFile& ini);
void SchreibeEinstellungen(IniFile& ini, const Einstellungen& e);

/// "Wirtschaftsplan (Eigentümer)", or in mode 5 in a house that is not an owners' association only
/// "Wirtschaftsplan (Eigentümer/Bewohner gemeinsam)".
[[nodiscard]] QString Titel(int abrModus, int hausArt);
/// Help context: 199 in mode 4, else 57.
[[nodiscard]] int Hilfe(int abrModus);

/// What step 4 hands to the statement front end: the four business-year dates (new start and end,
/// old start and end; a text that is no date is left out), the months of the retroactive difference
/// (index of the month list + 1), its flag 'J'/'N', the plan's year, the period text and the title.
[[nodiscard]] abrechnung::Lauf EinzelplanLauf(const std::array<QString, 4>& daten, int monatIndex, bool spitze, int jahr,
                                              const QString& titel, int abrModus);

/// OBJEKTE.HEIZEXTERN is 'J': the house's heating costs are settled by an outside firm. Throws DbError.
[[nodiscard]] bool HeizungExtern(db::Connection& conn, int onr);
/// OBJEKTE.WIDATENALT is 'J'. Throws DbError.
[[nodiscard]] bool WiplDatenAlt(db::Connection& conn, int onr);
/// The planned figures of the new business year become the column "WIPL (Alt)" on every account of
/// the house; committed (retaining). Throws DbError.
void WiplAltUebernehmen(db::Connection& conn, int onr);

} // namespace wiplassistent
} // namespace kovaro
