#pragma once

#include "lettingmanagement/sev_bericht.h"
#include "foundation/db/zeilensperre.h"
#include "lettingmanagement/sev_vertragsdaten.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kovaro {

class TNumberEdit;

/// "SEV - Vertragsdaten": creates and edits one letting contract on a tree of pages (the contract
/// with house, unit and owner; rent credit, fee, house money and reserve of the monthly run; the
/// sub-accounts; the banks), checks and saves it, keeps the standard values of new contracts and
/// prints the contract sheet. The letting window creates it once and shows it per contract.
class TSEVDatenDlg : public QDialog
{
    Q_OBJECT
public:
    /// The contract held as this window holds it while it edits it (the in-use message and null when
    /// another holds it): also for the list's deletion, which must not delete it under its editor.
    [[nodiscard]] static std::unique_ptr<db::Zeilensperre> vertragHalten(int onr, int sevKnr);

    explicit TSEVDatenDlg(QWidget* parent = nullptr);
    ~TSEVDatenDlg() override;

    /// A new contract, for house `onr` or none (−1). Returns the dialog's result.
    int NeuerVertrag(int onr);
    /// The contract `onr`/`sevKnr`. Returns the dialog's result; Rejected when it cannot be read.
    int EditVertrag(int onr, int sevKnr);
    /// Checks the contract and writes it; false (after the message, on the page of the fault) when not.
    bool SaveVertrag();

    // --- Commands the buttons run; public for the tests ----------------------------------------------
    void SpeichernClick();
    void AbbruchClick();
    void HausClick();
    void EinheitClick();
    void EigentuemerClick();
    void AlsStandardClick();
    void VorigerClick();
    void NaechsterClick();
    void DruckenClick();
    void EigentuemerBankClick();
    void VerwalterClick();
    void WegBankClick();
    void SevBankClick();
    void GarantiegeberClick();
    /// Selects a node of the tree (a refused page change keeps "Vertrag").
    void KnotenWaehlen(sev::Knoten knoten);
    [[nodiscard]] sev::Knoten aktKnoten() const;
    /// The contract as the controls hold it now (the record of a save).
    [[nodiscard]] sev::VertragsSatz satzAusControls() const;
    [[nodiscard]] bool neu() const { return m_neu; }
    [[nodiscard]] int hausArt() const { return m_hausArt; }
    /// What the contract sheet prints for the contract shown.
    [[nodiscard]] sev::VertragsDruck druckDaten() const;
    [[nodiscard]] QString Ueberschrift() const;

    // --- What the dialog opens; the letting window or tests may replace them --------------------------
    std::function<std::optional<int>(int aktOnr)> HausWaehlen;
    /// The account picker of house `onr` in list view: residents' (`bewohner`) or owners' accounts.
    std::function<std::optional<int>(int onr, int hausArt, bool bewohner)> KontoWaehlen;
    std::function<std::optional<int>(int eigNr)> EigentuemerWaehlen;
    /// The owner address for editing (on its bank page with `bank`); true when saved.
    std::function<bool(int eigNr, bool bank)> EigentuemerBearbeiten;
    std::function<std::optional<int>(int verwNr)> VerwalterWaehlen;
    std::function<std::optional<int>(int bankNr)> BankWaehlen;
    std::function<void(int bankNr)> BankBearbeiten;
    std::function<std::optional<int>(int onr, int knr)> GarantiegeberWaehlen;
    std::function<void(int onr)> HausBearbeiten;
    std::function<void(int onr, int hausArt, int eigKnr, int enr)> WohnungBearbeiten;
    /// Back and next: the contract list's row before (−1) or after (+1) the current; nothing at its end.
    std::function<std::optional<std::pair<int, int>>(int richtung)> Nachbar;
    /// Prints the contract sheet with the letting window's report component.
    std::function<void(const sev::VertragsDruck& druck, const QString& titel)> Drucken;
    /// "&Kontoauszug": the statement of the contract shown (set by the letting window; without it
    /// the button stays off).
    std::function<void(int onr, int sevKnr)> Kontoauszug;

    // --- Controls -----------------------------------------------------------------------------------
    QLabel* UeberschriftLabel = nullptr;
    QTreeWidget* Baum = nullptr;
    QStackedWidget* Seiten = nullptr;
    QLabel* HausLabel = nullptr;
    QLabel* EinheitLabel = nullptr;
    QLabel* EigentuemerLabel = nullptr;
    QPushButton* HausBtn = nullptr;
    QPushButton* EinheitBtn = nullptr;
    QPushButton* EigentuemerBtn = nullptr;
    QLineEdit* BeginnEdit = nullptr;
    QLineEdit* EndeEdit = nullptr;
    QLineEdit* BelegNrEdit = nullptr;
    QPlainTextEdit* TextVorMemo = nullptr;
    QPlainTextEdit* TextNachMemo = nullptr;
    QComboBox* MietgutschriftCBox = nullptr;
    TNumberEdit* MietFestbetragEdit = nullptr;
    QWidget* MietArtenPanel = nullptr;
    std::array<QCheckBox*, 8> MietArten{};
    QComboBox* GarantieCBox = nullptr;
    QWidget* GarantiePanel = nullptr;
    TNumberEdit* MieteQmEdit = nullptr;
    QComboBox* FlaecheCBox = nullptr;
    QWidget* GarantiegeberPanel = nullptr;
    QLabel* GarantiegeberLabel = nullptr;
    QComboBox* VerwArtCBox = nullptr;
    QStackedWidget* VerwSeiten = nullptr;
    TNumberEdit* VerwProzEdit = nullptr;
    TNumberEdit* VerwMinEdit = nullptr;
    TNumberEdit* VerwMaxEdit = nullptr;
    TNumberEdit* VerwFestEdit = nullptr;
    QComboBox* VerwArtLsCBox = nullptr;
    QStackedWidget* VerwLsSeiten = nullptr;
    TNumberEdit* VerwProzLsEdit = nullptr;
    TNumberEdit* VerwMinLsEdit = nullptr;
    TNumberEdit* VerwMaxLsEdit = nullptr;
    TNumberEdit* VerwFestLsEdit = nullptr;
    QCheckBox* MwstCheck = nullptr;
    QComboBox* MwstCBox = nullptr;
    QWidget* VerwArtenPanel = nullptr;
    std::array<QCheckBox*, 8> VerwArten{};
    QLabel* VerwalterLabel = nullptr;
    QComboBox* HgWegCBox = nullptr;
    QLabel* HgAktionLabel = nullptr;
    QComboBox* HgAktionCBox = nullptr;
    QWidget* HgFestPanel = nullptr;
    QComboBox* HgSollCBox = nullptr;
    QLabel* HgMonatLabel = nullptr;
    QComboBox* HgMonatCBox = nullptr;
    TNumberEdit* HgBetragEdit = nullptr;
    QComboBox* SrlArtCBox = nullptr;
    QStackedWidget* SrlSeiten = nullptr;
    TNumberEdit* SrlProzEdit = nullptr;
    TNumberEdit* SrlMaxEdit = nullptr;
    TNumberEdit* SrlFestEdit = nullptr;
    std::array<QLabel*, 10> KontenLabels{};
    QPushButton* KontoauszugBtn = nullptr;
    std::array<QLabel*, 4> BankLabels{};        ///< owner, manager, association, letting bank
    std::array<QLabel*, 4> UnvollstaendigLabels{};
    QLabel* BankHinweisLabel = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* VorigerBtn = nullptr;
    QPushButton* NaechsterBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildVertragSeite();
    QWidget* buildMietSeite();
    QWidget* buildVerwSeite();
    QWidget* buildHausgeldSeite();
    QWidget* buildSrlSeite();
    QWidget* buildKontenSeite();
    QWidget* buildBankSeite();
    void LoadVertrag();
    void zeilenAktualisieren();
    void bankZeilenAktualisieren();
    void sichtbarkeit();
    void hgMonateFuellen(int hgSoll);
    void hgWegGeaendert();
    void knotenGeaendert(QTreeWidgetItem* item, QTreeWidgetItem* vorher);
    void wechsle(int richtung);
    [[nodiscard]] QTreeWidgetItem* knoten(sev::Knoten k) const;


    sev::VertragsSatz m_satz;
    /// The stored contract shown, held while the window edits it.
    std::unique_ptr<db::Zeilensperre> m_sperre;
    bool m_neu = false;
    bool m_offen = false;   ///< the contract has changes not saved or cancelled (the close question)
    bool m_gezeigt = false;
    bool m_fuellen = false;
    int m_hausArt = 0;
    int m_einheit = 0;
    int m_mwst19 = 0;
    QString m_hausZeile, m_einheitZeile, m_eigentuemerZeile, m_verwalterZeile, m_eigentuemerAnzeige;
};

} // namespace kovaro
