#pragma once

#include "foundation/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kovaro {

/// The progress window of a batch run over open items: the overall bar with its counter ("1 von
/// 27") and the current item, and the bar of the collector in hand ("Sammel LEV: " "Nr. 1").
/// Shown without waiting and released by the run. As a ProgressReporter it drives the overall bar.
class TStartUpForm : public QDialog, public ProgressReporter
{
    Q_OBJECT
public:
    explicit TStartUpForm(QWidget* parent = nullptr);

    double Gesamt = 0;         ///< overall position 0..100
    double SchrittGesamt = 0;  ///< 100 / number of items
    double Sammler = 0;        ///< collector position 0..100
    double SchrittSammler = 0; ///< 100 / number of the collector's items

    /// Overall total += step; the bar shows it rounded.
    void StepGesamt();
    /// Collector total += step; the bar shows it rounded.
    void StepSammler();
    /// A new collector: its bar starts again.
    void ResetSammler();

    void setText(const QString& text) override;
    void setStep(double schritt) override { SchrittGesamt = schritt; }
    void StepIt() override { StepGesamt(); }

    QLabel* TitelLabel = nullptr;    ///< "Bitte warten, Sollstellungen werden gebucht"
    QLabel* ZaehlerLabel = nullptr;  ///< "1 von 27"
    QLabel* ZeileLabel = nullptr;    ///< the current item
    QProgressBar* GesamtBar = nullptr;
    QLabel* SammlerNrLabel = nullptr;   ///< "Nr. 1"
    QLabel* SammlerZeileLabel = nullptr;
    QProgressBar* SammlerBar = nullptr;

private:
    void zeigen();
};

} // namespace kovaro
