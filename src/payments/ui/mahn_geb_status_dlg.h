#pragma once

#include "payments/mahnliste.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kovaro {

/// "Mahngebühren": whether the dunning letters of a letter run charge a fee and how; the choice is
/// kept per user (section `MahnGeb`) whether the dialog is confirmed or cancelled.
class TMahnGebStatusDlg : public QDialog
{
    Q_OBJECT
public:
    /// `iniPfad` empty: the user's KOVA.INI.
    explicit TMahnGebStatusDlg(QWidget* parent = nullptr, const QString& iniPfad = QString());
    ~TMahnGebStatusDlg() override;

    /// The choice as the controls show it.
    [[nodiscard]] MahngebuehrWahl Wahl() const;

    void RadioButtonClick();
    /// "&Weiter": refuses an incomplete choice with a message and stays open.
    void OKBtnClick();

    QRadioButton* RadioButton1 = nullptr; ///< "Keine Mahngebühren sollstellen"
    QRadioButton* RadioButton2 = nullptr; ///< "Mahngebühren"
    QCheckBox* SollCheckBox = nullptr;
    QCheckBox* FestbCheckBox = nullptr;
    QLabel* DatumLabel = nullptr;
    QDateEdit* cxDateEdit1 = nullptr;
    QPushButton* HeuteBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    QString m_iniPfad;
};

} // namespace kovaro
