#pragma once

#include <QString>

namespace kovaro {

/// Where a long run reports how far it is: the progress window in the program, a recorder in tests.
/// The run sets the step (100 / number of steps) and calls StepIt once per item.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
    virtual void setText(const QString& text) = 0;
    virtual void setStep(double schritt) = 0;
    virtual void StepIt() = 0;
    /// Lets pending window events run; true once the user asked to stop. A run that can stop
    /// cleanly asks between its items; a reporter without a way to stop never asks to.
    [[nodiscard]] virtual bool Abgebrochen() { return false; }
};

/// What the gauge shows of a position: rounded, within 0..100.
[[nodiscard]] inline int GaugePosition(double position)
{
    return position <= 0 ? 0 : (position >= 100 ? 100 : int(position + 0.5));
}

} // namespace kovaro
