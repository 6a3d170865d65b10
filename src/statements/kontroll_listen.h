#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The control lists over the last statement run of a house ("Kontroll-Listen"): which lists a
/// house offers, for whom they print, and the statements they read. Every value is bound.
namespace kontrolle {

/// The entries of the list in their fixed order; the detailed VAT statement only for an owners'
/// house (kind 1 or 2) in Germany (`land` 1).
[[nodiscard]] QStringList ListenEintraege(int hausArt, int land);

/// "Ausdruck für:": 0 "Bewohner", 1 "Eigentümer", 2 "Bewohner && Eigentümer".
enum Ausdruck { Bewohner = 0, Eigentuemer = 1, BewohnerUndEigentuemer = 2 };

/// What the "Ausdruck für:" panel shows for a list: whether it shows, whether the combined choice
/// is offered, and the choice that results from the one made before.
struct Panel
{
    bool sichtbar = false;
    bool beideAngeboten = false;
    int wahl = Bewohner;
};
/// A mixed house (kind 2) shows the panel except for the credits, allocation control, journal and
/// VAT lists; the combined choice only for the balance list (a hidden combined choice becomes
/// "Bewohner"). A rental house always prints for residents, an owners' association for owners.
[[nodiscard]] Panel PanelRegel(int hausArt, const QString& listenText, int wahl);

/// IART of the balance list: the house kind for kinds 0 and 1, the choice for a mixed house.
[[nodiscard]] int SaldenlisteIart(int hausArt, int wahl);
[[nodiscard]] QString SaldenlisteSql();
/// True when the balance list of house `onr` and IART has rows. Throws DbError.
[[nodiscard]] bool SaldenlisteHatZeilen(db::Connection& conn, int onr, int iart);

/// Where the lists page opens for the person-day, meter and fixed-amount lists: residents' (group
/// 1) or owners' lists (group 2). nullopt for the other lists.
struct ListenZiel
{
    int gruppe = 0;
    int index = 0;
};
[[nodiscard]] std::optional<ListenZiel> ListenSeite(const QString& listenText, int wahl);

// --- Detailed VAT statement of commercial owners ------------------------------------------------

/// The commercial owners of the last run: "KNRSTR KBEZ" per entry, by account. Throws DbError.
[[nodiscard]] QStringList GewerblicheEigentuemer(db::Connection& conn, int onr);
/// The statement rows to print: every commercial owner (`knr` -1, parameter IONR) or one
/// (parameters IONR, IKNR).
[[nodiscard]] QString UstAusweisMasterSql(bool alle);
[[nodiscard]] QString UstAusweisDetailSql();
[[nodiscard]] QString UstSaetzeSql();

} // namespace kontrolle
} // namespace kovaro
