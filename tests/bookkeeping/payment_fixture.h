#pragma once

#include "books_fixture.h"

#include "bookkeeping/op_teile.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/payment_context.h"
#include "foundation/progress.h"

#include <memory>

namespace kovaro::test {

/// The books of BooksTest, committed, with the payment kinds rent (60000, priority 1), operating
/// costs (60010, priority 2) and heating (60020, no priority) in both houses, and a payment context.
/// A manual payment commits its unit of work, so every test leaves the database empty again.
class PaymentTest : public BooksTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A resident's single target posting (kind 7 on 60000, collected through bank 1).
    static int ziel(int onr, int knr, const char* betrag, const char* text = "Miete");
    /// A split target posting through the target-posting writer; amounts per payment kind 1..8.
    static int split(int onr, int knr, std::initializer_list<const char*> betraege, const char* text = "Miete");
    /// A statement credit or back-payment (one row on 60090/60190).
    static int gn(int onr, int knr, const char* betrag);
    static OffenerPosten row(int bnr);
    static QString op(int bnr);
    static QString splitOp(int splitNr);
    /// The parts of a split as "account:open" in account order.
    static QStringList teile(int splitNr);
    /// The BUCHZAHL rows of a posting as "account:amount" in the order written.
    static QStringList buchzahl(int bnr);
    /// The postings paying or offsetting item `opNr` as "kind-amount text": kind 5 with a bank, else 6.
    static QStringList zahlungen(int opNr);

    /// Open amounts against an independent recomputation: a single item's open amount is its
    /// amount less what the rows on it moved on its personal account; a split head's is the sum of
    /// its parts'; a part's is its amount less its payments' BUCHZAHL shares and plus its offsets'
    /// (which carry the part's reduction negated); a split payment's BUCHZAHL rows add up to it.
    static QStringList openAmountMismatches();

    /// A dialog stand-in that confirms the model as prepared (its checks included).
    static bool bestaetigen(PaymentReceipt& pr);

    std::unique_ptr<PaymentContext> ctx;
};

/// Records what a run reports.
class ProgressRecorder : public ProgressReporter
{
public:
    void setText(const QString& text) override { texte << text; }
    void setStep(double schritt) override { schritte << schritt; }
    void StepIt() override { ++stepIts; }
    QStringList texte;
    QList<double> schritte;
    int stepIts = 0;
};

#define EXPECT_BOOKS_RIGHT()                                                                                                    \
    do {                                                                                                                        \
        EXPECT_BALANCES_RIGHT();                                                                                                \
        EXPECT_EQ(openAmountMismatches(), QStringList());                                                                       \
    } while (0)

} // namespace kovaro::test
