/*
 * Reads bank turnovers from BAUSZUG940, decides how each one is to be booked and books collective
 * transfers. OnlineUmsatzZeile carries one turnover; its Status, mostly together with Knr and Gvc,
 * selects the booking route and the parameters of the open item list. For a collective transfer
 * the caller reads the items with LeseUebDTA, tests them with PruefeSammelUeberweisung and passes
 * them to BucheSammelUeberweisung, which classifies and posts them one by one. The remaining
 * functions update status, open amount and account of turnovers. None of the functions here
 * commits by itself.
 */
#include "bookkeeping/online_umsatz.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_context.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// Keeps a database null apart from a stored 0, a difference that PruefeSammelUeberweisung relies
// on for Op.
std::optional<int> umsatzOptInt(const DbValue& v)
{
    if (db::isNull(v))
        return std::nullopt;
    return int(db::toInt(v));
}

// The way back from umsatzOptInt: an unset number becomes an empty value, not 0.
DbValue wert(const std::optional<int>& v)
{
    return v ? DbValue(int64_t(*v)) : DbValue();
}

Money umsatzGeld(const DbValue& v)
{
    return Money::fromDecimal(db::toDecimal(v));
}

} // namespace

// NR and BKONTOC fall back to -1 when they hold no number, the other plain numbers to 0. Datum is
// taken only if the field really holds a date and otherwise stays invalid. OpBnr, BetragOPC and
// RueckBKto stay unset on null, so callers must test them before use.
OnlineUmsatzZeile OnlineUmsatzZeile::FromDataset(const ReportDataset& ds)
{
    auto feld = [&ds](const char* name) { return ds.value(ds.fieldIndex(QString::fromLatin1(name))); };
    OnlineUmsatzZeile u;
    u.Nr = int(db::toInt(feld("NR"), -1));
    u.Status = int(db::toInt(feld("STATUS")));
    if (const DbValue d = feld("DATUM"); std::holds_alternative<QDate>(d))
        u.Datum = std::get<QDate>(d);
    u.Betrag = umsatzGeld(feld("BETRAG"));
    u.SH = db::toString(feld("SH")).trimmed();
    u.NameKunde = db::toString(feld("NAMEKUNDE"));
    u.VZweck1 = db::toString(feld("VZWECK1"));
    u.UmsInfo = db::toString(feld("UMSINFO"));
    u.KundeBlz = db::toString(feld("KUNDEBLZ"));
    u.KundeKonto = db::toString(feld("KUNDEKONTO"));
    u.VerwKonto = db::toString(feld("VERWKONTO"));
    u.Gvc = int(db::toInt(feld("GVC")));
    u.BKontoC = int(db::toInt(feld("BKONTOC"), -1));
    u.Onr = int(db::toInt(feld("ONR")));
    u.Knr = int(db::toInt(feld("KNR")));
    u.KnrStr = db::toString(feld("KNRSTR")).trimmed();
    u.KBez = db::toString(feld("KBEZ")).trimmed();
    u.Art = int(db::toInt(feld("ART")));
    u.OpBnr = umsatzOptInt(feld("OPBNR"));
    if (const DbValue b = feld("BETRAGOPC"); !db::isNull(b))
        u.BetragOPC = umsatzGeld(b);
    u.RueckBKto = umsatzOptInt(feld("RUECKBKTO"));
    return u;
}

BuchenFormular::Umsatz OnlineUmsatzZeile::AlsUmsatz() const
{
    BuchenFormular::Umsatz u;
    u.Datum = Datum;
    u.Betrag = Betrag;
    u.SH = SH;
    // An account number of 0, which is also what a null in the row reads as, is handed on as -1.
    u.Knr = Knr > 0 ? Knr : -1;
    u.Klasse = Art;
    u.NameKunde = NameKunde;
    u.UmsInfo = UmsInfo;
    u.VZweck1 = VZweck1;
    return u;
}

// The order of the tests sets the priority: a cash status wins over a reserve account, and a
// reserve account wins over opModus. A turnover with status 4 and a RueckBKto thus still goes to
// Einzahlung.
OnlineWeg OnlineWegFuer(const OnlineUmsatzZeile& u, bool opModus)
{
    // The matcher gives 4/444 to cash deposits (transaction code 82) and 5/555 to cash
    // withdrawals (code 83).
    switch (u.Status) {
    case 4:
    case 444:
        return OnlineWeg::Einzahlung;
    case 5:
    case 555:
        return OnlineWeg::Abhebung;
    default:
        break;
    }
    if (u.RueckBKto && *u.RueckBKto != 0)
        return OnlineWeg::Ruecklagen;
    return opModus ? OnlineWeg::OffenePosten : OnlineWeg::Eintrag;
}

// False for the statuses 2, 3, 222 and 333. The same four are treated as collectors elsewhere
// here: 2 and 222 are looked up without a house, 3 and 333 lead to the collective transfer.
bool HausAusUmsatz(int status)
{
    return status != 2 && status != 3 && status != 222 && status != 333;
}

// Status 888 alone is not enough for a return debit: with gvc 9 it is one, with another code it
// goes to the list.
OPWeg OPWegFuer(int status, int gvc)
{
    if (status == 3 || status == 333)
        return OPWeg::Sammelueberweisung;
    if (status == 223 || (status == 888 && gvc == 9))
        return OPWeg::Ruecklastschrift;
    return OPWeg::Liste;
}

// Accounts below 100000 get the opposite side of the bank's mark; there, whatever is not "S"
// becomes "S", an empty mark included. From 100000 on the mark passes through unchanged.
QString OnlineSollHaben(int knr, const QString& sh)
{
    if (knr < 100000)
        return sh == QLatin1String("S") ? QStringLiteral("H") : QStringLiteral("S");
    return sh;
}

// IStatus tells the procedure which of the fields to search by: 2 uses the posting number, 222 the
// bank and the amount, 4 one account of a house, 3 an owner. Account 200100 gives 3 normally and 4
// with direct set. The fields a case does not use stay unset and reach the procedure as empty
// values.
OnlSollParameter OnlineOPParameter(db::Connection& conn, const OnlineUmsatzZeile& u, int onr, bool direct)
{
    OnlSollParameter p;
    if (u.Status == 2) {
        p.IStatus = 2;
        p.IBnr = u.OpBnr;
        return p;
    }
    if (u.Status == 222) {
        p.IStatus = 222;
        p.BankNr = u.BKontoC;
        p.RBetrag = u.Betrag;
        return p;
    }
    p.SollHaben = OnlineSollHaben(u.Knr, u.SH);
    p.BankNr = u.BKontoC;
    if (u.Knr < 200000 || direct) {
        p.IStatus = 4;
        p.IOnr = onr;
        p.Knr = u.Knr;
        return p;
    }
    // An owner: every open item of this owner at the houses of the bank.
    p.IStatus = 3;
    Query q(conn, QStringLiteral("select eignr from eigentuemer where ONR=:IONR and KNR=:IKNR"));
    q.bind("IONR", onr).bind("IKNR", u.Knr);
    // If the owner is not found, EigNr remains unset and the list is opened without it.
    if (q.execFirst())
        p.EigNr = umsatzOptInt(q.value(QStringLiteral("EIGNR")));
    return p;
}

void OeffneOnlineOPListe(QueryDataset& ds, const OnlSollParameter& p)
{
    // The dataset is reused for different lists, so it is closed and its old parameters are
    // dropped before the new statement is set.
    ds.close();
    ds.clearParams();
    ds.setSql(QStringLiteral("select * from ONL_OFFENE_SOLLSTELLUNGEN(:IBNR,:IONR,:KNR,:BANKNR, :BANKNR2, :EIGNR, "
                             ":RBETRAG,:ISTATUS,:SOLL_HABEN)"));
    ds.setParam(QStringLiteral("IBNR"), wert(p.IBnr));
    ds.setParam(QStringLiteral("IONR"), wert(p.IOnr));
    ds.setParam(QStringLiteral("KNR"), wert(p.Knr));
    ds.setParam(QStringLiteral("BANKNR"), wert(p.BankNr));
    ds.setParam(QStringLiteral("BANKNR2"), DbValue());
    ds.setParam(QStringLiteral("EIGNR"), wert(p.EigNr));
    ds.setParam(QStringLiteral("RBETRAG"), p.RBetrag ? DbValue(p.RBetrag->toDecimal()) : DbValue());
    ds.setParam(QStringLiteral("ISTATUS"), DbValue(int64_t(p.IStatus)));
    ds.setParam(QStringLiteral("SOLL_HABEN"), p.SollHaben.isEmpty() ? DbValue() : DbValue(p.SollHaben));
    ds.open();
}

// Nothing returned means that the posting does not exist; 0 means that it exists without a SEVKNR.
std::optional<int> SevKnrVonBuchung(db::Connection& conn, int bnr)
{
    Query q(conn, QStringLiteral("select sevknr from buchung where BNR=:BNR"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        return std::nullopt;
    return int(q.asInt(QStringLiteral("SEVKNR"), 0));
}

// The sum of a collector's rows must equal the amount exactly. If several collectors have the same
// sum, the first one delivered is taken, and the statement sets no order among them.
std::optional<int> SevSammlerNachBetrag(db::Connection& conn, const Money& betrag)
{
    Query q(conn, QStringLiteral("SELECT LBNR from sevmieten where KNR>=60 and status=2 group by LBNR having "
                                 "SUM(Betrag)=:SB and lbnr is not null"));
    q.bind("SB", betrag.toDecimal());
    if (!q.execFirst())
        return std::nullopt;
    return int(q.asInt(QStringLiteral("LBNR")));
}

// --- Collective transfers ---------------------------------------------------------------------------

QList<UebDTAZeile> LeseUebDTA(db::Connection& conn, int lbnr, int gkonto)
{
    QList<UebDTAZeile> zeilen;
    // Items of art 3 are left out. The order by NR matters to BucheSammelUeberweisung, which
    // assigns document numbers in list order and switches its counter whenever the house changes
    // from one item to the next.
    Query q(conn, QStringLiteral("select * from uebdta where LBNR=:ILBNR and GKONTO=:GKONTO and art<>3 order by NR"));
    q.bind("ILBNR", lbnr).bind("GKONTO", gkonto);
    for (q.exec(); q.next();) {
        UebDTAZeile z;
        z.Nr = int(q.asInt(QStringLiteral("NR")));
        z.GKonto = int(q.asInt(QStringLiteral("GKONTO")));
        z.Text = q.asString(QStringLiteral("TEXT")).trimmed();
        z.Betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
        z.Lbnr = int(q.asInt(QStringLiteral("LBNR")));
        z.Art = int(q.asInt(QStringLiteral("ART")));
        z.Op = umsatzOptInt(q.value(QStringLiteral("OP")));
        z.Onr = int(q.asInt(QStringLiteral("ONR")));
        z.Knr = int(q.asInt(QStringLiteral("KNR")));
        zeilen << z;
    }
    return zeilen;
}

// Finds out what an item pays by looking up the posting named in its Op. There are three accepted
// results: a direct cost when the posting is gone but the account has class 1, an invoice posted 1
// against 27, and an open item with Art 5. Anything else yields nothing, and the caller then has
// to leave the item out.
std::optional<UebKlassifikation> ClassifyUebDTAItem(db::Connection& conn, const UebDTAZeile& z, const QDate& umsatzDatum,
                                                    const std::function<int(int onr, int knr)>& kontoKlasse)
{
    if (!z.Op)
        return std::nullopt;
    UebKlassifikation k;
    Query q(conn, QStringLiteral("select BNR, OPNR, OPBETRAG, ArtSoll, ArtHaben, MWST, KSOLL, KHABEN, Text, Datum from "
                                 "buchung where BNR=:IBNR"));
    q.bind("IBNR", *z.Op);
    if (!q.execFirst()) {
        // Without a posting the account's class is the only evidence left, so a missing
        // kontoKlasse function also means refusal.
        if (!kontoKlasse || kontoKlasse(z.Onr, z.Knr) != 1)
            return std::nullopt;
        k.Art = 1;
        k.Knr = k.GegenKnr = z.Knr;
        k.Klasse = k.GegenKlasse = 1;
        k.Text = z.Text;
        k.WDatum = umsatzDatum;
        return k;
    }
    const int artSoll = int(q.asInt(QStringLiteral("ARTSOLL")));
    const int artHaben = int(q.asInt(QStringLiteral("ARTHABEN")));
    const int kSoll = int(q.asInt(QStringLiteral("KSOLL")));
    const int kHaben = int(q.asInt(QStringLiteral("KHABEN")));
    k.GefundeneBnr = int(q.asInt(QStringLiteral("BNR")));
    k.Text = q.asString(QStringLiteral("TEXT")).trimmed();
    k.WDatum = q.asDate(QStringLiteral("DATUM"));
    if (artSoll == 1 && artHaben == 27) {
        k.Art = 1;
        k.Knr = k.GegenKnr = z.Knr;
        k.Klasse = k.GegenKlasse = 22;
        k.Mwst = q.asDouble(QStringLiteral("MWST"));
        return k;
    }
    // The posting must be its own open item and still have an amount left. For Op 500, OPNR 500
    // with OPBETRAG 120 is open, while OPBETRAG 0 or another OPNR is not.
    const bool offen = !q.isNull(QStringLiteral("OPNR")) && q.asInt(QStringLiteral("OPNR")) == *z.Op
                    && !Money::fromDecimal(q.asDecimal(QStringLiteral("OPBETRAG"))).isZero();
    if (!offen)
        return std::nullopt;
    k.Art = 5;
    k.OpNr = *z.Op;
    k.MwstOP = q.asDouble(QStringLiteral("MWST"));
    k.Mwst = 0;
    // Knr becomes the supplier's or debtor's account and GegenKnr the account opposite. A posting
    // with class 71 or 60 to 64 on the debit side is taken from there; otherwise the credit side
    // is used, as for an invoice that debits a cost account and credits supplier 71.
    if (artSoll == 71 || (artSoll >= 60 && artSoll <= 64)) {
        k.Knr = kSoll, k.Klasse = artSoll;
        k.GegenKnr = kHaben, k.GegenKlasse = artHaben;
    } else {
        k.Knr = kHaben, k.Klasse = artHaben;
        k.GegenKnr = kSoll, k.GegenKlasse = artSoll;
    }
    k.KnrOP = k.GegenKnr;
    k.ArtOP = k.GegenKlasse;
    return k;
}

bool CheckUebDTAKonten(db::Connection& conn, const QList<UebDTAZeile>& zeilen)
{
    // One statement serves all items, so it is closed after each lookup before the next pair is
    // bound. An empty list passes, which is why PruefeSammelUeberweisung tests for that
    // beforehand.
    Query q(conn, QStringLiteral("select ONR, KNR from konten where onr=:ionr and knr=:iknr"));
    for (const UebDTAZeile& z : zeilen) {
        q.bind("ionr", z.Onr).bind("iknr", z.Knr);
        const bool da = q.execFirst();
        q.close();
        if (!da)
            return false;
    }
    return true;
}

SammelPruefung PruefeSammelUeberweisung(db::Connection& conn, const QList<UebDTAZeile>& zeilen)
{
    if (zeilen.isEmpty())
        return SammelPruefung::KeineZeilen;
    // Only an Op stored as 0 counts as a missing open item here; an unset one does not stop the
    // check. This test runs before the account check, so its reason is reported when both apply.
    for (const UebDTAZeile& z : zeilen)
        if (z.Op && *z.Op == 0)
            return SammelPruefung::OhneOP;
    return CheckUebDTAKonten(conn, zeilen) ? SammelPruefung::Ok : SammelPruefung::KontoFehlt;
}

// Any reason other than OhneOP gets the text about the missing account.
QString NichtAutomatischText(const QString& vzweck1, SammelPruefung grund)
{
    const QString anfang = QStringLiteral("Umsatz \"") + vzweck1 + QStringLiteral("\" kann nicht automatisch gebucht werden, ");
    if (grund == SammelPruefung::OhneOP)
        return anfang + QStringLiteral("da kein offener Posten vorhanden ist. Bitte manuell buchen.");
    return anfang + QStringLiteral("da einige Überweisungen keiner Objekt/Kontonummer zugeordnet wurden bzw. das Konto nicht "
                                   "mehr vorhanden ist. Bitte manuell buchen.");
}

QString OPNichtMehrDaText(const QString& vzweck1)
{
    return QStringLiteral("Umsatz \"") + vzweck1 + QStringLiteral("\" kann nicht automatisch gebucht werden, ")
         + QStringLiteral("da OP bereits gebucht oder gelöscht wurde. Bitte manuell buchen bzw. Umsatz löschen wenn schon gebucht..");
}

// Posts the items in list order, all dated with the turnover's date. With einBeleg the document
// counter runs on across houses; without it each change of house stores the old house's number and
// loads the new one's. The result describes the first document number, the last posting and the
// last house, for the message and for follow-up work.
SammelErgebnis BucheSammelUeberweisung(PaymentContext& ctx, const QList<UebDTAZeile>& zeilen, int lbnr, int bank,
                                       const QDate& datum, bool einBeleg)
{
    db::Connection& c = ctx.conn();
    TDM_2& dm = ctx.dm2();
    SammelErgebnis e;
    BelegZaehler& beleg = ctx.Beleg();
    e.ErsterBeleg = beleg.wert();
    int haus = -1;
    int bankKnr = -1;
    bool erster = true;
    QString letzterText;
    auto klasse = [&ctx](int onr, int knr) {
        double ust = 0;
        return ctx.vars().GetKontoKlasse(onr, knr, ust);
    };
    for (const UebDTAZeile& z : zeilen) {
        if (z.Onr != haus) {
            if (!einBeleg) {
                // The old house's number is stored before the next one is read. If the list goes
                // 3, 5, 3, house 3 thus continues where its first item stopped.
                if (haus >= 0)
                    ctx.SaveBelegNr(haus);
                beleg.setzen(ctx.ReadBelegNr(z.Onr));
            }
            haus = z.Onr;
            bankKnr = dm.GetBankKontoNr(haus, bank);
        }
        // Taken again after the house's own number was loaded, because the value from the start of
        // the function may belong to a different counter state.
        if (erster) {
            e.ErsterBeleg = beleg.wert();
            erster = false;
        }
        const std::optional<UebKlassifikation> k = ClassifyUebDTAItem(c, z, datum, klasse);
        // An item that cannot be classified gets no posting and uses up no document number.
        if (!k)
            continue;
        TBuchungDaten b;
        b.Onr = z.Onr;
        b.Datum = datum;
        // Keeps the date of the posting that was found, and uses the turnover's date when that one
        // is missing.
        b.WDatum = k->WDatum.isValid() ? k->WDatum : datum;
        b.BelegNr = beleg.wert();
        b.KAuszugNr = 0;
        b.KAuszugBlatt = 0;
        b.Text = k->Text;
        int opNr = -1;
        const bool kassenbasis = ctx.vars().IstBuchhaltung == 1;
        // On cash basis the payment itself is the expense: it debits the opposite account, such as
        // the cost account of an invoice, and not the supplier. No open item is settled, so opNr
        // stays -1.
        if (z.Knr < 100000 && kassenbasis) {
            b.Art = 1;
            b.KSoll = k->GegenKnr, b.KlasseSoll = k->GegenKlasse;
            b.KHaben = bankKnr, b.KlasseHaben = 20, b.BankHaben = bank;
            b.Betrag = z.Betrag;
            // An open item carries its rate in MwstOP and has Mwst set to 0, so the rate must be
            // picked by Art.
            b.Mwst = k->Art == 5 ? k->MwstOP : k->Mwst;
            e.LetzteBnr = dm.WriteBuchung(b, opNr);
            if (k->GefundeneBnr > 0) {
                // Cash basis: the invoice is replaced by the expense paid.
                Query hd(c, QStringLiteral("update hdbuch set BNR=:BNR where BNR=:BNR1"));
                // The hdbuch rows are moved to the new posting number before the old posting is
                // deleted, so that they never refer to a posting that is gone.
                hd.bind("BNR", e.LetzteBnr).bind("BNR1", k->GefundeneBnr).exec();
                Query del(c, QStringLiteral("delete from buchung where BNR=:BNR"));
                del.bind("BNR", k->GefundeneBnr).exec();
            }
        } else if (z.Knr < 100000) {
            // Here the invoice stays and is settled: the account found by the classification is
            // debited, the bank credited, and opNr names the open item.
            b.Art = k->Art;
            b.KSoll = k->Knr, b.KlasseSoll = k->Klasse;
            b.KHaben = bankKnr, b.KlasseHaben = 20, b.BankHaben = bank;
            b.MwstOP = k->MwstOP, b.KnrOP = k->KnrOP, b.ArtOP = k->ArtOP;
            b.Betrag = z.Betrag;
            b.Mwst = k->Mwst;
            opNr = k->OpNr;
            e.LetzteBnr = dm.WriteBuchung(b, opNr);
        } else {
            // A credit of a resident or owner paid out.
            b.Art = k->Art;
            // The bank stands on the debit side with a negative amount. An item of 80 is written
            // as -80 against the person's account, which lowers the bank by 80.
            b.KSoll = bankKnr, b.KlasseSoll = 20, b.BankSoll = bank;
            b.KHaben = k->Knr, b.KlasseHaben = k->Klasse;
            b.MwstOP = k->MwstOP, b.KnrOP = k->KnrOP, b.ArtOP = k->ArtOP;
            b.Betrag = -z.Betrag;
            b.Mwst = k->Mwst;
            opNr = k->OpNr;
            e.LetzteBnr = dm.WriteBuchung(b, opNr);
        }
        letzterText = z.Text;
        if (ctx.AutoBelegNr)
            beleg.weiter();
    }
    // The loop stores a counter only when the house changes, so the last house is still to be
    // stored here.
    if (haus >= 0 && !einBeleg)
        ctx.SaveBelegNr(haus);
    e.Haus = haus;
    Query del(c, QStringLiteral("delete from uebdta where LBNR=:LBNR and GKONTO=:GKONTO"));
    del.bind("LBNR", lbnr).bind("GKONTO", bank).exec();
    // The counter already points to the next free number. With automatic numbering, three postings
    // from 10 on leave it at 13, and the text reads "10-12".
    e.Text = letzterText + QStringLiteral(" Bel.Nr. ") + QString::number(e.ErsterBeleg) + QStringLiteral("-")
           + QString::number(beleg.wert() - 1);
    return e;
}

// --- The other turnovers -----------------------------------------------------------------------------

namespace {

// Switches between the single and the tripled form of a status: 1 becomes 111 when the amounts
// differ, and 111 becomes 1 when they agree. A status outside the pairs, or one already in the
// right form, is returned unchanged.
int zweiter(int status, bool gleich)
{
    static const std::pair<int, int> paare[] = {{1, 111}, {5, 555}, {6, 666}, {8, 888}};
    for (const auto& [einfach, dreifach] : paare) {
        if (!gleich && status == einfach)
            return dreifach;
        if (gleich && status == dreifach)
            return einfach;
    }
    return status;
}

} // namespace

// Once a turnover is dealt with, the hints on the others not yet booked may be out of date. For
// status 2 or 222 the turnovers of the same amount get a new match; for the rest, those of the
// same house and account get the new open amount. The turnover itself is excluded by its NR.
void UpdateOtherUmsatzStatus(db::Connection& conn, const OnlineUmsatzZeile& u)
{
    const QString offen = QStringLiteral(" and NR<>:NR and (GEBUCHT is null or GEBUCHT<>'J')");
    if (u.Status == 2 || u.Status == 222) {
        // Count and sum come from one query: when exactly one collector matches, the sum of LBNR
        // is that collector's number. The amount may differ by one cent either way. With several
        // matches the choice is ambiguous, and the other turnovers are left alone.
        Query n(conn, QStringLiteral("select Count(LBNR) as Anz, Sum(LBNR) as LBNR from slevbuch where OPBETRAG>0 and "
                                     "BANKNR=:IG and (OPBetrag>=:RB1 and OPBetrag<=:RB2)"));
        n.bind("IG", u.BKontoC)
            .bind("RB1", (u.Betrag - Money::fromCents(1)).toDecimal())
            .bind("RB2", (u.Betrag + Money::fromCents(1)).toDecimal());
        n.execFirst();
        const int anzahl = int(n.asInt(QStringLiteral("ANZ")));
        const int lbnr = int(n.asInt(QStringLiteral("LBNR")));
        n.close();
        if (anzahl > 1)
            return;
        const QString wo = QStringLiteral(" where STATUS in (2, 222) and BETRAG=:B") + offen;
        QString sql;
        if (anzahl == 1)
            sql = QStringLiteral("update BAUSZUG940 set STATUS=2, OPBNR=:L") + wo;
        else if (u.Status == 222)
            // They are looked up as letting-management collectors by amount then.
            sql = QStringLiteral("update BAUSZUG940 set STATUS=2, OPBNR=0") + wo;
        else
            sql = QStringLiteral("update BAUSZUG940 set STATUS=2222, BETRAGOPC=null") + wo;
        Query q(conn, sql);
        q.bind("B", u.Betrag.toDecimal()).bind("NR", u.Nr);
        // Only the statement for a single match contains :L, so it is bound only then.
        if (anzahl == 1)
            q.bind("L", lbnr);
        q.exec();
        return;
    }
    if (u.Status == 3 || u.Status == 333 || !u.BetragOPC || u.BetragOPC->isZero())
        return;
    // A credit on an account from 100000 on, or a debit on one below, reduces the open amount; the
    // opposite direction raises it. With 800 open, a resident's payment of 500 leaves 300, while a
    // debit of 500 gives 1300.
    const bool weniger = (u.SH == QLatin1String("H") && u.Knr >= 100000) || (u.SH == QLatin1String("S") && u.Knr < 100000);
    const Money neu = weniger ? *u.BetragOPC - u.Betrag : *u.BetragOPC + u.Betrag;
    QList<std::pair<int, std::pair<int, Money>>> andere; // NR, STATUS, BETRAG
    {
        // The rows are collected first and updated afterwards, so the select is not still being
        // read while its table changes.
        Query q(conn, QStringLiteral("select NR, STATUS, BETRAG from BAUSZUG940 where ONR=:O and KNR=:K") + offen);
        q.bind("O", u.Onr).bind("K", u.Knr).bind("NR", u.Nr);
        for (q.exec(); q.next();)
            andere.append({int(q.asInt(QStringLiteral("NR"))),
                           {int(q.asInt(QStringLiteral("STATUS"))), Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")))}});
    }
    Query upd(conn, QStringLiteral("update BAUSZUG940 set BETRAGOPC=:B, STATUS=:S where NR=:NR"));
    for (const auto& [nr, rest] : andere) {
        const auto& [status, betrag] = rest;
        // An open amount of zero is stored as an empty value and never counts as agreeing. With
        // 300 open, another turnover of 300 goes from 111 to 1, and one of 200 goes from 1 to 111.
        upd.bind("B", neu.isZero() ? DbValue() : DbValue(neu.toDecimal()))
            .bind("S", zweiter(status, !neu.isZero() && neu == betrag))
            .bind("NR", nr)
            .exec();
    }
}

void SetzeUmsatzStatus(db::Connection& conn, int nr, int status)
{
    Query q(conn, QStringLiteral("update BAUSZUG940 set STATUS=:S where NR=:NR"));
    q.bind("S", status).bind("NR", nr).exec();
}

void SetzeUmsatzOpBnr(db::Connection& conn, int nr, int opBnr)
{
    Query q(conn, QStringLiteral("update BAUSZUG940 set OPBNR=:B where NR=:NR"));
    q.bind("B", opBnr).bind("NR", nr).exec();
}

// The number text is cut to 8 characters and the name to 40 before they are stored; longer input
// is shortened without a message.
void LerneUmsatzKonto(db::Connection& conn, int nr, int onr, int knr, const QString& knrStr, const QString& kbez)
{
    Query q(conn, QStringLiteral("update BAUSZUG940 set ONR=:O, KNR=:K, KNRSTR=:S, KBEZ=:B where NR=:NR"));
    q.bind("O", onr).bind("K", knr).bind("S", knrStr.left(8)).bind("B", kbez.left(40)).bind("NR", nr).exec();
}

// An unknown house gives just its number. Otherwise the separators are written even if a field is
// empty.
QString OnlineHausText(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select OBEZ, OStrasse, OPLZOrt from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return QString::number(onr);
    return QString::number(onr) + QStringLiteral(" -> ") + q.asString(QStringLiteral("OBEZ")).trimmed() + QStringLiteral(", ") +
           q.asString(QStringLiteral("OSTRASSE")).trimmed() + QStringLiteral(", ") + q.asString(QStringLiteral("OPLZORT")).trimmed();
}

} // namespace kovaro
