#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "masterdata/geraete.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kovaro {

class DataGrid;
class TLiegEdDlg;

/// "Geräteverwaltung": the equipment of a house or unit, filtered by house, unit, category and a
/// search in the names. The caller creates it with its record dialog, presets house and unit,
/// shows it modally and releases both.
class TLiegListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TLiegListDlg(QWidget* parent = nullptr);
    ~TLiegListDlg() override;

    /// The record dialog the list works with (not owned).
    void setEdDlg(TLiegEdDlg* dlg) { m_ed = dlg; }

    /// House and unit of the context (-1: all); set before showing, followed by the choices.
    int Onr = -1;
    int Enr = -1;

    /// Fills the choices from the context and loads the list (what showing the dialog does).
    void Vorbereiten();
    void LoadList();
    void HausGeaendert();
    void EinheitGeaendert();
    void SuchenClick();
    void AlleClick();
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void DruckenClick();

    /// The number of the focused record; nothing on an empty list.
    [[nodiscard]] std::optional<int> aktNr() const;
    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }
    [[nodiscard]] const DatasetTableModel& model() const { return m_model; }
    /// The house and unit chosen in the filter (-1 for "<alle>").
    [[nodiscard]] int gewaehltesHaus() const;
    [[nodiscard]] int gewaehlteEinheit() const;

    QComboBox* HausCombo = nullptr;
    QComboBox* EinheitCombo = nullptr;
    QComboBox* KategorieCombo = nullptr;
    QLineEdit* SuchEdit = nullptr;
    DataGrid* Grid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    TLiegEdDlg* m_ed = nullptr;
    DatasetTableModel m_model;
    bool m_guard = false;
};

/// Fills a house choice with "<alle>" first and the houses ("007 Name, Street") after it,
/// `onr` selected; and a unit choice of house `onr` with "<alle>" first, `enr` selected.
void FillGeraeteHausCombo(QComboBox* combo, int onr);
void FillGeraeteEinheitCombo(QComboBox* combo, int onr, int enr);
/// The number behind the current entry of such a choice (-1 for "<alle>").
[[nodiscard]] int GeraeteComboNummer(const QComboBox* combo);

} // namespace kovaro
