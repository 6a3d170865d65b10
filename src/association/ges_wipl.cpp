/*
 * Prepares a house's accounts in the database for printing a budget plan, runs the print callback
 * and then restores the heating accounts. Drucken drives the sequence: old-year balances and sort
 * groups first, then the optional merging of heating accounts, then the house money computed from
 * a narrow selection, and finally a wider selection for the report. The steps hand their results
 * on through columns of KONTEN rather than in memory, so their order matters. The remaining
 * functions supply the year captions, the SQL and a label text.
 */
#include "association/ges_wipl.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro::geswipl {

namespace {

// AuswahlSql spells the same number out in its SQL text, so a change has to be made in both
// places.
constexpr int kGesWiplHausgeldKonto = 60100;

/// The year of a period text as a number (-1 when it has none).
int gesWiplJahr(const QString& text, int laenge)
{
    bool ok = false;
    // The year starts at the seventh character: "01.07.2011" with length 4 gives 2011, "01.07.11"
    // with length 2 gives 11.
    const int j = text.mid(6, laenge).toInt(&ok);
    return ok ? j : -1;
}

QString gesWiplJahrText(int jahr, int laenge)
{
    // Zero-padding keeps two-digit years readable: 5 with length 2 becomes "05".
    return QString::number(jahr).rightJustified(laenge, u'0');
}

} // namespace

Jahre JahreAus(const std::array<QString, 4>& daten)
{
    // The first text alone decides the year length for all four, so they have to share one format.
    const int laenge = daten[0].size() < 10 ? 2 : 4;
    const int neuVon = gesWiplJahr(daten[0], laenge);
    const int neuBis = gesWiplJahr(daten[1], laenge);
    const int altVon = gesWiplJahr(daten[2], laenge);
    const int altBis = gesWiplJahr(daten[3], laenge);
    const auto t = [laenge](int j) { return gesWiplJahrText(j, laenge); };
    Jahre j;
    j.kostenAlt = altVon == altBis ? t(altVon) : QString(t(altVon) + u'/' + t(altBis));
    // The old plan's caption is derived from the new period, not from the old dates: a new period
    // 2012 to 2013 gives "2011/2012", a new period within 2012 gives "2011".
    j.planAlt = neuVon == neuBis ? t(neuVon - 1) : QString(t(neuVon - 1) + u'/' + t(neuBis - 1));
    j.planNeu = neuVon == neuBis ? t(neuVon) : QString(t(neuVon) + u'/' + t(neuBis));
    return j;
}

QString AuswahlSql(const Eingaben& e, bool erweitert)
{
    const bool modus4 = e.abrModus == 4;
    QStringList z;
    z << QStringLiteral("select * from Konten") << QStringLiteral("where ONr=:IONR");
    // The narrow form leaves out class 15 and account 60100, because HausgeldSchreiben sums it and
    // the house money must not enter its own total.
    z << (erweitert ? QStringLiteral("and (KKLASSE=1 or KKLASSE=19 or KKLASSE=15)") : QStringLiteral("and (KKLASSE=1 or KKLASSE=19)"));
    z << (erweitert ? QStringLiteral("and (KKstNr<3 or knr=60100)") : QStringLiteral("and KKstNr<3"));
    if (modus4)
        z << QStringLiteral("and KBew = 'N'");
    if (e.nullWerte)
        z << QStringLiteral("and KWBRUTTO <> 0");
    if (e.nullAltUndNeu)
        z << QStringLiteral("and not (kwbrutto=0 and kwbruttoalt=0)");
    // The heating rows bypass every other condition of the selection.
    if (modus4) {
        z << QStringLiteral("and KBew = 'N'");
        // AND binds tighter than OR in SQL, so this branch stands alone and must repeat the house
        // condition; without it, heating accounts of other houses would be selected too.
        if (e.heizungIntern && e.hausArt == 1)
            z << QStringLiteral("or (BHEIZ='J' and KBew = 'N' and ONR=:IONR)");
    } else if (e.heizungIntern) {
        z << QStringLiteral("or (BHEIZ='J' and ONR=:IONR)");
    }
    // Ascending order puts 'J' before 'N', descending the reverse; the suffix goes to both KBEW
    // and KVERTEILUNG, while IFREI2 and KKLASSE stay ascending and rank first.
    const QString d = e.umlageZuerst ? QString() : QStringLiteral(" desc");
    if (e.sortierung != 0)
        z << QStringLiteral("order by IFREI2,KKLASSE,KBEW%1, KVERTEILUNG%1, KBEZ").arg(d);
    else
        z << QStringLiteral("order by IFREI2,KKLASSE,KBEW%1,KVERTEILUNG%1,KNR").arg(d);
    return z.join(u'\n');
}

QString VerteiltText(int knr, const db::DbValue& kuschlnr1, const std::function<QString(int slot)>& schluesselName)
{
    // The fallback -1 lies outside 1 to 99, so a row without a usable key gets a fixed text.
    // HeizungZusammenfassen sets the key to NULL, which is how the merged heating line comes to
    // show the reference text.
    const int slot = int(db::toInt(kuschlnr1, -1));
    if (slot >= 1 && slot <= 99)
        return schluesselName(slot);
    return knr == kGesWiplHausgeldKonto ? QString() : QStringLiteral("s. Heizk.-Abr.");
}

void AltUndGruppen(db::Connection& conn, const Eingaben& e, const std::function<Money(int knr)>& saldo)
{
    QString sql = QStringLiteral("select KNR, KKLASSE, RLPOS from KONTEN where ONR=:IONR "
                                 "and (((KKLASSE=1 or KKLASSE=19) and KKSTNR<3) or KKLASSE=15)");
    if (e.abrModus == 4)
        sql += QStringLiteral(" and KBEW='N'");
    struct Zeile
    {
        int knr;
        int klasse;
        bool ruecklage;
    };
    // The rows are collected first, so the reading query is finished before the balance callback
    // runs and the same table is updated.
    std::vector<Zeile> zeilen;
    {
        db::Query q(conn, sql + QStringLiteral(" order by KNR"));
        q.bind("IONR", e.onr);
        for (q.exec(); q.next();)
            zeilen.push_back({int(q.asInt(QStringLiteral("KNR"))), int(q.asInt(QStringLiteral("KKLASSE"))),
                              q.asInt(QStringLiteral("RLPOS"), 0) != 0});
    }
    db::Query u(conn, QStringLiteral("update konten set RFREI1=:RB,IFREI2=:FR where ONR=:IONR and KNR=:IKNR"));
    for (const Zeile& z : zeilen) {
        // The old year stands with the sign the plan gives the row: income and house money are
        // planned as credits (negative), so their balances keep their own credit sign.
        const Money wert = saldo(z.knr);
        // The reserve flag wins over the class: a class 19 account with RLPOS set lands in group
        // 2, not 3. AuswahlSql sorts by this number first.
        const int gruppe = z.ruecklage ? 2 : (z.klasse == 19 ? 3 : 1);
        u.bind("RB", wert.toDecimal()).bind("FR", gruppe).bind("IONR", e.onr).bind("IKNR", z.knr).exec();
    }
}

std::vector<HeizKonto> HeizungZusammenfassen(db::Connection& conn, int onr)
{
    // Name and key must be read before the update below overwrites them; this list is the only
    // copy HeizungZurueck can work from.
    std::vector<HeizKonto> konten;
    {
        db::Query q(conn, QStringLiteral("select KNR, KBEZ, KUSCHLNR1 from KONTEN where ONR=:IONR and BHEIZ='J' order by KNR"));
        q.bind("IONR", onr);
        for (q.exec(); q.next();)
            konten.push_back({int(q.asInt(QStringLiteral("KNR"))), q.value(QStringLiteral("KBEZ")), q.value(QStringLiteral("KUSCHLNR1"))});
    }
    // Both amounts stay zero when the house row is not found. Otherwise, heating 9000, hot water
    // 3000 and 500 from GESKWKOSTEN put 12500 on the first account and 0 on the others.
    Money kosten;
    Money geplant;
    {
        db::Query h(conn, QStringLiteral("select GESHEIZK, GESWWK, GESKWKOSTEN, WIPLHEIZK from OBJEKTE where ONR=:IONR"));
        h.bind("IONR", onr);
        if (h.execFirst()) {
            kosten = moneyOf(h, QStringLiteral("GESHEIZK")) + moneyOf(h, QStringLiteral("GESWWK")) +
                     moneyOf(h, QStringLiteral("GESKWKOSTEN"));
            geplant = moneyOf(h, QStringLiteral("WIPLHEIZK"));
        }
        h.close();
    }
    // Several heating accounts make one heating line: the first carries the values, so the plan
    // and the house money count the heating costs once.
    db::Query u(conn, QStringLiteral("update KONTEN set KBEZ='Heizkosten', KKSTNR=2, KUSCHLNR1=NULL, IFREI2=1, "
                                     "RFREI1=:RFREI1, KWBRUTTO=:KWBRUTTO, KVERTEILUNG='J' where ONR=:IONR and KNR=:IKNR"));
    for (size_t i = 0; i < konten.size(); ++i) {
        const bool erster = i == 0;
        u.bind("RFREI1", (erster ? kosten : Money()).toDecimal())
            .bind("KWBRUTTO", (erster ? geplant : Money()).toDecimal())
            .bind("IONR", onr)
            .bind("IKNR", konten[i].knr)
            .exec();
    }
    return konten;
}

void HeizungZurueck(db::Connection& conn, int onr, const std::vector<HeizKonto>& konten)
{
    db::Query u(conn, QStringLiteral("update KONTEN set KBEZ=:KBEZ, KUSCHLNR1=:KUSCHLNR1, KKSTNR=3 where ONR=:IONR and KNR=:IKNR"));
    for (const HeizKonto& k : konten)
        u.bind("KBEZ", k.kbez).bind("KUSCHLNR1", k.kuschlnr1).bind("IONR", onr).bind("IKNR", k.knr).exec();
    conn.commitRetaining();
}

Money HausgeldSchreiben(db::Connection& conn, int onr, QueryDataset& auswahl)
{
    // Expects the narrow selection to be open and moves its current row. Costs of 12000 and income
    // of -2000 give a sum of 10000, stored as -10000 on the house-money account; an empty
    // selection stores 0.
    Money summe;
    for (int r = 0; r < auswahl.rowCount(); ++r) {
        auswahl.setCurrentRow(r);
        summe += moneyOfValue(auswahl.fieldValue(QStringLiteral("KWBRUTTO")));
    }
    db::Query u(conn, QStringLiteral("update konten set KWBRUTTO=:KWBRUTTO,IFREI2=3 where ONR=:IONR and KNR=:IKNR"));
    u.bind("KWBRUTTO", (-summe).toDecimal()).bind("IONR", onr).bind("IKNR", kGesWiplHausgeldKonto).exec();
    conn.commitRetaining();
    return summe;
}

void Drucken(db::Connection& conn, const Eingaben& e, QueryDataset& auswahl, const std::function<Money(int knr)>& saldo,
             const std::function<void()>& drucken)
{
    AltUndGruppen(conn, e, saldo);
    std::vector<HeizKonto> heizung;
    // Has to follow AltUndGruppen, since both write RFREI1 and IFREI2 and the merged heating
    // values must be the ones that remain.
    if (e.heizungIntern)
        heizung = HeizungZusammenfassen(conn, e.onr);
    // From here on the preparation is committed, so a later rollback no longer undoes the heating
    // merge and the restore has to be written explicitly.
    conn.commitRetaining();
    try {
        auswahl.setSql(AuswahlSql(e, false));
        auswahl.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(e.onr)));
        auswahl.open();
        HausgeldSchreiben(conn, e.onr, auswahl);
        // The selection is opened again after the house money was written, so the report reads the
        // new amount on 60100.
        auswahl.setSql(AuswahlSql(e, true));
        auswahl.open();
        drucken();
    } catch (...) {
        // Whatever failed, the heating accounts get their own name and key back.
        try {
            // Clears unfinished changes first, so that the commit inside HeizungZurueck does not
            // store them. An error during this restore is swallowed, and the caller receives the
            // original one.
            conn.rollbackRetaining();
            if (e.heizungIntern)
                HeizungZurueck(conn, e.onr, heizung);
        } catch (...) {
        }
        auswahl.close();
        throw;
    }
    if (e.heizungIntern)
        HeizungZurueck(conn, e.onr, heizung);
    auswahl.close();
}

} // namespace kovaro::geswipl
