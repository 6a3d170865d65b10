#pragma once

#include "bookkeeping/account_entry.h"
#include "bookkeeping/bank_sperre.h"
#include "bookkeeping/buchung_aendern.h"
#include "bookkeeping/buchen_formular.h"
#include "bookkeeping/buchen_speichern.h"
#include "bookkeeping/online_umsatz.h"
#include "bookkeeping/posting_rules.h"
#include "reports/bericht_kopf.h"
#include "foundation/beleg_zaehler.h"
#include "foundation/haus_kontext.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTableWidget;
class QToolButton;

namespace kovaro {

class DatasetTableModel;
class OPSollModel;
struct SollListeAbfrage;
class PaymentContext;
class TStapBuDlg;
class THDBetragEditDlg;
class TBrennMDlg;
class TManSollBDlg;
class TOnlSplitEdDlg;
class TRueckLastDlg;
class TInputBetragDlg;
class TUmbuchDlg;
class TBuVorlagDlg;

/// "Buchen": the dialog in which postings of a house are entered by hand, either against a bank
/// ('Bank buchen') or as a debit and a credit account ('Doppelte Buchführung'), and in which the
/// online-banking module posts its turnovers. Page 0 is the entry form, page 1 the open items.
class TBuchenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBuchenDlg(QWidget* parent = nullptr);
    ~TBuchenDlg() override;

    // --- Set by the caller -----------------------------------------------------------------------
    bool OPModus = false; ///< open on page 1 (open items)

    /// The turnover and its bank while `BankingModus` is on, handed over by the banking module.
    BuchenFormular::Umsatz OnlineUmsatz;
    int OnlineBankNr = -1;  ///< the module's bank (BANKEN.NR)
    int OnlineBankKnr = -1; ///< its ledger account in the turnover's house

    // --- Call sites of neighbouring functions (empty: the button stays disabled) -------------------
    std::function<void(TBuchenDlg&)> KontoUmbuchen;     ///< "Konto u&mbuchen", after the account is chosen
    std::function<void(TBuchenDlg&)> Ruecklastschrift;  ///< "&Rücklastschrift"
    std::function<void(TBuchenDlg&)> Ruecklagen;        ///< "&Rück&lagen"
    /// The reserves wizard, prefilled: its result when it wrote its postings, nothing otherwise.
    std::function<std::optional<RuecklagenErgebnis>(TBuchenDlg&, const RuecklagenVorgabe&)> RuecklagenAssistent;
    /// The transfer-order dialog for a prepared order: true when the order was saved.
    std::function<bool(TBuchenDlg&, const UeberweisungsVorgabe&)> UeberweisungDialog;
    std::function<bool()> AllgemeineBuchungstexte;      ///< the preferences' posting texts; true when changed

    // --- Opening and modes ---------------------------------------------------------------------------
    /// Prepares the dialog for a new posting of the current house and shows it modally.
    int ShowBuchen();
    /// The preparation of ShowBuchen without showing.
    void BuchenVorbereiten();
    /// Change mode for a posting: shows it in the change layout; the BNR of the saved posting (a
    /// new one when it was rewritten), or -1 when it cannot be changed or the user cancels.
    int EditBuchung(int bnr);
    /// Restores the layout for new postings after a change.
    void ResetToNewBuchung(int ansicht);
    [[nodiscard]] bool AenderungsModus() const { return m_aenderung; }
    /// The posting a change request of the history grid named.
    int AenderungsBnr = -1;

    // --- House, bank, view -----------------------------------------------------------------------------
    /// Makes `onr` the dialog's house: its context, voucher number, keys and the reserves button.
    void LoadHausDaten(int onr);
    void FillBankCombos();
    void HausCBoxOnChange(int index);
    void HausPickClick();
    void BankCBoxOnChange(int index);
    void SetAnsicht(int ansicht);
    [[nodiscard]] int Ansicht() const;
    /// The help topic of the page shown: 28 entry, 30 open items.
    [[nodiscard]] int HelpContext() const;
    [[nodiscard]] int Haus() const { return m_onr; }
    [[nodiscard]] int AktBank() const { return m_bankNr; }
    [[nodiscard]] int AktBankKnr() const { return m_bankKnr; }
    [[nodiscard]] const HausKontext& HausDatenAkt() const { return m_haus; }
    [[nodiscard]] QList<int> BankNummern() const { return m_bankNummern; }

    // --- Voucher and statement numbers -----------------------------------------------------------------
    [[nodiscard]] static int ReadBelegNr(int onr);
    /// The running voucher number of the dialog's house, held by its payment context.
    [[nodiscard]] BelegZaehler& Beleg();
    /// Stores the running voucher number for the house; commits unless a unit of work is open.
    void SaveBelegNr(int onr);
    void BelegNrExit();
    void BelegNrStep(int delta);
    void LaufendeBelegNrClick();
    void KAuszugNrExit();
    void KAuszugNrStep(int delta);
    void BlattStep(int delta);
    /// Writes the statement number and sheet back to the current bank.
    void KAuszugZurueckschreiben();

    // --- Dates -----------------------------------------------------------------------------------------
    /// Leaving the posting date; false when it was refused (the focus stays).
    bool DatumBuchEditExit();
    void DatumStep(int delta);
    void WDatumClick();
    [[nodiscard]] QDate BuchDatum() const { return m_datum; }
    [[nodiscard]] QDate WertDatum() const { return m_wdatum; }

    // --- Accounts ---------------------------------------------------------------------------------------
    void KtoSMaskEditOnExit();
    void KtoHMaskEditExit();
    /// The picker for one side (SeiteSoll, SeiteHaben) with the account kind of the situation, or
    /// `art` when given; true on OK.
    bool SelectKonto(int seite, int art = -1);
    [[nodiscard]] static QString KontoNrText(int knr) { return KontoEingabe::NrZuText(knr); }
    void FillBuchungstexte(bool einnahme, bool kontoGefunden);
    void KontenChanged(int seite);
    [[nodiscard]] const BuchungsEingabe& Eingabe() const { return m_e; }
    void AusgabeGewaehlt(bool ausgabe);
    void BetragExit();
    void MwstChanged();
    [[nodiscard]] Money Betrag() const;
    void SetBetrag(const Money& betrag);

    // --- State panel -------------------------------------------------------------------------------------
    void ShowArtPanel();
    void UpdateArtPanel();
    void LoadKontoOP();
    /// The selection rule of "Vorhandene OP": true when the row may be selected.
    bool OPZeileWaehlen(int row);
    void OPAuswahlGeaendert();

    // --- Assistants, pages, banking ------------------------------------------------------------------------
    void OPLieferantClick();
    void KontoUmbuchenClick();
    void TabClick(int index);
    void Notebook1PageChanged(int page);
    void PrefillOnlineUmsatz();
    void AlignBetragToUmsatz();
    void AllgemeineBuchungstexteClick();

    // --- Saving a new posting -------------------------------------------------------------------------
    /// "&Buchen": a changed posting through `Buchen`, else a new posting.
    void OKBtnClick();
    /// Checks, decides and writes the entry; false when it was refused or failed (the entry stays).
    bool SaveNeueBuchung();
    /// The entry names a reserve account: the reserves wizard instead of a posting.
    void SaveViaRuecklagen();
    /// The reserves wizard from the entry with `knr`; true when it wrote its postings.
    bool RunRuecklagenAssistent(int knr);
    /// What the payment-kind dialog gave for a direct payment.
    struct Zahlungsarten
    {
        int Art = 2;           ///< 2 regular payment, 4 overpayment
        SlotBetraege Slots{};
        bool Einzeln = false;  ///< "Guthaben/Nachzahlung": one row on the credit or back-payment account
        Money Summe;
    };
    /// The payment kinds of a direct payment of `betrag`; nothing on cancel.
    std::optional<Zahlungsarten> AskZahlungsarten(const Money& betrag);
    /// The last posting written and what the banking caller records on its statement line.
    int LetzteBnr = -1;
    QString OnlineText;
    int OnlineGegenkonto = 0;

    // --- Split entry ---------------------------------------------------------------------------------
    void SplitCheckBoxClick();
    void SplitAddBitBtnClick();
    void SplitEditClick();
    void SplitDelClick();
    [[nodiscard]] const QList<SplitTeil>& SplitTeile() const { return m_splitTeile; }
    TOnlSplitEdDlg& SplitEdDlg();

    // --- Household-services shares ---------------------------------------------------------------------
    /// "§&35a": the shares of the entry (of the posting being changed: first its stored ones).
    void HDBitBtnClick();
    THDBetragEditDlg& HDDlg();
    [[nodiscard]] const std::optional<HDAnteile>& HDEingegeben() const { return m_hdEingegeben; }

    // --- Recent postings -------------------------------------------------------------------------------
    /// Reopens the history on the list the filter shows.
    void RefreshLetzte20();
    /// Writes the list of house `onr` (0: the all-houses list) to its section.
    void SaveLetzte20(int onr);
    /// The filter buttons: the current house's list or the one of all houses.
    void LetzteFilter(bool einHaus);
    void BuchungAendernClick();
    void BuchungLoeschenClick();
    [[nodiscard]] const LetzteBuchungen& Letzte() const { return m_letzte; }

    // --- Controls that callers and tests reach -------------------------------------------------------------
    QWidget* PanelHistory = nullptr;
    QStackedWidget* NotebookHistory = nullptr; ///< 0 'Aktbuch', 1 'Banking', 2 'Buch_edit'
    QTableView* AktBuchDBGrid = nullptr;
    QLabel* BankingUmsatzLabel = nullptr;
    QLabel* BuchEdLabel = nullptr;
    QTabBar* TabSet1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QGroupBox* GroupBoxHaus = nullptr;
    QComboBox* HausListCBox = nullptr;
    QToolButton* HausPickBtn = nullptr;
    QComboBox* BuchEinfDoppCBox = nullptr;
    QLabel* AnsichtTastenLabel = nullptr;
    QRadioButton* AusgRButton = nullptr;
    QRadioButton* EinRButton = nullptr;
    QPushButton* VorlagenBitBtn = nullptr;
    QPushButton* HinzBitBtn = nullptr;
    QGroupBox* BuchGroupBox = nullptr;
    QLineEdit* DatumBuchEdit = nullptr;
    QToolButton* DatumUpBtn = nullptr;
    QToolButton* DatumDownBtn = nullptr;
    QPushButton* WDatumBtn = nullptr;
    QLabel* KtoSLabel = nullptr;
    QLineEdit* KtoSMaskEdit = nullptr;
    QPushButton* KtoSBtn = nullptr;
    QLabel* KtoSNameLabel = nullptr;
    QLabel* KtoSSaldoLabel = nullptr;
    QLabel* BankLabel = nullptr;
    QComboBox* BankCBox = nullptr;
    QLabel* BankSaldoLabel = nullptr;
    QLabel* KtoHLabel = nullptr;
    QLineEdit* KtoHMaskEdit = nullptr;
    QPushButton* KtoHBtn = nullptr;
    QLabel* KtoHNameLabel = nullptr;
    QLabel* KtoHSaldoLabel = nullptr;
    QWidget* KAuszugPanel = nullptr;
    QLineEdit* KAuszugNrEdit = nullptr;
    QLineEdit* BlattEdit = nullptr;
    QComboBox* BTextCBox = nullptr;
    QLineEdit* BetragNumberEdit = nullptr;
    QLabel* WaehrungLabel = nullptr;
    QLineEdit* BelegNrNumberEdit = nullptr;
    QWidget* MwstPanel = nullptr;
    QComboBox* BMwstCBox = nullptr;
    QLabel* MwstBetragLabel = nullptr;
    QLabel* MwstArtLabel = nullptr;
    QPushButton* HDBitBtn = nullptr;
    QCheckBox* SplitCheck = nullptr;
    QCheckBox* UeberweisungCheck = nullptr;
    QPushButton* FrageBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QStackedWidget* NotebookRO = nullptr; ///< 0 'Leer', 1 'AssistBtn', 2 'Banking'
    QLabel* NeuerOPLabel = nullptr;
    QLabel* ArtStatusLabel = nullptr;
    QPushButton* RueckLastBtn = nullptr;
    QPushButton* BankUmbuchenBtn = nullptr;
    QPushButton* KontoUmbuchenBtn = nullptr;
    QPushButton* RuecklagenBtn = nullptr;
    QPushButton* OPLieferantBtn = nullptr;
    QPushButton* LernenBtn = nullptr;
    QPushButton* LernEdBtn = nullptr;
    QStackedWidget* NotebookRU = nullptr; ///< 0 'Leer', 1 'OP', 2 'Zahlung'
    QComboBox* UebBankCBox = nullptr;
    QLabel* UebEmpfLabel = nullptr;
    QLabel* UebDatumLabel = nullptr;
    QLabel* UebBetragLabel = nullptr;
    QTableWidget* OPListe = nullptr;
    QLabel* OPAusgewaehltLabel = nullptr;
    QLabel* OPZahlungLabel = nullptr;
    QLabel* OPRestCaption = nullptr;
    QLabel* OPRestLabel = nullptr;
    QLabel* UeberzahlungLabel = nullptr;
    QLabel* OPStatusLabel = nullptr;
    QComboBox* OPBankCBox = nullptr; ///< page 1's bank combo
    QLineEdit* ZahlDatumEdit = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* AllgTexteAction = nullptr;
    QAction* LaufBelegNrAction = nullptr;
    QWidget* SplitPanel = nullptr;
    QTableWidget* SplitGrid = nullptr; ///< Haus, Konto, Bezeichnung, Bel.Nr., Text, Ust., Betrag
    QPushButton* SplitAddBtn = nullptr;
    QPushButton* SplitEdBtn = nullptr;
    QPushButton* SplitDelBtn = nullptr;
    QLabel* SplitSummeLabel = nullptr;
    QToolButton* AktHausSpeedButton = nullptr;
    QToolButton* AlleHausSpeedButton = nullptr;
    QToolButton* AktHaus2SpeedButton = nullptr; ///< the twins on the open-item page
    QToolButton* AlleHaus2SpeedButton = nullptr;
    DatasetTableModel* AktBuchModel = nullptr;
    QMenu* PopupMenuBuchDelEd = nullptr;
    QAction* BuchungLoeschenAction = nullptr;
    QAction* BuchungAendernAction = nullptr;

    // --- Online banking (buchen_dlg_online.cpp) ---------------------------------------------------
    /// Posts the turnover on which `TDM_2.MT940IBDataSet` stands, with the module's matching
    /// status: directly, or shown prefilled for the user to confirm. True when it was posted.
    bool BookOnlineUmsatz(bool direct, int status);
    /// Open-item mode: the turnover's match list, posted directly or on the open-item page.
    bool BookOnlineOP(bool direct, int status);
    /// Pays the first row of the match list in full on `datum`.
    bool PostMatchedOP(const QDate& datum);
    /// The collective transfer of the program's DTAUS file whose collector the turnover names.
    bool BookSammelUeberweisung(bool direct);
    /// A returned direct debit through TRueckLastDlg.
    bool BookOnlineRuecklast();
    /// A letting-management payment of collector `lbnr` through `bank`.
    bool BookOnlineSEV(int lbnr, int bank);
    /// Statuses and open amounts of the turnovers still waiting, after the current one was posted.
    void UpdateOtherUmsatzStatus();
    /// "Lernen": the account of the entry form is assigned to the turnover.
    void LernNeuBitBtnClick();
    /// "Lerndatei bearbeiten".
    void LernEdBitBtnClick();
    /// A new run of the module: the first turnover loads its house's voucher number and payment kinds.
    void OnlineLaufBeginnen();

    // What the module hands over per bank of its run, and what it reads back after each turnover.
    QString OnlineBankText;   ///< display text of the bank
    QString OnlineBankName;
    Money OnlineBankStand;    ///< its current balance
    bool OnlineGebucht = false;
    double OnlineMwst = 0;
    int OnlineHaus = 0;
    int OnlineSammelBelegNr = -1; ///< voucher number of a collective transfer; -1 none
    bool LernenOffen = false;     ///< the learning dialog was not finished
    [[nodiscard]] const OnlineUmsatzZeile& OnlineZeile() const { return m_online; }

    // Call sites of the banking module's own dialogs (empty: nothing is posted or learned).
    /// `TOnlBankKasseDlg.BookCashTransfer`: withdrawal to the cash box or deposit from it; true when posted.
    std::function<bool(TBuchenDlg&, bool direct, bool abhebung, int onr)> KassenUmbuchung;
    /// `TSEVDlg.BookSollstellung` for the collector through the bank; true when booked.
    std::function<bool(TBuchenDlg&, int lbnr, int bank)> SEVSollstellungBuchen;
    /// The assignment dialog on its learning page for house and account; true on OK.
    std::function<bool(TBuchenDlg&, int onr, int knr)> LernDialog;
    /// The list of learned texts.
    std::function<void(TBuchenDlg&)> LernListe;
    /// Shows the dialog modally for a turnover; by default exec (tests answer it).
    std::function<int(TBuchenDlg&)> OnlineAnzeigen;
    /// Shows the returned-debit dialog; by default exec (tests answer it).
    std::function<int(TRueckLastDlg&)> RuecklastDialog;
    /// Asks the voucher number of a collective transfer; by default the dialog's InputBetrag.
    std::function<bool(TInputBetragDlg&, double&)> BelegNrFrage;

    // --- Transfers between asset accounts and posting templates -----------------------------------
    /// "Bank umbuchen".
    void UmbuchBitBtnClick();
    /// "Hi&nzuf.": the entry as a new template.
    void HinzBitBtnClick();
    /// "W&ählen": a template fills the entry.
    void VorlagenBitBtnClick();
    TUmbuchDlg& UmbuchDlg();
    TBuVorlagDlg& BuVorlagDlg();
    /// Shows the transfer dialog modally; by default exec (tests answer it).
    std::function<int(TUmbuchDlg&)> UmbuchAnzeigen;
    /// Shows the template list modally; by default exec (tests answer it).
    std::function<int(TBuVorlagDlg&)> VorlagenAnzeigen;

    // --- Changing a posting, returned direct debits, re-posting, fuel quantity ----------------------
    /// "&Speichern" in change mode.
    void SaveGeaenderteBuchung();
    /// "?" of the sub-modes 1 to 3: the posting's payment kinds or its payment.
    void SplitBetragSButtonClick();
    /// The writer's fuel question through TBrennMDlg, showing `vorgabe` first.
    [[nodiscard]] BrennstoffmengeFrage AskBrennstoffmenge(double vorgabe = 0);
    TBrennMDlg& BrennMDlg();
    /// "&Rücklastschrift": the returned direct debit of a resident or owner.
    void RueckLastClick();
    /// "Konto u&mbuchen" with the account chosen: re-posting onto up to five accounts.
    void KontoUmbuchenAusfuehren();
    [[nodiscard]] const AenderungsVorlage& Aenderung() const { return m_aend; }
    /// The slots the "?" dialogs hold for the change (payment kinds, open amounts or payment).
    [[nodiscard]] const SlotBetraege& AenderungsSlots() const { return m_aendSlots; }
    QWidget* AenderungsPanel = nullptr;
    QLabel* AenderungsHinweisLabel = nullptr;
    QLabel* AenderungsOPLabel = nullptr;     ///< "OP-Betrag: ..."
    QLabel* AenderungsSollLabel = nullptr;   ///< "Soll: ...  Bezahlt: ..."

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aufbauen();
    QWidget* eintragSeite();
    QWidget* zustandsPanel();
    QWidget* opSeite();
    void formClose();
    void layoutFest();
    /// The history strip's banking page: the turnover the dialog posts or pays.
    void bankingUmsatzZeigen();
    void bankLaden(int bankNr);
    void bankSaldoZeigen();
    void seiteLeeren(int seite);
    void kontoFeldAnzeigen(int seite);
    void kontoEingetippt(int seite);
    /// Puts the row on the side (from typing or the picker) and shows it.
    void kontoUebernehmen(int seite, const KontoEingabe::KontoZeile& k);
    void mwstVorgabe(int knr, double ustVor);
    void mwstBetragZeigen();
    void einfachZuordnen();
    void radioOhneWirkung(bool ausgabe);
    void bankAlsSeite(int seite);
    void belegNrZeigen();
    void kAuszugZeigen();
    void statusText(const QString& text);
    [[nodiscard]] bool einfach() const;
    [[nodiscard]] QString symbol() const;

    QLabel* m_vorlageLabel = nullptr;
    BuchungsEingabe m_e;
    TBuchungsRegeln m_regeln;
    HausKontext m_haus;
    int m_onr = -1;
    int m_belegHaus = -1;   ///< the house whose voucher number is held
    int m_bankNr = -1;
    int m_bankKnr = -1;
    QList<int> m_bankNummern;
    QList<int> m_opBankNummern;
    QList<int> m_hausNummern;
    QDate m_datum;
    QDate m_wdatum;
    bool m_aenderung = false;
    bool m_comboEvents = true;
    bool m_radioWirkung = true;
    bool m_seitenWechselAus = false;
    bool m_opLieferantZurueck = false;
    bool m_umlagefaehig = false;
    Money m_letzterBetrag;
    struct OPZeile
    {
        QDate Datum;
        QString Text;
        std::optional<Money> Betrag;
        int Gkonto = -1;
        int Bnr = -1;
        bool Split = false;
    };
    QList<OPZeile> m_opZeilen;
    /// The row of the account set last (its texts and VAT preset).
    std::optional<KontoEingabe::KontoZeile> m_letzteZeile;
    bool m_opGefuellt = false;

    // Saving, split entry, shares and history.
    QWidget* splitPanel();
    QWidget* filterKnoepfe(QToolButton*& aktHaus, QToolButton*& alleHaus, QWidget* parent);
    void historieAufbauen();
    void historieSpalten();
    void splitGridZeigen();
    void splitSperren(bool an);
    [[nodiscard]] Money splitSumme() const;
    /// Opens the part editor on `teil` (a new one when nothing); the part on OK.
    std::optional<SplitTeil> splitTeilBearbeiten(const SplitTeil* teil, int index);
    void fokus(BuchungsFeld feld);
    void nachDemSchreiben(const NeueBuchungErgebnis& r, bool split, const QString& text);
    void ueberweisungErstellen(int opNr, const Money& betrag, int bankNr);
    PaymentContext& zahlungsKontext();
    TManSollBDlg& manSollB();
    QList<SplitTeil> m_splitTeile;
    std::optional<HDAnteile> m_hdEingegeben;
    bool m_hdGeladen = false;
    LetzteBuchungen m_letzte;
    int m_letzteHaus = -1; ///< the house whose list is held
    /// A payment of an open item was written: it goes first into the history of its house, and
    /// the history follows that house.
    void zahlungInDieHistorie(int bnr, int onr);
    std::unique_ptr<PaymentContext> m_ctx;
    TOnlSplitEdDlg* m_splitEd = nullptr;
    THDBetragEditDlg* m_hdDlg = nullptr;
    TManSollBDlg* m_manSollB = nullptr;

    // --- Open-item page (buchen_dlg_op_seite.cpp) ----------------------------------------------------
public:
    /// Set while a batch posts or deletes: ShowBuchen does nothing meanwhile.
    bool StapelLaeuft = false;
    /// The batch dialog of "S&tapel buchen", shown modally: its result (tests answer it).
    std::function<int(TStapBuDlg&)> StapelDialog;
    /// The report selection for the list's report kind and header; by default the program's.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;
    void RefreshSollListe();
    /// The bank lock of the page; false when another workstation pays through the bank.
    bool LockBank(int bank);
    void ReleaseBankLock();
    void ReopenSollListe(int bnr);
    void SBankCBoxChange(int index);
    void BitBtnEinzelnClick();
    void BitBtnVerrechnenClick();
    void Sollstellungenverrechnen1Click();
    void GuthabeninZahlungenumwandeln1Click();
    void SollAlleBitBtnClick();
    void SollDelBitBtnClick();
    void PrintBitBtnClick();
    void SollSuchenClick();
    void SollAlleZeigenClick();
    /// Leaving the search date: false when it is no date (the focus stays).
    bool SuchDatumExit();
    void ZahlDatumStep(int delta);
    void OPBelegNrStep(int delta);
    [[nodiscard]] int GesperrteBank() const { return m_gesperrteBank; }
    [[nodiscard]] Money SollSumme() const { return m_sollSumme; }
    [[nodiscard]] int SollBank() const;
    QComboBox* ZeitCBox = nullptr;
    QLabel* SBankSaldoLabel = nullptr;
    QToolButton* ZahlDatumUpBtn = nullptr;
    QToolButton* ZahlDatumDownBtn = nullptr;
    QRadioButton* SortDatumRB = nullptr;
    QRadioButton* SortHausRB = nullptr;
    QRadioButton* SortBetragRB = nullptr;
    QRadioButton* LevAlleRB = nullptr;
    QRadioButton* LevRB = nullptr;
    QRadioButton* KeinLevRB = nullptr;
    QComboBox* OPSichtCBox = nullptr;
    QLineEdit* SuchTextEdit = nullptr;
    QLineEdit* SuchHausEdit = nullptr;
    QLineEdit* SuchWhgEdit = nullptr;
    QLineEdit* SuchBetragEdit = nullptr;
    QLineEdit* SuchDatumEdit = nullptr;
    QLineEdit* SuchNameEdit = nullptr;
    QLineEdit* SuchStrEdit = nullptr;
    QLineEdit* SuchOrtEdit = nullptr;
    QToolButton* SuchDatumLoeschenBtn = nullptr;
    QPushButton* SuchenBtn = nullptr;
    QPushButton* AlleZeigenBtn = nullptr;
    QLabel* SuchLabel = nullptr;
    QTableView* cxGridSollstellungenBuchen = nullptr;
    QLabel* SollLeerLabel = nullptr;
    QLabel* SollAktualisierenLabel = nullptr;
    QLabel* SollBezLabel = nullptr;
    QLabel* SumSollLabel = nullptr;
    QPushButton* BitBtnEinzeln = nullptr;
    QPushButton* SollAlleBitBtn = nullptr;
    QPushButton* BitBtnVerrechnen = nullptr;
    QPushButton* SollDelBitBtn = nullptr;
    QPushButton* PrintBitBtn = nullptr;
    QMenu* VerrechnenPopupMenu = nullptr;
    QAction* SollVerrechnenAction = nullptr;
    QAction* GuthabenUmwandelnAction = nullptr;
    QWidget* OPBelegNrPanel = nullptr;
    QLineEdit* OPBelegNrEdit = nullptr;

private:
    void opSeiteFilter(QWidget* seite, QGridLayout* g);
    void opSeiteSuche(QWidget* seite, QGridLayout* g);
    void opSeiteListe(QWidget* seite, QGridLayout* g);
    void opSeiteKnoepfe(QWidget* seite, QGridLayout* g);
    void opSeiteVerbinden();
    void opSeiteBetreten();
    void opSeiteVerlassen();
    void sollZeileGewechselt();
    void sollListeLaden(int bnr);
    /// Shows what SollBuchIBQuery holds, on the row of `bnr` when given.
    void sollListeAnzeigen(int bnr);
    void sollSummeZeigen();
    void sBankSaldoZeigen();
    [[nodiscard]] QDate zahlDatum() const;
    bool sollManuell(int mode);
    std::unique_ptr<BankSperre> m_bankSperre;
    std::shared_ptr<SollListeAbfrage> m_sollAbfrage;
    OPSollModel* m_sollModel = nullptr;
    DatasetTableModel* m_sollQuelle = nullptr;
    int m_gesperrteBank = -1;
    Money m_sollSumme;
    bool m_opBeschaeftigt = false;
    bool m_opAktiv = false; ///< the page was entered (the bank box's own settings are no user choice)
    int m_zahlDatumSpin = 0;
    // Change mode and the assistants (buchen_dlg_aendern.cpp).
    void assistentenVerbinden();
    void aenderungsLayout();
    void aenderungLaden();
    void aenderungsModusZeigen();
    void aenderungZuruecksetzen();
    AenderungsVorlage m_aend;
    SlotBetraege m_aendSlots{};
    int m_aendErgebnis = -1;
    TBrennMDlg* m_brennM = nullptr;

    // Online banking (buchen_dlg_online.cpp).
    void onlineHausWechsel(int onr);
    bool onlineRuecklagen();
    bool onlineEintrag(bool direct);
    int onlineZeigen();
    OnlineUmsatzZeile m_online;
    int m_onlineLetztesHaus = -1; ///< the house of the last payment of the run
    int m_hausBoxBank = -1;       ///< the bank whose houses the house box holds
    TUmbuchDlg* m_umbuchDlg = nullptr;
    TBuVorlagDlg* m_vorlagDlg = nullptr;
};

} // namespace kovaro
