#pragma once

#include "payments/kautionen.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Kautionseintrag": one entry of a resident's deposit ledger, new or changed; saving commits, a
/// failed commit is rolled back and the dialog stays open.
class TBuKautEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBuKautEdDlg(Kautionskonto& konto, QWidget* parent = nullptr);

    /// New: today, no text, not a tenant payment. Edit: the entry's values.
    void Neu();
    void Bearbeiten(const KautionEintrag& e);
    /// "&Speichern": writes and commits; false (dialog open) when the amount is no number or the
    /// database refused.
    bool SpeichernClick();

    [[nodiscard]] const KautionEintrag& Eintrag() const { return m_eintrag; }

    QDateEdit* DatumEdit = nullptr;
    QComboBox* TextCBox = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QCheckBox* EinzahlungCheckBox = nullptr;
    QPushButton* SpeichernBtn = nullptr;

private:
    Kautionskonto& m_konto;
    KautionEintrag m_eintrag;
    bool m_neu = true;
};

} // namespace kovaro
