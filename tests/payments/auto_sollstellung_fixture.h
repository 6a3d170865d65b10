#pragma once

// Four houses for the monthly target posting: 1 and 2 rental houses (BSONST 0), 3 an owners'
// association (1), 4 both (2). Every payment kind is monthly unless a test says otherwise.
//   house 1: unit 1 Mustermann (no move-out; 500 / 100 / 60, commercial at 19 %, direct debit),
//            unit 2 Schmidt (moves in on 11.04.2028; 400 / 80)
//   house 2: unit 1 Keller (05.04.2028 to 20.04.2028; 300) and the former resident Alt on
//            the sub-account 100101 (to 10.04.2028; 300)
//   house 3: unit 1 owner Berger (250 / 50) and a resident with 999 that an owners' association
//            never posts
//   house 4: unit 1 a vacancy row with 700 and the owner Weber (200; his unit let under a letting
//            contract), unit 2 a resident and an owner whose agreed amounts are all 0

#include "bookkeeping/payment_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "payments/auto_sollstellung.h"
#include "foundation/db/query.h"
#include "reports/u1_dm.h"

namespace kovaro::test {

class AutoSollTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // The houses get the fixture's payment kinds, not the ones a new house gets by default.
        ohneStandardArten(true);
        for (int onr : {3, 4}) {
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, LEVBANKNR, LEVBANKNR2, HEIZEXTERN, HEIZEINH, VERWNR) "
                                "VALUES (%1, 'Haus %1', 'Hauptstraße %1', %2, 1, 2, 'N', 'Liter', 1)")
                     .arg(onr)
                     .arg(onr == 3 ? 1 : 2));
            const QString kind = QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR, PRIOR) VALUES (%1, %2, '%3', %4, %5, 1)");
            exec(kind.arg(10 * onr + 1).arg(onr).arg(QStringLiteral("Miete")).arg(10).arg(60000));
            exec(kind.arg(10 * onr + 4).arg(onr).arg(QStringLiteral("Hausgeld")).arg(15).arg(60100));
            exec(kind.arg(10 * onr + 5).arg(onr).arg(QStringLiteral("Rücklage")).arg(16).arg(60110));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (%1, 1200, 'Girokonto', 20, 1)").arg(onr));
            exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, 1, 1200)").arg(onr));
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (%1, 1, 100100, 200100, 'EG links')").arg(onr));
        }
        ohneStandardArten(false);
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (4, 2, 100200, 200200, 'EG rechts')"));
        exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 1, MONAT = 1"));
        exec(QStringLiteral("UPDATE WOHNUNG SET EBEZ = 'Whg. ' || ENR WHERE ONR IN (1, 2)"));

        resident(1, 100100, "500, Z2 = 100, Z3 = 60, VBEGINN = '2020-01-01'");
        resident(1, 100200, "400, Z2 = 80, VBEGINN = '2028-04-11', BNAME = 'Schmidt', BVNAME = 'Eva'");
        resident(2, 100100, "300, VBEGINN = '2028-04-05', VENDE = '2028-04-20', BNAME = 'Keller', BVNAME = 'Jan'");
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KBEZ, KKLASSE) VALUES (2, 100101, 1, 'Alt', 60)"));
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, Z1, VBEGINN, VENDE, BNAME, BVNAME) "
                            "VALUES (2, 100101, 1, GEN_ID(BEW_EIG_ID_GEN, 1), 300, '2020-01-01', '2028-04-10', 'Alt', 'Anna')"));
        resident(3, 100100, "999, VBEGINN = '2020-01-01', BNAME = 'Mieter'");
        resident(4, 100100, "700, VBEGINN = '2020-01-01', BEWSTATUS = 1, BNAME = 'Leerstand'");
        resident(4, 100200, "0, VBEGINN = '2020-01-01', BNAME = 'Null'");
        owner(3, 200100, 31, "Berger", "250, Z2 = 50");
        owner(4, 200100, 41, "Weber", "200");
        owner(4, 200200, 42, "Nullsumme", "0");
        exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, HGWEG) VALUES (4, 300100, 200100, 41, "
                            "'2027-01-01', 0)"));
        mainConn().commitRetaining();

        Vars->AlleObjekteZeigen = false;
        Vars->AktVerwalter = 1;
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
        run = std::make_unique<AutomatischeSollstellung>(mainConn(), dm2(), u1());
    }
    void TearDown() override
    {
        run.reset();
        U1_DM = nullptr;
        m_u1.reset();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SEVERTRAG", "DELETE FROM SOLLGEST", "DELETE FROM SEVSOLLGEST",
                                "UPDATE EIGENTUEMER SET EIGNR = -1 WHERE EIGNR > 0", "DELETE FROM EIGADR WHERE EIGNR > 0"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    static TU1_DM& u1() { return *U1_DM; }

    /// Whether a house inserted now goes without the payment kinds of a new house.
    static void ohneStandardArten(bool ohne)
    {
        (void)text(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_OBJEKTE_AI', %1) FROM RDB$DATABASE")
                       .arg(ohne ? QStringLiteral("'1'") : QStringLiteral("NULL")));
    }

    static void resident(int onr, int knr, const char* values)
    {
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = %1 WHERE ONR = %2 AND KNR = %3").arg(QString::fromUtf8(values)).arg(onr).arg(knr));
    }
    static void owner(int onr, int knr, int eigNr, const char* name, const char* values)
    {
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, '%2', 'Ulla')").arg(eigNr).arg(QString::fromUtf8(name)));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1, EZBEGINN = '2020-01-01', ELASTJA = 'N', EMWSTAUSW = 'N', Z1 = %2 "
                            "WHERE ONR = %3 AND KNR = %4")
                 .arg(eigNr)
                 .arg(QString::fromUtf8(values))
                 .arg(onr)
                 .arg(knr));
    }

    /// A run of all houses of manager 1 for `monat` of 2028, dated on day `tag`.
    AutoSollAuftrag auftrag(int monat, int tag = 5, bool alle = true, int onr = 0) const
    {
        AutoSollAuftrag a;
        a.monat = monat;
        a.jahr = 2028;
        a.datum = QDate(2028, monat, tag);
        a.alleHaeuser = alle;
        a.onr = onr;
        a.verwNr = 1;
        return a;
    }

    /// The target postings of an account as "credit account amount" in account order.
    static QStringList rows(int onr, int knr)
    {
        return column(QStringLiteral("SELECT KHABEN || ' ' || BETRAG FROM BUCHUNG WHERE ONRSOLL = %1 AND KSOLL = %2 ORDER BY KHABEN, BNR")
                          .arg(onr)
                          .arg(knr));
    }
    static QString flags(int onr, int jahr = 2028)
    {
        return text(QStringLiteral("SELECT SMONAT FROM SOLLGEST WHERE ONR = %1 AND JAHR = %2").arg(onr).arg(jahr));
    }
    /// The result list as "ONR KNR DATUM LS BETRAG TEXT".
    static QStringList liste()
    {
        QStringList out;
        MemoryDataset& d = u1().ASollMemData;
        const auto v = [&](const char* f) { return db::toString(d.fieldValue(QString::fromLatin1(f))); };
        for (int r = 0; r < d.rowCount(); ++r) {
            d.setCurrentRow(r);
            const db::DbValue datum = d.fieldValue(QStringLiteral("DATUM"));
            const QDate* tag = std::get_if<QDate>(&datum);
            out << v("ONR") + u' ' + v("KNR") + u' ' + (tag ? tag->toString(QStringLiteral("dd.MM.yyyy")) : QString()) + u' ' + v("LS") +
                       u' ' + v("BETRAG") + u' ' + v("TEXT");
        }
        return out;
    }

    std::unique_ptr<TU1_DM> m_u1;
    std::unique_ptr<AutomatischeSollstellung> run;
    ProgressRecorder progress;
};

} // namespace kovaro::test
