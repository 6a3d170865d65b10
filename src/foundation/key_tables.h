#pragma once

#include <QString>

#include <array>

namespace kovaro {

/// One allocation-key slot of the current house (`TVars.Schluessel`); slot n belongs to the share
/// column S<n> of ANTEILE. An empty slot (no key row) has Nr 0.
struct AllocationKeySlot
{
    int Nr = 0;
    int ZSumme = 0;     ///< meter mask: bit n-1 set = meter n (1..16) belongs to the key
    QString Bez;        ///< up to 15 characters
    QString Einheit;    ///< up to 5 characters
    int Art = 0;        ///< 1 share, 2 share times days, 3 fixed amount, 4 meters
    int KKstNr = 0;     ///< cost kind of the accounts that use the key
    bool Weg = false;
    bool InUse = false; ///< the key is used in the current house
    bool Zaehler = false;
    double Summe = 0;   ///< the key's total in the current house (statement engine)
};

/// The eight payment kinds of one side of a house (`VORAUSZ`); index 1..8.
struct VZArten_Typ
{
    std::array<int, 9> KNR{};
    std::array<int, 9> KKLASSE{};
    std::array<QString, 9> Bez;
    std::array<bool, 9> InUse{};
    std::array<int, 9> Prior{};
    std::array<int, 9> Soll{};  ///< 1 monthly, 2 quarterly, 3 half-yearly, 4 yearly, 5 every two months
    std::array<int, 9> Monat{};
    std::array<int, 9> MwstSatz{};
    std::array<double, 9> MwstSatzP{};
    std::array<double, 9> MwstSatzG{};
};

} // namespace kovaro
