#pragma once

// House 1 of the payment fixture with the rows of a statement of 2024 in NKGUTNA.

#include "bookkeeping/payment_fixture.h"

#include "foundation/tvars.h"
#include "payments/nk_gut_na.h"
#include "reports/u1_dm.h"

#include <string_view>

namespace kovaro::test {

/// House 1 of the payment fixture after a statement of 2024: Mustermann (100100, pays by direct
/// debit) owes 120.00, Schmidt (100200, no bank data) gets 55.00 back, the owner Weber (200100, no
/// direct debit) owes 30.00 with 0.40 of earlier owner items taken into the result, and the owner
/// Berger (200200, bank data complete) gets 80.00 back.
class NKGutNaTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, EBANK, EBLZ, EKONTO) VALUES (11, 'Berger', 'Ulla', 'Sparkasse', "
                            "'10020030', '4711')"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (12, 'Weber', 'Tom')"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 12, ELASTJA = 'N' WHERE ONR = 1 AND KNR = 200100"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 11, ELASTJA = 'N' WHERE ONR = 1 AND KNR = 200200"));
        zeile(100100, "-120.00", "0", "Mustermann Max");
        zeile(100200, "55.00", "0", "Schmidt Eva");
        zeile(200100, "-30.00", "0.40", "Weber Tom");
        zeile(200200, "80.00", "0", "Berger Ulla");
        mainConn().commitRetaining();
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
        kern = std::make_unique<NKGutNaSollstellung>(mainConn(), dm2(), *m_u1);
    }
    void TearDown() override
    {
        kern.reset();
        U1_DM = nullptr;
        m_u1.reset();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM NKGUTNA", "DELETE FROM NKMASTER", "DELETE FROM AUFTRAG",
                                "UPDATE EIGENTUEMER SET EIGNR = -1 WHERE EIGNR > 0", "DELETE FROM EIGADR WHERE EIGNR > 0"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    static void zeile(int knr, const char* geserg, const char* opgn, const char* name, int status = 0, int onr = 1)
    {
        exec(QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, ABRVON, ABRBIS, GESERG, KOSTEN, VZ, OPGN, SOLLG, KBEZ, KNRSTR, STATUS) VALUES "
                            "(%1, %2, '2024-01-01', '2024-12-31', %3, 0, 0, %4, 'N', '%5', '%2', %6)")
                 .arg(onr)
                 .arg(knr)
                 .arg(QLatin1String(geserg), QLatin1String(opgn), QString::fromUtf8(name))
                 .arg(status));
    }
    static NKGutNaVorgaben vorgaben(const char* text = "Nachz. aus Abr.", bool istVZ = false, int bkhk = 1)
    {
        NKGutNaVorgaben v;
        v.datum = QDate(2025, 2, 1);
        v.text = QString::fromUtf8(text);
        v.istVZVerrechnen = istVZ;
        v.bkhk = bkhk;
        v.land = 1;
        v.waehrung = QStringLiteral("€");
        return v;
    }
    /// The target postings of the posting date as "account credit-account amount direct-debit text".
    static QStringList neue()
    {
        return column(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || BETRAG || ' ' || COALESCE(LASTERZEUGT, -1) || ' ' || TRIM(TEXT) "
                                     "FROM BUCHUNG WHERE ONRSOLL = 1 AND DATUM = '2025-02-01' AND OPBETRAG <> 0 ORDER BY BNR"));
    }
    static QStringList status()
    {
        return column(QStringLiteral("SELECT KNR || ':' || STATUS FROM NKGUTNA WHERE ONR = 1 ORDER BY KNR"));
    }
    static QString bestaetigung(const char* was)
    {
        return QStringLiteral("Warnung! Sie sollten die %1 erst dann sollstellen, wenn Sie alle Kosten des Wirtschaftsjahres erfaßt%2"
                              "und die endgültige Abrechnung ausgedruckt haben. %1 jetzt sollstellen?")
            .arg(QLatin1String(was), QLatin1String(std::string_view(was) == "Nachzahlungen" ? "\n" : " "));
    }

    std::unique_ptr<TU1_DM> m_u1;
    std::unique_ptr<NKGutNaSollstellung> kern;
};

} // namespace kovaro::test
