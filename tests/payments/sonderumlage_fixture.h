#pragma once

// House 3 of the monthly fixture prepared for a special levy.

#include "auto_sollstellung_fixture.h"

#include "payments/sonderumlage.h"

namespace kovaro::test {

/// House 3 of the monthly fixture (an owners' association) with a second unit: Berger in unit 1
/// (125.5 shares, pays by direct debit, bank data complete), Krause in unit 2 (874.5 shares, no
/// direct debit, no bank data) and the former owner Alt of unit 1 on the sub-account 200101. Key 50
/// "MEA" totals 1,000; key 51 is a meter key the levy does not offer, key 52 a fixed amount.
class SonderumlageTest : public AutoSollTest
{
protected:
    void SetUp() override
    {
        AutoSollTest::SetUp();
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (3, 2, 100200, 200200, 'EG rechts')"));
        owner(3, 200200, 32, "Krause", "0");
        exec(QStringLiteral("UPDATE EIGADR SET EBANK = 'Sparkasse', EBLZ = '10020030', EKONTO = '4711' WHERE EIGNR = 31"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET ELASTJA = 'J' WHERE ONR = 3 AND KNR = 200100"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (33, 'Alt', 'Otto')"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KBEZ, KKLASSE) VALUES (3, 200101, 1, 'Alt', 62)"));
        exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID, EIGNR, EZBEGINN, EZENDE, ELASTJA) "
                            "VALUES (3, 200101, 1, GEN_ID(BEW_EIG_ID_GEN, 1), 33, '2010-01-01', '2019-12-31', 'N')"));
        exec(QStringLiteral("DELETE FROM EUSCHLU WHERE ONR = 3"));
        const QString key = QStringLiteral("INSERT INTO EUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART) VALUES (GEN_ID(EUSCHLU_LFDNR_GEN, 1), %1, 3, "
                                           "'%2', '%3', %4)");
        exec(key.arg(50).arg(QStringLiteral("MEA"), QStringLiteral("MEA")).arg(1));
        exec(key.arg(51).arg(QStringLiteral("Wasser"), QStringLiteral("m³")).arg(4));
        exec(key.arg(52).arg(QStringLiteral("Pauschal"), QStringLiteral("Whg")).arg(3));
        exec(QStringLiteral("UPDATE OBJEKTE SET GA50 = 1000, GA52 = 0 WHERE ONR = 3"));
        for (auto [knr, s] : {std::pair{200100, "125.5"}, std::pair{200200, "874.5"}, std::pair{200101, "300"}})
            exec(QStringLiteral("UPDATE OR INSERT INTO ANTEILE (ONR, KNR, S50, S52) VALUES (3, %1, %2, 1) MATCHING (ONR, KNR)")
                     .arg(knr)
                     .arg(QLatin1String(s)));
        mainConn().commitRetaining();
        umlage = std::make_unique<Sonderumlage>(mainConn(), dm2(), u1());
    }
    void TearDown() override
    {
        umlage.reset();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SONUML", "DELETE FROM AUFTRAG", "DELETE FROM EUSCHLU WHERE ONR = 3"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        AutoSollTest::TearDown();
    }

    /// The rows of the computation as "ENR NAME TEILANT BETRAG STATUS".
    QStringList zeilen() const
    {
        return column(QStringLiteral("SELECT ENR || ' ' || NAME || ' ' || COALESCE(TEILANT, 0) || ' ' || COALESCE(BETRAG, 0) || ' ' || STATUS "
                                     "FROM SONUML WHERE NR = %1 ORDER BY ENR")
                          .arg(umlage->Nr()));
    }
    /// The levy's target postings of house 3 as "account credit-account amount direct-debit text".
    static QStringList sollstellungen()
    {
        return column(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || BETRAG || ' ' || COALESCE(LASTERZEUGT, -1) || ' ' || TRIM(TEXT) "
                                     "FROM BUCHUNG WHERE ONRSOLL = 3 AND TEXT STARTING WITH 'Sonderuml.' ORDER BY BNR"));
    }

    std::unique_ptr<Sonderumlage> umlage;
};

} // namespace kovaro::test
