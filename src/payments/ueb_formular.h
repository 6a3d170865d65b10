#pragma once

// The pre-printed German transfer forms (`TUebPrForm2`, the new form; `TUebPrForm`, the old one):
// one band per order with the transfer twice on it, every field at its place on the form.

#include "payments/ueb_auftrag.h"

#include <QList>
#include <QString>

#include <memory>

namespace kovaro::reports {
class PageSet;
}

namespace kovaro {

/// How the forms are printed.
struct UebFormularDruck
{
    bool neuesFormular = true;  ///< KOVA.INI [UEBFORM] NEU
    double druckrand = 0;       ///< top margin correction in mm (+ down)
    double druckrandLinks = 0;  ///< left margin correction in mm
    QString datum;              ///< the date printed in the date fields; empty prints none
};

/// The pages of the forms for the orders; nullptr and a message when they cannot be made.
[[nodiscard]] std::shared_ptr<reports::PageSet> UebFormularSeiten(const QList<UebAuftrag>& auftraege,
                                                                 const UebFormularDruck& druck, QString* error = nullptr);

} // namespace kovaro
