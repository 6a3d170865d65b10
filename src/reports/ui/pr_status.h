#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

/// "Druckstatus": the progress of a batch of printed statements, shown without being modal. The
/// caller writes the current step into the label and reads `Weiter` between two steps.
class TPrStatus : public QDialog
{
    Q_OBJECT
public:
    explicit TPrStatus(QWidget* parent = nullptr);
    bool Weiter = true;
    QLabel* lblDruckstatus = nullptr;
    QPushButton* AbbruchBtn = nullptr;
};

} // namespace kovaro
