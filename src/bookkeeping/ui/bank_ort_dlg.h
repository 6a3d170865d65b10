#pragma once

#include "foundation/result_table_model.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace kovaro {

namespace db {
class UnitOfWork;
}

class DataGrid;
class SearchBox;
class TBankOrtEDlg;

/// The bank directory: the names (with sort codes) of one kind from which asset accounts, residents,
/// owners, suppliers and managers take their bank. Also the picker of a bank name: "&Auswahl"
/// returns the current entry. What the dialog changes is one unit of work from its first change
/// until it closes: closing commits it unless the caller keeps its transaction open.
class TBankOrtDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBankOrtDlg(QWidget* parent = nullptr);
    ~TBankOrtDlg() override;

    /// The directory's kind (0 banks, 1 cash boxes, 2 investment accounts); new entries get it.
    int Art = 0;
    /// In: the entry to position on; out after OK: the chosen entry.
    QString Bank;
    QString BLZ;
    QString KurzBez;
    /// The caller keeps the transaction open: closing does not commit.
    bool OhneCommit = false;

    /// Reads the entries of the kind again and positions on Bank (or BLZ).
    void RefreshList();
    void NeuClick();
    void AendernClick();
    void LoeschenClick();
    void AuswahlClick();

    /// Shows the entry editor; true when it saved. Tests replace it.
    std::function<bool(TBankOrtEDlg& editor)> EditorZeigen;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] QLabel* anzahlLabel() const { return m_anzahl; }
    [[nodiscard]] SearchBox* suche() const { return m_suche; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void bearbeiten(bool neu);
    /// Opens the dialog's unit of work before its first change.
    void aenderungBeginnen();
    /// The current row is a shipped bank code, not an entry of the directory.
    [[nodiscard]] bool ausDerBlzDatei() const;

    ResultTableModel m_model;
    SearchBox* m_suche = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_anzahl = nullptr;
    TBankOrtEDlg* m_editor = nullptr;
    std::unique_ptr<db::UnitOfWork> m_einheit;
};

/// Picks a bank name of the directory of `art`, preset with `bank` and `blz`; true with the chosen
/// name and sort code. `ohneCommit` keeps the caller's transaction open.
bool BankOrtWaehlen(QWidget* parent, int art, QString& bank, QString& blz, bool ohneCommit = false);

} // namespace kovaro
