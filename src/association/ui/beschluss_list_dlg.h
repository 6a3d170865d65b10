#pragma once

#include "association/beschluss_sammlung.h"
#include "reports/report_engine.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kovaro {

class DataGrid;
class ResultTableModel;
class TBeschlussDlg;
class TDocPreview;

/// "Beschlusssammlung: Beschlüsse und Regelungen": the resolutions of a house, filtered by period,
/// kind, editor, keyword and a search in topic and wording; new, edit, copy, print and export.
class TBeschlussListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBeschlussListDlg(QWidget* parent = nullptr);
    ~TBeschlussListDlg() override;

    /// The house the list opens with (the main window's current house).
    int ONR = 0;
    /// Prepares the filters, fills the list and shows the window modally.
    int Execute();
    /// What Execute does before showing: bounds, houses, the stored period kind and the list.
    void Vorbereiten();

    /// The filters as they stand.
    [[nodiscard]] BeschlussFilter Filter() const;
    /// Refills the grid from the filters; a from date after the to date keeps the rows.
    void FillList();

    void PrintBtnClick();
    void EditBtnClick();
    void NeuBtnClick();
    void KopieBtnClick();
    void ExportBtnClick();
    void FindeBtnClick();
    void AlleBtnClick();

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const ResultTableModel& model() const { return *m_model; }
    [[nodiscard]] TBeschlussDlg* beschlussDlg() const { return m_dlg; }
    /// The layout choice of "&Drucken" (tests replace it): runs the report selection for the kind
    /// with the list's report component.
    std::function<void(reports::ReportEngine& designer)> Berichtsauswahl;
    /// The list's report component.
    [[nodiscard]] reports::ReportEngine& designer() { return m_designer; }

    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonEdit = nullptr;
    QLabel* BisLabel = nullptr;
    QDateEdit* BisEdit = nullptr;
    QComboBox* ArtCBox = nullptr;
    QComboBox* BearbCBox = nullptr;
    QComboBox* StichwortCBox = nullptr;
    QLineEdit* SuchEdit = nullptr;
    QPushButton* FindeBtn = nullptr;
    QPushButton* AlleBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* EditBtn = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* KopieBtn = nullptr;
    QPushButton* ExportBtn = nullptr;
    QLabel* StatusLabel = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* baueFilter();
    void zeitraumGewaehlt();
    void datumGeaendert();
    void dialogVorbereiten();
    /// Adds the keyword of resolution `lfdnr` to the keyword filter when it is new.
    void stichwortAufnehmen(int lfdnr);
    void anzahlZeigen();
    [[nodiscard]] int aktuelleNr() const;
    [[nodiscard]] int haus() const;

    std::unique_ptr<ResultTableModel> m_model;
    DataGrid* m_grid = nullptr;
    TBeschlussDlg* m_dlg = nullptr;
    TDocPreview* m_vorschau = nullptr;
    reports::ReportEngine m_designer;
    bool m_filterAktiv = false;
};

} // namespace kovaro
