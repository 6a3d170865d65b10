#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "payments/auto_sollstellung.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace kovaro {

class DataGrid;
class TSSollStateDlg;

/// "Automatische Sollstellung der vereinbarten Zahlungen": the month page (house or all houses,
/// month, year, posting date and a picture of each month's state) and, after a run, the list of
/// the target postings it created. The run is the core's AutomatischeSollstellung; the dialog only
/// gathers its inputs and shows its result.
class TASollstDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TASollstDlg(QWidget* parent = nullptr);
    ~TASollstDlg() override;

    /// Prepares the dialog and shows it modally; true when it closed with OK.
    bool Execute();
    /// What Execute does before showing: house list with the current house, years, month, posting
    /// texts and date, month pictures.
    void Vorbereiten();

    void OKBtnClick();
    void CancelBtnClick();
    void btnDruckenClick();
    /// The "?" beside month `monat` (1..12).
    void SpeedButtonClick(int monat);
    /// Re-reads the month flags of the chosen year and houses and shows them.
    void LoadMonatsStatus();

    /// The month status of a month (by default the dialog's TSSollStateDlg on SOLLGEST).
    std::function<void(int jahr, int monat, int haus)> MonatsStatusZeigen;
    /// Prints the result list under the header (by default through the report selection).
    std::function<void(const reports::BerichtKopf& kopf)> Drucken;

    [[nodiscard]] AutomatischeSollstellung& Kern() { return *m_kern; }
    [[nodiscard]] bool ListeSichtbar() const { return m_liste; }

    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QRadioButton* NurHRButton = nullptr;
    QRadioButton* AlleORButton = nullptr;
    QComboBox* MonatCBox = nullptr;
    QComboBox* JahrCBox = nullptr;
    QDateEdit* MaskEdit1 = nullptr;
    QLabel* MonatTitel = nullptr;
    std::array<QLabel*, 12> MonatBild{};
    std::array<QToolButton*, 12> SpeedButton{};
    QStackedWidget* Seiten = nullptr;
    QLabel* StatusLabel = nullptr;
    DataGrid* cxGridASollst = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* btnDrucken = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    class Fortschritt;
    QWidget* buildMonatsSeite();
    QWidget* buildListenSeite();
    void monatsBilder();
    void zurMonatsseite();
    /// On the result list: "weitere Sollstellungen?" back to the months, or close.
    void weiterOderSchliessen();
    void listeZeigen();
    void titel();
    [[nodiscard]] QList<int> gewaehlteHaeuser() const;
    [[nodiscard]] int gewaehltesHaus() const;

    std::unique_ptr<AutomatischeSollstellung> m_kern;
    std::unique_ptr<TSSollStateDlg> m_status;
    DatasetTableModel m_model;
    QList<int> m_haeuser;
    QString m_bSollText, m_eSollText;
    bool m_liste = false;
};

} // namespace kovaro
