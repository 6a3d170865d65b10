/*
 * Builds houses for the heating-cost tests by writing rows directly with SQL and reads results
 * back as plain numbers. A house comes first, because the other helpers refer to its units,
 * accounts and bank account. The helpers for occupancy and shares update existing rows and have no
 * effect where the account is missing. Only the house helper commits; after the others the caller
 * does so once its setup is complete.
 */
#include "heating_fixture.h"

#include "foundation/haus_kontext.h"
#include "foundation/db/query.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

void HeatingTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

double HeatingTest::dbl(const QString& sql)
{
    // The fallback -999 lets a missing number show up in a failed check instead of passing for a
    // real 0.
    return db::toDouble(queryValue(mainConn(), sql), -999);
}

int64_t HeatingTest::num(const QString& sql)
{
    return queryInt(mainConn(), sql, -999);
}

void HeatingTest::haus(int onr, int art, int einheiten, const QDate& von, const QDate& bis)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, HKVON, HKBIS, HEIZEXTERN) "
                        "VALUES (%1, 'Haus', 'Ofenweg 1', %2, '%3', '%4', 'N')")
             .arg(onr)
             .arg(art)
             .arg(von.toString(Qt::ISODate), bis.toString(Qt::ISODate)));
    for (int e = 1; e <= einheiten; ++e)
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Wohnung %2')").arg(onr).arg(e));
    // Every posting made by buchung is booked against this account.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR) VALUES (%1, 1800, 'Bank', 20, 'N', 3)")
             .arg(onr));
    mainConn().commitRetaining();
}

void HeatingTest::konto(int onr, int knr, int iheizk, bool bheiz)
{
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, IHEIZK, BHEIZ) "
                        "VALUES (%1, %2, 'Kosten %2', 1, 'J', 2, %3, '%4')")
             .arg(onr)
             .arg(knr)
             .arg(iheizk)
             .arg(bheiz ? QStringLiteral("J") : QStringLiteral("N")));
}

void HeatingTest::buchung(int onr, int knr, double betrag, const QDate& wdatum, std::optional<double> menge, double mwst)
{
    // QString::arg fills the lowest remaining marker first, so the order of the calls must follow
    // the numbering. %1 appears twice, which puts both sides of the posting in the same house.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST, "
                        "BRENNSTMENGE) VALUES (GEN_ID(BUCHUNG_BNR_GEN, 1), %1, %2, %1, 1800, '%3', '%4', %5, %6, %7)")
             .arg(onr)
             .arg(knr)
             .arg(wdatum.addMonths(-1).toString(Qt::ISODate), wdatum.toString(Qt::ISODate))
             .arg(betrag, 0, 'f', 2)
             .arg(mwst, 0, 'f', 2)
             .arg(menge ? QString::number(*menge, 'f', 3) : QStringLiteral("NULL")));
}

void HeatingTest::schluessel(int onr, int nr, int art, const QString& bez)
{
    // The number picks the table, below 50 residents and from 50 owners. LFDNR stays unique across
    // houses as long as key numbers are below 100: key 7 of house 701 gets 70107.
    exec(QStringLiteral("INSERT INTO %1 (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) VALUES (%2, %3, %4, '%5', 'qm', %6, 0)")
             .arg(nr < 50 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU"))
             .arg(onr * 100 + nr)
             .arg(nr)
             .arg(onr)
             .arg(bez)
             .arg(art));
}

void HeatingTest::ehemalig(int onr, int knr)
{
    // The unit is encoded in the account number: 100201 % 100000 = 201, and 201 / 100 = 2.
    const int enr = (knr % 100000) / 100;
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (%1, %2, %3, 60, 'Vormieter', 'J')")
             .arg(onr)
             .arg(knr)
             .arg(enr));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME) VALUES (%1, %2, %3, GEN_ID(BEW_EIG_ID_GEN, 1), "
                        "'Vormieter')")
             .arg(onr)
             .arg(knr)
             .arg(enr));
}

void HeatingTest::belegt(int onr, int knr, const QDate& beginn, const QDate& ende)
{
    auto datum = [](const QDate& x) {
        // The quotes belong to the value and not to the statement, because an open date must be
        // written as a bare NULL.
        return x.isValid() ? QStringLiteral("'%1'").arg(x.toString(Qt::ISODate)) : QStringLiteral("NULL");
    };
    exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = %3, VENDE = %4 WHERE ONR = %1 AND KNR = %2")
             .arg(onr)
             .arg(knr)
             .arg(datum(beginn), datum(ende)));
}

void HeatingTest::anteile(int onr, int knr, const QString& set)
{
    // The assignment list goes into the statement as it is, and last, so a percent marker in it
    // would not be filled by the numbers.
    exec(QStringLiteral("UPDATE ANTEILE SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(set));
}

heating::HeizHaus HeatingTest::heizHaus(int onr)
{
    // The result is a snapshot: after a change to the house row the tests have to call this again.
    return heating::LadeHeizHaus(mainConn(), onr).value();
}

AbrUmgebung HeatingTest::umgebung(int onr)
{
    AbrUmgebung u;
    u.haus = HausKontext::laden(mainConn(), onr).value();
    u.modus = 10;
    u.nachkommastellen = 2;
    u.geldSymbol = QStringLiteral("€");
    return u;
}

} // namespace kovaro::test
