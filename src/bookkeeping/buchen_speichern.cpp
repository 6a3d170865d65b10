/*
 * Writes a new posting in the way its kind asks for, and handles the household-services shares,
 * the transfer order and the lists of recent postings around it. SchreibeNeueBuchung switches on
 * the kind to plain or split writing, payment of an open item, or a target posting with its
 * payment; these routines collect posting numbers in one result, from which the shares are
 * attached at the end. A split item's parts are loaded into the shared OPTeile before it is paid.
 * Nothing is committed here and failures leave as exceptions, so the caller has to roll back.
 */
#include "bookkeeping/buchen_speichern.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/payment_context.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <stdexcept>

namespace kovaro {

using db::Query;

namespace {

/// The writer's split mode is off again however the save ends.
struct SplitModusAus
{
    TDM_2& dm;
    ~SplitModusAus()
    {
        dm.SplitModus = 0;
        dm.SplitBetrag = Money();
    }
};

int buchungSchreiben(TDM_2& dm, const TBuchungDaten& b, int& opNr)
{
    const int bnr = dm.WriteBuchung(b, opNr);
    // Only the fuel-quantity question gives no posting; what was written before it must go too.
    if (bnr < 0)
        throw BuchungAbgebrochen();
    return bnr;
}

/// The class of an account of the house (a global account under house 0); -1 when there is none.
int klasseDesKontos(db::Connection& conn, int onr, int knr)
{
    // Descending house order puts the house's own account ahead of the global one: for house 12 a
    // row under 12 is read first, and the one under 0 serves when there is no other.
    Query q(conn, QStringLiteral("SELECT KKLASSE FROM KONTEN WHERE KNR = :KNR AND ONR IN (:ONR, 0) ORDER BY ONR DESC"));
    q.bind("KNR", knr).bind("ONR", onr);
    const int klasse = q.execFirst() ? int(q.asInt(QStringLiteral("KKLASSE"), -1)) : -1;
    q.close();
    return klasse;
}

// Writes one posting per part from a copy of the base entry, swapping in the part's house,
// account, voucher, text and amount. Bank, dates and statement numbers stay those of the base.
void teileSchreiben(PaymentContext& ctx, const NeueBuchungSchreiben& n, NeueBuchungErgebnis& r)
{
    TDM_2& dm = ctx.dm2();
    const TBuchungDaten& b = n.Basis;
    dm.SplitModus = 1;
    dm.SplitBetrag = b.Betrag;
    const bool sollErsetzt = b.KlasseSoll == 1 || b.KlasseSoll == 71;
    // Lives outside the loop: the parts share it, and for kind 7 its final value is reported as
    // the new open item.
    int opNr = -1;
    int vorHaus = -1;
    int vorBeleg = 0;
    int erste = -1;
    for (const SplitTeil& t : n.Teile) {
        // Runs at a change of house, not before the first part. If house 3 ended with voucher 17
        // and house 5 follows, 18 goes into the voucher field and is stored for house 3. The last
        // house gets no such step here.
        if (vorHaus >= 0 && t.Onr != vorHaus && n.AutoBelegNr) {
            ctx.Beleg().setzen(vorBeleg + 1);
            SchreibeBelegNr(ctx.conn(), vorHaus, ctx.Beleg().wert(), false);
        }
        TBuchungDaten p = b;
        p.Onr = t.Onr;
        const int klasse = klasseDesKontos(ctx.conn(), t.Onr, t.Knr);
        if (sollErsetzt) {
            p.KSoll = t.Knr;
            // An account with no class found keeps the class of the base entry.
            p.KlasseSoll = klasse >= 0 ? klasse : b.KlasseSoll;
        } else {
            p.KHaben = t.Knr;
            p.KlasseHaben = klasse >= 0 ? klasse : b.KlasseHaben;
        }
        // The bank is one, its ledger account differs from house to house.
        if (p.KlasseSoll == 20 && p.BankSoll >= 0)
            p.KSoll = dm.GetBankKontoNr(t.Onr, p.BankSoll);
        if (p.KlasseHaben == 20 && p.BankHaben >= 0)
            p.KHaben = dm.GetBankKontoNr(t.Onr, p.BankHaben);
        // Empty or non-numeric text becomes 0.
        p.BelegNr = t.BelegNr.trimmed().toInt();
        p.Mwst = n.MwstSichtbar ? t.Mwst : 0;
        p.Betrag = t.Betrag;
        p.Text = t.Text;
        const int bnr = buchungSchreiben(dm, p, opNr);
        r.Bnrs << bnr;
        if (erste < 0)
            erste = bnr;
        // The first part on the shares' account takes them; later parts on that account are passed
        // over.
        if (n.HD && r.HDBnr < 0 && t.Knr == n.HD->Knr)
            r.HDBnr = bnr;
        vorHaus = t.Onr;
        vorBeleg = p.BelegNr;
    }
    // With no part on that account, the first posting written carries the shares.
    if (n.HD && r.HDBnr < 0)
        r.HDBnr = erste;
    if (b.Art == 7)
        r.OPNr = opNr;
}

/// The entry form's accounts and numbers become the payment's, in the house of the entry.
void kontextVorbereiten(PaymentContext& ctx, const TBuchungDaten& b)
{
    ctx.KSoll = b.KSoll;
    ctx.KHaben = b.KHaben;
    ctx.ArtSoll = b.KlasseSoll;
    ctx.ArtHaben = b.KlasseHaben;
    ctx.BankSoll = b.BankSoll;
    ctx.BankHaben = b.BankHaben;
    ctx.WDatum = b.WDatum;
    ctx.AktKAuszugNr = b.KAuszugNr;
    ctx.AktKAuszugBlatt = b.KAuszugBlatt;
    // The payment routine reads the house's voucher number when it enters the house: the number in
    // the voucher field is stored first, so that it is the one written.
    SchreibeBelegNr(ctx.conn(), b.Onr, ctx.Beleg().wert(), false);
    ctx.HausWechsel(b.Onr);
}

int zahlen(PaymentContext& ctx, const TBuchungDaten& b, const OffenerPosten& row, Money betrag)
{
    // Both locals start fresh for this one payment, so nothing carries over from an earlier one.
    SammlerZaehler sammler;
    int bankKonto = -1;
    const int bank = b.BankSoll >= 0 ? b.BankSoll : b.BankHaben;
    return PayOpenItem(ctx, row, bank, 1, sammler, b.Text, betrag, b.Datum, bankKonto);
}

OffenerPosten offenerPosten(db::Connection& conn, int bnr)
{
    const std::optional<OffenerPosten> row = LeseOffenenPosten(conn, bnr);
    if (!row)
        throw std::runtime_error("Der offene Posten ist nicht mehr vorhanden.");
    return *row;
}

void opZahlen(PaymentContext& ctx, const NeueBuchungSchreiben& n, NeueBuchungErgebnis& r)
{
    const TBuchungDaten& b = n.Basis;
    // Read first, so that an item that has gone throws before the voucher number is stored.
    const OffenerPosten row = offenerPosten(ctx.conn(), n.OPBnr);
    kontextVorbereiten(ctx, b);
    if (row.istSplit())
        LoadSplitParts(ctx.conn(), OPTeile, row.SPLITNR);
    const int bnr = zahlen(ctx, b, row, b.Betrag);
    r.Bnrs << bnr;
    r.HDBnr = bnr;
}

// Creates the open item and settles it at once: the target posting is written, read back as an
// open item, and paid with the total of its payment kinds.
void direktZahlen(PaymentContext& ctx, const NeueBuchungSchreiben& n, NeueBuchungErgebnis& r)
{
    const TBuchungDaten& b = n.Basis;
    // An overpayment is kind 4 without the single-row choice. Its target posting is written with a
    // total of 0 and a closing argument of 4, where the other cases pass the sum and 7.
    const bool ueberzahlung = b.Art == 4 && !n.Einzeln;
    const SlotBetraege beiseite = n.Zahlungen;
    Money summe;
    for (int k = 1; k <= 8; ++k)
        summe += beiseite[size_t(k)];
    const int ziel = ctx.dm2().WriteSollstellung(b.Onr, b.KHaben, b.Datum, QString(), 0, ueberzahlung ? Money() : summe,
                                                 QStringLiteral("N"), b.Text, b.BankSoll, ctx.arten(b.Onr, b.KHaben), beiseite,
                                                 n.Einzeln, n.SevKnr, ueberzahlung ? 4 : 7);
    if (ziel <= 0)
        throw std::runtime_error("Für die Zahlungsarten wurde keine Sollstellung geschrieben.");
    r.OPNr = ziel;
    const OffenerPosten row = offenerPosten(ctx.conn(), ziel);
    kontextVorbereiten(ctx, b);
    // An unsplit item is paid with the sum entered, a split one with the sum its parts give.
    Money gesamt = summe;
    if (row.istSplit()) {
        LoadSplitParts(ctx.conn(), OPTeile, row.SPLITNR);
        // An overpayment's target posting is 0 in every part: the amounts set aside are paid onto them.
        if (ueberzahlung)
            OPTeile.SetZahlungen(beiseite);
        gesamt = OPTeile.ZahlungSumme();
    }
    const int bnr = zahlen(ctx, b, row, gesamt);
    r.Bnrs << bnr;
    r.HDBnr = bnr;
}

} // namespace

BuchungAbgebrochen::BuchungAbgebrochen() : std::runtime_error("Die Buchung wurde abgebrochen.")
{
}

NeueBuchungErgebnis SchreibeNeueBuchung(PaymentContext& ctx, const NeueBuchungSchreiben& n)
{
    // Declared before the first write, so its destructor resets the split mode on an exception
    // too. The two lines after it clear what an earlier user of the data module left behind.
    SplitModusAus aus{ctx.dm2()};
    ctx.dm2().SplitModus = 0;
    ctx.dm2().SplitBetrag = Money();
    NeueBuchungErgebnis r;
    const TBuchungDaten& b = n.Basis;
    switch (b.Art) {
    case 1:
    case 7:
        if (n.Split) {
            teileSchreiben(ctx, n, r);
        } else {
            int opNr = -1;
            const int bnr = buchungSchreiben(ctx.dm2(), b, opNr);
            r.Bnrs << bnr;
            r.HDBnr = bnr;
            if (b.Art == 7)
                r.OPNr = opNr;
        }
        break;
    case 5:
        opZahlen(ctx, n, r);
        break;
    case 2:
    case 4:
        direktZahlen(ctx, n, r);
        break;
    default:
        throw std::invalid_argument("Unbekannte Buchungsart.");
    }
    if (!r.Bnrs.isEmpty())
        r.Letzte = r.Bnrs.last();
    // Comes last because the shares need the number of a posting already written.
    if (n.HD && r.HDBnr >= 0)
        WriteHDBuch(ctx.conn(), r.HDBnr, *n.HD);
    return r;
}

// --- Household-services shares -----------------------------------------------------------------------

HDAnteile LeseHDAnteile(db::Connection& conn, int nr, HDEigner eigner)
{
    HDAnteile a;
    Query q(conn, eigner == HDEigner::Buchung ? QStringLiteral("select * from hdbuch where bnr=:nr order by art")
                                              : QStringLiteral("select * from hdbuch where ztnr=:nr order by art"));
    q.bind("nr", nr);
    for (q.exec(); q.next();) {
        const int art = int(q.asInt(QStringLiteral("ART"), 0));
        // The array ends at index 4, so a row with another ART is left out rather than stored past
        // the end.
        if (art < 1 || art > 4)
            continue;
        HDZeile& z = a.Zeile[size_t(art)];
        z.Betrag = moneyOf(q, QStringLiteral("BETRAG"));
        z.Text = q.asString(QStringLiteral("TEXT"));
        if (art >= 3) {
            z.Gesamt = moneyOf(q, QStringLiteral("BETRAG_GES"));
            z.Material = moneyOf(q, QStringLiteral("BETRAG_MATERIAL"));
        }
    }
    return a;
}

void WriteHDBuch(db::Connection& conn, int bnr, const HDAnteile& anteile)
{
    Query weg(conn, QStringLiteral("delete from hdbuch where BNR=:BNR"));
    weg.bind("BNR", bnr).exec();
    Query neu(conn, QStringLiteral("INSERT INTO HDBUCH (NR, BNR, ART, BETRAG, TEXT, BETRAG_GES, BETRAG_MATERIAL) "
                                   "VALUES (GEN_ID(HDBUCH_NR_GEN, 1), :BNR, :ART, :BETRAG, :TEXT, :GES, :MATERIAL)"));
    for (int art = 1; art <= 4; ++art) {
        const HDZeile& z = anteile.Zeile[size_t(art)];
        if (z.Betrag.isZero())
            continue;
        const bool mitRechnung = art >= 3;
        neu.bind("BNR", bnr).bind("ART", art).bind("BETRAG", z.Betrag.toDecimal()).bind("TEXT", z.Text.left(50));
        neu.bind("GES", (mitRechnung ? z.Gesamt : Money()).toDecimal());
        neu.bind("MATERIAL", (mitRechnung ? z.Material : Money()).toDecimal());
        neu.exec();
    }
}

// --- Transfer order ------------------------------------------------------------------------------------

UeberweisungsVorgabe UeberweisungVorbereiten(int onr, int kSoll, int kHaben, int klasseHaben, Money betrag,
                                             const QString& text, int op, int bankNr)
{
    UeberweisungsVorgabe u;
    u.Onr = onr;
    u.Knr = kSoll;
    // The order carries no sign: an amount of -120 becomes 120.
    u.Betrag = betrag < Money() ? -betrag : betrag;
    u.VZweck1 = text;
    u.OP = op;
    u.BankNr = bankNr;
    if (Main_DM) {
        if (klasseHaben == 71)
            Main_DM->GetEmpfaengerBank(2, onr, kHaben, u.Empf, u.EmpfKonto, u.EmpfBlz, u.EmpfBank);
        else
            Main_DM->GetEmpfaengerBank(kSoll > 199999 ? 1 : 3, onr, kSoll, u.Empf, u.EmpfKonto, u.EmpfBlz, u.EmpfBank);
    }
    return u;
}

// --- Recent postings -------------------------------------------------------------------------------------

namespace {

QList<int> abschnittLesen(int section)
{
    QList<int> liste;
    if (!Vars)
        return liste;
    // Slots run from 1 to 20, with -1 for an empty one. The numbers are copied out because the
    // next load reuses the same buffer.
    Vars->LoadLetzte20(section);
    for (int i = 1; i <= 20; ++i)
        if (Vars->Letzte20[size_t(i)] != -1)
            liste << Vars->Letzte20[size_t(i)];
    return liste;
}

} // namespace

void LetzteBuchungen::Laden(int onr)
{
    Haus = abschnittLesen(onr);
    Alle = abschnittLesen(0);
    HausGeaendert = false;
}

void LetzteBuchungen::Vorne(int bnr)
{
    // 0 and negative numbers are no postings, and -1 would read as an empty slot later.
    if (bnr <= 0)
        return;
    for (QList<int>* l : {&Haus, &Alle}) {
        l->prepend(bnr);
        if (l->size() > 20)
            l->resize(20);
    }
    HausGeaendert = true;
}

void LetzteBuchungen::Ersetzen(int alt, int neu)
{
    for (QList<int>* l : {&Haus, &Alle})
        for (int& n : *l)
            if (n == alt)
                n = neu;
    HausGeaendert = true;
}

void LetzteBuchungen::Speichern(int section, const QList<int>& liste)
{
    if (Vars) {
        // The shared buffer is brought in line with the list first; it counts from 1, so entry 0
        // goes to slot 1.
        Vars->Letzte20.fill(-1);
        for (int i = 0; i < 20 && i < liste.size(); ++i)
            Vars->Letzte20[size_t(i + 1)] = liste[i];
    }
    IniFile ini(iniPath(ini::Letzte20Ini));
    const QString name = QString::number(section);
    // Writes the full 20 keys: a list of 3 puts -1 under keys 4 to 20, which overwrites what a
    // longer list left there.
    for (int i = 1; i <= 20; ++i)
        ini.WriteInteger(name, QString::number(i), i <= liste.size() ? liste[i - 1] : -1);
}

std::array<int, 20> LetzteBuchungen::Parameter(const QList<int>& liste)
{
    std::array<int, 20> p;
    // Unlike the slots of Letzte20, these start at index 0.
    p.fill(-1);
    for (int i = 0; i < 20 && i < liste.size(); ++i)
        p[size_t(i)] = liste[i];
    return p;
}

RuecklagenVorgabe::Seite RuecklagenSeiteDerUmsatzzeile(bool sollZeile)
{
    return sollZeile ? RuecklagenVorgabe::Seite::Zufuehrung : RuecklagenVorgabe::Seite::Entnahme;
}

} // namespace kovaro
