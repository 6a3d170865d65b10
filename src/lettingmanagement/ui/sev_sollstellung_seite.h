#pragma once

#include "lettingmanagement/sev_sollstellung.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace kovaro {

class TSEVDlg;
class TSSollStateDlg;

/// The tab "Automatische Sollstellung" of the letting window: month, year and posting date of the
/// monthly run, its two start buttons, its progress and the twelve month markers of the year.
class TSEVSollstellungSeite : public QWidget
{
    Q_OBJECT
public:
    TSEVSollstellungSeite(TSEVDlg& sev, TSSollStateDlg& sollState, QWidget* parent = nullptr);
    ~TSEVSollstellungSeite() override;

    /// The posting date's preset from the status row's SOLLTAG; called once at creation.
    void SollDatumVorbelegen(int sollTag);
    /// Recomputes the month states for the chosen year and redraws the markers.
    void UpdateMonatsstatus();
    /// The run: every contract of the month (`einzeln` false) or the one chosen contract.
    void RunSollstellung(bool einzeln, int onr, int sevKnr);
    /// "&Automatische Sollstellung starten".
    void StartClick();
    /// "&Vertrag manuell auswählen und sollstellen": the chooser preset to the current house.
    void EinzelvertragClick();
    /// The "?" button of month `monat` (1..12).
    void MonatStatusClick(int monat);

    [[nodiscard]] TSevSollstellung::MonatsZustand zustand(int monat) const { return m_lauf->Monatsstatus()[size_t(monat - 1)]; }
    [[nodiscard]] int Jahr() const;

    QComboBox* MonatCBox = nullptr;
    QComboBox* JahrCBox = nullptr;
    QDateEdit* MaskEditSollDatum = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* EinzelvertragBtn = nullptr;
    QPushButton* EinzelkontoBtn = nullptr;
    QPushButton* KontoauszugBtn = nullptr;
    QPushButton* VertragsdatenBtn = nullptr;
    QProgressBar* Fortschritt = nullptr;
    QLabel* FortschrittLabel = nullptr;
    std::array<QLabel*, 12> MonatBilder{};
    std::array<QToolButton*, 12> MonatFragen{};

private:
    TSEVDlg& m_sev;
    TSSollStateDlg& m_sollState;
    std::unique_ptr<TSevSollstellung> m_lauf;
};

} // namespace kovaro
