#pragma once

#include "reports/bilanz.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace kovaro {

class DatasetTableModel;
class TKtoEdForm;

/// "Bilanz": the balance of every balance-sheet account of one house or of every house at a date,
/// assets and liabilities summed, an account's balance-sheet data editable, printed through the
/// report selection.
class TBilanzSchweizDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBilanzSchweizDlg(QWidget* parent = nullptr);
    ~TBilanzSchweizDlg() override;

    int ONR = 0; ///< the chosen house, 0 for "<Alle Häuser>"

    /// Reads the list for the chosen house and date. `kontoHalten`: stay on the account that was
    /// current (a date change), else the first row.
    void Laden(bool kontoHalten);
    /// "&Bearbeiten": the account editor on the current row's account in its own house.
    void BearbeitenClick();
    /// "&Drucken": the report selection in direct mode.
    void DruckenClick();

    [[nodiscard]] const BilanzSummen& Summen() const { return m_summen; }
    /// The dataset row of the grid's current row (-1 when none).
    [[nodiscard]] int aktuelleZeile() const;
    void setAktuelleZeile(int row);

    /// Runs the account editor modally; the program's default shows it. Tests drive it here.
    std::function<bool(TKtoEdForm& editor)> EditorZeigen;

    QComboBox* HausListCBox = nullptr;
    QToolButton* HausPickerBtn = nullptr;
    QDateEdit* DatumMEdit = nullptr;
    QTableView* Grid = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fuelleHaeuser();

    DatasetTableModel* m_model = nullptr;
    BilanzSummen m_summen;
    bool m_intern = false;
};

} // namespace kovaro
