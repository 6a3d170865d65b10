/*
 * Builds and reads the database state that the reserve tests work on, all through the one main
 * connection. exec writes, while num, text and column read back, so a test can set up a house by
 * hand and then check what the code under test stored. wegHaus comes first, because positions,
 * accounts and postings hang on the house number it returns. bestandskonto and buchung commit what
 * they write; after exec, position or konto the caller commits when the rows have to outlast the
 * transaction.
 */
#include "rueck_fixture.h"

#include "association/rueck_bestandskonten.h"
#include "foundation/haus_auswahl.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"
#include "mainwindow/kontostaende_reparatur.h"
#include "masterdata/haus_banken.h"
#include "masterdata/haus_stammdaten.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kovaro::test {

void RueckTest::SetUp()
{
    AppTest::SetUp();
    Vars->AktVerwalter = 1;
    Vars->Land = 1;
    Vars->GeldSymbol = QStringLiteral("€");
    Vars->AlleObjekteZeigen = true;
    // The two rows are committed, so a later SetUp on the same database finds manager 1 and skips
    // both inserts. Bank 1 hangs on the same condition and is the bank that wegHaus gives account
    // 1200.
    if (num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE NR = 1")) == 0) {
        exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME) VALUES (1, 'Verwalter', 'VW')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (1, 0, 'Giro', 'Sparkasse', "
                            "'70050000', '4711')"));
        mainConn().commitRetaining();
    }
    // Qt turns an invalid QTime into midnight, so the period's end is the start of 31 December,
    // not its close.
    Vars->ZeitraumVon = QDateTime(QDate(2026, 1, 1), QTime());
    Vars->ZeitraumBis = QDateTime(QDate(2026, 12, 31), QTime());
}

void RueckTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

int64_t RueckTest::num(const QString& sql)
{
    return queryInt(mainConn(), sql, -999);
}

QString RueckTest::text(const QString& sql)
{
    const QStringList c = queryColumn(mainConn(), sql);
    // The marker keeps a query without rows apart from one whose first value is an empty string.
    return c.isEmpty() ? QStringLiteral("<no row>") : c.first();
}

QStringList RueckTest::column(const QString& sql)
{
    return queryColumn(mainConn(), sql);
}

int RueckTest::wegHaus(int art)
{
    // COALESCE makes an empty table yield 0 + 1 = 1; otherwise the number is one above the highest
    // house, so earlier tests' houses stay untouched.
    const int onr = int(num(QStringLiteral("SELECT COALESCE(MAX(ONR), 0) + 1 FROM OBJEKTE")));
    NeuesHausEinfuegen(mainConn(), onr, 1);
    // arg() replaces both places of %1, so house 7 lies at "Lindenweg 7", and tests can work out
    // the address from the number.
    exec(QStringLiteral("UPDATE OBJEKTE SET OBEZ = 'WEG Linde', OSTRASSE = 'Lindenweg %1', OPLZORT = '80331 München', BSONST = %2 "
                        "WHERE ONR = %1")
             .arg(onr)
             .arg(art));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (%1, 1200, 'Bank', 20, 1)").arg(onr));
    CreateRuecklagenKonten(mainConn(), onr, art, QStringLiteral("WEG Linde"));
    Vars->Auswahl().Waehlen(mainConn(), onr);
    return onr;
}

int RueckTest::erstePosition(int onr)
{
    return int(num(QStringLiteral("SELECT MIN(NR) FROM RUECKPOS WHERE ONR = %1").arg(onr)));
}

int RueckTest::position(int onr, const QString& name, int kzuf, int kentn, int knrp)
{
    auto wert = [](int k) { return k == 0 ? QStringLiteral("NULL") : QString::number(k); };
    exec(QStringLiteral("INSERT INTO RUECKPOS (ONR, NAME, KZUF, KENTN, KNRP) VALUES (%1, '%2', %3, %4, %5)")
             .arg(onr)
             .arg(name, wert(kzuf), wert(kentn), wert(knrp)));
    // The insert names no NR, so the number is read back as the house's highest. This holds as
    // long as numbers rise with each insert.
    return int(num(QStringLiteral("SELECT MAX(NR) FROM RUECKPOS WHERE ONR = %1").arg(onr)));
}

void RueckTest::konto(int onr, int knr, int klasse, const QString& bez)
{
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (%1, %2, '%3', %4)").arg(onr).arg(knr).arg(bez).arg(klasse));
}

int RueckTest::bestandskonto(int onr, int pos, int knr, const QString& bez)
{
    RueckBestandskonto s;
    s.onr = onr;
    s.rueckpos = pos;
    s.knr = knr;
    s.bez = bez;
    const int nr = NeuesBestandskonto(mainConn(), s);
    mainConn().commitRetaining();
    return nr;
}

int RueckTest::buchung(int onr, int ksoll, int khaben, const QString& betrag, const QDate& datum, int artop, const QString& text)
{
    // The number is drawn before the insert because it is needed three times: as BNR, as BELEGNR
    // and as the return value.
    const int bnr = int(mainConn().nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN")));
    // Both sides of the posting get the same house, and WDATUM lies two days after DATUM: a
    // posting of 2026-12-31 has 2027-01-02 there, already in the next year. The amount goes in
    // unquoted, so it needs a decimal point, as in 25.91.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT, ARTOP, BELEGNR) "
                        "VALUES (%1, %2, %2, %3, %4, '%5', '%6', %7, '%8', %9, %1)")
             .arg(bnr)
             .arg(onr)
             .arg(ksoll)
             .arg(khaben)
             .arg(datum.toString(Qt::ISODate), datum.addDays(2).toString(Qt::ISODate), betrag, text,
                  artop == 0 ? QStringLiteral("NULL") : QString::number(artop)));
    mainConn().commitRetaining();
    return bnr;
}

QStringList RueckTest::rlpos(int onr)
{
    // Joining text with NULL gives NULL in SQL, so an empty RLPOS is shown as "-" to keep the
    // account's number in the line.
    return column(QStringLiteral("SELECT KNR || '=' || COALESCE(RLPOS, '-') FROM KONTEN WHERE ONR = %1 ORDER BY KNR").arg(onr));
}

void RueckTest::rlposWieReparatur(int onr)
{
    mainConn().commitRetaining();
    // The state is taken before the run, since the run may rewrite RLPOS; afterwards the house
    // carries the repair's numbers, whether or not the check held.
    const QStringList vorher = rlpos(onr);
    KontostaendeReparatur::Ausfuehren(mainConn(), -1);
    EXPECT_EQ(vorher.join(u' ').toStdString(), rlpos(onr).join(u' ').toStdString()) << "the reserve numbers differ from the repair run's";
}

QString RueckTest::bilderOrdner()
{
    const QString ordner = workDir() + QStringLiteral("/screenshots");
    QDir().mkpath(ordner);
    return ordner;
}

} // namespace kovaro::test
