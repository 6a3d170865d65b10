/*
 * Keeps the eight payment-type slots of an open item and converts between them and the BUCHUNG,
 * SPLITBUCH and BUCHZAHL data. LoadSplitParts fills a slot table from the open parts of a split
 * item, and the writers of payments then work from the shares held there. BuchzahlSlotFolge takes
 * the opposite way and puts stored payment rows back on slots, so that paid and open amounts line
 * up by index. AllocateOffset compares two such sets of amounts when a credit is set against
 * debts. Index 0 of the arrays stays unused, so loops run from 1 to 8.
 */
#include "bookkeeping/op_teile.h"

#include "bookkeeping/konto_klassen.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

#include <algorithm>

namespace kovaro {

using db::Query;

OPTeileTabelle OPTeile;

void OPTeileTabelle::Clear()
{
    m_slots.fill(OPTeil{});
}

Money OPTeileTabelle::ZahlungSumme() const
{
    Money s;
    for (int i = 1; i <= 8; ++i)
        s += m_slots[size_t(i)].Zahlung;
    return s;
}

Money OPTeileTabelle::OPSumme() const
{
    Money s;
    for (int i = 1; i <= 8; ++i)
        s += m_slots[size_t(i)].OPBetrag;
    return s;
}

SlotBetraege OPTeileTabelle::Zahlungen() const
{
    SlotBetraege z{};
    for (int i = 1; i <= 8; ++i)
        z[size_t(i)] = m_slots[size_t(i)].Zahlung;
    return z;
}

void OPTeileTabelle::SetZahlungen(const SlotBetraege& betraege)
{
    for (int i = 1; i <= 8; ++i)
        m_slots[size_t(i)].Zahlung = betraege[size_t(i)];
}

void OPTeileTabelle::PublishZahlartKonten(TVars& vars) const
{
    for (int i = 1; i <= 8; ++i)
        vars.ZahlartKonten[size_t(i)] = m_slots[size_t(i)].KNR;
}

// Distance 0 needs no match because it ends in the fallback anyway. 60030 is 30 above 60000 and
// gives slot 4; 60120 is too far from 60000, is 20 above 60100 and gives slot 3. 60005 and 60080
// match neither base and give slot 1.
int ZahlartSlot(int knr)
{
    for (int basis : {60000, 60100}) {
        const int abstand = knr - basis;
        if (abstand >= 10 && abstand <= 70 && abstand % 10 == 0)
            return abstand / 10 + 1;
    }
    return 1;
}

// Accepts distance 0 as well, which ZahlartSlot cannot report: its answer 1 stands for 60000,
// 60100 and every unrelated account alike.
bool IstZahlartKonto(int knr)
{
    for (int basis : {60000, 60100}) {
        const int abstand = knr - basis;
        if (abstand >= 0 && abstand <= 70 && abstand % 10 == 0)
            return true;
    }
    return false;
}

namespace {
// A row with an open amount is a part of the item; payments carry NULL there and stay out. The
// order by KHABEN also decides which slot a part without a payment-type account gets in
// LoadSplitParts.
const QString kTeileSql = QStringLiteral(
    "SELECT BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, DATUM, BETRAG, OPBETRAG, TEXT, MWST, BELEGNR "
    "FROM BUCHUNG WHERE SPLITNR = :SPLITNR AND OPBETRAG IS NOT NULL ORDER BY KHABEN");
}

Money LoadSplitParts(db::Connection& conn, OPTeileTabelle& teile, int splitNr, bool betragStattOffen)
{
    teile.Clear();
    Query q(conn, kTeileSql);
    q.bind("SPLITNR", splitNr);
    Money summe;
    int naechster = 1;
    for (q.exec(); q.next();) {
        const int artSoll = int(q.asInt(QStringLiteral("ARTSOLL"), -1));
        int slot;
        OPTeil t;
        // The payment type of a debtor part is on its credit side. For other parts the debit
        // account is the one to keep.
        if (KontoKlasse::Debitor(artSoll)) {
            t.KNR = int(q.asInt(QStringLiteral("KHABEN")));
            t.ONR = int(q.asInt(QStringLiteral("ONRHABEN")));
            t.Art = int(q.asInt(QStringLiteral("ARTHABEN"), 0));
            slot = ZahlartSlot(t.KNR);
        } else {
            // The table has no ninth place. The part is passed over before its amount is added, so
            // it is missing from the returned sum too.
            if (naechster > 8)
                continue;
            t.KNR = int(q.asInt(QStringLiteral("KSOLL")));
            t.ONR = int(q.asInt(QStringLiteral("ONRSOLL")));
            t.Art = artSoll;
            slot = naechster++;
        }
        t.OPBetrag = moneyOf(q, betragStattOffen ? QStringLiteral("BETRAG") : QStringLiteral("OPBETRAG"));
        // The share starts out as payment in full; a caller that pays less lowers it afterwards.
        t.Zahlung = t.OPBetrag;
        t.Mwst = q.asDouble(QStringLiteral("MWST"));
        t.BNR = int(q.asInt(QStringLiteral("BNR")));
        t.Text = q.asString(QStringLiteral("TEXT"));
        summe += t.OPBetrag;
        teile[slot] = t;
    }
    return summe;
}

// The previous slot is remembered between calls, so one object serves one result set, read in
// order. ARTOP 11 with account 60020 gives slot 3, and a following row of another class gives slot
// 4. From slot 8 on, further rows of that kind stay on 8.
int BuchzahlSlotFolge::next(int artOP, int knr)
{
    m_letzter = artOP >= 10 && artOP <= 12 ? ZahlartSlot(knr) : std::min(m_letzter + 1, 8);
    return m_letzter;
}

SlotSumme PaymentSlotsOfPayment(db::Connection& conn, int bnr)
{
    SlotSumme r;
    BuchzahlSlotFolge folge;
    Query q(conn, QStringLiteral("SELECT KNR, BETRAG, ARTOP FROM BUCHZAHL WHERE BNR = :BNR ORDER BY NR"));
    q.bind("BNR", bnr);
    for (q.exec(); q.next();) {
        const Money betrag = moneyOf(q, QStringLiteral("BETRAG"));
        r.slot[size_t(folge.next(int(q.asInt(QStringLiteral("ARTOP"), -1)), int(q.asInt(QStringLiteral("KNR")))))] = betrag;
        r.summe += betrag;
    }
    return r;
}

SlotSumme PaidSlotsOfOpenItem(db::Connection& conn, int opNr)
{
    SlotSumme r;
    BuchzahlSlotFolge folge;
    Query q(conn, QStringLiteral("SELECT Z.KNR, Z.BETRAG, Z.ARTOP, Z.OPNR, B.BANKNRSOLL, B.BANKNRHABEN, B.OPBETRAG "
                                 "FROM BUCHZAHL Z, BUCHUNG B "
                                 "WHERE Z.BNR IN (SELECT BNR FROM BUCHUNG WHERE OPNR = :OPNR AND OPBETRAG IS NULL) "
                                 "AND Z.BNR = B.BNR ORDER BY Z.NR"));
    q.bind("OPNR", opNr);
    for (q.exec(); q.next();) {
        const int slot = folge.next(int(q.asInt(QStringLiteral("ARTOP"), -1)), int(q.asInt(QStringLiteral("KNR"))));
        const Money betrag = moneyOf(q, QStringLiteral("BETRAG"));
        // PostOffset stores its shares with the sign of the posting, so an offset of 30 against a
        // debt is a row of -30. Turning the sign makes it count as 30 paid, next to ordinary
        // receipts.
        const bool verrechnung = !q.isNull(QStringLiteral("OPNR")) && q.isNull(QStringLiteral("OPBETRAG")) &&
                                 q.isNull(QStringLiteral("BANKNRSOLL")) && q.isNull(QStringLiteral("BANKNRHABEN"));
        r.slot[size_t(slot)] += verrechnung ? -betrag : betrag;
    }
    // Added up from the finished slots so that the total carries the turned signs as well.
    for (int i = 1; i <= 8; ++i)
        r.summe += r.slot[size_t(i)];
    return r;
}

OffenerPostenSummen OpenItemTotals(db::Connection& conn, int opNr)
{
    auto summe = [&](const QString& sql) {
        Query q(conn, sql);
        q.bind("OPNR", opNr);
        const Money m = q.execFirst() ? moneyOf(q, QStringLiteral("BETRAG")) : Money();
        q.close();
        return m;
    };
    OffenerPostenSummen r;
    // Every row of the item counts, a supplier invoice's (a cost account on its debit side) too.
    r.soll = summe(QStringLiteral("SELECT SUM(BETRAG) AS BETRAG FROM BUCHUNG WHERE OPNR = :OPNR AND OPBETRAG IS NOT NULL"));
    // The first sum counts every payment once with plus. Taking the rows of the class condition
    // off twice leaves them with minus: payments of 100 and 30, with the 30 meeting the condition,
    // give 130 - 60 = 70.
    r.bezahlt = summe(QStringLiteral("SELECT SUM(BETRAG) AS BETRAG FROM BUCHUNG WHERE OPNR = :OPNR AND OPBETRAG IS NULL")) +
                summe(QStringLiteral("SELECT -SUM(BETRAG) * 2 AS BETRAG FROM BUCHUNG WHERE OPNR = :OPNR AND OPBETRAG IS NULL "
                                     "AND (ARTSOLL >= 60 AND ARTHABEN <= 64) AND ARTSOLL <> 71"));
    return r;
}

QList<SplitGridZeile> FillSplitGridFromOpenItem(db::Connection& conn, TVars& vars, int splitNr)
{
    QList<SplitGridZeile> zeilen;
    Query q(conn, kTeileSql);
    q.bind("SPLITNR", splitNr);
    for (q.exec(); q.next();) {
        SplitGridZeile z;
        const int onr = int(q.asInt(QStringLiteral("ONRSOLL")));
        z.Haus = QStringLiteral("%1").arg(onr, 3, 10, QLatin1Char('0'));
        z.Konto = int(q.asInt(QStringLiteral("KSOLL")));
        z.BelegNr = q.isNull(QStringLiteral("BELEGNR")) ? QString() : QString::number(q.asInt(QStringLiteral("BELEGNR")));
        z.Text = q.asString(QStringLiteral("TEXT"));
        z.Mwst = FormatFloat(QStringLiteral("#,##0.00"), q.asDecimal(QStringLiteral("MWST"))) + u'%';
        z.betrag = moneyOf(q, QStringLiteral("OPBETRAG"));
        z.Betrag = z.betrag.toString();
        zeilen << z;
    }
    // The names are looked up once the reading loop is through. The padded house text converts
    // back to its number, "007" to 7.
    for (SplitGridZeile& z : zeilen)
        vars.GetKontoBez(z.Haus.toInt(), z.Konto, z.KontoBez);
    return zeilen;
}

bool IsBankPaymentPosting(int artSoll, int artHaben)
{
    return (artHaben == 20 && (artSoll == 1 || artSoll == 71)) ||
           (artSoll == 20 && (artHaben == 19 || KontoKlasse::Debitor(artHaben)));
}

// Slots are served in ascending order, so an early shortage can use up what a later slot needed.
// With p = 50, 100 and q = 80, 100, slot 1 takes its 50 and 30 from slot 2; slot 2 then finds only
// 70. The result is 50, 100, and 30 of q is dropped.
SlotBetraege AllocateOffset(const SlotBetraege& p, const SlotBetraege& q)
{
    SlotBetraege b{}, a{}, r{};
    for (size_t i = 1; i <= 8; ++i) {
        b[i] = p[i].abs();
        a[i] = q[i].abs();
    }
    for (size_t i = 1; i <= 8; ++i) {
        if (b[i] >= a[i]) {
            r[i] += a[i];
            b[i] -= a[i];
            continue;
        }
        Money rest = a[i];
        if (!b[i].isZero()) {
            rest = a[i] - b[i];
            r[i] += b[i];
            b[i] = Money();
        }
        // The search starts at slot 1 again, not behind slot i, because earlier slots may still
        // have something left.
        for (size_t j = 1; j <= 8 && !rest.isZero(); ++j) {
            if (b[j].isZero())
                continue;
            if (b[j] >= rest) {
                r[j] += rest;
                b[j] -= rest;
                rest = Money();
            } else {
                r[j] += b[j];
                rest -= b[j];
                b[j] = Money();
            }
        }
    }
    return r;
}

} // namespace kovaro
