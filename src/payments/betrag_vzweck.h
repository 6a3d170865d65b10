#pragma once

#include <QString>

#include <optional>

namespace kovaro {

/// What "Neuen Betrag eingeben" holds when "&Speichern" is pressed: the three boxes with their
/// fields, and the caller's mode (not 0: a negative amount is refused).
struct BetragVZweckEingabe
{
    bool BetragAendern = false;
    double Betrag = 0;
    int Modus = 0;
    bool TextAendern = false;
    QString Text{};
    bool VZweckAendern = false;
    QString VZweck1{};
    QString VZweck2{};
};

/// The first refused check and the field it focuses (Keins: the focus stays).
struct BetragVZweckFehler
{
    enum class Feld { Keins, Betrag, Text, VZweck1 };
    QString Meldung;
    Feld Fokus = Feld::Keins;
};

/// The checks in their order: a box ticked; a ticked amount not below 0 (mode not 0) and not 0, in
/// which case the text and purpose are not tested; a ticked text not empty; a ticked purpose with at
/// least one line.
[[nodiscard]] std::optional<BetragVZweckFehler> BetragVZweckPruefen(const BetragVZweckEingabe& e);

/// The length a purpose line may reach by typing.
inline constexpr int kVZweckLaenge = 27;

} // namespace kovaro
