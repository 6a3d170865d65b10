#pragma once

#include "statements/abr_umgebung.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace kovaro {

class TDM_2;

namespace db {
class Connection;
}

namespace heating {

/// How the house gets its heat (OBJEKTE.FERNWAERME): 'N' fuel with tank (opening and remaining
/// stock), NULL fuel without tank, 'J' district heating.
enum class Versorgung { MitTank, OhneTank, Fernwaerme };

/// How the warm-water share is found (OBJEKTE.HEIZPARA9): 'J' §9 of the heating-cost ordinance,
/// 'N' (or empty) a fixed percentage, any other value read energies.
enum class WarmwasserMethode { Paragraf9, Prozent, Energie };

/// The heating columns of one house row that the internal heating-cost statement reads and writes.
/// Columns of type NUMERIC(18,2) are held as doubles already rounded to the cent, as the stored
/// column holds them; the float columns keep their full value.
struct HeizHaus
{
    int onr = -1;
    int hausArt = 0; ///< OBJEKTE.BSONST: 1 owners' association (owners' side), else the residents' side
    QDate hkVon, hkBis;

    // Settings and inputs.
    Versorgung versorgung = Versorgung::OhneTank;
    QString heizEinh;        ///< HEIZEINH, the fuel's quantity unit
    int brennKostKto = 0;    ///< BRENNKOSTKTO, the fuel-cost account
    double heizAnfMenge = 0; ///< HEIZANFMENGE
    double heizAnfBetrag = 0;
    double heizAnfPreisEinh = 0;
    double heizRestMenge = 0;
    WarmwasserMethode methode = WarmwasserMethode::Prozent;
    double warmWassTemp = 0;  ///< °C
    double warmWassVerbr = 0; ///< m³
    double heizWert = 0;      ///< kWh per fuel unit
    double energWW = 0;       ///< kWh (NUMERIC(18,4))
    double energHeiz = 0;     ///< kWh (NUMERIC(18,4))
    double wwFest = 0;        ///< warm-water percent of the plant cost
    double heizBrennKProz = 0;
    int buschl1 = 0, buschl2 = 0, wuschl1 = 0, wuschl2 = 0, kwuschl = 0; ///< NULL reads as 0
    double buschlProz1 = 0, buschlProz2 = 0, wuschlProz1 = 0, wuschlProz2 = 0;

    // Results.
    double heizVerbrMenge = 0;
    double heizBrennK = 0, heizNebenK = 0, gesHeizAnlK = 0;
    double heizWarmWProz = 0;
    double heizK = 0, wwK = 0, heizZusatzK = 0, wwZusatzK = 0, gesHeizK = 0, gesWWK = 0;
    double gesKWKosten = 0, gesKWNetto = 0, gesHeizKNetto = 0;

    /// The owners' side is used in an owners' association, the residents' side otherwise.
    [[nodiscard]] bool bewohnerSeite() const { return hausArt != 1; }
};

/// The heating columns of house `onr`; nothing when the house does not exist.
[[nodiscard]] std::optional<HeizHaus> LadeHeizHaus(db::Connection& conn, int onr);
/// Writes every setting, input and result of `h` into its house row (the period and house kind
/// stay). No commit: the caller's unit of work or the dialog's close decides.
void SpeichereHeizHaus(db::Connection& conn, const HeizHaus& h);

/// One fuel posting of the fuel-cost account in the heating period (a posting with a quantity).
struct Brennstoffbuchung
{
    QDate wdatum;
    double menge = 0;   ///< BRENNSTMENGE; 0 counts in the sums but is no delivery
    double betrag = 0;  ///< signed as seen from the account
    QString gkontoStr;
    int belegNr = 0;
    QString text;
};

/// What the dialog shows beside the result columns after a recompute.
struct HeizAnzeige
{
    double zwischenMenge = 0, zwischenBetrag = 0; ///< "Zwischensumme:"
    double restwert = 0;                          ///< the remaining stock's value (with tank)
    bool bewertungSichtbar = false;               ///< the valuation note is shown
    QString bewertungsHinweis;                    ///< its text
    QString gesamtverbrauch = QStringLiteral("0"); ///< "Gesamtverbrauch:" of the energies
    double wwEinheiten = 0;                       ///< B, "Verbrauchte Einheiten für Warmwasser:"
    double wwProzent = 0;                         ///< P, "Entspricht:" … "% der Brennstoffkosten (s. 2.)"
    QString heizungText, warmwasserText;          ///< "(75,00 % der Gesamtheizkosten von 1.000,00 €)"
};

/// The heating-cost computation of one house behind its dialog: the fuel postings and account sums
/// it loads, the recompute of fuel cost and warm-water share that every edit runs, and the net
/// amounts. The values keep their names of the statement (`LieferMenge` …) and live as long as the
/// dialog; the house row's columns are in the `HeizHaus` handed to each call.
struct HeizkostenRechnung
{
    double LieferMenge = 0, LieferBetrag = 0;
    double WWKosten = 0, BrennKosten = 0;
    double SummeHeizNebenK = 0, SummeHeizZusatzK = 0, SummeWWZusatzK = 0, SummeKaltWasser = 0;
    double NettoSumme = 0, NettoKaltWasser = 0, UStProzent = 0;
    /// The §9 percentage P of the last recompute (0 with the other methods).
    double ProzentParagraf9 = 0;
    /// The fuel postings of the grid by value date (quantity 0 included, quantity NULL left out).
    std::vector<Brennstoffbuchung> buchungen;
    HeizAnzeige anzeige;

    /// Reloads the fuel postings of account `knr` over the heating period of `h` by value date and
    /// sums their amounts and quantities into `LieferBetrag` and `LieferMenge`.
    void LoadBrennstoffBuchungen(db::Connection& conn, const HeizHaus& h, int knr);
    /// Sums the balances over the heating period of the house's accounts of each heating role
    /// (IHEIZK 1..4, the fuel-cost account left out), writes each balance into the account's
    /// KWERTBRUTTO and the four sums into the house row, and commits.
    void LoadHeizKonten(db::Connection& conn, TDM_2& dm2, HeizHaus& h);
    /// The recompute: fuel consumption and cost (first in, first out with a tank), plant cost, the
    /// warm-water share by the house's method, the heating and warm-water totals and the net amount,
    /// all written into `h`. `ustText` is the VAT text of the fuel costs ("19,00"), `geldSymbol` the
    /// currency of the result texts. A §9 demand above the consumption is reported and computed on.
    void BerechneHeizkosten(HeizHaus& h, const QString& ustText, const QString& geldSymbol);
    /// Adds the net fuel cost to `NettoSumme` (heating) or takes the net cold-water sum (`kaltWasser`)
    /// and sets `UStProzent`. False, after the message, when `ustText` is no number.
    bool BerechneNetto(bool kaltWasser, const HeizHaus& h, const QString& ustText);
};

/// The item text of key slot `nr` in the key lists: the number (one digit with a leading blank),
/// " - ", the name, " (", the unit, ") " and "Bew." or "Eig.".
[[nodiscard]] QString SchluesselListenText(const AllocationKeySlot& slot, int nr);

/// Which consumption the prefill fills.
enum class Vorbelegung { Heizung, Warmwasser };

/// Prefills the house's heating energy (`ENERGHEIZ`) or warm-water consumption (`WARMWASSVERBR`)
/// in `h` from the totals of its heating or warm-water keys over the heating period, the second key
/// first: the persons of the period are marked in their accounts, the key totals formed by the
/// statement engine (`u` gives the house and the decimal places). Tells the user which keys were
/// used, or that none was usable (the value then stays). True when the value was prefilled.
bool VerbrauchVorbelegen(db::Connection& conn, const AbrUmgebung& u, HeizHaus& h, Vorbelegung was);

} // namespace heating
} // namespace kovaro
