/*
 * Resolves a typed or chosen ledger account and derives from it what an entry form has to show.
 * TextZuNr turns the typed text into a number, LeseKonto fetches the row for it, and the row's
 * class, side and VAT fields then feed the remaining functions. Those choose a branch from the
 * account classes on the debit and credit side together with the sign of the amount. Only
 * LeseKonto and MwstVorgabe query the database themselves, through MainConnection, and no state is
 * kept between calls.
 */
#include "bookkeeping/account_entry.h"

#include "bookkeeping/konto_klassen.h"
#include "bookkeeping/posting_rules.h"

#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

#include <cmath>

namespace kovaro::KontoEingabe {

namespace {

int vorzeichen(const Money& m)
{
    // Reducing an amount to -1, 0 or 1 lets Zahlungsstand compare two signs by multiplying them,
    // with no product of amounts that could overflow.
    return m.cents() > 0 ? 1 : m.cents() < 0 ? -1 : 0;
}

} // namespace

std::optional<KontoZeile> LeseKonto(int onr, int knr)
{
    // Descending ONR puts the house's own row before the one of house 0, and only the first row is
    // read, so a global account appears only where the house has none of that number.
    db::Query q(MainConnection(),
                QStringLiteral("select ONR, KNR, KNRSTR, KKLASSE, KBEZ, KBRUTTOWJ, KBRUTTO, BANKNR, USTVOR, BUTEXT1, BUTEXT2, "
                               "BUTEXT3, BUTEXT4, BUTEXT5, KBEW, RLPOS, BFREI1, BHEIZ, IHEIZK from konten "
                               "where (ONR=:IONR or ONR=0) and KNR=:IKNR order by ONR desc"));
    q.bind("IONR", onr).bind("IKNR", knr);
    if (!q.execFirst())
        return std::nullopt;
    KontoZeile k;
    k.Onr = int(q.asInt("ONR"));
    k.Knr = int(q.asInt("KNR"));
    k.KnrStr = q.asString("KNRSTR");
    k.Klasse = int(q.asInt("KKLASSE", 255));
    k.Bez = q.asString("KBEZ");
    k.BruttoWJ = Money::fromDecimal(q.asDecimal("KBRUTTOWJ"));
    // BANKNR is taken over for class 20 only; for other classes -1 stands, whatever the row holds.
    k.BankNr = k.Klasse == 20 ? int(q.asInt("BANKNR", -1)) : -1;
    k.UstVor = q.asDouble("USTVOR");
    for (const char* spalte : {"BUTEXT1", "BUTEXT2", "BUTEXT3", "BUTEXT4", "BUTEXT5"})
        k.Texte << q.asString(QLatin1String(spalte));
    k.Kbew = q.asString("KBEW");
    k.RlPos = q.isNull("RLPOS") ? -1 : int(q.asInt("RLPOS"));
    k.Umlagefaehig = Umlagefaehig(q.asString("BFREI1"), q.asString("BHEIZ"), int(q.asInt("IHEIZK")));
    return k;
}

double MwstVorgabe(int onr, int knr, double ustVor, const std::array<double, 9>& saetze)
{
    if (knr < 100000)
        return ustVor;
    db::Query q(MainConnection(), QStringLiteral("select * from SOLLBUCH_GET_ART_MWST(:IONR, :IKNR)"));
    q.bind("IONR", onr).bind("IKNR", knr);
    if (!q.execFirst())
        return 0;
    const int64_t nr = q.asInt("MWSTSATZ", -1);
    // The procedure delivers a position in the rate table, not a rate. Positions outside 1 to 8
    // give 0, which also keeps the array access in range. The table holds fractions, so an entry
    // of 0.19 is returned as 19.
    return nr >= 1 && nr <= 8 ? saetze[size_t(nr)] * 100 : 0;
}

QString TextBeimEintritt(const QString& text)
{
    QString t = text;
    // Separators go before the zeros so that zeros behind a dot are reached too: "0.012" becomes
    // "0012" and then "12". A text of zeros alone ends up empty.
    t.remove(u' ').remove(u'.');
    while (t.startsWith(u'0'))
        t.remove(0, 1);
    return t;
}

std::optional<int> TextZuNr(const QString& text)
{
    QString t = text;
    if (t.trimmed().isEmpty())
        return std::nullopt;
    // The blank check above guarantees a first character here. Only that character is examined, so
    // the side letter has to stand at the very front: "B.001.01" goes on as "1.001.01".
    if (t.at(0) == u'B' || t.at(0) == u'b')
        t[0] = u'1';
    else if (t.at(0) == u'E' || t.at(0) == u'e')
        t[0] = u'2';
    t = TVars::KontoTextToNr(ReplaceBlanksByZero(t));
    bool ok = false;
    const int knr = t.toInt(&ok);
    // A number too large for int fails the conversion as well and is treated like text that is no
    // number.
    if (!ok || knr < 0)
        return std::nullopt;
    return knr;
}

QString NrZuText(int knr)
{
    if (knr < 300000)
        return TVars::KontoNrToText(knr);
    // The posting dialog shows every personal account from 200000 as an owner's.
    QString text = QString::number(knr);
    // Six digits or more are certain here, so both insert positions exist. 300101 becomes
    // "E00101", then "E.00101", then "E.001.01"; the second position already counts the first dot.
    text[0] = u'E';
    text.insert(1, u'.');
    text.insert(5, u'.');
    return text;
}

bool SeiteErlaubt(const QString& kbew, int hausArt)
{
    // Only the two contradicting pairs are refused. Another house kind, or an account without a
    // "J" or "N", passes.
    if (hausArt == 1 && kbew == u"J")
        return false;
    if (hausArt == 0 && kbew == u"N")
        return false;
    return true;
}

bool Umlagefaehig(const QString& bfrei1, const QString& bheiz, int iheizk)
{
    return bfrei1 == u"J" || bheiz == u"J" || iheizk > 0;
}

QString SaldoText(int knr, const Money& saldo, const QString& symbol)
{
    const QString maske = knr == 99990 || knr == 98000 ? QStringLiteral("0.00#,## ") : QStringLiteral("#,##0.00 ");
    return FormatFloat(maske, saldo.toDecimal()) + symbol;
}

bool SaldoRot(const QString& saldoText)
{
    return saldoText.startsWith(u'-');
}

int AuswahlArt(const AuswahlLage& l)
{
    // The order of the tests sets the precedence: change mode comes before split, and split before
    // banking. The next block therefore sees the simple view only when it is not an expense.
    if (l.Einfach && l.Ausgabe) {
        if (l.Aenderung)
            return l.Klasse == 1 ? 1 : 14;
        if (l.Split)
            return 1;
        if (l.Banking)
            return 25;
        return l.OhneLieferanten ? 25 : 24;
    }
    if (l.Einfach) {
        if (l.Aenderung) {
            switch (l.Klasse) {
            case 19: return 3;
            case 60: return 7;
            case 62: return 8;
            case 64: return 19;
            default: return 0;
            }
        }
        return l.Split ? 26 : 27;
    }
    if (l.Aenderung)
        return TBuchungsRegeln::KlasseToAuswahlArt(l.Klasse);
    if (l.Split) {
        // With a split in the double view, a debit field that is still free gets the general code;
        // once it is locked, its class decides.
        if (!l.SollGesperrt)
            return 1;
        return l.SollKlasse == 60 ? 10 : 4;
    }
    return 0;
}

OPAbfrage OPAbfrageFuer(int onr, int sollKnr, int sollKlasse, int habenKnr, int habenKlasse, const Money& betrag, int aktBank)
{
    OPAbfrage q;
    q.BankNr = aktBank;
    // A creditor on either side takes precedence over a debtor. If both sides are class 71, the
    // debit account is the one queried.
    if (sollKlasse == 71 || habenKlasse == 71) {
        q.Onr = 0;
        q.Knr = sollKlasse == 71 ? sollKnr : habenKnr;
    } else {
        q.Onr = onr;
        q.Knr = KontoKlasse::Debitor(sollKlasse) ? sollKnr : habenKnr;
    }
    const bool positiv = betrag.cents() >= 0;
    // An amount of 0 counts as positive. Paying 50 to a creditor on the debit side gives "J"; the
    // same posting with -50 against a bank account gives "N".
    const bool soll = (sollKlasse == 71 && positiv) || (habenKlasse == 71 && !positiv) ||
                      (KontoKlasse::Debitor(habenKlasse) && positiv) || (KontoKlasse::Debitor(sollKlasse) && !positiv);
    q.IsSoll = soll ? QStringLiteral("J") : QStringLiteral("N");
    return q;
}

// A creditor on the debit side or a debtor on the credit side reduces the item: 100 open and 30
// paid leave 70. With the sides the other way round the amount is added, giving 130.
Money RestOP(int sollKlasse, int habenKlasse, const Money& opBetrag, const Money& betrag)
{
    // Exact to the cent, so the tolerance around zero of a floating computation is not needed.
    return sollKlasse == 71 || KontoKlasse::Debitor(habenKlasse) ? opBetrag - betrag : opBetrag + betrag;
}

ZahlungsStand Zahlungsstand(int sollKlasse, int habenKlasse, std::optional<Money> opBetrag, const Money& betrag)
{
    ZahlungsStand z;
    z.Ausgewaehlt = opBetrag.value_or(Money());
    z.Zahlung = betrag;
    z.Rest = RestOP(sollKlasse, habenKlasse, z.Ausgewaehlt, betrag);
    z.Status = sollKlasse == 71 || habenKlasse == 71 ? QStringLiteral("Kreditor (Lieferant)")
                                                    : QStringLiteral("Debitor (Bewohner/Eigentümer)");
    // A focused row whose amount is zero is handled as if no item had been chosen.
    const bool gewaehlt = opBetrag.has_value() && !opBetrag->isZero();
    // Opposite signs mean the payment went past the item: 100 open and 120 paid leave -20, product
    // -1. An exact payment leaves 0, so the product is 0 and the label stays "Rest OP:".
    if (vorzeichen(z.Ausgewaehlt) * vorzeichen(z.Rest) < 0) {
        z.Ueberzahlung = true;
        z.RestLabel = QStringLiteral("Neuer OP:");
    } else if (!gewaehlt && !betrag.isZero()) {
        z.RestLabel = QStringLiteral("Neuer OP:");
    } else {
        z.RestLabel = QStringLiteral("Rest OP:");
    }
    return z;
}

NeuerOPStand NeuerOP(int sollKlasse, int habenKlasse, const Money& betrag, bool aenderung)
{
    NeuerOPStand n;
    const bool positiv = betrag.cents() >= 0;
    if (sollKlasse == 71 || habenKlasse == 71) {
        n.Kreditor = true;
        // A creditor is owed money when credited with a positive amount or debited with a negative
        // one; the other combinations are credit notes.
        const bool verbindlichkeit = (positiv && habenKlasse == 71) || (!positiv && sollKlasse == 71);
        n.Status = verbindlichkeit ? QStringLiteral("Verbindlichkeit") : QStringLiteral("Gutschrift");
        n.UeberweisungAngeboten = verbindlichkeit && !aenderung;
    } else {
        n.Titel = QStringLiteral("Neue Sollstellung (OP)");
        n.Status = positiv ? QStringLiteral("Forderung") : QStringLiteral("Gutschrift");
        n.UeberweisungAngeboten = !positiv && !aenderung;
    }
    return n;
}

QStringList Buchungstexte(const QStringList& kontoTexte, const QStringList& allgemeine, bool einfach)
{
    QStringList liste;
    for (const QString& t : kontoTexte)
        if (!t.trimmed().isEmpty())
            liste << t;
    if (einfach)
        liste << allgemeine;
    return liste;
}

void TextVorbelegen(const QStringList& liste, bool ersterText, bool aenderung, QString& text)
{
    // When a condition fails, the caller's text stays as it was.
    if (!aenderung && ersterText && !liste.isEmpty())
        text = liste.first();
}

int MwstIndex(const std::array<double, 9>& saetze, double prozent)
{
    // The combo has no entry for table position 0, hence the shift by one: a match at position 3
    // returns 2. A result of 0 can mean the first rate or no match.
    for (int i = 1; i <= 8; ++i)
        if (std::fabs(saetze[size_t(i)] * 100 - prozent) < 0.0001)
            return i - 1;
    return 0;
}

double MwstBetrag(double betrag, double prozent)
{
    // A gross amount of 119 at 19 per cent gives 119 - 119 / 1.19 = 19.
    return betrag - betrag / (prozent / 100 + 1);
}

QString MwstText(std::optional<double> mwst, int land, const QString& symbol)
{
    const QString zeichen = land == 1 || land == 2 ? QStringLiteral("€") : symbol;
    return u' ' + FormatFloat(QStringLiteral(",0.00 "), mwst.value_or(0.0)) + zeichen;
}

} // namespace kovaro::KontoEingabe
