// The fuel cost, warm-water share and totals of a house's internal heating-cost statement.
#include "heatingcosts/heizkosten_rechnung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/numbers.h"
#include "statements/abr_lauf.h"
#include "statements/abr_schluessel.h"

#include <array>

namespace kovaro::heating {

using db::Query;

namespace {

// LadeHeizHaus reads its fields by these names, so a column it asks for has to stand in this list.
// A new setting therefore touches this list, the field reads there, and both the update text and
// the binds of SpeichereHeizHaus. ONR, BSONST, HKVON and HKBIS are only read; the update leaves
// them out.
const QString kHeizHausSpalten = QStringLiteral(
    "ONR, BSONST, HKVON, HKBIS, FERNWAERME, HEIZEINH, BRENNKOSTKTO, HEIZANFMENGE, HEIZANFBETRAG, HEIZANFPREISEINH, "
    "HEIZRESTMENGE, HEIZVERBRMENGE, HEIZBRENNK, HEIZNEBENK, GESHEIZANLK, HEIZPARA9, WARMWASSTEMP, WARMWASSVERBR, "
    "HEIZWERT, ENERGWW, ENERGHEIZ, WWFEST, HEIZBRENNKPROZ, HEIZWARMWPROZ, HEIZK, WWK, HEIZZUSATZK, WWZUSATZK, "
    "GESHEIZK, GESWWK, GESKWKOSTEN, GESKWNETTO, GESHEIZKNETTO, BUSCHL1, BUSCHL2, BUSCHLPROZ1, BUSCHLPROZ2, WUSCHL1, "
    "WUSCHL2, WUSCHLPROZ1, WUSCHLPROZ2, KWUSCHL");

/// The heating roles of the house's accounts in the order they are summed.
enum HeizRolle { kNebenkosten = 1, kZusatzHeizung = 2, kZusatzWarmwasser = 3, kKaltwasser = 4 };

// Takes an amount held as double through Money, so that the amount columns are bound as decimals
// and not as binary fractions. Quantities, percentages and the opening unit price are bound as
// plain doubles instead.
db::Decimal heizGeld(double v)
{
    return Money::fromDouble(v).toDecimal();
}

/// "(25,00 % der Gesamtheizkosten von 1.000,00 €)".
QString heizAnteilText(double prozent, double gesamt, const QString& geldSymbol)
{
    return QStringLiteral("(%1 % der Gesamtheizkosten von %2 %3)")
        .arg(FormatBetrag(prozent), FormatBetrag(gesamt), geldSymbol);
}

/// The remaining stock's value: all of it at the latest delivery's price when that delivery alone
/// holds it, else first in, first out from the latest delivery backwards, and what exceeds every
/// delivery at the opening unit price.
double restwertFifo(const HeizHaus& h, const std::vector<Brennstoffbuchung>& buchungen)
{
    // Relies on the postings being sorted by value date, as LoadBrennstoffBuchungen leaves them:
    // the last element is the latest delivery. Without postings both values are 0, and the whole
    // stock ends up at the opening unit price.
    const double qLetzte = buchungen.empty() ? 0.0 : buchungen.back().menge;
    const double aLetzte = buchungen.empty() ? 0.0 : buchungen.back().betrag;
    const double rest = h.heizRestMenge;
    // With 500 units left and a last delivery of 2000 units for 1600.00, the stock is worth 500 *
    // 1600 / 2000 = 400.00. A last posting with quantity 0 cannot take this way, because it would
    // be the divisor; the loop below then looks further back.
    if (rest < qLetzte && qLetzte != 0)
        return rest * aLetzte / qLetzte;

    // Example with 3500 units left, deliveries of 1000 for 700.00 and then 2000 for 1600.00, and
    // an opening price of 0.60: the newest gives 1600.00 and leaves 1500 open, the older one gives
    // 700.00 and leaves 500 open, and these cost 500 * 0.60 = 300.00, together 2600.00.
    double r = 0, offen = rest, genommen = 0;
    for (auto it = buchungen.rbegin(); it != buchungen.rend(); ++it) {
        const double q = it->menge;
        // Besides having no unit price, such a posting would divide by zero below once nothing is
        // open. Its amount is still part of LieferBetrag, so it counts fully as fuel cost and
        // never as stock value.
        if (q == 0)
            continue; // a posting without quantity is no delivery
        // This delivery covers what is still open, so only that part of its amount counts. With
        // 2500 units left in the example above, the older delivery adds 500 * 700 / 1000 = 350.00
        // to the 1600.00. Setting the open quantity to 0 keeps the opening price out of the
        // result.
        if (q >= offen) {
            r += (rest - genommen) * it->betrag / q;
            offen = 0;
            break;
        }
        r += it->betrag;
        offen -= q;
        genommen += q;
    }
    if (offen > 0)
        r += (rest - genommen) * h.heizAnfPreisEinh;
    return r;
}

} // namespace

std::optional<HeizHaus> LadeHeizHaus(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select %1 from OBJEKTE where ONR=:IONR").arg(kHeizHausSpalten));
    q.bind("IONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    // Short readers by column name; the integer one narrows the value to int. A NULL key number
    // arrives as 0, which VerbrauchVorbelegen takes as no key chosen.
    auto d = [&](const char* spalte) { return q.asDouble(QString::fromLatin1(spalte)); };
    auto i = [&](const char* spalte) { return int(q.asInt(QString::fromLatin1(spalte))); };
    HeizHaus h;
    h.onr = onr;
    h.hausArt = i("BSONST");
    h.hkVon = q.asDate(QStringLiteral("HKVON"));
    h.hkBis = q.asDate(QStringLiteral("HKBIS"));
    const QString fern = q.asString(QStringLiteral("FERNWAERME")).trimmed();
    // NULL and any text other than J or N both become the supply without tank. SpeichereHeizHaus
    // writes NULL for that kind, so an unexpected text does not survive a load and save.
    h.versorgung = q.isNull(QStringLiteral("FERNWAERME")) ? Versorgung::OhneTank
                   : fern == u"J"                         ? Versorgung::Fernwaerme
                   : fern == u"N"                         ? Versorgung::MitTank
                                                          : Versorgung::OhneTank;
    h.heizEinh = q.asString(QStringLiteral("HEIZEINH"));
    h.brennKostKto = i("BRENNKOSTKTO");
    h.heizAnfMenge = d("HEIZANFMENGE");
    h.heizAnfBetrag = d("HEIZANFBETRAG");
    h.heizAnfPreisEinh = d("HEIZANFPREISEINH");
    h.heizRestMenge = d("HEIZRESTMENGE");
    // An empty value means the fixed percentage and is stored as N at the next save. Any text
    // besides J and N means the energy method and is stored as E, whatever letter was there
    // before.
    const QString para9 = q.asString(QStringLiteral("HEIZPARA9")).trimmed();
    h.methode = para9 == u"J"                   ? WarmwasserMethode::Paragraf9
                : (para9 == u"N" || para9.isEmpty()) ? WarmwasserMethode::Prozent
                                                     : WarmwasserMethode::Energie;
    h.warmWassTemp = d("WARMWASSTEMP");
    h.warmWassVerbr = d("WARMWASSVERBR");
    h.heizWert = d("HEIZWERT");
    h.energWW = d("ENERGWW");
    h.energHeiz = d("ENERGHEIZ");
    h.wwFest = d("WWFEST");
    h.heizBrennKProz = d("HEIZBRENNKPROZ");
    h.buschl1 = i("BUSCHL1");
    h.buschl2 = i("BUSCHL2");
    h.wuschl1 = i("WUSCHL1");
    h.wuschl2 = i("WUSCHL2");
    h.kwuschl = i("KWUSCHL");
    h.buschlProz1 = d("BUSCHLPROZ1");
    h.buschlProz2 = d("BUSCHLPROZ2");
    h.wuschlProz1 = d("WUSCHLPROZ1");
    h.wuschlProz2 = d("WUSCHLPROZ2");
    h.heizVerbrMenge = d("HEIZVERBRMENGE");
    h.heizBrennK = d("HEIZBRENNK");
    h.heizNebenK = d("HEIZNEBENK");
    h.gesHeizAnlK = d("GESHEIZANLK");
    h.heizWarmWProz = d("HEIZWARMWPROZ");
    h.heizK = d("HEIZK");
    h.wwK = d("WWK");
    h.heizZusatzK = d("HEIZZUSATZK");
    h.wwZusatzK = d("WWZUSATZK");
    h.gesHeizK = d("GESHEIZK");
    h.gesWWK = d("GESWWK");
    h.gesKWKosten = d("GESKWKOSTEN");
    h.gesKWNetto = d("GESKWNETTO");
    h.gesHeizKNetto = d("GESHEIZKNETTO");
    return h;
}

void SpeichereHeizHaus(db::Connection& conn, const HeizHaus& h)
{
    // Inputs and results go out in one statement, so the stored totals match the inputs only if
    // BerechneHeizkosten ran on this h after the last edit. Nothing is recomputed here.
    Query q(conn, QStringLiteral(
                      "update OBJEKTE set FERNWAERME=:FERNWAERME, HEIZEINH=:HEIZEINH, BRENNKOSTKTO=:BRENNKOSTKTO, "
                      "HEIZANFMENGE=:HEIZANFMENGE, HEIZANFBETRAG=:HEIZANFBETRAG, HEIZANFPREISEINH=:HEIZANFPREISEINH, "
                      "HEIZRESTMENGE=:HEIZRESTMENGE, HEIZVERBRMENGE=:HEIZVERBRMENGE, HEIZBRENNK=:HEIZBRENNK, "
                      "HEIZNEBENK=:HEIZNEBENK, GESHEIZANLK=:GESHEIZANLK, HEIZPARA9=:HEIZPARA9, WARMWASSTEMP=:WARMWASSTEMP, "
                      "WARMWASSVERBR=:WARMWASSVERBR, HEIZWERT=:HEIZWERT, ENERGWW=:ENERGWW, ENERGHEIZ=:ENERGHEIZ, "
                      "WWFEST=:WWFEST, HEIZBRENNKPROZ=:HEIZBRENNKPROZ, HEIZWARMWPROZ=:HEIZWARMWPROZ, HEIZK=:HEIZK, WWK=:WWK, "
                      "HEIZZUSATZK=:HEIZZUSATZK, WWZUSATZK=:WWZUSATZK, GESHEIZK=:GESHEIZK, GESWWK=:GESWWK, "
                      "GESKWKOSTEN=:GESKWKOSTEN, GESKWNETTO=:GESKWNETTO, GESHEIZKNETTO=:GESHEIZKNETTO, BUSCHL1=:BUSCHL1, "
                      "BUSCHL2=:BUSCHL2, BUSCHLPROZ1=:BUSCHLPROZ1, BUSCHLPROZ2=:BUSCHLPROZ2, WUSCHL1=:WUSCHL1, "
                      "WUSCHL2=:WUSCHL2, WUSCHLPROZ1=:WUSCHLPROZ1, WUSCHLPROZ2=:WUSCHLPROZ2, KWUSCHL=:KWUSCHL "
                      "where ONR=:IONR"));
    switch (h.versorgung) {
    case Versorgung::MitTank: q.bind("FERNWAERME", "N"); break;
    case Versorgung::Fernwaerme: q.bind("FERNWAERME", "J"); break;
    // The supply without tank has no letter of its own; NULL is its stored form, and LadeHeizHaus
    // reads it back as such.
    case Versorgung::OhneTank: q.bindNull("FERNWAERME"); break;
    }
    q.bind("HEIZEINH", h.heizEinh).bind("BRENNKOSTKTO", h.brennKostKto);
    q.bind("HEIZANFMENGE", h.heizAnfMenge).bind("HEIZANFBETRAG", heizGeld(h.heizAnfBetrag));
    q.bind("HEIZANFPREISEINH", h.heizAnfPreisEinh).bind("HEIZRESTMENGE", h.heizRestMenge);
    q.bind("HEIZVERBRMENGE", h.heizVerbrMenge).bind("HEIZBRENNK", heizGeld(h.heizBrennK));
    q.bind("HEIZNEBENK", heizGeld(h.heizNebenK)).bind("GESHEIZANLK", heizGeld(h.gesHeizAnlK));
    q.bind("HEIZPARA9", h.methode == WarmwasserMethode::Paragraf9 ? "J"
                        : h.methode == WarmwasserMethode::Prozent ? "N"
                                                                  : "E");
    q.bind("WARMWASSTEMP", h.warmWassTemp).bind("WARMWASSVERBR", h.warmWassVerbr).bind("HEIZWERT", h.heizWert);
    // The energies keep four decimals, as their columns do, and so do not pass through heizGeld
    // like the amounts.
    q.bind("ENERGWW", db::Decimal::fromDouble(h.energWW, 4)).bind("ENERGHEIZ", db::Decimal::fromDouble(h.energHeiz, 4));
    q.bind("WWFEST", h.wwFest).bind("HEIZBRENNKPROZ", h.heizBrennKProz).bind("HEIZWARMWPROZ", h.heizWarmWProz);
    q.bind("HEIZK", heizGeld(h.heizK)).bind("WWK", heizGeld(h.wwK));
    q.bind("HEIZZUSATZK", heizGeld(h.heizZusatzK)).bind("WWZUSATZK", heizGeld(h.wwZusatzK));
    q.bind("GESHEIZK", heizGeld(h.gesHeizK)).bind("GESWWK", heizGeld(h.gesWWK));
    q.bind("GESKWKOSTEN", heizGeld(h.gesKWKosten)).bind("GESKWNETTO", heizGeld(h.gesKWNetto));
    q.bind("GESHEIZKNETTO", heizGeld(h.gesHeizKNetto));
    q.bind("BUSCHL1", h.buschl1).bind("BUSCHL2", h.buschl2).bind("WUSCHL1", h.wuschl1).bind("WUSCHL2", h.wuschl2);
    q.bind("KWUSCHL", h.kwuschl);
    q.bind("BUSCHLPROZ1", h.buschlProz1).bind("BUSCHLPROZ2", h.buschlProz2);
    q.bind("WUSCHLPROZ1", h.wuschlProz1).bind("WUSCHLPROZ2", h.wuschlProz2);
    q.bind("IONR", h.onr).exec();
}

void HeizkostenRechnung::LoadBrennstoffBuchungen(db::Connection& conn, const HeizHaus& h, int knr)
{
    // The object outlives a single load, so the sums and the list start empty; otherwise a second
    // load would add the same deliveries again.
    LieferMenge = 0;
    LieferBetrag = 0;
    buchungen.clear();
    // The order is part of the result: restwertFifo walks this list from its end, and BNR settles
    // which of two postings with the same value date counts as the later one. Postings without a
    // quantity are filtered out here and so reach neither the sums nor the list.
    Query q(conn, QStringLiteral("select WDATUM, BRENNSTMENGE, BETRAG, GKONTOSTR, BELEGNR, TEXT "
                                 "from kontoauszug (:IONR, :IKNR, :DTVON, :DTBIS, :BSOLL, :BWDATUM) "
                                 "where BRENNSTMENGE IS NOT NULL order by WDatum, BNR"));
    q.bind("IONR", h.onr).bind("IKNR", knr).bind("DTVON", h.hkVon).bind("DTBIS", h.hkBis);
    q.bind("BSOLL", "J").bind("BWDATUM", "J").exec();
    // The amounts are added as Money and turned into a double once at the end, so that rounding
    // errors of binary fractions do not pile up over many postings.
    Money summe;
    while (q.next()) {
        Brennstoffbuchung b;
        b.wdatum = q.asDate(QStringLiteral("WDATUM"));
        b.menge = q.asDouble(QStringLiteral("BRENNSTMENGE"));
        const Money betrag = moneyOf(q, QStringLiteral("BETRAG"));
        b.betrag = betrag.toDouble();
        b.gkontoStr = q.asString(QStringLiteral("GKONTOSTR"));
        b.belegNr = int(q.asInt(QStringLiteral("BELEGNR")));
        b.text = q.asString(QStringLiteral("TEXT"));
        summe += betrag;
        LieferMenge += b.menge;
        buchungen.push_back(std::move(b));
    }
    LieferBetrag = summe.toDouble();
}

void HeizkostenRechnung::LoadHeizKonten(db::Connection& conn, TDM_2& dm2, HeizHaus& h)
{
    // The account balances and the four sums of the house row belong together and are committed in
    // one step at the end.
    db::UnitOfWork einheit(conn);
    NettoSumme = 0;
    NettoKaltWasser = 0;
    // Indexed directly by the role number 1 to 4; element 0 stays unused.
    Money summen[5];
    Money netto, nettoKalt;
    for (int art = kNebenkosten; art <= kKaltwasser; ++art) {
        std::vector<int> konten;
        // The fuel-cost account is left out because its postings already enter through
        // LieferBetrag and would otherwise be counted twice. The separate NULL test is needed
        // because in SQL a comparison of NULL with 'J' is not true, which would drop accounts
        // without a flag. The numbers are collected first, so the query is read to its end before
        // the same table is updated.
        Query k(conn, QStringLiteral("select KNR from konten where ONR =:IONR and IHeizK =:IART "
                                     "and (BHEIZ<>'J' or BHEIZ IS NULL) order by KNR"));
        k.bind("IONR", h.onr).bind("IART", art).exec();
        while (k.next())
            konten.push_back(int(k.asInt(QStringLiteral("KNR"))));
        Query w(conn, QStringLiteral("update konten set KWERTBRUTTO=:W where ONR=:IONR and KNR=:IKNR"));
        for (const int knr : konten) {
            Money n;
            // One call yields both amounts: the gross balance as its result and the net amount in
            // n. The net of roles 1 to 3 goes into one common sum for BerechneNetto, while the
            // cold water of role 4 is kept apart because it is not part of the heating net amount.
            const Money brutto = dm2.GetKontoSaldo(h.onr, knr, h.hkVon, h.hkBis, true, n);
            summen[art] += brutto;
            (art == kKaltwasser ? nettoKalt : netto) += n;
            w.bind("W", brutto.toDecimal()).bind("IONR", h.onr).bind("IKNR", knr).exec();
        }
    }
    SummeHeizNebenK = summen[kNebenkosten].toDouble();
    SummeHeizZusatzK = summen[kZusatzHeizung].toDouble();
    SummeWWZusatzK = summen[kZusatzWarmwasser].toDouble();
    SummeKaltWasser = summen[kKaltwasser].toDouble();
    NettoSumme = netto.toDouble();
    NettoKaltWasser = nettoKalt.toDouble();
    h.heizNebenK = SummeHeizNebenK;
    h.heizZusatzK = SummeHeizZusatzK;
    h.wwZusatzK = SummeWWZusatzK;
    h.gesKWKosten = SummeKaltWasser;
    // Only the four sums are written, so other edits that h holds at this moment stay unsaved
    // until SpeichereHeizHaus.
    Query o(conn, QStringLiteral("update OBJEKTE set HEIZNEBENK=:N, HEIZZUSATZK=:H, WWZUSATZK=:W, GESKWKOSTEN=:K "
                                 "where ONR=:IONR"));
    o.bind("N", summen[kNebenkosten].toDecimal()).bind("H", summen[kZusatzHeizung].toDecimal());
    o.bind("W", summen[kZusatzWarmwasser].toDecimal()).bind("K", summen[kKaltwasser].toDecimal());
    o.bind("IONR", h.onr).exec();
    einheit.commit();
}

// Works without the database on what LoadBrennstoffBuchungen and LoadHeizKonten left in the
// members, so both have to run first and again after a change of account or period. The steps
// build on each other: consumption and fuel cost feed the plant cost, this feeds the warm-water
// share, and the net step needs the finished gross totals.
void HeizkostenRechnung::BerechneHeizkosten(HeizHaus& h, const QString& ustText, const QString& geldSymbol)
{
    anzeige = HeizAnzeige{};
    // 1./2. Consumption and fuel cost.
    if (h.versorgung == Versorgung::MitTank) {
        const double menge = h.heizAnfMenge + LieferMenge;
        const double betrag = h.heizAnfBetrag + LieferBetrag;
        anzeige.zwischenMenge = menge;
        anzeige.zwischenBetrag = betrag;
        // Consumption is opening stock plus deliveries less the rest: 1000 + 3000 - 500 = 3500
        // units.
        h.heizVerbrMenge = menge - h.heizRestMenge;
        if (menge == 0) {
            BrennKosten = 0;
        } else {
            anzeige.restwert = restwertFifo(h, buchungen);
            // What was paid for all fuel less the value of what is left. With 600.00 opening
            // value, 2300.00 for deliveries and a rest worth 400.00, the fuel cost is 2500.00.
            BrennKosten = betrag - anzeige.restwert;
            anzeige.bewertungSichtbar = true;
            anzeige.bewertungsHinweis = QStringLiteral("(Restbewertung nach First in - first out Prinzip)");
        }
    } else {
        // Without a stock everything delivered counts as consumed; opening and remaining values
        // that h may still hold from a supply with tank are ignored.
        anzeige.zwischenMenge = LieferMenge;
        anzeige.zwischenBetrag = LieferBetrag;
        h.heizVerbrMenge = LieferMenge;
        BrennKosten = LieferBetrag;
    }
    // 3. Plant cost.
    h.heizBrennK = RoundBetrag(BrennKosten);
    h.heizNebenK = RoundBetrag(SummeHeizNebenK);
    // BrennKosten itself stays unrounded, since BerechneNetto divides it by the VAT factor later.
    h.gesHeizAnlK = RoundBetrag(BrennKosten + SummeHeizNebenK);
    anzeige.gesamtverbrauch = QStringLiteral("0");

    // 4. Warm-water share.
    ProzentParagraf9 = 0;
    double p = 0; // the warm-water percent of the result texts
    switch (h.methode) {
    case WarmwasserMethode::Prozent:
        // The share is left unrounded here and in the §9 branch and is rounded only when it is put
        // into wwK and gesWWK.
        WWKosten = h.gesHeizAnlK * h.wwFest / 100;
        h.heizWarmWProz = h.wwFest;
        p = h.wwFest;
        break;
    case WarmwasserMethode::Energie: {
        const double e = h.energHeiz + h.energWW;
        anzeige.gesamtverbrauch = FormatBetrag(e);
        // With 30000 kWh for heating and 10000 kWh for warm water the share is 10000 / 40000 =
        // 25.00 %, the heating part 75.00 %, and of 1000.00 plant cost 250.00 fall to warm water.
        // The result overwrites the percentages in h, so a later switch to the fixed percentage
        // starts from it. Without any energy both become 0 and the whole plant cost falls to
        // heating.
        if (e > 0) {
            h.wwFest = RoundBetrag(h.energWW / e * 100);
            h.heizBrennKProz = RoundBetrag(100 - h.wwFest);
        } else {
            h.wwFest = 0;
            h.heizBrennKProz = 0;
        }
        WWKosten = RoundBetrag(h.gesHeizAnlK * h.wwFest / 100);
        p = h.wwFest;
        break;
    }
    case WarmwasserMethode::Paragraf9: {
        // Energy for the warm water in kWh: 100 m³ at 60 °C give 2.5 * 100 * 50 = 12500. With a
        // calorific value of 10 kWh per unit that is 1250 fuel units, and of a consumption of 5000
        // units 25 %.
        const double qww = 2.5 * h.warmWassVerbr * (h.warmWassTemp - 10);
        // Where consumption is already counted in kWh, the energy is compared with it directly.
        // District heating counts as kWh whatever its unit text says, and a supply with tank is
        // always converted by the calorific value. A calorific value of 0 leaves the demand at 0,
        // and so also the warm-water cost.
        const bool inKwh = h.versorgung == Versorgung::Fernwaerme ||
                           (h.versorgung == Versorgung::OhneTank && h.heizEinh.trimmed().toUpper() == u"KWH");
        double b = 0;
        if (inKwh)
            b = qww;
        else if (h.heizWert != 0)
            b = qww / h.heizWert;
        const double prozent = h.heizVerbrMenge != 0 ? b / h.heizVerbrMenge * 100 : 0;
        anzeige.wwEinheiten = b;
        anzeige.wwProzent = prozent;
        // The message does not stop the recompute. At 120 % of 1000.00 the warm water gets 1200.00
        // and the heating -200.00, so both still add up to the plant cost.
        if (prozent > 100)
            MsgDlg(QStringLiteral("Der eingegebene Warmwasserverbrauch benötigt mehr Brennstoffeinheiten als unter 2. "
                                  "eingegeben. Bitte überprüfen Sie Ihre Daten."),
                   mtInformation, 0, mbOK);
        WWKosten = h.gesHeizAnlK != 0 ? h.gesHeizAnlK * prozent / 100 : 0;
        ProzentParagraf9 = prozent;
        p = prozent;
        break;
    }
    }
    // 5. Plant cost split.
    h.heizK = RoundBetrag(h.gesHeizAnlK - WWKosten);
    h.wwK = RoundBetrag(WWKosten);
    // 6. Result texts.
    anzeige.heizungText = heizAnteilText(100 - p, h.gesHeizAnlK, geldSymbol);
    anzeige.warmwasserText = heizAnteilText(p, h.gesHeizAnlK, geldSymbol);
    // 7. Totals.
    h.heizZusatzK = RoundBetrag(SummeHeizZusatzK);
    h.gesHeizK = RoundBetrag(h.heizK + SummeHeizZusatzK);
    h.wwZusatzK = RoundBetrag(SummeWWZusatzK);
    h.gesWWK = RoundBetrag(WWKosten + SummeWWZusatzK);
    h.gesKWKosten = RoundBetrag(SummeKaltWasser);
    h.gesKWNetto = RoundBetrag(NettoKaltWasser);
    // 8. Net amount; the sum of the accounts stays for the next recompute.
    const double nettoVorher = NettoSumme;
    (void)BerechneNetto(false, h, ustText);
    // The fuel cost was added to NettoSumme only for this value: 500.00 net from the accounts and
    // 1190.00 fuel at 19 % give 1500.00, after which the member goes back to 500.00. Otherwise
    // each edit would add the fuel again. With an unreadable VAT text the return value is ignored,
    // and the column then holds the net of the accounts alone.
    h.gesHeizKNetto = RoundBetrag(NettoSumme);
    NettoSumme = nettoVorher;
}

bool HeizkostenRechnung::BerechneNetto(bool kaltWasser, const HeizHaus& h, const QString& ustText)
{
    // Checked for both kinds, so an unreadable rate also stops the cold-water case, which does not
    // use it. NettoSumme and UStProzent are then unchanged.
    const std::optional<double> ust = HeizUstSatzLesen(ustText);
    if (!ust) {
        MsgDlg(QStringLiteral("Geben Sie einen gültigen Wert für die Mwst. ein, z.B. 19"), mtInformation, 0, mbOK);
        return false;
    }
    if (!kaltWasser) {
        // Adds to the sum already there, so NettoSumme must hold only the net of the accounts
        // before the call. UStProzent becomes the mean rate over all costs: with gross totals of
        // 1690.00 and 1500.00 net it is about 12.67 %, or 0 when there is no net amount. gesHeizK
        // and gesWWK have to be up to date for this.
        NettoSumme += BrennKosten / (*ust / 100 + 1);
        UStProzent = NettoSumme != 0 ? ((h.gesHeizK + h.gesWWK) / NettoSumme - 1) * 100 : 0;
    } else {
        // Replaces the net sum of the heating accounts; it is back only after the next
        // LoadHeizKonten.
        NettoSumme = NettoKaltWasser;
        UStProzent = NettoSumme != 0 ? (SummeKaltWasser / NettoSumme - 1) * 100 : 0;
    }
    return true;
}

QString SchluesselListenText(const AllocationKeySlot& slot, int nr)
{
    // The three texts are filled in by one call, so a percent sign followed by a digit in a key
    // name is not taken for a placeholder. Key 7 gives " 7 - ", and the numbers from 50 on belong
    // to the owners' side.
    return QStringLiteral("%1 - %2 (%3) %4")
        .arg(nr, 2, 10, QLatin1Char(' '))
        .arg(slot.Bez, slot.Einheit, nr < 50 ? QStringLiteral("Bew.") : QStringLiteral("Eig."));
}

bool VerbrauchVorbelegen(db::Connection& conn, const AbrUmgebung& u, HeizHaus& h, Vorbelegung was)
{
    db::UnitOfWork einheit(conn);
    AbrSchluessel schluessel = LadeUmlageschluessel(conn, h.onr, false);
    MarkiereBenutzteUmlageschluessel(conn, h.onr, schluessel);
    // Clears the marks of all accounts of the house first, so that persons marked by an earlier
    // run do not enter the totals.
    Query(conn, QStringLiteral("update konten set KAbrechnen = NULL where ONR=:IONR")).bind("IONR", h.onr).exec();

    const bool eigentuemer = h.hausArt == 1;
    const QString personen =
        eigentuemer ? QStringLiteral("select konten.KNR, EZBeginn as IhrAbrVon, EZEnde as IhrAbrBis "
                                     "from konten,eigentuemer,eigadr where konten.ONR=:iONR "
                                     "and konten.KNR>=:iKNRVON and konten.KNR <=:iKNRBIS "
                                     "and konten.onr = eigentuemer.onr and konten.knr=eigentuemer.knr "
                                     "and eigentuemer.eignr = eigadr.eignr")
                    : QStringLiteral("select konten.KNR, VBeginn as IhrAbrVon, VEnde as IhrAbrBis "
                                     "from konten,bewohner where konten.ONR=:iONR "
                                     "and konten.KNR>=:iKNRVON and konten.KNR <=:iKNRBIS "
                                     "and konten.onr = bewohner.onr and konten.knr=bewohner.knr");
    Query p(conn, personen);
    // The account number ranges tell the sides apart: 200000 to 299999 for owners, 100000 to
    // 199999 for residents.
    p.bind("iONR", h.onr).bind("iKNRVON", eigentuemer ? 200000 : 100000).bind("iKNRBIS", eigentuemer ? 299999 : 199999);
    p.exec();
    struct Markiert
    {
        int knr;
        QDate von, bis;
    };
    // The persons are gathered before the update, so the query on the accounts is read to its end
    // before their rows change.
    std::vector<Markiert> markiert;
    while (p.next()) {
        QDate von = p.asDate(QStringLiteral("IHRABRVON"));
        QDate bis = p.asDate(QStringLiteral("IHRABRBIS"));
        int tage = 0;
        if (TMain_DM::ClipToZeitraum(von, bis, h.hkVon, h.hkBis, tage))
            markiert.push_back({int(p.asInt(QStringLiteral("KNR"))), von, bis});
    }
    Query m(conn, QStringLiteral("update konten set KAbrechnen=1, IhrAbrVon=:DT1, IhrAbrBis=:DT2 "
                                 "where ONR=:IONR and KNR=:IKNR"));
    for (const Markiert& k : markiert)
        m.bind("DT1", k.von).bind("DT2", k.bis).bind("IONR", h.onr).bind("IKNR", k.knr).exec();
    // Has to come after the marking and runs in the same unit of work, so the totals are formed
    // over the persons just marked.
    CalcSchluesselTotals(conn, u, schluessel, h.hkBis);
    // Committed before any message box waits for the user. The marks and dates therefore stay in
    // the accounts even when no usable key is found and the function returns false.
    einheit.commit();

    const bool heizung = was == Vorbelegung::Heizung;
    // A reference into h, so the loop below fills either field. Only h changes; the house row gets
    // the value when SpeichereHeizHaus runs.
    double& wert = heizung ? h.energHeiz : h.warmWassVerbr;
    const double alt = wert;
    wert = 0;
    QStringList texte;
    const std::array<int, 2> schluesselNr = heizung ? std::array<int, 2>{h.buschl2, h.buschl1}
                                                    : std::array<int, 2>{h.wuschl2, h.wuschl1};
    for (const int nr : schluesselNr) {
        // Also keeps the index into the key slots within 1 to 99.
        if (nr < 1 || nr > 99)
            continue; // no key chosen
        const AllocationKeySlot& s = schluessel[size_t(nr)];
        // The two sides accept different kinds of keys: heating takes every Art except 1, warm
        // water only those above 2. A key with Art 2 thus counts for heating but not for warm
        // water.
        if (heizung ? s.Art != 1 : s.Art > 2) {
            wert += s.Summe;
            texte << SchluesselListenText(s, nr);
        }
    }
    // Success depends on a usable key being found and not on the amount, so a total of 0 also
    // counts as prefilled and replaces the former value.
    if (!texte.isEmpty()) {
        MsgDlg((heizung ? QStringLiteral("Gesamtverbrauch wurde aufgrund des Verteilerschlüssels für Heizkosten (siehe 5.) "
                                         "vorbelegt:")
                        : QStringLiteral("Gesamtverbrauch wurde aufgrund des Verteilerschlüssels für Warmwasser (siehe 5.) "
                                         "vorbelegt:")) +
                   QStringLiteral("\n\n") + texte.join(u'\n'),
               mtInformation, 0, mbOK);
        return true;
    }
    wert = alt;
    MsgDlg(heizung ? QStringLiteral("Verbrauch kann nicht berechnet werden. Stellen Sie bitte zuerst unter \"5.\" den "
                                    "Verteilerschlüssel (Zähler) für Heizkosten ein.")
                   : QStringLiteral("Verbrauch kann nicht berechnet werden. Stellen Sie bitte zuerst unter \"5.\" den "
                                    "Verteilerschlüssel (Zähler) für Warmwasserkosten ein."),
           mtInformation, 0, mbOK);
    return false;
}

} // namespace kovaro::heating
