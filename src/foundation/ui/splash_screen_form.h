#pragma once

#include "foundation/progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kovaro {

/// The window shown at once when the program starts, until the main window's shared dialogs exist.
/// While a first start makes the installation it shows how far that is.
class TSplashScreenForm : public QWidget, public ProgressReporter
{
    Q_OBJECT
public:
    explicit TSplashScreenForm(QWidget* parent = nullptr);

    /// Shows the window and paints it before the caller goes on with the start.
    void showAtOnce();

    void setText(const QString& text) override;
    void setStep(double schritt) override;
    void StepIt() override;

    [[nodiscard]] QLabel* statusLabel() const { return m_status; }
    [[nodiscard]] QProgressBar* gauge() const { return m_gauge; }

private:
    void paintNow();

    QLabel* m_status;
    QProgressBar* m_gauge;
    double m_position = 0;
    double m_step = 0;
};

} // namespace kovaro
