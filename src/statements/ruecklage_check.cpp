// The check of the maintenance reserve additions before an owners' statement.
#include "statements/ruecklage_check.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"

#include <cmath>
#include <stdexcept>

namespace kovaro {

using db::Query;

namespace {

struct Anteil
{
    int knr = 0;
    double ant = 0;
    double ges = 0;
};

/// The shares of key `k` of the accounts offered for the run, with the house total.
std::vector<Anteil> schluesselAnteile(db::Connection& conn, int onr, int k)
{
    const QString* s = festeSpalte("S", k);
    const QString* ga = festeSpalte("GA", k);
    if (!s || !ga)
        throw std::invalid_argument("Umlageschlüssel außerhalb 1..99");
    Query q(conn, QStringLiteral("select anteile.onr,anteile.knr,%1 as ant,%2 as ges,enr from anteile,konten,objekte "
                                 "where anteile.onr=konten.onr and anteile.knr=konten.knr and objekte.onr=anteile.onr and "
                                 "anteile.onr=:onr and kabrechnen=1 order by onr,knr")
                      .arg(*s, *ga));
    q.bind("onr", onr);
    std::vector<Anteil> r;
    for (q.exec(); q.next();)
        r.push_back({int(q.asInt(QStringLiteral("KNR"))), q.asDouble(QStringLiteral("ANT")),
                     q.asDouble(QStringLiteral("GES"))});
    return r;
}

RLAnteil* eintrag(RLAnteilTabelle& t, int knr)
{
    for (RLAnteil& a : t)
        if (a.KNR == knr)
            return &a;
    return nullptr;
}

struct Position
{
    int kzuf = 0;
    double kwBrutto = 0;
    int schluessel = 52;
};

std::vector<Position> positionen(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select rueckpos.onr,kzuf,kwbrutto,kbez,kuschlnr1 as uschl from rueckpos,konten where "
                                 "konten.onr=rueckpos.onr and konten.knr=rueckpos.kzuf and kkstnr<>3 and "
                                 "rueckpos.onr=:onr order by rueckpos.nr"));
    q.bind("onr", onr);
    std::vector<Position> r;
    for (q.exec(); q.next();) {
        Position p;
        p.kzuf = int(q.asInt(QStringLiteral("KZUF")));
        p.kwBrutto = q.asDouble(QStringLiteral("KWBRUTTO"));
        const int k = int(q.asInt(QStringLiteral("USCHL"), 0));
        p.schluessel = k < 1 ? 52 : k;
        r.push_back(p);
    }
    return r;
}

} // namespace

double HausgeldVZ(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis, bool bezahlt)
{
    Query q(conn, QStringLiteral("select * from ABRECHNUNG_VZ (:IONR,:IKNR,:DTVON,:DTBIS,:BISTVZ)"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("DTVON", von).bind("DTBIS", bis);
    q.bind("BISTVZ", bezahlt ? QStringLiteral("J") : QStringLiteral("N"));
    const double v = q.execFirst() ? q.asDouble(QStringLiteral("HAUSGVZ")) : 0.0;
    q.close();
    return v;
}

double UnbezahlterRLAnteil(double s, double bezahlt, double faellig)
{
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
    for (RLAnteil& a : anteile) {
        a.IstHausgeld = RoundBetrag(HausgeldVZ(conn, onr, a.KNR, von, bis, true));
        a.SollHausgeld = RoundBetrag(HausgeldVZ(conn, onr, a.KNR, von, bis, false));
    }
    const int zeitraumTage = int(von.daysTo(bis)) + 1;
    const std::vector<Position> pos = positionen(conn, onr);

    // Planned shares of the whole period.
    for (const Position& p : pos)
        for (const Anteil& s : schluesselAnteile(conn, onr, p.schluessel))
            if (RLAnteil* a = eintrag(anteile, s.knr); a && s.ges != 0)
                a->SollZufuehrung += RoundBetrag(s.ant * p.kwBrutto / s.ges);

    // The addition actually paid against the booked one.
    bool ergebnis = true;
    for (const Position& p : pos) {
        Money netto;
        const double gebucht = RoundBetrag(dm2.GetKontoSaldo(onr, p.kzuf, von, bis, true, netto).toDouble());
        const double geplant = RoundBetrag(p.kwBrutto);
        double unbezahlt = 0;
        for (const Anteil& s : schluesselAnteile(conn, onr, p.schluessel)) {
            const RLAnteil* a = eintrag(anteile, s.knr);
            if (!a)
                continue;
            const double anteil = s.ges != 0 ? RoundBetrag(s.ant * geplant / s.ges) : 0.0;
            unbezahlt += UnbezahlterRLAnteil(anteil * a->Tage / zeitraumTage, a->IstHausgeld, a->SollHausgeld);
        }
        const double ist = RoundBetrag(geplant - unbezahlt);
        if (std::abs(ist - gebucht) > 0.009)
            ergebnis = hinweis ? hinweis(QString::number(p.kzuf), geplant - unbezahlt, gebucht, geplant) : false;
    }
    return ergebnis;
}

} // namespace kovaro
