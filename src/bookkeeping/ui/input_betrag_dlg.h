#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

class TNumberEdit;

/// "Neuen Betrag eingeben": one amount, optionally not negative. Callers may change title, label,
/// entry kind and display format before showing it (the voucher number of a collective transfer).
class TInputBetragDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TInputBetragDlg(QWidget* parent = nullptr);

    /// Shows the amount and the dialog modally; `betrag` gets the edit's value when it closes.
    /// True on OK.
    bool InputBetrag(double& betrag, bool nichtNegativ);
    /// The preparation of InputBetrag without showing.
    void Vorbereiten(double betrag, bool nichtNegativ);
    /// "&Speichern": takes the edit's value; with the not-negative flag a negative value is refused.
    void SpeichernClick();

    QLabel* BetragLabel = nullptr;
    TNumberEdit* BetragEdit = nullptr;
    QPushButton* SpeichernBtn = nullptr;

private:
    bool m_nichtNegativ = false;
};

} // namespace kovaro
