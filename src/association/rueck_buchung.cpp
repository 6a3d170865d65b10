/*
 * Prepares and writes the postings that move money into or out of a reserve position. The read
 * functions supply positions, reserve bank accounts and ledger data; RLVorwahlAusKonten,
 * RLStartNormal and RLStartOnline turn given accounts into a starting choice of direction, account
 * and, for the latter two, position. The finished order goes to RuecklagenBuchen, which has up to
 * two postings built by RLBuchung1 and RLBuchung2 and hands them to the caller's writer within one
 * unit of work.
 */
#include "association/rueck_buchung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"

namespace kovaro {

using db::Query;

namespace {

// Null becomes -1, so an unset account can be told from account 0.
int rlBuchungKonto(const Query& q, const QString& spalte)
{
    return q.isNull(spalte) ? -1 : int(q.asInt(spalte));
}

RLPosition rlBuchungPosition(const Query& q, const QString& nrSpalte, const QString& nameSpalte)
{
    RLPosition p;
    p.nr = int(q.asInt(nrSpalte));
    p.name = q.asString(nameSpalte).trimmed();
    p.kzuf = rlBuchungKonto(q, QStringLiteral("KZUF"));
    p.kentn = rlBuchungKonto(q, QStringLiteral("KENTN"));
    p.knrp = rlBuchungKonto(q, QStringLiteral("KNRP"));
    return p;
}

/// The reserve bank account with its position from the wizard's joined query.
std::optional<std::pair<RLBestandskonto, RLPosition>> rlBuchungBestandskonto(Query& q)
{
    if (!q.execFirst())
        return std::nullopt;
    RLBestandskonto k;
    k.nr = int(q.asInt(QStringLiteral("RNR")));
    k.knr = int(q.asInt(QStringLiteral("KNR")));
    k.bez = q.asString(QStringLiteral("BEZ")).trimmed();
    k.bez2 = q.asString(QStringLiteral("BEZ2")).trimmed();
    k.endstand = Money::fromDecimal(q.asDecimal(QStringLiteral("ENDSTAND")));
    RLPosition p = rlBuchungPosition(q, QStringLiteral("NR"), QStringLiteral("NAME"));
    // The join ties both rows together, so the position's number is also the RUECKPOS of the bank
    // account.
    k.rueckpos = p.nr;
    return std::make_pair(k, p);
}

// Both tables have a column NR, so the bank account's is renamed RNR and plain NR is the
// position's. Each user appends a where clause with rueckpos.nr=rueckbkt.rueckpos; without it each
// account would be paired with every position.
const QString kRlBestandskontoSql = QStringLiteral(
    "select rueckbkt.NR as RNR, KNR, Bez, Bez2, rueckbkt.Endstand, kzuf, kentn, name, knrp, rueckpos.nr from rueckbkt, rueckpos ");

} // namespace

QList<RLPosition> RLPositionen(db::Connection& conn, int onr)
{
    // The order matters to RLStartNormal, which falls back to the first entry.
    Query q(conn, QStringLiteral("select NAME, NR, KZUF, KENTN, KNRP from rueckpos where ONR = :ONR order by NR"));
    q.bind("ONR", onr);
    QList<RLPosition> liste;
    for (q.exec(); q.next();)
        liste << rlBuchungPosition(q, QStringLiteral("NR"), QStringLiteral("NAME"));
    return liste;
}

std::optional<RLPosition> RLPositionLesen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("select NR, NAME, KZUF, KENTN, KNRP from rueckpos where NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    return rlBuchungPosition(q, QStringLiteral("NR"), QStringLiteral("NAME"));
}

std::optional<RLPosition> RLPositionZumKonto(db::Connection& conn, int onr, int knr)
{
    // When several positions use the account, the one with the lowest NR is taken.
    Query q(conn, QStringLiteral("select NR, Name, kzuf, kentn, knrp from rueckpos where ONR=:IONR and (KZUF=:KNR or KENTN=:KNR) "
                                 "order by NR"));
    q.bind("IONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return std::nullopt;
    return rlBuchungPosition(q, QStringLiteral("NR"), QStringLiteral("NAME"));
}

std::optional<std::pair<RLBestandskonto, RLPosition>> RLBestandskontoZumKonto(db::Connection& conn, int knr, int rueckpos)
{
    Query q(conn, kRlBestandskontoSql + QStringLiteral("where rueckbkt.knr=:KNR and rueckbkt.rueckpos=:RP and rueckpos.nr=rueckbkt.rueckpos"));
    q.bind("KNR", knr).bind("RP", rueckpos);
    return rlBuchungBestandskonto(q);
}

std::optional<std::pair<RLBestandskonto, RLPosition>> RLBestandskontoLesen(db::Connection& conn, int nr)
{
    Query q(conn, kRlBestandskontoSql + QStringLiteral("where rueckbkt.nr=:NR and rueckpos.nr=rueckbkt.rueckpos"));
    q.bind("NR", nr);
    return rlBuchungBestandskonto(q);
}

QList<RLBestandskonto> RLBestandskontenDerPosition(db::Connection& conn, int rueckpos)
{
    Query q(conn, QStringLiteral("select NR, KNR, RUECKPOS, BEZ, BEZ2, ENDSTAND from rueckbkt where rueckpos=:rueckpos order by NR"));
    q.bind("rueckpos", rueckpos);
    QList<RLBestandskonto> liste;
    for (q.exec(); q.next();) {
        RLBestandskonto k;
        k.nr = int(q.asInt(QStringLiteral("NR")));
        k.knr = int(q.asInt(QStringLiteral("KNR"), -1));
        k.rueckpos = int(q.asInt(QStringLiteral("RUECKPOS")));
        k.bez = q.asString(QStringLiteral("BEZ")).trimmed();
        k.bez2 = q.asString(QStringLiteral("BEZ2")).trimmed();
        k.endstand = Money::fromDecimal(q.asDecimal(QStringLiteral("ENDSTAND")));
        liste << k;
    }
    return liste;
}

RLKonto RLKontoLesen(db::Connection& conn, int onr, int knr)
{
    RLKonto k;
    k.knr = knr;
    // A row under house 0 serves as fallback. The descending order puts the house's own row first:
    // for house 12, ONR 12 comes before ONR 0. With neither row only knr is set.
    Query q(conn, QStringLiteral("select KNR, KBEZ, KBRUTTOWJ, KBRUTTO from konten where (ONR = :ONR or ONR = 0) and KNR = :KNR "
                                 "order by ONR desc"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (q.execFirst()) {
        k.bez = q.asString(QStringLiteral("KBEZ")).trimmed();
        k.kbrutto = Money::fromDecimal(q.asDecimal(QStringLiteral("KBRUTTO")));
        k.kbruttowj = Money::fromDecimal(q.asDecimal(QStringLiteral("KBRUTTOWJ")));
    }
    return k;
}

int RLKontoKlasse(db::Connection& conn, int onr, int knr)
{
    // The result -1 covers both an unknown account and one without a class. Unlike RLKontoLesen,
    // this does not fall back to house 0.
    Query q(conn, QStringLiteral("select KKLASSE from konten where ONR = :ONR and KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("KKLASSE"), -1)) : -1;
}

QStringList RLStandardtexte(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select butext1, butext2, butext3, butext4, butext5 from konten where onr=:onr and knr=:knr"));
    q.bind("onr", onr).bind("knr", knr);
    QStringList texte;
    if (q.execFirst())
        for (int i = 1; i <= 5; ++i) {
            // Blank texts are skipped, so the place in the list is not the column number: texts in
            // BUTEXT1 and BUTEXT4 alone come back as entries 0 and 1.
            const QString t = q.asString(QStringLiteral("BUTEXT%1").arg(i)).trimmed();
            if (!t.isEmpty())
                texte << t;
        }
    return texte;
}

RLBankStand RLBankLesen(db::Connection& conn, int bankNr)
{
    RLBankStand s;
    Query q(conn, QStringLiteral("select KSTAND, KAUSZUGBLATT, KAUSZUGNR from banken where NR=:NR"));
    q.bind("NR", bankNr);
    if (q.execFirst()) {
        s.kstand = Money::fromDecimal(q.asDecimal(QStringLiteral("KSTAND")));
        s.kauszugNr = int(q.asInt(QStringLiteral("KAUSZUGNR")));
        s.kauszugBlatt = int(q.asInt(QStringLiteral("KAUSZUGBLATT")));
    }
    return s;
}

QString RLBankText(db::Connection& conn, int bankNr)
{
    Query q(conn, QStringLiteral("select KURZBEZ, BEZEICHNUNG from banken where NR=:NR"));
    q.bind("NR", bankNr);
    // The number is returned only when the bank is not found; a bank without KURZBEZ shows its
    // BEZEICHNUNG, even if that is empty.
    if (!q.execFirst())
        return QString::number(bankNr);
    const QString kurz = q.asString(QStringLiteral("KURZBEZ")).trimmed();
    return kurz.isEmpty() ? q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() : kurz;
}

RLVorwahl RLVorwahlAusKonten(int soll, int sollKlasse, int haben, int habenKlasse, int ersatz)
{
    RLVorwahl v;
    // The debit side is tested first and wins when both sides fit: debit class 22 with credit
    // class 19 gives an addition on the debit account. buch1 is set for classes 1 and 19, the
    // accounts that RLBuchung1 posts to, but not for class 22.
    if (sollKlasse == 22 || sollKlasse == 1) {
        v.buchungskonto = soll;
        v.klasse = sollKlasse;
        v.richtung = RLRichtung::Zufuehrung;
        v.buch1 = sollKlasse == 1;
    } else if (habenKlasse == 22 || habenKlasse == 19) {
        v.buchungskonto = haben;
        v.klasse = habenKlasse;
        v.richtung = RLRichtung::Entnahme;
        v.buch1 = habenKlasse == 19;
    } else {
        v.buchungskonto = ersatz;
    }
    return v;
}

RLStart RLStartNormal(db::Connection& conn, int onr, int buchungskonto, int klasse, int rlpos, RLRichtung richtung)
{
    RLStart s;
    s.richtung = richtung;
    s.buchungskonto = buchungskonto;
    s.positionen = RLPositionen(conn, onr);
    // The loop runs on after a hit, so the last matching position decides. A match overrides the
    // direction passed in, and an account that is both KZUF and KENTN of a position counts as
    // addition.
    for (int i = 0; i < s.positionen.size(); ++i) {
        const RLPosition& p = s.positionen[i];
        if (p.kzuf == buchungskonto) {
            s.index = i;
            s.richtung = RLRichtung::Zufuehrung;
        } else if (p.kentn == buchungskonto) {
            s.index = i;
            s.richtung = RLRichtung::Entnahme;
        }
    }
    if (s.index >= 0 || s.positionen.isEmpty())
        return s;
    // Discards the direction and account passed in. It needs a non-empty list, which the return
    // above ensures.
    const auto ersteMitZufuehrung = [&s] {
        s.index = 0;
        s.richtung = RLRichtung::Zufuehrung;
        s.buchungskonto = s.positionen[0].kzuf;
    };
    if (klasse != 22) {
        ersteMitZufuehrung();
        return s;
    }
    // The account matched no KZUF or KENTN, so for class 22 the position has to be found by its
    // number rlpos.
    s.index = -1;
    for (int i = 0; i < s.positionen.size(); ++i)
        if (s.positionen[i].nr == rlpos)
            s.index = i;
    if (s.index < 0) {
        ersteMitZufuehrung();
        return s;
    }
    if (const auto konto = RLBestandskontoZumKonto(conn, buchungskonto, rlpos)) {
        s.bestandskonto = konto->first;
        s.positionen[s.index] = konto->second;
    }
    // Replaces the reserve bank account by the position's account for the direction passed in; the
    // bank account itself stays available in bestandskonto if it was found.
    s.buchungskonto = s.positionen[s.index].buchungskonto(s.richtung);
    return s;
}

RLStart RLStartOnline(db::Connection& conn, int onr, int buchungskonto, int rlpos, int rueckBKto, RLRichtung richtung)
{
    RLStart s;
    s.richtung = richtung;
    s.buchungskonto = buchungskonto;
    std::optional<RLPosition> p;
    // Without a position number the row rueckBKto leads to the position, and the account is no
    // longer selectable, even when that row does not exist.
    if (rlpos <= 0) {
        if (const auto konto = RLBestandskontoLesen(conn, rueckBKto)) {
            s.bestandskonto = konto->first;
            p = konto->second;
        }
        s.kontoWaehlbar = false;
    } else {
        p = RLPositionZumKonto(conn, onr, buchungskonto);
        // A reserve or reserve bank account of the position names no addition or withdrawal
        // account; its own position is the one meant.
        if (!p)
            p = RLPositionLesen(conn, rlpos);
    }
    // The result offers just this one position. If none was found, the list stays empty and
    // buchungskonto keeps the value passed in.
    if (p) {
        s.positionen = {*p};
        s.index = 0;
        s.buchungskonto = p->buchungskonto(richtung);
    }
    return s;
}

namespace {

/// What both postings of a reserve order share: date, amount, voucher and statement data, text;
/// no VAT.
TBuchungDaten RLBuchungMitBeleg(TBuchungDaten b, const RLBuchungsauftrag& a, const QDate& datum, const Money& betrag)
{
    // Posting date and amount come in as parameters because each posting has its own pair in the
    // order; the value date is shared.
    b.Datum = datum;
    b.WDatum = a.wdatum;
    b.Mwst = 0;
    b.Betrag = betrag;
    b.BelegNr = a.belegNr;
    b.KAuszugNr = a.kauszugNr;
    b.KAuszugBlatt = a.kauszugBlatt;
    b.Text = a.text;
    return b;
}

} // namespace

// Posts within the books of the reserve: an addition of 500 debits KZUF (class 1) and credits KNRP
// (class 27) with 500, while a withdrawal debits KNRP and credits KENTN (class 19).
TBuchungDaten RLBuchung1(const RLBuchungsauftrag& a)
{
    TBuchungDaten b;
    b.Onr = a.onr;
    if (a.richtung == RLRichtung::Zufuehrung) {
        b.KSoll = a.position.kzuf;
        b.KlasseSoll = 1;
        b.KHaben = a.position.knrp;
        b.KlasseHaben = 27;
    } else {
        b.KSoll = a.position.knrp;
        b.KlasseSoll = 27;
        b.KHaben = a.position.kentn;
        b.KlasseHaben = 19;
    }
    return RLBuchungMitBeleg(b, a, a.datum1, a.betrag1);
}

// Posts the money movement: an addition debits the reserve bank account (class 22) and credits the
// bank (class 20), a withdrawal does the reverse. The bank number goes on the side of the class 20
// account, BankHaben for an addition and BankSoll for a withdrawal.
TBuchungDaten RLBuchung2(const RLBuchungsauftrag& a)
{
    TBuchungDaten b;
    b.Onr = a.onr;
    if (a.richtung == RLRichtung::Zufuehrung) {
        b.KSoll = a.rlbKnr;
        b.KlasseSoll = 22;
        b.KHaben = a.bankKnr;
        b.KlasseHaben = 20;
        b.BankHaben = a.bankNr;
    } else {
        b.KSoll = a.bankKnr;
        b.KlasseSoll = 20;
        b.BankSoll = a.bankNr;
        b.KHaben = a.rlbKnr;
        b.KlasseHaben = 22;
    }
    return RLBuchungMitBeleg(b, a, a.datum2, a.betrag2);
}

// Keeps the requested postings together or drops them together. The writer reports a refusal by a
// negative number, and abgelehnt tells which posting it was; after a refused first posting the
// second is not tried. The writer must work on conn and must not commit, or the rollback could not
// undo the first posting.
RLBuchungsErgebnis RuecklagenBuchen(db::Connection& conn, const RLBuchungsauftrag& auftrag, const RLSchreiber& schreiber)
{
    RLBuchungsErgebnis e;
    db::UnitOfWork unit(conn);
    if (auftrag.buch1) {
        e.bnr1 = schreiber(RLBuchung1(auftrag));
        if (e.bnr1 < 0)
            e.abgelehnt = 1;
    }
    if (e.abgelehnt == 0 && auftrag.buch2) {
        e.bnr2 = schreiber(RLBuchung2(auftrag));
        if (e.bnr2 < 0)
            e.abgelehnt = 2;
    }
    if (e.abgelehnt != 0) {
        unit.rollback();
        // After a refused second posting bnr1 still holds the number of a posting that the
        // rollback has removed, so both numbers are reset.
        e.bnr1 = e.bnr2 = -1;
        return e;
    }
    unit.hausGeaendert(auftrag.onr);
    unit.commit();
    return e;
}

} // namespace kovaro
