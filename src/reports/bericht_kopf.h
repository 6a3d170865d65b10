#pragma once

#include <QString>

#include <array>

namespace kovaro {

/// Output modes of a printout: print or preview, e-mail, fax (the preview offers only the chosen way).
inline constexpr int AusgabeDrucken = 3;
inline constexpr int AusgabeEMail = 18;
inline constexpr int AusgabeFax = 44;

namespace reports {

/// The header of one printout: the captions a loaded layout shows in its labels of the same names,
/// and how the printout leaves the program. Each caller builds it for its own print and hands it to
/// the run; a caption left empty prints empty ("Titel" then keeps the layout's own text).
struct BerichtKopf
{
    QString titel;               ///< label "Titel" (only when not empty)
    QString haus;                ///< label "Haus"
    QString zeitraum;            ///< label "Zeitraum"
    std::array<QString, 7> erg;  ///< labels "ERG1" .. "ERG7"
    std::array<QString, 2> expr; ///< expressions of "Expr1", "Expr2"
    int ausgabe = AusgabeDrucken;

    bool operator==(const BerichtKopf&) const = default;
};

} // namespace reports
} // namespace kovaro
