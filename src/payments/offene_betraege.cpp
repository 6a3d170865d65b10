/*
 * Recomputes what is still open on charges from the payments booked to them. In buchung a row with
 * an OPBETRAG is a charge, one with null is a payment, and OPNR ties both together; the whole
 * calculation rests on that. `Run` goes through these groups: unpaid ones get their full amount,
 * single postings the remainder, and split ones pass to `berechneSplit`, which spreads amounts and
 * payments over eight slots. The split heads are aligned last, because they take the sum of the
 * corrected parts. Changed groups are committed one at a time, so an interrupted run keeps what it
 * has finished.
 */
#include "payments/offene_betraege.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/money.h"
#include "foundation/numbers.h"

#include <cmath>
#include <set>
#include <vector>

namespace kovaro {

using db::Query;

namespace {

// Both ends count. The result decides which side of a part posting supplies its account and
// whether a payment is added or taken off.
bool obIstPersonenKlasse(int64_t klasse)
{
    return klasse >= 60 && klasse <= 64;
}

db::Decimal obBetragDecimal(double betrag)
{
    return Money::fromDouble(betrag).toDecimal();
}

// The table name is inserted as text because SQL parameters can stand for values alone; the
// callers pass the fixed names of two tables that share BNR and OPBETRAG.
void obSetzeOpBetrag(db::Connection& conn, const char* tabelle, int bnr, double betrag)
{
    Query q(conn, QStringLiteral("update %1 set OPBETRAG=:OPBETRAG where BNR=:BNR").arg(QLatin1String(tabelle)));
    q.bind("OPBETRAG", obBetragDecimal(betrag)).bind("BNR", bnr).exec();
}

// `anzahl` counts the charges under one OPNR; more than one is treated as a split posting.
struct ObOffenerPostenGruppe
{
    int opnr = 0;
    int anzahl = 0;
    double betrag = 0, opBetrag = 0;
};

} // namespace

// 60010 and 60110 give 2, 60070 and 60170 give 8. Other accounts fall to 1, so the result is
// always a usable slot and never signals an unknown account.
int ZahlartIndex(int knr)
{
    for (int k = 2; k <= 8; ++k)
        if (knr == 60000 + 10 * (k - 1) || knr == 60100 + 10 * (k - 1))
            return k;
    return 1;
}

QStringList OffeneBetraegeJahre(int aktuellesJahr)
{
    QStringList jahre;
    for (int j = 1997; j <= aktuellesJahr; ++j)
        jahre << QString::number(j);
    return jahre;
}

// A year that is not a number or a month outside 1 to 12 leads to the fixed fallback date, so the
// result is always valid.
QDate OffeneBetraegeAbDatum(int monat, const QString& jahr)
{
    bool ok = false;
    const int j = jahr.trimmed().toInt(&ok);
    const QDate d = ok ? QDate(j, monat, 1) : QDate();
    return d.isValid() ? d : QDate(2006, 1, 1);
}

QString OffeneBetraegeErgebnis::meldung() const
{
    QString text = QStringLiteral("Mahnliste für alle Häuser wurde aktualisiert.");
    if (!uebersprungen.isEmpty()) {
        QStringList nummern;
        for (int nr : uebersprungen)
            nummern << QString::number(nr);
        text += QStringLiteral("\n\nNicht geändert wurden die Split-Buchungen mit mehr als acht Zahlarten (Buchungsnr. ") +
                nummern.join(QStringLiteral(", ")) + QStringLiteral(").");
    }
    return text;
}

// Fills the slots from the parts of a split and returns the sum of their amounts, including parts
// that found no slot.
double OffeneBetraegeNeuberechnung::LeseTeilposten(int splitNr, Zahlartslots& platz)
{
    // Slots run from 1 to 8 and position 0 stays unused. `bezahlt` and `ueberlauf` are not reset
    // here, so a fresh object is needed per split, as `berechneSplit` creates it.
    for (int k = 1; k <= 8; ++k) {
        platz.teil[size_t(k)] = platz.mwst[size_t(k)] = 0;
        platz.bnr[size_t(k)] = platz.konto[size_t(k)] = platz.onr[size_t(k)] = platz.klasse[size_t(k)] = 0;
        platz.text[size_t(k)].clear();
    }
    // The order matters: parts without a person class on the debit side are numbered in sequence,
    // so another order would put them in other slots.
    Query q(m_conn, QStringLiteral("select bnr,onrsoll, onrhaben, ksoll,khaben,artsoll,arthaben,datum,betrag,opbetrag,text,mwst,"
                                   "belegnr from buchung where SPLITNR=:SPLITNR and OPBETRAG IS NOT NULL order by khaben"));
    q.bind("SPLITNR", splitNr);
    double summe = 0;
    int slot = 0;
    for (q.exec(); q.next();) {
        const bool belastung = obIstPersonenKlasse(q.asInt(QStringLiteral("ARTSOLL")));
        // A charge goes to the slot of its credit account; another row takes the one after the
        // previous row's slot, so after slot 4 comes 5.
        slot = belastung ? ZahlartIndex(int(q.asInt(QStringLiteral("KHABEN")))) : slot + 1;
        const double betrag = RoundBetrag(q.asDouble(QStringLiteral("BETRAG")));
        summe += betrag;
        if (slot > 8) {
            platz.ueberlauf = true;
            continue;
        }
        const auto k = size_t(slot);
        platz.konto[k] = int(q.asInt(belastung ? QStringLiteral("KHABEN") : QStringLiteral("KSOLL")));
        platz.onr[k] = int(q.asInt(belastung ? QStringLiteral("ONRHABEN") : QStringLiteral("ONRSOLL")));
        platz.klasse[k] = int(q.asInt(belastung ? QStringLiteral("ARTHABEN") : QStringLiteral("ARTSOLL")));
        platz.teil[k] = betrag;
        platz.mwst[k] = RoundBetrag(q.asDouble(QStringLiteral("MWST")));
        platz.bnr[k] = int(q.asInt(QStringLiteral("BNR")));
        platz.text[k] = q.asString(QStringLiteral("TEXT"));
    }
    return summe;
}

void OffeneBetraegeNeuberechnung::AddiereZahlung(const Query& zahlung, Zahlartslots& platz)
{
    // A payment with a person class on the debit side runs the other way: an amount of 50 lowers
    // the paid total by 50.
    const double s = obIstPersonenKlasse(zahlung.asInt(QStringLiteral("ARTSOLL"))) ? -1.0 : 1.0;
    const int64_t artOp = zahlung.asInt(QStringLiteral("ARTOP"));
    // With ARTOP set, the payment belongs to one slot, given by KNROP. Otherwise its shares are
    // read from BUCHZAHL and spread below.
    if (artOp != 0) {
        const int slot = ZahlartIndex(int(zahlung.asInt(QStringLiteral("KNROP"))));
        platz.bezahlt[size_t(slot)] += RoundBetrag(s * zahlung.asDouble(QStringLiteral("BETRAG")));
        return;
    }
    Query z(m_conn, QStringLiteral("select * from buchzahl where BNR=:BNR"));
    z.bind("BNR", zahlung.asInt(QStringLiteral("BNR")));
    int slot = 0;
    for (z.exec(); z.next();) {
        const int64_t art = z.asInt(QStringLiteral("ARTOP"));
        slot = (art >= 10 && art <= 12) ? ZahlartIndex(int(z.asInt(QStringLiteral("KNR")))) : slot + 1;
        if (slot > 8) {
            platz.ueberlauf = true;
            continue;
        }
        platz.bezahlt[size_t(slot)] += RoundBetrag(s * z.asDouble(QStringLiteral("BETRAG")));
    }
}

// Returns false when an amount found no slot. That is tested before the first update, so a skipped
// split stays exactly as it was.
bool OffeneBetraegeNeuberechnung::berechneSplit(int splitNr, double neu)
{
    Zahlartslots platz;
    (void)LeseTeilposten(splitNr, platz);
    {
        Query z(m_conn, QStringLiteral("select bnr,betrag,artop,knrop,artsoll,arthaben from buchung where OPNR=:OPNR and "
                                       "OPBETRAG IS NULL"));
        z.bind("OPNR", splitNr);
        // The payments are read first: AddiereZahlung reads BUCHZAHL while this cursor is open.
        for (z.exec(); z.next();)
            AddiereZahlung(z, platz);
    }
    if (platz.ueberlauf)
        return false;

    obSetzeOpBetrag(m_conn, "splitbuch", splitNr, neu);
    // What stays open per slot; what is open in a slot without a part posting goes to the first
    // slot that has one. The values are settled before anything is written, whatever the order.
    std::array<double, 9> offen{};
    int erster = 0;
    for (int k = 1; k <= 8; ++k)
        if (platz.bnr[size_t(k)] != 0 && erster == 0)
            erster = k;
    for (int k = 1; k <= 8; ++k) {
        // Parts of 100 in slot 1 and 50 in slot 2, with 60, 50 and 10 paid in slots 1 to 3, leave
        // 40, 0 and -10. Slot 3 has no part, so its -10 moves to slot 1, which ends at 30.
        double o = platz.teil[size_t(k)] - platz.bezahlt[size_t(k)];
        if (std::abs(o) < 0.0001)
            o = 0;
        if (platz.bnr[size_t(k)] != 0)
            offen[size_t(k)] += o;
        else if (o != 0 && erster != 0)
            offen[size_t(erster)] += o;
    }
    for (int k = 1; k <= 8; ++k)
        if (platz.bnr[size_t(k)] != 0)
            obSetzeOpBetrag(m_conn, "buchung", platz.bnr[size_t(k)], RoundBetrag(offen[size_t(k)]));
    return true;
}

OffeneBetraegeErgebnis OffeneBetraegeNeuberechnung::Run(const QDate& ab)
{
    OffeneBetraegeErgebnis e;
    std::vector<ObOffenerPostenGruppe> gruppen;
    {
        // Read completely before the loop, which changes the OPBETRAG summed here. The start date
        // limits the charges; the payments below are summed without a date.
        Query q(m_conn, QStringLiteral("select opnr, count(opnr) as anz, sum(betrag) as betrag, sum(opbetrag) as opbetrag from "
                                       "buchung where (opnr is not null) and (opbetrag is not null) and artsoll<>1 and "
                                       "datum>=:DT group by opnr"));
        q.bind("DT", ab);
        for (q.exec(); q.next();)
            gruppen.push_back({int(q.asInt(QStringLiteral("OPNR"))), int(q.asInt(QStringLiteral("ANZ"))),
                               RoundBetrag(q.asDouble(QStringLiteral("BETRAG"))),
                               RoundBetrag(q.asDouble(QStringLiteral("OPBETRAG")))});
    }
    Query zahlungen(m_conn, QStringLiteral("select sum(betrag) as betrag, count(*) as anz from buchung where OPNR=:OPNR and "
                                           "opbetrag is null"));
    // These payments are already in the plain sum with the wrong sign for this purpose, so twice
    // their amount is taken off: 50 counts as 50 - 100 = -50.
    Query korrektur(m_conn, QStringLiteral("select -sum(betrag)*2 as betrag from buchung where OPNR=:OPNR and opbetrag is null "
                                           "and (Artsoll>=60 and Arthaben<=64) and artsoll<>71"));
    std::set<int> uebersprungen;
    const int anzahl = int(gruppen.size());
    for (int n = 0; n < anzahl; ++n) {
        const ObOffenerPostenGruppe& g = gruppen[size_t(n)];
        if (fortschritt)
            fortschritt(n, anzahl);
        ++e.gruppen;
        zahlungen.bind("OPNR", g.opnr);
        double summe = 0;
        int64_t anzZahlungen = 0;
        if (zahlungen.execFirst()) {
            summe = zahlungen.asDouble(QStringLiteral("BETRAG"));
            anzZahlungen = zahlungen.asInt(QStringLiteral("ANZ"));
        }
        zahlungen.close();
        bool geschrieben = false;
        // No payments means no row with a null OPBETRAG in this group, so the update below cannot
        // turn a payment into a charge.
        if (anzZahlungen == 0) {
            // Only rows that differ are written: an item that is right needs no commit of its own.
            Query b(m_conn, QStringLiteral("update buchung set OPBETRAG=BETRAG where OPNR=:OPNR and OPBETRAG is distinct from BETRAG"));
            b.bind("OPNR", g.opnr).exec();
            Query s(m_conn, QStringLiteral("update splitbuch set OPBETRAG=BETRAG where BNR=:BNR and OPBETRAG is distinct from BETRAG"));
            s.bind("BNR", g.opnr).exec();
            geschrieben = b.rowsAffected() > 0 || s.rowsAffected() > 0;
            if (b.rowsAffected() > 0)
                ++e.geaendert;
        } else {
            korrektur.bind("OPNR", g.opnr);
            const double c = korrektur.execFirst() ? korrektur.asDouble(QStringLiteral("BETRAG")) : 0;
            korrektur.close();
            const double bezahlt = RoundBetrag(summe + c);
            // Charges of 300 with 120 paid leave 180. It is written if the stored sum differs by
            // more than 0.001, which keeps rounding residues from causing updates.
            const double neu = g.betrag - bezahlt;
            if (std::abs(neu - g.opBetrag) > 0.001) {
                if (g.anzahl <= 1) {
                    // Uses the OPNR as the posting's number, which relies on a single charge
                    // carrying its own BNR as OPNR.
                    obSetzeOpBetrag(m_conn, "buchung", g.opnr, neu);
                    ++e.geaendert;
                    geschrieben = true;
                } else if (berechneSplit(g.opnr, neu)) {
                    ++e.geaendert;
                    geschrieben = true;
                } else {
                    // Remembered for the message and also to keep the head alignment below away
                    // from this split.
                    uebersprungen.insert(g.opnr);
                }
            }
        }
        if (geschrieben)
            m_conn.commitRetaining();
    }

    std::vector<std::pair<int, db::Decimal>> koepfe;
    {
        // Not limited by the start date, so older splits are aligned as well. SUM passes over the
        // null OPBETRAG of payments, leaving the parts alone to be compared with the head.
        Query q(m_conn, QStringLiteral("select splitbuch.bnr,sum(buchung.opbetrag) as BUCH_OP from splitbuch,buchung where "
                                       "buchung.opnr=splitbuch.bnr group by splitbuch.bnr,splitbuch.betrag,splitbuch.opbetrag "
                                       "having (splitbuch.opbetrag<>sum(buchung.opbetrag))"));
        for (q.exec(); q.next();) {
            const int bnr = int(q.asInt(QStringLiteral("BNR")));
            if (!uebersprungen.contains(bnr))
                koepfe.emplace_back(bnr, q.asDecimal(QStringLiteral("BUCH_OP")));
        }
    }
    for (const auto& [bnr, betrag] : koepfe) {
        Query(m_conn, QStringLiteral("update splitbuch set OPBETRAG=:OPBETRAG where BNR=:BNR")).bind("OPBETRAG", betrag).bind("BNR", bnr).exec();
        ++e.koepfe;
    }
    m_conn.commitRetaining();
    // The set has removed duplicates and sorted the numbers, so the message lists them in
    // ascending order.
    e.uebersprungen = QList<int>(uebersprungen.begin(), uebersprungen.end());
    return e;
}

} // namespace kovaro
