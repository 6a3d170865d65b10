/*
 * Selects the ledger rows of one letting contract for a statement, works out its balances and
 * changes or deletes single rows together with their postings. The balance carried forward is
 * summed in the database from rows before the period, while income and expenses are added up from
 * the opened dataset; KAuszugSummen::neuerSaldo joins the two. For a deletion, kauszugZeile copies
 * the current row, and its BUCHNR and LBNR lead to the posting to remove. The delete functions
 * commit their own unit of work, whereas handing a changed row on to its posting leaves the commit
 * to the caller.
 */
#include "lettingmanagement/sev_kauszug.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "lettingmanagement/sev_vertrag.h"

#include <algorithm>

namespace kovaro::sev {

namespace {

constexpr int kMietgutschrift = 60;

// The date limit is exclusive: rows posted on the first day of the period belong to the statement
// itself and would otherwise count twice.
Money summe(db::Connection& conn, int onr, int sevKnr, int knrVon, int knrBis, bool mitMietgutschrift, const QDate& vor)
{
    QString sql = QStringLiteral("select sum(betrag) as betrag from sevmieten where ONR=:IONR and SEVKNR=:SEVKNR and BuchDatum<:DT ");
    // The outer brackets around the "or" are essential. "and" binds tighter, so without them
    // KNR=60 would match rent credits of every house and contract on any date.
    sql += mitMietgutschrift ? QStringLiteral("and ((STATUS=10 and (KNR>=:KNRVON and KNR<=:KNRBIS)) or KNR=60)")
                             : QStringLiteral("and (STATUS=10 and (KNR>=:KNRVON and KNR<=:KNRBIS))");
    db::Query q(conn, sql);
    q.bind("IONR", onr).bind("SEVKNR", sevKnr).bind("DT", vor).bind("KNRVON", knrVon).bind("KNRBIS", knrBis);
    Money m;
    if (q.execFirst())
        m = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
    q.close();
    return m;
}

} // namespace

QList<int> kauszugKonten(KAuszugKlasse klasse)
{
    QList<int> konten;
    if (klasse != KAuszugKlasse::Einnahmen)
        for (int k = 50; k <= 54; ++k)
            konten << k;
    if (klasse != KAuszugKlasse::Ausgaben)
        for (int k = 60; k <= 64; ++k)
            konten << k;
    return konten;
}

QStringList kauszugKontenEintraege(KAuszugKlasse klasse)
{
    QStringList eintraege;
    // The number must stay the first two characters of the item, because kauszugKontoAusEintrag
    // reads the account back from there.
    for (int k : kauszugKonten(klasse))
        eintraege << QString::number(k) + QStringLiteral("  ") + unterkontoName(k);
    return eintraege;
}

int kauszugKontoAusEintrag(const QString& eintrag)
{
    // Text that does not start with a number gives 0, which is none of the listed accounts.
    return eintrag.left(2).toInt();
}

KAuszugBereich kauszugBereich(int knrVon, int knrBis)
{
    // A reversed choice such as 62 to 51 becomes 62 to 62, a single account rather than an empty
    // range.
    return {knrVon, std::max(knrVon, knrBis)};
}

QString kauszugSql(const KAuszugBereich& b)
{
    QString sql = QStringLiteral("select * from sevmieten where ONR=:IONR and SEVKNR=:SEVKNR ");
    // True when 60 lies outside the range: 50 to 59 and 61 to 64 take this branch, 50 to 64 the
    // other. Both texts use the same parameters, so oeffneKontoauszug can set them without knowing
    // which was chosen.
    if (b.knrVon > kMietgutschrift || b.knrBis < kMietgutschrift)
        sql += QStringLiteral("and (STATUS=10 and (KNR>=:KNRVON and KNR<=:KNRBIS)) ");
    else
        sql += QStringLiteral("and ((STATUS=10 and (KNR>=:KNRVON and KNR<=:KNRBIS)) or KNR=60) ");
    // Both end dates are included. Rows without a posting date fail the comparison and drop out,
    // even rent credits accepted whatever their status. BNR gives rows of the same day a fixed
    // order.
    sql += QStringLiteral("and (BuchDatum>=:DTVON and BUCHDATUM<=:DTBIS) and BETRAG<>0 order by BUCHDATUM, BNR");
    return sql;
}

void oeffneKontoauszug(QueryDataset& ds, int onr, int sevKnr, const KAuszugBereich& b, const QDate& von, const QDate& bis)
{
    ds.close();
    ds.setSql(kauszugSql(b));
    ds.clearParams();
    ds.setParam(QStringLiteral("IONR"), int64_t(onr));
    ds.setParam(QStringLiteral("SEVKNR"), int64_t(sevKnr));
    ds.setParam(QStringLiteral("KNRVON"), int64_t(b.knrVon));
    ds.setParam(QStringLiteral("KNRBIS"), int64_t(b.knrBis));
    ds.setParam(QStringLiteral("DTVON"), von);
    ds.setParam(QStringLiteral("DTBIS"), bis);
    ds.open();
}

// Splits the accounts into expenses and income because the two enter with opposite signs: posted
// expenses of 300 and income of 1000 carry 700 forward. Each side is summed over the span from its
// lowest to its highest account, so the list must have no gaps within a side. An empty side is
// skipped, as there would be no minimum to take.
Money saldoVortrag(db::Connection& conn, int onr, int sevKnr, const QList<int>& konten, const QDate& periodenBeginn)
{
    QList<int> ausgaben, einnahmen;
    for (int k : konten)
        (k < kErstesEinnahmeKonto ? ausgaben : einnahmen) << k;
    Money saldo;
    if (!ausgaben.isEmpty())
        saldo -= summe(conn, onr, sevKnr, *std::min_element(ausgaben.begin(), ausgaben.end()),
                       *std::max_element(ausgaben.begin(), ausgaben.end()), false, periodenBeginn);
    if (!einnahmen.isEmpty())
        saldo += summe(conn, onr, sevKnr, *std::min_element(einnahmen.begin(), einnahmen.end()),
                       *std::max_element(einnahmen.begin(), einnahmen.end()), einnahmen.contains(kMietgutschrift),
                       periodenBeginn);
    return saldo;
}

// Walks the dataset by moving its current row and puts it back afterwards, so a view on the same
// dataset keeps its position. istAuszahlung picks the side from account and amount together, so
// the account alone does not decide it.
KAuszugSummen kauszugSummen(ReportDataset& ds)
{
    KAuszugSummen s;
    const int aktuell = ds.currentRow();
    for (int r = 0; r < ds.rowCount(); ++r) {
        ds.setCurrentRow(r);
        const Money betrag = Money::fromDecimal(db::toDecimal(ds.fieldValue(QStringLiteral("BETRAG"))));
        const int knr = int(db::toInt(ds.fieldValue(QStringLiteral("KNR"))));
        (istAuszahlung(knr, betrag) ? s.ausgaben : s.einnahmen) += betrag.abs();
    }
    if (aktuell >= 0 && aktuell < ds.rowCount())
        ds.setCurrentRow(aktuell);
    return s;
}

// Reads the dataset's current row, so the caller has to position it first. A NULL number becomes
// -1 rather than 0 to keep "none" recognisable.
KAuszugZeile kauszugZeile(ReportDataset& ds)
{
    KAuszugZeile z;
    z.bnr = int(db::toInt(ds.fieldValue(QStringLiteral("BNR"))));
    z.onr = int(db::toInt(ds.fieldValue(QStringLiteral("ONR"))));
    z.knr = int(db::toInt(ds.fieldValue(QStringLiteral("KNR"))));
    const db::DbValue lbnr = ds.fieldValue(QStringLiteral("LBNR"));
    z.lbnr = db::isNull(lbnr) ? -1 : int(db::toInt(lbnr));
    const db::DbValue buchNr = ds.fieldValue(QStringLiteral("BUCHNR"));
    z.buchNr = db::isNull(buchNr) ? -1 : int(db::toInt(buchNr));
    z.betrag = Money::fromDecimal(db::toDecimal(ds.fieldValue(QStringLiteral("BETRAG"))));
    z.text = db::toString(ds.fieldValue(QStringLiteral("TEXT")));
    return z;
}

// Reads the row back from the database, so the change must already have been written on this
// connection.
void buchungAusZeileAktualisieren(db::Connection& conn, int bnr)
{
    db::Query q(conn, QStringLiteral("select KNR, BUCHNR, BELEGNR, DATUM, TEXT, BETRAG, MWST from sevmieten where BNR=:BNR"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        return;
    const int knr = int(q.asInt(QStringLiteral("KNR")));
    // The default of -1 makes a row without a posting stop at the next check.
    const int buchNr = int(q.asInt(QStringLiteral("BUCHNR"), -1));
    if (knr == kMietgutschrift || buchNr < 0)
        return;
    const int beleg = int(q.asInt(QStringLiteral("BELEGNR")));
    const QDate datum = q.asDate(QStringLiteral("DATUM"));
    const QString text = q.asString(QStringLiteral("TEXT")).trimmed().left(70);
    const db::Decimal betrag = q.asDecimal(QStringLiteral("BETRAG"));
    const double mwst = q.asDouble(QStringLiteral("MWST"), 0);
    q.close();
    db::Query u(conn, QStringLiteral("update buchung set belegnr=:belegnr, datum=:dt, wdatum=:dt1, text=:text, betrag=:betrag, "
                                     "mwst=:mwst where bnr=:bnr"));
    // Voucher number 0 stands for none and is stored as NULL in the posting.
    if (beleg != 0)
        u.bind("belegnr", beleg);
    else
        u.bindNull("belegnr");
    u.bind("dt", datum).bind("dt1", datum).bind("text", text).bind("betrag", betrag);
    // The rate is stored as hundredths with two decimals: 19 becomes 1900 at scale 2. Rounding
    // matters because 1.15 * 100 is slightly below 115 in binary and truncating would lose a
    // hundredth. The posting is found by the row's BUCHNR, not by its own BNR.
    u.bind("mwst", db::Decimal{int64_t(std::llround(mwst * 100)), 2}).bind("bnr", buchNr);
    u.exec();
}

void loescheKAuszugZeile(db::Connection& conn, int bnr)
{
    db::UnitOfWork uow(conn);
    db::Query q(conn, QStringLiteral("delete from sevmieten where BNR=:BNR"));
    q.bind("BNR", bnr).exec();
    uow.commit();
}

bool loescheGebuchteKAuszugZeile(db::Connection& conn, TDM_2& dm2, const KAuszugZeile& z)
{
    db::UnitOfWork uow(conn);
    // The posting goes first: if the bookkeeping declines, the rollback leaves the ledger row in
    // place and the two stay in step.
    if (!dm2.DeleteBuchungInEinheit(z.buchNr, false, z.betrag, false)) {
        uow.rollback();
        return false;
    }
    db::Query q(conn, QStringLiteral("delete from sevmieten where BNR=:BNR"));
    q.bind("BNR", z.bnr).exec();
    uow.commit();
    return true;
}

bool loescheKAuszugSammler(db::Connection& conn, TDM_2& dm2, const KAuszugZeile& z)
{
    db::UnitOfWork uow(conn);
    if (!dm2.DeleteBuchungInEinheit(z.lbnr, true, z.betrag, false)) {
        uow.rollback();
        return false;
    }
    // Removes every row sharing the collector number, not just the one selected, since their
    // common posting is gone. The caller must pass a row that has a collector, so lbnr must not be
    // -1.
    db::Query q(conn, QStringLiteral("delete from sevmieten where LBNR=:LBNR"));
    q.bind("LBNR", z.lbnr).exec();
    uow.commit();
    return true;
}

// The arguments are inserted as they are, so account and amount have to arrive formatted for
// display.
QString kauszugLoeschFrage(const QString& haus, const QString& konto, const QString& text, const QString& betrag)
{
    return QStringLiteral("Buchung:                            \nKonto:  ") + haus + QStringLiteral(" - ") + konto +
           QStringLiteral("\n  Text:  ") + text + QStringLiteral("\nBetrag:  ") + betrag + QStringLiteral("\n wirklich löschen?");
}

} // namespace kovaro::sev
