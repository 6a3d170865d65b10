#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "lettingmanagement/sev_ueb_last.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kovaro {

class DataGrid;
class QueryDataset;
class TSEVDlg;

namespace reports {
class PrintTarget;
}

/// The tab "Überweisungen/Lastschriften (DTAUS)" of the letting window: the open ledger rows per
/// bank account or sort code as transfers and direct debits, edited or dropped one by one, and
/// turned into a DTAUS file or printed bank forms, with cover sheets and a printed list.
class TSEVUebLastSeite : public QWidget
{
    Q_OBJECT
public:
    explicit TSEVUebLastSeite(TSEVDlg& sev, QWidget* parent = nullptr);
    ~TSEVUebLastSeite() override;

    /// Fills the bank combo ("BLZ" or "Konto") and selects its first item.
    void FillUebLastBanken();
    /// Reopens both lists for the chosen bank or sort code and "Art:", with the counts in the tabs.
    void OpenUebLastListen();
    /// The tab shown: banks and lists.
    void Aktualisieren();

    /// The create button: file or forms for the list of the tab shown.
    void ErstellenClick();
    /// The rows of `liste` as a DTAUS file; true when written and the rows updated.
    bool WriteDtausDatei(QueryDataset& liste, bool ueberweisung, const QString& suffix);
    /// The rows of `liste` on bank forms; true when the user confirmed and the rows were updated.
    bool PrintUebLastFormulare(QueryDataset& liste, bool ueberweisung, const QString& datum);
    /// "&Bearbeiten" and a double click: the current row of `liste` through the edit dialog.
    void EditUebLast(bool ueberweisung, QueryDataset& liste);
    /// "&Löschen": the current row leaves the list.
    void MarkUebLastErledigt(bool ueberweisung, QueryDataset& liste);
    /// "Liste drucken".
    void ListeDruckenClick();
    /// "Ziel wählen".
    void ZielClick();

    [[nodiscard]] bool UeberweisungenAktiv() const;
    [[nodiscard]] QueryDataset& AktiveListe() const;
    /// The banks of the bank combo's current item.
    [[nodiscard]] QList<int> GewaehlteBanken() const;

    /// Where forms and cover sheets print (the program's printer; tests replace it).
    std::unique_ptr<reports::PrintTarget> Drucker;
    /// The list question after a file or the forms; the window sets the shared question.
    std::function<bool(bool ueberweisung)> ListeFragen;
    /// The edit dialog of one order: fills and shows it; true on "&Speichern" with the values.
    std::function<bool(bool ueberweisung, const QString& auftraggeber, sev::Gegenkonto& empf, Money& betrag, QString& zweck)>
        Bearbeiten;

    QComboBox* UebLastArtCBox = nullptr;
    QComboBox* BankUebLastCBox = nullptr;
    QLabel* KontoUebLabel = nullptr;
    QComboBox* KontoUebCBox = nullptr;
    QTabWidget* ListenTabs = nullptr;
    DataGrid* UebGrid = nullptr;
    DataGrid* LastGrid = nullptr;
    QComboBox* UebLastArtDTAPapierCBox = nullptr;
    QLineEdit* LSUebDatumEdit = nullptr;
    QLabel* OrtLabel = nullptr;
    QLineEdit* OrtEdit = nullptr;
    QPushButton* ErstellenBtn = nullptr;
    QPushButton* ListeBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* ZielBtn = nullptr;
    QPushButton* KontoauszugBtn = nullptr;
    QPushButton* VertragsdatenBtn = nullptr;

private:
    void listenTabGewechselt();
    void artGewechselt();
    [[nodiscard]] DataGrid* aktivesGrid() const;
    [[nodiscard]] bool datumPruefen();
    void einstellungenMerken();

    TSEVDlg& m_sev;
    sev::UebLastBankwahl m_banken;
    DatasetTableModel m_uebModel;
    DatasetTableModel m_lastModel;
    bool m_fuellen = false;
};

} // namespace kovaro
