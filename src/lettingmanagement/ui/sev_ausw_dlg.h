#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kovaro {

class DataGrid;
class SearchBox;

/// "Einen Vertrag auswählen": picks one letting contract by house, contract state and owner name.
/// The letting window creates it once and fills its house list; the preset and the choice survive
/// between uses.
class TSEVAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSEVAuswDlg(QWidget* parent = nullptr);
    ~TSEVAuswDlg() override;

    /// In: the preset; out (after OK): the choice.
    int ONR = 0;
    int SEVKNR = 0;

    /// Rebuilds the list from the filters (only once the dialog is shown).
    void LoadVertraege();
    /// "&Auswählen", a double click or Enter in the grid.
    void AuswaehlenClick();
    /// Enter in the search box or the magnifier.
    void SucheStarten();
    /// "Suche beenden, alle anzeigen".
    void SucheBeenden();
    /// The house list picker "Erweiterte Haus-Auswahl".
    void HausPickerClick();

    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }

    QComboBox* HausCBox = nullptr;
    QRadioButton* ObjektRButton = nullptr;
    QRadioButton* AlleRButton = nullptr;
    QComboBox* VertraegeCBox = nullptr;
    SearchBox* SuchEdit = nullptr;
    QPushButton* SucheBeendenBtn = nullptr;
    QLabel* HinweisLabel = nullptr;
    [[nodiscard]] DataGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void hausGewaehlt();
    void sucheBetreten();

    QueryDataset m_liste;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    int m_haus = 0;
    bool m_gezeigt = false;
    bool m_fuellen = false;
};

} // namespace kovaro
