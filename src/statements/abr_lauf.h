#pragma once

#include "foundation/money.h"
#include "foundation/rl_anteile.h"
#include "statements/abr_umgebung.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class NkDetailSchreiber;

/// The six VAT rates of the owners' VAT statement in percent (index 1..6, -1 a free slot), as
/// TDM_2::GetKontoSaldoUst places an account's net amounts onto them.
using UstSlots = std::array<double, 7>;

/// A table of six free slots.
[[nodiscard]] UstSlots LeereUstSlots();
/// Row 1 of USTSAETZE; free slots where the row or a rate is missing.
[[nodiscard]] UstSlots LoadUstSaetze(db::Connection& conn);
/// Writes the rates into row 1 of USTSAETZE (made when missing). No commit.
void StoreUstSaetze(db::Connection& conn, const UstSlots& saetze);

/// One row of the owners' VAT table: a cost account with the rate of each slot and its net amount
/// at that rate in the period (index 1..6).
struct AbrUstZeile
{
    int knr = 0;
    std::array<double, 7> satz{};
    std::array<double, 7> netto{};
};

/// The cost account in hand: the row of the run's cost-account query (KONTEN of the house).
struct AbrKostenkonto
{
    int knr = 0;
    QString knrStr;
    QString kbez;
    int kklasse = 0;
    QString kbew;           ///< 'J' residents' side, 'N' owners' side
    int kkstNr = 0;         ///< 1 operating costs, 2 heating costs
    bool bheiz = false;     ///< BHEIZ = 'J'
    int iheizk = 0;
    int iheizext = 0;
    int rlpos = -1;         ///< reserve position; -1 none
    QString kverteilung;    ///< 'J'/'N'
    int kuschlNr1 = -1, kuschlProz1 = 0; ///< key and part in hundredths of a percent
    int kuschlNr2 = -1, kuschlProz2 = 0;
    double festbProz = 0;
    double kwBrutto = 0;    ///< planned amount (budget plans)
    double opBetrag = 0;    ///< gross amount of the period to distribute
    double maw = 0;         ///< net amount of the period

    [[nodiscard]] bool hatRuecklage() const { return rlpos >= 0; }
};

/// The recipient in hand: the row of the run's recipient query.
struct AbrEmpfaenger
{
    int knr = 0;
    QString knrStr;
    QString kbez;
    QString name;
    QString vname;
};

/// What the lines of one recipient add up to; reset before the recipient's first cost account.
struct AbrLaufsummen
{
    double BKAnteil = 0, BKAnteilNetto = 0;
    double HKAnteil = 0, HKAnteilNetto = 0;
    double UmlageAnteil = 0, UmlageAnteilUst = 0;
    double EntnahmeAnteil = 0, EntnahmeAnteilBrutto = 0;
    double UstSumme10 = 0, UstSumme20 = 0; ///< Austria: VAT of the lines by rate
};

/// The run context of one statement computation: the values fixed for the whole run, the context of
/// the side being computed and of the recipient in hand with its running sums, the VAT slots and the
/// owners' VAT table. The computation fills it; the line writers read it and add to its sums. It
/// also holds the run's working values the caller hands in and takes back: the key slots, the
/// invoice counter and the reserve shares.
struct AbrLauf
{
    // --- Working values of the caller -------------------------------------------------------------
    /// The house's keys with their use marks and run totals (CalcSchluesselTotals).
    AbrSchluessel schluessel{};
    /// The house's running invoice number: a result row that takes over an invoice number counts it
    /// up first. The caller hands in the current number and keeps the one the run leaves.
    int rechNr = 0;
    /// The owners' reserve shares of the reserve check (CheckRuecklageAnteile) the owners' result
    /// rows read.
    RLAnteilTabelle rlAnteile;

    // --- Fixed for the whole run --------------------------------------------------------------------
    int modus = 1;          ///< statement mode (1..5, 10, 60)
    int land = 1;           ///< 1 Germany, 2 Austria, 3 Switzerland
    int hausArt = 0;        ///< OBJEKTE.BSONST: 0 rental house, 1 owners' association, 2 both
    QDate abrVon, abrBis;
    int zeitraumTage = 0;   ///< days of the period, both ends counted
    bool wiplLauf = false;  ///< budget plan (modes 4 and 5)
    int abrNrLauf = 1;      ///< running statement number within the run
    double mawProzent = 2.0;
    bool mawNurBK = false;
    double heizUstSatz = 19.0; ///< VAT percent of the internal heating-cost statement
    /// Austrian VAT rates (fractions), set at the start of a run in Austria: costs of the reduced
    /// kind and other costs, for a recipient who shows VAT (1, 2) and one who does not (3, 4).
    double UstAT1 = 0, UstAT2 = 0, UstAT3 = 0, UstAT4 = 0;

    // Options of the front end.
    bool ustAusweisen = false;               ///< "Ust. ausweisen"
    bool nullwerteUnterdruecken = false;     ///< "Nullwerte unterdrücken"
    bool nullPositionenUnterdruecken = false; ///< "Positionen unterdrücken deren Gesamtkosten und Anteil 0 sind"
    int kostenArt = 3;                       ///< 1 operating costs only, 2 heating costs only, 3 both

    // The house's heating costs from the heating-cost statement.
    double heizKGesamt = 0; ///< gross
    double heizKNetto = 0;
    bool heizIntern = false; ///< OBJEKTE.HEIZEXTERN = 'N'
    QString heizKonto;       ///< number of the house's heating account

    // --- The side being computed -----------------------------------------------------------------
    bool bewohnerLauf = true;
    int schluesselVon = 1, schluesselBis = 49;
    Money BKGes, HKGes, HausgGes;
    Money VZGesamt, VZUst;
    double kostenSumme = 0; ///< net cost total; in Austria summed per recipient by the lines
    bool nurSchluessel12 = false; ///< the cost account in hand uses only keys of kind 1 or 2

    // --- The recipient and cost account in hand ---------------------------------------------------
    AbrEmpfaenger empfaenger;
    int eigentuemerKnr = 0; ///< mode 3, residents' pass: the owner whose residents are processed
    AbrKostenkonto konto;
    std::array<double, 100> kontoWerte{}; ///< the recipient's key values 1..99 (ABRANTEILE)
    double heizkostenanteil = 0;
    QDate kontoVon, kontoBis;
    int kontoTage = 0;
    double ustSatz = 0;     ///< the recipient's VAT rate as a fraction, 0 when none
    bool mwstAusweis = false;
    AbrLaufsummen summen;

    /// The writer of the run's cost lines while ComputeAbrechnung runs; without one, each line is
    /// written on its own.
    NkDetailSchreiber* nkDetail = nullptr;

    // --- VAT of the owners' statement -------------------------------------------------------------
    UstSlots ustSaetze = LeereUstSlots();
    std::vector<AbrUstZeile> ustTabelle;

    /// Mode, period, country and the values derived from them at the start of a run.
    void Beginne(int abrModus, const QDate& von, const QDate& bis, int land);
    /// Statement modes 1 to 3 (not budget plans, not heating or certificates).
    [[nodiscard]] bool abrechnungsModus() const { return modus >= 1 && modus <= 3; }
    [[nodiscard]] bool oesterreichAbrechnung() const { return land == 2 && abrechnungsModus(); }
};

/// The VAT percent of the internal heating-cost statement as KOVA.INI [INTHK] holds it per house
/// ("19,00"); 0 when the text is no number.
[[nodiscard]] double HeizUstSatzAusText(const QString& text);
/// The same reading, with nothing when the text is no number (the heating dialog refuses it).
[[nodiscard]] std::optional<double> HeizUstSatzLesen(const QString& text);

} // namespace kovaro
