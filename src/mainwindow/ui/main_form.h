#pragma once

#include "mainwindow/ui/main_call_sites.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/stammdaten_host.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPointer>

class QCheckBox;
class QDateTime;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace kovaro {

class RibbonBar;
class TStammdatenForm;

/// A combo whose drop-down reports its opening (to fill the list) and its closing.
class PickerComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;
Q_SIGNALS:
    void initPopup();
    void closeUp();
};

/// The main window: the ribbon (or the classic menu bar with its icon bars and pickers), the
/// embedded page of the current ribbon tab, and the status bar. It is the only place that changes
/// the current house and unit (`SelectHaus`); dialogs read them from `TVars`.
///
/// The start-up sequence creates it, restores its settings, counts the houses (`CountHaeuser`),
/// makes the remembered house current (`SelectHaus`), applies the interface style
/// (`ApplyOberflaeche`) and finally flags the start-up as complete (`setStartupComplete`).
class TMain : public QMainWindow, public StammdatenHost
{
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    /// Follows the current rows of the house and unit lists; the constructor does it when `U2_DM`
    /// exists already, the program block after creating it.
    void AttachLists();
    /// The currency symbol of the status bar, after the settings are loaded.
    void ShowWaehrung();

    // --- Current house, unit and period ----------------------------------------------------------
    /// Makes house `onr` current and refreshes everything that depends on it; the current unit is
    /// then the house's lowest unit (`enr` is accepted for the callers' sake and has no effect).
    /// In the classic style the same house without `force` changes nothing.
    void SelectHaus(int onr, bool force, int enr = -1);
    /// Reads the current house into `TVars` (the house header) and relabels the menus by its kind.
    void LoadAktHaus();
    /// Loads the profile of the manager responsible for the house.
    void LoadHausVerwalter(int verwNr);
    /// The selection update of the ribbon style: takes the current row of the house list (house
    /// level) or of the unit list as the current house or unit.
    void RibbonAuswahlChanged(bool houseLevel);
    /// The unit caption "000  EBEZ, Name"; with `enr` below 1 the house's first unit becomes current
    /// first. Without a unit: "Noch keine Wohnung angelegt.", unit and unit count 0.
    QString ShowWohnungText(int onr, int enr);
    /// The number to select after a house or unit disappeared (next lower, else next higher, -1).
    [[nodiscard]] int FindNachbarNr(int nr, bool forHouse);
    /// Counts the houses the manager sees into `TVars.AnzObjekte` and returns the count; the status
    /// bar shows the units of all houses below 997.
    int CountHaeuser();

    // --- Lists -------------------------------------------------------------------------------------
    /// Reopens the house and unit lists (tree and pickers) on the current house and positions the
    /// unit list on `enr` (the current unit when -1); the current selection stays.
    void ReloadListen(int enr = -1);
    /// The counters of the status bar (appointments today, due payments).
    void RefreshStatusZaehler(bool termine, bool zahlungen) override;
    /// The lists window for the current house (through `callSites.ShowListenDialog`).
    void ShowListenDialog(int gruppe, int listIndex, int haus, int kontoNr, int bankNr) override;
    /// The payment scheduler with a period kind, then the counters.
    void ShowZahlungsplaner(int zeitArt) override;
    /// The appointment list with a period kind.
    void ShowTerminliste(int zeitArt);
    /// The appointments of today ("Termine heute: ..." in the status bar).
    void TermLabelClick() override;
    /// The rest of what the master-data page asks of its host.
    void RunCommand(const QString& id) override;
    [[nodiscard]] bool SucheOffen() const override { return SuchePanelOffen; }
    [[nodiscard]] QString HausCaption() const override;
    [[nodiscard]] QString WhgCaption() const override;

    // --- Commands shared by several items, and the go-to protocol --------------------------------
    /// Runs the navigation request `TVars.GotoBefehl` for `TVars.GotoKNR` in the current house; the
    /// commands it runs see `GotoAktiv` for the whole run, also when one fails.
    void ExecuteGotoCommand();
    /// Set while `ExecuteGotoCommand` runs: the list commands take the go-to account as preset.
    [[nodiscard]] bool GotoAktiv() const { return m_gotoAktiv; }
    /// The manual target posting (GN 0 one-off payments, 1 credit or back payment).
    void ShowManuelleSollstellung(int gn);
    void ShowLastschriften(int mode);
    void ShowUeberweisungen(int mode);
    void ShowHausAbrechnung(int sammel, int art);
    void ShowDatensicherung(int mode);
    /// A letter for the current unit, or for the go-to account inside a go-to command.
    void StartTextverarbeitung(int vorlageIndex);
    /// The house totals of the allocation keys after accounts or keys changed.
    void RecalcHausanteile();
    /// The main window's keys (Ctrl keys, cursor keys, F2..F8); true when the key was used.
    bool FormShortCut(const QKeyEvent& key);
    /// In the ribbon style on tab "Listen", the mouse wheel moves the focused list combo as the
    /// cursor keys would; true when the wheel event was turned into a key.
    bool MouseWheelToKey(QObject* watched, QEvent* event);

    // --- Deletion and database maintenance (main_form_loeschen.cpp, main_form_wartung.cpp) -------
    /// "Haus löschen": the current house with everything on it; the nearest house becomes current.
    void HLoeschenClick();
    /// "Wohnung löschen": the current unit; refused while collectors touch its personal accounts.
    void WLschenClick();
    /// The repair list over all houses, then the stored balances of all houses (-1) or of one.
    void UpdateKontostaende(int onr);
    /// Rebuilds the database through a backup and a restore; the program then ends for a restart.
    void DatenbankReorganisation1Click();
    void SammlerprfennachImportausKovaro61Click();
    void BuchhaltungprfennachImportausKovaro61Click();
    /// Imports the database of an earlier version (on the PC that holds the database only).
    void DatenimportausfrherenVersionen1Click();
    /// Ends the program for a restart (no backup reminder); connected with the start-up.
    std::function<void()> BeendenFuerNeustart;

    // --- Postings view (buchungsansicht.cpp) ------------------------------------------------------
    /// Reloads the postings view of the main window (the view, period and scope it shows): the
    /// classic page when it is shown, the bookkeeping page in the ribbon style.
    void RefreshBuchungsansicht();
    /// F3: shows the postings page (view-on flag set) or the start page, in the ribbon style the
    /// page of the active tab; `closeWhenOff` closes the postings query with the start page.
    void SwitchBuchansicht(bool closeWhenOff = false);
    /// The status-bar item "F3": toggles the view-on flag and switches.
    void AnsichtMainSButtonClick();
    /// "Buchungen" on the postings page: back to the start page.
    void BuchAnsichtSpeedButtonClick();
    /// "Buchung ändern" of the postings view (also the bookkeeping page's double click).
    void BuchAnsichtBuchAndernClick();
    /// The view-on flag of the classic style (page "Buchungen" of the main notebook).
    bool BuchansichtAn = true;
    [[nodiscard]] class TBuchungsansichtSeite* buchungsansichtSeite() const { return m_buchSeite; }
    [[nodiscard]] QLabel* statusBuchansicht() const { return m_f3Label; }

    // --- Pages and interface style -----------------------------------------------------------------
    /// Shows ribbon page `newIndex` (0 Verwaltung .. 5 Hilfe) after freeing the page of `oldIndex`.
    void ShowRibbonPage(int newIndex, int oldIndex);
    /// Destroys the embedded page of a tab (the lists page stores its period kind first).
    void FreeRibbonPage(int index);
    /// Switches the ribbon to a tab (0..5), which shows its page.
    void SetRibbonTab(int index);
    /// The ribbon page shown (0..5), -1 in the classic style.
    [[nodiscard]] int RibbonPageIndex() const { return m_pageIndex; }
    /// Shows the ribbon or the classic menu, pickers and icon bars by `KlassikStil`.
    void ApplyOberflaeche();
    /// After the preferences changed the style: stores it and closes the program with the notice
    /// that it must be started again.
    void SwitchOberflaeche();
    /// Set by the start-up when it is done; page switching and the layout wait for it.
    void setStartupComplete(bool done) { m_startupComplete = done; }
    [[nodiscard]] bool startupComplete() const { return m_startupComplete; }

    // --- Settings ----------------------------------------------------------------------------------
    /// Window bounds (KOVAFORMS.INI "Main") and the picker sort orders (KOVA.INI [SORTMAIN]); the
    /// exit writes the bounds itself, and only of a window that is not maximized.
    void RestoreWindowSettings(bool withBounds = true);
    void SaveWindowSettings(bool withBounds = true);
    [[nodiscard]] int HausSortierung() const { return m_hausSort; }
    [[nodiscard]] int EinheitSortierung() const { return m_einhSort; }
    /// Sets a sort order of the classic pickers and stores it at once.
    void SetHausSortierung(int order);
    void SetEinheitSortierung(int order);

    // --- Handlers of the ribbon items and the classic pickers ------------------------------------
    void ZeitCBoxChange();
    void cxBardtVonChanged();
    void cxBardtBisChanged();
    void dxCBoxListenAnsichtChange();
    void dxBarCBoxListenHausAuswahlChange();
    void cxBarCBoxListenAlleObjekteChanged();
    void dxBarButtonHausAuswClick();
    void dxBarButtonListenAuswahlClick();
    void dxComboHausBoxAbrChange();
    void dxBarButtonAbrHausWechselnClick();
    void HausCPBoxInitPopup();
    void HausCPBoxEditValueChanged();
    void HausCPBoxCloseUp();
    void EinhCPBoxInitPopup();
    void EinhCPBoxEditValueChanged();
    void EinhCPBoxCloseUp();

    /// Subsystems connected from outside (pages, pickers, list windows).
    MainCallSites callSites;
    /// Asked before the window closes (the exit's checks and saving); false keeps it open.
    std::function<bool()> CloseQuery;
    /// Told each time the window is shown.
    std::function<void()> Activated;
    /// Set while the global search panel is open (today's page refuses to open then).
    bool SuchePanelOffen = false;
    /// Makes a colour style current: the program's palette and the icons of the style buttons
    /// (help_connections.cpp).
    void ApplySkin(int style);

    // --- Parts, for the pages and the tests --------------------------------------------------------
    [[nodiscard]] MainCommands& commands() { return *m_commands; }
    [[nodiscard]] RibbonBar* ribbon() const { return m_ribbon; }
    [[nodiscard]] QMenuBar* klassikMenue() const { return m_menuBar; }
    [[nodiscard]] QWidget* klassikPanel() const { return m_classicPanel; }
    [[nodiscard]] TStammdatenForm* stammdatenForm() const;
    [[nodiscard]] EmbeddedListenPage* listenPage() const { return m_listenPage; }
    [[nodiscard]] QWidget* pageHost() const { return m_pageHost; }
    [[nodiscard]] QLabel* cxBarHausName() const { return m_hausName; }
    [[nodiscard]] QLabel* cxBarWhgName() const { return m_whgName; }
    [[nodiscard]] QLineEdit* HausMainEdit() const { return m_hausMainEdit; }
    [[nodiscard]] QLineEdit* WhgMainEdit() const { return m_whgMainEdit; }
    [[nodiscard]] PickerComboBox* HausCPBox() const { return m_hausCPBox; }
    [[nodiscard]] PickerComboBox* EinhCPBox() const { return m_einhCPBox; }
    [[nodiscard]] QMenu* hausSortMenu() const { return m_hausSortMenu; }
    [[nodiscard]] QMenu* einhSortMenu() const { return m_einhSortMenu; }
    [[nodiscard]] QComboBox* ZeitCBox() const { return m_zeitCBox; }
    [[nodiscard]] QDateEdit* cxBardtVon() const { return m_dtVon; }
    [[nodiscard]] QDateEdit* cxBardtBis() const { return m_dtBis; }
    [[nodiscard]] QComboBox* ListenHausAuswahl() const { return m_listenHaus; }
    [[nodiscard]] QComboBox* ListenKontenklassen() const { return m_listenKlassen; }
    [[nodiscard]] QComboBox* ListenAnsicht() const { return m_listenAnsicht; }
    [[nodiscard]] QComboBox* ListenKontoVon() const { return m_kontoVon; }
    [[nodiscard]] QComboBox* ListenKontoBis() const { return m_kontoBis; }
    [[nodiscard]] QComboBox* ListenBank() const { return m_listenBank; }
    /// "   Ansicht:" shows only while the lists page asks for it.
    void ShowListenAnsicht(bool visible);
    [[nodiscard]] QCheckBox* ListenAlleObjekte() const { return m_listenAlle; }
    /// The list-event flag: the list items forward their changes to the lists page while it is set;
    /// the page clears it while it fills them itself.
    void SetListenEreignisse(bool on) { m_pickerGuard = on; }
    [[nodiscard]] bool ListenEreignisse() const { return m_pickerGuard; }
    [[nodiscard]] QComboBox* dxComboHausBoxAbr() const { return m_abrHaus; }
    [[nodiscard]] QLabel* statusTermine() const { return m_statusTermine; }
    [[nodiscard]] QLabel* statusZahlungen() const { return m_statusZahlungen; }
    [[nodiscard]] QLabel* statusEinheiten() const { return m_statusEinheiten; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRibbon();
    void buildClassic();
    void buildStatusBar();
    void installHandlers();
    void relabelMenus();
    void selectHausRibbon(int onr);
    void selectHausKlassik(int onr, bool force);
    void showNoHouse();
    void fillHausCombo(QComboBox* combo, int onr);
    void refreshAbrechnung();
    void showSortMenu(QToolButton* button, QMenu* menu);
    /// A date typed into a period item: the period kind becomes "Eingegebenes Datum".
    void periodDateChanged(QDateEdit* edit, QDateTime& zeitraum, QDateTime& frei);
    void updateSortTicks();
    void buildBuchungsansicht();

    class TBuchungsansichtSeite* m_buchSeite = nullptr;
    /// The postings view follows committed changes of the houses it shows.
    class HausAenderungen* m_buchAenderungen = nullptr;
    QWidget* m_f3Item = nullptr;
    QLabel* m_f3Label = nullptr;

    MainCommands* m_commands = nullptr;
    RibbonBar* m_ribbon = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_upperBar = nullptr;
    QToolBar* m_lowerBar = nullptr;
    QWidget* m_classicPanel = nullptr;
    QWidget* m_pickerPanel = nullptr;
    QWidget* m_pageHost = nullptr;
    QWidget* m_startPage = nullptr;
    QWidget* m_abrechnungPage = nullptr;
    QPointer<TStammdatenForm> m_stammdaten;
    QPointer<QWidget> m_embeddedPage; ///< the page of tabs 1, 4 and 5
    EmbeddedListenPage* m_listenPage = nullptr;

    QLabel* m_hausName = nullptr;
    QLabel* m_whgName = nullptr;
    QLineEdit* m_hausMainEdit = nullptr;
    QLineEdit* m_whgMainEdit = nullptr;
    PickerComboBox* m_hausCPBox = nullptr;
    PickerComboBox* m_einhCPBox = nullptr;
    QToolButton* m_hausSortButton = nullptr;
    QToolButton* m_einhSortButton = nullptr;
    QMenu* m_hausSortMenu = nullptr;
    QMenu* m_einhSortMenu = nullptr;
    QComboBox* m_zeitCBox = nullptr;
    QDateEdit* m_dtVon = nullptr;
    QDateEdit* m_dtBis = nullptr;
    QComboBox* m_listenHaus = nullptr;
    QComboBox* m_listenKlassen = nullptr;
    QComboBox* m_listenAnsicht = nullptr;
    QComboBox* m_kontoVon = nullptr;
    QComboBox* m_kontoBis = nullptr;
    QComboBox* m_listenBank = nullptr;
    QCheckBox* m_listenAlle = nullptr;
    QComboBox* m_abrHaus = nullptr;
    QLabel* m_statusTermine = nullptr;
    QLabel* m_statusZahlungen = nullptr;
    QLabel* m_statusEinheiten = nullptr;
    QLabel* m_statusWaehrung = nullptr;

    int m_pageIndex = -1;
    int m_hausSort = 0;
    int m_einhSort = 0;
    bool m_pickerGuard = true; ///< the picker and list items react to changes
    bool m_zeitGuard = false;  ///< the period items react to changes (on while the lists page exists)
    bool m_startupComplete = false;
    bool m_gotoAktiv = false;
};

} // namespace kovaro
