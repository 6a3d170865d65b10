#pragma once

#include "statements/abr_empfaenger.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Zeitraum ändern": corrects the move-in and move-out of the person a gap names.
class TEinAusZeitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEinAusZeitDlg(QWidget* parent = nullptr);

    /// Shows the problem line and the account's own part of the period as stored.
    void Setzen(const QString& problemZeile, const EigenerZeitraum& gespeichert);
    /// The two edited dates.
    [[nodiscard]] EigenerZeitraum Zeitraum() const;

    QLabel* StatusLabel = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace kovaro
