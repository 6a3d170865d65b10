/*
 * Judges pairs of debit and credit accounts by their class numbers and derives the posting kind
 * from them. CheckKonten is the centre: it runs while accounts are being picked, through
 * KontenChanged, and again at saving with final set, when it demands complete accounts but neither
 * swaps nor clears sides. In the simple view MapEinfachKonto builds the pair from one account and
 * the bank, and the pair rules are skipped. The entry is changed in place, and one member flag
 * remembers that the open-item hint was shown.
 */
#include "bookkeeping/posting_rules.h"

#include "bookkeeping/konto_klassen.h"
#include "foundation/messages.h"

#include <utility>

namespace kovaro {

namespace {

// Both ends belong to the range: zw(19, 10, 19) is true.
bool zw(int k, int von, int bis)
{
    return k >= von && k <= bis;
}

// Without a second argument nothing is cleared: the user is sent to a field and both accounts
// stay.
RegelAntwort regelAbgelehnt(BuchungsFeld fokus, int leeren = KeineSeite)
{
    RegelAntwort a;
    a.Ok = false;
    a.Fokus = fokus;
    a.Leeren = leeren;
    return a;
}

/// The field of a side: where the user chooses again after a refusal.
BuchungsFeld feldDerSeite(int seite)
{
    // Any value other than SeiteHaben, KeineSeite included, leads to the debit field.
    return seite == SeiteHaben ? BuchungsFeld::KontoHaben : BuchungsFeld::KontoSoll;
}

/// A refusal at entry clears the side just set; at saving the entry stays as it is.
RegelAntwort ablehnenSeite(bool final, int seite)
{
    const int s = final ? KeineSeite : seite;
    return regelAbgelehnt(s == KeineSeite ? BuchungsFeld::KontoSoll : feldDerSeite(s), s);
}

const QString kUnzulaessig = QStringLiteral("Diese Buchung ist nicht zulässig. Bitte Konto (S) oder Konto (H) ändern.");

} // namespace

int TBuchungsRegeln::DeriveBuchungsart(int a, int c)
{
    // Decided in two passes, debit side first, then credit side, where the second may overwrite
    // the first. Debit 71 against credit 20 gives 5 in the first pass; debit 1 against credit 71
    // stays 1 there and becomes 7 in the second. Pairs that fit no range keep 1.
    int art = 1;
    if (KontoKlasse::Debitor(a) || a == 71) {
        if (zw(c, 1, 19))
            art = 7;
        else if (zw(c, 20, 27))
            art = 5;
        else
            art = 1;
    }
    if (KontoKlasse::Debitor(c)) {
        // Debit 1 is singled out: against a debtor it is a payment (5), whereas against credit 71
        // the same debit opens an item (7).
        if (a == 1)
            art = 5;
        else if (zw(a, 2, 19))
            art = 7;
        else if (zw(a, 20, 27))
            art = 5;
    } else if (c == 71) {
        if (zw(a, 1, 19))
            art = 7;
        else if (zw(a, 20, 27))
            art = 5;
    }
    return art;
}

RegelAntwort TBuchungsRegeln::pruefeMischhaus(BuchungsEingabe& e, int seite) const
{
    // These limits hold just for HausArt 2; for other values the pair goes on to the class check.
    if (e.HausArt != 2)
        return {};
    const int a = e.Soll.Klasse;
    const int c = e.Haben.Klasse;
    // Tests the pair in both directions: 60 against 16 is caught whether 60 stands in debit or in
    // credit.
    const auto paar = [&](int k1, int von, int bis) { return (a == k1 && zw(c, von, bis)) || (c == k1 && zw(a, von, bis)); };
    if (paar(60, 15, 18)) {
        showInformation(QStringLiteral("Sie buchen einen Bewohner-Debitor und Eigentümer-Vorauszahlungen. Diese Buchung ist nicht zulässig."));
        // seite also names the side to clear. At saving it is KeineSeite, so the focus goes to the
        // debit field and nothing is cleared.
        return regelAbgelehnt(feldDerSeite(seite == KeineSeite ? SeiteSoll : seite), seite);
    }
    if (paar(62, 10, 13)) {
        showInformation(QStringLiteral("Sie buchen einen Eigentümer-Debitor und Bewohner-Vorauszahlungen. Diese Buchung ist nicht zulässig."));
        return regelAbgelehnt(feldDerSeite(seite == KeineSeite ? SeiteSoll : seite), seite);
    }
    return {};
}

RegelAntwort TBuchungsRegeln::pruefeKlassenpaar(BuchungsEingabe& e, int seite) const
{
    const int a = e.Soll.Klasse;
    const int c = e.Haben.Klasse;
    // Direction matters here: debit 10 to 19 against credit 1 is forbidden, the reverse is not.
    // Debit 71 against credit 1, and debit 10 to 19 against a debtor, are left out on purpose of
    // the list, because CheckKonten exchanges those pairs afterwards at entry; adding them would
    // make that step unreachable.
    const bool verboten = (zw(a, 10, 19) && c == 1) || (a == 71 && c == 71) || (a == 71 && KontoKlasse::Debitor(c)) ||
                          (zw(a, 10, 19) && c == 71) || (KontoKlasse::Debitor(a) && KontoKlasse::Debitor(c)) || (a == 30 && KontoKlasse::Debitor(c)) ||
                          (KontoKlasse::Debitor(a) && c == 30) || (KontoKlasse::Debitor(a) && (c == 1 || c == 27 || c == 71));
    if (!verboten)
        return {};
    showInformation(kUnzulaessig);
    return regelAbgelehnt(feldDerSeite(seite == KeineSeite ? SeiteSoll : seite), seite);
}

RegelAntwort TBuchungsRegeln::CheckKonten(BuchungsEingabe& e, bool final, int seite)
{
    // At saving no side has just been chosen, so a side passed in is ignored and the refusals
    // below clear nothing.
    if (final)
        seite = KeineSeite;
    // A missing account is an error only at saving. During entry the second side is often still
    // empty, and the call has to get through with half a pair.
    if (final && !e.Soll.gesetzt()) {
        showInformation(QStringLiteral("Kontonummer nicht eingegeben. Bitte eingeben oder auswählen."));
        return regelAbgelehnt(BuchungsFeld::KontoSollButton);
    }
    if (final && (e.Soll.Knr == 98000 || e.Haben.Knr == 98000)) {
        showInformation(QStringLiteral("Kontonummer 98000 ist zum Buchen des EB-Wert von Bestandskonten vorgesehen und kann hier nicht "
                                       "gebucht werden.\rEB-Wert kann unter Register Verwaltung - Konten -Anfangsbestand (EB-Wert) "
                                       "gebucht werden.\rBitte ein anderes Konto auswählen."));
        return regelAbgelehnt(BuchungsFeld::KontoSollButton);
    }
    // The simple view ends here, without pair checks or exchange. It knows two kinds at this
    // point: 5 when the debit is 71 or the credit a debtor, else 1. Kind 7 does not arise.
    if (e.Einfach) {
        e.Art = e.Soll.Klasse == 71 || KontoKlasse::Debitor(e.Haben.Klasse) ? 5 : 1;
        return {};
    }
    if (final && !e.Haben.gesetzt()) {
        showInformation(QStringLiteral("Kontonummer für Haben-Konto nicht eingegeben. Bitte eingeben oder auswählen."));
        return regelAbgelehnt(BuchungsFeld::KontoHabenButton);
    }
    // The gesetzt() test keeps two empty sides with equal numbers from being reported as the same
    // account.
    if (e.Soll.gesetzt() && e.Soll.Knr == e.Haben.Knr) {
        showInformation(QStringLiteral("Konto-Soll und Konto-Haben sind gleich. Bitte unterschiedliche Kontonummern auswählen."));
        return ablehnenSeite(final, seite);
    }
    if (RegelAntwort a = pruefeMischhaus(e, seite); !a.Ok)
        return a;
    if (RegelAntwort a = pruefeKlassenpaar(e, seite); !a.Ok)
        return a;

    // Sides are exchanged only during entry, where the user sees the message and the result. At
    // saving the pair is taken as it stands.
    if (!final) {
        if (e.Soll.Klasse == 71 && e.Haben.Klasse == 1) {
            showInformation(QStringLiteral("Sie buchen einen Rechnungseingang (OP) oder Gutschrift. Der Buchungssatz lautet: \r\r"
                                           "Sachkonto Kosten -> Kreditor\r\rBei einer Gutschrift geben Sie den Betrag mit \"-\" ein."
                                           "\r\rKonto (S) und Konto (H) werden getauscht."));
            std::swap(e.Soll, e.Haben);
        } else if (zw(e.Soll.Klasse, 10, 19) && KontoKlasse::Debitor(e.Haben.Klasse)) {
            showInformation(QStringLiteral("Sie buchen einen offenen Posten (Sollstellung). Der Buchungssatz lautet: \r\r"
                                           "Debitor -> Sachkonto Ertrag\r\rBei einer Gutschrift geben Sie den Betrag mit \"-\" ein."
                                           "\r\rKonto (S) und Konto (H) werden getauscht."));
            std::swap(e.Soll, e.Haben);
        }
    }

    // Runs after the exchange, so the kind belongs to the order that the entry now has.
    e.Art = DeriveBuchungsart(e.Soll.Klasse, e.Haben.Klasse);

    // Looks at the sides after the exchange, so debit 15 against credit 60 reaches this hint too,
    // having become 60 against 15. Changing an existing posting does not bring it up.
    if (!final && !e.Aenderung && !m_opHinweisGezeigt && (e.Soll.Klasse == 60 || e.Soll.Klasse == 62) &&
        zw(e.Haben.Klasse, 10, 19)) {
        // Set before the question is asked, so a No uses up the hint as well and choosing the same
        // accounts again passes without it.
        m_opHinweisGezeigt = true;
        const int antwort =
            MsgDlg(QStringLiteral("Wichtiger Hinweis:\r\rSie buchen eine Sollstellung (OP) für Bewohner/Eigentümer manuell.\r"
                                  "Sollstellungen (OP) werden in Kovaro einfacher erzeugt über:\r\r"
                                  "Register Buchhaltung -> Gruppe Sollstellungen -> Automatische Sollstellung\r"
                                  "Register Buchhaltung -> Gruppe Sollstellungen -> Manuelle Sollstellung\r\rFortfahren?"),
                   mtConfirmation, 0, mbYesNo);
        // A No is a refusal that clears neither side; the kind derived above is already in the
        // entry.
        if (antwort != mrYes)
            return regelAbgelehnt(feldDerSeite(seite == KeineSeite ? SeiteSoll : seite));
    }
    return {};
}

KontenAntwort TBuchungsRegeln::KontenChanged(BuchungsEingabe& e, int seite)
{
    KontenAntwort a;
    const int s = e.Soll.Klasse;
    const int h = e.Haben.Klasse;
    if (!e.Einfach) {
        // Outside of changes, a split is offered for a cost debit (1) against 71 and for a debtor
        // against 10 to 19.
        a.SplitAngeboten = !e.Aenderung && ((s == 1 && h == 71) || (KontoKlasse::Debitor(s) && zw(h, 10, 19)));
        // A side that is not set yet (class 255) counts as no class at all.
        const auto ueber70 = [](int k) { return k > 70 && k != 255; };
        // Tax is hidden when a debtor or a class above 70 meets classes 20 to 24, in either
        // direction: 71 against 20 hides it, 1 against 20 keeps it and labels it as input tax.
        // Without the exclusion of 255, an empty side opposite a bank would hide it too early.
        const bool ohneMwst = (KontoKlasse::Debitor(s) && zw(h, 20, 24)) || (KontoKlasse::Debitor(h) && zw(s, 20, 24)) ||
                              (ueber70(s) && zw(h, 20, 24)) || (ueber70(h) && zw(s, 20, 24));
        a.MwstSichtbar = !ohneMwst;
        if (s == 1)
            a.MwstLabel = QStringLiteral("Vorsteuer");
        else if (zw(s, 10, 19))
            a.MwstLabel = QStringLiteral("Umsatzsteuer");
    } else {
        // The user's account is the side that is not the bank.
        const BuchungsSeite& konto = e.Soll.Klasse == 20 && e.Soll.BankNr >= 0 ? e.Haben : e.Soll;
        // MapEinfachKonto gives the user's side BankNr -1, so a class 20 debit with a BankNr from
        // 0 up is the bank and the account to judge is the credit. Only a class 1 account can be
        // split, and reserves on either side rule it out.
        a.SplitAngeboten = konto.Klasse == 1 && !e.Aenderung && !e.Soll.ruecklage() && !e.Haben.ruecklage();
        if (s == 20 && h == 19) {
            a.MwstLabel = QStringLiteral("Umsatzsteuer");
        } else if (s == 1) {
            a.MwstLabel = QStringLiteral("Vorsteuer");
        } else {
            a.MwstSichtbar = false;
        }
    }
    // Comes last because it may show messages, exchange the sides and set the kind in e.
    const RegelAntwort pruefung = CheckKonten(e, false, seite);
    a.Ok = pruefung.Ok;
    a.Leeren = pruefung.Leeren;
    // The focus follows the side just edited, not the field proposed by the check.
    a.Fokus = pruefung.Ok ? BuchungsFeld::Keins : feldDerSeite(seite == KeineSeite ? SeiteSoll : seite);
    return a;
}

bool TBuchungsRegeln::CheckEinfachKonto(const BuchungsEingabe& e, int klasse, int knr)
{
    // This account number passes whatever its class, but only in the branches without a split.
    const bool durchlauf = knr == 99990;
    bool ok = true;
    QString meldung;
    if (e.Einfach) {
        // The split branches come first because they are narrower: an expense split takes 1 or 71,
        // an income split 19 or a debtor, while class 24 is left to the branches without a split.
        // In banking an expense also excludes 71.
        if (e.Split && e.Ausgabe) {
            ok = klasse == 1 || klasse == 71;
            meldung = QStringLiteral("Bitte wählen Sie ein Ausgabekonto aus.");
        } else if (e.Split) {
            ok = klasse == 19 || KontoKlasse::Debitor(klasse);
            meldung = QStringLiteral("Bitte wählen Sie ein Einnahmekonto aus.");
        } else if (!e.Ausgabe) {
            ok = klasse == 19 || klasse == 24 || KontoKlasse::Debitor(klasse) || durchlauf;
            meldung = QStringLiteral("Bitte wählen Sie ein Einnahmekonto oder Bewohner/Eigentümer aus.");
        } else if (e.Banking) {
            ok = klasse == 1 || klasse == 24 || durchlauf;
            meldung = QStringLiteral("Bitte wählen Sie ein Ausgabekonto aus.");
        } else {
            ok = klasse == 1 || klasse == 24 || klasse == 71 || durchlauf;
            meldung = QStringLiteral("Bitte wählen Sie ein Ausgabekonto oder Lieferant (Kreditor) aus.");
        }
    } else if (e.Split && e.Haben.Klasse == 71) {
        // Here the debit side already in the entry is judged, not the klasse and knr passed in.
        ok = e.Soll.Klasse == 1;
        meldung = QStringLiteral("Sie buchen einen OP als Split. Bitte wählen Sie ein Kostenkonto aus.");
    }
    if (!ok)
        showInformation(meldung);
    return ok;
}

bool TBuchungsRegeln::CheckSplitOP(const BuchungsEingabe& e)
{
    // Narrower than the range 10 to 19 for which KontenChanged offers the split: a debtor against
    // 12 passes, against 13 it is refused.
    if (!e.Split || !KontoKlasse::Debitor(e.Soll.Klasse) || zw(e.Haben.Klasse, 10, 12))
        return true;
    showInformation(QStringLiteral("Sie buchen eine Sollstellung (OP) als Split. Bitte wählen Sie eine Bewohner-VZ aus."));
    return false;
}

void TBuchungsRegeln::MapEinfachKonto(BuchungsEingabe& e, const BuchungsSeite& konto, int bankNr, int bankKnr)
{
    const int k = konto.Klasse;
    // Classes 1 and 71 always go to the debit side; 24 does so only for an expense, and 30 only
    // for an expense on account 99990. Everything else goes to credit. Class 24 as an expense thus
    // gives debit 24, credit bank, and as income debit bank, credit 24.
    const bool aufSoll = k == 1 || k == 71 || (k == 24 && e.Ausgabe) || (k == 30 && e.Ausgabe && konto.Knr == 99990);
    BuchungsSeite bank;
    bank.Klasse = 20;
    bank.Knr = bankKnr;
    bank.BankNr = bankNr;
    if (aufSoll) {
        // The account is copied before the bank overwrites the other side, so konto may refer to a
        // side of e itself. BankNr is reset because it marks the bank side for KontenChanged.
        e.Soll = konto;
        e.Soll.BankNr = -1;
        e.Haben = bank;
    } else {
        e.Haben = konto;
        e.Haben.BankNr = -1;
        e.Soll = bank;
    }
}

std::optional<bool> TBuchungsRegeln::AusgabeFuerKonto(int klasse, int seite)
{
    // Tested before the side, so 1 and 71 mean an expense even when chosen in credit.
    if (klasse == 1 || klasse == 71)
        return true;
    if (seite == SeiteHaben || klasse == 19 || KontoKlasse::Debitor(klasse))
        return false;
    // No answer means the class does not settle the direction, as with 24 in debit; the caller has
    // to decide.
    return std::nullopt;
}

int TBuchungsRegeln::KlasseToAuswahlArt(int klasse)
{
    // Classes without a case, such as 16, 17 or the 255 of an empty side, give 0. The results are
    // picker kinds, not posting kinds: the 7 for class 60 has nothing to do with posting kind 7.
    switch (klasse) {
    case 1: return 1;
    case 10:
    case 11:
    case 12: return 10;
    case 13: return 20;
    case 15: return 11;
    case 18: return 21;
    case 19: return 3;
    case 20: return 12;
    case 22: return 22;
    case 24: return 23;
    case 27: return 15;
    case 30: return 30;
    case 60: return 7;
    case 62: return 8;
    case 64: return 19;
    case 71: return 14;
    default: return 0;
    }
}

} // namespace kovaro
