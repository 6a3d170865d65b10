#pragma once

#include "foundation/result_table_model.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class SearchBox;
class TBankEdDlg;

/// The asset accounts (bank accounts and cash boxes) of the houses: management list of the main
/// window and picker of the posting dialog, the house master data, the lists page and others. A
/// caller that sets the select button's caption to "&Auswahl" gets a picker (double click chooses);
/// any other caption makes it a management list (double click edits, no cancel button).
class TBankListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBankListDlg(QWidget* parent = nullptr);
    ~TBankListDlg() override;

    /// In: the account to position on (-1 none); out: the chosen one (-1 when the list was empty).
    int BankNr = -1;
    /// List only the accounts with the sort code FilterBLZ.
    bool NurBLZ = false;
    QString FilterBLZ;

    // Filled by a choice.
    QString KurzBez;
    QString AuswahlText; ///< name, sort code, account number, short name, separated by tabs
    QString AuswahlZeile;///< "name, BLZ code, Kto. number, short name"
    bool IstKeineBank = false;

    /// Reads the accounts of the chosen kind, house and search again.
    void RefreshList();
    void NeuClick();
    void AendernClick();
    void LoeschenClick();
    /// The select button: chooses (picker) or closes (management list).
    void AuswahlClick();

    /// Shows the asset-account editor; true when it saved. Tests replace it.
    std::function<bool(TBankEdDlg& editor)> EditorZeigen;

    QPushButton* AuswahlBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QComboBox* HausCombo = nullptr;
    QComboBox* ArtCombo = nullptr; ///< "Banken" (0), "Kassen" (1)

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] SearchBox* searchBox() const { return m_search; }
    [[nodiscard]] QLabel* anzahlLabel() const { return m_anzahl; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] bool pickerMode() const;
    void bearbeiten(bool neu);
    void sucheBeenden();

    ResultTableModel m_model;
    QList<int> m_haeuser; ///< house numbers of the house combo after "<alle Häuser>"
    DataGrid* m_grid = nullptr;
    SearchBox* m_search = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_endSearch = nullptr;
    QLabel* m_anzahl = nullptr;
    TBankEdDlg* m_editor = nullptr;
    bool m_bereit = false;
};

} // namespace kovaro
