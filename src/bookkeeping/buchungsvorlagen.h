#pragma once

#include "foundation/money.h"

#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

class QueryDataset;
class ReportDataset;

namespace db {
class Connection;
}

// Posting templates (BUCHVORL): text, accounts, amount and VAT rate of a posting that recurs
// irregularly. A template with a credit account belongs to the double-entry view, one without it
// to the bank view, listed by income or expense.

struct Buchungsvorlage
{
    int Nr = -1;
    QString Text{};
    QString KontoStr{};   ///< debit account as displayed
    QString KontoStrH{};  ///< credit account as displayed; empty in the bank view
    std::optional<Money> Betrag{};
    bool Einnahme = false;
    double Mwst = 0;    ///< percent
    int Onr = 0;

    /// The current row of the template list.
    [[nodiscard]] static Buchungsvorlage FromDataset(const ReportDataset& ds);
};

/// The display rules of the template list's columns.
void VorlagenAnzeige(QueryDataset& ds);

/// Opens `ds` on the templates of the view: the double-entry ones, or the bank view's of income or
/// expense; `onr` narrows to one house.
/// Every template, the statement the list starts from before `OeffneVorlagen` narrows it.
[[nodiscard]] QString VorlagenGrundSql();

void OeffneVorlagen(QueryDataset& ds, bool doppelt, bool einnahme, std::optional<int> onr);

/// Stores a new template with its number from BUCHVORL_NR_GEN, which it returns. Commits nothing.
int NeueVorlage(db::Connection& conn, const Buchungsvorlage& v);
/// Writes the changed columns of template `v.Nr`. Commits nothing.
void AendereVorlage(db::Connection& conn, const Buchungsvorlage& v);
void LoescheVorlage(db::Connection& conn, int nr);

/// The entry of `saetze` (percent) equal to `mwst` within 0.0001; -1 when none is.
[[nodiscard]] int MwstIndex(const QList<double>& saetze, double mwst);

} // namespace kovaro
