/*
 * Writes the postings that pay, offset or convert open items. BookSollManuell is the entry for a
 * single item: it opens the unit of work, lets the payment dialog fill a PaymentReceipt and passes
 * the outcome to PayOpenItem, PaySeveralOpenItems, OffsetCredit or ConvertCredit. The payment of a
 * split item is one posting on its head plus a BUCHZAHL row and a lowered open amount per part,
 * taken from the shared table OPTeile. That table therefore has to hold the slots of exactly the
 * item being paid when PayOpenItem runs. The commit is made in BookSollManuell, so other callers
 * need a unit of work of their own.
 */
#include "bookkeeping/pay_open_item.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_klassen.h"
#include "bookkeeping/payment_context.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace kovaro {

using db::Query;

namespace {

// A column absent from the result set gives `sonst`, so FromQuery can read queries that select
// different columns.
int intOr(const Query& q, const QString& column, int sonst)
{
    return q.columnIndex(column) < 0 ? sonst : int(q.asInt(column, sonst));
}

// Records the share of one part in payment `bnr`. `opNr` is the BNR of the part, not of the split
// head, and `knr`, `artOP` and `mwstOP` come from that part.
void buchzahlSchreiben(db::Connection& conn, int bnr, int knr, Money betrag, int opNr, int artOP, double mwstOP)
{
    Query q(conn, QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR, ARTOP, MWSTOP) "
                                 "VALUES (:BNR, :KNR, :BETRAG, :OPNR, :ARTOP, :MWSTOP)"));
    q.bind("BNR", bnr).bind("KNR", knr).bind("BETRAG", betrag.toDecimal()).bind("OPNR", opNr).bind("ARTOP", artOP);
    q.bind("MWSTOP", db::Decimal::fromDouble(mwstOP, 2)).exec();
}

// The subtraction is done by the database on the stored value, and a negative amount raises the
// open amount. Only the BUCHUNG row is changed, not the head in SPLITBUCH.
void offenSenken(db::Connection& conn, int bnr, Money betrag)
{
    Query q(conn, QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - :RBETRAG WHERE BNR = :BNR"));
    q.bind("RBETRAG", betrag.toDecimal()).bind("BNR", bnr).exec();
}

/// The household-services shares of an item go to the posting that replaces it.
void hdAnteileUebergeben(db::Connection& conn, int vonBnr, int anBnr)
{
    Query q(conn, QStringLiteral("UPDATE HDBUCH SET BNR = :BNR WHERE BNR = :BNR1"));
    q.bind("BNR", anBnr).bind("BNR1", vonBnr).exec();
}

// Turns the negative result of a failed write into an exception, so that no caller goes on to
// lower open amounts or delete an invoice without its payment. `opNr` goes both ways:
// ConvertCredit passes -1 and uses the value it finds there for the next posting.
int zahlungSchreiben(PaymentContext& ctx, const TBuchungDaten& b, int& opNr)
{
    const int bnr = ctx.dm2().WriteBuchung(b, opNr);
    if (bnr < 0)
        throw std::runtime_error("Die Buchung wurde nicht geschrieben.");
    return bnr;
}

/// The fields every payment of the context shares: voucher and statement numbers.
TBuchungDaten basis(const PaymentContext& ctx)
{
    TBuchungDaten b;
    b.BelegNr = ctx.Beleg().wert();
    b.KAuszugNr = ctx.AktKAuszugNr;
    b.KAuszugBlatt = ctx.AktKAuszugBlatt;
    return b;
}

bool mitZahlungsartBuchzahl(int knr)
{
    // The owners' payment kinds move with their split head as the residents' do.
    return (knr >= 60000 && knr <= 60080) || (knr >= 60100 && knr <= 60170);
}

// Pays every open item of a collector with a posting of its own, tied together by a new LBNR.
// `betrag` is recorded in SLEVBUCH only; each posting takes the open amount of its item. Returns
// the last posting written, or -1 when there was none.
int sammlerBezahlen(PaymentContext& ctx, const OffenerPosten& row, int bank, SammlerZaehler& sammler, Money betrag,
                    const QDate& datum, ProgressReporter* fortschritt)
{
    db::Connection& c = ctx.conn();
    ++sammler.zaehler;

    struct Posten
    {
        int onr = 0, bnr = 0, splitNr = -1, kSoll = 0, artSoll = 0, artOP = 0, knrOP = 0;
        Money betrag;
        QDate datum;
        double mwst = 0;
        QString text, kontoText;
    };
    QList<Posten> posten;
    {
        // The first half reads single items with the open amount of the posting, the second split
        // items with the open amount of their head in SPLITBUCH. Items at or below 0 stay out.
        // ORDER BY 1 sorts by house, on which the loop below relies.
        Query q(c, QStringLiteral(
                       "SELECT ONRSOLL, KSTRSOLL, OPBETRAG AS BETRAG, SPLITNR, BNR, KSOLL, ARTSOLL, DATUM, MWST, TEXT, LBNR, OPNR, "
                       "ARTHABEN AS ARTOP, KHABEN AS KNROP, MWST AS MWSTOP FROM BUCHUNG "
                       "WHERE LBNR = :IBNR AND OPBETRAG > 0 AND SPLITNR IS NULL "
                       "UNION SELECT ONRSOLL, KSTRSOLL, SPLITBUCH.OPBETRAG AS BETRAG, SPLITNR, SPLITBUCH.BNR, KSOLL, ARTSOLL, DATUM, "
                       "MWST, TEXT, BUCHUNG.LBNR, OPNR, ARTHABEN AS ARTOP, KHABEN AS KNROP, MWST AS MWSTOP FROM BUCHUNG, SPLITBUCH "
                       "WHERE BUCHUNG.LBNR = :IBNR AND SPLITBUCH.OPBETRAG > 0 AND BUCHUNG.BNR = SPLITBUCH.BNR ORDER BY 1"));
        q.bind("IBNR", row.LBNR);
        for (q.exec(); q.next();) {
            Posten p;
            p.onr = int(q.asInt(QStringLiteral("ONRSOLL")));
            p.kontoText = q.asString(QStringLiteral("KSTRSOLL")).trimmed();
            p.betrag = moneyOf(q, QStringLiteral("BETRAG"));
            // -1 marks an item that is not split and selects the short way in the posting loop.
            p.splitNr = int(q.asInt(QStringLiteral("SPLITNR"), -1));
            p.bnr = int(q.asInt(QStringLiteral("BNR")));
            p.kSoll = int(q.asInt(QStringLiteral("KSOLL")));
            p.artSoll = int(q.asInt(QStringLiteral("ARTSOLL")));
            p.datum = q.asDate(QStringLiteral("DATUM"));
            p.mwst = q.asDouble(QStringLiteral("MWSTOP"));
            p.text = q.asString(QStringLiteral("TEXT"));
            p.artOP = int(q.asInt(QStringLiteral("ARTOP")));
            p.knrOP = int(q.asInt(QStringLiteral("KNROP")));
            posten << p;
        }
    }

    if (!ctx.Online && fortschritt) {
        fortschritt->setText(QStringLiteral("Sammel-LEV: %1 von %2").arg(sammler.zaehler).arg(sammler.anzahl));
        // Each item advances the bar by its part of 100, with 8 items 12.5. The check keeps an
        // empty collector from dividing by zero.
        fortschritt->setStep(posten.isEmpty() ? 100.0 : 100.0 / double(posten.size()));
    }

    // The payments get a collector number of their own. The number of the collector being paid
    // goes into OPNR of the new SLEVBUCH row and links the two.
    const int lbnr = int(ctx.vars().mainDM->NextGeneratorId(QStringLiteral("BUCHUNG_LBNR_GEN")));
    {
        QString text = row.TEXT.trimmed();
        if (text.startsWith(QStringLiteral("Soll ")))
            text = text.mid(5);
        Query q(c, QStringLiteral("INSERT INTO SLEVBUCH (LBNR, BETRAG, DATUM, TEXT, BELEGNR, BANKNR, ONR, OPNR) "
                                  "VALUES (:LBNR, :BETRAG, :DATUM, :TEXT, :BELEGNR, :BANKNR, :ONR, :OPNR)"));
        q.bind("LBNR", lbnr).bind("BETRAG", betrag.toDecimal()).bind("DATUM", datum).bind("TEXT", text.left(70));
        q.bind("BELEGNR", ctx.Beleg().wert()).bind("BANKNR", bank).bind("ONR", row.ONR).bind("OPNR", row.LBNR).exec();
    }

    int haus = -1;
    int bankKonto = -1;
    int letzte = -1;
    for (int i = 0; i < posten.size(); ++i) {
        const Posten& p = posten[i];
        // The bank's account number differs by house and is read again only at a change of house.
        // This needs the items sorted by house.
        if (p.onr != haus) {
            haus = p.onr;
            bankKonto = ctx.dm2().GetBankKontoNr(haus, bank);
        }
        if (!ctx.Online && fortschritt) {
            fortschritt->setText(QStringLiteral("%1 von %2\nH-%3 %4 %5")
                                     .arg(i + 1)
                                     .arg(posten.size())
                                     .arg(p.onr, 3, 10, QLatin1Char('0'))
                                     .arg(p.kontoText, p.betrag.toString()));
            fortschritt->StepIt();
        }
        TBuchungDaten b = basis(ctx);
        b.Onr = p.onr;
        // The payment debits the bank and credits the account the item had debited. Datum is the
        // day of payment, WDatum stays the date of the item.
        b.KSoll = bankKonto;
        b.KlasseSoll = 20;
        b.BankSoll = bank;
        b.Datum = datum;
        b.WDatum = p.datum;
        b.Mwst = 0;
        b.LBNR = lbnr;
        b.Art = 5;
        b.Betrag = p.betrag;
        b.Text = ZahlungsText(p.text);
        if (p.splitNr == -1) {
            b.KHaben = p.kSoll;
            b.KlasseHaben = p.artSoll;
            b.MwstOP = p.mwst;
            b.KnrOP = p.knrOP;
            b.ArtOP = p.artOP;
            int opNr = p.bnr;
            letzte = zahlungSchreiben(ctx, b, opNr);
            continue;
        }
        struct Teil
        {
            int bnr = 0, kHaben = 0, artHaben = 0, kSoll = 0, artSoll = 0;
            Money offen;
            double mwst = 0;
            QDate datum;
            QString text;
        };
        QList<Teil> teile;
        {
            // The parts are read before the head posting is written, and their open amounts are
            // exactly what is paid on them below.
            Query q(c, QStringLiteral("SELECT BNR, KSOLL, ARTSOLL, KHABEN, ARTHABEN, OPBETRAG, MWST, DATUM, TEXT FROM BUCHUNG "
                                      "WHERE OPNR = :OPNR AND OPBETRAG IS NOT NULL ORDER BY BNR"));
            q.bind("OPNR", p.splitNr);
            for (q.exec(); q.next();)
                teile << Teil{int(q.asInt(QStringLiteral("BNR"))),      int(q.asInt(QStringLiteral("KHABEN"))),
                              int(q.asInt(QStringLiteral("ARTHABEN"))), int(q.asInt(QStringLiteral("KSOLL"))),
                              int(q.asInt(QStringLiteral("ARTSOLL"))),  moneyOf(q, QStringLiteral("OPBETRAG")),
                              q.asDouble(QStringLiteral("MWST")),       q.asDate(QStringLiteral("DATUM")),
                              q.asString(QStringLiteral("TEXT"))};
        }
        // Without parts there is no account to credit, so the item gets no posting and `letzte`
        // keeps the previous one.
        if (teile.isEmpty())
            continue;
        // One posting has room for one credit account, so the head takes account, date and text
        // from the first part. The fields for the paid item are 0 here because each part has its
        // own in BUCHZAHL.
        b.KHaben = teile.first().kSoll;
        b.KlasseHaben = teile.first().artSoll;
        b.KnrOP = b.ArtOP = 0;
        b.MwstOP = 0;
        b.WDatum = teile.first().datum;
        b.Text = ZahlungsText(teile.first().text);
        int opNr = p.splitNr;
        {
            // The braces end the split scope straight after the head posting; the rows of the
            // parts are written outside it.
            SplitModusScope split(ctx.dm2(), p.betrag);
            letzte = zahlungSchreiben(ctx, b, opNr);
        }
        // The head posting carries the open amount from SPLITBUCH, the rows those of the parts.
        // Both agree as long as the head is kept equal to the sum of its parts, which is why every
        // change here touches both.
        for (const Teil& t : teile) {
            buchzahlSchreiben(c, letzte, t.kHaben, t.offen, t.bnr, t.artHaben, t.mwst);
            offenSenken(c, t.bnr, t.offen);
        }
    }
    // Closes the collector that was paid, not the one just written, and only after all its items
    // have been posted.
    Query z(c, QStringLiteral("UPDATE SLEVBUCH SET OPBETRAG = 0 WHERE LBNR = :LBNR"));
    z.bind("LBNR", row.LBNR).exec();

    // The number moves on once, after the loop, so all payments of the collector share one
    // voucher. BookSollManuell leaves collectors out of its own step for this reason.
    if (!ctx.Online) {
        if (ctx.AutoBelegNr)
            ctx.Beleg().weiter();
    } else {
        ctx.OnlineText = row.TEXT.trimmed();
    }
    return letzte;
}

} // namespace

// Keys and bank numbers default to -1, accounts, classes and flags to 0. Text, date and amount
// columns are read without a check, so a query has to supply them.
OffenerPosten OffenerPosten::FromQuery(const db::Query& q)
{
    OffenerPosten r;
    r.BNR = intOr(q, QStringLiteral("BNR"), -1);
    r.LBNR = intOr(q, QStringLiteral("LBNR"), -1);
    r.SPLITNR = intOr(q, QStringLiteral("SPLITNR"), -1);
    r.ONR = intOr(q, QStringLiteral("ONR"), 0);
    r.KNR = intOr(q, QStringLiteral("KNR"), 0);
    r.KKLASSE = intOr(q, QStringLiteral("KKLASSE"), 0);
    r.KNRSTR = q.asString(QStringLiteral("KNRSTR")).trimmed();
    r.DATUM = q.asDate(QStringLiteral("DATUM"));
    r.TEXT = q.asString(QStringLiteral("TEXT")).trimmed();
    r.MWST = q.asDouble(QStringLiteral("MWST"));
    r.OPBETRAG = moneyOf(q, QStringLiteral("OPBETRAG"));
    r.ISDEBITOR = intOr(q, QStringLiteral("ISDEBITOR"), 0);
    r.ISGN = intOr(q, QStringLiteral("ISGN"), 0);
    r.KSOLL = intOr(q, QStringLiteral("KSOLL"), 0);
    r.KHABEN = intOr(q, QStringLiteral("KHABEN"), 0);
    r.ARTSOLL = intOr(q, QStringLiteral("ARTSOLL"), 0);
    r.ARTHABEN = intOr(q, QStringLiteral("ARTHABEN"), 0);
    r.BANKNRSOLL = intOr(q, QStringLiteral("BANKNRSOLL"), -1);
    r.BANKNRHABEN = intOr(q, QStringLiteral("BANKNRHABEN"), -1);
    r.LASTBANK = intOr(q, QStringLiteral("LASTBANK"), -1);
    r.ARTOP = intOr(q, QStringLiteral("ARTOP"), 0);
    r.KNROP = intOr(q, QStringLiteral("KNROP"), 0);
    return r;
}

// Nothing comes back when the procedure yields no row for `bnr`; the callers with a list of items
// then leave that one out.
std::optional<OffenerPosten> LeseOffenenPosten(db::Connection& conn, int bnr)
{
    Query q(conn, QStringLiteral("SELECT * FROM OP_ZEILE(:BNR, 'J')"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        return std::nullopt;
    OffenerPosten r = OffenerPosten::FromQuery(q);
    q.close();
    return r;
}

// Strips each prefix once and in this order: "OP Soll Miete" becomes "Miete", while "Soll OP
// Miete" keeps its "OP ".
QString ZahlungsText(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QStringLiteral("OP ")))
        t = t.mid(3);
    if (t.startsWith(QStringLiteral("Soll ")))
        t = t.mid(5);
    return t;
}

// With mode 2 the accounts come from the item and `bank`, otherwise from the context as already
// set there. For a split item the slots of OPTeile decide what each part gets, so their shares
// have to add up to `betrag`. Returns the last posting written; a split invoice on cash basis can
// produce several.
int PayOpenItem(PaymentContext& ctx, const OffenerPosten& row, int bank, int mode, SammlerZaehler& sammler, const QString& text,
                Money betrag, const QDate& datum, int& bankKonto, ProgressReporter* fortschritt)
{
    // A collector brings its own texts, accounts and houses, so `mode`, `text` and `bankKonto`
    // play no part in it.
    if (row.istSammler())
        return sammlerBezahlen(ctx, row, bank, sammler, betrag, datum, fortschritt);

    db::Connection& c = ctx.conn();
    ctx.HausWechsel(row.ONR);
    if (mode == 2) {
        // Goes back to the caller and into the context, since the number depends on the item's
        // house. In the other modes `bankKonto` is left as it was.
        bankKonto = ctx.dm2().GetBankKontoNr(row.ONR, bank);
        ctx.BankKontoNr = bankKonto;
    }
    const bool kreditor = row.ISDEBITOR == 2;
    TBuchungDaten b = basis(ctx);
    b.Onr = row.ONR;
    // A supplier is paid out of the bank, so the bank is on the credit side. In every other case
    // the money comes in and the bank is debited.
    if (mode == 2 && kreditor) {
        b.KSoll = row.KNR, b.KlasseSoll = row.KKLASSE, b.BankSoll = -1;
        b.KHaben = bankKonto, b.KlasseHaben = 20, b.BankHaben = bank;
    } else if (mode == 2) {
        b.KSoll = bankKonto, b.KlasseSoll = 20, b.BankSoll = bank;
        b.KHaben = row.KNR, b.KlasseHaben = row.KKLASSE, b.BankHaben = -1;
    } else {
        b.KSoll = ctx.KSoll, b.KlasseSoll = ctx.ArtSoll, b.BankSoll = ctx.BankSoll;
        b.KHaben = ctx.KHaben, b.KlasseHaben = ctx.ArtHaben, b.BankHaben = ctx.BankHaben;
    }
    // Decides whether an invoice is replaced by its expense or paid and kept. Only supplier items
    // are replaced, and not in mode 1 with double-entry bookkeeping.
    const bool istBuchung = ctx.vars().IstBuchhaltung == 1 && kreditor && !(mode == 1 && ctx.DoppelteBuchfuehrung);
    b.Datum = datum;
    // A new payment in mode 2 keeps the date of the item it pays. When a posting is changed, or
    // the accounts come from the context, the date there applies.
    b.WDatum = mode == 2 && !ctx.Aendern ? row.DATUM : ctx.WDatum;
    b.Text = ZahlungsText(text);
    b.Betrag = betrag;

    int letzte = -1;
    if (!row.istSplit()) {
        if (istBuchung) {
            // Cash basis: the invoice is replaced by the expense paid.
            b.Art = 1;
            b.KSoll = row.KNROP, b.KlasseSoll = row.ARTOP, b.BankSoll = -1;
            b.Mwst = row.MWST;
            int keinOP = -1;
            letzte = zahlungSchreiben(ctx, b, keinOP);
            // The shares move before the invoice is deleted; afterwards they would refer to a
            // posting that no longer exists.
            hdAnteileUebergeben(c, row.BNR, letzte);
            Query d(c, QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = :BNR"));
            d.bind("BNR", row.BNR).exec();
        } else {
            b.Art = 5;
            b.MwstOP = row.MWST, b.KnrOP = row.KNROP, b.ArtOP = row.ARTOP;
            b.Mwst = 0;
            int opNr = row.BNR;
            letzte = zahlungSchreiben(ctx, b, opNr);
        }
    } else if (istBuchung) {
        // Each paid slot becomes an expense posting with its own account, house and tax rate. `p`
        // is a fresh copy of `b`, so nothing of one part carries over to the next, and `b.Text`
        // remains the fallback for parts without a text.
        for (int n = 1; n <= 8; ++n) {
            const OPTeil& t = OPTeile[n];
            if (t.Zahlung.isZero())
                continue;
            TBuchungDaten p = b;
            p.Art = 1;
            p.Onr = t.ONR;
            p.KSoll = t.KNR, p.KlasseSoll = t.Art, p.BankSoll = -1;
            // The parts may belong to different houses, and the bank has an account number for
            // each, so the one found for the item's house cannot be reused.
            p.KHaben = ctx.dm2().GetBankKontoNr(t.ONR, bank), p.KlasseHaben = 20, p.BankHaben = bank;
            p.Betrag = t.Zahlung;
            p.Mwst = t.Mwst;
            p.Text = t.Text.trimmed().isEmpty() ? b.Text : t.Text;
            int keinOP = -1;
            letzte = zahlungSchreiben(ctx, p, keinOP);
        }
        // The shares hang on the head, which has no single successor here. All of them go to the
        // last expense written.
        if (letzte != -1)
            hdAnteileUebergeben(c, row.SPLITNR, letzte);
        // Parts and head are removed together, because the expenses written above now stand in
        // their place.
        Query teile(c, QStringLiteral("DELETE FROM BUCHUNG WHERE SPLITNR = :BNR"));
        teile.bind("BNR", row.SPLITNR).exec();
        Query kopf(c, QStringLiteral("DELETE FROM SPLITBUCH WHERE BNR = :BNR"));
        kopf.bind("BNR", row.SPLITNR).exec();
    } else {
        // A share without a part would leave the head and its parts apart.
        for (int n = 1; n <= 8; ++n)
            if (!OPTeile[n].Zahlung.isZero() && OPTeile[n].BNR == 0)
                throw std::logic_error("Zahlung auf eine Zahlungsart ohne offenen Teil der Sollstellung.");
        b.Art = 5;
        b.MwstOP = 0, b.KnrOP = 0, b.ArtOP = 0;
        b.Mwst = 0;
        int opNr = row.SPLITNR;
        {
            // A payment of 500 with shares 400 and 100 is written as one posting of 500 on the
            // head. The loop below then adds two BUCHZAHL rows and lowers the parts by 400 and
            // 100.
            SplitModusScope split(ctx.dm2(), betrag);
            letzte = zahlungSchreiben(ctx, b, opNr);
        }
        for (int n = 1; n <= 8; ++n) {
            const OPTeil& t = OPTeile[n];
            if (t.Zahlung.isZero())
                continue;
            buchzahlSchreiben(c, letzte, t.KNR, t.Zahlung, t.BNR, t.Art, t.Mwst);
            offenSenken(c, t.BNR, t.Zahlung);
        }
    }

    if (ctx.Online) {
        ctx.OnlineMwst = 0;
        ctx.OnlineText = b.Text;
        // Of the two accounts the one that is not the bank is wanted. Class 20 on the debit side
        // means money came in, so it is the credit account.
        ctx.OnlineGegenkonto = b.KlasseSoll == 20 ? b.KHaben : b.KSoll;
    }
    return letzte;
}

namespace {

/// The slots of an item to be paid in full: a split's parts with their open amounts, a single item
/// in slot 1.
void teileLaden(PaymentContext& ctx, const OffenerPosten& row)
{
    if (row.istSplit()) {
        LoadSplitParts(ctx.conn(), OPTeile, row.SPLITNR);
        return;
    }
    // Needed because PaySeveralOpenItems loads one item after another: slots left from a split
    // item would be counted by ZahlungSumme.
    OPTeile.Clear();
    OPTeile[1].OPBetrag = OPTeile[1].Zahlung = row.OPBETRAG;
    OPTeile[1].ONR = row.ONR;
    OPTeile[1].KNR = row.KNROP;
    OPTeile[1].Art = row.ARTOP;
    OPTeile[1].BNR = row.BNR;
}

} // namespace

// Spreads one sum over several items. If it is short, the largest items are cut first; if it is
// too high, the surplus goes to the last item. Each item is then paid by PayOpenItem with its own
// posting. Returns the postings in the order written.
QList<int> PaySeveralOpenItems(PaymentContext& ctx, const QList<int>& bnrs, const QList<Money>& betraege, const QString& text,
                               Money bezahlt, const QDate& datum, int bank, int& bankKonto, const UeberzahlungFrage& frage)
{
    QList<OffenerPosten> posten;
    for (int bnr : bnrs) {
        std::optional<OffenerPosten> p = LeseOffenenPosten(ctx.conn(), bnr);
        if (!p)
            continue;
        posten << *p;
    }
    QList<Money> offen;
    Money summe;
    for (int i = 0; i < posten.size(); ++i) {
        offen << (i < betraege.size() ? betraege[i] : posten[i].OPBETRAG);
        summe += offen.last();
    }
    // The sign of the open total says which way "more" goes.
    const bool negativ = summe < Money();
    const Money o = negativ ? -summe : summe;
    const Money p = negativ ? -bezahlt : bezahlt;

    QList<Money> zahlung = offen;
    Money ueber;
    if (p < o) {
        // The shortfall comes off the largest items first, none below 0.
        QList<int> folge(posten.size());
        std::iota(folge.begin(), folge.end(), 0);
        // Of two equal amounts the later item comes first and is cut first: 200 and 200 with 300
        // paid become 200 and 100.
        std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
            const Money ma = negativ ? -offen[a] : offen[a], mb = negativ ? -offen[b] : offen[b];
            return ma != mb ? ma > mb : a > b;
        });
        Money fehlt = o - p;
        for (int i : folge) {
            // Measured in the direction of the total, so an item of the opposite sign is at or
            // below 0 here and keeps its full amount.
            const Money verfuegbar = negativ ? -offen[i] : offen[i];
            if (fehlt.isZero() || verfuegbar <= Money())
                continue;
            // Open amounts of 300, 200 and 100 with 250 paid lack 350. The first item gives up its
            // 300, the second 50, and 0, 150 and 100 are paid.
            const Money weg = std::min(fehlt, verfuegbar);
            zahlung[i] -= negativ ? -weg : weg;
            fehlt -= weg;
        }
    } else {
        // Keeps the sign of the payment: -120 paid on a total of -100 leaves -20. An exact payment
        // leaves 0 and passes the later check unnoticed.
        ueber = bezahlt - summe;
    }

    QList<int> geschrieben;
    SammlerZaehler sammler;
    for (int i = 0; i < posten.size(); ++i) {
        const OffenerPosten& row = posten[i];
        Money betrag = zahlung[i];
        // An item whose share was cut to nothing gets no posting and stays open as it is.
        if (betrag.isZero())
            continue;
        ctx.HausWechsel(row.ONR);
        teileLaden(ctx, row);
        // PayOpenItem pays a split by its slots, so a reduced share has to be spread over them
        // first. TZPriorAufteilen does this with the account's priorities, starting from the full
        // shares just loaded.
        if (betrag != offen[i]) {
            SlotBetraege anteile = OPTeile.Zahlungen();
            TZPriorAufteilen(anteile, true, betrag, OPTeile.ZahlungSumme(), anteile, ctx.arten(row.KNR).Prior, {});
            OPTeile.SetZahlungen(anteile);
        }
        if (i == posten.size() - 1 && !ueber.isZero()) {
            if (!row.istSplit()) {
                betrag += ueber;
                OPTeile[1].Zahlung += ueber;
            } else {
                // For a split the surplus needs one payment type, which the callback picks from
                // the possible targets. No callback or no answer leaves it unassigned.
                const std::optional<int> slot =
                    frage ? frage(UeberzahlungsZiele(OPTeile, ctx.vars(), row.ONR, ctx.arten(row.KNR)), ueber) : std::nullopt;
                // The slot has to have a part behind it, since PayOpenItem throws on a share
                // without one. If the choice fails, the item is still paid without the surplus and
                // a message names the amount left out.
                if (slot && *slot >= 1 && *slot <= 8 && OPTeile[*slot].BNR != 0) {
                    OPTeile[*slot].Zahlung += ueber;
                    betrag += ueber;
                } else {
                    MsgDlg(QStringLiteral("Überzahlung von ") + ueber.toString() + QStringLiteral(" wurde nicht gebucht."), mtInformation,
                           0, mbOK);
                }
            }
        }
        const QString t = text.trimmed().isEmpty() ? row.TEXT.trimmed() : text;
        const int bnr = PayOpenItem(ctx, row, bank, 2, sammler, t, betrag, datum, bankKonto);
        geschrieben << bnr;
        // Reported here one by one, which is why BookSollManuell sets its own number to -1
        // afterwards.
        if (!ctx.Online && !ctx.Aendern && ctx.NeueBuchung)
            ctx.NeueBuchung(bnr, row.ONR);
    }
    return geschrieben;
}

// Offsets an item by a posting of kind 6 on the item's own debit and credit accounts. The sides
// are not swapped; the sign of `betrag` does the work, negative for a debt and positive for a
// credit. `anteile` matters only for a split and has to add up to `betrag`.
int PostOffset(PaymentContext& ctx, const OffenerPosten& row, const SlotBetraege& anteile, Money betrag, const QDate& datum,
               int creditOnr)
{
    db::Connection& c = ctx.conn();
    // The voucher number comes from the credit's house, even for an item of another house, and is
    // saved for the same house at the end. Several offsets in a row depend on this pair of calls.
    ctx.Beleg().setzen(ctx.ReadBelegNr(creditOnr));
    TBuchungDaten b = basis(ctx);
    b.Onr = creditOnr;
    b.KSoll = row.KSOLL, b.KlasseSoll = row.ARTSOLL, b.BankSoll = row.BANKNRSOLL;
    b.KHaben = row.KHABEN, b.KlasseHaben = row.ARTHABEN, b.BankHaben = row.BANKNRHABEN;
    // The prefix of 6 characters and 64 of the item's text make at most 70.
    b.Text = QStringLiteral("Verr. ") + row.TEXT.trimmed().left(64);
    b.Datum = b.WDatum = datum;
    b.Mwst = row.MWST;
    b.Art = 6;
    b.Betrag = betrag;
    int bnr = -1;
    if (!row.istSplit()) {
        b.MwstOP = row.MWST, b.KnrOP = row.KNROP, b.ArtOP = row.ARTOP;
        int opNr = row.BNR;
        bnr = zahlungSchreiben(ctx, b, opNr);
    } else {
        b.MwstOP = 0, b.KnrOP = 0, b.ArtOP = 0;
        int opNr = row.SPLITNR;
        {
            SplitModusScope split(ctx.dm2(), betrag);
            bnr = zahlungSchreiben(ctx, b, opNr);
        }
        // Overwrites the shared table, so a caller cannot count on the slots it had loaded.
        // OffsetCredit therefore keeps its amounts in arrays of its own.
        LoadSplitParts(c, OPTeile, row.SPLITNR);
        for (int n = 1; n <= 8; ++n) {
            const Money w = anteile[size_t(n)];
            const OPTeil& t = OPTeile[n];
            if (w.isZero() || t.BNR == 0)
                continue;
            if (mitZahlungsartBuchzahl(t.KNR)) {
                // The row keeps the sign of the offset while the open amount moves the other way.
                // With w = -30 the row says -30 and an open 100 falls to 70; PaidSlotsOfOpenItem
                // turns the sign back when it reads the row.
                buchzahlSchreiben(c, bnr, t.KNR, w, t.BNR, t.Art, t.Mwst);
                offenSenken(c, t.BNR, -w);
            } else {
                offenSenken(c, t.BNR, w);
            }
        }
    }
    ctx.SaveBelegNr(creditOnr);
    return bnr;
}

namespace {

// A split answers with the open amounts of its parts and does not use `betrag`; loading them
// replaces the contents of OPTeile. A single item has all of `betrag` in slot 1.
SlotBetraege slotsVon(PaymentContext& ctx, const OffenerPosten& row, Money betrag)
{
    SlotBetraege s{};
    if (row.istSplit()) {
        LoadSplitParts(ctx.conn(), OPTeile, row.SPLITNR);
        for (int n = 1; n <= 8; ++n)
            s[size_t(n)] = OPTeile[n].OPBetrag;
    } else {
        s[1] = betrag;
    }
    return s;
}

Money summeVon(const SlotBetraege& s)
{
    Money m;
    for (int n = 1; n <= 8; ++n)
        m += s[size_t(n)];
    return m;
}

} // namespace

// Posts the part of credit `x` that the debts `y` use up, as a positive amount. The comparison by
// magnitude refuses the case where x cannot cover y in full: 50 against 80 allocates only 50.
// Nothing is written then, but the debts posted earlier by OffsetCredit remain in the transaction,
// so the caller has to take it back.
bool PostCreditOffset(PaymentContext& ctx, const OffenerPosten& credit, const SlotBetraege& x, const SlotBetraege& y,
                      const QDate& datum)
{
    const SlotBetraege r = AllocateOffset(x, y);
    Money betragY;
    for (int n = 1; n <= 8; ++n)
        betragY += y[size_t(n)].abs();
    if (summeVon(r) != betragY)
        return false;
    PostOffset(ctx, credit, r, summeVon(r), datum, credit.ONR);
    return true;
}

// Sets a credit, whose open amount is negative, against the chosen items: first a posting per
// item, then one for the credit itself. With -100 against 60 and 70, the items get -60 and -40 and
// the credit gets +100. After false the caller must not commit.
bool OffsetCredit(PaymentContext& ctx, const OffenerPosten& credit, const QList<int>& bnrs, const QList<Money>& betraege,
                  const QDate& datum)
{
    const SlotBetraege x = slotsVon(ctx, credit, credit.OPBETRAG);
    Money restCredit = credit.OPBETRAG;
    // What is left of the credit per slot. `x` stays unchanged because the closing posting needs
    // the original amounts.
    SlotBetraege s = x;

    QList<OffenerPosten> zeilen;
    Money d;
    SlotBetraege y{};
    // All items are read before the first posting, so the totals `d` and `y` rest on open amounts
    // that no offset has changed yet.
    for (int i = 0; i < bnrs.size(); ++i) {
        std::optional<OffenerPosten> z = LeseOffenenPosten(ctx.conn(), bnrs[i]);
        if (!z)
            continue;
        const Money betrag = i < betraege.size() ? betraege[i] : z->OPBETRAG;
        // The chosen amount replaces the one read, and the posting loop works from it.
        z->OPBETRAG = betrag;
        zeilen << *z;
        d += betrag;
        const SlotBetraege sz = slotsVon(ctx, *z, betrag);
        for (int n = 1; n <= 8; ++n)
            y[size_t(n)] += sz[size_t(n)];
    }

    for (const OffenerPosten& z : zeilen) {
        Money f = z.OPBETRAG;
        // Only debts can use up the credit; rows at or below 0 get no posting.
        if (f <= Money())
            continue;
        SlotBetraege anteile = slotsVon(ctx, z, f);
        // The item is larger than the rest of the credit and is offset in part. A single item
        // takes the whole rest; a split takes what the remaining credit slots reach in its own
        // slots, and its amount follows from that.
        if (f.abs() > restCredit.abs()) {
            if (!z.istSplit()) {
                f = restCredit.abs();
                anteile[1] = f;
            } else {
                anteile = AllocateOffset(anteile, s);
                f = summeVon(anteile);
            }
        }
        // A credit used up leaves nothing to offset the later rows with.
        if (f.isZero())
            continue;
        // The credit is negative, so adding brings it towards 0: -100 and 60 leave -40 for the
        // next item.
        restCredit += f;
        for (int n = 1; n <= 8; ++n) {
            // A credit that is not split holds everything in slot 1, so whatever an item's slots
            // use is booked there.
            s[size_t(credit.istSplit() ? n : 1)] += anteile[size_t(n)];
            anteile[size_t(n)] = -anteile[size_t(n)];
        }
        PostOffset(ctx, z, anteile, -f, datum, credit.ONR);
    }

    // The items reach the credit or exceed it, so it is closed with its full amount and the signs
    // of its slots turned. Otherwise only the used part is posted: -100 against 60 gives a posting
    // of 60.
    if (credit.OPBETRAG.abs() <= d.abs()) {
        SlotBetraege minusX{};
        for (int n = 1; n <= 8; ++n)
            minusX[size_t(n)] = -x[size_t(n)];
        PostOffset(ctx, credit, minusX, -credit.OPBETRAG, datum, credit.ONR);
        return true;
    }
    return PostCreditOffset(ctx, credit, x, y, datum);
}

// For ISGN 1 the credit is moved to a payment-type account by three postings and the last one is
// returned. Any other item is changed in place without a posting; the result 0 keeps
// BookSollManuell from reporting a new one.
int ConvertCredit(PaymentContext& ctx, const OffenerPosten& row, const QDate& datum)
{
    db::Connection& c = ctx.conn();
    const Money o = row.OPBETRAG;
    if (row.ISGN == 1) {
        TBuchungDaten b = basis(ctx);
        b.Onr = row.ONR;
        b.Text = QStringLiteral("Umw. ") + row.TEXT.left(65);
        b.Datum = datum;
        b.WDatum = row.DATUM;
        b.Mwst = row.MWST;
        b.KSoll = row.KSOLL, b.KlasseSoll = row.ARTSOLL;

        // For a credit of -50 the amounts are 50 against the old item, 50 for a new item on
        // account `a`, and -50 against that new item.
        TBuchungDaten gut = b;
        gut.KHaben = row.KHABEN, gut.KlasseHaben = row.ARTHABEN;
        gut.Art = 6;
        gut.MwstOP = row.MWST, gut.KnrOP = row.KHABEN, gut.ArtOP = row.ARTHABEN;
        gut.Betrag = -o;
        int opNr = row.BNR;
        zahlungSchreiben(ctx, gut, opNr);

        // The first slot of class 11 with an account wins. Without one the preset account 60000
        // stays, as does 60100 for numbers above 199999.
        int a = 60000, klasseA = 10;
        if (row.KNR > 199999) {
            a = 60100, klasseA = 15;
        } else {
            const VZArten_Typ& arten = ctx.arten(row.ONR, row.KNR);
            for (int n = 1; n <= 8; ++n) {
                if (arten.KKLASSE[size_t(n)] == 11 && arten.KNR[size_t(n)] != 0) {
                    a = arten.KNR[size_t(n)], klasseA = 11;
                    break;
                }
            }
        }
        TBuchungDaten neu = b;
        neu.KHaben = a, neu.KlasseHaben = klasseA;
        neu.Art = 7;
        neu.Betrag = -o;
        neu.LastBank = row.LASTBANK;
        // Goes in as -1 and is filled by the write of the new item. The third posting refers to
        // it, so the two cannot change places.
        int neuerOP = -1;
        zahlungSchreiben(ctx, neu, neuerOP);

        TBuchungDaten zahl = b;
        zahl.KHaben = a, zahl.KlasseHaben = klasseA;
        zahl.Art = 6;
        zahl.MwstOP = row.MWST, zahl.KnrOP = a, zahl.ArtOP = klasseA;
        zahl.Betrag = o;
        return zahlungSchreiben(ctx, zahl, neuerOP);
    }

    // An overpayment is absorbed by its own target posting.
    const QString erhoehen = QStringLiteral("UPDATE BUCHUNG SET BETRAG = BETRAG + :OP1, OPBETRAG = OPBETRAG - :OP2 WHERE BNR = :BNR");
    // With an amount of 500 and -50 open, the target rises to 550 and the open amount to 0.
    if (!row.istSplit()) {
        Query q(c, erhoehen);
        q.bind("OP1", (-o).toDecimal()).bind("OP2", o.toDecimal()).bind("BNR", row.BNR).exec();
        return 0;
    }
    LoadSplitParts(c, OPTeile, row.SPLITNR);
    // Each part absorbs its own open amount, and the head follows with the total. Leaving out
    // either side would set head and parts apart.
    for (int n = 1; n <= 8; ++n) {
        const OPTeil& t = OPTeile[n];
        if (t.OPBetrag.isZero() || t.BNR == 0)
            continue;
        Query q(c, erhoehen);
        q.bind("OP1", (-t.OPBetrag).toDecimal()).bind("OP2", t.OPBetrag.toDecimal()).bind("BNR", t.BNR).exec();
    }
    Query k(c, QStringLiteral("UPDATE SPLITBUCH SET BETRAG = BETRAG + :OP1, OPBETRAG = OPBETRAG - :OP2 WHERE BNR = :BNR"));
    k.bind("OP1", (-o).toDecimal()).bind("OP2", o.toDecimal()).bind("BNR", row.SPLITNR).exec();
    return 0;
}

namespace {

/// Prepares the payment dialog's model for one open item as the open-item page hands it over.
void zahlungseingangVorbereiten(PaymentContext& ctx, PaymentReceipt& pr, const OffenerPosten& row, int mode, int bank)
{
    const bool debitor = row.ISDEBITOR == 1;
    pr.Onr = row.ONR;
    pr.Knr = row.KNR;
    pr.OffenerPostenBnr = row.BNR;
    pr.Beleg = &ctx.Beleg();
    pr.Split = row.istSplit();
    pr.OPBetrag = pr.Zahlung = row.OPBETRAG;
    pr.Text = row.TEXT.trimmed();
    // A debtor item gets 1 unless its debit class is 1; everything else gets 2.
    pr.Art = debitor && row.ARTSOLL != 1 ? 1 : 2;
    pr.Gn = debitor && row.ISGN == 1;
    pr.Aktion = mode == 3 ? 1 : mode;
    pr.Bank = bank;
    pr.BankKonto = ctx.BankKontoNr;
    pr.LastBank = row.LASTBANK;
    pr.Online = ctx.Online;
    pr.OnlineBetrag = ctx.OnlineBetrag;
    pr.OnlineAnzahl = ctx.OnlineAnzahl;
    pr.Beschreibung = QStringLiteral(", Konto ") + row.KNRSTR + u' ' + row.TEXT.trimmed();
    if (row.istSplit()) {
        // The sum of the parts replaces the amount of the row, so the dialog starts with what the
        // slots really hold.
        pr.OPBetrag = pr.Zahlung = LoadSplitParts(ctx.conn(), OPTeile, row.SPLITNR);
    } else {
        // Only slot 1 is set. The others are empty because BookSollManuell clears the table before
        // this call.
        OPTeile[1].OPBetrag = OPTeile[1].Zahlung = row.OPBETRAG;
        if (debitor) {
            OPTeile[1].ONR = row.ONR;
            if (row.ISGN != 1) {
                OPTeile[1].KNR = row.KHABEN;
                OPTeile[1].BNR = row.BNR;
            }
        }
    }
    // Has to follow the loading of the slots, since it copies their accounts for the names of the
    // payment types.
    OPTeile.PublishZahlartKonten(ctx.vars());
}

} // namespace

// Returns true only after the commit. Without an item there is just a message. A collector is paid
// after its check callback, mode 3 converts the credit without a dialog, and in all other cases
// the dialog's result page chooses the way.
bool BookSollManuell(PaymentContext& ctx, const std::optional<OffenerPosten>& row, int mode, const SollManuellEingaben& ein)
{
    if (!row) {
        MsgDlg(QStringLiteral("Es sind keine Sollstellungen vorhanden. Bitte automatische Sollstellung durchführen."), mtInformation, 0,
               mbOK);
        return false;
    }
    db::Connection& c = ctx.conn();
    // Every way out without a commit takes the payment back, with the context's numbers and house.
    // The unit closes before the caller's follow-up runs.
    std::optional<db::UnitOfWork> einheit;
    einheit.emplace(c);
    ctx.teilnehmen(*einheit);

    bool gebucht = false;
    int bnr = -1;
    {
        int bankKonto = -1;
        SammlerZaehler sammler{0, 1};
        if (row->istSammler()) {
            // The callback works on copies, so a refusal leaves the statement numbers of the
            // context as they were.
            int kauszugNr = ctx.AktKAuszugNr, blatt = ctx.AktKAuszugBlatt;
            if (!ein.SammlerPruefen || !ein.SammlerPruefen(row->LBNR, kauszugNr, blatt)) {
                return false;
            }
            ctx.AktKAuszugNr = kauszugNr;
            ctx.AktKAuszugBlatt = blatt;
            bnr = PayOpenItem(ctx, *row, ein.Bank, 2, sammler, row->TEXT, row->OPBETRAG, ein.Zahlungsdatum, bankKonto,
                              ctx.Online ? nullptr : ein.Fortschritt);
            gebucht = true;
        } else {
            // Must come before the dialog's model is prepared, which fills only slot 1 for a
            // single item.
            OPTeile.Clear();
            ctx.HausWechsel(row->ONR);
            ctx.BankKontoNr = ctx.dm2().GetBankKontoNr(row->ONR, ein.Bank);

            PaymentReceipt pr(c, ctx.dm2(), ctx.vars(), OPTeile, ctx.arten(row->KNR));
            zahlungseingangVorbereiten(ctx, pr, *row, mode, ein.Bank);
            int bank = ein.Bank;
            if (mode != 3) {
                pr.Vorbereiten();
                if (!ein.Zahlungseingang || !ein.Zahlungseingang(pr))
                    return false;
                // The dialog may have switched to another bank, so its choice is used for the
                // payment.
                bank = pr.Bank;
            }
            const QDate datum = ein.Zahlungsdatum;
            if (mode == 3) {
                bnr = ConvertCredit(ctx, *row, datum);
                gebucht = true;
            } else if (pr.ErgebnisSeite == PaymentReceipt::Einzeln) {
                bnr = PayOpenItem(ctx, *row, bank, 2, sammler, pr.ErgebnisText, pr.ErgebnisBetrag, datum, bankKonto);
                gebucht = true;
            } else if (pr.ErgebnisSeite == PaymentReceipt::Mehrere) {
                // An empty list means that none of the chosen items was paid, which counts as not
                // booked and commits nothing.
                gebucht = !PaySeveralOpenItems(ctx, pr.GewaehlteBnr, pr.GewaehlteBetraege, pr.ErgebnisText, pr.ErgebnisBetrag, datum,
                                               bank, bankKonto, ein.Ueberzahlung)
                               .isEmpty();
                bnr = -1; // each payment went into the lists already
            } else if (!OffsetCredit(ctx, *row, pr.GewaehlteBnr, pr.GewaehlteBetraege, datum)) {
                // The whole offset goes: nothing of it stays posted, so there is nothing to delete.
                einheit.reset();
                MsgDlg(QStringLiteral("Fehler beim Verrechnen. Verrechnung kann nicht gebucht werden."), mtInformation, 0, mbOK);
                return false;
            } else {
                gebucht = true;
            }
        }
        // Leaves out -1 from the ways that report nothing themselves or did so already, and 0 from
        // a conversion without a posting.
        if (bnr > 0 && !ctx.Online && !ctx.Aendern && ctx.NeueBuchung)
            ctx.NeueBuchung(bnr, row->ONR);
        if (gebucht && !ctx.Online && ctx.AutoBelegNr && mode != 3 && !row->istSammler())
            ctx.Beleg().weiter();
    }
    if (!gebucht)
        return false;
    // The changed house is noted while the unit still exists, before the commit. OnlineBnr is set
    // only afterwards, so a failed commit leaves no number of a posting that was taken back.
    einheit->hausGeaendert(row->ONR);
    einheit->commit();
    einheit.reset();
    ctx.OnlineBnr = bnr;
    if (!ctx.Online && ein.NachBuchung)
        ein.NachBuchung();
    return true;
}

} // namespace kovaro
