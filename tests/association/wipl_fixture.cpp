/*
 * Builds the database state from which the budget-plan tests start and reads results back as plain
 * text. SetUp draws a new house number, then haus inserts the house with its account 1200 and
 * makes it the current one. It has to run before konto and buchen, which write under the same
 * number, and postings need 1200 as their counter account. No method here commits, so a test that
 * rolls back or uses a second connection commits first. The readers report NULL as a visible text
 * instead of an empty one.
 */
#include "wipl_fixture.h"

#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

// Shared by the tests of one process and raised before use, so the first house is 101.
int WiplTest::s_naechstesHaus = 100;

void WiplTest::SetUp()
{
    AppTest::SetUp();
    onr = ++s_naechstesHaus;
    Vars->GeldSymbol = QStringLiteral("€");
    dm().SetMoneyDisplayFormats();
}

void WiplTest::haus(int bsonst, bool heizungIntern)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, HEIZEXTERN, WIBDATUM, WIDATENALT, WIBEGIN, WIENDE, "
                        "WIALTBEGIN, WIALTENDE) VALUES (%1, 'WEG Lindenhof', 'Lindenstraße 12', '04109 Leipzig', %2, '%3', 'J', 'J', "
                        "'2025-01-01', '2025-12-31', '2024-01-01', '2024-12-31')")
             .arg(onr)
             .arg(bsonst)
             .arg(heizungIntern ? QLatin1String("N") : QLatin1String("J")));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR) VALUES (%1, 1200, 'Giro', 20, 'N', 0)").arg(onr));
    Vars->Auswahl().Aendern({.objekt = onr, .hausText = QStringLiteral("%1 WEG Lindenhof").arg(onr)});
    // The mode is global and may still hold the value of an earlier test.
    Vars->AbrModus = 0;
}

void WiplTest::konto(int knr, int klasse, const char* kbew, int kkstnr, const char* bez, const char* kwbrutto, const char* extra)
{
    const QString weitere = QString::fromUtf8(extra);
    // Splits one "COLUMN=value" pair: "BHEIZ='J'" becomes ", BHEIZ" and ", 'J'". The value is
    // pasted in as SQL, so text brings its own quotes. An empty string has no equals sign and adds
    // nothing.
    const int komma = weitere.indexOf(u'=');
    QString spalte, wert;
    if (komma > 0) {
        spalte = QStringLiteral(", ") + weitere.left(komma);
        wert = QStringLiteral(", ") + weitere.mid(komma + 1);
    }
    // The house already has some accounts of its own (60100 with its payment kinds).
    exec(QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KWBRUTTO%7) "
                        "VALUES (%1, %2, '%3', %4, '%5', %6, %8%9) MATCHING (ONR, KNR)")
             .arg(onr)
             .arg(knr)
             .arg(QString::fromUtf8(bez))
             .arg(klasse)
             .arg(QString::fromLatin1(kbew))
             .arg(kkstnr)
             .arg(spalte)
             .arg(QString::fromLatin1(kwbrutto))
             .arg(wert));
}

void WiplTest::buchen(int knr, const char* betrag, QDate datum, QDate wdatum)
{
    static int bnr = 900000;
    const Money b = m(betrag);
    // The sign picks the side and the amount is stored positive: -80,50 on 8000 debits 1200 and
    // credits 8000 with 80.50. Zero counts as a debit.
    const bool soll = b >= Money();
    const QString d = datum.toString(Qt::ISODate);
    // Without a value date the posting date serves for both.
    const QString w = (wdatum.isValid() ? wdatum : datum).toString(Qt::ISODate);
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, DATUM, WDATUM) "
                        "VALUES (%1, %2, %2, %3, %4, %5, '%6', '%7')")
             .arg(++bnr)
             .arg(onr)
             .arg(soll ? knr : 1200)
             .arg(soll ? 1200 : knr)
             .arg(b.abs().toDouble(), 0, 'f', 2)
             .arg(d, w));
}

void WiplTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

int64_t WiplTest::num(const QString& sql)
{
    // -999 is the fallback, chosen to stand out from the counts the tests expect.
    return queryInt(mainConn(), sql, -999);
}

QString WiplTest::text(const QString& sql)
{
    const db::DbValue v = queryValue(mainConn(), sql);
    return db::isNull(v) ? QStringLiteral("<null>") : db::toString(v).trimmed();
}

QString WiplTest::betrag(const QString& sql)
{
    const db::DbValue v = queryValue(mainConn(), sql);
    return db::isNull(v) ? QStringLiteral("<null>") : QString::number(moneyOfValue(v).toDouble(), 'f', 2);
}

} // namespace kovaro::test
