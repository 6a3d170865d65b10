#pragma once

#include "foundation/db/query.h"

#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// One asset account of BANKEN (bank account, cash box or investment account) as its editor shows it.
struct BankDaten
{
    int nr = -1; ///< -1 for an account not saved yet
    int art = 0; ///< 0 bank account, 1 cash box, 2 investment account
    QString kurzBez;
    QString bezeichnung;
    QString blz;
    QString konto;
    QString inhaber;
    QString str;
    QString plzOrt;
    std::optional<int> kauszugNr;    ///< number of the last bank statement
    std::optional<int> kauszugBlatt; ///< its sheet
};

/// What the list of asset accounts shows.
struct BankListeFilter
{
    int art = 0;
    std::optional<QString> blz = std::nullopt; ///< only accounts of this sort code
    QString suchText = {};                     ///< as typed; empty or the placeholder: no search
    /// A house: only its accounts. None: the manager's accounts and those no house uses, or every
    /// account when `verwalter` is empty too.
    std::optional<int> onr = std::nullopt;
    std::optional<int> verwalter = std::nullopt;
};

/// The asset accounts (BANKEN): reading, writing and the checks before deleting one.
namespace Banken {

/// The account `nr`; none when it does not exist.
[[nodiscard]] std::optional<BankDaten> load(db::Connection& conn, int nr);
/// True when another account than `ausserNr` (-1: any) already has this short name.
[[nodiscard]] bool kurzBezVergeben(db::Connection& conn, const QString& kurzBez, int ausserNr);
/// Writes the account; a new one (nr -1) gets its number from BANKEN_NR_GEN, a zero balance and
/// the DATEV account of its kind. Does not commit. Throws DbError.
void save(db::Connection& conn, BankDaten& bank);
/// The list's query (every column of BANKEN, by short name), bound and ready to execute. The search
/// text matches short name, name, sort code, account number and holder literally, whatever its case.
[[nodiscard]] db::Query listQuery(db::Connection& conn, const BankListeFilter& filter);
/// True when a house has chosen the account for its financial status (OBJBANKEN).
[[nodiscard]] bool hausZugeordnet(db::Connection& conn, int nr);
/// True when a posting names the account on either side. The database keeps no reference from
/// postings to their asset account, so this is what keeps a booked account from being deleted.
[[nodiscard]] bool hatBuchungen(db::Connection& conn, int nr);
/// Deletes the account. Does not commit. Throws DbError when the database refuses.
void remove(db::Connection& conn, int nr);

} // namespace Banken

/// One entry of the bank directory BANKORT: an institute's name, its sort code and short name.
struct BankOrtDaten
{
    QString bank;
    QString blz;
    QString kurzBez;
    int art = 0;
};

/// The bank directory (BANKORT), keyed by the institute's name.
namespace BankOrte {

[[nodiscard]] std::optional<BankOrtDaten> load(db::Connection& conn, const QString& bank);
/// True when an entry has this sort code.
[[nodiscard]] bool blzVorhanden(db::Connection& conn, const QString& blz);
/// Adds the entry (`alteBank` empty) or rewrites the entry named `alteBank`. Does not commit.
void save(db::Connection& conn, const BankOrtDaten& eintrag, const QString& alteBank);
/// The entries of a kind by name, bound and ready to execute; column EIGEN is 1 for the directory's
/// own entries. The banks (kind 0) also list the shipped bank codes that no own entry names (EIGEN 0).
/// A search text keeps the entries whose name holds it or whose sort code holds its digits.
[[nodiscard]] db::Query listQuery(db::Connection& conn, int art, const QString& suchText = {});
/// The name of the bank with this sort code, blanks aside ("370 501 98" = "37050198"): the
/// directory's own entry first, else the shipped bank codes; empty when neither knows it.
[[nodiscard]] QString bankZurBlz(db::Connection& conn, const QString& blz);
/// Deletes the entry. Does not commit.
void remove(db::Connection& conn, const QString& bank);

} // namespace BankOrte

} // namespace kovaro
