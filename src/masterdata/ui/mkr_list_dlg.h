#pragma once

#include "foundation/datasets/dataset_table_model.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;

/// The templates' rows with the template picture in the column "SYMBOL".
class MusterListenModell : public DatasetTableModel
{
public:
    using DatasetTableModel::DatasetTableModel;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

/// "Musterkontenrahmen": the chart-of-accounts templates of the current country. In management mode
/// it edits a template's accounts through the account picker, renames and deletes templates; in
/// selection mode it returns the chosen template.
class TMKrListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMKrListDlg(QWidget* parent = nullptr);
    ~TMKrListDlg() override;

    bool Verwalten = false; ///< management mode, set by the caller before showing
    int MKRNR = -1;         ///< the chosen template after OK; -1 for an empty list
    int Vorschlag = -1;     ///< the template the list opens on (the first when -1 or gone)

    /// What showing does: the buttons of the mode and the list read.
    void Vorbereiten();
    /// Reads the templates again and moves to `mkrnr` (the first row when it is gone).
    void LoadListe(int mkrnr = -1);

    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* UmbenennenBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QLabel* AnzahlLabel = nullptr;
    [[nodiscard]] DataGrid* grid() const { return m_grid; }

public Q_SLOTS:
    void BearbeitenClick();
    void UmbenennenClick();
    void LoeschenClick();
    void OKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    /// The current template's number and name; false (after the message) for an empty list.
    bool aktuell(int& mkrnr, QString& name);
    MusterListenModell m_model;
    DataGrid* m_grid = nullptr;
};

} // namespace kovaro
