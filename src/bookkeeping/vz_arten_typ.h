#pragma once

#include <QString>

#include <array>

namespace kovaro {

/// The eight payment kinds of one side of a house (residents or owners), as `VORAUSZ` holds them.
/// Every array is indexed 1..8 by the kind; index 0 stays unused.
struct VZArten_Typ
{
    std::array<int, 9> KNR{};          ///< the kind's account (60000 + 10(n-1) residents, 60100 + 10(n-1) owners)
    std::array<int, 9> KKLASSE{};      ///< 10..14 residents' kinds, 15 and above owners' kinds
    std::array<QString, 9> Bez;
    std::array<bool, 9> InUse{};       ///< the kind exists
    std::array<int, 9> Prior{};
    std::array<int, 9> Soll{};         ///< target-posting rhythm
    std::array<int, 9> Monat{};
    std::array<int, 9> MwstSatz{};     ///< number of the VAT rate (`TVars.MwstSatz`)
    std::array<double, 9> MwstSatzP{}; ///< private VAT rate (fraction), Austria
    std::array<double, 9> MwstSatzG{}; ///< commercial VAT rate (fraction), Austria
};

} // namespace kovaro
