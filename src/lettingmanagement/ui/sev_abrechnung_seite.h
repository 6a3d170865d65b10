#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kovaro {

class TSEVDlg;

/// The page "Abrechnung mit Eigentümer" of the letting window: the contracts of a period with their
/// balances, chosen on the right and printed as statements for the owner or for the manager.
class TSEVAbrechnungSeite : public QWidget
{
    Q_OBJECT
public:
    explicit TSEVAbrechnungSeite(TSEVDlg& sev, QWidget* parent = nullptr);
    ~TSEVAbrechnungSeite() override;

    /// Entering the page: the period the first time, then the list.
    void Betreten();
    /// Rebuilds the list of contracts with their period sums (stored on each contract).
    void FillAbrechnungsliste();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    /// "&Abrechnung starten".
    void AbrechnenClick();
    /// House and contract of the entry the two contract buttons use; zeros without any entry.
    [[nodiscard]] std::pair<int, int> gewaehlterVertrag() const;

    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonMaskEdit = nullptr;
    QDateEdit* BisMaskEdit = nullptr;
    QRadioButton* RadioButtonEig = nullptr;
    QRadioButton* RadioButtonVerw = nullptr;
    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QPushButton* BitBtnAbrechnen = nullptr;
    QLabel* LabelKeineAbrechnungen = nullptr;

private:
    void zeitraumSetzen(int art);
    void datumGeaendert();
    void verschiebe(QListWidget* von, QListWidget* nach, bool alle);
    void knoepfeSetzen();

    TSEVDlg& m_sev;
    QLabel* m_vonLabel = nullptr;
    QLabel* m_bisLabel = nullptr;
    bool m_erstesMal = true;
    bool m_fuellen = true;
};

} // namespace kovaro
