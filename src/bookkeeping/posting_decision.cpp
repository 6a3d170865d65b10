/*
 * Turns a new posting into one of three outcomes: refusal with the field to focus, handover to the
 * reserves wizard, or writing with a final kind. EntscheideNeueBuchung runs the checks in a fixed
 * order and stops at the first refusal. The rules object first puts a kind into the entry; a
 * payment (5) then goes through checkZahlungOP, which can turn it into 2 or 7. The entry is shared
 * and changed on the way, so callers must go on with it as it stands afterwards. The split, period
 * and reserves helpers keep no state.
 */
#include "bookkeeping/posting_decision.h"

#include "bookkeeping/account_entry.h"
#include "foundation/messages.h"

#include <utility>

namespace kovaro {

namespace {

using Weg = NeueBuchungEntscheidung::Weg;

// Only an explicit Yes counts as consent; whatever else the dialog returns is taken as No.
bool frage(const QString& text)
{
    return MsgDlg(text, mtConfirmation, 0, mbYesNo) == mrYes;
}

// weg has to be set here because a fresh decision starts as Schreiben; without it a refused
// posting would pass abgelehnt() and be written.
NeueBuchungEntscheidung entscheidungAbgelehnt(BuchungsFeld fokus)
{
    NeueBuchungEntscheidung d;
    d.weg = Weg::Abgelehnt;
    d.Fokus = fokus;
    return d;
}

// The supplier refusals of the simple view come in two wordings: one points to the double view,
// the Banking one tells the user to leave that module first. checkZahlungOP picks by e.Banking, so
// a change of meaning has to go into both.
const QString kLieferantOhneOP = QStringLiteral(
    "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
    "ist. \rBuchen Sie entweder direkt auf ein Ausgabekonto oder erstellen Sie zuerst einen OP für diesen Lieferanten in "
    "den Zahlungsterminen\roder in der doppelten Buchführung (Taste F6, Schalter \"OP-Lieferant\").");
const QString kLieferantOhneOPBanking = QStringLiteral(
    "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
    "ist. \rBuchen Sie entweder direkt auf ein Ausgabekonto oder verlassen Sie das Banking-Modul und erstellen Sie einen "
    "OP für diesen\rLieferanten in den Zahlungsterminen oder in der doppelten Buchführung.");
const QString kLieferantNichtGewaehlt = QStringLiteral(
    "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
    "bzw. ausgewählt ist. \rBuchen Sie direkt auf ein Ausgabekonto oder erstellen Sie zuerst einen OP für diesen "
    "Lieferanten in den Zahlungsterminen\roder in der doppelten Buchführung (Taste F6, Schalter \"OP-Lieferant\").");
const QString kLieferantNichtGewaehltBanking = QStringLiteral(
    "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
    "bzw. ausgewählt ist. \rBuchen Sie entweder direkt auf ein Ausgabekonto oder verlassen Sie das Banking-Modul und "
    "erstellen Sie einen OP für diesen\rLieferanten in den Zahlungsterminen oder in der doppelten Buchführung.");
// Shown from two places: the double view's payment decision for debit classes 24 and 27, and the
// final account check of kind 2.
const QString kSonstigesBestandskonto = QStringLiteral(
    "Buchung Bewohner/Eigentümer auf sonstiges Bestandskonto kann nicht gebucht werden, da kein OP markiert bzw. "
    "vorhanden.");

/// The payment decision of kind 5 (`CheckZahlungOP`): the kind that follows, or a refusal.
NeueBuchungEntscheidung checkZahlungOP(NeueBuchung& b)
{
    // A reference into the caller's entry: assigning e.Art below takes effect at once, even on a
    // refusal. The kind decided travels in d.Art and reaches the entry only at the end of
    // EntscheideNeueBuchung.
    BuchungsEingabe& e = b.Konten;
    const int a = e.Soll.Klasse;
    const int c = e.Haben.Klasse;
    const bool leer = b.OPListe.isEmpty();
    // A row counts as chosen when the focus lies inside the list and its amount is not zero. With
    // three rows, focus -1 or 3 is no choice, nor is focus 1 on a row of 0.00. The range test
    // stands first because it guards the index access.
    const bool gewaehlt =
        b.OPFokus >= 0 && b.OPFokus < b.OPListe.size() && !b.OPListe[b.OPFokus].OPBetrag.isZero();
    NeueBuchungEntscheidung d;
    // The simple view yields 2 or 5, not 7: it cannot create an open item, so a supplier (debit
    // 71) or a credit class 64 without one is refused, while other accounts may be paid directly.
    if (e.Einfach) {
        if (leer) {
            if (a == 71) {
                showInformation(e.Banking ? kLieferantOhneOPBanking : kLieferantOhneOP);
                // The entry falls back to kind 1 with this refusal, whereas the class 64 refusals
                // leave the 5 from CheckKonten in place. The next save derives the kind anew in
                // either case.
                e.Art = 1;
                return entscheidungAbgelehnt(BuchungsFeld::KontoSoll);
            }
            if (c == 64) {
                showInformation(QStringLiteral("Kein OP vorhanden. Bitte erstellen Sie zuerst in der Ansicht \"Doppelte Buchführung\" "
                                               "einen OP für das sonstige Debitorenkonto.\r\rKonto (S) = Sonstiges Debitorenkonto\r\r"
                                               "Konto (H) = Einnahmekonto"));
                return entscheidungAbgelehnt(BuchungsFeld::KontoSoll);
            }
            d.Art = 2;
            return d;
        }
        if (!gewaehlt) {
            if (c == 64) {
                showInformation(QStringLiteral("Bitte markieren Sie zuerst einen OP aus der Liste der vorhandenen OP."));
                return entscheidungAbgelehnt(BuchungsFeld::OPListe);
            }
            if (a == 71) {
                showInformation(e.Banking ? kLieferantNichtGewaehltBanking : kLieferantNichtGewaehlt);
                e.Art = 1;
                return entscheidungAbgelehnt(BuchungsFeld::OPListe);
            }
            if (frage(QStringLiteral("Es sind OP vorhanden. Sie haben keinen OP markiert.\r\r"
                                     "Möchten Sie eine neue Zahlung direkt buchen?"))) {
                d.Art = 2;
                return d;
            }
            showInformation(QStringLiteral("Markieren Sie einen OP in der OP-Liste durch Anklicken der ersten Spalte."));
            return entscheidungAbgelehnt(BuchungsFeld::OPListe);
        }
        d.Art = 5;
        return d;
    }

    // From here on the double view. The two questions below run in opposite directions: Yes to the
    // first and No to the second both lead back to the list, so a kind comes out only after No and
    // then Yes.
    if (!leer && !gewaehlt) {
        if (a == 71) {
            showInformation(QStringLiteral("Sie müssen einen OP auswählen, den Sie verbuchen wollen. Wählen Sie aus der Liste der "
                                           "OP´s einen OP aus!"));
            return entscheidungAbgelehnt(BuchungsFeld::OPListe);
        }
        if (frage(QStringLiteral("Sie buchen eine Zahlung. Es sind OP vorhanden.\r\rMöchten Sie zuerst einen OP markieren?")))
            return entscheidungAbgelehnt(BuchungsFeld::OPListe);
        // Stands between the questions because the second one offers a new open item, which is not
        // available for these debit classes.
        if (a == 24 || a == 27) {
            showInformation(kSonstigesBestandskonto);
            return entscheidungAbgelehnt(BuchungsFeld::KontoSoll);
        }
        if (!frage(QStringLiteral("Möchten Sie wirklich keinen OP auswählen und einen neuen OP erzeugen?")))
            return entscheidungAbgelehnt(BuchungsFeld::OPListe);
        // Debit 20 against credit 64 gives 7, a new open item; debit 20 against credit 60 gives 2,
        // a direct payment.
        d.Art = a == 71 || c == 71 || a == 64 || c == 64 ? 7 : 2;
        return d;
    }
    // The block above has dealt with a list without a choice, so a row is chosen here.
    if (!leer) {
        d.Art = 5;
        return d;
    }
    if (a == 71 || c == 71 || a == 64 || c == 64) {
        d.Art = 7;
        return d;
    }
    // What remains is an empty list with neither 71 nor 64 on a side. Then just a debit of class
    // 20, the class MapEinfachKonto gives the bank side, can be paid directly: 20 against 60
    // becomes kind 2, 24 against 60 is refused.
    if (a != 20) {
        showInformation(QStringLiteral("Buchung Bewohner/Eigentümer auf sonstiges Bestandskonto kann nicht gebucht werden, da kein "
                                       "OP vorhanden."));
        return entscheidungAbgelehnt(BuchungsFeld::KontoSoll);
    }
    d.Art = 2;
    return d;
}

} // namespace

bool CheckAbrechnungszeitraum(const NeueBuchung& b)
{
    const BuchungsEingabe& e = b.Konten;
    // Without the warning switched on, in banking, when changing a posting or without a valid
    // date, the posting passes and no question is asked.
    if (!b.BuchWarnDatum || e.Banking || e.Aenderung || !b.Datum.isValid())
        return true;
    // Both limits belong to the period, and a limit that is not a valid date is not tested. With
    // 01.01. to 31.12., a posting on 31.12. passes silently and one on 01.01. of the next year
    // asks.
    const bool davor = b.BKVon.isValid() && b.Datum < b.BKVon;
    const bool danach = b.BKBis.isValid() && b.Datum > b.BKBis;
    if (!davor && !danach)
        return true;
    const QString f = QStringLiteral("dd.MM.yyyy");
    return frage(QStringLiteral("Das Buchungsdatum ") + b.Datum.toString(f) +
                 QStringLiteral(" liegt außerhalb des aktuell eingestellten Abrechnungszeitraums ") + b.BKVon.toString(f) +
                 QStringLiteral(" - ") + b.BKBis.toString(f) + QStringLiteral(".\r\r") + QStringLiteral("Trotzdem buchen?") +
                 QStringLiteral("\r\r\r") +
                 QStringLiteral("Hinweis: Der Abrechnungszeitraum kann in Haus-Daten geändert werden. Diese Warnmeldung "
                                "kann unter") +
                 QStringLiteral("\r") +
                 QStringLiteral("              Register Verwaltung - Einstellungen -Buchhaltung ausgeschaltet werden.") +
                 QStringLiteral("\r"));
}

int LastBankFuerNeuenOP(const NeueBuchung& b)
{
    if (b.UeberweisungBank)
        return *b.UeberweisungBank;
    const int erste = b.HausBanken.isEmpty() ? -1 : b.HausBanken.first();
    if (b.Konten.Haben.Klasse == 71)
        return erste;
    // With HausBanken {3, 5} a direct-debit bank 5 is taken as it is, while 9 is not listed and
    // gives 3. An empty list contains nothing and so gives -1.
    const int lev = b.BewohnerSeite ? b.LevBankNr : b.LevBankNr2;
    return b.HausBanken.contains(lev) ? lev : erste;
}

bool SplitSummeStimmt(const Money& betrag, const QList<Money>& teile)
{
    // Signs count: parts of 120.00 and -20.00 match an amount of 100.00.
    Money summe;
    for (const Money& t : teile)
        summe += t;
    return summe == betrag;
}

NeueBuchungEntscheidung EntscheideNeueBuchung(NeueBuchung& b, TBuchungsRegeln& regeln)
{
    BuchungsEingabe& e = b.Konten;

    // A split posting needs no text of its own, since SplitTeilHinzufuegen demands one for each
    // part.
    if (b.Text.trimmed().isEmpty() && !e.Split) {
        showInformation(QStringLiteral("Bitte geben Sie einen Buchungstext ein."));
        return entscheidungAbgelehnt(BuchungsFeld::Text);
    }
    // Comes before the amount and account checks, so the wizard is offered even while the amount
    // is still 0. A posting with class 22 on both sides stays on the normal path.
    if ((e.Soll.ruecklage() || e.Haben.ruecklage()) && !(e.Soll.Klasse == 22 && e.Haben.Klasse == 22)) {
        NeueBuchungEntscheidung d;
        d.weg = Weg::Ruecklagen;
        return d;
    }
    // In the simple view a zero amount is let through when the credit account number lies above
    // 100000. A locked amount field cannot be filled in by hand, hence the message that asks for a
    // split part instead.
    if (b.Betrag.isZero() && !(e.Einfach && e.Haben.Knr > 100000)) {
        showInformation(b.BetragGesperrt ? QStringLiteral("Bitte fügen Sie eine Splitbuchung hinzu.")
                              : QStringLiteral("Bitte geben Sie einen Buchungsbetrag ein."));
        return entscheidungAbgelehnt(BuchungsFeld::Betrag);
    }
    // Has to run before e.Art is read below: this call derives the kind from the accounts. Passing
    // true makes it a check at saving, which insists on set accounts and leaves both sides where
    // they are.
    if (const RegelAntwort a = regeln.CheckKonten(e, true, KeineSeite); !a.Ok)
        return entscheidungAbgelehnt(a.Fokus);
    if (!CheckAbrechnungszeitraum(b))
        return entscheidungAbgelehnt(BuchungsFeld::Datum);

    NeueBuchungEntscheidung d;
    d.Art = e.Art;
    // The payment decision replaces d as a whole, so nothing stored in d earlier survives it.
    if (e.Art == 5) {
        d = checkZahlungOP(b);
        if (d.abgelehnt())
            return d;
    }

    // Must stay ahead of the switch, because kind 2 may negate the amount: parts of 60.00 and
    // 40.00 match 100.00 but would not match -100.00.
    if (e.Split && !SplitSummeStimmt(b.Betrag, b.SplitTeile)) {
        showInformation(QStringLiteral("Splitbuchung nicht möglich. Die Summe der Splitbeträge muss gleich dem eingegebenen Betrag sein. "
                                       "Bitte Splitbuchungen hinzufügen oder bearbeiten."));
        return entscheidungAbgelehnt(BuchungsFeld::Betrag);
    }

    switch (d.Art) {
    case 1:
        break;
    case 7:
        d.LastBank = LastBankFuerNeuenOP(b);
        break;
    case 5: {
        const bool fokusGueltig = b.OPFokus >= 0 && b.OPFokus < b.OPListe.size();
        const OPZeile fokus = fokusGueltig ? b.OPListe[b.OPFokus] : OPZeile();
        const Money rest = KontoEingabe::RestOP(e.Soll.Klasse, e.Haben.Klasse, fokus.OPBetrag, b.Betrag);
        // A remainder below zero is refused for every row, one above zero only for a split row.
        // With 5.00 left, a plain row goes on as a partial payment and a split row is refused.
        if (rest.cents() < 0 || (fokus.Split && !rest.isZero())) {
            showInformation(QStringLiteral("Buchung nicht möglich. Der Zahlungsbetrag ist ungleich dem OP-Betrag (OP Split).\r"
                                           "Wenn Sie einen OP mit Unter- oder Überzahlung buchen möchten, wechseln Sie zu "
                                           "\"Sollstellung (OP) buchen."));
            return entscheidungAbgelehnt(BuchungsFeld::Betrag);
        }
        // Takes the topmost selected row, whatever the order of the selection, and skips indexes
        // outside the list. With five rows, a selection of 4, 2 and 7 gives row 2.
        int zeile = -1;
        for (int r : b.OPAuswahl)
            if (r >= 0 && r < b.OPListe.size() && (zeile < 0 || r < zeile))
                zeile = r;
        if (zeile < 0) {
            showInformation(QStringLiteral("Buchung nicht möglich. Kein OP ausgewählt."));
            return entscheidungAbgelehnt(BuchungsFeld::OPListe);
        }
        d.Zeile = zeile;
        d.OPBnr = b.OPListe[zeile].Bnr;
        break;
    }
    case 2:
        if (e.Haben.Klasse == 20) {
            // Exchanging the sides and negating the amount belong together: debit 60, credit 20,
            // 50.00 becomes debit 20, credit 60, -50.00. The account number check that follows
            // sees the exchanged credit side.
            std::swap(e.Soll, e.Haben);
            b.Betrag = -b.Betrag;
            d.Getauscht = true;
            showInformation(QStringLiteral("Sie buchen eine Gutschrift. Konten wurden getauscht. Bitte geben Sie den Betrag mit "
                                           "Minusvorzeichen ein."));
        }
        // Only a resident or owner account can take the target posting that a direct payment writes.
        if (e.Haben.Knr < 100000) {
            showInformation(kSonstigesBestandskonto);
            return entscheidungAbgelehnt(BuchungsFeld::KontoHaben);
        }
        break;
    // CheckKonten yields 1, 5 or 7 and checkZahlungOP 2, 5 or 7, so this branch is reached only if
    // one of them gains a new kind without a case here.
    default:
        showInformation(QStringLiteral("Buchung nicht möglich. Ein Fehler ist aufgetreten. Bitte Buchen-Fenster schließen und neu "
                                       "öffnen."));
        return entscheidungAbgelehnt(BuchungsFeld::Keins);
    }
    // Writes the decided kind back, since a payment may have turned from 5 into 2 or 7 after
    // CheckKonten set it.
    e.Art = d.Art;
    d.weg = Weg::Schreiben;
    return d;
}

bool RuecklagenAssistentWaehlen(bool banking)
{
    // In banking a No ends the matter without the explanation that the other path shows after a
    // No.
    if (banking)
        return frage(QStringLiteral("Sie haben ein Rücklagenkonto ausgewählt. Es wird in den Assistenten zum Buchen/Umbuchen "
                                    "von Rücklagen gewechselt. Fortfahren?"));
    if (frage(QStringLiteral("Sie haben ein Rücklagenkonto ausgewählt. Möchten Sie in den Assistenten zum Buchen/Umbuchen "
                             "von Rücklagen wechseln?")))
        return true;
    RuecklagenHinweisZeigen();
    return false;
}

void RuecklagenHinweisZeigen()
{
    showInformation(QStringLiteral("Sie haben ein Rücklage-Konto ausgewählt. Um mögliche Unstimmigkeiten beim Buchen der "
                                   "Rücklagekonten\r zu vermeiden, werden Rücklagekonten im Assistenten für Rücklagen "
                                   "gebucht/umgebucht.\r\rHinweis: Zinsen, Soli, ZASt. etc. können unter Register Abrechnungen -> "
                                   "WEG-Abrechnung -> 3. Rücklagen-Abrechnung automatisch gebucht werden.\r\rWenn Sie "
                                   "Rücklagenkonten buchen/umbuchen möchten, klicken Sie auf den Schalter \"Rücklagen\"."));
}

bool SplitEinschalten(const Money& betrag)
{
    if (!betrag.isZero())
        return true;
    showInformation(QStringLiteral("Bitte zuerst den Betrag eingeben, den Sie splitten möchten."));
    return false;
}

RegelAntwort SplitTeilHinzufuegen(const BuchungsEingabe& e, bool kontoGesetzt, bool habenLeerUndAktiv, const QString& text,
                                  int anzahlTeile)
{
    RegelAntwort a;
    // Starts as a refusal, so each early return needs to set just the field to focus.
    a.Ok = false;
    if (!kontoGesetzt) {
        showInformation(e.Einfach ? QStringLiteral("Bitte geben Sie eine Kontonummer ein.")
                       : QStringLiteral("Bitte entfernen die Option \"Split\" und geben ein Konto im Soll an."));
        a.Fokus = BuchungsFeld::KontoSollButton;
        return a;
    }
    // In the simple view the credit side is not asked for, whatever habenLeerUndAktiv says.
    if (!e.Einfach && habenLeerUndAktiv) {
        showInformation(QStringLiteral("Bitte geben Sie eine Kontonummer ein."));
        a.Fokus = BuchungsFeld::KontoHabenButton;
        return a;
    }
    if (text.trimmed().isEmpty()) {
        showInformation(QStringLiteral("Bitte geben Sie einen Buchungstext ein."));
        a.Fokus = BuchungsFeld::Text;
        return a;
    }
    // Counts the parts already present: with 7 an eighth may still be added, with 8 it is refused.
    // No field is named here, as no input would cure it.
    if (anzahlTeile >= 8) {
        showInformation(QStringLiteral("Es dürfen nicht mehr als 8 Splitbuchungen angegeben werden."));
        return a;
    }
    a.Ok = true;
    return a;
}

int SplitTeilAuswahlArt(int sollKlasse, int habenKlasse)
{
    // The credit class is tested first, so 71 there gives 1 whatever the debit is. For debit 60
    // the result 10 is the kind that KlasseToAuswahlArt assigns to classes 10 to 12, the ones
    // CheckSplitOP accepts as contra accounts.
    if (habenKlasse == 71 || sollKlasse == 1)
        return 1;
    return sollKlasse == 60 ? 10 : 4;
}

} // namespace kovaro
