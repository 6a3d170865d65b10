/*
 * Decides from house kind, joint flag and statement mode which tabs, modes and list kinds the
 * settlement steps use, and reads periods and control totals from nkmaster and nkdetail. The
 * functions keep no state between calls: the rules are pure functions, except that WegSammelIart
 * may write the caller's mode, and the queries run on the caller's connection. House kind 1 gets
 * its own branch in the mode rules. The control-list functions share one SQL builder, so names and
 * share totals come from the same rows, while the list statements are returned unbound.
 */
#include "statements/abrechnung_schritte.h"

#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QSet>

namespace kovaro::abrechnung {

QString zeitraumText(const HausKontext& haus)
{
    return DateToText(haus.bkVon()) + QStringLiteral(" bis ") + DateToText(haus.bkBis());
}

QString nebenkostenTitel(const HausKontext& haus)
{
    return QStringLiteral("Nebenkostenabrechnung ") + zeitraumText(haus);
}

QString wegTitel(const HausKontext& haus)
{
    return QStringLiteral("WEG-Abrechnung ") + zeitraumText(haus);
}

QDate bkBisPlusEins(const HausKontext& haus)
{
    return haus.bkBis().isValid() ? haus.bkBis().addDays(1) : QDate();
}

Tabs TabsFuerHausArt(int hausArt, int gemerkterTab)
{
    Tabs t;
    // Any remembered value outside 1..2 falls back to Weg. That includes 0, so a mixed house last
    // left on Nebenkosten still opens on Weg.
    const Tab eigentuemer = gemerkterTab >= Weg && gemerkterTab <= Wirtschaftsplan ? Tab(gemerkterTab) : Weg;
    switch (hausArt) {
    case 1:
        t.sichtbar = {Weg, Wirtschaftsplan};
        t.aktiv = eigentuemer;
        break;
    case 2:
        t.sichtbar = {Nebenkosten, Weg, Wirtschaftsplan};
        t.aktiv = eigentuemer;
        break;
    default:
        t.sichtbar = {Nebenkosten};
        t.aktiv = Nebenkosten;
        break;
    }
    return t;
}

int WegAbrModus(int hausArt, bool ebGemeinsam)
{
    return hausArt == 1 || ebGemeinsam ? 3 : 2;
}

// With house kind 1 the function returns before it touches `abrModus`, so a mode of 0 stays 0
// there. Otherwise 0 is written back as 2, and the caller's later steps see that mode.
int WegSammelIart(int hausArt, int& abrModus)
{
    if (hausArt == 1)
        return 1;
    if (abrModus == 0)
        abrModus = 2;
    return abrModus == 3 ? 3 : 2;
}

// The mode is tested before the house kind: kind 1 in mode 2 yields 2 here, whereas WegSammelIart
// yields 1 for kind 1 in any mode.
int WegAssistentSammelIart(int abrModus, int hausArt)
{
    if (abrModus == 3)
        return hausArt == 1 ? 1 : 3;
    return 2;
}

QString WegAssistentUeberschrift(const QString& menuCaption, int abrModus)
{
    QString t = menuCaption;
    // The comparison needs the raw caption with its accelerator mark, so it has to run before the
    // marks are removed below.
    if (abrModus == 3 && t == u"&WEG-Abrechnung")
        t += QStringLiteral(" (Einzelabrechnung für Eigentümer)");
    // "&&" is a literal ampersand, a single one only marks the accelerator.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // Double ampersands are parked as \x01 first, because this call deletes every remaining one.
    // "&Haus && Hof" thus becomes "Haus & Hof".
    t.remove(u'&');
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

int WiplAbrModus(int hausArt, bool ebGemeinsam)
{
    // House kind 1 ignores the joint flag and gets 4, the opposite of WegAbrModus, where kind 1
    // shares the value of the joint case.
    return hausArt != 1 && ebGemeinsam ? 5 : 4;
}

int BescheinigungSeiteEigentuemer(int hausArt, bool ebGemeinsam)
{
    return hausArt == 1 || ebGemeinsam ? 3 : 2;
}

Zeitraum VorjahresZeitraum(const Zeitraum& z)
{
    const auto zurueck = [](const QDate& d) {
        // DatePlusYears hands back text, so the result is parsed again. The pattern must match
        // that text exactly, or fromString yields an invalid date.
        return QDate::fromString(DatePlusYears(-1, d), QStringLiteral("dd.MM.yyyy"));
    };
    return {zurueck(z.von), zurueck(z.bis)};
}

std::optional<Zeitraum> BescheinigungZeitraum(db::Connection& conn, int onr, bool eigentuemer)
{
    // KNR splits the sides at 200000: residents below, owners above, and the number itself belongs
    // to neither. One row is read without an ordering, which relies on all rows of a side carrying
    // the same period.
    db::Query q(conn, eigentuemer ? QStringLiteral("select ABRVON, ABRBIS from nkmaster where ONR=:ONR and KNR>200000")
                                  : QStringLiteral("select ABRVON, ABRBIS from nkmaster where ONR=:ONR and KNR<200000"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    return Zeitraum{q.asDate(QStringLiteral("ABRVON")), q.asDate(QStringLiteral("ABRBIS"))};
}

bool AbrechnungErstellt(db::Connection& conn, int onr, const Zeitraum& zeitraum, bool eigentuemer)
{
    if (!zeitraum.von.isValid() || !zeitraum.bis.isValid())
        return false;
    db::Query q(conn, eigentuemer ? QStringLiteral("select first 1 1 from nkmaster where ONR=:ONR and KNR>200000 "
                                                   "and ABRVON=:VON and ABRBIS=:BIS")
                                  : QStringLiteral("select first 1 1 from nkmaster where ONR=:ONR and KNR<200000 "
                                                   "and ABRVON=:VON and ABRBIS=:BIS"));
    q.bind("ONR", onr).bind("VON", zeitraum.von).bind("BIS", zeitraum.bis);
    return q.execFirst();
}

QString UmlageKontrollSql(bool einePosition)
{
    if (einePosition)
        return QStringLiteral("select * from nkdetail where ONR=:ONR and KBBEZ <> '' and KNAME =:KN order by KName,KBNRS");
    return QStringLiteral("select * from nkdetail where ONR=:ONR and KBBEZ <> '' order by KBEW,KANRS,KNAME, KBNRS");
}

QStringList UmlageKontrollNamen(db::Connection& conn, int onr)
{
    db::Query q(conn, UmlageKontrollSql(false));
    q.bind("ONR", onr);
    QStringList namen;
    QSet<QString> gesehen;
    // The set only filters repeats while the list keeps the query order, so a name that recurs
    // under another KANRS stays at its first place.
    for (q.exec(); q.next();) {
        const QString name = q.asString(QStringLiteral("KNAME"));
        if (!gesehen.contains(name)) {
            gesehen.insert(name);
            namen << name;
        }
    }
    return namen;
}

UmlageSummen UmlageKontrollSummen(db::Connection& conn, int onr, const std::optional<QString>& position)
{
    // Passing nullopt means all positions. An optional holding an empty name still filters on that
    // name, so a choice of "all positions" must arrive here as nullopt.
    UmlageSummen s;
    // Every row of a position repeats its cost total: grouping counts it once per position.
    db::Query kosten(conn, position ? QStringLiteral("select kbruttogesamt from nkdetail where onr=:ONR and KNAME=:KN "
                                                     "group by onr,kanrs,kname,kbruttogesamt")
                                    : QStringLiteral("select kbruttogesamt from nkdetail where onr=:ONR "
                                                     "group by onr,kanrs,kname,kbruttogesamt"));
    kosten.bind("ONR", onr);
    if (position)
        kosten.bind("KN", *position);
    for (kosten.exec(); kosten.next();)
        s.kosten += Money::fromDecimal(kosten.asDecimal(QStringLiteral("KBRUTTOGESAMT")));
    db::Query anteile(conn, UmlageKontrollSql(bool(position)));
    anteile.bind("ONR", onr);
    if (position)
        anteile.bind("KN", *position);
    Money summe;
    for (anteile.exec(); anteile.next();)
        summe += Money::fromDecimal(anteile.asDecimal(QStringLiteral("KBRUTTOANTEIL")));
    // Negative when the shares fall short: three rows with total 100.00 and shares of 33.33 each
    // give costs of 100.00 and a difference of -0.01.
    s.differenz = summe - s.kosten;
    return s;
}

QString BetragMitSymbol(Money betrag, const QString& symbol)
{
    return betrag.toString() + u' ' + symbol;
}

} // namespace kovaro::abrechnung

namespace kovaro::abrechnung {

QString NkSammelSql()
{
    // The aliases put IHRABRVON and IHRABRBIS under the names ABRVON and ABRBIS, so readers of
    // this list get those columns and not the ABRVON and ABRBIS that BescheinigungZeitraum reads.
    return QStringLiteral("select onr,knrstr,anrede,name,name_2,ihrabrvon as abrvon,ihrabrbis as abrbis,mwstaus,hausges_netto,"
                          "bkant,hkant,bkvz,hkvz,bkges,hkges,hkerg,bkerg from nkmaster where ONR=:IONR and KNR < 200000 "
                          "order by KNR");
}

QString EntwicklungGeldSql()
{
    return QStringLiteral("select * from ENTWICKLUNG_GELDKONTEN (:IONR,:DTVON,:DTBIS,:DTBIS_PLUSEINS,:DTVONTEXT,:DTBISTEXT)");
}

QString WegSammelSql()
{
    return QStringLiteral("select * from WEG_SAMMELLIST(:IONR, :IART)");
}

} // namespace kovaro::abrechnung
