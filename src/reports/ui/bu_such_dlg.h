#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;

namespace kovaro {

class DataGrid;
class ReportDataset;

/// "Buchung suchen": finds postings in the list on screen by amount, text and voucher number or by
/// bank-statement number and year; the caller goes to `GefundeneBNR` after OK.
class TBuSuchDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBuSuchDlg(QWidget* parent = nullptr);
    ~TBuSuchDlg() override;

    QString ListenArt;
    ReportDataset* DataSource1 = nullptr;
    QString BKontoText;
    QStringList TrefferBNR;
    int GefundeneBNR = -1;

    /// Shows or hides the tab "Kontoauszugs-Nr.".
    void SetAuszugTabSichtbar(bool sichtbar);

    void SuchenBtnClick();
    void GeheZuBtnClick();

    QTabWidget* Tabs = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QLineEdit* TextEdit = nullptr;
    QLineEdit* BelegEdit = nullptr;
    QLineEdit* AuszugEdit = nullptr;
    QComboBox* JahrCombo = nullptr;
    QPushButton* SuchenBtn = nullptr;
    QPushButton* GeheZuBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;
    [[nodiscard]] DataGrid* grid() const { return m_grid; }

private:
    void zeigeLeer(bool leer);

    DataGrid* m_grid = nullptr;
    QStandardItemModel* m_model = nullptr;
    QLabel* m_leer = nullptr;
    QWidget* m_auszugTab = nullptr;
};

} // namespace kovaro
