#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "lettingmanagement/sev_soll_buchen.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace kovaro {

class DataGrid;
class QueryDataset;
class TSEVDlg;

/// The tab "Sollstellungen buchen" of the letting window: the ledger rows not yet posted, per bank
/// account or sort code, entered, changed, deleted, posted one by one or as a batch into the books,
/// and printed as a list.
class TSEVSollBuSeite : public QWidget
{
    Q_OBJECT
public:
    /// With `mietueberschuss` the tab "Mietüberschuß buchen": the surplus payouts (status 4 and 5) are
    /// posted, deleted and printed; new rows and changes belong to the monthly run's tab.
    explicit TSEVSollBuSeite(TSEVDlg& sev, QWidget* parent = nullptr, bool mietueberschuss = false);
    ~TSEVSollBuSeite() override;

    /// Fills the bank combo ("BLZ" or "Konto") and selects its first item.
    void FillSollBuBanken();
    /// Reopens the list for the chosen bank or sort code, positioned on ledger row `bnr` (-1: first).
    void OpenSollBuListe(int bnr = -1);
    /// The tab shown: banks and list.
    void Aktualisieren();
    /// The date check of the posting date; true when it is a valid date.
    bool CheckDatumEdit();

    void NeueSollstellungClick();
    void SollstellungAendernClick();
    void SollDelClick();
    /// "&Manuell buchen": posts the current row through the change dialog or the collector window.
    /// True when it was posted.
    bool BookSollstellung();
    void SollBuStapelClick();
    void SollBuPrintClick();

    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    /// The ledger row of the current list row (-1 none).
    [[nodiscard]] int aktuelleBnr() const;
    /// What the posting takes from the books' state (date of the page, voucher and statement options).
    [[nodiscard]] sev::SevBuchenKontext kontext(const QDate& datum) const;

    QComboBox* SollBuBankArtCBox = nullptr;
    QComboBox* SollBuBankCBox = nullptr;
    QLineEdit* SollBuDatumMaskEdit = nullptr;
    QStackedWidget* NotebookSollBuDatumStatus = nullptr;
    QLabel* LabelSollBuStatus = nullptr;
    QProgressBar* ProgressBarSollBu = nullptr;
    QPushButton* NeueSollstellungBitBtn = nullptr;
    QPushButton* SollstellungAendernBitBtn = nullptr;
    QPushButton* SollDelBitBtn = nullptr;
    QPushButton* SollBuStapelBitBtn = nullptr;
    QPushButton* SollBuEinzelnBitBtn = nullptr;
    QPushButton* SollBuPrintBitBtn = nullptr;
    QPushButton* KontoauszugBtn = nullptr;
    QPushButton* VertragsdatenBtn = nullptr;

private:
    [[nodiscard]] bool listeLeer() const;
    [[nodiscard]] sev::SevSollListenZeile aktuelleZeile() const;
    [[nodiscard]] QDate buchungsDatum() const;
    void nachAenderung(int row);

    [[nodiscard]] QueryDataset& liste() const;
    [[nodiscard]] int& blzEinstellung();

    TSEVDlg& m_sev;
    bool m_mu = false;
    sev::SevSollBuBankwahl m_banken;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    bool m_fuellen = false;
};

} // namespace kovaro
