#pragma once

#include "foundation/money.h"
#include "lettingmanagement/sev_ueb_last.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Überweisung" / "Lastschrift": corrects the amount and purpose of one open order of the letting
/// ledger before the bank file is written, and opens the payee's master data.
class TSEVUebLastEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSEVUebLastEditDlg(QWidget* parent = nullptr);

    /// Fills the dialog: the order kind, the payer line (the letting bank), the payee with its kind
    /// and record number, the amount (shown without sign) and the purpose.
    void Setze(bool ueberweisung, const QString& auftraggeber, const sev::Gegenkonto& empfaenger, Money betrag,
               const QString& zweck);

    /// "&Speichern": the two checks, then OK.
    void SpeichernClick();
    /// "Stammdaten": the payee's master data dialog by kind; on OK the payee shows the new data.
    void StammdatenClick();

    [[nodiscard]] Money Betrag() const;
    [[nodiscard]] QString Zweck() const;
    [[nodiscard]] const sev::Gegenkonto& Empfaenger() const { return m_empf; }

    /// Opens the payee's master data (kind, record number); true on OK, `id` gets the chosen record.
    /// The window sets the program's dialogs; tests replace it.
    std::function<bool(int art, int& id)> StammdatenBearbeiten;

    QLabel* AuftraggeberLabel = nullptr;
    QGroupBox* EmpfGroup = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    QLabel* BlzLabel = nullptr;
    QLabel* BankLabel = nullptr;
    QPushButton* StammdatenBtn = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QLineEdit* ZweckEdit = nullptr;

private:
    void zeigeEmpfaenger();

    sev::Gegenkonto m_empf;
    bool m_ueberweisung = true;
};

} // namespace kovaro
