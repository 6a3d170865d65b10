#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kovaro {

/// "Zahlungen für Haus und Konto auswählen": the house and account filter of the payment
/// scheduler. The caller sets `Haus` and `Konto` (-1 all), shows the form and reads both after OK.
class THKAuswForm : public QDialog
{
    Q_OBJECT
public:
    explicit THKAuswForm(QWidget* parent = nullptr);

    int Haus = -1;
    int Konto = -1;

    /// What activation does: the houses with the given one (else the first) and its accounts.
    void Vorbereiten();
    /// The expense and creditor accounts of the house in the house field, the given one preselected.
    void FillKonten();
    /// A house chosen in the list or through the picker: one house, its accounts.
    void HausGewaehlt();
    void HausAuswClick();
    /// "&Auswahl": reads house and account and closes with OK.
    void OKBtnClick();

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* HausCBox = nullptr;
    QToolButton* btnHausAusw = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLabel* KtoLabel = nullptr;
    QComboBox* KtoCBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void kontoTeilFreigeben();
    bool m_bereit = false;
};

} // namespace kovaro
