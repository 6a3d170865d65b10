#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kovaro {

/// Ledger accounts (up to 99999) as plain digits; personal accounts with "B" (residents), "E"
/// (owners) or "S" (letting contracts, 300000 and above) in place of the first digit and dots after
/// it and after the unit: 100100 -> "B.001.00", 3234567 -> "S.234.567".
[[nodiscard]] QString KontoNrToText(int64_t knr);
/// The digits of a display text: "B", "E", "S" (upper case only) become 1, 2, 3, then blanks,
/// apostrophes and dots are dropped ("B.001.01" -> "100101", "1 200" -> "1200").
[[nodiscard]] QString KontoTextToNr(const QString& text);
/// The unit of a personal or letting-contract account and whether it is a former person's
/// sub-account; a ledger account gives ENR -1 and leaves `isSubKonto` unchanged.
void KontoNrToEinheit(int64_t knr, bool& isSubKonto, int& enr);
/// Reads an account list item ("B.001.01 Name", "1200 Name"): the account number, or -1 for a
/// letting-contract item or anything unreadable. `kontoText` gets the number part (for a personal
/// account in its dotted form with the digit in front, "1.001.01"), `name` the rest.
[[nodiscard]] int ParseKontoItem(const QString& itemText, QString& kontoText, QString& name);

/// An account number (KONTEN.KNR) with what its digits say: ledger account (up to 99999),
/// resident (1xxxxx), owner (2xxxxx) or letting contract (300000 and above), and for the
/// personal accounts the unit and whether it is a former person's sub-account.
class KontoNummer
{
public:
    constexpr explicit KontoNummer(int64_t wert) : m_wert(wert) {}

    [[nodiscard]] constexpr int64_t wert() const { return m_wert; }
    /// The display text ("1200", "B.001.00", "S.234.567").
    [[nodiscard]] QString text() const { return KontoNrToText(m_wert); }
    /// The number of a display text or of plain digits; nullopt when no number is left.
    [[nodiscard]] static std::optional<KontoNummer> ausText(const QString& text);

    [[nodiscard]] constexpr bool istSachkonto() const { return m_wert < 100000; }
    [[nodiscard]] constexpr bool istBewohner() const { return m_wert >= 100000 && m_wert < 200000; }
    [[nodiscard]] constexpr bool istEigentuemer() const { return m_wert >= 200000 && m_wert < 300000; }
    [[nodiscard]] constexpr bool istSevVertrag() const { return m_wert >= 300000; }
    /// The unit (ENR) of a personal account; -1 for a ledger account.
    [[nodiscard]] int einheit() const;
    /// A former person's sub-account (the last two digits not 00); false for a ledger account.
    [[nodiscard]] bool istUnterkonto() const;

    constexpr bool operator==(const KontoNummer&) const = default;

private:
    int64_t m_wert;
};

} // namespace kovaro
