#pragma once

// The letting transfers and direct debits printed on pre-printed A4 bank forms: the transfer form
// (`TSEVUebPrForm2`, the same transfer twice on one page) and the direct-debit form (`TSEVLastForm`),
// every field at its place on the form in a monospaced font.

#include "foundation/money.h"

#include <QList>
#include <QString>

#include <memory>

namespace kovaro {

namespace db {
class Connection;
}
namespace reports {
class PageSet;
}

namespace sev {

struct UebLastZeile;

/// The font of the forms: the metric twin of the forms' typewriter font (Debian's fonts-liberation).
inline const QString kSevFormSchrift = QStringLiteral("Liberation Mono");

/// One order as the forms print it. "Auftraggeber" is the letting bank (payer of a transfer,
/// creditor of a direct debit), "Empfänger" the row's counterparty.
struct SevFormZeile
{
    QString ageberBank, ageberBlz, ageber, ageberKonto;
    QString empf, empfKonto, empfBlz, empfBank;
    Money betrag; ///< printed without sign
    QString vzweck1, vzweck2;
};

/// The rows resolved for printing: the letting bank of each row and its counterparty.
[[nodiscard]] QList<SevFormZeile> sevFormZeilen(db::Connection& conn, const QList<UebLastZeile>& zeilen);

/// Where the forms print: the form-printing offsets of the settings (mm) and the date of transfers.
struct SevFormDruck
{
    double druckrand = 0;
    double druckrandLinks = 0;
    QString datum;   ///< transfers: printed in both date fields
    int textKey = 0; ///< direct debits: the text-key setting (0 "04", 1 "05", 2 none)
};

/// The page of the form on which band positions start: page margin top 10 mm plus the header band
/// the opener sets (in the printer's whole pixels of 3.8 per millimetre).
[[nodiscard]] double sevUebFormKopf(double druckrand);
[[nodiscard]] double sevLastFormKopf(double druckrand);

/// One page per transfer, the transfer twice on it. nullptr and a message when the pages cannot be made.
[[nodiscard]] std::shared_ptr<reports::PageSet> sevUebFormSeiten(const QList<SevFormZeile>& zeilen, const SevFormDruck& druck,
                                                                QString* error = nullptr);
/// One page per direct debit.
[[nodiscard]] std::shared_ptr<reports::PageSet> sevLastFormSeiten(const QList<SevFormZeile>& zeilen, const SevFormDruck& druck,
                                                                 QString* error = nullptr);

} // namespace sev
} // namespace kovaro
