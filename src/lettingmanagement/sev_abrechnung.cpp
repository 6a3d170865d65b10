/*
 * Computes what letting contracts took in and spent in a period, and posts guarantor rows for
 * balances from the minimum-rent list. FillAbrechnungsliste runs abrechnungsSummen per contract,
 * stores the sums on the contract and returns list entries; eintragVertrag and
 * auswahlAusEintraegen cut such entries apart by character position, so format and cutting must
 * change together. For the reconciliation, abstimmZeitraum yields the dates, oeffneAbstimmliste
 * opens the contracts, and GarantiegeberSollstellen turns the balances its caller passes into rows
 * of sevmieten. Both writing functions work in one db::UnitOfWork and commit at the end.
 */
#include "lettingmanagement/sev_abrechnung.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/konto_nummer.h"
#include "lettingmanagement/sev_ueberschuss.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/sev_vertragsdaten.h"

#include <QLocale>

namespace kovaro::sev {

namespace {

// Runs a sum over sevmieten for one contract. The four common parameters are bound here and
// weitere binds those only the given statement has, so sql must name IONR, SEVKNR, DTVON and
// DTBIS. Without matching rows, SQL still returns one row with a null sum, which goes through
// moneyOf.
Money periodenSumme(db::Connection& conn, const QString& sql, int onr, int sevKnr, const QDate& von, const QDate& bis,
                    const std::function<void(db::Query&)>& weitere)
{
    db::Query q(conn, sql);
    q.bind("IONR", onr).bind("SEVKNR", sevKnr).bind("DTVON", von).bind("DTBIS", bis);
    weitere(q);
    return q.execFirst() ? moneyOf(q, QStringLiteral("BETRAG")) : Money();
}

QString betragText(Money betrag)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(betrag.toDouble(), 'f', 2);
}

/// The owner's label with the contract letter: "S.<unit>.<nn> <name> <first name>, <unit description>".
QString vertragsLabel(db::Connection& conn, int onr, int sevKnr, int eigNr)
{
    return KontoNrToText(sevKnr) + u' ' + eigentuemerAnzeige(conn, onr, eigNr, einheitVonVertrag(sevKnr));
}

} // namespace

AbrechnungsSummen abrechnungsSummen(db::Connection& conn, int onr, int sevKnr, int mietgarantieArt, const QDate& von,
                                    const QDate& bis, bool fuerVerwalter)
{
    // The statement has four placeholders, so shorter choices repeat an account to fill them.
    // Repeats in an "or" condition do not count a row twice.
    QList<int> weitere;
    if (fuerVerwalter)
        weitere = {KtoMehrerloes, KtoMietzuschuss, KtoGarantiegeber, KtoSonstigeEinnahmen};
    else if (mietgarantieArt == 2)
        weitere = {KtoMietzuschuss, KtoGarantiegeber, KtoGarantiegeber, KtoGarantiegeber};
    else
        weitere = {KtoSonstigeEinnahmen, KtoSonstigeEinnahmen, KtoSonstigeEinnahmen, KtoSonstigeEinnahmen};
    AbrechnungsSummen s;
    s.einnahmen = periodenSumme(conn,
                                QStringLiteral("select sum(betrag) as betrag from sevmieten where ONR=:IONR and SEVKNR=:SEVKNR and "
                                               "(BuchDatum>=:DTVON and BuchDatum<=:DTBIS) and (KNR=60 or ((status=10) and "
                                               "(KNR=:K1 or KNR=:K2 or KNR=:K3 or KNR=:K4)))"),
                                onr, sevKnr, von, bis, [&](db::Query& q) {
                                    q.bind("K1", weitere[0]).bind("K2", weitere[1]).bind("K3", weitere[2]).bind("K4", weitere[3]);
                                });
    const QString gebucht = QStringLiteral("select sum(betrag) as betrag from sevmieten where ONR=:IONR and SEVKNR=:SEVKNR and "
                                           "(BuchDatum>=:DTVON and BuchDatum<=:DTBIS) and (KNR>=:KNRVON and KNR<=:KNRBIS) and STATUS=10");
    // Accounts 50 to 59 include payout account 53, so auszahlung is a part of ausgaben and saldo()
    // is already net of it: income 1000 and expenses 300, with 200 of them paid out, give 700.
    s.ausgaben = periodenSumme(conn, gebucht, onr, sevKnr, von, bis, [](db::Query& q) { q.bind("KNRVON", 50).bind("KNRBIS", 59); });
    s.auszahlung = periodenSumme(conn, gebucht, onr, sevKnr, von, bis, [](db::Query& q) { q.bind("KNRVON", 53).bind("KNRBIS", 53); });
    return s;
}

QString abrechnungsEintrag(int onr, const QString& label, Money saldo)
{
    // A short amount is filled from the left: "12,50" has 5 characters and becomes "___12,50",
    // while "1.234,50" already has 8.
    QString betrag = betragText(saldo);
    if (betrag.size() < 8)
        betrag = QString(8 - betrag.size(), u'_') + betrag;
    // House 7 becomes "007", so with the two characters of the arrow the label starts at index 5,
    // where eintragVertrag expects it.
    return QStringLiteral("%1").arg(onr, 3, 10, QChar(u'0')) + QStringLiteral("->") + label.left(60) + u'\t' + betrag;
}

std::pair<int, int> eintragVertrag(const QString& eintrag)
{
    bool ok = false;
    const int onr = eintrag.left(3).toInt(&ok);
    // 13 is 3 digits of house, 2 characters of arrow and 8 of contract number; a shorter entry
    // cannot hold both numbers.
    if (!ok || eintrag.size() < 13)
        return {0, 0};
    const int sevKnr = KontoTextToNr(eintrag.mid(5, 8)).toInt(&ok);
    return ok ? std::pair{onr, sevKnr} : std::pair{0, 0};
}

QStringList auswahlAusEintraegen(const QStringList& eintraege)
{
    QStringList auswahl;
    for (const QString& e : eintraege)
        auswahl << e.left(13);
    return auswahl;
}

QStringList FillAbrechnungsliste(db::Connection& conn, int onrVon, int onrBis, const QDate& von, const QDate& bis,
                                 bool fuerVerwalter)
{
    struct Vertrag
    {
        int onr, sevKnr, eigNr, art;
    };
    // All contracts are read before the first update, and the inner block ends the reading query
    // before the unit of work begins.
    QList<Vertrag> vertraege;
    {
        // Terms overlap unless one ends before the other starts: a contract up to 15 January
        // counts for a period from 1 January, one that ended the day before the period does not.
        db::Query q(conn, QStringLiteral("select ONR, SEVKNR, EIGNR, MIETGARANTIEART from severtrag where (ONR>=:ONRVON and ONR<=:ONRBIS) "
                                         "and not((DATUMBIS<:DTVON) or (DATUMVON>:DTBIS)) order by onr, sevknr"));
        q.bind("ONRVON", onrVon).bind("ONRBIS", onrBis).bind("DTVON", von).bind("DTBIS", bis);
        for (q.exec(); q.next();)
            vertraege.push_back({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("SEVKNR"))),
                                 int(q.asInt(QStringLiteral("EIGNR"))), int(q.asInt(QStringLiteral("MIETGARANTIEART")))});
    }
    db::UnitOfWork uow(conn);
    db::Query u(conn, QStringLiteral("update severtrag set UEBERSCHUSS=:UEBERSCHUSS, MIETAUSZAHLUNG=:MIETAUSZAHLUNG, "
                                     "SALDOEIN=:SALDOEIN, SALDOAUS=:SALDOAUS where ONR=:ONR and SEVKNR=:SEVKNR"));
    QStringList eintraege;
    for (const Vertrag& v : vertraege) {
        const AbrechnungsSummen s = abrechnungsSummen(conn, v.onr, v.sevKnr, v.art, von, bis, fuerVerwalter);
        // Each run overwrites the four columns, so they hold the figures of the last period and
        // the last choice of fuerVerwalter.
        u.bind("UEBERSCHUSS", s.saldo().toDecimal())
            .bind("MIETAUSZAHLUNG", s.auszahlung.toDecimal())
            .bind("SALDOEIN", s.einnahmen.toDecimal())
            .bind("SALDOAUS", s.ausgaben.toDecimal())
            .bind("ONR", v.onr)
            .bind("SEVKNR", v.sevKnr)
            .exec();
        eintraege << abrechnungsEintrag(v.onr, vertragsLabel(conn, v.onr, v.sevKnr, v.eigNr), s.saldo());
    }
    uow.commit();
    return eintraege;
}

void oeffneAbrechnungsZeilen(QueryDataset& zeilen, int onrVon, int onrBis, const QDate& von, const QDate& bis, bool fuerEigentuemer)
{
    zeilen.close();
    zeilen.setSql(QStringLiteral("select * from sev_abrechnung(:ONRVON,:ONRBIS,:DTVON,:DTBIS,:BMIT) "
                                 "where not (betrag=0 and einnahme=0 and ausgabe=0) order by onr, sevknr, ea, knr, Buchdatum"));
    zeilen.clearParams();
    zeilen.setParam(QStringLiteral("ONRVON"), int64_t(onrVon));
    zeilen.setParam(QStringLiteral("ONRBIS"), int64_t(onrBis));
    zeilen.setParam(QStringLiteral("DTVON"), von);
    zeilen.setParam(QStringLiteral("DTBIS"), bis);
    zeilen.setParam(QStringLiteral("BMIT"), fuerEigentuemer ? QStringLiteral("J") : QStringLiteral("N"));
    zeilen.open();
}

AbstimmZeitraum abstimmZeitraum(int monatVon, int jahrVon, int monatBis, int jahrBis)
{
    AbstimmZeitraum z;
    // QDate is invalid for a month such as 0 or 13, so the check also guards daysInMonth below.
    // von and bis stay null dates whenever fehler is set.
    const QDate von(jahrVon, monatVon, 1);
    const QDate ersterBis(jahrBis, monatBis, 1);
    if (!von.isValid() || !ersterBis.isValid()) {
        z.fehler = QStringLiteral("Zeitraum kann nicht ausgewertet werden. Bitte Zeitraum ändern, Auswertung nicht möglich");
        return z;
    }
    // For 2/2024 this gives 29 February. As von is a first day and bis a last day, the same month
    // on both sides is valid.
    const QDate bis(jahrBis, monatBis, ersterBis.daysInMonth());
    if (von > bis) {
        z.fehler = QStringLiteral("Zeitraum von ist größer als Zeitraum bis. Bitte Zeitraum ändern, Auswertung nicht möglich");
        return z;
    }
    z.von = von;
    z.bis = bis;
    return z;
}

void oeffneAbstimmliste(QueryDataset& liste, bool mindestmiete, int onrVon, int onrBis, const QDate& von, const QDate& bis)
{
    liste.close();
    // Both statements use the same parameter names, so the binding below serves either; the
    // minimum-rent one also reads SEVBANKNR and BELEGNR.
    liste.setSql(mindestmiete ? QStringLiteral("select ONR, SEVKNR, EIGKNR, DATUMVON, DATUMBIS, EIGNR,USCHLQM, MIETEQM, MIETGARANTIEART, "
                                               "SEVBANKNR, BELEGNR from severtrag where (ONR>=:ONRVON and ONR<=:ONRBIS) and "
                                               "mietgarantieart = 2 and not (DATUMBIS<:DTVON or DATUMVON>:DTBIS) order by onr, sevknr")
                              : QStringLiteral("select ONR, SEVKNR, EIGKNR, DATUMVON, DATUMBIS, EIGNR,USCHLQM, MIETEQM, MIETGARANTIEART "
                                               "from severtrag where (ONR>=:ONRVON and ONR<=:ONRBIS) and mietgarantieart = 1 and "
                                               "not (DATUMBIS<:DTVON or DATUMVON>:DTBIS) order by onr, sevknr"));
    liste.clearParams();
    liste.setParam(QStringLiteral("ONRVON"), int64_t(onrVon));
    liste.setParam(QStringLiteral("ONRBIS"), int64_t(onrBis));
    liste.setParam(QStringLiteral("DTVON"), von);
    liste.setParam(QStringLiteral("DTBIS"), bis);
    liste.open();
}

int GarantiegeberSollstellen(db::Connection& conn, const QList<GarantieSaldo>& liste, const QDate& datum, Money minimum,
                             const QDate& von, const QDate& bis, const std::function<void(const GarantieSaldo&)>& vorVertrag)
{
    db::UnitOfWork uow(conn);
    db::Query lies(conn, QStringLiteral("select BELEGNR, SEVBANKNR, EIGKNR, EIGNR from severtrag where ONR=:ONR and SEVKNR=:SEVKNR"));
    db::Query neu(conn, QStringLiteral("insert into sevmieten (BNR, ONR, SEVKNR, SEVBANKNR, KNR, DATUM, BETRAG, BELEGNR, TEXT, "
                                       "JAHRMONAT, STATUS) values (:BNR, :ONR, :SEVKNR, :SEVBANKNR, 63, :DATUM, :BETRAG, :BELEGNR, "
                                       ":TEXT, :JAHRMONAT, 0)"));
    db::Query vertrag(conn, QStringLiteral("update severtrag set BELEGNR=:BELEGNR where ONR=:ONR and SEVKNR=:SEVKNR"));
    const QString monate = von.toString(QStringLiteral("MM.yy")) + u'-' + bis.toString(QStringLiteral("MM.yy")) + u' ';
    int anzahl = 0;
    for (const GarantieSaldo& g : liste) {
        // With a minimum of 5.00 a balance of 5.00 is passed over and -5.01 is posted with its
        // sign. The zero test holds even for a negative minimum.
        if (g.saldo.isZero() || g.saldo.abs() <= minimum)
            continue;
        // Called before the lookup, so the callback also sees a contract that is then not found
        // and not counted.
        if (vorVertrag)
            vorVertrag(g);
        lies.bind("ONR", g.onr).bind("SEVKNR", g.sevKnr);
        if (!lies.execFirst())
            continue;
        // The values are copied out before lies is closed for the next round. A contract listed
        // twice gets consecutive numbers, because the update below stores the used one first.
        const int belegNr = int(lies.asInt(QStringLiteral("BELEGNR"))) + 1;
        const db::DbValue bank = lies.value(QStringLiteral("SEVBANKNR"));
        const int eigKnr = int(lies.asInt(QStringLiteral("EIGKNR")));
        const int eigNr = int(lies.asInt(QStringLiteral("EIGNR")));
        lies.close();
        // The owner's label as the payout text carries it.
        const QString label = mietueberschussText(conn, g.onr, g.sevKnr, eigKnr, eigNr).mid(QStringLiteral("Mietüberschuß  ").size());
        // Account 63 with status 0 stays out of abrechnungsSummen, which counts that account only
        // at status 10. In TEXT the fixed words take 30 characters and the months 12, leaving 28
        // of the 70 for the label. A date in March 2024 gives JAHRMONAT 202403.
        neu.bind("BNR", conn.nextGeneratorValue(QStringLiteral("SEVMIETEN_BNR_GEN"), 1))
            .bind("ONR", g.onr)
            .bind("SEVKNR", g.sevKnr)
            .bind("SEVBANKNR", bank)
            .bind("DATUM", datum)
            .bind("BETRAG", g.saldo.toDecimal())
            .bind("BELEGNR", belegNr)
            .bind("TEXT", QString(QStringLiteral("Differenz Mindestmietgarantie ") + monate + label).left(70))
            .bind("JAHRMONAT", datum.year() * 100 + datum.month())
            .exec();
        vertrag.bind("BELEGNR", belegNr).bind("ONR", g.onr).bind("SEVKNR", g.sevKnr).exec();
        ++anzahl;
    }
    uow.commit();
    return anzahl;
}

} // namespace kovaro::sev
