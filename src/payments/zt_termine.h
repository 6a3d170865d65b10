#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

// The date rules of the payment-date generator ("Zahlungstermine generieren") and the checks of
// its small date/amount dialog, without a window.

/// The intervals of the generator in combo order: 0 "Monatlich", 1 "Quartalsweise", 2 "Halbjährlich",
/// 3 "2-monatig", 4 "jährlich".
enum ZTIntervall : int { ztMonatlich = 0, ztQuartal = 1, ztHalbjahr = 2, ztZweiMonate = 3, ztJahr = 4 };

/// The interval's length in months (1, 3, 6, 2, 12); 1 for anything else.
[[nodiscard]] int ZTIntervallMonate(int intervall);

/// What the generator's controls give one click on "Hi&nzufügen".
struct ZTGenVorgabe
{
    int Intervall = ztQuartal;
    int Tag = 1;   ///< 1..31
    int Monat = 1; ///< month within the interval, 1..its length; ignored for monthly
    int BisJahr = 0;
};

/// The due day of `tag` in a month: 31 gives the month's last day, and in February every day from
/// the 28th on gives its last day (the 29th in a leap year).
[[nodiscard]] QDate ZTFaelligkeit(int tag, int monat, int jahr);

/// The dates of one click, in order: from the year of `heute` to the last year, the months of the
/// interval in each year. With `abHeute` dates of the first year before `heute` are left out.
[[nodiscard]] QList<QDate> ZTGenTermine(const ZTGenVorgabe& vorgabe, const QDate& heute, bool abHeute);

/// The question asked before generating.
[[nodiscard]] QString ZTGenAbHeuteFrage();

/// What "&Speichern" of the date/amount dialog refuses, with the field it then focuses.
struct ZTDatBetrFehler
{
    enum class Feld { Datum, Betrag };
    QString Meldung;
    Feld Fokus = Feld::Datum;
};
/// The date text must be a date ("dd.mm.yyyy", two-digit years as the date routines read them),
/// then the amount must not be 0. `datum` receives the date read.
[[nodiscard]] std::optional<ZTDatBetrFehler> ZTDatBetrPruefen(const QString& datumText, double betrag, QDate& datum);

} // namespace kovaro
