// The check of the maintenance reserve additions before an owners' statement.
#include "statements/ruecklage_check.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kovaro {

using db::Query;

namespace {

// One row of schluesselAnteile. `ges` comes from the house's own row, so it is the same figure in
// all rows of one result.
struct Anteil
{
    int knr = 0;
    double ant = 0;
    double ges = 0;
};

/// The shares of key `k` of the house's accounts, with the house total.
std::vector<Anteil> schluesselAnteile(db::Connection& conn, int onr, int k)
{
    // The column depends on the key and a column name cannot be a bound parameter, so it is put
    // into the SQL text. A key without a column ends here, before the statement is built.
    const QString* s = festeSpalte("S", k);
    const QString* ga = festeSpalte("GA", k);
    if (!s || !ga)
        throw std::invalid_argument("Umlageschlüssel außerhalb 1..99");
    Query q(conn, QStringLiteral("select anteile.onr,anteile.knr,anteile.%1 as ant,objekte.%2 as ges,enr from anteile,konten,objekte "
                                 "where anteile.onr=konten.onr and anteile.knr=konten.knr and objekte.onr=anteile.onr and "
                                 "anteile.onr=:onr order by onr,knr")
                      .arg(*s, *ga));
    q.bind("onr", onr);
    std::vector<Anteil> r;
    for (q.exec(); q.next();)
        r.push_back({int(q.asInt(QStringLiteral("KNR"))), q.asDouble(QStringLiteral("ANT")),
                     q.asDouble(QStringLiteral("GES"))});
    return r;
}

/// The reserve positions of the house whose addition account takes part (cost kind not 3).
std::vector<int> zufuehrungskonten(db::Connection& conn, int onr)
{
    // The join drops a position whose addition account does not exist in the house. The order by
    // rueckpos.nr is also the order in which CheckRuecklageAnteile raises its notices.
    Query q(conn, QStringLiteral("select rueckpos.onr,kzuf from rueckpos,konten where "
                                 "konten.onr=rueckpos.onr and konten.knr=rueckpos.kzuf and kkstnr<>3 and "
                                 "rueckpos.onr=:onr order by rueckpos.nr"));
    q.bind("onr", onr);
    std::vector<int> r;
    for (q.exec(); q.next();)
        r.push_back(int(q.asInt(QStringLiteral("KZUF"))));
    return r;
}

} // namespace

int RLZufuehrungsSchluessel(db::Connection& conn, int onr, int kzuf)
{
    Query q(conn, QStringLiteral("select kuschlnr1 from konten where onr=:onr and knr=:knr"));
    q.bind("onr", onr).bind("knr", kzuf);
    const int k = q.execFirst() ? int(q.asInt(QStringLiteral("KUSCHLNR1"), 0)) : 0;
    q.close();
    // Just the lower bound is settled here: 0 or a negative key becomes 52. A key for which
    // festeSpalte has no column passes through and makes schluesselAnteile throw.
    return k < 1 ? 52 : k;
}

double RLPositionsAnteile::ist() const
{
    return RoundBetrag(geplant - unbezahlt);
}

RLPositionsAnteile RLAnteileDerPosition(db::Connection& conn, int onr, int kzuf, const std::vector<RLEigentuemerKonto>& konten,
                                        const QDate& von, const QDate& bis)
{
    RLPositionsAnteile r;
    {
        // Without such an account `geplant` stays 0, and all shares computed below are then 0 as
        // well.
        Query q(conn, QStringLiteral("select kwbrutto from konten where onr=:onr and knr=:knr"));
        q.bind("onr", onr).bind("knr", kzuf);
        if (q.execFirst())
            r.geplant = RoundBetrag(q.asDouble(QStringLiteral("KWBRUTTO")));
        q.close();
    }
    r.schluessel = RLZufuehrungsSchluessel(conn, onr, kzuf);
    // Both end days count: 1 January to 31 December of a 365-day year is 364 + 1.
    // CheckRuecklageAnteile counts `tage` the same way, so an owner of the whole period compares
    // equal below.
    const int zeitraumTage = int(von.daysTo(bis)) + 1;
    for (const Anteil& s : schluesselAnteile(conn, onr, r.schluessel)) {
        const auto k = std::find_if(konten.begin(), konten.end(), [&](const RLEigentuemerKonto& x) { return x.knr == s.knr; });
        // An account missing from `konten` adds nothing to `unbezahlt`, so its part of the plan
        // counts as paid in ist().
        if (k == konten.end())
            continue;
        RLPositionsAnteile::Konto a;
        a.anteil = s.ant;
        a.gesamt = s.ges;
        // With 50 of 1000 shares and 2400 planned, this gives 50 * 2400 / 1000 = 120. A house
        // total of 0 would divide by zero and yields 0 instead.
        a.sollPeriode = s.ges != 0 ? RoundBetrag(s.ant * r.geplant / s.ges) : 0.0;
        // Shortened to the days of ownership, starting from the rounded figure: 120 for 73 of 365
        // days becomes 24.
        a.soll = k->tage != zeitraumTage ? RoundBetrag(a.sollPeriode * k->tage / zeitraumTage) : a.sollPeriode;
        a.unbezahlt = UnbezahlterRLAnteil(a.soll, k->bezahlt, k->faellig);
        r.unbezahlt += a.unbezahlt;
        r.konten[s.knr] = a;
    }
    return r;
}

double HausgeldVZ(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis, bool bezahlt)
{
    Query q(conn, QStringLiteral("select * from ABRECHNUNG_VZ (:IONR,:IKNR,:DTVON,:DTBIS,:BISTVZ)"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("DTVON", von).bind("DTBIS", bis);
    // The same procedure serves both figures: J asks for the house money paid, N for the house
    // money due.
    q.bind("BISTVZ", bezahlt ? QStringLiteral("J") : QStringLiteral("N"));
    const double v = q.execFirst() ? q.asDouble(QStringLiteral("HAUSGVZ")) : 0.0;
    q.close();
    return v;
}

double UnbezahlterRLAnteil(double s, double bezahlt, double faellig)
{
    // The reserve share is taken as paid in the same proportion as the house money: with 120
    // planned and 900 of 1200 paid, 120 - 0.75 * 120 = 30 stays unpaid. The test for 0 also
    // protects the division.
    if (faellig != 0)
        return faellig >= bezahlt ? RoundBetrag(s - bezahlt / faellig * s) : 0.0;
    return bezahlt != 0 ? 0.0 : RoundBetrag(s);
}

bool CheckRuecklageAnteile(db::Connection& conn, TDM_2& dm2, int onr, RLAnteilTabelle& anteile, const QDate& von,
                           const QDate& bis, const HinweisRuecklage& hinweis)
{
    anteile.clear();
    {
        Query q(conn, QStringLiteral("select onr,knr,ihrabrvon,ihrabrbis from konten where onr=:onr and kabrechnen=1 "
                                     "order by knr"));
        q.bind("onr", onr);
        for (q.exec(); q.next();) {
            RLAnteil a;
            a.KNR = int(q.asInt(QStringLiteral("KNR")));
            a.Tage = int(q.asDate(QStringLiteral("IHRABRVON")).daysTo(q.asDate(QStringLiteral("IHRABRBIS")))) + 1;
            anteile.push_back(a);
        }
    }
    // Without a reserve position every planned addition is 0, and so is every reserve figure of
    // the owners' statements whatever the house money: two procedure calls per account spared.
    const std::vector<int> positionen = zufuehrungskonten(conn, onr);
    std::vector<RLEigentuemerKonto> konten;
    for (RLAnteil& a : anteile) {
        if (!positionen.empty()) {
            a.IstHausgeld = RoundBetrag(HausgeldVZ(conn, onr, a.KNR, von, bis, true));
            a.SollHausgeld = RoundBetrag(HausgeldVZ(conn, onr, a.KNR, von, bis, false));
        }
        // The rounded figures are copied here, so this must follow the two HausgeldVZ calls. The
        // positions below need the complete list.
        konten.push_back({a.KNR, a.IstHausgeld, a.SollHausgeld, a.Tage});
    }

    bool ergebnis = true;
    for (const int kzuf : positionen) {
        const RLPositionsAnteile p = RLAnteileDerPosition(conn, onr, kzuf, konten, von, bis);
        // The sum over the positions takes the figure of the whole period, not the one shortened
        // to the owner's days.
        for (const auto& [knr, k] : p.konten)
            for (RLAnteil& a : anteile)
                if (a.KNR == knr)
                    a.SollZufuehrung += k.sollPeriode;
        // The addition actually paid against the booked one.
        Money netto;
        // `netto` is passed because the call takes it; nothing here reads it.
        const double gebucht = RoundBetrag(dm2.GetKontoSaldo(onr, kzuf, von, bis, true, netto).toDouble());
        // Both sides are rounded to cents, so a real difference is at least 0.01. The limit just
        // below it catches that one cent and ignores the noise of binary fractions.
        if (std::abs(p.ist() - gebucht) > 0.009)
            ergebnis = hinweis ? hinweis(QString::number(kzuf), p.geplant - p.unbezahlt, gebucht, p.geplant) : false;
    }
    return ergebnis;
}

} // namespace kovaro
