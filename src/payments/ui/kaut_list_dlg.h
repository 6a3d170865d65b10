#pragma once

#include "payments/kautionen.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

class DatasetTableModel;
class QueryDataset;
class TBuKautListDlg;

/// "Kautionsliste Bewohner": the residents with an agreed deposit, by house, tenancy period and
/// settlement, with their deposit accounts, the printed list and reminders for open deposits. The
/// list is the list data module's `KautListProcIBQuery`, which the printouts read as well.
class TKautListDlg : public QDialog
{
    Q_OBJECT
public:
    /// `iniPfad` empty: the user's KOVA.INI.
    explicit TKautListDlg(QWidget* parent = nullptr, const QString& iniPfad = QString());
    ~TKautListDlg() override;

    /// Fills the choices from the stored settings and runs the list.
    void FormShow();
    /// Re-runs the list with the current choices.
    void Laden();
    void BearbeitenClick();
    void DruckenClick();
    void MahnenClick();
    void ZeitraumChange();

    [[nodiscard]] KautionslistenFilter Filter() const;
    [[nodiscard]] int Anzahl() const;
    /// House and account of a row.
    [[nodiscard]] std::pair<int, int> Zeile(int row) const;

    /// The deposit account of a row, modally; true after OK. Tests replace it.
    std::function<bool(TBuKautListDlg& dlg)> KontoZeigen;
    /// The printout of a report kind.
    std::function<void(const QString& berichtTyp, const reports::BerichtKopf& kopf)> Drucken;

    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QComboBox* ZeitraumCBox = nullptr;
    QDateEdit* VonEdit = nullptr;
    QDateEdit* BisEdit = nullptr;
    QRadioButton* AbgerechnetRB = nullptr;
    QRadioButton* NichtAbgerRB = nullptr;
    QRadioButton* AlleRB = nullptr;
    QRadioButton* OffenRB = nullptr;
    QCheckBox* LeerstandCheckBox = nullptr;
    QTableView* Grid = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* MahnenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildAuswahl(QVBoxLayout* root);
    reports::BerichtKopf kopf() const;
    QueryDataset& liste();
    void einstellungenSchreiben();

    QString m_iniPfad;
    std::unique_ptr<QueryDataset> m_eigeneListe;
    DatasetTableModel* m_model = nullptr;
    bool m_intern = false;
    bool m_geschrieben = false;
};

} // namespace kovaro
