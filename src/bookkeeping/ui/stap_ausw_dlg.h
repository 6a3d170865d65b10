#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace kovaro {

/// "Ein Konto auswählen": the accounts of the open-item list, one line each ("003<tab>B.001.01<tab>name"),
/// for the batch dialog's filter "&Ein Konto".
class TStapAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TStapAuswDlg(QWidget* parent = nullptr);

    /// "&Auswahl" (Ctrl+A): without a chosen line a message, and the picker stays open.
    void OKBtnClick();
    /// "A&bbruch" (Ctrl+B).
    void CancelBtnClick();
    /// The chosen line; empty when none.
    [[nodiscard]] QString Auswahl() const;

    QListWidget* KontoListe = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace kovaro
