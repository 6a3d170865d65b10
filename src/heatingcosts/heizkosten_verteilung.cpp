// The distribution of a house's heating, warm-water and cold-water costs over its occupants.
#include "heatingcosts/heizkosten_verteilung.h"

#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace kovaro::heating {

using db::Query;

namespace {

/// The degree-day weight of `von`..`bis` in the twelve months of `jahr`.
double gradtageImJahr(int jahr, const QDate& von, const QDate& bis)
{
    // Days outside `jahr` add nothing, because `TageImMonat` returns 0 for months the span does
    // not reach.
    double s = 0;
    for (int m = 1; m <= 12; ++m) {
        const int tage = TageImMonat(m, jahr, von, bis);
        const int laenge = QDate(jahr, m, 1).daysInMonth();
        const double g = kGradtagszahlen[size_t(m - 1)];
        // A full month takes its table weight as it stands, and a part month is scaled by that
        // month's own length. Ten days of January give 10 * 170 / 31 = 54.84.
        if (tage == laenge)
            s += g;
        else if (tage > 0)
            s += tage * g / laenge;
    }
    return s;
}

/// The occupancy clipped to the heating period: an empty or later end becomes the period's end, an
/// earlier (or empty) start the period's start.
void aufHeizzeitraum(QDate& beginn, QDate& ende, const QDate& hkVon, const QDate& hkBis)
{
    // For an occupancy entirely outside the period this leaves the start after the end, so callers
    // that need a sensible span check the overlap first, as `VerteileHeizkosten` does with
    // `ImHeizzeitraum`.
    if (!ende.isValid() || ende > hkBis)
        ende = hkBis;
    if (!beginn.isValid() || beginn < hkVon)
        beginn = hkVon;
}

QString heizDatum(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

void loescheLaufAnteile(db::Connection& conn, int runId)
{
    // Works in its own unit of work and commits it at once. `VerteileHeizkosten` calls it only on
    // refusal, before it opens its own unit.
    db::UnitOfWork einheit(conn);
    Query(conn, QStringLiteral("delete from abranteile where ID=:PID")).bind("PID", runId).exec();
    einheit.commit();
}

} // namespace

bool ImHeizzeitraum(const QDate& ende, const QDate& beginn, const QDate& hkVon, const QDate& hkBis)
{
    // The far date stands in for an open end, so such an occupancy passes the second test for any
    // period starting before 2999. An empty start compares earlier than every real date and so
    // counts as open too.
    const QDate e = ende.isValid() ? ende : QDate(2999, 1, 1);
    return hkBis >= beginn && hkVon <= e;
}

int TageImMonat(int monat, int jahr, const QDate& von, const QDate& bis)
{
    const QDate erster(jahr, monat, 1);
    const QDate letzter(jahr, monat, erster.daysInMonth());
    // The span and the month are intersected; a start after the end means no common day. For 15
    // January to 10 March 2023, month 2 gives 28 days and month 3 gives 10.
    const QDate a = std::max(von, erster);
    const QDate b = std::min(bis, letzter);
    return a <= b ? int(a.daysTo(b)) + 1 : 0;
}

double Gradtagsgewicht(const QDate& ende, const QDate& beginn, const QDate& hkVon, const QDate& hkBis)
{
    // Copies are clipped, so the caller's dates stay unchanged.
    QDate b = beginn, e = ende;
    aufHeizzeitraum(b, e, hkVon, hkBis);
    double s = gradtageImJahr(hkVon.year(), b, e);
    // The second year is added only if it differs, otherwise the same months would count twice. No
    // year in between is looked at, which is why `HeizzeitraumFehler` refuses periods touching
    // more than two. For October 2022 to June 2023 the first year gives 80 + 120 + 160 = 360 and
    // the second 583.3333, together 943.3333.
    if (hkBis.year() != hkVon.year())
        s += gradtageImJahr(hkBis.year(), b, e);
    return s;
}

Zeitfaktoren Zeitfaktor(const QDate& ende, const QDate& beginn, const QDate& hkVon, const QDate& hkBis,
                        double gewichtPeriode)
{
    QDate b = beginn, e = ende;
    aufHeizzeitraum(b, e, hkVon, hkBis);
    if (b <= hkVon && e >= hkBis)
        return {1.0, 1.0};
    Zeitfaktoren f;
    // `daysTo` leaves out one of the two end days, hence the + 1 on both sides. In a period from 1
    // July 2022 to 30 June 2023, moving in on 1 October gives 273 / 365 = 0.7479.
    f.tage = double(b.daysTo(e) + 1) / double(hkVon.daysTo(hkBis) + 1);
    // For that same occupancy the degree days give 943.3333 / 999.9999 = 0.9433, because the
    // summer months it misses weigh little. `gewichtPeriode` must not be 0 and must come from the
    // same period.
    f.gradtage = Gradtagsgewicht(e, b, hkVon, hkBis) / gewichtPeriode;
    return f;
}

double RundeAuf2(double x)
{
    // The default mode of the floating-point unit: to nearest, halves to even.
    const int modus = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // `nearbyintl` follows the rounding mode in force, so the mode is set just for this call and
    // the caller's mode is restored straight after.
    const long double r = std::nearbyintl(static_cast<long double>(x) * 100.0L);
    std::fesetround(modus);
    return static_cast<double>(r / 100.0L);
}

HeizSlots HeizSchluessel(const HeizHaus& h)
{
    // Index 0 is unused. The order must match `HeizKostenteile`, and `VerteileAufKonto` picks the
    // time factor by position.
    return {0, h.buschl1, h.buschl2, h.wuschl1, h.wuschl2, h.kwuschl};
}

std::array<double, 6> HeizKostenteile(const HeizHaus& h, const HeizkostenRechnung& r)
{
    // The additional warm-water costs join the warm-water costs before the split, so both
    // warm-water keys carry a part of them. The cold-water sum goes undivided to slot 5.
    const double ww = r.WWKosten + r.SummeWWZusatzK;
    return {0,
            RoundBetrag(h.gesHeizK * h.buschlProz1 / 100),
            RoundBetrag(h.gesHeizK * h.buschlProz2 / 100),
            RoundBetrag(h.wuschlProz1 / 100 * ww),
            RoundBetrag(h.wuschlProz2 / 100 * ww),
            RoundBetrag(r.SummeKaltWasser)};
}

QString HeizSchluesselSpalten(const HeizHaus& h)
{
    const HeizSlots plaetze = HeizSchluessel(h);
    QStringList spalten;
    for (size_t n = 1; n <= 5; ++n) {
        // The search covers only the slots before n and ends at n if the key is new. Slots 1, 2,
        // 1, 3, 2 thus yield S1, S2 and S3, each once and in order of first use.
        if (std::find(plaetze.begin() + 1, plaetze.begin() + long(n), plaetze[n]) == plaetze.begin() + long(n))
            spalten << QStringLiteral("abranteile.S%1").arg(plaetze[n]);
    }
    return spalten.join(QStringLiteral(", "));
}

KontoVerteilung VerteileAufKonto(const HeizSlots& plaetze, const std::array<double, 6>& kosten,
                                 const AbrSchluessel& schluessel, const std::array<double, 100>& werte,
                                 const Zeitfaktoren& zf)
{
    KontoVerteilung v;
    for (size_t n = 1; n <= 5; ++n) {
        // The key is used as an index unchecked here, so it must lie within both `schluessel` and
        // `werte`; `VerteileHeizkosten` admits only 1 to 99.
        const int k = plaetze[n];
        const AllocationKeySlot& s = schluessel[size_t(k)];
        // Skipping avoids a division by zero and leaves factor and amount at 0.
        // `NichtVerteilteHeizkosten` reports the costs that drop out this way.
        if (s.Summe == 0)
            continue;
        double f = 1.0;
        if (n <= 4 && s.Art == 1)
            f = n <= 2 ? zf.gradtage : zf.tage;
        v.zf[n] = f;
        // The factor scales the person's value, while the key total is taken as given. A value of
        // 80 out of 800 with factor 0.5 and costs of 1000 gives 80 * 0.5 * 1000 / 800 = 50.
        v.h[n] = werte[size_t(k)] * f * kosten[n] / s.Summe;
    }
    for (size_t n = 1; n <= 5; ++n) {
        // Someone without a key value would otherwise show a factor beside an empty amount.
        if (v.h[n] == 0)
            v.zf[n] = 0;
        // Rounding comes before adding: two parts of 10.004 make 20.00, whereas their raw sum
        // would round to 20.01. `v.h` itself stays unrounded.
        v.heizk += RundeAuf2(v.h[n]);
    }
    return v;
}

std::vector<HeizNichtVerteilt> NichtVerteilteHeizkosten(const HeizHaus& h, const HeizkostenRechnung& r,
                                                       const AbrSchluessel& schluessel)
{
    std::vector<HeizNichtVerteilt> liste;
    const HeizSlots plaetze = HeizSchluessel(h);
    const std::array<double, 6> kosten = HeizKostenteile(h, r);
    for (size_t n = 1; n <= 5; ++n) {
        const int k = plaetze[n];
        // Keys are range-checked here because this function does not rely on the check in
        // `VerteileHeizkosten`. Costs below half a cent count as none.
        if (k < 1 || k >= int(schluessel.size()) || std::abs(kosten[n]) < 0.005)
            continue;
        const AllocationKeySlot& s = schluessel[size_t(k)];
        if (s.Summe == 0)
            liste.push_back({n, k, s.Bez.trimmed(), s.Einheit.trimmed(), kosten[n]});
    }
    return liste;
}

QString HeizNichtVerteiltText(const std::vector<HeizNichtVerteilt>& liste)
{
    if (liste.empty())
        return QString();
    // Indexed by `platz`, so the order follows `HeizSchluessel` and the unused index 0 needs an
    // entry.
    static const char* const kPlaetze[] = {"", "Heizkosten 1", "Heizkosten 2", "Warmwasser 1", "Warmwasser 2", "Kaltwasser"};
    QStringList zeilen;
    for (const HeizNichtVerteilt& n : liste) {
        // Trimming removes the blank that would trail the number if the key has no name.
        const QString schluessel = QStringLiteral("%1 %2").arg(n.schluessel).arg(n.bezeichnung).trimmed();
        // All four texts are filled in by one `arg` call, so a percent sign followed by a digit in
        // a key's name or unit is not taken for a placeholder.
        zeilen << QStringLiteral("%1: %2 € (der Umlageschlüssel %3 hat die Summe 0%4)")
                      .arg(QLatin1String(kPlaetze[n.platz]), FormatFloat(QStringLiteral("#,##0.00"), n.kosten), schluessel,
                           n.einheit.isEmpty() ? QString() : u' ' + n.einheit);
    }
    return QStringLiteral("Diese Kosten der Heizkostenabrechnung werden nicht verteilt, jeder Empfänger erhält davon "
                          "0,00 €:\n")
           + zeilen.join(u'\n')
           + QStringLiteral("\nPrüfen Sie die Umlageschlüssel und ihre Werte, bevor Sie die Abrechnungen versenden.");
}

std::optional<QString> HeizzeitraumFehler(const QDate& hkVon, const QDate& hkBis)
{
    if (!hkVon.isValid() || !hkBis.isValid())
        return QStringLiteral("Für das Haus ist kein vollständiger Heizzeitraum angegeben. Bitte tragen Sie Beginn und "
                              "Ende des Heizzeitraums ein.");
    if (hkBis < hkVon)
        return QStringLiteral("Der Heizzeitraum vom %1 bis %2 endet vor seinem Beginn. Bitte korrigieren Sie den "
                              "Heizzeitraum des Hauses.")
            .arg(heizDatum(hkVon), heizDatum(hkBis));
    // What counts is the calendar years touched, not the length: 01.01.2022 to 31.12.2023 passes,
    // while 01.12.2022 to 31.01.2024 is refused although it is shorter.
    if (hkBis.year() - hkVon.year() > 1)
        return QStringLiteral("Der Heizzeitraum vom %1 bis %2 berührt mehr als zwei Kalenderjahre. Die Heizkosten "
                              "können nur für einen Heizzeitraum in höchstens zwei aufeinanderfolgenden "
                              "Kalenderjahren verteilt werden.")
            .arg(heizDatum(hkVon), heizDatum(hkBis));
    return std::nullopt;
}

Verteilung VerteileHeizkosten(db::Connection& conn, HeizHaus& h, const HeizkostenRechnung& r,
                              const AbrSchluessel& schluessel, int runId)
{
    const HeizSlots plaetze = HeizSchluessel(h);
    for (size_t n = 1; n <= 5; ++n) {
        // The later steps rely on this range: the keys become column names S1 to S99 and indexes
        // into arrays of 100 values.
        if (plaetze[n] < 1 || plaetze[n] > 99) {
            MsgDlg(QStringLiteral("Für die Heizkosten, Warmwasser und Kaltwasser müssen gültige Umlageschlüssel "
                                  "angegeben werden. Kontrollieren Sie die Angaben!"),
                   mtInformation, 0, mbOK);
            loescheLaufAnteile(conn, runId);
            return Verteilung::SchluesselUngueltig;
        }
    }
    // The date check must precede the weights, which are only meaningful for an ordered period
    // within two calendar years.
    if (const std::optional<QString> fehler = HeizzeitraumFehler(h.hkVon, h.hkBis)) {
        MsgDlg(*fehler, mtInformation, 0, mbOK);
        loescheLaufAnteile(conn, runId);
        return Verteilung::ZeitraumUngueltig;
    }

    db::UnitOfWork einheit(conn);
    // The rounded percent also goes back to the caller through `h`, not only into the house row.
    h.heizWarmWProz =
        RoundBetrag(h.methode == WarmwasserMethode::Paragraf9 ? r.ProzentParagraf9 : h.wwFest);
    Query(conn, QStringLiteral("update OBJEKTE set HEIZWARMWPROZ=:P where ONR=:IONR"))
        .bind("P", h.heizWarmWProz)
        .bind("IONR", h.onr)
        .exec();

    // The run's key values of the five keys, by account.
    QStringList spalten; // the keys were checked: every slot names one of S1..S99
    for (size_t n = 1; n <= 5; ++n)
        spalten << *festeSpalte("S", plaetze[n]);
    // Slots may share a key, and its column is then selected once; the loop below still reads it
    // for each slot by name.
    spalten.removeDuplicates();
    QHash<int, std::array<double, 100>> werte;
    // Column names cannot be bound as parameters, so they are put into the text, built only from
    // the checked key numbers.
    Query a(conn, QStringLiteral("select KNR, %1 from abranteile where ID=:PID and ONR=:IONR").arg(spalten.join(u',')));
    a.bind("PID", runId).bind("IONR", h.onr).exec();
    while (a.next()) {
        // Only the columns of the five keys are filled, the rest stay 0. A second row for the same
        // account would replace the first, not add to it.
        std::array<double, 100>& w = werte[int(a.asInt(QStringLiteral("KNR")))];
        w.fill(0);
        for (size_t n = 1; n <= 5; ++n)
            w[size_t(plaetze[n])] = a.asDouble(*festeSpalte("S", plaetze[n]));
    }

    // The side decides both the table and the account range. Both queries name their dates BEGINN
    // and ENDE, so one loop can read either.
    const bool bewohner = h.bewohnerSeite();
    Query p(conn, bewohner ? QStringLiteral("select konten.ONR,konten.KNR,VBEGINN as BEGINN, VENDE as ENDE "
                                            "from konten,bewohner where konten.ONR = :IONR "
                                            "and konten.KNR>=:KVON and konten.KNR<=:KBIS "
                                            "and konten.onr=bewohner.onr and konten.knr=bewohner.knr")
                           : QStringLiteral("select konten.ONR,konten.KNR,EZBEGINN as BEGINN, EZENDE as ENDE "
                                            "from konten,eigentuemer where konten.ONR = :IONR "
                                            "and konten.KNR>=:KVON and konten.KNR<=:KBIS "
                                            "and konten.onr=eigentuemer.onr and konten.knr=eigentuemer.knr"));
    p.bind("IONR", h.onr).bind("KVON", bewohner ? 100000 : 200000).bind("KBIS", bewohner ? 199999 : 299999).exec();
    struct Person
    {
        int knr;
        QDate beginn, ende;
    };
    // The persons are collected completely before the first write to ANTEILE.
    std::vector<Person> personen;
    while (p.next())
        personen.push_back({int(p.asInt(QStringLiteral("KNR"))), p.asDate(QStringLiteral("BEGINN")),
                            p.asDate(QStringLiteral("ENDE"))});

    const std::array<double, 6> kosten = HeizKostenteile(h, r);
    // Computed once for all persons. After the period check it is above 0, since the period has at
    // least one day and every month has a positive weight.
    const double gewichtPeriode = Gradtagsgewicht(h.hkBis, h.hkVon, h.hkVon, h.hkBis);
    // Stands in for an account without a share row in this run. Its amounts become 0 and are still
    // written, so they overwrite earlier ones.
    const std::array<double, 100> keineWerte{};
    Query upd(conn, QStringLiteral("update ANTEILE set ZF1=:ZF1, ZF2=:ZF2, ZF3=:ZF3, ZF4=:ZF4, ZF5=:ZF5, H1=:H1, H2=:H2, "
                                   "H3=:H3, H4=:H4, H5=:H5, HEIZK=:HEIZK where ONR=:IONR and KNR=:IKNR"));
    Query ins(conn, QStringLiteral("insert into ANTEILE (ONR, KNR, ZF1, ZF2, ZF3, ZF4, ZF5, H1, H2, H3, H4, H5, HEIZK) "
                                   "values (:IONR, :IKNR, :ZF1, :ZF2, :ZF3, :ZF4, :ZF5, :H1, :H2, :H3, :H4, :H5, :HEIZK)"));
    // Each part is stored as the cent it counts with in the total, so that the printed parts of an
    // occupant add up to the printed heating amount.
    auto binde = [&](Query& q, int knr, const KontoVerteilung& v) {
        // The total is added up again from the cents being bound instead of taking the
        // floating-point sum in `v.heizk`.
        Money heizk;
        for (size_t n = 1; n <= 5; ++n) {
            const Money teil = Money::fromDouble(RundeAuf2(v.h[n]));
            // The factor is stored with four decimals, but the amount was computed with the full
            // factor, so recalculating from the stored one can differ slightly.
            q.bind(QStringLiteral("ZF%1").arg(n), db::Decimal::fromDouble(v.zf[n], 4));
            q.bind(QStringLiteral("H%1").arg(n), teil.toDecimal());
            heizk += teil;
        }
        q.bind("HEIZK", heizk.toDecimal()).bind("IONR", h.onr).bind("IKNR", knr);
    };
    for (const Person& person : personen) {
        if (!ImHeizzeitraum(person.ende, person.beginn, h.hkVon, h.hkBis))
            continue; // keeps the values of an earlier distribution
        const auto w = werte.constFind(person.knr);
        const KontoVerteilung v =
            VerteileAufKonto(plaetze, kosten, schluessel, w != werte.cend() ? *w : keineWerte,
                             Zeitfaktor(person.ende, person.beginn, h.hkVon, h.hkBis, gewichtPeriode));
        binde(upd, person.knr, v);
        upd.exec();
        // No row updated means the account has none in ANTEILE yet. Both statements use the same
        // parameter names, so `binde` serves either.
        if (upd.rowsAffected() == 0) {
            binde(ins, person.knr, v);
            ins.exec();
        }
    }
    einheit.hausGeaendert(h.onr);
    einheit.commit();
    return Verteilung::Verteilt;
}

} // namespace kovaro::heating
