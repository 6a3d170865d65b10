#pragma once

#include "foundation/haus_kontext.h"

#include <QString>

#include <array>

namespace kovaro {

/// The sender of a statement's result rows when the manager writes in its own name.
struct AbrBriefkopf
{
    QString name, firma, strasse, ort, tel, fax;
    QString ustId;      ///< the house's VAT id
    QString rechNrStr;  ///< the text before an invoice number
};

/// What a statement run reads and never changes: the house, the statement mode and the settings
/// the caller takes from the session and KOVA.INI. Built once by the caller before a run.
struct AbrUmgebung
{
    HausKontext haus;
    int modus = 1;            ///< statement mode (1..5, 10, 60)
    int nachkommastellen = 2; ///< decimal places of key values and totals
    int land = 1;             ///< 1 Germany, 2 Austria, 3 Switzerland
    std::array<double, 9> mwstSatz{}; ///< VAT rates 1..8 as fractions, by a recipient's MWSTSATZ
    QString geldSymbol;
    AbrBriefkopf briefkopf;
    double mawProzent = 2.0;   ///< rent-loss surcharge in percent (KOVA.INI [MAWagnis] MAW)
    double heizUstSatz = 19.0; ///< VAT percent of the internal heating-cost statement (KOVA.INI [INTHK])

    [[nodiscard]] int onr() const { return haus.onr(); }
    /// Budget plans (modes 4 and 5).
    [[nodiscard]] bool wirtschaftsplan() const { return modus == 4 || modus == 5; }
};

/// The allocation-key slots a run works with (index 1..99): the house's keys with their use marks
/// and the run totals the run forms.
using AbrSchluessel = std::array<AllocationKeySlot, 100>;

} // namespace kovaro
