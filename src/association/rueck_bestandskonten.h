#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
class Query;
} // namespace db

// The reserve bank accounts of a reserve position (`RUECKBKT`): fixed deposits and savings books,
// each represented in the books of its house by a ledger account of class 22 that the database
// adds with the row, renames with it and deletes with it.

/// `RueckKontIBDataSet`: the reserve bank accounts of one position of one house (parameters
/// `PONR`, `PRUECK` bound).
[[nodiscard]] db::Query RueckKontIBDataSet(db::Connection& conn, int onr, int rueckpos);

/// One reserve bank account row: what the editor changes, and the balances the reserves statement
/// writes (read only here).
struct RueckBestandskonto
{
    int nr = -1; ///< -1 until inserted
    int onr = 0;
    int rueckpos = 0;
    std::optional<int> knr;
    QString bez;
    QString bez2;
    QString blz;
    QString konto;
    QString bank;
    Money anfstand;
    Money zuf;
    Money entn;
    Money endstand;

    /// The row of number `nr`; nothing when there is none.
    [[nodiscard]] static std::optional<RueckBestandskonto> Lesen(db::Connection& conn, int nr);
};

/// Why a row cannot be saved: the message, and whether the number field is at fault (else the name).
struct RueckBestandskontoFehler
{
    QString meldung;
    bool kontoNr = false;
};

/// The save checks in order: a name; for a new row a number that is not yet an account of the house.
[[nodiscard]] std::optional<RueckBestandskontoFehler> PruefeBestandskonto(db::Connection& conn, const RueckBestandskonto& satz,
                                                                           bool neu);

/// Inserts a new row with the next number of `RUECKBKT_NR_GEN` and zero balances (the database adds
/// its class-22 account); returns the number. No commit.
int NeuesBestandskonto(db::Connection& conn, const RueckBestandskonto& satz);
/// Writes the name and bank data of an existing row; number and balances stay. No commit.
void BestandskontoSpeichern(db::Connection& conn, const RueckBestandskonto& satz);

/// Whether postings on either side touch account `knr` of house `onr`.
[[nodiscard]] bool BestandskontoHatBuchungen(db::Connection& conn, int onr, int knr);
/// Deletes a row (the database removes its class-22 account). No commit.
void BestandskontoLoeschen(db::Connection& conn, int nr);

/// The interest postings of a reserve bank account: debit the bank account `rla`, credit the
/// position's liability account `rlp`, `ARTOP` set, posting date (value date with `wertDatum`)
/// within the period, by date and `ARTOP`. Parameters bound.
[[nodiscard]] db::Query RueckZinsBuchungen(db::Connection& conn, int onr, int rla, int rlp, const QDate& von, const QDate& bis,
                                           bool wertDatum);
/// Deletes an interest posting with its split rows (`BUCHZAHL`) in one unit and commits.
void RueckZinsBuchungLoeschen(db::Connection& conn, int bnr);

/// The statement of the printout's dataset (`GET_RUECKL_BUCHUNGEN_RLA`).
[[nodiscard]] QString RueckBuchungenDruckSql();

} // namespace kovaro
