#pragma once

#include <QString>

namespace kovaro {

/// An address row naming one or two persons (the owner address book read for a statement copy, or
/// the recipient row of a run).
struct AnschriftZeile
{
    QString Name, VName, Titel, Anrede, BriefAn;
    QString Name2, VName2, Titel2, Anrede2, BriefAn2;
    QString Str, PLZOrt;
};

/// The address block and salutation columns of a statement row (NKMASTER).
struct NkMasterAnschrift
{
    QString STRASSE, PLZ_ORT, ADR_1, ADR_2, ANREDE, NAME, NAME_2, BRIEF_ANREDE;
};

/// Fills the address block of `row` from `adr`. Two persons (both names given) are named woman
/// first unless both or neither are women, and greeted together in one salutation; with one
/// person `NAME_2` is left as it was.
void BuildAnschrift(const AnschriftZeile& adr, NkMasterAnschrift& row);

} // namespace kovaro
