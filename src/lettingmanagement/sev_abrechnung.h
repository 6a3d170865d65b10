#pragma once

// Accounting for the letting contracts: the period sums of the owner and manager statements with
// the statement list's entries, and the reconciliation of guaranteed rents with the guarantor's
// target postings.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kovaro {
class QueryDataset;
namespace db {
class Connection;
}
} // namespace kovaro

namespace kovaro::sev {

// --- Statement --------------------------------------------------------------------------------------

/// The sums of a contract over the rows posted (`BUCHDATUM`) in a period.
struct AbrechnungsSummen
{
    Money einnahmen;
    Money ausgaben;
    Money auszahlung; ///< owner payouts (53), posted
    [[nodiscard]] Money saldo() const { return einnahmen - ausgaben; }
};

/// Income counts rent credits whatever their status and, once posted, other income (owner: 64; with
/// a minimum-rent guarantee 62 and 63; manager: 61 to 64); expenses and payouts only when posted.
[[nodiscard]] AbrechnungsSummen abrechnungsSummen(db::Connection& conn, int onr, int sevKnr, int mietgarantieArt,
                                                  const QDate& von, const QDate& bis, bool fuerVerwalter);

/// "<nnn>-><label>" (label cut to 60), a tab and the balance "#,##0.00" padded with "_" to 8.
[[nodiscard]] QString abrechnungsEintrag(int onr, const QString& label, Money saldo);
/// House and contract of an entry (characters 1..3 and 6..13); zeros when it holds none.
[[nodiscard]] std::pair<int, int> eintragVertrag(const QString& eintrag);
/// The chosen contracts as the statement master filters them: the first 13 characters of each entry.
[[nodiscard]] QStringList auswahlAusEintraegen(const QStringList& eintraege);

/// The contracts of houses `onrVon`..`onrBis` whose term overlaps the period, each with its sums
/// stored on the contract (`SALDOEIN`, `SALDOAUS`, `UEBERSCHUSS`, `MIETAUSZAHLUNG`); commits.
/// Returns the entries of the statement list in house and contract order.
[[nodiscard]] QStringList FillAbrechnungsliste(db::Connection& conn, int onrVon, int onrBis, const QDate& von, const QDate& bis,
                                               bool fuerVerwalter);

/// Opens the statement rows (`SEV_ABRECHNUNG`) for the houses and period, with owner payouts for the owner.
void oeffneAbrechnungsZeilen(QueryDataset& zeilen, int onrVon, int onrBis, const QDate& von, const QDate& bis, bool fuerEigentuemer);

// --- Reconciliation ------------------------------------------------------------------------------------

/// The reconciliation period from the first of the from-month to the last of the to-month, or the
/// message why it cannot be used.
struct AbstimmZeitraum
{
    QDate von;
    QDate bis;
    QString fehler;
};
[[nodiscard]] AbstimmZeitraum abstimmZeitraum(int monatVon, int jahrVon, int monatBis, int jahrBis);

/// Opens a reconciliation list (kind 1: guarantee rent, 2: minimum-rent guarantee) over the contracts
/// of houses `onrVon`..`onrBis` whose term overlaps the period. The computed columns read the period
/// from the global period, which the caller sets first.
void oeffneAbstimmliste(QueryDataset& liste, bool mindestmiete, int onrVon, int onrBis, const QDate& von, const QDate& bis);

/// A contract of the minimum-rent list with its balance against the guarantor.
struct GarantieSaldo
{
    int onr = 0;
    int sevKnr = 0;
    Money saldo;
};
/// Writes a guarantor row 63 (status 0) for every contract whose balance is non-zero and beyond
/// `minimum` in amount, with the contract's next voucher number, dated `datum` and named after the
/// months of the reconciliation. One unit of work: an error rolls everything back and reaches the
/// caller. Returns the rows written.
int GarantiegeberSollstellen(db::Connection& conn, const QList<GarantieSaldo>& liste, const QDate& datum, Money minimum,
                             const QDate& von, const QDate& bis,
                             const std::function<void(const GarantieSaldo&)>& vorVertrag = {});

} // namespace kovaro::sev
