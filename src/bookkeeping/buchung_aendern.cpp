/*
 * Decides whether a stored posting may be changed, collects what the change layout shows of it,
 * and writes the edited posting back. PruefeAenderung reads the row, runs through the refusals and
 * lets modusLaden pick the sub-mode and the lock. The resulting AenderungsVorlage travels inside
 * GeaenderteBuchung to SchreibeAenderung, so its lock flag, the original row and the amounts per
 * kind steer the save. Depending on them the row is updated in place, with or without accounts and
 * amount, or deleted and written again through the payment or posting routines. Throughout, a NULL
 * OPBETRAG marks a row that is not itself an open item, which is why it is kept apart from an open
 * amount of 0.
 */
#include "bookkeeping/buchung_aendern.h"

#include "bookkeeping/konto_klassen.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/posting_rules.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

#include <cmath>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// NULL becomes -1 unless the caller passes another value. Accounts, houses, classes and the
// voucher use 0 for "none", while banks and the linking numbers use -1; the later tests such as
// BankSoll < 0 and ArtOP >= 0 depend on this split.
int spalteInt(const Query& q, const char* spalte, int ifNull = -1)
{
    return int(q.asInt(QString::fromLatin1(spalte), ifNull));
}

AenderungsZeile zeileLesen(const Query& q)
{
    AenderungsZeile z;
    z.Bnr = spalteInt(q, "BNR");
    z.OnrSoll = spalteInt(q, "ONRSOLL", 0);
    z.OnrHaben = spalteInt(q, "ONRHABEN", 0);
    z.KSoll = spalteInt(q, "KSOLL", 0);
    z.KHaben = spalteInt(q, "KHABEN", 0);
    z.ArtSoll = spalteInt(q, "ARTSOLL", 0);
    z.ArtHaben = spalteInt(q, "ARTHABEN", 0);
    z.BankSoll = spalteInt(q, "BANKNRSOLL");
    z.BankHaben = spalteInt(q, "BANKNRHABEN");
    z.Datum = q.asDate(QStringLiteral("DATUM"));
    z.WDatum = q.asDate(QStringLiteral("WDATUM"));
    z.Text = q.asString(QStringLiteral("TEXT"));
    z.BelegNr = spalteInt(q, "BELEGNR", 0);
    z.Mwst = q.asDouble(QStringLiteral("MWST"));
    z.Betrag = moneyOf(q, QStringLiteral("BETRAG"));
    z.OpNr = spalteInt(q, "OPNR");
    // Left empty for NULL: an open amount of 0 means an item with nothing left to pay, whereas
    // NULL means no open item at all.
    if (!q.isNull(QStringLiteral("OPBETRAG")))
        z.OPBetrag = moneyOf(q, QStringLiteral("OPBETRAG"));
    z.SplitNr = spalteInt(q, "SPLITNR");
    z.ArtOP = spalteInt(q, "ARTOP");
    z.KnrOP = spalteInt(q, "KNROP");
    z.Lbnr = spalteInt(q, "LBNR");
    z.SevKnr = spalteInt(q, "SEVKNR");
    z.LastBank = spalteInt(q, "LASTBANK");
    z.KAuszugNr = spalteInt(q, "KAUSZUGNR");
    z.KAuszugBlatt = spalteInt(q, "KAUSZUGBLATT");
    z.BrennstMenge = q.asDouble(QStringLiteral("BRENNSTMENGE"));
    return z;
}

// The statement must take :OPNR and name its count ANZ. No result row counts as 0.
int anzahl(db::Connection& conn, const QString& sql, int opNr)
{
    Query q(conn, sql);
    q.bind("OPNR", opNr);
    const int n = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return n;
}

/// The open amount of the item a payment settles: the split head's, or the item row's.
Money offenerBetragDesPostens(db::Connection& conn, int opNr)
{
    // The split head is looked up first, so its open amount wins when the number exists in both
    // tables. If neither table has it, the result is a zero amount, which callers cannot tell from
    // a settled item.
    Query h(conn, QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = :BNR"));
    h.bind("BNR", opNr);
    if (h.execFirst()) {
        const Money m = moneyOf(h, QStringLiteral("OPBETRAG"));
        h.close();
        return m;
    }
    h.close();
    Query q(conn, QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE BNR = :BNR"));
    q.bind("BNR", opNr);
    const Money m = q.execFirst() ? moneyOf(q, QStringLiteral("OPBETRAG")) : Money();
    q.close();
    return m;
}

// Both bounds belong to the range: 60 to 64 accepts 60 and 64.
bool aendernZwischen(int k, int von, int bis)
{
    return k >= von && k <= bis;
}

// Needs v.Zeile and, for the overpayment test, v.Summen to be filled already. The kinds of row are
// tested in the order split part, payment, plain open item, and the first match decides the
// sub-mode. It can still refuse by setting Ablehnung.
void modusLaden(db::Connection& conn, AenderungsVorlage& v)
{
    const AenderungsZeile& z = *v.Zeile;
    if (z.IstSplitTeil()) {
        v.Modus = AenderungsModus::SplitTeil;
        if (aendernZwischen(z.ArtSoll, 60, 64)) {
            v.TeilNachArten = true;
            OPTeileTabelle teile;
            LoadSplitParts(conn, teile, z.SplitNr, true);
            // Payments are read for the whole item and set against the parts slot by slot; slots 1
            // to 8 are used and index 0 stays empty.
            const SlotSumme bezahlt = PaidSlotsOfOpenItem(conn, z.OpNr);
            Money soll;
            for (int k = 1; k <= 8; ++k) {
                v.SollJeArt[size_t(k)] = teile[k].OPBetrag;
                v.TeilBnr[size_t(k)] = teile[k].BNR;
                v.BezahltJeArt[size_t(k)] = bezahlt.slot[size_t(k)];
                v.OffenJeArt[size_t(k)] = teile[k].OPBetrag - bezahlt.slot[size_t(k)];
                soll += teile[k].OPBetrag;
            }
            // Parts of 300 and 100 with 400 paid give 0, so the mode stays SplitTeil. With 150
            // paid the difference is -250 and the mode becomes SplitOffen. With nothing paid it is
            // SplitOffen too, but unlocked, so the save rewrites the posting instead of lowering
            // open amounts.
            const Money differenz = bezahlt.summe - soll;
            if (differenz.cents() != 0)
                v.Modus = AenderungsModus::SplitOffen;
            v.Gesperrt = !bezahlt.summe.isZero();
        } else {
            v.LieferantenSplit = true;
            // A single row of the item without an open amount, that is a payment or an offset, is
            // enough to lock every part of the invoice, whichever part it was meant for.
            v.Gesperrt = anzahl(conn, QStringLiteral("SELECT COUNT(BNR) AS ANZ FROM BUCHUNG WHERE OPNR = :OPNR AND OPBETRAG IS NULL"),
                                z.OpNr) > 0;
        }
    } else if (z.IstZahlung()) {
        v.Titel = QStringLiteral("Zahlung ändern:");
        const bool kreditor = KontoKlasse::Kreditor(z.ArtSoll) || KontoKlasse::Kreditor(z.ArtHaben);
        const bool debitor = KontoKlasse::Debitor(z.ArtSoll) || KontoKlasse::Debitor(z.ArtHaben);
        if ((kreditor && z.ArtOP == 0) || debitor) {
            // An item paid beyond its amount and then offset cannot be changed; one paid exactly can.
            if (debitor && offenerBetragDesPostens(conn, z.OpNr).isZero() && v.Summen.bezahlt.abs() > v.Summen.soll.abs()) {
                // Absolute values let items with a negative target follow the same rule. A target
                // of 500 with 520 paid and nothing open ends here; 500 paid goes on. The early
                // return leaves the mode at Keiner.
                v.Ablehnung = QStringLiteral("Überzahlungen können nicht nachträglich geändert werden. Löschen und neu buchen berichtigt "
                                             "die Überzahlung.");
                return;
            }
            v.Modus = AenderungsModus::Zahlung;
            OPTeileTabelle teile;
            // Sum of the item's parts. It is replaced below when the payment turns out to have no
            // amounts per kind.
            v.OPSumme = LoadSplitParts(conn, teile, z.OpNr);
            const SlotSumme zahlung = PaymentSlotsOfPayment(conn, z.Bnr);
            v.ZahlungJeArt = zahlung.slot;
            v.ZahlungSumme = zahlung.summe;
            if (zahlung.summe.isZero() && !z.Betrag.isZero()) {
                // A single item: the payment in slot 1 against the open amount before it.
                v.ZahlungJeArt = {};
                // The slots were cleared first so that slot 1 alone carries the amount.
                v.ZahlungJeArt[1] = z.Betrag;
                v.ZahlungSumme = z.Betrag;
                // The stored open amount is already reduced by this payment, so adding it back
                // gives the amount before it: 200 open plus a payment of 300 makes 500.
                v.OPSumme = offenerBetragDesPostens(conn, z.OpNr) + z.Betrag;
            }
        }
    } else if (z.OPBetrag) {
        // An item is locked once its open amount differs from its amount: 100 of 100 open stays
        // editable, 40 of 100 is locked. An item whose amount is itself 0 gets OPNull without a
        // lock.
        v.Modus = z.OPBetrag->isZero() ? AenderungsModus::OPNull : AenderungsModus::OPOffen;
        v.Gesperrt = *z.OPBetrag != z.Betrag;
    }
    // Applies to split parts and plain open items alike. The hint is chosen by sub-mode first and
    // dropped again below if the posting is not locked.
    if (z.OPBetrag) {
        v.Titel = QStringLiteral("Sollstellung ändern:");
        switch (v.Modus) {
        case AenderungsModus::SplitTeil:
        case AenderungsModus::OPNull:
            v.Hinweis = QStringLiteral("Hinweis: Diese Sollstellung wurde bereits gebucht. Konto und Betrag kann nicht mehr geändert werden.");
            break;
        case AenderungsModus::OPOffen:
            v.Hinweis = QStringLiteral("Hinweis: Diese Sollstellung wurde bereits zum Teil gebucht. OP-Betrag kann unter Sollstellungen "
                                       "buchen gelöscht werden.");
            break;
        // Reached by SplitOffen, the mode in which the open amounts per kind can be lowered during
        // a locked save.
        default:
            v.Hinweis = QStringLiteral("Hinweis: Diese Sollstellung wurde bereits zum Teil gebucht. OP-Betrag kann geändert werden.");
            break;
        }
        if (!v.Gesperrt)
            v.Hinweis.clear();
    }
}

} // namespace

// The order of the checks matters, since the first one that applies returns and fixes the message.
// Callers have to look at both Ablehnung and Sammler before using the rest, and Zeile is empty
// when the posting was not found.
AenderungsVorlage PruefeAenderung(db::Connection& conn, int bnr, bool banking)
{
    AenderungsVorlage v;
    v.Titel = QStringLiteral("Buchung ändern:");
    {
        Query q(conn, QStringLiteral("SELECT * FROM BUCHUNG WHERE BNR = :BNR"));
        q.bind("BNR", bnr);
        if (!q.execFirst()) {
            v.Ablehnung = banking ? QStringLiteral("Diese Buchung kann nicht bearbeitet werden, da sie in der Buchhaltung gelöscht wurde.")
                                  : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
            return v;
        }
        v.Zeile = zeileLesen(q);
        q.close();
    }
    const AenderungsZeile& z = *v.Zeile;
    // Loaded before modusLaden, which compares paid and target totals to detect an overpayment.
    if (z.OpNr > 0)
        v.Summen = OpenItemTotals(conn, z.OpNr);
    // Returns without a message: here Sammler alone tells the caller that the posting cannot be
    // changed by itself.
    if (z.Lbnr > 0) {
        v.Sammler = true;
        return v;
    }
    if (z.KSoll == 98000 || z.KHaben == 98000) {
        v.Ablehnung = QStringLiteral("Anfangsbestand/Saldovortrag darf nicht geändert werden. Sie können einen anderen Betrag für den "
                                     "Anfangsbestand/Saldovortrag unter Register Verwaltung - Konten -Anfangsbestand(EB-Wert) eingeben.");
        return v;
    }
    if (z.SevKnr > 0) {
        v.Ablehnung = QStringLiteral("Diese Buchung gehört zum Buchungskreis \"Sondereigentumsverwaltung\". Sie können die Buchung unter "
                                     "Register Verwaltung - Weitere Funktionen -Sondereigentumsverwaltung ändern.");
        return v;
    }
    // True for an item that is partly or fully paid, e.g. 40 or 0 open of 100. A payment row has
    // no open amount of its own and therefore gives false.
    const bool teilBezahlt = z.OpNr > 0 && z.OPBetrag && *z.OPBetrag != z.Betrag;
    // Catches an open amount that is the exact negative of the amount, such as -100 on 100. A zero
    // item never gets here because its two amounts are equal.
    if (teilBezahlt && *z.OPBetrag == -z.Betrag) {
        v.Ablehnung = QStringLiteral("Dieser OP kann nicht geändert werden. Löschen Sie den OP und geben Sie diesen neu ein.");
        return v;
    }
    // An item with payments skips these refusals and opens locked instead.
    if (!teilBezahlt) {
        // A row that belongs to an item, holds no open amount and has no bank on either side moved
        // no money, so it is an offset between accounts.
        if (z.OpNr > 0 && !z.OPBetrag && z.BankSoll < 0 && z.BankHaben < 0) {
            v.Ablehnung = QStringLiteral("Diese Buchung ist eine Verrechnung und kann nicht geändert werden. Wenn Sie die Verrechnung "
                                         "rückgängig machen möchten, dann löschen Sie die dazugehörige Sollstellung.");
            return v;
        }
        if (aendernZwischen(z.ArtSoll, 10, 19) && aendernZwischen(z.ArtHaben, 60, 64)) {
            v.Ablehnung = QStringLiteral("Diese Buchung kann nicht geändert werden. Löschen Sie die Buchung und geben Sie diese neu ein.");
            return v;
        }
        // Counts the rows of the item that carry an open amount. An unsplit invoice gives 1 and
        // its payment stays changeable; two or more mean a split invoice.
        if (z.ArtSoll == 71 && z.ArtHaben == 20 && z.OpNr > 0
            && anzahl(conn, QStringLiteral("select count(bnr) as anz from buchung where OPNR=:OPNR and OPBETRAG IS NOT NULL"), z.OpNr) >= 2) {
            v.Ablehnung = QStringLiteral("Diese Buchung kann nicht geändert werden, da sie Teil einer Splitbuchung ist. Löschen Sie die "
                                         "Buchung und geben Sie diese neu ein.");
            return v;
        }
    }

    // The simple view takes the bank postings it can show: expenses and supplier payments out of a
    // bank, income and debtors' money into one.
    if (z.ArtHaben == 20 && (z.ArtSoll == 1 || z.ArtSoll == 71)) {
        v.EinfacheAnsicht = true;
        v.BankSeite = SeiteHaben;
        v.Ausgabe = true;
    } else if (z.ArtSoll == 20 && (z.ArtHaben == 19 || aendernZwischen(z.ArtHaben, 60, 64))) {
        v.EinfacheAnsicht = true;
        v.BankSeite = SeiteSoll;
    }
    // Runs last because it relies on the row and the totals. Since it may refuse an overpaid item,
    // Ablehnung can be set even though the simple view fields are filled.
    modusLaden(conn, v);
    return v;
}

// One matching account of the two is enough. The house must either not be heated externally and
// have the account flagged BHEIZ, or be heated externally with IHEIZEXT 10 on the account. No
// match returns nullopt, meaning no question; a match with a blank unit returns an empty string
// and still leads to one.
std::optional<QString> BrennstoffEinheit(db::Connection& conn, int onr, int knr1, int knr2)
{
    Query q(conn, QStringLiteral("select HeizExtern,HeizEinh,BHEIZ,IHEIZEXT from objekte,konten "
                                 "where objekte.onr=:IONR "
                                 "and objekte.onr=konten.onr and (konten.knr=:IKNR1 or konten.knr=:IKNR2) "
                                 "and (((HeizExtern= 'N') and (BHEIZ='J')) or ((HeizExtern='J') and (IHEIZEXT=10)))"));
    q.bind("IONR", onr).bind("IKNR1", knr1).bind("IKNR2", knr2);
    std::optional<QString> einheit;
    if (q.execFirst())
        einheit = q.asString(QStringLiteral("HEIZEINH")).trimmed();
    q.close();
    return einheit;
}

namespace {

// Converts the rate to a decimal with two places so that the database does not receive the binary
// rounding of a double.
DbValue satz(double prozent)
{
    return db::Decimal::fromDouble(prozent, 2);
}

// Turns the in-memory marker for "none" back into NULL, the reverse of what spalteInt does on
// reading: voucher 0 and statement number -1 are both stored as NULL.
DbValue keinOderWert(int wert, int keiner)
{
    return wert == keiner ? DbValue() : DbValue(int64_t(wert));
}

/// The fields every kept row takes from the entry: dates, text, voucher, VAT, statement numbers
/// and the fuel quantity; with `konten` also accounts and amount.
void zeileAktualisieren(db::Connection& conn, const GeaenderteBuchung& g, double menge, bool konten, AenderungsErgebnis& r)
{
    const AenderungsZeile& alt = *g.Vorlage.Zeile;
    // The statement is put together from optional pieces. Each condition that adds a column here
    // has a twin below that binds its parameters, and both must be changed together.
    QString sql = QStringLiteral("UPDATE BUCHUNG SET DATUM = :DATUM, WDATUM = :WDATUM, TEXT = :TEXT, BELEGNR = :BELEGNR, MWST = :MWST, "
                                 "BRENNSTMENGE = :MENGE");
    if (g.KAuszugSetzen)
        sql += QStringLiteral(", KAUSZUGNR = :KAUSZUGNR, KAUSZUGBLATT = :KAUSZUGBLATT");
    const int onr = alt.Haus();
    struct Seite
    {
        bool geaendert = false;
        int onr = 0;
        DbValue bank;
    } soll, haben;
    const auto seite = [&](const AenderungsSeite& neu, int altKnr, int altOnr, int altBank, Seite& s) {
        // Account 0 means the side was not entered, so the stored account, house and bank stay as
        // they are. With `konten` false no side ever counts as changed.
        s.geaendert = konten && neu.Knr != 0 && neu.Knr != altKnr;
        if (!s.geaendert)
            return;
        // Class 30 and global accounts carry no house. Other accounts keep the side's house or, if
        // it had none, take the posting's: with a debit house of 0 and a credit house of 12, a new
        // house account on the debit side gets 12.
        s.onr = neu.Klasse == 30 || KontoKlasse::Global(neu.Knr, neu.Klasse) ? 0 : (altOnr == 0 ? onr : altOnr);
        // The bank number follows the account: a bank side that became another account must not
        // keep moving the bank's balance.
        s.bank = neu.Klasse == 20 && neu.BankNr >= 0 ? DbValue(int64_t(neu.BankNr)) : DbValue();
        Q_UNUSED(altBank);
    };
    seite(g.Soll, alt.KSoll, alt.OnrSoll, alt.BankSoll, soll);
    seite(g.Haben, alt.KHaben, alt.OnrHaben, alt.BankHaben, haben);
    if (soll.geaendert)
        sql += QStringLiteral(", KSOLL = :KSOLL, ONRSOLL = :ONRSOLL, BANKNRSOLL = :BANKNRSOLL");
    if (haben.geaendert)
        sql += QStringLiteral(", KHABEN = :KHABEN, ONRHABEN = :ONRHABEN, BANKNRHABEN = :BANKNRHABEN");
    const bool betrag = konten && g.BetragEditierbar;
    if (betrag) {
        // Both columns take the same parameter, so an unpaid item stays fully open at its new
        // amount. That holds because accounts and amount are written only on the unlocked path,
        // where the two were equal before.
        sql += QStringLiteral(", BETRAG = :BETRAG");
        if (alt.OPBetrag)
            sql += QStringLiteral(", OPBETRAG = :BETRAG");
    }
    sql += QStringLiteral(" WHERE BNR = :BNR");
    Query q(conn, sql);
    // The text is trimmed before it is cut to 70 characters, so leading blanks do not use up the
    // space.
    q.bind("DATUM", g.Datum).bind("WDATUM", g.WDatum).bind("TEXT", g.Text.trimmed().left(70));
    q.bind("BELEGNR", keinOderWert(g.BelegNr, 0)).bind("MWST", satz(g.Mwst)).bind("MENGE", menge);
    if (g.KAuszugSetzen)
        q.bind("KAUSZUGNR", keinOderWert(g.KAuszugNr, -1)).bind("KAUSZUGBLATT", keinOderWert(g.KAuszugBlatt, -1));
    if (soll.geaendert)
        q.bind("KSOLL", g.Soll.Knr).bind("ONRSOLL", soll.onr).bind("BANKNRSOLL", soll.bank);
    if (haben.geaendert)
        q.bind("KHABEN", g.Haben.Knr).bind("ONRHABEN", haben.onr).bind("BANKNRHABEN", haben.bank);
    if (betrag)
        q.bind("BETRAG", g.Betrag.toDecimal());
    q.bind("BNR", alt.Bnr).exec();
    if (g.Banking) {
        // A changed debit side is judged by its new bank, an unchanged one by the stored bank. The
        // account reported comes from the entry, so for online banking both sides must be filled
        // in even if they were not altered.
        const bool sollOhneBank = konten && soll.geaendert ? db::isNull(soll.bank) : alt.BankSoll < 0;
        r.OnlineGegenkonto = sollOhneBank ? g.Soll.Knr : g.Haben.Knr;
    }
}

// Runs one statement with its named values; the names must match the placeholders without the
// colon.
void exec(db::Connection& conn, const QString& sql, std::initializer_list<std::pair<const char*, DbValue>> werte)
{
    Query q(conn, sql);
    for (const auto& [name, wert] : werte)
        q.bind(QLatin1String(name), wert);
    q.exec();
}

/// The fuel quantity of a kept row: asked with the stored quantity; without an answer it stays.
double mengeFuerZeile(db::Connection& conn, const GeaenderteBuchung& g)
{
    const AenderungsZeile& alt = *g.Vorlage.Zeile;
    // A side left at account 0 falls back to the stored account and class, so the question is
    // decided on the posting as it will be after the save.
    const AenderungsSeite& s = g.Soll.Knr != 0 ? g.Soll : AenderungsSeite{alt.KSoll, alt.ArtSoll, alt.BankSoll};
    const AenderungsSeite& h = g.Haben.Knr != 0 ? g.Haben : AenderungsSeite{alt.KHaben, alt.ArtHaben, alt.BankHaben};
    // Only class 1 accounts can involve fuel; for anything else the stored quantity is returned
    // without a query.
    if (s.Klasse != 1 && h.Klasse != 1)
        return alt.BrennstMenge;
    // Without a callback there is nobody to ask, so the unit is not looked up either.
    const std::optional<QString> einheit = g.FrageBrennstoffmenge ? BrennstoffEinheit(conn, alt.Haus(), s.Knr, h.Knr) : std::nullopt;
    if (!einheit)
        return alt.BrennstMenge;
    const QString betragText = QStringLiteral("Betrag: ") + FormatFloat(QStringLiteral("#,##0.00 "), g.Betrag.toDecimal()) +
                               (Vars ? Vars->GeldSymbol : QString());
    const std::optional<double> antwort = g.FrageBrennstoffmenge(*einheit, betragText);
    return antwort ? *antwort : alt.BrennstMenge;
}

// Carries a changed VAT rate over to the payments already made on the item. Nothing happens when
// the posting belongs to no item.
void mwstAnZahlungen(db::Connection& conn, const GeaenderteBuchung& g)
{
    const AenderungsZeile& alt = *g.Vorlage.Zeile;
    // Rates are doubles, so a difference below 0.001 counts as unchanged.
    if (std::fabs(alt.Mwst - g.Mwst) < 0.001 || alt.OpNr <= 0)
        return;
    // Outside a split the rate sits on the payment rows themselves, recognised by ARTOP above 0.
    if (alt.SplitNr <= 0) {
        exec(conn, QStringLiteral("UPDATE BUCHUNG SET MWSTOP = :MWSTOP WHERE OPNR = :OPNR AND ARTOP > 0"),
             {{"MWSTOP", satz(g.Mwst)}, {"OPNR", int64_t(alt.OpNr)}});
        return;
    }
    // For a split part the rate goes to the BUCHZAHL rows of the item's payment with the lowest
    // BNR. Without a payment `erste` is -1 and nothing is written.
    Query q(conn, QStringLiteral("SELECT BNR FROM BUCHUNG WHERE OPNR = :IOPNR AND OPBETRAG IS NULL ORDER BY BNR"));
    q.bind("IOPNR", alt.OpNr);
    const int erste = q.execFirst() ? int(q.asInt(QStringLiteral("BNR"))) : -1;
    q.close();
    if (erste > 0)
        exec(conn, QStringLiteral("UPDATE BUCHZAHL SET MWSTOP = :MWSTOP WHERE BNR = :BNR"), {{"MWSTOP", satz(g.Mwst)}, {"BNR", int64_t(erste)}});
}

/// Sub-mode 3: the open amounts entered through "?" lower the kinds' parts and the split head.
void offeneBetraegeKuerzen(db::Connection& conn, const GeaenderteBuchung& g)
{
    const AenderungsVorlage& v = g.Vorlage;
    Money soll;
    for (int k = 1; k <= 8; ++k)
        soll += v.SollJeArt[size_t(k)];
    // An entered total equal to the stored target total means that no open amount was lowered.
    if (g.Betrag == soll)
        return;
    SlotBetraege differenz{};
    Money summe, neuOffen;
    for (int k = 1; k <= 8; ++k) {
        // Old open amount less new open amount. A target of 300 with 100 paid and 150 entered as
        // open gives 50, so the part's BETRAG falls by 50 to 250 and still equals the paid 100
        // plus the open 150.
        differenz[size_t(k)] = v.SollJeArt[size_t(k)] - v.BezahltJeArt[size_t(k)] - g.NeuOffenJeArt[size_t(k)];
        summe += differenz[size_t(k)];
        neuOffen += g.NeuOffenJeArt[size_t(k)];
    }
    if (summe.isZero())
        return;
    for (int k = 1; k <= 8; ++k) {
        if (differenz[size_t(k)].isZero() || v.TeilBnr[size_t(k)] <= 0)
            continue;
        // BETRAG is changed relative to the stored value while OPBETRAG is replaced outright, so
        // running this twice would reduce the amount twice.
        exec(conn, QStringLiteral("update buchung set BETRAG=BETRAG - :RBETRAG, OPBETRAG=:OPBETRAG where BNR=:BNR"),
             {{"RBETRAG", differenz[size_t(k)].toDecimal()},
              {"OPBETRAG", g.NeuOffenJeArt[size_t(k)].toDecimal()},
              {"BNR", int64_t(v.TeilBnr[size_t(k)])}});
    }
    // The head takes the sums over all kinds, which keeps it in step with its parts.
    exec(conn, QStringLiteral("update splitbuch set BETRAG=BETRAG - :RBETRAG, OPBETRAG=:OPBETRAG where BNR=:BNR"),
         {{"RBETRAG", summe.toDecimal()}, {"OPBETRAG", neuOffen.toDecimal()}, {"BNR", int64_t(v.Zeile->SplitNr)}});
}

// Replaces a payment by deleting it and paying the item again. The item is read only after the
// deletion and the account updates, so the new payment works on the state they leave behind.
AenderungsErgebnis zahlungNeuSchreiben(PaymentContext& ctx, const GeaenderteBuchung& g)
{
    db::Connection& c = ctx.conn();
    // A copy held in the entry, not a live row, so its values remain usable after the deletion.
    const AenderungsZeile& alt = *g.Vorlage.Zeile;
    ctx.dm2().DeleteBuchungInEinheit(alt.Bnr, false, alt.Betrag, true);
    const bool kreditor = KontoKlasse::Kreditor(alt.ArtSoll) || KontoKlasse::Kreditor(alt.ArtHaben) ||
                          KontoKlasse::Kreditor(g.Soll.Klasse) || KontoKlasse::Kreditor(g.Haben.Klasse);
    // An invoice credits the supplier account that its payment debits. A new debit account on the
    // payment therefore becomes KHABEN on the item's rows, which are the ones with an open amount.
    if (kreditor && g.Soll.Knr != 0 && g.Soll.Knr != alt.KSoll)
        exec(c, QStringLiteral("update buchung set KHABEN=:KHABEN where OPNR=:OPNR and OPBETRAG IS NOT NULL"),
             {{"KHABEN", int64_t(g.Soll.Knr)}, {"OPNR", int64_t(alt.OpNr)}});
    else if (g.Haben.Knr != 0 && g.Haben.Knr != alt.KHaben)
        exec(c, QStringLiteral("update buchung set KSOLL=:KSOLL where OPNR=:OPNR and OPBETRAG IS NOT NULL"),
             {{"KSOLL", int64_t(g.Haben.Knr)}, {"OPNR", int64_t(alt.OpNr)}});
    const std::optional<OffenerPosten> posten = LeseOffenenPosten(c, alt.OpNr);
    // By now the old payment has been deleted in the same unit of work, so the caller must roll
    // back when this is thrown.
    if (!posten)
        throw std::runtime_error("Der offene Posten der Zahlung wurde nicht gefunden.");
    if (posten->istSplit()) {
        // OPTeile is shared state, not a local. The parts have to be loaded before the entered
        // amounts per kind are set on them, and both must be done before PayOpenItem runs.
        LoadSplitParts(c, OPTeile, posten->SPLITNR);
        OPTeile.SetZahlungen(g.ZahlungNeu);
    }
    // Statement number and sheet are taken from the old payment, while value date and voucher come
    // from the entry.
    ctx.AktKAuszugNr = alt.KAuszugNr;
    ctx.AktKAuszugBlatt = alt.KAuszugBlatt;
    ctx.WDatum = g.WDatum;
    ctx.Aendern = true;
    ctx.Beleg().setzen(g.BelegNr);
    SammlerZaehler sammler;
    int bankKonto = -1;
    AenderungsErgebnis r;
    r.Bnr = PayOpenItem(ctx, *posten, g.ZahlungsBank, 2, sammler, g.Text, g.Betrag, g.Datum, bankKonto);
    r.Neu = true;
    return r;
}

// Reached only for split parts without payments, since SchreibeAenderung sends locked ones
// elsewhere. Target postings and supplier invoices are deleted alike but written again by
// different routines.
AenderungsErgebnis splitTeilNeuSchreiben(PaymentContext& ctx, const GeaenderteBuchung& g)
{
    const AenderungsZeile& alt = *g.Vorlage.Zeile;
    ctx.dm2().DeleteBuchungInEinheit(alt.Bnr, false, alt.Betrag, true);
    AenderungsErgebnis r;
    r.Neu = true;
    if (aendernZwischen(alt.ArtSoll, 60, 64)) {
        // The rate is passed as text with a leading E, so "19,00" becomes "E19,00". The amounts
        // per kind come from SollNeu.
        r.Bnr = ctx.dm2().WriteSollstellung(alt.Haus(), alt.KSoll, g.Datum, QStringLiteral("E") + g.MwstText, 0, g.Betrag,
                                            QStringLiteral("N"), g.Text, alt.LastBank, ctx.arten(alt.Haus(), alt.KSoll), g.SollNeu,
                                            false, 0, 7);
        return r;
    }
    // A supplier invoice is written again with its parts, as a new split invoice is.
    NeueBuchungSchreiben n;
    TBuchungDaten& b = n.Basis;
    b.Art = 7;
    b.Onr = alt.Haus();
    // Account and class are chosen by the same test, so a side that was not entered keeps its
    // stored pair and the two cannot get mixed.
    b.KSoll = g.Soll.Knr != 0 ? g.Soll.Knr : alt.KSoll;
    b.KlasseSoll = g.Soll.Knr != 0 ? g.Soll.Klasse : alt.ArtSoll;
    b.KHaben = g.Haben.Knr != 0 ? g.Haben.Knr : alt.KHaben;
    b.KlasseHaben = g.Haben.Knr != 0 ? g.Haben.Klasse : alt.ArtHaben;
    b.Datum = g.Datum;
    b.WDatum = g.WDatum;
    b.Mwst = g.Mwst;
    b.Betrag = g.Betrag;
    b.Text = g.Text;
    b.BelegNr = g.BelegNr;
    b.KAuszugNr = g.KAuszugNr;
    b.KAuszugBlatt = g.KAuszugBlatt;
    b.LastBank = alt.LastBank;
    b.FrageBrennstoffmenge = g.FrageBrennstoffmenge;
    // An empty list of parts writes the invoice as an ordinary, unsplit posting.
    n.Split = !g.Teile.isEmpty();
    n.Teile = g.Teile;
    n.MwstSichtbar = true;
    // The voucher number from the entry is used as it stands instead of a newly drawn one.
    n.AutoBelegNr = false;
    const NeueBuchungErgebnis e = SchreibeNeueBuchung(ctx, n);
    r.Bnr = e.Letzte;
    return r;
}

} // namespace

// Expects a template that was not refused, because the row is read without a check. The lock is
// tested first, then payment, then split part; whatever is left is updated in place.
AenderungsErgebnis SchreibeAenderung(PaymentContext& ctx, const GeaenderteBuchung& g)
{
    db::Connection& c = ctx.conn();
    const AenderungsVorlage& v = g.Vorlage;
    const AenderungsZeile& alt = *v.Zeile;

    // Has to come before the other branches: a paid split part also satisfies IstSplitTeil and
    // would otherwise be deleted and rewritten despite its payments.
    if (v.Gesperrt) {
        AenderungsErgebnis r{alt.Bnr, false, 0};
        zeileAktualisieren(c, g, mengeFuerZeile(c, g), false, r);
        mwstAnZahlungen(c, g);
        if (g.HD)
            WriteHDBuch(c, alt.Bnr, *g.HD);
        if (v.Modus == AenderungsModus::SplitOffen)
            offeneBetraegeKuerzen(c, g);
        // Date, value date, VAT and text belong to the item as a whole, so all rows with an open
        // amount receive them, not just the one opened. The payment rows have NULL there and are
        // left alone.
        if (alt.IstSplitTeil())
            exec(c, QStringLiteral("update buchung set Datum=:DATUM, WDatum=:WDATUM, Mwst=:MWST, Text=:TEXT "
                                   "where OPNR=:OPNR and OPBETRAG IS NOT NULL"),
                 {{"DATUM", g.Datum}, {"WDATUM", g.WDatum}, {"MWST", satz(g.Mwst)}, {"TEXT", g.Text.trimmed().left(70)},
                  {"OPNR", int64_t(alt.OpNr)}});
        return r;
    }
    // A row that is also a split part is left to the next branch.
    if (alt.IstZahlung() && !alt.IstSplitTeil())
        return zahlungNeuSchreiben(ctx, g);
    if (alt.IstSplitTeil())
        return splitTeilNeuSchreiben(ctx, g);

    AenderungsErgebnis r{alt.Bnr, false, 0};
    // The fuel question is put before the row is written, so the answer goes into the same update.
    const double menge = mengeFuerZeile(c, g);
    zeileAktualisieren(c, g, menge, true, r);
    mwstAnZahlungen(c, g);
    if (g.HD)
        WriteHDBuch(c, alt.Bnr, *g.HD);
    return r;
}

} // namespace kovaro
