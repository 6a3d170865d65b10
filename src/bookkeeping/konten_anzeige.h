#pragma once

#include "foundation/money.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// What an account list of one house shows beside the stored columns: the "Info" text (allocation
/// keys of a cost or income account, the asset account behind a bank or reserve account) and the
/// balance (the asset account's balance for a bank account, the opening value in opening-balance
/// mode). The account picker prepares it per listed house; the accounts dataset reads it per row.
class KontenAnzeige
{
public:
    /// One row as the accounts dataset reads it.
    struct Konto
    {
        int knr = 0;
        int klasse = 0;
        int kkstNr = 0;
        QString kbew;
        int schluessel1 = -1;
        int schluessel2 = -1;
        int proz2 = 0;
        int bankNr = -1; ///< -1 none
        Money kbruttoWJ;
    };

    /// Rebuilds the house's info list (asset accounts by account, reserve investment accounts) and
    /// its key names; a chart template (`vorlage`) has keys but no asset accounts.
    void LadeHaus(db::Connection& conn, int nr, bool vorlage);
    [[nodiscard]] int Haus() const { return m_haus; }
    [[nodiscard]] bool Vorlage() const { return m_vorlage; }
    /// Forgets the house, so that the next LadeHaus reads again.
    void Vergessen() { m_haus = -1; }

    /// Reads what the balances need at a refresh: the asset accounts' balances and, in
    /// opening-balance mode, the opening values of the house's accounts.
    void LadeSalden(db::Connection& conn, bool ebModus);
    [[nodiscard]] bool EBModus() const { return m_ebModus; }
    /// The balances of 98000 and 99990 over all postings of the house (computed once per opening).
    void SetzeSonderSalden(Money saldo98000, Money saldo99990);
    void LoescheSonderSalden() { m_sonder98000.reset(), m_sonder99990.reset(); }

    /// The info list: the description of a bank (class 20) or reserve investment (class 22) account.
    [[nodiscard]] QString BankInfo(int knr) const { return m_bankInfo.value(knr); }
    /// The "Info" column of the account.
    [[nodiscard]] QString Info(const Konto& k) const;
    /// The balance column of the account.
    [[nodiscard]] Money Saldo(const Konto& k) const;

private:
    [[nodiscard]] QString schluesselText(int nr) const;

    int m_haus = -1;
    bool m_vorlage = false;
    int m_bsonst = 0;
    QHash<int, QString> m_bankInfo;
    QHash<int, QString> m_schluessel;
    QHash<int, Money> m_bankStand;
    QHash<int, Money> m_ebWerte;
    bool m_ebModus = false;
    std::optional<Money> m_sonder98000, m_sonder99990;
};

} // namespace kovaro
