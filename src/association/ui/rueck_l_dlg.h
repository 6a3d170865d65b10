#pragma once

#include "association/rueck_abrechnung.h"
#include "association/rueck_positionen.h"
#include "foundation/datasets/query_dataset.h"
#include "reports/bericht_kopf.h"
#include "reports/report_engine.h"
#include "statements/ruecklage_check.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kovaro {

class RibbonBar;
class SerienbriefFortschritt;

/// "Rücklagen": the reserves statement of the current house, one reserve position at a time, with
/// the balances over a chosen period; prints the annual part, single statements per owner (also as
/// PDF files filed in the archive) or the certificate for the owners' income tax.
class TRueckLDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRueckLDlg(QWidget* parent = nullptr);
    ~TRueckLDlg() override;

    /// Prepares and shows the window modally; writes the settings after it closes.
    void Execute();
    /// The preparation of Execute: false (after the message) when the house has no position.
    bool Vorbereiten();

    /// Shows position `index` of the list (the previous one is stored first) and computes it.
    void SelectPosition(int index);
    void ComputeBalances();
    void UpdateEndstand();
    /// Renames item `item` (1..6) through the field-rename dialog.
    void RenamePosition(int item);
    void PrintRuecklagen();
    /// "&Rücklagen-Bestandskonten bearbeiten".
    void BestandskontenClick();

    [[nodiscard]] int PositionNr() const { return m_pos.nr; }
    [[nodiscard]] const RueckLPosition& Position() const { return m_pos; }
    [[nodiscard]] QDate Von() const;
    [[nodiscard]] QDate Bis() const;
    [[nodiscard]] RueckLDruckArt DruckArt() const;

    // --- Hooks; the program's dialogs by default, tests replace them ------------------------------
    /// The single statements' owner choice: the chosen entries ("5_200400") and whether the archive
    /// box was ticked; false when cancelled.
    std::function<bool(const QDate& stichtag, QStringList& auswahl, bool& nachweis)> EigentuemerWahl;
    /// The report output: kind, whether through this window's own report component, the header.
    std::function<void(const QString& typ, bool eigenerDesigner, const reports::BerichtKopf& kopf)> BerichtDrucken;
    /// The notice of the reserve check.
    HinweisRuecklage Hinweis;
    /// The archive dialog of the evidence run: date, folder and portal release; nothing on cancel.
    struct NachweisWahl
    {
        QDate datum;
        std::optional<int> ordner;
        bool portal = false;
    };
    std::function<std::optional<NachweisWahl>(int anzahl)> NachweisDialog;
    /// The layout text of the evidence (the layout chosen last in the report selection).
    std::function<QString()> NachweisLayout;
    /// The progress window of the evidence run.
    std::function<std::unique_ptr<SerienbriefFortschritt>(int anzahl)> Fortschritt;
    /// The time that names the evidence files.
    std::function<QDateTime()> Jetzt;
    /// The rows of the last owner selection, kept for the evidence run and tests.
    QList<int> GewaehlteKonten;

    /// The window's own report component.
    [[nodiscard]] reports::ReportEngine& ReportDesignerDialog1() { return m_designer; }

    // --- Controls ---------------------------------------------------------------------------------
    RibbonBar* Ribbon = nullptr;
    QComboBox* ZeitCombo = nullptr;
    QDateEdit* VonEdit = nullptr;
    QDateEdit* BisEdit = nullptr;
    QComboBox* PositionCombo = nullptr;
    QCheckBox* WDatumCheck = nullptr;
    QCheckBox* NullWertCheck = nullptr;
    QLabel* AnfstandLabel = nullptr;
    QLabel* AnfstandHinweis = nullptr;
    QLabel* ZufLabel = nullptr;
    QLabel* EntnLabel = nullptr;
    std::array<QLabel*, 6> PosNameLabel{};
    std::array<QCheckBox*, 6> PosCheck{};
    std::array<QLabel*, 6> PosLabel{};
    QLabel* EndstandLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    QLabel* BankLabel = nullptr;
    QComboBox* SchluesselCombo = nullptr;
    QDateEdit* AbrDatumEdit = nullptr;
    QRadioButton* EinzelRadio = nullptr;
    QRadioButton* JahresRadio = nullptr;
    QRadioButton* BescheinigungRadio = nullptr;
    QCheckBox* EinzelnNullCheck = nullptr;
    QPushButton* BestandskontenBtn = nullptr;

    /// Closing stores the key and writes the settings.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void baueRibbon();
    QWidget* bauSeite();
    void zeigen();
    void zeitraumArtGewaehlt(int art);
    void datumGeaendert();
    void schluesselGewaehlt();
    [[nodiscard]] int schluessel() const;
    void schliessen();
    void nachweiseErstellen(const reports::BerichtKopf& kopf);
    void fehler(const QString& text, const std::exception& e);

    QList<RueckPosEintrag> m_positionen;
    RueckLPosition m_pos;
    RueckLEinstellungen m_einst;
    int m_onr = 0;
    bool m_fuellen = false;
    bool m_vorbereitet = false;
    QueryDataset m_posDaten;
    reports::ReportEngine m_designer;
};

} // namespace kovaro
