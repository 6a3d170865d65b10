#pragma once

#include "statements/abrechnung_schritte.h"
#include "mainwindow/main_befehle.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace kovaro {

/// The embedded lists page of the ribbon tab "Listen" as the main window's list controls use it
/// (the lists page implements it).
class EmbeddedListenPage
{
public:
    virtual ~EmbeddedListenPage() = default;
    [[nodiscard]] virtual QWidget* widget() = 0;
    [[nodiscard]] virtual int Gruppe() const = 0;    ///< 0 bookkeeping, 1 residents, 2 owners
    [[nodiscard]] virtual int ListIndex() const = 0;
    [[nodiscard]] virtual int Haus() const = 0;
    virtual void SetHaus(int onr) = 0;
    [[nodiscard]] virtual int KontoNr() const = 0;
    virtual void SetKontoNr(int knr) = 0;
    /// The bank numbers by the position of the bank combo, one for each of its entries.
    [[nodiscard]] virtual QList<int> BankNummern() const = 0;
    virtual void SetGesamterZeitraum(bool whole) = 0;
    virtual void SetAlleObjekte(bool all) = 0;
    virtual void RefreshListe() = 0;
    virtual void SetupListe() = 0;
    virtual void HausChanged() = 0;
    virtual void KontenklasseChanged() = 0;
    virtual void PrintListe() = 0;
    /// Refreshes and finds the posting of the current row again (after it was changed or deleted).
    virtual void RefreshListeKeepPosition() = 0;
};

/// A letter for the current unit: the accounts and the recipient side the word processor starts
/// with (`TMain.StartTextverarbeitung`).
struct BriefAufruf
{
    int haus = 0;
    int einheit = 0;
    int vorlageIndex = -1; ///< entry of the recent-template list, -1 none
    int eigKnr = 0;
    int bewKnr = 0;
    int seite = 1; ///< 1 residents, 2 owners
};

/// What the main window opens in subsystems that are connected from outside: embedded pages,
/// pickers and windows. An empty call site does nothing (or, for commands, says the function is
/// being worked on).
struct MainCallSites
{
    /// The bookkeeping page `TBuchhaltungForm` embedded in `host` (tab "Buchhaltung").
    std::function<QWidget*(QWidget* host)> CreateBuchhaltungPage;
    /// `TListenForm.CreateEmbedded` (tab "Listen"); the main window owns the page's widget.
    std::function<EmbeddedListenPage*(QWidget* host)> CreateListenPage;
    /// `TSonstigesForm.CreateEmbedded` (tab "Sonstiges").
    std::function<QWidget*(QWidget* host)> CreateSonstigesPage;
    /// `THilfeForm` embedded (tab "Hilfe").
    std::function<QWidget*(QWidget* host)> CreateHilfePage;
    /// Refreshes the settlement-steps page of tab "Abrechnungen".
    std::function<void()> RefreshAbrechnungPage;

    /// `TBankListDlg` in choice mode ("&Auswahl") preset to a bank: the chosen bank, or nothing.
    std::function<std::optional<int>(int bankNr)> BankAuswaehlen;
    /// `TKtoAuswDlg` in list view and choice mode for a house, preset account and account kind:
    /// the chosen account, or nothing.
    std::function<std::optional<int>(int onr, int knr, int kontoArt)> KontoAuswaehlen;

    /// `TMain.ShowListenDialog`: the lists window (group, list index, house, account -1 none, bank
    /// -1 none).
    std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> ShowListenDialog;
    /// The payment scheduler `TTermListDlg` with a period kind; its two "changed" flags
    /// (appointments, payments).
    std::function<std::pair<bool, bool>(int zeitArt)> ShowZahlungsplaner;
    /// The appointment list `TTerminListeDlg` of the current house with a period kind.
    std::function<void(int zeitArt)> ShowTerminliste;

    // --- Postings view and settlement-steps page ----------------------------------------------------
    /// `TBuchenDlg.EditBuchung` for a posting: the changed posting's number, or -1.
    std::function<int(int bnr)> EditBuchung;
    /// The collector viewer `TSLEVZeigForm` for a collector, modal.
    std::function<void(int lbnr)> SammlerZeigen;
    /// `TMain.ExecuteGotoCommand` for `TVars.GotoBefehl` and `GotoKNR`.
    std::function<void()> ExecuteGotoCommand;
    /// `TMain.StartTextverarbeitung`: opens a document of the application menu's recent documents.
    std::function<void(int index)> StartTextverarbeitung;
    /// The statement, association and payment runs and dialogs of the settlement-steps page.
    abrechnung::Aufrufe Abrechnung;
    // --- Dialogs of other subsystems the commands open; while one is empty its commands stay
    // disabled. Each is shown modally and released by the subsystem that owns it.
    /// `TLastSchrDlg` in a mode (0 printed form, 1 DTAUS file, 2 QIF export), one file per bank
    /// code when `proBlz`.
    std::function<void(int mode, bool proBlz)> ShowLastschriften;
    /// `TUListeDlg.Execute` with `TUebDlg` in a mode (0 printed form, 1 DTAUS per account, 2 QIF,
    /// 3 DTAUS per bank code).
    std::function<void(int mode)> ShowUeberweisungen;
    /// `THausAbrDlg.ShowHausAbrechnung` (collective flag, kind 0 house account statement, 1 income
    /// statement, 2 VAT list).
    std::function<void(bool sammel, int art)> ShowHausAbrechnung;
    /// The backup page as a window of its own (0 database backup, 1 report backup, 2 database
    /// restore, 3 report restore).
    std::function<void(int mode)> ShowDatensicherung;
    /// The internal editor or the external word processor, whichever the settings choose.
    std::function<void(const BriefAufruf& brief)> Textverarbeitung;
    /// `TMahnListDlg.ShowDunningList` given the unit count: the house and unit of the chosen line.
    std::function<std::pair<int, int>(int anzEinheiten)> ShowMahnliste;
    /// `TAltPListDlg.OpenFormerOccupant` on the former occupants of a sub-account.
    std::function<void(const QList<FruehererBewohner>& rows, int knr, bool bewohner)> OpenFormerOccupant;
    /// The postings view with a view (0 "Bankbuchungen", 1 "Alle Buchungen", 2 "Alle Buchungen
    /// (Split)"), shown first when the start page is shown.
    std::function<void(int ansicht)> ZeigeBuchungsansicht;
    /// Puts the focus into the search box `SuchF4Edit`.
    std::function<void()> SucheFokussieren;

    // Owners' association
    std::function<void()> Ruecklagenabrechnung;   ///< `TRueckLDlg.Execute`
    std::function<void()> Ruecklagenpositionen;   ///< `TRueckLisDlg`
    std::function<void(int mode)> GeldAnpassen;   ///< `TGeldAnpDlg` (1 new advance payments)
    std::function<void(int onr)> Beschluesse;     ///< `TBeschlussListDlg.Execute`
    std::function<void()> Versammlung;            ///< `TVersStepDlg`
    std::function<void()> Wirtschaftsplan;        ///< `TWIPLStepDlg` (`TVars.AbrModus` set before)
    // Heating costs
    std::function<void()> Heizkostenabrechnung;   ///< `THeizkostDlg`
    // Letting management for owners
    /// `TSEVDlg.Execute` on its first contract and first processing page.
    std::function<void()> Sondereigentumsverwaltung;
};

} // namespace kovaro
