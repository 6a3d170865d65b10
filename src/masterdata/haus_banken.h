#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The bank links of a house (`OBJBANKEN` with their asset accounts): banks first, then cash boxes.
[[nodiscard]] QString HausBankSql();

/// One line of the house's bank links.
struct HausBank
{
    int bankNr = -1;
    int knr = 0;
    QString kurzBez, bezeichnung, blz, konto;
    int art = 0; ///< BANKEN.ART: 0 bank, otherwise cash box
};
[[nodiscard]] QList<HausBank> LadeHausBanken(db::Connection& conn, int onr);

/// The banks offered for direct debits (links to banks only) in combo order: one line
/// "Kurzbez - Bezeichnung, BLZ  Konto" per bank, with the bank numbers behind them.
struct LastschriftBanken
{
    QStringList zeilen;
    QList<int> nummern;
    /// The line of a bank; -1 when it is not linked.
    [[nodiscard]] int indexOf(int bankNr) const { return int(nummern.indexOf(bankNr)); }
};
[[nodiscard]] LastschriftBanken LadeLastschriftBanken(db::Connection& conn, int onr);

/// The ledger-account range of a link: 1000..1099 for a cash box, 1200..1299 for a bank.
struct KontoBereich
{
    int von;
    int bis;
};
[[nodiscard]] KontoBereich BankKontoBereich(bool kasse);
/// The ten numbers start, start + 10 .. start + 90 of the range, less those the house's links use.
[[nodiscard]] QStringList BankKontoVorschlaege(bool kasse, const QList<int>& belegt);
/// Reads the typed ledger account: the refusal message, or nullopt with `konto` set.
[[nodiscard]] std::optional<QString> PruefeBankKonto(const QString& text, bool kasse, const QList<int>& belegt, int& konto);

/// Links asset account `bankNr` to the house as ledger account `knr`: the account and the link
/// together, then a retaining commit. False when either insert failed (the account number exists
/// in the house's chart already); nothing of the two is left then.
[[nodiscard]] bool BankVerknuepfen(db::Connection& conn, int onr, int bankNr, int knr, const QString& kurzBez, bool kasse);
/// Postings, target postings and payments of the house on the link's account or with its asset
/// account as the bank last used.
[[nodiscard]] int ZaehleBankBuchungen(db::Connection& conn, int onr, int knr, int bankNr);
/// Removes the link's ledger account (the data layer takes the link along); retaining commit.
void BankEntfernen(db::Connection& conn, int onr, int knr);
/// Every letting contract of the house takes `bankNr` as its house-money bank (no commit).
void SetzeHausgeldBank(db::Connection& conn, int onr, int bankNr);

/// Creates the reserve accounts 30000, 30100 and 840 of a house of kind 1 or 2 tied to its lowest
/// reserve position, which takes them as its addition, withdrawal and liability accounts where it
/// has none; an existing account only gets the position. Kind 0 gets none. Retaining commit in
/// every case.
void CreateRuecklagenKonten(db::Connection& conn, int onr, int hausArt, const QString& obez);
/// The information shown after the reserve accounts of a new house were made.
[[nodiscard]] QString RuecklagenKontenMeldung();

} // namespace kovaro
