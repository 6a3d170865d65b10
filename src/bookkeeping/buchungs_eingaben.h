#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The running voucher number of a house (OBJEKTE.BELNR) with the house's name.
struct HausBelegNr
{
    int BelNr = 0;
    QString Obez;
};
/// Nothing when the house does not exist.
[[nodiscard]] std::optional<HausBelegNr> LeseBelegNr(db::Connection& conn, int onr);
/// Stores the running voucher number and commits (retaining) unless `commit` is off (the caller's
/// unit of work commits). Errors reach the caller.
void SchreibeBelegNr(db::Connection& conn, int onr, int belNr, bool commit = true);

/// The house's operating-cost period (OBJEKTE.BKVON, BKBIS); invalid dates where none is set.
struct Abrechnungszeitraum
{
    QDate Von;
    QDate Bis;
};
[[nodiscard]] Abrechnungszeitraum LeseAbrechnungszeitraum(db::Connection& conn, int onr);

/// What the household-services share dialog shows about the cost account: to whom it is allocated
/// (with the first key's unit) or, for an account set to not allocable, the hint instead.
struct HDKontoInfo
{
    QString Umlagezeile;        ///< "Umlage auf Bewohner (nach m²)"
    bool NichtUmlagefaehig = false;
};
/// `hausArt` 0 rental house, 1 owners' association, 2 both.
[[nodiscard]] HDKontoInfo LeseHDKontoInfo(db::Connection& conn, int onr, int knr, int hausArt);

/// One line of labour and material costs of the household-services shares after the labour amount
/// was left: VAT added to a net entry, the total set to the posting amount and the material costs
/// to the difference.
struct HDArbeitsZeile
{
    double Arbeit = 0;
    double Material = 0;
    double Gesamt = 0;
    double ZuletztGehandelt = 0; ///< the labour amount the next leaving compares with
};
/// `arbeit` the labour amount as left, `zuletzt` the labour amount the rule last acted on (at first
/// the amount shown), `netto` with `satz` (fraction, 0.19) the net entry; nothing when the amount
/// did not change (within 0.0001).
[[nodiscard]] std::optional<HDArbeitsZeile> HDArbeitVerlassen(double arbeit, double zuletzt, bool netto, double satz,
                                                              double buchungsBetrag);

/// The refusal of the household-services shares' OK for a line with labour, material and total,
/// when labour plus material exceed the total (each rounded).
[[nodiscard]] bool HDSummeZuGross(double arbeit, double material, double gesamt);

} // namespace kovaro
