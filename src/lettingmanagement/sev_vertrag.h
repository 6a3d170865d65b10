#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kovaro::db {
class Connection;
}

namespace kovaro::sev {

// --- Contract record codes (SEVERTRAG) ------------------------------------------------------------------

/// `MIETBERECHNUNG`: what the owner is credited each month.
enum MietBerechnung : int { IstMiete = 0, SollMiete = 1, MieteFestbetrag = 2, KeineVerarbeitung = 3 };
/// `MIETGARANTIEART`.
enum MietGarantieArt : int { KeineGarantiemiete = 0, Garantiemiete = 1, Mindestmietgarantie = 2 };
/// `VERWPROZART`: the fee while the unit is let.
enum VerwProzArt : int { ProzentSollMiete = 0, ProzentIstMiete = 1, VerwFestbetrag = 2 };
/// `VERWPROZARTLS`: the fee while the unit is vacant.
enum VerwProzArtLeerstand : int { ProzentSollMieteStammdaten = 0, VerwFestbetragLeerstand = 1 };
/// `HGWEG`: where the monthly house money comes from.
enum HgWeg : int { HgSollsaldoWeg = 0, HgFestbetragExtern = 1, KeinHausgeld = 2 };
/// `HGAKTION`: what happens when the rent credit does not cover the house money.
enum HgAktion : int { HgUeberweisenUndEinziehen = 0, HgNichtUeberweisen = 1, HgAusSonderruecklage = 2 };
/// `SRLART`.
enum SrlArt : int { SrlProzent = 0, SrlFestbetrag = 1, KeineSonderruecklage = 2 };

/// `SEVMIETEN.STATUS` of a ledger row (NULL: a rent credit of the monthly run).
enum LedgerStatus : int {
    StatusOffen = 0,                   ///< a transfer or direct debit is still to be created
    StatusOffenAusRuecklage = 1,       ///< the same, paid out of the special reserve
    StatusErstellt = 2,                ///< transfer or direct debit created (or none needed), waiting to be posted
    StatusErstelltAusRuecklage = 3,    ///< as 2, out of the special reserve
    StatusUeberschussOffen = 4,        ///< surplus payout waiting for its transfer
    StatusUeberschussErstellt = 5,     ///< surplus transfer created, waiting to be posted
    StatusGebucht = 10,                ///< posted, or a row that needs no posting
};
/// Open rows are those that still need a transfer or a direct debit.
[[nodiscard]] constexpr bool istOffen(int status) { return status == StatusOffen || status == StatusOffenAusRuecklage; }

// --- Sub-accounts ---------------------------------------------------------------------------------------

/// The ten letting sub-accounts of a house: expenses 50..54, income 60..64.
constexpr int kErstesAusgabeKonto = 50;
constexpr int kErstesEinnahmeKonto = 60;
enum Unterkonto : int {
    KtoVerwalterverguetung = 50,
    KtoHausgeld = 51,
    KtoSonderruecklage = 52,
    KtoEntnahmen = 53,
    KtoSonstigeAusgaben = 54,
    KtoMietgutschrift = 60,
    KtoMehrerloes = 61,
    KtoMietzuschuss = 62,
    KtoGarantiegeber = 63,
    KtoSonstigeEinnahmen = 64,
};

/// A ledger row is paid out (a transfer, "-") when an expense is not negative or an income is
/// negative; every other row is collected (a direct debit, "+"). The procedure SEV_SOLLSTELLUNGEN
/// applies the same rule.
[[nodiscard]] constexpr bool istAuszahlung(int knr, Money betrag)
{
    return (knr < kErstesEinnahmeKonto && betrag.cents() >= 0) || (knr >= kErstesEinnahmeKonto && betrag.cents() < 0);
}
[[nodiscard]] inline QString richtungsZeichen(int knr, Money betrag)
{
    return istAuszahlung(knr, betrag) ? QStringLiteral("-") : QStringLiteral("+");
}

/// The caption of a sub-account from the global lists (empty outside 50..54 and 60..64).
[[nodiscard]] QString unterkontoName(int knr);

/// Appends the ten sub-accounts of house `onr` when it has none yet (no account 60). All ten or
/// none: a failing row throws DbError and leaves nothing behind; no commit. True when created.
bool legeUnterkontenAn(db::Connection& conn, int onr);

/// `KONTEN.SEVKNR` of the owner account `eigKnr` := the contract number. No commit.
void setzeVertragAmEigentuemerkonto(db::Connection& conn, int onr, int eigKnr, int sevKnr);

// --- Contract numbers and dates -------------------------------------------------------------------------

/// 300000 + 100 × unit + n.
[[nodiscard]] constexpr int vertragsNr(int einheit, int n) { return 300000 + 100 * einheit + n; }
[[nodiscard]] constexpr int einheitVonVertrag(int sevKnr) { return (sevKnr - 300000) / 100; }

/// An open start is stored as 1.1.1753, an open end as 31.12.5000; both are shown empty.
[[nodiscard]] QDate offenerBeginn();
[[nodiscard]] QDate offenesEnde();
/// The date to store for an edited date: an empty one becomes the open start or end.
[[nodiscard]] QDate speicherDatumVon(const QDate& d);
[[nodiscard]] QDate speicherDatumBis(const QDate& d);
/// The date to show: empty for the open dates (and for none).
[[nodiscard]] QDate anzeigeDatum(const QDate& d);

// --- Payment kinds ---------------------------------------------------------------------------------------

/// Residents' payment kind k (1..8) is bit k − 1 of `MIETVZARTEN`/`VERWVZARTEN`.
[[nodiscard]] constexpr int zahlartBit(int art) { return 1 << (art - 1); }
[[nodiscard]] int zahlartenMaske(const QList<int>& arten);
[[nodiscard]] QList<int> zahlartenAus(int maske);
/// The payment-kind account of kind k in the bookkeeping: 60000 + 10 × (k − 1).
[[nodiscard]] constexpr int zahlartKonto(int art) { return 60000 + 10 * (art - 1); }

// --- House money ---------------------------------------------------------------------------------------

/// Interval lengths of `HGSOLL` 0..4: monthly, quarterly, half-yearly, yearly, two-monthly.
[[nodiscard]] int hgIntervallMonate(int hgSoll);
/// Whether a periodic amount of kind `art` (1 monthly, 2 quarterly, 3 half-yearly, 4 yearly,
/// 5 two-monthly) starting in month `start` of its period (from 1) is due in month `monat` (1..12).
[[nodiscard]] bool istFaellig(int art, int start, int monat);

} // namespace kovaro::sev
