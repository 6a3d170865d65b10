#pragma once

#include "statement_fixture.h"

#include "foundation/progress.h"
#include "statements/abr_lauf.h"
#include "statements/abr_vorgaben.h"

#include <initializer_list>
#include <utility>

namespace kovaro::test {

/// Statement runs of whole fixture houses: cost accounts with their postings, key values of the
/// run, target postings with their payments, and the front end's options for 2026.
class RunTest : public StatementTest
{
protected:
    void SetUp() override;

    AbrLauf lauf;
    AbrVorgaben vorgaben;

    /// The status texts of the runs.
    struct Texte : ProgressReporter
    {
        QStringList texte;
        void setText(const QString& text) override { texte << text; }
        void setStep(double) override {}
        void StepIt() override {}
    } status;

    /// House `onr` of kind `art` with `einheiten` units and the bank account 1800.
    static void hausMitBank(int onr, int art, int einheiten);
    /// A cost account: side 'J'/'N', cost kind `kkst`, key parts in percent.
    static void kostenkonto(int onr, int knr, const QString& kbew, int kkst, int schl1, int proz1, int schl2 = -1,
                            int proz2 = 0, int kklasse = 1);
    /// A cost posting against the bank, dated and valued `datum`.
    static void kosten(int onr, int knr, double betrag, const QDate& datum, double mwst = 0);
    /// The run's key values of account `knr` (ABRANTEILE), `werte` as {key, value}.
    static void werte(int onr, int knr, std::initializer_list<std::pair<int, double>> werte, double heizk = 0);
    /// A payment kind of class `klasse` on account `kontoKnr`; returns nothing, the data layer makes the account.
    static void zahlungsart(int onr, const QString& bez, int klasse, int kontoKnr);
    /// A target posting of `knr` on the payment-kind account `kontoKnr`; returns its BNR.
    static int soll(int onr, int knr, int kontoKnr, double betrag, const QDate& datum, double mwst = 0);
    /// The payment of target posting `bnr` (class `klasse`) valued `wdatum`.
    static void zahlung(int onr, int knr, int bnr, int klasse, double betrag, const QDate& wdatum, double mwst = 0);
    /// The run's recipient `knr` for `von`..`bis`.
    static void empfaenger(int onr, int knr, const QDate& von, const QDate& bis) { imLauf(onr, knr, 2, von, bis); }
    /// Key slot `n` of kind `art` with its run total.
    void key(int n, int art, double summe);

    /// Runs the computation in `modus` for the current house as the statement window does: the key
    /// slots and the session's invoice counter go in, the counter comes back.
    void rechne(int modus);

    static double master(int onr, int knr, const char* spalte);
    static double kantSumme(int onr, int knr);
};

} // namespace kovaro::test
