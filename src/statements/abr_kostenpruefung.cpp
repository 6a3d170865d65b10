#include "statements/abr_kostenpruefung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>

namespace kovaro {

namespace {

QString betragText(const Money& m)
{
    return FormatFloat(QStringLiteral("#,##0.00"), m.toDecimal()) + QStringLiteral(" €");
}

/// What the run passed on through the owners' reserve shares instead of a line: per addition
/// account of a reserve position, its part of the additions the owners' rows show as paid with the
/// house money (the addition actually paid is what is booked), parted among the positions by their
/// planned additions; and the number of owner rows that carry a share. Runs without reserve shares
/// (outside Germany, residents only) pass nothing on this way.
struct UeberAnteile
{
    std::map<int, Money> konten;
    int zeilen = 0;
};

UeberAnteile zufuehrungenUeberAnteile(db::Connection& conn, int onr)
{
    UeberAnteile r;
    Money ist;
    {
        db::Query q(conn, QStringLiteral("select sum(WEG_ZUF_GES_IST) as IST, count(*) as ANZ from NKMASTER "
                                         "where ONR=:IONR and KNR>=200000 and WEG_ZUF_GES_IST<>0"));
        if (q.bind("IONR", onr).execFirst()) {
            ist = Money::fromDecimal(q.asDecimal(QStringLiteral("IST")));
            r.zeilen = int(q.asInt(QStringLiteral("ANZ"), 0));
        }
    }
    if (ist.isZero())
        return r;
    std::vector<std::pair<int, double>> geplant;
    double summe = 0;
    db::Query p(conn, QStringLiteral("select RUECKPOS.KZUF, KONTEN.KWBRUTTO from RUECKPOS, KONTEN where KONTEN.ONR=RUECKPOS.ONR "
                                     "and KONTEN.KNR=RUECKPOS.KZUF and KONTEN.KKSTNR<>3 and RUECKPOS.ONR=:IONR"));
    for (p.bind("IONR", onr).exec(); p.next();) {
        const double a = p.asDouble(QStringLiteral("KWBRUTTO"));
        geplant.emplace_back(int(p.asInt(QStringLiteral("KZUF"))), a);
        summe += a;
    }
    for (const auto& [knr, a] : geplant)
        if (summe != 0)
            r.konten[knr] += Money::fromDouble(ist.toDouble() * a / summe);
    return r;
}

} // namespace

std::vector<AbrNichtVerteilt> NichtVerteilteKosten(db::Connection& conn, TDM_2& dm2, const AbrPruefLauf& lauf)
{
    std::vector<AbrNichtVerteilt> liste;
    if (lauf.modus < 1 || lauf.modus > 3)
        return liste;
    const bool bewohner = lauf.modus == 1 || lauf.modus == 2 || (lauf.modus == 3 && lauf.hausArt == 2);
    const bool eigentuemer = lauf.modus == 2 || lauf.modus == 3;

    // The fuel account of the internal heating-cost statement is no allocable account of its own
    // (cost kind 3), yet its costs are heating costs all the same.
    db::Query konten(conn, QStringLiteral("select KNR, KNRSTR, KBEZ, KBEW, iif(BHEIZ = 'J', 2, KKSTNR) as KKSTNR from KONTEN "
                                          "where ONR=:IONR and KKLASSE=1 and KNR<100000 and (KKSTNR in (1, 2) or BHEIZ = 'J') "
                                          "order by KBEW, KNR"));
    struct Konto
    {
        int knr, kkst;
        QString knrStr, kbez, kbew;
    };
    std::vector<Konto> kandidaten;
    for (konten.bind("IONR", lauf.onr).exec(); konten.next();) {
        Konto k{int(konten.asInt(QStringLiteral("KNR"))), int(konten.asInt(QStringLiteral("KKSTNR"))),
                konten.asString(QStringLiteral("KNRSTR")).trimmed(), konten.asString(QStringLiteral("KBEZ")).trimmed(),
                konten.asString(QStringLiteral("KBEW")).trimmed()};
        const bool seiteJ = k.kbew == u"J";
        if ((seiteJ && !bewohner) || (!seiteJ && !eigentuemer))
            continue;
        if (k.kkst == 2 && lauf.heizIntern)
            continue; // the heating line of the internal heating-cost statement carries these
        if (seiteJ && ((k.kkst == 2 && lauf.kostenArt == 1) || (k.kkst == 1 && lauf.kostenArt == 2)))
            continue; // a run restricted to one kind of cost
        kandidaten.push_back(k);
    }
    konten.close();

    // The lines of every account and side in one pass over the house's lines: a query per account
    // would read all of them again for each, as no index serves the account's text.
    struct Verteilung
    {
        int anzahl = 0;
        int ohneSumme = 0; ///< lines that pass on nothing because their key's total is 0
        db::DbValue verteilt, gesamt;
    };
    std::map<std::pair<QString, QString>, Verteilung> verteilungen;
    {
        db::Query zeilen(conn, QStringLiteral("select trim(KANRS) as KANRS, KBEW, count(*) as ANZ, "
                                              "sum(coalesce(KBRUTTOANTEIL, KANTEIL)) as VERTEILT, "
                                              "max(coalesce(KBRUTTOGESAMT, KGESAMT)) as GESAMT, "
                                              "sum(iif(coalesce(SGESAMT, 0) = 0 and coalesce(KBRUTTOANTEIL, KANTEIL, 0) = 0, 1, 0)) "
                                              "as OHNESUMME from NKDETAIL "
                                              "where ONR=:IONR and KANRS is not null and KBEW is not null "
                                              "group by trim(KANRS), KBEW"));
        for (zeilen.bind("IONR", lauf.onr).exec(); zeilen.next();)
            verteilungen[{zeilen.asString(QStringLiteral("KANRS")), zeilen.asString(QStringLiteral("KBEW")).trimmed()}] = {
                int(zeilen.asInt(QStringLiteral("ANZ"))), int(zeilen.asInt(QStringLiteral("OHNESUMME"), 0)),
                zeilen.value(QStringLiteral("VERTEILT")), zeilen.value(QStringLiteral("GESAMT"))};
    }

    // A run of some of a side's persons passes on only their shares: the house's cost is no measure
    // of it. There a cost counts as left out only where no line takes it or its key's total is 0,
    // which gives the chosen ones nothing of it.
    const auto ganzeSeite = [&](bool seiteJ) {
        db::Query q(conn, QStringLiteral("select count(*) as ANZ from konten where ONR=:IONR and KABRECHNEN=1 "
                                         "and KNR between :KVON and :KBIS"));
        q.bind("IONR", lauf.onr).bind("KVON", seiteJ ? 100000 : 200000).bind("KBIS", seiteJ ? 199999 : 299999);
        return q.execFirst() && q.asInt(QStringLiteral("ANZ"), 0) == 0;
    };
    const bool alleBewohner = !bewohner || ganzeSeite(true);
    const bool alleEigentuemer = !eigentuemer || ganzeSeite(false);

    const UeberAnteile anteile = eigentuemer ? zufuehrungenUeberAnteile(conn, lauf.onr) : UeberAnteile{};

    for (const Konto& k : kandidaten) {
        Money netto;
        Money kosten = dm2.GetKontoSaldo(lauf.onr, k.knr, lauf.von, lauf.bis, true, netto);
        const QString knrStr = k.knrStr.isEmpty() ? QString::number(k.knr) : k.knrStr;
        int anzahl = 0;
        int ohneSumme = 0;
        Money verteilt;
        const auto v = verteilungen.find({knrStr, k.kbew});
        if (v != verteilungen.end()) {
            anzahl = v->second.anzahl;
            ohneSumme = v->second.ohneSumme;
            if (!db::isNull(v->second.verteilt))
                verteilt = Money::fromDecimal(db::toDecimal(v->second.verteilt));
            // A line states the amount the run set out to distribute: fixed amounts entered for
            // the run replace the booked cost, and that is no cost gone missing.
            if (anzahl > 0 && !db::isNull(v->second.gesamt))
                kosten = Money::fromDecimal(db::toDecimal(v->second.gesamt));
        }
        if (kosten.isZero())
            continue;
        if (const auto z = anteile.konten.find(k.knr); z != anteile.konten.end()) {
            verteilt += z->second;
            anzahl += anteile.zeilen;
        }
        if (!(k.kbew == u"J" ? alleBewohner : alleEigentuemer)) {
            if (anzahl == 0 || ohneSumme > 0)
                liste.push_back({k.knr, knrStr, k.kbez, k.kbew, kosten, verteilt, anzahl == 0});
            continue;
        }
        // Each line rounds its share: a cent per line is rounding, more is a cost gone missing.
        const Money abweichung = kosten - verteilt;
        const Money toleranz = Money::fromCents(std::max(anzahl, 1));
        if (abweichung <= toleranz && -abweichung <= toleranz)
            continue;
        liste.push_back({k.knr, knrStr, k.kbez, k.kbew, kosten, verteilt, anzahl == 0});
    }
    return liste;
}

namespace {

QStringList kontoZeilen(const std::vector<AbrNichtVerteilt>& liste)
{
    QStringList zeilen;
    for (const AbrNichtVerteilt& n : liste) {
        const QString grund = n.ohneZeile ? QStringLiteral("keine Abrechnungsposition nimmt sie auf")
                                          : QStringLiteral("verteilt wurden %1").arg(betragText(n.verteilt));
        zeilen << QStringLiteral("Konto %1 %2: %3 (%4)").arg(n.knrStr, n.kbez, betragText(n.kosten), grund);
    }
    return zeilen;
}

std::map<int, std::vector<AbrNichtVerteilt>>& gemerkt()
{
    static std::map<int, std::vector<AbrNichtVerteilt>> m;
    return m;
}

} // namespace

QString NichtVerteiltText(const std::vector<AbrNichtVerteilt>& liste)
{
    if (liste.empty())
        return QString();
    return QStringLiteral("Diese Kosten des Abrechnungszeitraums werden nicht vollständig verteilt:\n") + kontoZeilen(liste).join(u'\n')
           + QStringLiteral("\nPrüfen Sie die Umlageschlüssel und Anteile der Konten, bevor Sie die Abrechnungen versenden.");
}

void NichtVerteiltMerken(int onr, std::vector<AbrNichtVerteilt> liste)
{
    gemerkt()[onr] = std::move(liste);
}

std::vector<AbrNichtVerteilt> NichtVerteiltDesLetztenLaufs(int onr)
{
    const auto it = gemerkt().find(onr);
    return it == gemerkt().end() ? std::vector<AbrNichtVerteilt>{} : it->second;
}

QString NichtVerteiltListenText(const std::vector<AbrNichtVerteilt>& liste)
{
    if (liste.empty())
        return QString();
    return QStringLiteral("Nicht vollständig verteilt:\n") + kontoZeilen(liste).join(u'\n');
}

} // namespace kovaro
