#pragma once

// Credit transfer orders (`AUFTRAG`, AART 1): reading, the field rules, the ordering party, the payee
// from a resident, owner or supplier, the assignment line and saving. The transfer dialog shows an
// order and hands every change to these routines.

#include "bookkeeping/ueberweisungs_vorgabe.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kovaro {

namespace db {
class Connection;
class Query;
} // namespace db

/// The dialog's mode, set by its opener.
enum class UebModus {
    Formular = 0,   ///< printed forms: the payee may stay empty
    DtausKonto = 1, ///< DTAUS, one file per account
    Qif = 2,
    DtausBlz = 3,   ///< DTAUS, one file per bank code (the transfer list's bank-code choice decides)
    Vorgabe = 4,    ///< an order prepared by the caller
};

/// One transfer order as the dialogs read and write it.
struct UebAuftrag
{
    int Anr = -1; ///< -1: not stored yet
    int BankNr = 0;
    QDate Datum;
    QString Empf, EmpfKonto, EmpfBlz, EmpfBank;
    QString Ageber, AgeberKonto, AgeberBlz, AgeberBank, AgeberStr, AgeberOrt;
    Money Betrag;
    QString WSymbol;
    QString VZweck1, VZweck2;
    QString Drucken = QStringLiteral("J");
    int Onr = 0; ///< 0: not assigned
    int Knr = 0;
    int OP = 0;  ///< 0: settles no particular open item

    /// A new order of today from the caller's preparation (mode 4).
    [[nodiscard]] static UebAuftrag ausVorgabe(const UeberweisungsVorgabe& v, const QDate& heute);
};

/// The width of a purpose line.
inline constexpr int kUebZweckLaenge = 27;

/// The order of the current row of a query over `AUFTRAG` (all columns).
[[nodiscard]] UebAuftrag UebAuftragAusZeile(const db::Query& q);
/// The order `anr`; nothing when it does not exist.
[[nodiscard]] std::optional<UebAuftrag> LeseUebAuftrag(db::Connection& conn, int anr);

/// The message that refuses saving the order in `modus`, or nothing. Outside printed forms payee,
/// bank code, account, bank and an amount are needed; an amount below 0 is refused in every mode.
[[nodiscard]] std::optional<QString> PruefeUebAuftrag(const UebAuftrag& a, UebModus modus);

/// Stores the order (a new one gets its ANR from `AUFTRAG_ANR_GEN`), with DRUCKEN 'J' and the currency
/// symbol `waehrung`, and returns the ANR. No commit; database errors reach the caller.
int SpeichereUebAuftrag(db::Connection& conn, UebAuftrag& a, const QString& waehrung);

/// The ordering party of the orders: mode 0 without the ordering-party box clears it; otherwise an
/// order without ordering account takes holder, bank, bank code, account and address of bank `bankNr`.
void FuelleAuftraggeber(db::Connection& conn, UebAuftrag& a, UebModus modus, bool auftraggeberAngehakt, int bankNr);
/// "holder, bank, Konto account"; empty when the order has no ordering party.
[[nodiscard]] QString AuftraggeberZeile(const UebAuftrag& a);

/// The payee from a resident's or an owner's account (account holder, else name and first name) and
/// the assignment to that account; the open item is dropped. False when the account has no person.
bool EmpfaengerAusKonto(db::Connection& conn, UebAuftrag& a, int onr, int knr);
/// The payee from the contact `lnr` (account holder, else the name); the open item is dropped.
bool EmpfaengerAusLieferant(db::Connection& conn, UebAuftrag& a, int lnr);
/// The house and account links of contact `lnr`, in key order.
[[nodiscard]] QList<std::pair<int, int>> LieferantZuordnungen(db::Connection& conn, int lnr);

/// "Umsatz zuordnen zu:": "Noch nicht zugeordnet", or "Haus 001 - KNRSTR KBEZ".
[[nodiscard]] QString UebZuordnungsZeile(db::Connection& conn, int onr, int knr);

/// The messages of a supplier without and with several account links.
[[nodiscard]] QString UebLieferantOhneKonto();
[[nodiscard]] QString UebLieferantMehrereKonten();

} // namespace kovaro
