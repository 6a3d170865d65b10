#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class DatasetTableModel;

/// "DATEV - Liste der Mandanten": the DATEV clients with new, edit, delete and the way to a
/// client's journal and export.
class TDManListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDManListDlg(QWidget* parent = nullptr);
    ~TDManListDlg() override;

    /// Reads the clients anew, shows their count and goes to client `nr` (-1: stays at the top).
    void RefreshList(int nr);
    /// The client of the current row; -1 when the list is empty.
    [[nodiscard]] int AktMandant() const;
    [[nodiscard]] int Anzahl() const;

    QPushButton *NeuBtn, *BearbeitenBtn, *LoeschenBtn, *PrimanotaBtn, *ZurueckBtn;
    QLabel* StatusLabel;

    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void PrimanotaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    DataGrid* m_grid;
    DatasetTableModel* m_model;
    QList<int> m_nummern; ///< NR of each row of the grid's model
};

} // namespace kovaro
