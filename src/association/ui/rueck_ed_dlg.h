#pragma once

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/datasets/record_dataset.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

/// "Rücklagenposition": one reserve position of a house with its name, its addition and withdrawal
/// accounts, its liability account (with balance and opening balance) and the way to its reserve
/// bank accounts. A new position is posted at once, so that its reserve bank accounts can refer
/// to it; its list removes it again when the editor is cancelled.
class TRueckEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRueckEdDlg(QWidget* parent = nullptr);
    ~TRueckEdDlg() override;

    /// The house the positions belong to (set by the list).
    int Haus = 0;

    /// Creates a position, shows the dialog; the new number and name in any case, true when saved.
    bool NewRueckPos(QString& name, int& nr);
    /// Opens position `nr`, shows the dialog; the (possibly changed) name, true when saved.
    bool EditRueckPos(QString& name, int nr);

    /// The preparing halves of the two (without showing), for the list and the tests.
    void BeginNew();
    bool BeginEdit(int nr);
    [[nodiscard]] int Nummer() const { return m_nr; }
    [[nodiscard]] QString Name() const;

    void SpeichernClick();
    void AbbruchClick();
    void KontoAendernClick();
    void AnfangsbestandClick();
    void BestandskontenClick();
    /// Shows the liability account's balance.
    void KontostandZeigen();

    // --- The windows the editor opens; tests replace them -------------------------------------------
    /// The account picker on the house for a liability account: the chosen account, or nothing.
    std::function<std::optional<TKtoAuswDlg::TErgebnis>(int onr, int knr)> KontoWaehlen;
    /// The opening-balance dialog on the liability account.
    std::function<void(int onr, int knr, const QString& kontoText)> AnfangsbestandZeigen;
    /// The reserve bank accounts of the position in plain mode.
    std::function<void(int onr, int nr, const QString& caption)> BestandskontenZeigen;

    // --- Controls -----------------------------------------------------------------------------------
    QLineEdit* NameEdit = nullptr;
    QComboBox* KZufComboBox = nullptr;
    QComboBox* KEntnComboBox = nullptr;
    QLabel* KNRPNrLabel = nullptr;
    QLabel* KNRPLabel = nullptr;
    QToolButton* KontoBtn = nullptr;
    QLabel* KontoStandLabel = nullptr;
    QPushButton* AnfangsbestandBtn = nullptr;
    QPushButton* BestandskontenBtn = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildSachkonten(QVBoxLayout* root);
    void buildPassivkonto(QVBoxLayout* root);
    void kontenFuellen();
    void knrpZeigen();
    [[nodiscard]] std::optional<int> knrp() const;
    void schliessen();

    RecordDataset m_satz;
    bool m_neu = false;
    int m_nr = -1;
    int m_altZuf = -1;
    int m_altEntn = -1;
    int m_altKnrp = -1;
};

} // namespace kovaro
