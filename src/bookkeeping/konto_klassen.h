#pragma once

#include <QString>

namespace kovaro {

/// The opening-balance account (Saldovortrag) that carries the balances into a new year.
inline constexpr int kSaldovortrag = 98000;

/// The rules the bookkeeping attaches to an account class (`KONTEN.KKLASSE`).
namespace KontoKlasse {

/// The balance of an account of this class is debit minus credit (costs 1, asset accounts 20..24,
/// the opening-balance and clearing accounts 30, debtors 60..64); every other class counts credit
/// minus debit.
[[nodiscard]] constexpr bool SollSaldo(int klasse)
{
    return klasse == 1 || (klasse >= 20 && klasse <= 24) || klasse == 30 || (klasse >= 60 && klasse <= 64);
}

/// Residents 60, owners 62, other debtors 64 (and the classes between).
[[nodiscard]] constexpr bool Debitor(int klasse)
{
    return klasse >= 60 && klasse <= 64;
}

/// Suppliers.
[[nodiscard]] constexpr bool Kreditor(int klasse)
{
    return klasse == 71;
}

/// The letter shown beside an account: "K" costs, "E" income, "A" assets and debtors, "P"
/// liabilities and creditors, the number for any other class.
[[nodiscard]] QString Buchstabe(int klasse);

/// Accounts that all houses share under house 0: the opening-balance account 98000, the clearing
/// account 99990 and every supplier.
[[nodiscard]] constexpr bool Global(int knr, int klasse)
{
    return Kreditor(klasse) || knr == kSaldovortrag || knr == 99990;
}

} // namespace KontoKlasse

} // namespace kovaro
