/*
 * Turns a returned direct debit into ledger postings and a report of what was posted.
 * BucheRuecklastschrift does the writing in a fixed order: bank fee, fixed-amount charge, negative
 * target posting, its payment, then the new target posting. The payment needs the row written just
 * before it, so these steps cannot be swapped. Account numbers above 199999 take the owner's
 * branch, lower ones the resident's, in each function that asks. No commit is issued here, and a
 * target posting that fails or cannot be read back throws, which leaves the earlier steps to the
 * caller's rollback.
 */
#include "bookkeeping/ruecklast.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/payment_context.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/haus_kontext.h"
#include "foundation/share_columns.h"
#include "foundation/tvars.h"

#include <stdexcept>

namespace kovaro {

using db::Query;

// The subselect takes the fee account's number from the house row, and the outer select looks it
// up in the same house. An unset column or a deleted account therefore both end as no row and an
// empty result. The column name is inserted as text because SQL cannot bind a name; it is one of
// two literals: 200100 reads EKtoRueckLas, 100100 reads BKtoRueckLas.
std::optional<GebuehrenKonto> LeseGebuehrenKonto(db::Connection& conn, int onr, int knr)
{
    const QString spalte = knr > 199999 ? QStringLiteral("EKtoRueckLas") : QStringLiteral("BKtoRueckLas");
    Query q(conn, QStringLiteral("select KNR, KBEZ, KNRSTR, KUschlNr1 from konten where ONR=:IONR "
                                 "and KNR = (select %1 from objekte where ONR=:IONR)")
                      .arg(spalte));
    q.bind("IONR", onr);
    std::optional<GebuehrenKonto> k;
    if (q.execFirst()) {
        GebuehrenKonto g;
        g.Knr = int(q.asInt(QStringLiteral("KNR")));
        g.Label = q.asString(QStringLiteral("KNRSTR")).trimmed() + u' ' + q.asString(QStringLiteral("KBEZ")).trimmed();
        // The fallback -1 lies outside the range 1 to 98 that BucheRuecklastschrift accepts, so an
        // account without a key ends in its "!!" report line.
        g.Uschl = int(q.asInt(QStringLiteral("KUSCHLNR1"), -1));
        k = g;
    }
    q.close();
    return k;
}

QString GebuehrenKontoFehlt()
{
    return QStringLiteral("Das ausgewählte Konto für Rücklastschriftgebühren wurde entfernt bzw. ist noch nicht zugeordnet. Klicken Sie "
                          "\"Abbruch\" und wählen Sie bitte ein anderes Konto für dieses Haus im Register Verwaltung - Konten -Spezielle "
                          "Konten zuordnen aus.");
}

// The label's first eight characters, the account code, are cut off and the rest is trimmed:
// 100100, 5 March 2024 and "B.001.00 Name" give "Miete 03.24 Name". A label of eight characters or
// fewer leaves the name part empty.
QString RuecklastText(int knr, const QDate& datum, const QString& kontoLabel)
{
    return (knr > 199999 ? QStringLiteral("Hausgeld ") : QStringLiteral("Miete ")) + datum.toString(QStringLiteral("MM.yy")) + u' ' +
           kontoLabel.mid(8).trimmed();
}

namespace {

// Works without the global Vars too: a null pointer gives the euro sign instead of the configured
// symbol.
QString betragMitSymbol(const Money& m)
{
    return FormatFloat(QStringLiteral("#,##0.00"), m.toDecimal()) + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

QString inAnfuehrung(const QString& s)
{
    return u'"' + s + u'"';
}

/// The slot the fee goes to on a resident's account: the first operating-cost kind, else the first
/// heating-cost kind; 0 when the house has neither.
int vorauszahlungsSlot(const VZArten_Typ& arten)
{
    // The class is the outer loop, so class 11 in slot 5 wins over class 12 in slot 1. Slots count
    // from 1, which leaves 0 free to mean "none".
    for (int klasse : {11, 12})
        for (int n = 1; n <= 8; ++n)
            if (arten.InUse[size_t(n)] && arten.KKLASSE[size_t(n)] == klasse)
                return n;
    return 0;
}

} // namespace

RuecklastErgebnis BucheRuecklastschrift(PaymentContext& ctx, const Ruecklastschrift& r)
{
    db::Connection& c = ctx.conn();
    TDM_2& dm = ctx.dm2();
    // Read once, before anything is written, so that the slot choice and each target posting below
    // work with the same payment kinds. A house that cannot be loaded gives those of an empty
    // context.
    const VZArten_Typ arten = HausKontext::laden(c, r.Onr).value_or(HausKontext{}).vzArten(r.Knr);
    RuecklastErgebnis e;
    // PayOpenItem gets neither voucher nor statement number as an argument, so house, voucher and
    // statement go into the context before the first posting. The fee posting carries its own
    // copies in its record.
    ctx.HausWechsel(r.Onr);
    ctx.Beleg().setzen(r.BelegNr);
    ctx.AktKAuszugNr = r.KAuszugNr;
    ctx.AktKAuszugBlatt = r.KAuszugBlatt;
    const bool erlaubt = r.Einstellungen.FestbetragErlaubt(r.Knr);

    // The bank's fee is an expense of the house.
    if (!r.Gebuehr.isZero()) {
        TBuchungDaten b;
        b.Art = 1;
        b.Onr = r.Onr;
        b.KSoll = r.Gebuehrenkonto.Knr;
        b.KlasseSoll = 1;
        b.KHaben = r.BankKnr;
        b.KlasseHaben = 20;
        b.BankHaben = r.BankNr;
        b.Datum = b.WDatum = r.GebuehrDatum;
        b.Mwst = -1;
        b.Betrag = r.Gebuehr;
        b.BelegNr = r.BelegNr;
        b.KAuszugNr = r.KAuszugNr;
        b.KAuszugBlatt = r.KAuszugBlatt;
        b.Text = QStringLiteral("Rücklastschriftgebühr ") + r.KontoLabel;
        int keinOP = -1;
        e.GebuehrBnr = dm.WriteBuchung(b, keinOP);
        e.Bericht << QStringLiteral("Rücklastschriftgebühr ") + betragMitSymbol(r.Gebuehr) + QStringLiteral(" auf Konto ") +
                         inAnfuehrung(r.Gebuehrenkonto.Label) + QStringLiteral(" als Ausgabe gebucht.");
    }

    // The fee charged to the resident or owner alone through the fee account's fixed-amount key.
    if (r.Festbetrag && erlaubt) {
        // The key number selects a pair of columns, one in the shares and one in the house row.
        // Numbers outside 1 to 98 are not looked up, and both names must exist before either table
        // is changed, so a missing one cannot leave half a charge.
        const int n = r.Gebuehrenkonto.Uschl;
        const QString* s = n >= 1 && n <= 98 ? festeSpalte("S", n) : nullptr;
        const QString* ga = n >= 1 && n <= 98 ? festeSpalte("GA", n) : nullptr;
        if (s && ga) {
            // The account's share and the house's figure rise by the same fee, which keeps the two
            // columns in step. Changing one without the other would break that.
            Query a(c, QStringLiteral("update anteile set %1 = %1 + :IS where ONR=:IONR and KNR=:IKNR").arg(*s));
            a.bind("IS", r.Gebuehr.toDecimal()).bind("IONR", r.Onr).bind("IKNR", r.Knr).exec();
            Query o(c, QStringLiteral("update objekte set %1 = %1 + :IS where ONR=:IONR").arg(*ga));
            o.bind("IS", r.Gebuehr.toDecimal()).bind("IONR", r.Onr).exec();
            e.Bericht << QStringLiteral("Rücklastschriftgebühr ") + betragMitSymbol(r.Gebuehr) + QStringLiteral(" als Festbetrag für ") +
                             inAnfuehrung(r.KontoLabel) + QStringLiteral(" belastet");
        } else {
            // A missing key does not stop the return: the "!!" line reports it and the postings
            // below still follow.
            e.Bericht << QStringLiteral("!! Rücklastschriftgebühr ") + betragMitSymbol(r.Gebuehr) + QStringLiteral(" konnte nicht als Festbetrag für ") +
                             inAnfuehrung(r.KontoLabel) + QStringLiteral(" belastet werden.") +
                             QStringLiteral(" Bitte wählen Sie einen Umlageschlüssel für das Konto ") + r.Gebuehrenkonto.Label +
                             QStringLiteral(" aus (Register Verwaltung -> Gruppe Haus -> Schalter Konten -> Konto bearbeiten -> "
                                            "Umlageschlüssel wählen!).");
        }
    }

    // The returned amount: a negative target posting, paid out of the bank at once.
    SlotBetraege betraege = r.Slots;
    // Slots 1 to 8 hold the amounts; index 0 is not used. With 500 in slot 1 and 80 in slot 2, the
    // sum is 580, the negated slots are -500 and -80, and the posting is -580. A back payment has
    // no split by kind, so its slots are emptied and its own amount replaces the sum.
    Money summe;
    for (int n = 1; n <= 8; ++n)
        summe += betraege[size_t(n)];
    if (r.Nachzahlung) {
        betraege = {};
        summe = r.NachzahlungBetrag;
    }
    SlotBetraege negativ{};
    for (int n = 1; n <= 8; ++n)
        negativ[size_t(n)] = -betraege[size_t(n)];
    const Money ruecklast = -summe;
    const QString text = QStringLiteral("Rücklastschrift ") + r.Text;
    const int op = dm.WriteSollstellung(r.Onr, r.Knr, r.SollDatum, QString(), 0, ruecklast, QStringLiteral("N"), text, r.BankNr, arten,
                                        negativ, r.Nachzahlung, 0, 7);
    if (op <= 0)
        throw std::runtime_error("Die Rücklastschrift ergab keine Sollstellung.");
    const std::optional<OffenerPosten> posten = LeseOffenenPosten(c, op);
    if (!posten)
        throw std::runtime_error("Die Sollstellung der Rücklastschrift wurde nicht gefunden.");
    // OPTeile is shared state, not an argument: the parts of the posting just written must be in
    // it before the payment runs.
    if (posten->istSplit())
        LoadSplitParts(c, OPTeile, posten->SPLITNR);
    SammlerZaehler sammler;
    int bankKonto = -1;
    e.ZahlungBnr = PayOpenItem(ctx, *posten, r.BankNr, 2, sammler, text, ruecklast, r.SollDatum, bankKonto);
    e.Bericht << QStringLiteral("Rücklastschrift ") + betragMitSymbol(ruecklast) + QStringLiteral(" für ") + inAnfuehrung(r.KontoLabel) +
                     QStringLiteral(" gebucht.");

    // The fee goes into the new target posting where the side may be charged.
    Money neu = summe;
    // Starts from the returned slots, to which the fee may be added. For a back payment it starts
    // empty, because the fee then gets a posting of its own and these slots describe that posting
    // alone.
    SlotBetraege gebuehrSlots = r.Nachzahlung ? SlotBetraege{} : betraege;
    bool gebuehrImSlot = false;
    // An owner's fee goes to slot 1, a resident's to the slot found by class. A resident's house
    // without such a slot gets the message, and the new target posting is still made, without the
    // fee.
    if (r.Knr > 199999) {
        if (r.AutoSollstellen && erlaubt) {
            gebuehrSlots[1] += r.Gebuehr;
            gebuehrImSlot = true;
        }
    } else if (erlaubt) {
        const int slot = vorauszahlungsSlot(arten);
        if (slot > 0 && r.AutoSollstellen) {
            gebuehrSlots[size_t(slot)] += r.Gebuehr;
            gebuehrImSlot = true;
        } else if (slot == 0 && r.AutoSollstellen) {
            e.Meldung = QStringLiteral("Sie haben keine Vorauszahlungsart vom Typ Betriebskosten definiert (siehe Haus-Daten-Zahlungen). Die "
                                       "Rücklastschriftgebühr kann deshalb nicht gebucht werden.");
        }
    }
    // Keeps the total equal to the sum of the slots: 500 and 80 with a fee of 5 in slot 2 become
    // 500 and 85, total 585. A back payment keeps its bare amount here.
    if (gebuehrImSlot && !r.Nachzahlung)
        neu += r.Gebuehr;

    if (r.Nachzahlung) {
        e.NeueSollstellung = dm.WriteSollstellung(r.Onr, r.Knr, r.SollDatum, QString(), 0, neu, QStringLiteral("N"), r.Text, r.BankNr, arten,
                                                  SlotBetraege{}, true, 0, 7);
        if (gebuehrImSlot)
            dm.WriteSollstellung(r.Onr, r.Knr, r.SollDatum, QString(), 0, r.Gebuehr, QStringLiteral("N"),
                                 QStringLiteral("RL-Gebühr ") + text, r.BankNr, arten, gebuehrSlots, false, 0, 7);
    } else {
        e.NeueSollstellung = dm.WriteSollstellung(r.Onr, r.Knr, r.SollDatum, QString(), 0, neu, QStringLiteral("N"), text, r.BankNr, arten,
                                                  gebuehrSlots, false, 0, 7);
    }
    e.Bericht << QStringLiteral("Erneute Sollstellung über ") + betragMitSymbol(neu);

    // A side that may not be charged the fixed amount gets the fee as a separate posting without
    // slots. The test for a refused side excludes the slot branches above, so these two ways never
    // demand the fee twice.
    if (r.AutoSollstellen && !erlaubt && !r.Gebuehr.isZero()) {
        dm.WriteSollstellung(r.Onr, r.Knr, r.SollDatum, QString(), 0, r.Gebuehr, QStringLiteral("N"), QStringLiteral("Gebühr ") + text,
                             r.BankNr, arten, SlotBetraege{}, true, 0, 7);
        e.Bericht << QStringLiteral("Sollstellung über Rücklastschriftgebühr ") + betragMitSymbol(r.Gebuehr);
    }
    // Ends the sentence begun by "Erneute Sollstellung über", so it has to stay the last line of
    // the report, after the optional fee line.
    e.Bericht << QStringLiteral("für ") + inAnfuehrung(r.KontoLabel) + QStringLiteral(" durchgeführt.");
    return e;
}

} // namespace kovaro
