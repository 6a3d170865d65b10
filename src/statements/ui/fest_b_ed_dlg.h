#pragma once

#include "statements/abr_festbetraege.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kovaro {

/// "Festbeträge abrechnen": before a statement run the amounts of the cost accounts distributed by a
/// fixed-amount or meter key, proposed and corrected by the user, are stored in the accounts.
class TFestBEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFestBEdDlg(QWidget* parent = nullptr);

    /// The period whose balances the proposals read.
    void SetZeitraum(const QDate& von, const QDate& bis);
    /// Lists the accounts of side `seite` (7, 8, 9) with the run's key totals and shows the dialog;
    /// on "&Weiter" the amounts are written into the cost accounts (no commit). True lets the run
    /// go on: also when there is nothing to ask or the mode is a budget plan.
    [[nodiscard]] bool Execute(int seite, const AbrSchluessel& schluessel);

    /// The rows as the grid holds them now.
    [[nodiscard]] std::vector<FestbetragZeile> Zeilen() const;
    /// Fills the grid without showing the dialog.
    void Fuellen(const std::vector<FestbetragZeile>& zeilen, bool ustZeigen);

    QTableView* cxGridFestbed = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    void OKBtnClick();

    QStandardItemModel* m_model = nullptr;
    std::vector<FestbetragZeile> m_zeilen;
    QDate m_von, m_bis;
    bool m_ustZeigen = false;
};

} // namespace kovaro
