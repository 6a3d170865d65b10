#pragma once

#include "heatingcosts/heizkosten_rechnung.h"
#include "statements/abr_umgebung.h"
#include "support/app_fixture.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kovaro::test {

/// Houses of the internal heating-cost statement on a fresh database: a house billing its heating
/// here over the heating period 2026 with its units (each bringing its resident and owner accounts
/// and share rows), heating cost accounts, fuel postings with quantities and allocation keys. Each
/// test takes a house number of its own, since the routines under test commit.
class HeatingTest : public AppTest
{
protected:
    static void exec(const QString& sql);
    static double dbl(const QString& sql);
    static int64_t num(const QString& sql);

    /// House `onr` of kind `art` (BSONST) with units 1..`einheiten`, heating period `von`..`bis`,
    /// billing its heating here, with the bank account 1800.
    static void haus(int onr, int art, int einheiten, const QDate& von = QDate(2026, 1, 1),
                     const QDate& bis = QDate(2026, 12, 31));
    /// A cost account with heating role `iheizk` (0 none); `bheiz` flags the fuel-cost account.
    static void konto(int onr, int knr, int iheizk, bool bheiz = false);
    /// A posting on cost account `knr` against the bank, valued `wdatum` (dated a month earlier),
    /// with a fuel quantity (none when empty) and a VAT rate.
    static void buchung(int onr, int knr, double betrag, const QDate& wdatum, std::optional<double> menge,
                        double mwst = 0);
    /// Key `nr` of the house (residents' keys below 50) of kind `art`.
    static void schluessel(int onr, int nr, int art, const QString& bez);
    /// A former resident's account `knr` of its unit with its person row.
    static void ehemalig(int onr, int knr);
    /// The occupancy of resident `knr`.
    static void belegt(int onr, int knr, const QDate& beginn, const QDate& ende);
    /// Sets columns of a person's share row ("S1 = 60, S7 = 40").
    static void anteile(int onr, int knr, const QString& set);
    /// The heating columns of house `onr` as stored.
    static heating::HeizHaus heizHaus(int onr);
    /// The run's settings of house `onr`: statement mode 10, two decimal places.
    static AbrUmgebung umgebung(int onr);

    static QDate d(int y, int m, int day) { return QDate(y, m, day); }
};

} // namespace kovaro::test
