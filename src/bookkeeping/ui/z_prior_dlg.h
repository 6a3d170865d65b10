#pragma once

#include "foundation/money.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kovaro {

class TNumberEdit;

/// "Abweichende Zahlung aufteilen": asks for the payment that deviates from the open amount; the
/// split over the payment types by their priority is the core's (`TZPriorAufteilen`).
class TZPriorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TZPriorDlg(QWidget* parent = nullptr);

    /// Shows the dialog with the house caption, the "Soll:" text and the payment sum `s` preset:
    /// the payment typed, or nothing on cancel.
    std::optional<Money> Frage(const QString& hausCaption, const QString& sollText, Money s);

    QGroupBox* HausGroup = nullptr;
    QLabel* SollLabel = nullptr;
    TNumberEdit* ZahlungEdit = nullptr;
    QPushButton* AufteilenBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
};

} // namespace kovaro
