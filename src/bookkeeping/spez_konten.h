#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The fee accounts of a house: the accounts that returned-debit and dunning fees are booked to,
/// for residents and for owners, and the two switches that make them non-allocable.
class TSpezKonten
{
public:
    /// The four accounts, in the order the closing checks test them.
    enum Konto { BRueckLas = 0, BMahn = 1, ERueckLas = 2, EMahn = 3 };

    TSpezKonten(db::Connection& conn, int onr);

    /// Reads the house's kind and accounts and the switches (an absent switch reads as ticked).
    void LoadSpezKonten();

    [[nodiscard]] int BSonst() const { return m_bsonst; }
    /// The account number, 0 when none is set.
    [[nodiscard]] int Nummer(Konto k) const { return m_konten[k]; }
    /// "number name" of an account of the house, "Noch nicht zugeordnet..." for none.
    [[nodiscard]] QString KontoText(int knr);

    /// Stores the chosen account at once (committed).
    void Setzen(Konto k, int knr);
    /// Clears the account at once (committed).
    void ClearSpezKonto(Konto k);

    bool NichtBewUmlage = true; ///< KOVA.INI [RLMAHNGEBUEHR] NICHTBEWUMLAGE
    bool NichtEigUmlage = true; ///< KOVA.INI [RLMAHNGEBUEHR] NICHTEIGUMLAGE

    struct Ablehnung
    {
        QString Text;
        bool Eigentuemer = false; ///< the tab to show
    };
    /// The closing checks: equal accounts on one side, then each account against its switch.
    [[nodiscard]] std::optional<Ablehnung> SchliessenPruefen();
    /// An account that does not fit its side's switch: the message, empty when it fits.
    [[nodiscard]] QString CheckSpezKonto(Konto k);
    /// Writes the two switches.
    void SchreibeSchalter() const;

private:
    void schreibe(Konto k, std::optional<int> knr);
    db::Connection& m_conn;
    int m_onr;
    int m_bsonst = 0;
    std::array<int, 4> m_konten{};
};

} // namespace kovaro
