#pragma once

#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The DATEV chart (`DATEVS04`) as the ledger sees it: which DATEV accounts a ledger class is offered,
/// the kind a new DATEV account gets there, and the lookups and writes of the assignment.
namespace DatevKonten {

/// What the list offers a ledger class.
struct KlassenListe
{
    QString bedingung;     ///< the statement without its order ("select * from datevs04 where ...")
    QString suffix;        ///< the caption's suffix, "(Kostenkonten)"; empty: the whole chart
    QString art;           ///< the kind of a new DATEV account
    bool finanz = false;   ///< a new DATEV account is a financial account
};

/// The list of ledger class `klasse`; a class outside the table lists the whole chart.
[[nodiscard]] KlassenListe FuerKlasse(int klasse);

/// The DATEV account of that number exists.
[[nodiscard]] bool Vorhanden(db::Connection& conn, int knr);

/// An existing DATEV account: number, name and kind.
struct Konto
{
    int knr = 0;
    QString konto;
    QString art;
};
[[nodiscard]] std::optional<Konto> Lesen(db::Connection& conn, int knr);

/// The refusal of a second account with an existing number.
[[nodiscard]] QString DuplikatMeldung(const Konto& vorhanden);

/// Inserts (`neu`) or updates the DATEV account. No commit.
void Schreiben(db::Connection& conn, bool neu, int knr, const QString& konto, const QString& art, bool finanz, bool stexp);
/// Deletes the DATEV account. No commit.
void Loeschen(db::Connection& conn, int knr);

/// The DATEV number of one ledger account; -1 when it has none or the account does not exist.
[[nodiscard]] int KontoNummer(db::Connection& conn, int onr, int knr);
/// Sets the DATEV number of one ledger account (none: NULL). No commit.
void KontoZuordnen(db::Connection& conn, int onr, int knr, std::optional<int> datevKnr);
/// Sets the DATEV number of every account of the house of class 60 (`bewohner`) or 62; none: NULL.
/// No commit. Returns the accounts changed.
int AllenZuordnen(db::Connection& conn, int onr, bool bewohner, std::optional<int> datevKnr);

/// The account of the standard DATEV charts a ledger class is booked to ("Bank", "Mieterträge
/// Wohnraum", "Debitoren" ...), by its name in the charts; empty for a class without one (costs and
/// the accounts of the chart templates carry their own).
[[nodiscard]] QString StandardKontoName(int klasse);
/// Gives the accounts of house `onr` that have no DATEV account the standard one of their class, as
/// far as the DATEV chart in use holds an account of that name; a bank link takes its bank's DATEV
/// account when the chart holds it. Only account `knr` when it is given. No commit. Returns the
/// accounts changed.
int StandardZuordnen(db::Connection& conn, int onr, std::optional<int> knr = std::nullopt);

} // namespace DatevKonten

} // namespace kovaro
