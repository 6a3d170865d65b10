#pragma once

#include "foundation/money.h"
#include "reports/bericht_kopf.h"
#include "reports/listen_einstellungen.h"
#include "reports/listen_katalog.h"
#include "reports/personenlisten.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

class DataGrid;
class DatasetTableModel;
class ListenNavigation;
class SaldenPanelListe;
class TPrStatus;
class TListenForm;
class ReportDataset;
struct Betragsanzeige;
struct Finanzstatus;
struct ListenAuswahl;

/// The ribbon items of the lists page: the main window's when the page is embedded, the page's
/// own bar when it runs stand-alone. Items are shown and hidden through their containers (the
/// item with its caption).
struct ListenBedienelemente
{
    QWidget* kontoBar = nullptr;
    QWidget* zeitBar = nullptr;
    QWidget* hausBar = nullptr;
    std::function<void(const QString&)> setKontoBarCaption;
    QComboBox* klassen = nullptr;
    QComboBox* ansicht = nullptr;
    QComboBox* kontoVon = nullptr;
    QComboBox* kontoBis = nullptr;
    QComboBox* bank = nullptr;
    QWidget* auswaehlen = nullptr;
    QComboBox* zeit = nullptr;
    QDateEdit* dtVon = nullptr;
    QDateEdit* dtBis = nullptr;
    QComboBox* haus = nullptr;
    QCheckBox* alle = nullptr;
    /// The main window's list-event flag; the stand-alone page has none.
    std::function<void(bool)> setEreignisse;
    /// The container that shows or hides an item with its caption.
    std::function<QWidget*(QWidget* item)> behaelter;
};

/// What the lists page opens in subsystems built elsewhere (the posting dialog, pick lists and
/// choosers). An empty call site leaves its button disabled.
struct ListenAufrufe
{
    /// The posting dialog `TBuchenDlg` the page owns for its posting buttons.
    std::function<QDialog*(QWidget* parent)> CreateBuchenDlg;

    // The pick lists of the bookkeeping data module (`TDM_2`), which the page's combos show.
    std::function<int(QStringList& liste, int& aktHaus)> FillHausList;
    /// Every asset account linked to a house, each once, the house's direct-debit bank first.
    std::function<int(QStringList& liste, int onr, QList<int>& nummern)> FillBankList;
    std::function<int(int filter, int aktKonto, int onr, QStringList& liste, QList<int>* knrs)> FillKontenListByFilter;
    std::function<int(QStringList& liste, int eintrag, int aktKonto, int onr, int seite, QList<int>* knrs)>
        FillKontenCombo;
    /// The multi-house chooser `THausExtAuswDlg`: the chosen entries, and whether every house was
    /// chosen; nothing on cancel.
    std::function<std::optional<std::pair<QStringList, bool>>()> HausExtAuswahl;
    /// Runs the report selection for the income of several houses ("TEinnahmenOBJDlg") with its header.
    std::function<void(TListenForm& page, const reports::BerichtKopf& kopf)> EinnahmenObjBericht;
    /// "Stammdaten" and "Serienbrief" of the resident lists.
    std::function<void(TListenForm& page)> Stammdaten;
    std::function<void(TListenForm& page)> Serienbrief;
    /// `TBankListDlg` and `TKtoAuswDlg` in choice mode (also installed by the main window).
    std::function<std::optional<int>(int bankNr)> BankAuswaehlen;
    std::function<std::optional<int>(int onr, int knr, int kontoArt)> KontoAuswaehlen;
};
/// The one set of call sites every lists page uses.
ListenAufrufe& ListenCallSites();

/// The lists page "Listen": 24 lists of one house in three navigation groups, embedded in the main
/// window's ribbon tab or as a modal window of its own; both run the same code, only the ribbon
/// items differ (see ListenBedienelemente).
class TListenForm : public QDialog
{
    Q_OBJECT
public:
    /// The stand-alone window with its own ribbon bar; shown by ShowListenDialog.
    explicit TListenForm(QWidget* owner);
    /// The embedded page in `hostPanel`, driven by the main window's items.
    TListenForm(QWidget* hostPanel, const ListenBedienelemente& items);
    ~TListenForm() override;

    /// `TMain.ShowListenDialog`: group (3 the special mode of the bookkeeping group, 4 the open
    /// items grouped by account), list, house, account (-1 none) and bank (-1 none).
    static void ShowListenDialog(QWidget* owner, int gruppe, int listIndex, int haus, int kontoNr, int bankNr);

    // --- State -----------------------------------------------------------------------------------
    bool Eingebettet = false;
    bool AnzeigeAufgeschoben = false;
    int Gruppe = 0;
    int ListIndex = 0;
    int Haus = 0;
    int KontoNr = -1;
    int HausArt = 0;
    /// The payment kinds of `Haus` (residents', owners'), read with its kind.
    VZArten_Typ VZArtenBew, VZArtenEig;
    bool Bereit = false;
    bool ZeitraumBereit = false;
    bool EAKontenBereit = false;
    bool AlleObjekte = false;
    bool GesamterZeitraum = false;
    bool Sondermodus = false;
    bool OPNachKonten = false;
    /// Bank numbers parallel to the bank combo's entries (as many as it has).
    QList<int> BankNummern;
    int VorgabeBank = -1;
    bool SaldoAltNichtAuswerten = false;
    int PositionBNR = -1;
    bool KontoVorgegeben = false;
    QString SaldenAuswahl;
    QString HausText;
    int SortBew = 0, SortEig = 0, SortBewAlle = 0, SortEigAlle = 0;
    int UschlUnterschriftBew = 0, UschlEig = 3, UschlEURQM = 0;

    // --- Routines --------------------------------------------------------------------------------
    /// Shows the page the first time (settings, combos, the list); the embedded page does it at once.
    void Anzeigen();
    void SetListe(int gruppe, int listIndex);
    void SetupListe();
    void RefreshListe();
    void RefreshListeKeepPosition();
    void HausChanged();
    void UpdateHausInfo();
    void KontenklasseChanged();
    void PrintListe();
    /// The main window's view combo of the open-items list: refills the accounts, then refreshes.
    void AnsichtChanged();
    /// "Auswählen" of the bank overview, the account statement and the payment overview.
    void Auswaehlen();
    /// "Voriges Konto" (-1) and "Nächstes Konto" (+1) of the account sheet.
    void KontoSchrittKlick(int richtung);
    /// F5 on the income list: the income of several houses.
    void EinnahmenMehrererHaeuser();
    /// The navigation: true when the group change was allowed.
    bool GruppeWaehlen(int gruppe);
    void LinkWaehlen(int index);
    /// The page's period combo, date edits and house combo (stand-alone) and "Alle Objekte".
    void ZeitraumChanged();
    void DatumChanged(bool von);
    void HausComboChanged();
    void AlleObjekteChanged();
    /// The settings of the page as they stand.
    [[nodiscard]] ListenEinstellungen Einstellungen() const;

    // --- Parts, for the main window and the tests ---------------------------------------------------
    [[nodiscard]] const ListenBedienelemente& items() const { return m_items; }
    [[nodiscard]] ListenNavigation* navigation() const { return m_nav; }
    [[nodiscard]] QStackedWidget* notebook() const { return m_notebook; }
    [[nodiscard]] QStackedWidget* notebookSaldo() const { return m_saldoBook; }
    [[nodiscard]] QStackedWidget* notebookOptionen() const { return m_optionenBook; }
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] DataGrid* einzelGrid() const { return m_einzelGrid; }
    [[nodiscard]] QString gridView() const { return m_gridView; }
    [[nodiscard]] int hilfe() const { return m_hilfe; }
    [[nodiscard]] QLabel* listenName() const { return m_listenName; }
    [[nodiscard]] QLabel* summeSaldo() const { return m_summeSaldo; }
    [[nodiscard]] QLabel* summeSaldoCaption() const { return m_summeSaldoCaption; }
    [[nodiscard]] QLabel* umsatz() const { return m_umsBetrag; }
    [[nodiscard]] QLabel* saldoAlt() const { return m_saldoAltLabel; }
    [[nodiscard]] QWidget* panelBuchung() const { return m_panelBuchung; }
    [[nodiscard]] QWidget* panelOptionenTop() const { return m_optionenTop; }
    [[nodiscard]] QCheckBox* negZeitraum() const { return m_negZeitraum; }
    [[nodiscard]] QCheckBox* saldoAltCBox() const { return m_saldoAltCBox; }
    [[nodiscard]] QComboBox* einAuszug() const { return m_einAuszug; }
    [[nodiscard]] QRadioButton* zahlungNachSoll() const { return m_zahlSoll; }
    [[nodiscard]] QRadioButton* zahlungNachZahlung() const { return m_zahlZahlung; }
    [[nodiscard]] QListWidget* beQuelle() const { return m_beQuelle; }
    [[nodiscard]] QListWidget* beDruck() const { return m_beDruck; }
    [[nodiscard]] QComboBox* beSort() const { return m_beSort; }
    [[nodiscard]] QComboBox* beAuswahl() const { return m_beAuswahl; }
    [[nodiscard]] QCheckBox* mitBewohner() const { return m_mitBewohner; }
    [[nodiscard]] QLabel* lblZeitraum() const { return m_lblZeitraum; }
    [[nodiscard]] QComboBox* uschl() const { return m_uschl; }
    [[nodiscard]] QComboBox* pxtZeitraum() const { return m_pxtZeitraum; }
    [[nodiscard]] SaldenPanelListe* saldenPanels() const { return m_salden; }
    [[nodiscard]] QCheckBox* keineSplits() const { return m_keineSplits; }
    [[nodiscard]] QComboBox* saldenAnsicht() const { return m_saldenAnsicht; }
    [[nodiscard]] QComboBox* einzelBewEig() const { return m_einzelBewEig; }
    [[nodiscard]] QTabWidget* einnahmenTabs() const { return m_einnahmenTabs; }
    [[nodiscard]] QTableWidget* kontenblatt() const { return m_kblatt; }
    [[nodiscard]] QPushButton* buchungButton(int aktion) const { return m_buchungButtons[aktion]; }
    [[nodiscard]] QWidget* ownRibbon() const { return m_ownRibbon; }
    /// The datasets the page fills, closed when it goes.
    [[nodiscard]] bool anyDatasetOpen() const;

    // --- Posting actions, letters and printing (listen_form_aktionen.cpp, listen_form_druck.cpp) ------
    void cxButtonBuchungBearbeitenClick();
    void cxButtonBuchungLoeschenClick();
    void cxButtonBuchungSuchenClick();
    /// The amount the deletion asks about: negated for a settled resident target without open amount.
    [[nodiscard]] Money OPVorzeichen(int bnr, Money betrag);
    void cxButtonBEStammdatenClick();
    void cxButtonSerienbriefClick();
    /// Reopens the graduated rents for the letter: the house (-1 all) over the period.
    void OpenStaffMietForLetter();
    /// The balance list's "Auswahl".
    void btnSaldenlisteAuswahlClick();
    /// Where the single statements' batch print shows its progress (tests read it).
    std::function<void(TPrStatus& status)> PrStatusGezeigt;

Q_SIGNALS:
    void listeAktualisiert();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void init();
    void buildOwnRibbon();
    void buildNavigation();
    void buildTop(QVBoxLayout* right);
    QWidget* buildBuchhaltungsSeite();
    QWidget* buildOptionenSeiten();
    QWidget* buildSaldoSeiten();
    QWidget* buildJournalIstSeite();
    QWidget* buildKontenblattSeite();
    QWidget* buildEinnahmenSeite();
    QWidget* buildSaldenSeite();
    QWidget* buildEinzelSeite();
    QWidget* buildSchluesselSeite();
    QWidget* buildBESeite();
    QWidget* buildPxTSeite();
    void connectItems();

    void setEreignisse(bool on);
    void zeige(QWidget* item, bool visible);
    void fillBankCombo();
    void fillKlassenCombo(int gespeichert, int gespeicherterTyp);
    void fillHausCombo();
    void fillKonten(const ListenSetup& s);
    void fillEAKontenCombos();
    void setupBEListe();
    void fillBEListe();
    void setupSchluessel(SchluesselSeite art);
    void setupPxT();
    void applySettings(const ListenEinstellungen& e);
    void closeDatasets();
    void showGrid(const QString& view, ReportDataset& dataset);
    void zeigeBetrag(QLabel* label, const Betragsanzeige& b);
    [[nodiscard]] ListenAuswahl auswahl() const;
    [[nodiscard]] int kontoAus(QComboBox* combo) const;
    void fillBuilderList();
    void moveBE(bool alle, bool zumDruck);
    void updateBEButtons();
    void layoutSalden();
    /// The financial status's label follows the rows selected in its grid.
    void finanzstatusAuswahlGeaendert();
    // Printing (listen_form_druck.cpp).
    void druckeBuchhaltung(reports::BerichtKopf kopf);
    void druckeEinzelkontoauszuege(reports::BerichtKopf kopf);
    void druckePersonenliste(reports::BerichtKopf kopf);
    [[nodiscard]] ReportDataset* gezeigteBuchungsliste() const;
    [[nodiscard]] bool postenListe() const;

    ListenBedienelemente m_items;
    QWidget* m_hostPanel = nullptr;
    QWidget* m_ownRibbon = nullptr;
    ListenNavigation* m_nav = nullptr;
    QLabel* m_listenName = nullptr;
    QCheckBox* m_negZeitraum = nullptr;
    QWidget* m_optionenTop = nullptr;
    QCheckBox* m_saldoAltCBox = nullptr;
    QLabel* m_labelSaldoAlt = nullptr;
    QLabel* m_saldoAltLabel = nullptr;
    QStackedWidget* m_notebook = nullptr;
    /// The list follows committed changes of the house it shows (or of any house with "Alle Objekte").
    class HausAenderungen* m_aenderungen = nullptr;

    // Page 0.
    DataGrid* m_grid = nullptr;
    std::unique_ptr<DatasetTableModel> m_model;
    QString m_gridView;
    int m_hilfe = 0;
    QWidget* m_panelBuchung = nullptr;
    QPushButton* m_buchungButtons[3] = {};
    QStackedWidget* m_optionenBook = nullptr;
    QStackedWidget* m_saldoBook = nullptr;
    QLabel* m_labelUmsaetze = nullptr;
    QLabel* m_umsBetrag = nullptr;
    QLabel* m_summeSaldoCaption = nullptr;
    QLabel* m_summeSaldo = nullptr;
    QLabel* m_zahlSollSumme = nullptr;
    QLabel* m_zahlHabenSumme = nullptr;
    QLabel* m_zahlSaldo = nullptr;
    QLabel* m_journalSoll = nullptr;
    QLabel* m_journalHaben = nullptr;
    QLabel* m_journalSaldo = nullptr;
    QLabel* m_opGesamt = nullptr;
    QLabel* m_opZahlung = nullptr;
    QLabel* m_opOffen = nullptr;
    QWidget* m_wDatumPanel = nullptr;
    QCheckBox* m_sollstAnzeigen = nullptr;
    QCheckBox* m_wDatum = nullptr;
    QCheckBox* m_wbDatum = nullptr;
    QWidget* m_aufklappen = nullptr;
    QRadioButton* m_zahlSoll = nullptr;
    QRadioButton* m_zahlZahlung = nullptr;
    QCheckBox* m_zahlMonate = nullptr;
    QCheckBox* m_opNachKonten = nullptr;
    QCheckBox* m_opKleiner = nullptr;
    QLineEdit* m_opKleinerBetrag = nullptr;
    QComboBox* m_finGruppiert = nullptr;
    QDateEdit* m_finDatum = nullptr;
    QComboBox* m_einAuszug = nullptr;
    QPushButton* m_beStammdaten = nullptr;
    QPushButton* m_serienbrief = nullptr;

    // Page 2, cash-basis journal.
    QGroupBox* m_journalIstBox = nullptr;
    QComboBox* m_eVon = nullptr;
    QComboBox* m_eBis = nullptr;
    QComboBox* m_aVon = nullptr;
    QComboBox* m_aBis = nullptr;
    QList<int> m_eKonten, m_aKonten;
    QButtonGroup* m_einAusArt = nullptr;
    QComboBox* m_journalArt = nullptr;
    QComboBox* m_journalSort = nullptr;
    QLabel* m_journalSortLabel = nullptr;
    QLabel* m_einAusStatus = nullptr;

    // Page 3, account sheet.
    QComboBox* m_kblattJahr = nullptr;
    QTableWidget* m_kblatt = nullptr;
    QCheckBox* m_kblattKeinSaldo = nullptr;
    QCheckBox* m_kblattWDatum = nullptr;
    QLabel* m_kblattSummen = nullptr;

    // Page 4, income.
    QTabWidget* m_einnahmenTabs = nullptr;
    QLabel* m_einnahmenBew = nullptr;
    QLabel* m_einnahmenEig = nullptr;
    QButtonGroup* m_mwst = nullptr;
    QRadioButton* m_sollBuchhaltung = nullptr;

    // Page 5, balance list.
    SaldenPanelListe* m_salden = nullptr;
    QComboBox* m_saldenAnsicht = nullptr;
    QCheckBox* m_keineSplits = nullptr;
    QCheckBox* m_keineNullwerte = nullptr;
    QCheckBox* m_keinVortrag = nullptr;
    QCheckBox* m_mieteNetto = nullptr;
    QCheckBox* m_saldenWDatum = nullptr;

    // Page 6, single account statement.
    DataGrid* m_einzelGrid = nullptr;
    std::unique_ptr<DatasetTableModel> m_einzelModel;
    QComboBox* m_einzelBewEig = nullptr;
    QCheckBox* m_einzelKeinVortrag = nullptr;
    QCheckBox* m_einzelWDatum = nullptr;
    QCheckBox* m_keineSollstellungen = nullptr;
    QLabel* m_einzelSummen = nullptr;

    // Page 7, share keys.
    QLabel* m_uschlHint = nullptr;
    QComboBox* m_uschl = nullptr;
    QCheckBox* m_altPers = nullptr;
    QCheckBox* m_vzAlle = nullptr;
    QWidget* m_uschlSort = nullptr;
    QRadioButton* m_uschlNachName = nullptr;
    QCheckBox* m_datumUschl = nullptr;
    QDateEdit* m_meDatum = nullptr;
    SchluesselSeite m_schluesselArt = SchluesselSeite::Keine;

    // Page 8, account selection.
    QComboBox* m_beSort = nullptr;
    QComboBox* m_beAuswahl = nullptr;
    QLabel* m_lblZeitraum = nullptr;
    QCheckBox* m_mitBewohner = nullptr;
    QLabel* m_srcLabel = nullptr;
    QLabel* m_dstLabel = nullptr;
    QListWidget* m_beQuelle = nullptr;
    QListWidget* m_beDruck = nullptr;
    QWidget* m_moveButtons = nullptr;
    QPushButton* m_move[4] = {};
    bool m_beRebuild = true;
    MahnFlags m_mahnFlags;
    QDate m_beVon, m_beBis;

    // Page 9, person × days.
    QComboBox* m_pxtZeitraum = nullptr;
    QComboBox* m_pxtSchluessel = nullptr;
    PxTZeitraeume m_pxt;

    /// The financial status as last read, for the sum of the selected rows.
    std::unique_ptr<Finanzstatus> m_finanzstatus;
    /// The financial status's rows as the grid shows them.
    MemoryDataset m_finanzZeilen{QStringList{QStringLiteral("BEZEICHNUNG"), QStringLiteral("BKONTO"), QStringLiteral("BLZ"),
                                             QStringLiteral("KONTO"), QStringLiteral("INHABER"), QStringLiteral("OBJEKTE"),
                                             QStringLiteral("KONTOSTAND")}};
    QList<int> m_kontoNummern; ///< parallel to the from- and to-account entries
    QPointer<QDialog> m_buchenDlg;
    bool m_angezeigt = false;
};

} // namespace kovaro
