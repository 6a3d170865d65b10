#pragma once

#include "bookkeeping/buchungsvorlagen.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kovaro {

class DataGrid;
class TBuVorlEdDlg;

/// "Buchungsvorlagen": the posting templates of the view the posting dialog shows, of one house or
/// of all; a template is chosen, changed or deleted here.
class TBuVorlagDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBuVorlagDlg(QWidget* parent = nullptr);
    ~TBuVorlagDlg() override;

    // --- Set by the posting dialog before Vorbereiten ---------------------------------------
    bool Doppelt = false;   ///< double-entry view
    bool Einnahme = false;  ///< "E&innahme" ticked (bank view)
    int Haus = 0;           ///< house entry preselected

    /// The templates over BUCHVORL.
    QueryDataset BuchVorlIBDataSet;

    /// House box and captions for the inputs, then the list.
    void Vorbereiten();
    /// Reads the list again for the view and the chosen house.
    void LadeListe();
    /// The current template; nothing on an empty list.
    [[nodiscard]] std::optional<Buchungsvorlage> Aktuelle() const;
    void AuswahlClick();
    void AendernClick();
    void LoeschenClick();
    void HausPickClick();

    /// Shows the editor modally; by default exec (tests answer it).
    std::function<int(TBuVorlEdDlg&)> EditorAnzeigen;

    QComboBox* HausCBox = nullptr;
    QToolButton* HausPickBtn = nullptr;
    QLabel* HinweisLabel = nullptr;
    DataGrid* Grid = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QPushButton* AuswahlBtn = nullptr;
    QPushButton* AendernBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;

protected:
    void done(int result) override;

private:
    DatasetTableModel m_model;
    QList<int> m_hausNummern; ///< -1 first: all houses
    bool m_gezeigt = false;
};

} // namespace kovaro
