#include "association/wipl_konten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"

#include <cmath>

namespace kovaro::wipl {

namespace {

/// Whole currency units of an amount in cents, a half going to the even neighbour.
int64_t wiplGanzeEinheitenGerade(int64_t cents)
{
    int64_t q = cents / 100;
    const int64_t r = cents % 100;
    const int64_t richtung = cents < 0 ? -1 : 1;
    const int64_t rest = r < 0 ? -r : r;
    if (rest > 50 || (rest == 50 && q % 2 != 0))
        q += richtung;
    return q;
}

} // namespace

Money Vorschlag(Money kosten)
{
    const int64_t c = kosten.cents();
    if (c % 100 == 0)
        return kosten;
    return Money::fromCents((wiplGanzeEinheitenGerade(c) + 1) * 100);
}

Money Erhoehen(Money betrag, double prozent)
{
    // Exactly: the percentage has two decimals, so the factor is a whole number of 1/10000.
    const int64_t faktor = 10000 + int64_t(std::llround(prozent * 100.0));
    const int64_t millionstel = betrag.cents() * faktor; // currency units × 10^6
    return Money::fromCents((millionstel / 1000000) * 100);
}

QString ErhoehenFrage(double prozent)
{
    return QStringLiteral("Möchten Sie alle aktuellen Beträge in der Spalte \"WIPL neu\" um ") + FormatBetrag(prozent) +
           QStringLiteral("% erhöhen?");
}

// --- Account sets ----------------------------------------------------------------------------------

KontenSet::KontenSet(db::Connection& conn, Seite seite) : QueryDataset(conn, Sql(seite)), m_conn(conn), m_seite(seite) {}

QString KontenSet::Sql(Seite seite)
{
    if (seite == Seite::Bewohner)
        return QStringLiteral("select * from KONTEN where ONR=:iOnr and (KKLASSE=1 or KKLASSE=19) and KBew = 'J' "
                              "and KKstNr<3 order by KNR");
    return QStringLiteral("select * from KONTEN where ONR=:iOnr and (KKLASSE=1 or KKLASSE=19) and KBew = 'N' "
                          "and KKstNr = 1 order by KNR");
}

QString KontenSet::Name(Seite seite)
{
    return seite == Seite::Bewohner ? QStringLiteral("BWIPLIBDataSet") : QStringLiteral("EWipIBDataSet");
}

void KontenSet::oeffnen(int onr)
{
    setParam(QStringLiteral("iOnr"), db::DbValue(int64_t(onr)));
    open();
}

std::optional<Money> KontenSet::kwbrutto() const
{
    const db::DbValue v = fieldValue(QStringLiteral("KWBRUTTO"));
    if (db::isNull(v))
        return std::nullopt;
    return moneyOfValue(v);
}

void KontenSet::schreiben(std::optional<Money> kwbrutto, Money rfrei1)
{
    // The set writes back only its own columns; the rest of the account belongs to bookkeeping.
    const QString extra = m_seite == Seite::Eigentuemer ? QStringLiteral(", KBEZ=:KBEZ") : QString();
    db::Query q(m_conn, QStringLiteral("update KONTEN set KNRSTR=:KNRSTR, KWBRUTTO=:KWBRUTTO, KWBRUTTOALT=:KWBRUTTOALT, "
                                       "KKLASSE=:KKLASSE, RFREI1=:RFREI1") +
                            extra + QStringLiteral(" where ONR=:ONR and KNR=:KNR"));
    q.bind("KNRSTR", fieldValue(QStringLiteral("KNRSTR")));
    if (kwbrutto)
        q.bind("KWBRUTTO", kwbrutto->toDecimal());
    else
        q.bindNull("KWBRUTTO");
    q.bind("KWBRUTTOALT", fieldValue(QStringLiteral("KWBRUTTOALT")));
    q.bind("KKLASSE", fieldValue(QStringLiteral("KKLASSE")));
    q.bind("RFREI1", rfrei1.toDecimal());
    if (m_seite == Seite::Eigentuemer)
        q.bind("KBEZ", fieldValue(QStringLiteral("KBEZ")));
    q.bind("ONR", fieldValue(QStringLiteral("ONR")));
    q.bind("KNR", fieldValue(QStringLiteral("KNR")));
    q.exec();
    setValue(QStringLiteral("KWBRUTTO"), kwbrutto ? db::DbValue(kwbrutto->toDecimal()) : db::DbValue());
    setValue(QStringLiteral("RFREI1"), db::DbValue(rfrei1.toDecimal()));
}

void KontenSet::setKwbrutto(Money betrag)
{
    schreiben(betrag, moneyOfValue(fieldValue(QStringLiteral("RFREI1"))));
}

void KontenSet::Einfuegen()
{
    TMain_DM::RefuseBudgetPlanInsert();
}

// --- Prefill and raise -----------------------------------------------------------------------------

void Vorbelegen(KontenSet& set, const std::function<Money(int knr)>& saldo)
{
    for (int r = 0; r < set.rowCount(); ++r) {
        set.setCurrentRow(r);
        const int knr = int(db::toInt(set.fieldValue(QStringLiteral("KNR"))));
        Money kosten = saldo(knr);
        const bool einnahme = db::toInt(set.fieldValue(QStringLiteral("KKLASSE"))) == 19;
        if (einnahme)
            kosten = -kosten;
        std::optional<Money> geplant = set.kwbrutto();
        // The plan sums every row with its own sign into the house money (and the single budget
        // plans distribute it so), so planned income is stored negative: last year's income,
        // shown as an amount, is proposed with the opposite sign and lowers the house money.
        if (!geplant)
            geplant = einnahme ? -Vorschlag(kosten) : Vorschlag(kosten);
        set.schreiben(geplant, kosten);
    }
    if (set.rowCount() > 0)
        set.setCurrentRow(0);
}

void ErhoehenZeilen(KontenSet& set, const std::vector<int>& zeilen, double prozent)
{
    for (const int r : zeilen) {
        if (r < 0 || r >= set.rowCount())
            continue;
        set.setCurrentRow(r);
        set.setKwbrutto(Erhoehen(set.kwbrutto().value_or(Money()), prozent));
    }
}

} // namespace kovaro::wipl
