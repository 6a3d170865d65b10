#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;

namespace kovaro {

/// "Eingeben": the house's ledger account for an asset account being linked to it, 1000..1099 for
/// a cash box, 1200..1299 for a bank; the free tens of the range are offered.
class TBankKNRInputDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBankKNRInputDlg(QWidget* parent = nullptr);

    bool IsKasse = false;
    /// The ledger accounts the house's links use already.
    QList<int> Belegt;
    /// The chosen account after OK.
    int Konto = 0;

    QLabel* BankLabel = nullptr; ///< the asset account's description line, set by the caller
    QComboBox* KNRCBox = nullptr;

    /// Fills the proposals for the range (what showing the dialog does).
    void Vorbereiten();
public Q_SLOTS:
    void SpeichernClick();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kovaro
