#pragma once

#include "bookkeeping/op_teile.h"
#include "foundation/key_tables.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kovaro {

class BelegZaehler;
class TDM_2;
class TVars;

namespace db {
class Connection;
}

/// Priorities of the eight payment kinds (index 1..8; 1 first, 0 none).
using SlotPrioritaeten = std::array<int, 9>;

/// The priority split of a payment that deviates from the due amounts (`TZPriorDlg.Aufteilen`):
/// `p` is the payment, `s` the payment sum the slots hold now. An overpayment's excess goes to the
/// last slot with priority 1 (else slot 1); otherwise the slots with a priority are served by
/// priority up to their due amounts, then those without one in slot order, and what still remains
/// goes to the excess slot. The result always adds up to `p`.
[[nodiscard]] SlotBetraege AufteilenNachPrioritaet(Money p, Money s, const SlotBetraege& zahlungen, const SlotBetraege& soll,
                                                   const SlotPrioritaeten& prior);
/// The slot that takes an overpayment's excess: the last with priority 1, else slot 1.
[[nodiscard]] int UeberzahlungsSlot(const SlotPrioritaeten& prior);

/// `TZPriorDlg.Aufteilen` in both forms. Silent: `p` is the payment. Shown: `frage` gets the
/// preset `s` and gives the payment typed in "Abweichende Zahlung:", or nothing on cancel (then
/// false and nothing changes).
bool TZPriorAufteilen(SlotBetraege& zahlungen, bool silent, Money p, Money s, const SlotBetraege& soll,
                      const SlotPrioritaeten& prior, const std::function<std::optional<Money>(Money s)>& frage);

/// The payment kinds with a payment that an overpayment can go to (`TFragUEZSplitDlg`'s list):
/// slot and text, in slot order. `arten` are the payment kinds of the paying house's side.
struct ZahlartWahl
{
    int slot = 0;
    QString text;
};
[[nodiscard]] QList<ZahlartWahl> UeberzahlungsZiele(const OPTeileTabelle& teile, TVars& vars, int onr,
                                                   const VZArten_Typ& arten);

/// The payment receipt on one account (`TBASollEinzDlg`) without its window: which pages it offers,
/// the slot rows with their recalculation and the priority split, the list of open items for
/// several items and for an offset, the checks of OK with their messages and the statement
/// numbers of a bank switch. The window shows this model and hands its edits to it. `arten` are
/// the payment kinds of the account's side in the paying house (priorities and texts of the slots).
class PaymentReceipt
{
public:
    PaymentReceipt(db::Connection& conn, TDM_2& dm2, TVars& vars, OPTeileTabelle& teile, const VZArten_Typ& arten);

    // --- Inputs the caller sets before Vorbereiten ----------------------------------------------
    int Onr = 0;
    int Knr = 0;
    int OffenerPostenBnr = -1;  ///< the open item itself
    bool Split = false;         ///< the open item is split
    Money OPBetrag;             ///< its open amount
    Money Zahlung;              ///< preset payment (the open amount, for a split the sum of its parts)
    int Art = 1;                ///< 1 resident's or owner's target posting, 2 any other item
    bool Gn = false;            ///< credit or back-payment from a statement (ISGN = 1)
    int Aktion = 1;             ///< 0 a payment is changed, 1 book a payment, 2 offset a credit
    int Bank = -1;
    int BankKonto = -1;         ///< the bank's ledger account in the house
    int LastBank = -1;          ///< the open item's collecting asset account
    QString Beschreibung;       ///< caption suffix ", Konto " KNRSTR " " text
    QString Text;               ///< posting text preset
    bool Online = false;
    Money OnlineBetrag;
    int OnlineAnzahl = 0;       ///< open items the turnover search found
    bool AlleWohnungen = false; ///< "Sollstellungen für alle Wohnungen dieses Eigentümers anzeigen"
    int PageIndex = 1;          ///< KOVA.INI [SOLLBU] PAGEINDEX
    /// The running voucher number the window shows and OK keeps; none: 0 is shown and nothing kept.
    BelegZaehler* Beleg = nullptr;

    enum Seite { Einzeln = 0, Mehrere = 1, Verrechnen = 2 };

    // --- Showing -----------------------------------------------------------------------------
    /// Pages, slot payments and due amounts as the dialog opens; in online-banking mode also the
    /// automatic split. Builds the open-item list for actions 1 and 2.
    void Vorbereiten();
    bool SeiteEinzeln = false, SeiteMehrere = false, SeiteVerrechnen = false;
    int AktiveSeite = Einzeln;
    bool TextSichtbar = true;
    bool PrioritaetSichtbar = false;
    SlotBetraege Soll{}; ///< the due amount of each slot as the page was shown
    [[nodiscard]] QString Titel() const;
    [[nodiscard]] QString OkText() const;

    // --- Page "Einzelne Sollstellung (OP)" ---------------------------------------------------
    struct SlotZeile
    {
        int slot = 0;
        QString art; ///< payment-type text, or "Nachzahlung:"/"Guthaben:" for a statement item
        Money op, zahlung, rest;
    };
    /// The rows shown: one per slot with an amount (a statement item: slot 1 only).
    [[nodiscard]] QList<SlotZeile> SlotZeilen();
    struct Stand
    {
        Money summe;
        Money rest;
        bool ueberzahlung = false; ///< "OP Überzahlung"
    };
    /// After an edit of a slot payment: the sums, the remaining amount and the priority button.
    Stand Neuberechnen();
    /// The priority button. Outside online-banking mode `frage` is the priority dialog (nothing on
    /// cancel); in online-banking mode the payments of the automatic split come back.
    bool PrioritaetKnopf(const std::function<std::optional<Money>(Money s)>& frage);

    // --- The list of open items (pages "Mehrere Sollstellungen (OP)" and "Guthaben verrechnen") ----
    struct ListenZeile
    {
        int bnr = 0;
        int onr = 0;
        int knr = 0;
        QDate datum;
        QString konto; ///< KNRSTR, a blank, the account's name
        QString text;
        Money betrag;
        bool split = false;
        bool gewaehlt = false;
    };
    QList<ListenZeile> Liste;
    Money ListeZahlung; ///< "Zahlung:"
    Money ListeOP;      ///< "OP:" / "Sollstellungen:"
    Money Verbleiben;   ///< "Verbleiben:"
    [[nodiscard]] QString VerbleibenCaption() const;
    [[nodiscard]] QString ListenCaption() const;
    /// The accounts the list reads: the item's, and with AlleWohnungen the other units of the same
    /// owner in houses served by the bank.
    [[nodiscard]] QList<std::pair<int, int>> ListenKonten();
    void ListeLaden();
    /// After the selection or "Zahlung:" changed.
    void AuswahlGeaendert();
    /// The offset's automatic selection: the first row, then each further row while the credit is
    /// not yet covered. False (after the message) when there is nothing to offset.
    bool VerrechnungAuswaehlen(bool meldenWennLeer);

    // --- OK ----------------------------------------------------------------------------------
    enum class Fehlerfeld { Keins, Zahlung, Liste, Slot, BelegNr, KAuszugNr, Blatt };
    /// The checks of OK with their messages; false keeps the dialog open with `fehlerfeld` focused.
    /// The voucher and statement fields are the edits' texts.
    bool Pruefen(const QString& belegNrText, const QString& kauszugNrText, const QString& blattText, int& belegNr,
                 int& kauszugNr, int& blatt, Fehlerfeld* fehlerfeld = nullptr);
    // Results after OK
    int ErgebnisSeite = Einzeln;
    Money ErgebnisBetrag;   ///< the payment (page 2: the remaining credit)
    Money ErgebnisOP;       ///< the selected open total (page 1)
    QList<int> GewaehlteBnr;
    QList<Money> GewaehlteBetraege;
    QString ErgebnisText;

    // --- Bank switch -------------------------------------------------------------------------
    /// The statement number and sheet of a bank (when it is not the bank read last).
    void BankLesen(int bank, int& kauszugNr, int& blatt);
    /// Stores the edits' statement numbers for the previous bank, then takes the new bank with its
    /// ledger account and stored statement numbers.
    void BankWechseln(int neueBank, int& kauszugNr, int& blatt);

private:
    [[nodiscard]] SlotPrioritaeten prioritaeten() const;
    [[nodiscard]] QString zahlartText(int slot);
    db::Connection& m_conn;
    TDM_2& m_dm2;
    TVars& m_vars;
    OPTeileTabelle& m_teile;
    VZArten_Typ m_arten;
    SlotBetraege m_onlineZahlungen{};
    int m_gelesenBank = -1;
    bool m_pageIndexGelesen = false;
};

} // namespace kovaro
