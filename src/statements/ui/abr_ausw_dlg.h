#pragma once

#include "statements/abr_aufruf.h"
#include "statements/abr_druck.h"
#include "statements/abr_empfaenger.h"
#include "statements/abr_optionen.h"
#include "statements/abr_umgebung.h"
#include "statements/abr_vorgaben.h"
#include "statements/ruecklage_check.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kovaro {

class TFestBEdDlg;
class TAbrAuswDlg;

/// Where the statement choice dialog hands its results on: printing, the household-services
/// certificates and the dispatch by e-mail and fax belong to other windows, which install their
/// entries. While an entry is empty the dialog notes what it would have handed over and nothing
/// is printed or sent.
struct AbrAusgabeAufrufe
{
    /// `TAbrAuswDlg.AbrDrucken`: the rows of a finished run, by mode and report kind.
    std::function<void(TAbrAuswDlg& dlg, int modus, const QStringList& ziel)> AbrDrucken;
    /// `TAbrAuswDlg.RunHDBescheinigung`: the household-services certificates of the last run, with
    /// the run's recipient lines (empty in the certificates-only mode).
    std::function<void(TAbrAuswDlg& dlg, int hdModus, const QDate& von, const QDate& bis, const QStringList& ziel)>
        RunHDBescheinigung;
    /// `TAbrAuswDlg.ShowEMailFaxDrucken`: the dispatch of the target lines.
    std::function<void(const QStringList& ziel)> ShowEMailFaxDrucken;
};
[[nodiscard]] AbrAusgabeAufrufe& abrAusgabeAufrufe();

/// "Auswahl-Dialog": every statement of a house starts here. The user picks the recipients, options
/// and texts; "&Weiter" then runs the statement (statements/abr_ausfuehrung.h) while the house is
/// claimed against other workstations, and hands the rows to printing and dispatch.
class TAbrAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAbrAuswDlg(QWidget* parent = nullptr);
    ~TAbrAuswDlg() override;

    /// Runs the statement of the current house in `TVars.AbrModus`. True only for a confirmed
    /// heating-cost run (mode 10), whose run id is `AbrID` then.
    bool RunAbrechnung(const abrechnung::Lauf& lauf);

    // Run settings (Part of the engine's interface).
    QDate AbrVon, AbrBis, BKVon, BKBis, HKVon, HKBis;
    QDate WiplVon, WiplBis, WiplAltVon, WiplAltBis;
    QString AbrTitel;
    int HDModus = 0;
    int AbrSeite = 7;
    int AbrID = 0;
    bool NurAbrNr1 = false;
    int AnzDrucken = 0, AnzEMail = 0, AnzFax = 0;

    /// Builds the recipient lists and problems for the current mode and period; false when nobody
    /// is in the period.
    bool FillEmpfaenger();
    void UpdateZaehler();
    /// The run's options as the statement layouts are adapted to them.
    [[nodiscard]] AbrDruckEinstellungen DruckEinstellungen() const;
    /// The house of the run and its kind (`OBJEKTE.BSONST`).
    [[nodiscard]] int Onr() const { return m_onr; }
    [[nodiscard]] int HausArtNr() const { return m_hausArt; }
    /// The " Senden an:  " index of the run.
    [[nodiscard]] int SendenAnIndex() const { return m_opt.sendenAn; }
    /// "Konten zur Umlage auf evtl. Mieter zuerst" shown and ticked.
    [[nodiscard]] bool UmlageZuerst() const { return m_sicht.umlZuerst && m_opt.umlZuerst; }
    /// What the run would hand to the output windows that are not installed (for the record).
    [[nodiscard]] const QStringList& Ausgaben() const { return m_ausgaben; }
    /// The reserve check's notice; the dialog's own by default.
    HinweisRuecklage RuecklageHinweis;
    /// Asks for the fixed amounts; the dialog's own TFestBEdDlg by default.
    std::function<bool(TFestBEdDlg& dlg, int seite, const AbrSchluessel& schluessel)> FestbetraegeFragen;

    // --- Controls ---
    QLabel* HausLabel = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QLabel* SrcLabel = nullptr;
    QLabel* DstLabel = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
    QCheckBox* HDBescheinigungCBox = nullptr;
    QLineEdit* OrtEdit = nullptr;
    QLineEdit* HeuteMEdit = nullptr;
    QLabel *BKZeitLabel = nullptr, *HKZeitLabel = nullptr, *WEGZeitLabel = nullptr;
    QCheckBox *HGBVZCheckBox = nullptr, *UstAuswCheckBox = nullptr, *GNCheckBox = nullptr, *NichtUmlZuerstCheckBox = nullptr,
              *EigBewCheckBox = nullptr, *cbBanken = nullptr, *NullCheckBox = nullptr, *GesSumCheckBox = nullptr,
              *cbNullWGKosten = nullptr, *RechNrCheckBox = nullptr, *CheckBox1 = nullptr;
    QGroupBox* KostenGroup = nullptr;
    QRadioButton *BKHKRButton = nullptr, *BKRButton = nullptr, *HKRButton = nullptr;
    QGroupBox* VZGroup = nullptr;
    QRadioButton *IstVZRadioButton = nullptr, *IstSollVZRadioButton = nullptr;
    QGroupBox* RundenGroup = nullptr;
    QRadioButton *RadioButton3 = nullptr, *RadioButton2 = nullptr, *RadioButton1 = nullptr, *RadioButton4 = nullptr;
    QLabel* RechNrLabel = nullptr;
    QPlainTextEdit *BEinlMemo = nullptr, *BNachzMemo = nullptr, *BGuthMemo = nullptr;
    QPlainTextEdit *EEinlMemo = nullptr, *ENachzMemo = nullptr, *EGuthMemo = nullptr;
    QPlainTextEdit *WEinlMemo = nullptr, *WEndeMemo = nullptr;
    QListWidget* ProblemeListBox = nullptr;
    QLabel* ProblemeZeitLabel = nullptr;
    QPushButton* cxBtnEdit = nullptr;
    QMenu* BearbeitenPopupMenu = nullptr;
    QAction *ZeitraumEdMenuItem = nullptr, *VergessenMenuItem = nullptr;
    QPushButton *OKBtn = nullptr, *BtnCancel = nullptr, *BtnHelp = nullptr;
    QComboBox* dxBarComboSendenAn = nullptr;
    QComboBox* dxBarComboAuswahl = nullptr;
    QLabel* AuswahlLabel = nullptr;
    QPushButton* dxBarLargeButtonHinweis35a = nullptr;
    QLabel* StatusPanels[3] = {};

    /// Tab indexes of `cxPageControl1`.
    enum Seite { SeiteEmpfaenger, SeiteDaten, SeiteBewohner, SeiteEigentuemer, SeiteWipl, SeiteProbleme };

    // Handlers (also driven by the tests).
    void OKBtnClick();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void ZeitraumEdMenuItemClick();
    void VergessenMenuItemClick();
    void BEinlMemoEnter() { m_memoBetreten = true; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildEmpfaenger();
    QWidget* buildDaten();
    QWidget* buildTexte(std::initializer_list<std::pair<QString, QPlainTextEdit**>> memos, QCheckBox** neuVZ);
    QWidget* buildProbleme();
    void buildRibbon(QBoxLayout* top);

    void formShow();
    void formClose();
    void seiteAnbieten(int seite, bool angeboten);
    void kostenArtGeklickt();
    void setButtons();
    /// The problem chosen in the list; without one, the message and nothing.
    [[nodiscard]] std::optional<Luecke> gewaehltesProblem();
    void moveSelected(QListWidget* von, QListWidget* nach);
    void moveAll(QListWidget* von, QListWidget* nach);
    void rechNrLabelSetzen();
    [[nodiscard]] bool ruecklageGeprueft();
    [[nodiscard]] AbrOptionen optionenAusFenster() const;
    void optionenInsFenster(const AbrOptionen& o);
    void ausgabe(const QString& was);

    bool runModi1bis5();
    bool runHeizkosten();
    void runBescheinigung();

    int m_modus = 1;
    int m_onr = -1;
    int m_hausArt = 0;
    bool m_shown = false;
    bool m_memoBetreten = false;
    bool m_fuellen = false;
    AbrSichtbarkeit m_sicht;
    AbrOptionen m_opt;
    /// The last run's settings, which its printouts are adapted to.
    AbrVorgaben m_letzteVorgaben;
    std::vector<Luecke> m_probleme;
    std::vector<QString> m_tabTitel;
    QStringList m_ausgaben;
    int m_bkhkGewaehlt = 1;
};

} // namespace kovaro
