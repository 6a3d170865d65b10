#pragma once

#include "foundation/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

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
    /// "&Abbruch", shown only for a run that can stop cleanly (AbbruchAnbieten).
    QPushButton* AbbruchBtn;

    /// For a run that asks Abgebrochen() between its items: shows "&Abbruch" (Esc does the same)
    /// and keeps the other windows from input while the run lets events through. Before show().
    void AbbruchAnbieten();

    void setText(const QString& text) override;
    void setStep(double schritt) override { Schritt = schritt; }
    /// Position += Schritt; the gauge shows the rounded position.
    void StepIt() override;
    /// With "&Abbruch" offered: lets the window take clicks, then whether it was pressed.
    [[nodiscard]] bool Abgebrochen() override;

public Q_SLOTS:
    void reject() override;

private:
    bool m_abbruch = false;
};

} // namespace kovaro
