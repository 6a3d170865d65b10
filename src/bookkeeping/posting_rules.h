#pragma once

#include <QString>

#include <optional>

namespace kovaro {

/// One side of the posting being entered, as the posting dialog holds it.
struct BuchungsSeite
{
    int Knr = -1;      ///< -1 none
    int Klasse = 255;  ///< 255 none
    int BankNr = -1;   ///< the asset account behind a class-20 side; -1 none
    int RlPos = -1;    ///< the reserve position (`RLPOS`) of a reserve account; -1 none
    QString Text;      ///< the account as shown ("B.001.00", "4000")
    QString Name;      ///< `KBEZ`
    QString Saldo;     ///< the balance as shown

    [[nodiscard]] bool gesetzt() const { return Knr >= 0; }
    [[nodiscard]] bool ruecklage() const { return RlPos >= 0; }
    void leeren() { *this = BuchungsSeite(); }
};

/// The side an entry check works on: the one just set (and cleared on a refusal at entry).
enum BuchungsSeiteNr : int { KeineSeite = -1, SeiteHaben = 0, SeiteSoll = 1 };

/// The field of the posting dialog that gets the focus after a refusal or question.
enum class BuchungsFeld {
    Keins,
    Datum,
    Text,
    Betrag,
    KontoSoll,       ///< `KtoSMaskEdit`
    KontoSollButton, ///< "&K" / "&S"
    KontoHaben,      ///< `KtoHMaskEdit`
    KontoHabenButton,///< "&H"
    OPListe,         ///< the open items of the state panel
};

/// The accounts of the entry and the dialog state the rules look at.
struct BuchungsEingabe
{
    bool Einfach = false;   ///< view 'Bank buchen' (one account and a bank); else 'Doppelte Buchführung'
    bool Aenderung = false; ///< a posting is being changed
    bool Banking = false;   ///< `BankingModus`: an online-banking turnover is posted
    bool Split = false;     ///< "Split" ticked
    bool Ausgabe = true;    ///< simple view: "A&usgabe" (else "E&innahme")
    int HausArt = 0;        ///< BSONST: 0 rental house, 1 owners' association, 2 both
    BuchungsSeite Soll;     ///< `KtoSMaskEdit`, `KSOLL`
    BuchungsSeite Haben;    ///< `KtoHMaskEdit` or the bank of the simple view, `KHABEN`
    int Art = 1;            ///< posting kind: 1 plain, 5 payment, 7 new open item (2 and 4 on saving)

    [[nodiscard]] BuchungsSeite& seite(int nr) { return nr == SeiteSoll ? Soll : Haben; }
};

/// The outcome of a rule: refused or not, the side to clear and the field that gets the focus.
struct RegelAntwort
{
    bool Ok = true;
    int Leeren = KeineSeite; ///< the side the dialog clears (its account was just refused)
    BuchungsFeld Fokus = BuchungsFeld::Keins;
};

/// What the posting dialog shows after an account was set: VAT panel, its label and the "Split" box,
/// then the outcome of the entry check.
struct KontenAntwort : RegelAntwort
{
    bool MwstSichtbar = true;
    QString MwstLabel;       ///< "Vorsteuer", "Umsatzsteuer" or empty
    bool SplitAngeboten = false;
};

/// The rules the posting dialog applies to the pair of accounts of a posting: which accounts a field
/// accepts, which pairs are refused or swapped, the posting kind that follows from the pair, and when
/// the VAT panel and the split are offered. Refusals and questions go through the message presenter.
/// One instance belongs to one dialog: it remembers whether the manual-open-item note was shown.
class TBuchungsRegeln
{
public:
    /// The whole check of the pair (`CheckKonten`): at entry (`final` false) after side `seite` was set,
    /// or when the posting is saved (`final` true; nothing is cleared then). Swaps the two sides at entry
    /// where the pair is a reversed invoice or target posting, and sets `e.Art`.
    RegelAntwort CheckKonten(BuchungsEingabe& e, bool final, int seite);

    /// After every account entry (`KontenChanged`): VAT panel, split offer, then the entry check.
    KontenAntwort KontenChanged(BuchungsEingabe& e, int seite);

    /// The posting kind of a pair of classes (`DeriveBuchungsart`): 1 plain, 5 payment, 7 new open item.
    [[nodiscard]] static int DeriveBuchungsart(int sollKlasse, int habenKlasse);

    /// Simple-view check of a typed account (`CheckEinfachKonto`); also the double view's split with
    /// a creditor. A refusal shows its message; the dialog then opens the picker.
    [[nodiscard]] static bool CheckEinfachKonto(const BuchungsEingabe& e, int klasse, int knr);

    /// Split check of the credit field (`CheckSplitOP`): a split target posting needs a residents'
    /// prepayment account. A refusal shows its message; the dialog then opens the picker.
    [[nodiscard]] static bool CheckSplitOP(const BuchungsEingabe& e);

    /// Simple view (`MapEinfachKonto`): puts the user's account and the bank on their sides. `konto`
    /// is the account as read (number, class, texts, reserve position), `bankNr` the chosen asset
    /// account and `bankKnr` its ledger account in the house.
    static void MapEinfachKonto(BuchungsEingabe& e, const BuchungsSeite& konto, int bankNr, int bankKnr);

    /// The choice "A&usgabe" (true) or "E&innahme" (false) that a typed account selects in the simple
    /// view; nothing when the class leaves the choice as it is.
    [[nodiscard]] static std::optional<bool> AusgabeFuerKonto(int klasse, int seite);

    /// The picker's account-kind code for the class of a side in change mode (`KlasseToAuswahlArt`);
    /// 0 (no filter) for a class the table does not list.
    [[nodiscard]] static int KlasseToAuswahlArt(int klasse);

    /// After a save and when the dialog opens: the manual-open-item note may be shown once again.
    void OPHinweisZuruecksetzen() { m_opHinweisGezeigt = false; }

private:
    RegelAntwort pruefeMischhaus(BuchungsEingabe& e, int seite) const;
    RegelAntwort pruefeKlassenpaar(BuchungsEingabe& e, int seite) const;

    bool m_opHinweisGezeigt = false;
};

} // namespace kovaro
