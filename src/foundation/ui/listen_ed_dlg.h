#pragma once

#include "foundation/db/zeilensperre.h"
#include "foundation/ui/shared_dialog.h"
#include "foundation/voreinstellungen.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kovaro {

/// What the preferences reach outside the foundation; the main window installs them. Each may stay
/// empty, and then that part of a switch is left out.
struct ListenEdCallSites
{
    /// The main window's commands follow the country (3: Swiss forms and the balance sheet).
    std::function<void(int land)> LandBefehle;
    /// The bookkeeping's money display formats follow a new currency symbol.
    std::function<void()> GeldFormateGeaendert;
    /// The missed-calls window's list of the last calls, loaded from [TAPITEL1] .. [TAPITEL20].
    std::function<void()> LetzteAnrufeLaden;
    /// Shows or hides the main window's button of the last calls.
    std::function<void(bool)> LetzteAnrufeKnopf;
    /// Empties the main window's lists of recently used documents.
    std::function<void()> ZuletztVerwendeteLeeren;
};

/// "Voreinstellungen": the settings of the installation (the STATUS row) and of the workstation
/// (KOVA.INI) on one page per area. One instance, `ListenEdDlg`, lives from its first use to the
/// end of the run; its KOVA.INI controls keep their values between openings. Closing it in any way
/// confirms it.
class TListenEdDlg : public QDialog
{
    Q_OBJECT
public:
    /// The pages in the order of the tree; the last three have no node.
    enum Seite {
        SeiteAnrede, SeiteBriefanrede, SeiteTitel, SeiteKategorien, SeiteBuchhaltung, SeiteMahnwesen,
        SeiteArten, SeiteBearbeiter, SeiteDruckrand, SeiteMwst, SeiteWaehrung, SeiteOptionen,
        SeiteTextverarbeitung, SeiteLastschriften, SeiteQif, SeiteBanking, SeiteLieferanten,
        SeiteAbrechnungen, SeiteNachweis, SeiteHtml, SeiteCsv, SeiteAscii, SeitenAnzahl
    };

    explicit TListenEdDlg(QWidget* parent = nullptr);
    ~TListenEdDlg() override;

    static ListenEdCallSites& callSites();

    /// Opens the dialog, first bringing `seite` (and on the bookkeeping or another tabbed page its
    /// tab `tab`) to front when they are not -1. True when it was confirmed; false when the STATUS
    /// row could not be opened.
    bool Execute(int seite = -1, int tab = -1);
    /// Brings a page and its tab to front.
    void ShowPage(int seite, int tab = -1);
    [[nodiscard]] int currentPage() const;

    /// Set when "Alte Oberfläche wählen" was clicked in this opening.
    bool OberflaecheGeaendert = false;
    /// Set once by the VAT-rate changeover: confirming then asks for exactly one rate of 19 %.
    bool UstUmstellung = false;

    // --- Actions that act at once -----------------------------------------------------------------
    /// The currency entry for country `land`; true when it was confirmed and the symbol is in force.
    bool ChangeCurrency(int land);
    void ChangeCountry(const QString& name, int land);
    void DatevKRCBoxChange(int index);
    void cbTapiAktivClick(bool checked);
    /// Stores the telephone connection (provider, SIP account, the password in the secret store) and
    /// starts the telephony again with it when it is on.
    void sipUebernehmenClick();
    /// Leaving the prefix field.
    void AmtsvorwahlExit();
    /// "&Zurück": validates, stores and closes; an invalid entry keeps the dialog open.
    void ZurueckBtnClick();

    // --- Pick lists -------------------------------------------------------------------------------
    /// "&Neu", "&Löschen", "&Bearbeiten" on the list `list`.
    void NeuClick(QListWidget* list);
    void LoeschenClick(QListWidget* list);
    void BearbeitenClick(QListWidget* list);
    /// "Anteile zuordnen (Bewohner/Eigentümer)".
    void AnteileZuordnenClick(bool bewohner);
    /// "Feldzuordnung aktualisieren".
    void FeldzuordnungClick();
    /// The text box of the pick lists: the entered text, or nullopt on cancel (tests replace it).
    std::function<std::optional<QString>(const QString& caption, const QString& prompt, const QString& preset)>
        TextEingabe;

    // --- Controls (named as the stored settings' documentation names them) -------------------------
    QTreeWidget* Baum = nullptr;
    QStackedWidget* Seiten = nullptr;
    QLabel* BereichLabel = nullptr;
    QListWidget *AnredeListBox, *BAnredeListBox, *TitelListBox, *KatListBox, *ABuTexteListBox, *EBuTexteListBox,
        *UbuTexteListBox, *ListBoxTaetigkeit, *ListBoxDienstleistung, *OArtListBox, *EArtListBox, *BearbListBox;
    QRadioButton *rbAusgaben, *rbEinnahmen;
    QTabWidget *BuchhaltungTabs, *ArtenTabs, *OptionenTabs, *LastschriftTabs;
    QCheckBox *AutoBelCheckBox, *BuZeigTextCheckBox, *TagDatumCBox, *KAuszugCheckBox, *WarnDatumCheckBox,
        *cbClearBuchMask;
    QLineEdit *BTExtEnterEdit, *ETextEnterEdit;
    QRadioButton *IstBuchhRButton, *SollBuchhRButton;
    std::array<QLineEdit*, 3> MahnGebEdits{}, MahnTageEdits{};
    QLineEdit *MahnenAbEdit, *SollTagEdit;
    QLineEdit *Edit1, *Edit2; ///< margins top and left
    std::array<QLineEdit*, 8> MwstEdits{};
    QLabel *WLabel;
    QPushButton* WaehrungBtn;
    QRadioButton *rbLand_D, *rbLand_A, *rbLand_CH;
    QCheckBox *TermCheckBox, *CheckBoxTermineOutlook;
    QLineEdit* KalenderProgrammEdit;
    QPushButton* KalenderProgrammBtn;
    QComboBox* SuchMonateCBox;
    QLineEdit* MaWagnisNumberEdit;
    QSpinBox* neSicherung;
    QRadioButton *MAWBKRButton, *MAWBKHKRButton, *RadioButtonAlleObjekteAnzeigen, *RadioButtonObjekteVeralter;
    QComboBox *DatevKRCBox, *cbKOVAHKStd;
    QLabel* DatevImpLabel;
    QCheckBox* CheckBoxAlteOberflaeche;
    QCheckBox* cbTapiAktiv;
    QWidget* TapiPanel;
    QComboBox *cxCBTAPITreiber, *cxCBTAPITelefon;
    QComboBox* cbTapiAnbieter;
    QGroupBox* SipGruppe;
    QLineEdit *edSipAdresse, *edSipBenutzer, *edSipPasswort, *edSipRegistrar, *edSipSteuerung;
    QRadioButton *rbSipEigener, *rbSipVorhanden;
    QPushButton* btnSipUebernehmen;
    QCheckBox* cbAmtsvorwahl;
    QLineEdit* AmtsvorwahlEdit;
    QRadioButton *RadioButtonTxTv, *RadioButtonExterneTV;
    QLineEdit* EnterEdit4;
    QPushButton *WordSuchenBtn, *BAnteileBtn, *EAnteileBtn, *FeldzuordnungBtn;
    QComboBox* LastKeyCBox;
    QLabel* LabelInfo04;
    QRadioButton *rbZSOrange, *rbZSRot;
    QCheckBox *cbLOC, *cbBetragDrucken, *CheckBoxBarEinAus, *CheckBoxBelegSUEB, *LiefCheckBox, *LiefObjektCheckBox;
    /// Folder, program and start box of the exports QIF, HTML, CSV, ASCII.
    struct ExportControls
    {
        QLineEdit* pfad = nullptr;
        QLineEdit* programm = nullptr;
        QCheckBox* start = nullptr;
    };
    ExportControls QIF, HTML, CSV, ASCII;
    QComboBox* TrennZCBox;
    QRadioButton *rbAbrZwei, *rbAbrDrei;
    QLineEdit* NachweisDokumenteEdit;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // Builders of the pages (listen_ed_seiten.cpp).
    void buildTree();
    QWidget* listPage(QListWidget*& list, const QString& objectName, const QString& caption, bool editable);
    QWidget* buchhaltungPage();
    QWidget* sipGroup();
    /// The telephone connection from KOVA.INI into the fields (the password only as "stored").
    void fillSip();
    QWidget* mahnwesenPage();
    QWidget* artenPage();
    QWidget* druckrandPage();
    QWidget* mwstPage();
    QWidget* waehrungPage();
    QWidget* optionenPage();
    QWidget* textverarbeitungPage();
    QWidget* lastschriftenPage();
    QWidget* exportPage(ExportControls& c, const QString& name, bool withSeparator);
    QWidget* bankingPage();
    QWidget* lieferantenPage();
    QWidget* abrechnungenPage();
    QWidget* nachweisPage();

    // Filling and storing (listen_ed_dlg.cpp).
    void fillIniControls();
    void fillStatusControls();
    void takeIniControls(VoreinstellungenIni& ini) const;
    bool validate();
    void store();
    void setLandButtons(int land);
    void updateLastschriftNode();
    void relockStatus();
    void chooseFolder(QLineEdit* edit);
    void chooseProgram(QLineEdit* edit);
    void outlookClick(bool checked);
    void handbuchClick();
    void fillTelephony();

    VoreinstellungenIni m_ini;
    VoreinstellungenStatus m_status;
    QTreeWidgetItem* m_lastschriftNode = nullptr;
    bool m_filling = false;
    bool m_statusOpen = false;
    /// The preferences held against other windows while the dialog is open.
    std::unique_ptr<db::Zeilensperre> m_sperre;
    int m_landNotiz = 1; ///< the country in force when opened or last switched with a currency change
    int m_datevIndex = 0;
};

/// The one instance, made when it is first wanted (the program block says how).
extern SharedDialog<TListenEdDlg> ListenEdDlg;

} // namespace kovaro
