#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/memory_dataset.h"
#include "masterdata/alte_personen.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;

/// "Liste der ausgezogenen Bewohner" / "Liste der früheren Eigentümer": the former persons of the
/// current house by unit and period; opens one in the unit dialog and undoes a change by deleting
/// the former person's account.
class TAltPListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAltPListDlg(QWidget* parent = nullptr);
    ~TAltPListDlg() override;

    /// Set by the caller: former residents (true) or former owners.
    bool Bewohner = true;

    /// Whether documents of the account are still published on the owners' portal; says so itself
    /// and returns true then. Installed by the main window; empty: nothing is published.
    static inline std::function<bool(int onr, int enr, int knr)> PortalDokumente;

    /// The unit dialog for the former person of account `knr` of house `onr` (-1 the current house,
    /// else with its caption `hausText`), walking through `navigation` (accounts); true when it
    /// returned true, `knr` then holds the account it showed last.
    static bool OpenFormerOccupant(QWidget* parent, int& knr, bool bewohner, const QList<int>& navigation, int onr = -1,
                                   const QString& hausText = QString());

    void LoadList();
    void BearbeitenClick();
    void LoeschenClick();
    void DruckenClick();
    /// The period kind chosen in the combo: dates, event combo, reload.
    void ZeitraumArtGeaendert();

    [[nodiscard]] const QList<AltePerson>& liste() const { return m_liste; }
    [[nodiscard]] int aktRow() const;
    void setAktRow(int row);

    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonMEdit = nullptr;
    QDateEdit* BisMEdit = nullptr;
    QComboBox* CBox1 = nullptr;
    QComboBox* AuszEinzComboBox = nullptr;
    QLabel* LabelAnzAusserhalb = nullptr;
    QLabel* StatusLabel = nullptr;
    [[nodiscard]] DataGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void datumGeaendert();
    void zeitraumSetzen(int art);
    [[nodiscard]] AltePersonenFilter filter() const;

    MemoryDataset m_dataset;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    QLabel* m_vonLabel = nullptr;
    QLabel* m_bisLabel = nullptr;
    QList<AltePerson> m_liste;
    bool m_guard = true;
    bool m_gezeigt = false;
};

} // namespace kovaro
