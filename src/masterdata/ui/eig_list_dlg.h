#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "masterdata/eig_adressen.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kovaro {

class DataGrid;
class SearchBox;
class TEigEditDlg;

/// "Eigentümerverwaltung": the owner address book, as management window ("&Zurück") and as
/// chooser ("&Auswahl") of the house, unit and letting dialogs.
class TEigListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEigListDlg(QWidget* parent = nullptr);
    ~TEigListDlg() override;

    /// In: the address to show first (−1 none); after "&Auswahl" the chosen one; after "A&bbruch" −1.
    int EigNr = -1;
    /// After "&Auswahl": "Name, Vorname", "Name" or "Unbelegt".
    QString AuswahlText;
    /// The preset remembered when the list was shown.
    int StartEigNr = -1;
    /// The house of the filter "<Objekt>".
    int FilterHaus = 0;

    /// Management window: OK reads "&Zurück"; chooser: "&Auswahl".
    void setAuswahlModus(bool auswahl);
    [[nodiscard]] bool auswahlModus() const;

    /// Reads the list again under the filters and the search.
    void LoadList();
    /// The list's query as the filters, the search and (for printing) the grid's order ask.
    [[nodiscard]] EigListeAbfrage abfrage(bool mitSortierung = false) const;
    /// Makes the address current (the first row when it is not listed).
    void LocateEigNr(int eigNr);

    // --- Commands the tests drive ------------------------------------------------------------------
    void AuswahlClick();
    void AbbruchClick();
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void DruckenClick();
    void ExportClick();
    void KarteClick();
    void SucheBeenden();

    /// The EIGNR of the current row; nothing when the list is empty.
    [[nodiscard]] std::optional<int> aktEigNr() const;
    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }
    [[nodiscard]] QString anzahlText() const;
    [[nodiscard]] QList<int> eigNummern() const;

    QComboBox* cxComboBoxAuswahl = nullptr;
    QComboBox* HausCBox = nullptr;
    QComboBox* cxComboBoxAktFrueher = nullptr;
    SearchBox* SuchEdit = nullptr;
    QPushButton* AlleBitBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* DelBtn = nullptr;
    QToolButton* TelBtn = nullptr;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] TEigEditDlg* editDlg() const { return m_edit; }
    [[nodiscard]] QueryDataset& dataset() { return m_dataset; }

    /// Shows the record dialog; tests replace it.
    std::function<int(TEigEditDlg& dlg, EigAdresse& adresse)> EditZeigen;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* buildFilter();
    QLayout* buildLeiste();
    void hausGewaehlt();
    void kontaktMenue();
    [[nodiscard]] QString feld(const QString& name) const;

    QueryDataset m_dataset;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    TEigEditDlg* m_edit = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_anzahl = nullptr;
    QPushButton* m_hausButton = nullptr;
    QPushButton* m_brief = nullptr;
    QPushButton* m_import = nullptr;
    bool m_bereit = false;
};

/// The owner address book as chooser, preset to `eigNr`: the chosen address, or nothing.
std::optional<int> EigentuemerWaehlen(QWidget* parent, int eigNr);
/// The owner address book as management window.
void EigentuemerVerwalten(QWidget* parent);

} // namespace kovaro
