#pragma once

#include "foundation/datasets/dataset_table_model.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class TDKtoEdDlg;

/// "DATEV-Kontenrahmen": the DATEV chart, limited to the accounts that fit a ledger class. It
/// chooses a DATEV account for the account editor and the assignment, and maintains the chart.
class TDKtoLisDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDKtoLisDlg(QWidget* parent = nullptr);
    ~TDKtoLisDlg() override;

    // Set by the caller before showing.
    int Klasse = 0;   ///< ledger class whose DATEV accounts are listed
    int VorNr = -1;   ///< DATEV number to preselect; -1 none

    /// Reads the list of the class, sets the caption and the count and preselects VorNr.
    void LoadDatevListe();
    /// Shows the list modally (LoadDatevListe first); true on OK.
    bool Zeigen();

    /// "A&uswahl": the current account becomes the result; closes with OK.
    void AuswahlClick();
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void DruckenClick();

    /// The chosen DATEV number after OK.
    [[nodiscard]] int Knr() const { return m_knr; }
    /// Runs the DATEV editor modally; the program's default shows it. Tests drive it here.
    std::function<int(TDKtoEdDlg& editor)> EditorZeigen;

    QPushButton* AuswahlBtn = nullptr;
    QLabel* AnzahlLabel = nullptr;
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const DatasetTableModel& model() const { return m_model; }
    [[nodiscard]] TDKtoEdDlg& editor() const { return *m_editor; }

protected:
    void done(int result) override;

private:
    /// The current row's DATEV number; 0 none.
    [[nodiscard]] int aktNr() const;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    TDKtoEdDlg* m_editor = nullptr;
    int m_knr = -1;
};

} // namespace kovaro
