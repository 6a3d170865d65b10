#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kovaro {

/// "Ust.-Ausweis für gewerbliche Eigentümer": chooses one commercial owner of the last statement
/// run of a house, or all of them, for the detailed VAT statement.
class TEigUstAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEigUstAuswDlg(int onr, QWidget* parent = nullptr);

    /// The chosen owner's account, -1 for all commercial owners; valid after OK.
    [[nodiscard]] int Konto() const { return m_konto; }
    void OKBtnClick();

    QComboBox* ComboBox1 = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QRadioButton* EinerRadio = nullptr;
    QRadioButton* AlleRadio = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    int m_konto = -1;
};

} // namespace kovaro
