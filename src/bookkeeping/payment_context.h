#pragma once

#include "foundation/beleg_zaehler.h"
#include "foundation/key_tables.h"
#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>

namespace kovaro {

class TDM_2;
class TVars;

namespace db {
class Connection;
class UnitOfWork;
}

/// What the posting dialog holds while it pays open items: the house of the last payment with its
/// voucher number (held here, not globally) and payment kinds, the accounts of the entry form, the
/// bank-statement numbers and what the online-banking caller gets back. Owned by the posting
/// dialog; the payment routines read and change it.
class PaymentContext
{
public:
    PaymentContext(db::Connection& conn, TDM_2& dm2, TVars& vars);

    // --- Entry form ---------------------------------------------------------------------------
    int KSoll = 0, KHaben = 0;       ///< accounts set on the entry form (mode 1)
    int ArtSoll = 0, ArtHaben = 0;
    int BankSoll = -1, BankHaben = -1;
    QDate WDatum;                    ///< value date of the entry form
    int AktKAuszugNr = -1;           ///< current bank-statement number
    int AktKAuszugBlatt = -1;        ///< current bank-statement sheet
    bool DoppelteBuchfuehrung = false; ///< the entry form shows the double-entry view
    bool Aendern = false;            ///< the dialog changes an existing posting
    bool Online = false;             ///< inside the online-banking module
    bool AutoBelegNr = true;         ///< "Beleg-Nummer automatisch erhöhen"
    int BankKontoNr = -1;            ///< the ledger account of the bank in the house of the last payment

    // --- What the online-banking caller gets back --------------------------------------------
    double OnlineMwst = 0;
    QString OnlineText;
    int OnlineGegenkonto = 0;
    /// The turnover's amount the payment dialog insists on, and how many open items were found.
    Money OnlineBetrag;
    int OnlineAnzahl = 0;
    int OnlineBnr = -1; ///< the (last) payment a manual payment wrote; -1 none or several

    /// A payment was written outside the online-banking module and outside change mode: the dialog
    /// puts it first in its list of postings and in the history of its house.
    std::function<void(int bnr, int onr)> NeueBuchung;

    // --- House of the last payment -----------------------------------------------------------
    [[nodiscard]] int LetztesHaus() const { return m_letztesHaus; }
    /// Makes `onr` the house of the payments: the previous house's voucher number is saved and the
    /// new one's read (not while a posting is changed) and its payment kinds are loaded. Nothing
    /// happens for the house of the last payment.
    void HausWechsel(int onr);
    /// The next payment reloads voucher number and payment kinds (entering the open-item page).
    void VergissHaus();

    /// The payment kinds of the house of the payments on the side of account `knr` (the owners'
    /// above 199999); empty before the first house change.
    [[nodiscard]] const VZArten_Typ& arten(int64_t knr) const { return arten(m_letztesHaus, knr); }
    /// The payment kinds of house `onr` on the side of account `knr`, for a posting that names its
    /// house before the payments change to it. Loaded once per house.
    [[nodiscard]] const VZArten_Typ& arten(int onr, int64_t knr) const;

    /// OBJEKTE.BELNR of the house.
    [[nodiscard]] int ReadBelegNr(int onr);
    /// Stores the running voucher number as the house's; nothing for no house or while a posting is
    /// changed. Commits nothing: the caller's unit of work takes it with its postings.
    void SaveBelegNr(int onr);

    /// The running voucher number of the house of the payments (the posting dialog's too).
    [[nodiscard]] BelegZaehler& Beleg() { return m_beleg; }
    [[nodiscard]] const BelegZaehler& Beleg() const { return m_beleg; }

    /// What a unit of work may change here (voucher number, house of the last payment, bank
    /// account) comes back as it is now when `einheit` ends without commit, so
    /// that memory and database agree again.
    void teilnehmen(db::UnitOfWork& einheit);

    [[nodiscard]] db::Connection& conn() { return m_conn; }
    [[nodiscard]] TDM_2& dm2() { return m_dm2; }
    [[nodiscard]] TVars& vars() { return m_vars; }

private:
    db::Connection& m_conn;
    TDM_2& m_dm2;
    TVars& m_vars;
    int m_letztesHaus = -1;
    BelegZaehler m_beleg;
    /// Residents' and owners' payment kinds by house; a house change reloads its house's entry.
    mutable std::map<int, std::pair<VZArten_Typ, VZArten_Typ>> m_arten;
};

/// The writer's split mode around one head payment or head offset of a split item: on for the
/// scope's life, off again on every path out.
class SplitModusScope
{
public:
    SplitModusScope(TDM_2& dm2, Money betrag);
    ~SplitModusScope();
    SplitModusScope(const SplitModusScope&) = delete;
    SplitModusScope& operator=(const SplitModusScope&) = delete;

private:
    TDM_2& m_dm2;
};

} // namespace kovaro
