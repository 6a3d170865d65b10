#pragma once

// The transfer list and its outputs: the orders of one ordering account or of all accounts of one
// bank code, the selection for output, the DTAUS file with its `UEBDTA` rows, the QIF entries, and
// deleting or closing the output orders afterwards.

#include "payments/dtaus_file.h"
#include "payments/qif_export.h"
#include "payments/ueb_auftrag.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace kovaro {

class MemoryDataset;

namespace db {
class Connection;
}
namespace reports {
class PrintTarget;
}

/// Which orders the list shows.
struct UebListeAuswahl
{
    bool alleBanken = false;  ///< every ordering bank (printed forms only)
    QList<int> bankNummern;   ///< the chosen account, or every account of the chosen bank code
};

/// The orders of the list (AART 1) in the list's order (ordering bank, date, payee); with
/// `nurDrucken` only those still to be output.
[[nodiscard]] QList<UebAuftrag> LeseUebListe(db::Connection& conn, const UebListeAuswahl& auswahl, bool nurDrucken = false);

/// One entry of the bank-code choice.
struct UebBlzEintrag
{
    QString blz;  ///< trimmed
    QString text; ///< name + " (BLZ " + code + ")"
};
/// One entry per bank code of the asset accounts (kind 0), by code; the first account's name.
[[nodiscard]] QList<UebBlzEintrag> UebBlzAuswahl(db::Connection& conn);
/// The code of an entry of the bank-code choice: what stands after "(BLZ " up to the bracket.
[[nodiscard]] QString UebBlzAusEintrag(const QString& text);

/// An account of the chosen bank code.
struct UebBankZeile
{
    int nr = 0;
    QString text; ///< "short name, Konto account, BLZ code, bank, holder"
};
[[nodiscard]] QList<UebBankZeile> UebBankenZurBlz(db::Connection& conn, const QString& blz);

/// The account number of bank account `nr` (trimmed; empty when it does not exist).
[[nodiscard]] QString UebBankKontoNr(db::Connection& conn, int nr);

/// OK of the selection: DRUCKEN 'N' on every listed order, then 'J' on the lower list's. False when
/// no order is to be output. No commit.
bool UebSetDrucken(db::Connection& conn, const QList<int>& alle, const QList<int>& unten);

/// The check of the orders to be written to DTAUS.
struct UebDtaPruefung
{
    enum Ergebnis { Vollstaendig, Unvollstaendig, NichtZugeordnet };
    Ergebnis ergebnis = Vollstaendig;
    QString hinweis; ///< NichtZugeordnet: shown before the question
    QString text;    ///< the message (Unvollstaendig) or the question (NichtZugeordnet)
};
/// Every order needs both bank codes and account numbers (the first that lacks one stops the
/// output), and should be assigned to an existing account (the first that is not asks).
[[nodiscard]] UebDtaPruefung UebCheckDtaVollstaendig(db::Connection& conn, const QList<UebAuftrag>& auftraege,
                                                     const QString& waehrung);

/// "Stapel löschen": deletes the orders. No commit.
void UebStapelLoeschen(db::Connection& conn, const QList<int>& anrs);

/// Before an output: claims each order by setting it to done while it is still to be output, so
/// that an order another workstation wrote (or is writing) meanwhile stays out of this output. The
/// orders claimed are the result; the others go to `anderswo`. No commit: the output commits the
/// claim with its file or forms, or rolls it back, and the orders stay to be output.
[[nodiscard]] QList<UebAuftrag> UebAuftraegeBeanspruchen(db::Connection& conn, const QList<UebAuftrag>& auftraege,
                                                        QList<UebAuftrag>& anderswo);
/// The message naming the orders an output left out; empty when there are none.
[[nodiscard]] QString UebAnderswoText(const QList<UebAuftrag>& anderswo, const QString& waehrung);
/// UebAuftraegeBeanspruchen, with the orders left out named in a message (amounts in `waehrung`).
[[nodiscard]] QList<UebAuftrag> UebAuftraegeBeanspruchenUndMelden(db::Connection& conn, const QList<UebAuftrag>& auftraege,
                                                                  const QString& waehrung);

/// The DTAUS file of the orders: one logical file per ordering account (a new one wherever the
/// account changes in list order), each with its `UEBDTA` rows under a collective number of its own
/// from `UEBDTA_LBNR_GEN`, and its cover sheet. The job commits or rolls back (retaining) the
/// connection's transaction with the file.
[[nodiscard]] DtausFileJob UebDtausJob(db::Connection& conn, const QList<UebAuftrag>& auftraege, const QDate& ausfuehrung,
                                       const QDate& heute);

/// A DTAUS run of the transfer list.
struct UebDtausLauf
{
    QDate ausfuehrung;                       ///< the execution date of the A records ("Datum:")
    QDate heute;                             ///< the date in the collective rows' text
    QString waehrung;                        ///< of the message naming orders output elsewhere
    reports::PrintTarget* drucker = nullptr; ///< cover sheets; nullptr prints none
    /// Called right before the run commits, and right after (tests look at the folder, or end the
    /// run, here).
    std::function<void()> vorDemFestschreiben;
    std::function<void()> nachDemFestschreiben;
};

/// What a DTAUS run of the transfer list did.
struct UebDtausErgebnis
{
    DtausFileResult ergebnis = DtausFileResult::Cancelled;
    QList<int> erstellte; ///< the orders in the file (Created only)
};

/// The DTAUS run of the transfer list as one unit of work: first puts in place what an ended run of
/// this PC left (payments/bank_dateien.h), then claims the orders (those another workstation
/// output meanwhile are named and left out; Cancelled when none is left), writes the file with its
/// `UEBDTA` rows through the file procedure and commits claim and rows together with the file
/// itself, which gets its name right after. Errors before the commit reach the caller after the
/// rollback; no file remains then.
[[nodiscard]] UebDtausErgebnis UebDtausSchreiben(db::Connection& conn, const QList<UebAuftrag>& auftraege,
                                                 const UebDtausLauf& lauf);

/// The QIF entries of the orders, in list order.
[[nodiscard]] std::vector<QifEntry> UebQifEintraege(const QList<UebAuftrag>& auftraege);

/// The dataset the list printout ("TUebListe") reads.
inline const QString kUebListeDataset = QStringLiteral("UebListeMemData");
/// The shipped layout of the list printout.
inline constexpr int kUebListeReportNr = 815;
/// Fills the list printout's dataset with the orders.
void FuelleUebListeDaten(MemoryDataset& daten, const QList<UebAuftrag>& auftraege);

/// The question before printed forms are output.
[[nodiscard]] QString UebFormularFrage();

} // namespace kovaro
