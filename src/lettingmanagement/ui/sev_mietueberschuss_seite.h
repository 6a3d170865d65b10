#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "lettingmanagement/sev_ueberschuss.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kovaro {

class DataGrid;
class TSEVDlg;
class TSEVSollBuSeite;

/// The page "Mietüberschuß überweisen" of the letting window: the surplus of every contract at a
/// cut-off date with the payout rows it creates, the transfers of those payouts to the owners, and
/// their posting into the books.
class TSEVMietueberschussSeite : public QWidget
{
    Q_OBJECT
public:
    explicit TSEVMietueberschussSeite(TSEVDlg& sev, QWidget* parent = nullptr);
    ~TSEVMietueberschussSeite() override;

    /// Entering the page: the first tab, the threshold of the contract list and the surpluses.
    void Betreten();
    /// Leaving it: the contract list shows every contract again.
    void Verlassen();
    /// Recomputes the surplus of every contract of the contract list and lists those above the minimum.
    void BerechneUeberschuesse();
    /// "&Mietüberschuß sollstellen".
    void MietUeberschussSollstellenClick();
    /// The bank combo and the list of the transfer tab.
    void FillMUUebBanken();
    void OpenMUUebListe(int bnr = -1);
    void UebErstellenClick();
    void UebBearbeitenClick();
    void UebLoeschenClick();
    void UebListeDruckenClick();

    [[nodiscard]] int anzahlVertraege() const { return m_vertraege.rowCount(); }
    [[nodiscard]] int anzahlUeberweisungen() const { return m_ueb.rowCount(); }
    [[nodiscard]] DataGrid* vertragsGrid() const { return m_vertragsGrid; }
    [[nodiscard]] DataGrid* uebGrid() const { return m_uebGrid; }
    [[nodiscard]] TSEVSollBuSeite* buchenSeite() const { return m_buchen; }

    QTabWidget* PageControlMietgutschrift = nullptr;
    QLineEdit* DatumStichtagMaskEdit = nullptr;
    QDoubleSpinBox* MinBetragNumberEdit = nullptr;
    QLabel* LabelStatus = nullptr;
    QProgressBar* ProgressBarStatus = nullptr;
    QPushButton* BitBtnMietUeberschussSollstellen = nullptr;
    QComboBox* ComboBoxMUBLZKonto = nullptr;
    QComboBox* ComboBoxMUUebBank = nullptr;
    QComboBox* ComboBoxMUUebArt = nullptr;
    QLineEdit* MaskEditMUUebDatum = nullptr;
    QTabWidget* UebTabs = nullptr;

private:
    QWidget* buildSollstellen();
    QWidget* buildUeberweisen();
    void tabGewechselt(int index);
    [[nodiscard]] QDate stichtag() const;
    [[nodiscard]] int uebZeile() const;

    TSEVDlg& m_sev;
    DatasetTableModel m_vertraege;
    DatasetTableModel m_ueb;
    DataGrid* m_vertragsGrid = nullptr;
    DataGrid* m_uebGrid = nullptr;
    TSEVSollBuSeite* m_buchen = nullptr;
    sev::MuBankwahl m_banken;
    bool m_fuellen = true;
};

} // namespace kovaro
