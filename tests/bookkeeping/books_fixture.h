#pragma once

#include "bookkeeping/dm_2.h"
#include "support/app_fixture.h"
#include "support/qt_printers.h"

#include <QStringList>

#include <ostream>

namespace kovaro::test {

/// Two houses with their books as the master data creates them: house 1 a rental house with units
/// 1 and 2 (resident 1 commercial at 19 %, pays by direct debit), house 2 with unit 1; the bank
/// "Giro" (1) shared by both as ledger account 1200, the reserve bank "Rücklage" (2) of house 1 as
/// 1210; cost accounts 4000 and the fuel account 4100 (class 1), income 8000 (19), liability 840
/// (27), reserve investment 1800 (22); the global accounts 98000, 99990 and the supplier 70001.
/// Nothing is committed: each test starts from this state again.
class BooksTest : public AppTest
{
protected:
    void SetUp() override;

    static void exec(const QString& sql);
    static int64_t num(const QString& sql);
    static QString text(const QString& sql);
    static QStringList column(const QString& sql);

    /// Every stored balance against plain sums over BUCHUNG: one line per account or asset
    /// account that differs (empty when all agree).
    static QStringList balanceMismatches();

    /// A posting through the writer with the usual defaults (today, no VAT, no bank).
    static int post(int onr, int kSoll, int klSoll, int kHaben, int klHaben, const char* betrag, int art = 1, int* opNr = nullptr,
                    int bankSoll = -1, int bankHaben = -1, QDate datum = QDate());

    /// The three payment kinds of the fixture's residents (accounts 60000, 60010, 60020; classes
    /// 10..12), all in use.
    static VZArten_Typ residentKinds()
    {
        VZArten_Typ v;
        const int accounts[] = {0, 60000, 60010, 60020};
        for (int k = 1; k <= 3; ++k) {
            v.KNR[k] = accounts[k];
            v.KKLASSE[k] = 9 + k;
            v.InUse[k] = true;
        }
        return v;
    }

    static Money m(const char* text) { return Money::parse(QString::fromLatin1(text)); }
    static QString amount(const QString& sql) { return text(sql); }

    static TDM_2& dm2() { return *DM_2; }
    static const QDate kHeute;
};

/// Books whose houses bill 2024, so that 2023 can be closed; the suite's own second attachment is
/// closed, since it would count as another workstation.
class ClosableBooksTest : public BooksTest
{
protected:
    static void SetUpTestSuite()
    {
        BooksTest::SetUpTestSuite();
        conn().detach();
    }

    void SetUp() override
    {
        BooksTest::SetUp();
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31', HKVON = '2024-01-01', "
                            "HKBIS = '2024-12-31'"));
        mainConn().commit();
    }
};

#define EXPECT_BALANCES_RIGHT() EXPECT_EQ(balanceMismatches(), QStringList())

} // namespace kovaro::test
