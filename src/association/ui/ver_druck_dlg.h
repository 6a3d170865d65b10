#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kovaro {

class TVersStepDlg;

/// "Berichte drucken": the agenda, the attendance list and the ballot of the wizard's meeting.
class TVerDruckDlg : public QDialog
{
    Q_OBJECT
public:
    TVerDruckDlg(TVersStepDlg& assistent, QWidget* parent = nullptr);

    void btnTagOrdClick();
    void btnAnwLisClick();
    void btnStiZetClick();

    QLabel* TitelLabel = nullptr;
    QPushButton* btnTagOrd = nullptr;
    QPushButton* btnAnwLis = nullptr;
    QPushButton* btnStiZet = nullptr;
    QCheckBox* BeschreibungCheck = nullptr;
    QCheckBox* NurAbgestimmtCheck = nullptr;
    QPushButton* ZurueckBtn = nullptr;

private:
    QPushButton* druck(QLayout* spalte, int nr, const QString& text, void (TVerDruckDlg::*aktion)());

    TVersStepDlg& m_assistent;
};

} // namespace kovaro
