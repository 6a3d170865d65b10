/*
 * Selects the owner accounts that take part in a reserves statement and spreads the planned
 * addition of one reserve position over them. RuecklagenEigentuemerMarkieren runs first and leaves
 * its selection as marks in KONTEN. RuecklagenAnteilePruefen then works on the marked owners: it
 * fills the in-memory rows for the page, stores planned and unpaid figures in the database and
 * compares the paid with the booked addition. The distribution itself comes from
 * RLAnteileDerPosition, and its results are matched to the rows by account number.
 */
#include "association/rueck_anteile.h"

#include "association/rueck_abrechnung.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// An ownership without a start or end date takes these bounds, so the comparisons with the period
// need no case for missing dates.
const QDate kOffenerBeginn(1900, 1, 1);
const QDate kOffenesEnde(9999, 12, 31);

struct Summen
{
    double diff = 0;
    double soll = 0;
    double ist = 0;
};

/// The unit of an owner account (units 1..998), else 0.
int einheit(int knr)
{
    // Account 205201 gives 5201 / 100 = 52, so 205201 and 205202 belong to the same unit. 200050
    // and numbers below 200000 end as 0, as does anything from 299900 on.
    const int e = (knr - 200000) / 100;
    return e >= 1 && e <= 998 ? e : 0;
}

/// An owners' key of the house as the key list names it: "52 - Einheiten (Whg)".
QString schluesselText(db::Connection& conn, int onr, int k)
{
    Query q(conn, QStringLiteral("select BEZ, EINHEIT from EUSCHLU where ONR=:ONR and NR=:NR"));
    q.bind("ONR", onr).bind("NR", k);
    QString text = QString::number(k);
    if (q.execFirst()) {
        const QString bez = q.asString(QStringLiteral("BEZ")).trimmed();
        const QString einheit = q.asString(QStringLiteral("EINHEIT")).trimmed();
        if (!bez.isEmpty())
            text += QStringLiteral(" - ") + bez;
        if (!einheit.isEmpty())
            text += QStringLiteral(" (") + einheit + u')';
    }
    return text;
}

} // namespace

MemoryDataset& dxMemDataRL()
{
    // Built on the first call and then kept, so the registry and the callers share one object. The
    // first seven fields must keep this order, because RuecklagenAnteilePruefen appends its rows
    // by position up to SOLLEIGHG and sets the later columns by name.
    static MemoryDataset* rl = [] {
        auto* t = new MemoryDataset;
        t->addField(QStringLiteral("KNR"), FieldType::Integer);
        t->addField(QStringLiteral("HAUSGVZ"), FieldType::Decimal);
        t->addField(QStringLiteral("SOLLEIGRL"), FieldType::Decimal);
        t->addField(QStringLiteral("IHRABRTAGE"), FieldType::Integer);
        t->addField(QStringLiteral("EZBEGINN"), FieldType::Date);
        t->addField(QStringLiteral("EZENDE"), FieldType::Date);
        t->addField(QStringLiteral("SOLLEIGHG"), FieldType::Float);
        t->addField(QStringLiteral("SUMDIFF"), FieldType::Decimal);
        t->addField(QStringLiteral("SUMSOLL"), FieldType::Decimal);
        t->addField(QStringLiteral("SUMIST"), FieldType::Decimal);
        t->addField(QStringLiteral("RLZUFGES"), FieldType::Decimal);
        t->addField(QStringLiteral("TAGE"), FieldType::Integer);
        t->addField(QStringLiteral("RLANTEIL"), FieldType::Float);
        t->addField(QStringLiteral("RLGESANTEIL"), FieldType::Float);
        t->addField(QStringLiteral("RLSCHLUESSEL"), FieldType::Text);
        t->addField(QStringLiteral("SCHLUESSEL"), FieldType::Text);
        dataModuleDatasets().add(QStringLiteral("dxMemDataRL"), t);
        return t;
    }();
    return *rl;
}

void RuecklagenEigentuemerMarkieren(db::Connection& conn, int onr, const QDate& von, const QDate& bis, bool bescheinigung)
{
    // The marks of the whole house are cleared first; otherwise owners of an earlier statement
    // would stay selected next to the new ones.
    Query(conn, QStringLiteral("update konten set KABRECHNEN=0 where ONR=:IONR")).bind("IONR", onr).exec();
    struct Eigentum
    {
        int knr;
        QDate von, bis;
    };
    std::vector<Eigentum> liste;
    {
        Query q(conn, QStringLiteral("select onr, knr, ezbeginn, ezende from eigentuemer where ONR=:ONR"));
        q.bind("ONR", onr);
        for (q.exec(); q.next();) {
            const QDate b = q.asDate(QStringLiteral("EZBEGINN"));
            const QDate e = q.asDate(QStringLiteral("EZENDE"));
            liste.push_back({int(q.asInt(QStringLiteral("KNR"))), b.isValid() ? b : kOffenerBeginn, e.isValid() ? e : kOffenesEnde});
        }
    }
    Query u(conn, QStringLiteral("update konten set IhrAbrVon=:DT1, IhrAbrBis=:DT2, KAbrechnen=:KABR where ONR=:IONR and KNR=:IKNR"));
    // Each entry is a copy, because the clipping below changes its dates before they are written
    // to the account.
    for (Eigentum e : liste) {
        bool markieren = false;
        if (bescheinigung) {
            // Ownership on the last day decides: one that ends the day before bis is left out, one
            // that begins on bis is taken.
            markieren = e.von <= bis && e.bis >= bis;
        } else {
            int tage = 0;
            markieren = TMain_DM::ClipToZeitraum(e.von, e.bis, von, bis, tage);
        }
        if (markieren)
            u.bind("DT1", e.von).bind("DT2", e.bis).bind("KABR", 1).bind("IONR", onr).bind("IKNR", e.knr).exec();
    }
    if (!bescheinigung) {
        // The units are collected before any update, since the update changes the same
        // KABRECHNEN=1 that the select filters on.
        std::vector<std::pair<int, int>> wechsel;
        Query q(conn, QStringLiteral("select enr, count(knr) as anz from konten where kabrechnen=1 and onr=:IONR group by enr"));
        q.bind("IONR", onr);
        for (q.exec(); q.next();)
            if (q.asInt(QStringLiteral("ANZ")) >= 2)
                wechsel.emplace_back(int(q.asInt(QStringLiteral("ENR"))), int(q.asInt(QStringLiteral("ANZ"))));
        // Two marked accounts of one unit both go from 1 to 2, three go to 3. The condition
        // KABRECHNEN=1 keeps the unit's unmarked accounts at 0. IKNR carries the unit number here,
        // not an account number.
        Query w(conn, QStringLiteral("update konten set KAbrechnen=:KABR where ONR=:IONR and ENR=:IKNR and KABRECHNEN=1"));
        for (const auto& [enr, anz] : wechsel)
            w.bind("KABR", anz).bind("IONR", onr).bind("IKNR", enr).exec();
    }
    conn.commitRetaining();
}

bool RuecklagenAnteilePruefen(db::Connection& conn, int onr, int nr, const QDate& von, const QDate& bis, MemoryDataset& rl,
                              const HinweisRuecklage& hinweis)
{
    const std::optional<RueckLPosition> pos = RueckLPosition::Lesen(conn, nr);
    if (!pos)
        throw std::invalid_argument("Rücklagenposition fehlt");
    // Keys outside 50 to 99 are replaced by 50: 52 stays 52, 0 becomes 50. This key goes into the
    // owner query and the SCHLUESSEL text; the planned shares follow the key that
    // RLAnteileDerPosition reports.
    const int k = pos->uschl >= 50 && pos->uschl <= 99 ? pos->uschl : 50;

    // 1. The marked owners with their house money and days.
    struct Zeile
    {
        int knr;
        double bezahlt, faellig, anteil, gesAnteil;
        int tage;
    };
    std::vector<Zeile> zeilen;
    rl.clearRows();
    {
        RueckLEigentuemerWahl w;
        w.schluessel = k;
        w.markiert = true;
        Query q(conn, RueckLEigentuemerSql(w));
        q.bind("IONR", onr);
        std::vector<std::tuple<int, QDate, QDate, double, double>> eigentuemer;
        for (q.exec(); q.next();)
            eigentuemer.emplace_back(int(q.asInt(QStringLiteral("KNR"))), q.asDate(QStringLiteral("EZBEGINN")),
                                     q.asDate(QStringLiteral("EZENDE")), q.asDouble(QStringLiteral("ANTEIL")),
                                     q.asDouble(QStringLiteral("GESANTEIL")));
        for (auto [knr, b, e, ant, ges] : eigentuemer) {
            const double bezahlt = RoundBetrag(HausgeldVZ(conn, onr, knr, von, bis, true));
            const double faellig = RoundBetrag(HausgeldVZ(conn, onr, knr, von, bis, false));
            // The owner's own days within the period, 0 without overlap. On an overlap the same
            // call clips b and e, so the row shows the clipped dates.
            int tage = 0;
            if (!TMain_DM::ClipToZeitraum(b, e, von, bis, tage))
                tage = 0;
            rl.appendRow({DbValue(int64_t(knr)), DbValue(Money::fromDouble(bezahlt).toDecimal()), DbValue(), DbValue(int64_t(tage)),
                          DbValue(b), DbValue(e), DbValue(faellig)});
            zeilen.push_back({knr, bezahlt, faellig, ant, ges, tage});
        }
    }

    // 2.-4. Period, planned and booked addition; the position's planned columns. The owners'
    // planned and unpaid shares come from the same routine as the owners' statement's check, so
    // both weigh them by the addition account's key and name the same figure.
    const int t = int(von.daysTo(bis)) + 1;
    std::vector<RLEigentuemerKonto> konten;
    for (const Zeile& z : zeilen)
        konten.push_back({z.knr, z.bezahlt, z.faellig, z.tage});
    const RLPositionsAnteile anteile = RLAnteileDerPosition(conn, onr, pos->kzuf, konten, von, bis);
    const double a = anteile.geplant;
    const double g = RoundBetrag(pos->zuf.toDouble());
    // Each amount counts with the sign it carries: an opening balance of 1000, a planned addition
    // of 500 and a withdrawal stored as -200 give 1300 before the amounts in pos are added.
    Money endSoll = pos->anfstand + Money::fromDouble(a) + pos->entn;
    for (const Money& m : pos->pos)
        endSoll += m;
    Query(conn, QStringLiteral("update RUECKPOS set ZUF_SOLL=:ZS, ENDSTAND_SOLL=:ES where NR=:NR"))
        .bind("ZS", Money::fromDouble(a).toDecimal())
        .bind("ES", endSoll.toDecimal())
        .bind("NR", nr)
        .exec();

    // 5. The planned share of each owner for its days, with the share of the key that gave it: the
    // addition account's key, which may differ from the one chosen for the statement, so the page
    // names both.
    const QString rlSchluessel = schluesselText(conn, onr, anteile.schluessel);
    const QString schluessel = schluesselText(conn, onr, k);
    // Every row gets zero shares and the key names first, so an owner missing from the
    // distribution still has defined values.
    for (int i = 0; i < rl.rowCount(); ++i) {
        rl.setCurrentRow(i);
        rl.setValue(QStringLiteral("RLANTEIL"), DbValue(0.0));
        rl.setValue(QStringLiteral("RLGESANTEIL"), DbValue(0.0));
        rl.setValue(QStringLiteral("RLSCHLUESSEL"), DbValue(rlSchluessel));
        rl.setValue(QStringLiteral("SCHLUESSEL"), DbValue(schluessel));
    }
    for (const auto& [knr, anteil] : anteile.konten) {
        // Moves the dataset to the owner's row for the setValue calls below; without a match the
        // entry is skipped, as the values would otherwise land in another row.
        if (!rl.locate(QStringLiteral("KNR"), DbValue(int64_t(knr))))
            continue;
        // TAGE is the length of the whole period with both ends counted, while IHRABRTAGE holds
        // the owner's own days. From the 1st to the 31st of a month it is 30 + 1 = 31.
        rl.setValue(QStringLiteral("TAGE"), DbValue(int64_t(t)));
        rl.setValue(QStringLiteral("SOLLEIGRL"), DbValue(Money::fromDouble(anteil.soll).toDecimal()));
        rl.setValue(QStringLiteral("RLZUFGES"), DbValue(Money::fromDouble(a).toDecimal()));
        rl.setValue(QStringLiteral("RLANTEIL"), DbValue(anteil.anteil));
        rl.setValue(QStringLiteral("RLGESANTEIL"), DbValue(anteil.gesamt));
    }

    // 6. Unpaid and planned share per owner, sums per unit.
    std::map<int, Summen> proEinheit;
    Query u(conn, QStringLiteral("update eigentuemer set IST_RL_POS=:RL1, SOLL_RL_POS=:RL2 where ONR=:IONR and KNR=:IKNR"));
    for (const Zeile& z : zeilen) {
        const auto it = anteile.konten.find(z.knr);
        // An owner without an entry is still written, with a default Konto, so that no figures of
        // an earlier run remain in the table.
        const RLPositionsAnteile::Konto anteil = it != anteile.konten.end() ? it->second : RLPositionsAnteile::Konto{};
        u.bind("RL1", Money::fromDouble(anteil.unbezahlt).toDecimal())
            .bind("RL2", Money::fromDouble(anteil.soll).toDecimal())
            .bind("IONR", onr)
            .bind("IKNR", z.knr)
            .exec();
        // Accounts 205201 and 205202 with planned shares of 300 and 200, of which 50 and 0 are
        // unpaid, give unit 52 a diff of 50, an ist of 450 and a soll of 500. Accounts outside the
        // unit range add to no sum.
        if (const int e = einheit(z.knr)) {
            Summen& su = proEinheit[e];
            su.diff += anteil.unbezahlt;
            su.ist += anteil.soll - anteil.unbezahlt;
            su.soll += anteil.soll;
        }
    }
    // Commits before the comparison at the end, so a refusal there stops the printing but keeps
    // the figures.
    conn.commitRetaining();

    // 7. Every row gets its unit's sums.
    for (int i = 0; i < rl.rowCount(); ++i) {
        rl.setCurrentRow(i);
        // Unit 0 is not filled above, so rows outside the unit range get zero sums.
        const Summen su = proEinheit[einheit(int(db::toInt(rl.value(rl.fieldIndex(QStringLiteral("KNR"))))))];
        rl.setValue(QStringLiteral("SUMDIFF"), DbValue(Money::fromDouble(su.diff).toDecimal()));
        rl.setValue(QStringLiteral("SUMSOLL"), DbValue(Money::fromDouble(su.soll).toDecimal()));
        rl.setValue(QStringLiteral("SUMIST"), DbValue(Money::fromDouble(su.ist).toDecimal()));
    }
    if (rl.rowCount() > 0)
        rl.first();

    // 8. The addition actually paid against the booked one.
    if (std::abs(anteile.ist() - g) > 0.009)
        return hinweis ? hinweis(QString::number(pos->kzuf), a - anteile.unbezahlt, g, a) : false;
    // Differences up to 0.009 count as equal, so the noise of double arithmetic passes while a
    // full cent goes to the callback. Planned 1200, unpaid 100 and booked 1200 hand it 1100 paid,
    // 1200 booked and 1200 planned. Without a callback such a difference gives false.
    return true;
}

} // namespace kovaro
