#pragma once

#include "exchange/datev_journal.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace kovaro {

class DatasetTableModel;

/// "Primanota und DATEV-Export": the journal of one DATEV client for a period, its printout and
/// the export into the client's folder.
class TDatevExDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDatevExDlg(const DatevMandant& mandant, QWidget* parent = nullptr);
    ~TDatevExDlg() override;

    /// Rebuilds the journal for the period shown (nothing while the dialog sets its controls).
    void BuildJournal();
    void DruckenClick();
    void DatevExportBtnClick();
    void InfoClick();

    [[nodiscard]] int Anzahl() const;
    [[nodiscard]] QString StatusText() const;
    /// The grid's rows (sorted by date) as shown.
    [[nodiscard]] QTableView* Grid() const { return m_grid; }

    QComboBox* ZeitCBox;
    QDateEdit *VonMEdit, *BisMEdit;
    QLabel *VonLabel, *BisLabel, *StatusLabel;
    QCheckBox* ZehnTageCBox;
    QPushButton *InfoBtn, *DruckenBtn, *ExportBtn, *ZurueckBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueZeitraum();
    void zeitraumSetzen(int art);
    void datumGeaendert();

    DatevMandant m_mandant;
    std::unique_ptr<TDatevJournal> m_journal;
    DatasetTableModel* m_model;
    QSortFilterProxyModel* m_sortiert;
    QTableView* m_grid;
    bool m_journalAn = false;
};

} // namespace kovaro
