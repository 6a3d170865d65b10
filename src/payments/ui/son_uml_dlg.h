#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "payments/sonderumlage.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class DataGrid;

/// "Haus …": a special levy on the owners of the current house. The total is shared by an owners'
/// key with the chosen rounding, posted as target postings (collected by direct debit, or paid back
/// by transfer orders for a negative total) and printed as a list or a circular letter. The rows and
/// the posting are the core's Sonderumlage; the dialog holds the inputs and shows the rows.
class TSonUmlDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSonUmlDlg(QWidget* parent = nullptr);
    ~TSonUmlDlg() override;

    /// Builds the rows for the current house and shows the dialog modally.
    void Execute();
    /// What Execute does before showing: keys, rows, distribution.
    void FormShow();
    /// Recomputes the distribution (on leaving the amount, on a new rounding or key).
    void BerechneSonUml();
    void SollBitBtnClick();
    void ListPrBitBtnClick();
    void BriefPrBitBtnClick();
    /// Closing: the computation's rows deleted, key and bounds saved.
    void FormClose();
    /// Ends the dialog through FormClose.
    void done(int r) override;

    /// Prints under the report kind (by default through the report selection).
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> Drucken;

    [[nodiscard]] Sonderumlage& Kern() { return *m_kern; }
    /// The total as entered (0 when the field holds no number).
    [[nodiscard]] Money Gesamtbetrag() const;

    QLineEdit* BetragNEdit = nullptr;
    QComboBox* USchlCBox = nullptr;
    QComboBox* RundenCBox = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QLineEdit* TextEEdit = nullptr;
    QLineEdit* EnterEdit1 = nullptr;
    QLabel* GesamtLabel = nullptr;
    DataGrid* Grid = nullptr;
    QPushButton* SollBitBtn = nullptr;
    QPushButton* ListPrBitBtn = nullptr;
    QPushButton* BriefPrBitBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QLabel* StatusLabel = nullptr;

private:
    QWidget* buildEingaben();
    void zeilenZeigen();
    void drucken(bool brief);
    [[nodiscard]] int schluesselNr() const;

    std::unique_ptr<Sonderumlage> m_kern;
    DatasetTableModel m_model;
    QList<SonUmlSchluessel> m_schluessel;
    int m_onr = 0;
    bool m_geschlossen = false;
    bool m_rechnet = false;
};

} // namespace kovaro
