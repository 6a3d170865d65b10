#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "lettingmanagement/sev_ueb_last.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class QueryDataset;
class ReportDataset;

/// "Sammler": the ledger rows grouped under one collector number, with their sum and count, before
/// the collector is booked or deleted, or to look at one already created. Changes no data.
class TSEVSammlerDlg : public QDialog
{
    Q_OBJECT
public:
    /// How the posting page opens it.
    enum Verwendung { ZumBuchen, ZumLoeschen, ZumAnsehen };

    /// `liste` is the posting list (its current row is the collector's row), `sammler` the collector
    /// query; the dialog leaves the collector query open, the opener closes it.
    TSEVSammlerDlg(ReportDataset& liste, QueryDataset& sammler, QWidget* parent = nullptr);

    /// Opens collector `lbnr` in the given use: OK button, hint and mode flag (1 for booking).
    void Oeffnen(int lbnr, Verwendung verwendung);
    /// "&Drucken": the collector row into the results 1..4 and the report kind "TSEVSammlerDlg".
    void DruckenClick();

    [[nodiscard]] int Modus() const { return m_modus; }
    [[nodiscard]] const sev::SammlerSumme& Summe() const { return m_summe; }

    /// Prints report kind `typ` with the letting window's report component (set by the opener).
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;

    QPushButton* OKBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QLabel* HinweisLabel = nullptr;
    DataGrid* SammlerGrid = nullptr;
    DataGrid* ZeilenGrid = nullptr;

private:
    ReportDataset& m_liste;
    QueryDataset& m_sammler;
    DatasetTableModel m_oben;
    DatasetTableModel m_unten;
    sev::SammlerSumme m_summe;
    int m_lbnr = 0;
    int m_modus = 0;
};

} // namespace kovaro
