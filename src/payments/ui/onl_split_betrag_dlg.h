#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

class TNumberEdit;

/// "Teilbetrag der Splitbuchung eingeben": the amount of one part when a statement line is posted
/// as a split posting, with the line's amount, the parts entered so far and what remains.
class TOnlSplitBetragDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlSplitBetragDlg(QWidget* parent = nullptr);

    /// Set before showing: the line's amount and the sum of the parts already entered.
    double OnlineBetrag = 0;
    double SplitSumme = 0;
    /// The part amount after OK.
    [[nodiscard]] double Betrag() const { return m_betrag; }

    /// Fills the labels and puts 0 into the amount field (what showing the dialog does).
    void Vorbereiten();
    /// Leaving the amount field: what remains after the entered amount.
    void BetragVerlassen();
    void OKClick();

    QLabel* OnlineLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* VerbleibenLabel = nullptr;
    TNumberEdit* BetragEdit = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QString geld(double wert) const;
    double m_betrag = 0;
};

} // namespace kovaro
