#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/grid_layout.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kovaro {

class DataGrid;
class TSEVDlg;

/// The page "Abstimmliste Garantiemieten" of the letting window: guaranteed rents reconciled with
/// what was credited over chosen months; for the minimum-rent guarantee the difference becomes a
/// target posting against the guarantor.
class TSEVAbstimmSeite : public QWidget
{
    Q_OBJECT
public:
    explicit TSEVAbstimmSeite(TSEVDlg& sev, QWidget* parent = nullptr);
    ~TSEVAbstimmSeite() override;

    /// Reopens the list for house or mode, list kind and months; an unusable period shows its
    /// message and leaves the list as it was.
    void OpenAbstimmliste();
    /// "&Garantiegeber sollstellen".
    void SollstellenClick();
    /// "&Drucken".
    void DruckenClick();
    /// A new showing of the window asks again before a second guarantor run.
    void NeuGezeigt() { m_sollGestellt = false; }

    [[nodiscard]] bool mindestmiete() const;
    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const DatasetTableModel& model() const { return m_model; }

    QComboBox* AbstimmListeCB = nullptr;
    QComboBox* MonatVonCBox = nullptr;
    QComboBox* JahrVonCBox = nullptr;
    QComboBox* MonatBisCBox = nullptr;
    QComboBox* JahrBisCBox = nullptr;
    QWidget* PanelSollstellen = nullptr;
    QDoubleSpinBox* NumberEditAbstimm = nullptr;
    QLineEdit* MaskEditAbstimmSollDatum = nullptr;
    QPushButton* BitBtnAbstimmSollstellen = nullptr;
    QPushButton* BitBtnAbstimmPrint = nullptr;

private:
    void spaltenSetzen();
    [[nodiscard]] std::pair<int, int> aktuellerVertrag() const;

    TSEVDlg& m_sev;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    GridLayout m_spalten;
    bool m_sollGestellt = false;
    bool m_fuellen = true;
};

} // namespace kovaro
