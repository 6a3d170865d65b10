#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace kovaro {

namespace db {
class Connection;
}
class MemoryDataset;
class TDM_2;

// The reconciliation of an owners' association after its yearly statement: the reserve bank
// accounts against the reserves in the books, and the association's assets with the accruals and
// the statement result. Reads the last statement run and the reserves statement; writes nothing.

/// One row of the four lists and of the print dataset `dxMemDataWEGVermoegen`.
struct WegAbstZeile
{
    int group = 0;  ///< 1 reserve bank accounts, 2 reserves in the books, 3 assets, 4 statement result
    int ugroup = 0; ///< sub-group in print order
    QString text;
    Money betrag;
    QString groupTitel;
    QString groupFooter;
    Money betragFooter;
};

/// One unit's row of the distribution of a reserve (`dxMemDataRLEinzeln`).
struct WegVerteilungZeile
{
    int group = 0; ///< the position's number
    QString whg;   ///< "WE 3 125/1000stel"
    double mea = 0;
    double gesMea = 0;
    QString rueckLName;
    Money rueckL;
    std::array<Money, 6> pos;
    std::array<QString, 6> posName;
};

/// A posting whose posting date and value date lie on different sides of the period end.
struct RapBuchung
{
    int onrSoll = 0;
    Money betrag; ///< signed: '+' an expense of this period for the next year, '-' an income
    QDate datum;
    QDate wdatum;
    QString text;
    QString kstrSoll;
    QString kstrHaben;
    int kSoll = 0;
    int kHaben = 0;
    QString belegNr;
    double mwst = 0;
    int bnr = 0;
    int lbnr = 0; ///< 0: not part of a collective posting
    int artSoll = 0;
    int artHaben = 0;
};

/// The statement of the accrual postings (parameters `PONR` and `P`, the period end).
[[nodiscard]] QString RapBuchungenSql();
/// The accrual postings of house `onr` around the period end `p`, the largest amount first.
[[nodiscard]] QList<RapBuchung> RapBuchungenLesen(db::Connection& conn, int onr, const QDate& p);
/// The account of a statement for an accrual posting: the side opposite the bank.
[[nodiscard]] int RapGegenkonto(const RapBuchung& b);

/// "125/1000stel" when share and total are whole numbers, else "12,50/100,00stel".
[[nodiscard]] QString WegAnteilText(double anteil, double gesamt);

/// What the house's last statement run was, as far as the reconciliation cares.
enum class WegLetzterLauf
{
    Keiner,          ///< no results at all
    WegAbrechnung,   ///< an owners' statement: the reconciliation reads it
    Wirtschaftsplan, ///< a budget plan took the place of the owners' statement
    Bewohner,        ///< a statement of the residents only
};

/// The whole reconciliation of a house.
struct WegAbstimmung
{
    bool hatAbrechnung = false; ///< the house's last run is an owners' statement (its NKMASTER rows)
    WegLetzterLauf letzterLauf = WegLetzterLauf::Keiner;
    QDate von;
    QDate bis;
    QDate stichtag; ///< the day after the period end
    std::array<QString, 6> zinsArten; ///< names of the shown interest kinds; empty when not shown

    QList<WegAbstZeile> grid1, grid2, grid3, grid4;
    Money ruecklagenBank;  ///< total 1: the reserves held on the reserve bank accounts
    Money ruecklagenBuch;  ///< total 2: the reserves in the books
    Money vermoegen;       ///< X: the reconciled assets
    Money ergebnis;        ///< G: the statement result (credit when >= 0)
    Money kosten;          ///< K
    Money vorauszahlungen; ///< V
    QList<WegVerteilungZeile> verteilung;

    /// Without an owners' statement: what to run first, naming the run that took its place.
    [[nodiscard]] QString fehltText() const;
    [[nodiscard]] QString zeitraumText() const;  ///< "Abrechnungszeitraum 01.01.2026 - 31.12.2026"
    [[nodiscard]] QString ergebnisLabel() const; ///< "Guthaben aus Abrechnung" / "Nachzahlung aus Abrechnung"
    /// The print rows: grids 1 to 4, then the statement's costs and prepayments.
    [[nodiscard]] QList<WegAbstZeile> druckZeilen() const;
};

/// Builds the reconciliation of house `onr` from its last statement run; when that is no owners'
/// statement (none, a budget plan, the residents' statement) the result has `hatAbrechnung` false
/// and no rows.
[[nodiscard]] WegAbstimmung WegAbstimmungBerechnen(db::Connection& conn, TDM_2& dm2, int onr);

/// Fills the print datasets (fields created on first use).
void WegVermoegenFuellen(MemoryDataset& ds, const WegAbstimmung& a);
void WegVerteilungFuellen(MemoryDataset& ds, const WegAbstimmung& a);

} // namespace kovaro
