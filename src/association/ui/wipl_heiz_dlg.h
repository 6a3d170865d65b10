#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace kovaro {

class DatasetTableModel;
class QueryDataset;
class TNumberEdit;

/// "Geplante Heizkosten eingeben": the planned heating total of the new business year for a house
/// with an internal heating-cost statement, spread over the units by their last heating costs; a
/// single unit's amount can be changed. The total reaches the house when the window closes.
class TWiplHeizDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWiplHeizDlg(QWidget* parent = nullptr);
    ~TWiplHeizDlg() override;

    /// What showing does: the house's year and total, the heating side, the recomputed last costs.
    void Vorbereiten();
    void BerechnenBitBtnClick(); ///< "Umlegen"
    void AendernBitBtnClick();   ///< "Einzelne Position ändern"
    void OKBtnClick();           ///< "&Zurück"

    /// The unit list (`WiplIBQuery`).
    [[nodiscard]] QueryDataset& liste() { return *m_liste; }

    QLabel* HausLabel = nullptr;
    TNumberEdit* GeplantEdit = nullptr;
    QLabel* LetzteLabel = nullptr;
    QTableView* Grid = nullptr;
    QPushButton* BerechnenBitBtn = nullptr;
    QPushButton* AendernBitBtn = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void neuLaden();
    void zeigeSumme();

    std::unique_ptr<QueryDataset> m_liste;
    DatasetTableModel* m_model = nullptr;
    int m_onr = -1;
    bool m_bewohner = false;
    bool m_vorbereitet = false;
    QDate m_altBeginn;
    QDate m_altEnde;
};

} // namespace kovaro
