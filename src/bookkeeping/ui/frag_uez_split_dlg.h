#pragma once

#include "bookkeeping/payment_receipt.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Überzahlung": onto which payment type the overpayment of several paid open items is booked
/// when the last of them is split.
class TFragUEZSplitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFragUEZSplitDlg(QWidget* parent = nullptr);

    /// The slot chosen among `ziele` (the first preselected), or nothing on "&Abbruch".
    std::optional<int> Frage(const QList<ZahlartWahl>& ziele, Money ueberzahlung);

    QLabel* BetragLabel = nullptr;
    QComboBox* ZielCBox = nullptr;
    QPushButton* BuchenBtn = nullptr;
};

} // namespace kovaro
