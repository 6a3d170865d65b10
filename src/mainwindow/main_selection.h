#pragma once

#include "foundation/haus_auswahl.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace kovaro {

class TVars;

namespace db {
class Connection;
}


/// "Noch kein Haus angelegt." / "Noch keine Wohnung angelegt.": the captions without a selection and
/// the refusal of commands that need one.
inline const QString KeinHausText = QStringLiteral("Noch kein Haus angelegt.");
inline const QString KeineWohnungText = QStringLiteral("Noch keine Wohnung angelegt.");

/// The house header of the current house (`TVars.AktObjekt`): caption, invoice number, VAT id,
/// voucher number and kind, the profile of the house's manager, the unit count and the allocation
/// keys, all taken from the selection's context (read here only when the selection has none for the
/// house). Returns false when the house does not exist.
bool LoadAktHausDaten(TVars& vars);

/// Loads the profile of the manager responsible for a house into the fields `TVars.LoadVerwalter`
/// fills, so that letters and mails of the house carry his data. A missing manager changes nothing.
void LoadHausVerwalter(TVars& vars, int verwNr);

/// The number to select after house or unit `nr` disappeared: the next lower number, else the next
/// higher one, else -1. Units are those of house `onr`. House row 0 (the default texts) is no house.
[[nodiscard]] int FindNachbarNr(db::Connection& conn, int nr, bool forHouse, int onr);

/// The houses the manager sees (every house but row 0 when every manager sees every house).
[[nodiscard]] int ZaehleHaeuser(db::Connection& conn, bool alleObjekte, int verwNr);
/// The units of the real houses, for the status bar (997..999 are the sample houses).
[[nodiscard]] int ZaehleEinheitenGesamt(db::Connection& conn);

/// The number of units of a house and its lowest unit number (0 without units).
struct EinheitenAnzahl
{
    int anzahl = 0;
    int kleinsteEnr = 0;
};
[[nodiscard]] EinheitenAnzahl ZaehleEinheiten(db::Connection& conn, int onr);

/// How a menu item looks for a house kind: its visibility, whether it can be used, and its caption
/// (empty: unchanged). Items are named by the command they run, submenus by "menu:..." names.
struct MenuItemState
{
    QString key;
    bool visible = true;
    bool enabled = true;
    QString caption;
};
/// The classic menu items that change with the kind of the current house.
[[nodiscard]] std::vector<MenuItemState> KlassikMenuZustand(int hausArt);
/// The ribbon items that change with the kind of the current house.
[[nodiscard]] std::vector<MenuItemState> RibbonMenuZustand(int hausArt);

/// The counters of the status bar: appointments today and payments due from 14 days ago up to
/// tomorrow (each split group once, not yet posted), of the manager's houses unless every manager
/// sees every house.
[[nodiscard]] int ZaehleTermineHeute(db::Connection& conn, const QDate& heute);
[[nodiscard]] int ZaehleFaelligeZahlungen(db::Connection& conn, const QDate& heute, bool alleObjekte, int verwNr);

} // namespace kovaro
