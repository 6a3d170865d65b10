#pragma once

#include "bookkeeping/dm_2.h"
#include "payments/ueb_auftrag.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {

class TMain_DM;

// The posting run of the payment scheduler without its window: every marked open payment becomes
// a posting (a split payment one posting per row under one split head) charging its account and,
// for payees other than a reserve account, opening an item on the payee's account; its
// household-services shares get the posting number, the payment is marked posted, and a transfer
// order is made when the payment asks for one.

/// The credit class and kind of posting of a payee kind (1 owner, 2 supplier, 3 resident, 4
/// reserve investment account); class -1 for an unknown kind.
struct ZTHabenArt
{
    int Klasse = -1;
    int Art = 7;
};
[[nodiscard]] ZTHabenArt ZTHabenKlasse(int uart);

/// How a run ended.
enum class ZTLaufEnde {
    Fertig,      ///< every marked payment was worked on
    Abgebrochen, ///< the fuel-quantity question was cancelled
    Fehler,      ///< a payment could not be posted
};

/// What a run did.
struct ZTLaufErgebnis
{
    ZTLaufEnde Ende = ZTLaufEnde::Fertig;
    QList<int> Gebucht;          ///< the payments posted by this run, in order
    QList<int> Vergeben;         ///< payments posted meanwhile by another workstation, passed over
    QList<UebAuftrag> Auftraege; ///< the transfer orders made
    QStringList OhneKonto;       ///< texts of payments whose paying bank has no account number
    bool LetzterGebucht = false; ///< the last marked row was posted by this run
    bool LetzterRuecklage = false; ///< the last payment posted went to a reserve account
    QString FehlerTermin;        ///< the text of the payment that failed
    QString FehlerText;          ///< the error's own text
};

/// The information after an error: the payment's first sentence and the error's own text below it.
[[nodiscard]] QString ZTFehlerMeldung(const QString& terminText, const QString& fehler);
/// The closing message of a run, naming the payments whose paying bank has no account number;
/// empty when nothing is to be said.
[[nodiscard]] QString ZTAbschlussMeldung(const ZTLaufErgebnis& r);

/// The posting run over the marked rows of the list. Each payment, with its split group,
/// household-services shares, posted mark and transfer order, is one unit of work committed on its
/// own: it is first claimed (marked posted only where it is still open), so that a payment another
/// workstation claimed is passed over; a cancelled fuel question or an error rolls the payment back
/// and ends the run.
class ZTBuchungslauf
{
public:
    ZTBuchungslauf(TMain_DM& mainDM, TDM_2& dm2) : m_mainDM(mainDM), m_dm2(dm2) {}

    /// Asked by the posting writer for postings on the house's fuel account.
    BrennstoffmengeFrage FrageBrennstoffmenge;
    /// The day of the run: the posted mark and the orders' date.
    QDate Heute = QDate::currentDate();
    /// The orders' currency ("EUR" for "€").
    QString GeldSymbol = QStringLiteral("€");
    /// Runs before each payment's commit; tests make a payment fail here.
    std::function<void(int ztnr)> VorCommit;

    /// Posts the marked rows in order; -1 stands for a row that is passed over (a group row or a
    /// row shown as posted).
    ZTLaufErgebnis Buchen(const QList<int>& markiert);

private:
    /// Posts one payment in its own unit of work; false when it was claimed elsewhere.
    bool zahlungBuchen(int ztnr, ZTLaufErgebnis& r);
    void auftragMachen(int uart, int haus, int liefNr, int rlaKnr, int konto, int gkonto, Money betrag,
                       const QString& text, const QString& vzweck1, const QString& vzweck2, int bnr, ZTLaufErgebnis& r);

    TMain_DM& m_mainDM;
    TDM_2& m_dm2;
};

} // namespace kovaro
