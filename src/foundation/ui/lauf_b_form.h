#pragma once

#include "foundation/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kovaro {

/// "Bitte warten...": the progress window of long runs. The caller sets the text of Label1, sets
/// Position to 0 and Schritt to 100 / number of steps, shows it without waiting, calls StepIt once
/// per item and releases it at the end.
class TLaufBForm : public QDialog, public ProgressReporter
{
    Q_OBJECT
public:
    explicit TLaufBForm(QWidget* parent = nullptr);

    double Position = 0;
    double Schritt = 0;
    QLabel* Label1;
    QProgressBar* Gauge1;

    void setText(const QString& text) override;
    void setStep(double schritt) override { Schritt = schritt; }
    /// Position += Schritt; the gauge shows the rounded position.
    void StepIt() override;
};

} // namespace kovaro
