#pragma once

#include "foundation/result_table_model.h"
#include "foundation/ui/shared_dialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class SearchBox;

/// "Ein Haus auswählen": the shared house picker with its search. Callers set AktONR (the house to
/// position on) and NurWEG (only owners' associations) and show it modally; after OK AktONR is
/// the chosen house. One instance (`HausAuswDlg`) lives from its first use to the end of the run
/// and keeps its values.
class THausAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THausAuswDlg(QWidget* parent = nullptr);
    ~THausAuswDlg() override;

    int AktONR = -1;
    bool NurWEG = false;

    // The controls, for the tests.
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] SearchBox* searchBox() const { return m_search; }
    [[nodiscard]] QLabel* countLabel() const { return m_count; }
    [[nodiscard]] QLabel* hintLabel() const { return m_hint; }
    [[nodiscard]] QPushButton* endSearchButton() const { return m_endSearch; }

public Q_SLOTS:
    /// "Aus&wählen", a double click or Enter in the grid.
    void AuswahlBtnClick();
    /// "Suche beenden, alle anzeigen".
    void SucheBeendenClick();
    /// Runs the search typed into the search box (only focuses it while the placeholder shows).
    void SucheStarten();
    /// Reads the houses again (with the typed search) and positions on AktONR.
    void RunQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enterSearch();

    ResultTableModel m_model;
    DataGrid* m_grid;
    SearchBox* m_search;
    QLabel* m_hint;
    QPushButton* m_endSearch;
    QLabel* m_count;
};

/// The house picker of the run (created by the program block; null until then).
extern SharedDialog<THausAuswDlg> HausAuswDlg;

/// Picks a house for a house choice list whose items begin with the three-digit house number:
/// the shared picker is preset to the list's current house (all kinds of houses); after OK the
/// item of the chosen house is selected. True when one was chosen and found in the list.
bool PickHausForCombo(QComboBox* combo);

} // namespace kovaro
