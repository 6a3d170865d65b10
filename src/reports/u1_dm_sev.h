#pragma once

#include <QString>

namespace kovaro {

/// The owner address as the letting statement's letterhead reads it (`EIGADR`).
struct SevEigentuemerAdresse
{
    QString EAnrede, ETitel, EVName, EName, EBriefAn;
    QString EAnrede2, ETitel2, EVName2, EName2, EBriefAn2;
};

/// The two address lines and the letter salutation of a letting statement: with two owners a woman is
/// addressed first; with one owner the salutation, title and name.
struct SevAnschrift
{
    QString Adr1;        ///< `ADR_1`
    QString Adr2;        ///< `ADR_2`
    QString BriefAnrede; ///< `Brief_Anrede`
};
[[nodiscard]] SevAnschrift SevAnschriftFuer(const SevEigentuemerAdresse& a);

} // namespace kovaro
