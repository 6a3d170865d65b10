#pragma once

#include "documents/serienbrief_daten.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kovaro {

/// "Bitte warten...": the progress window of runs over recipients, with a cancel button that the
/// run reads between recipients. One window at a time; while it is open, the mail component's
/// status lines show in `LabelSendStatus`.
class TSerienbrSplashForm : public QDialog, public SerienbriefFortschritt
{
    Q_OBJECT
public:
    /// A bar from 0 to `anzahl`, `LabelMax` "von " + anzahl.
    explicit TSerienbrSplashForm(int anzahl = 0, QWidget* parent = nullptr);
    ~TSerienbrSplashForm() override;

    /// The window open now (`SerienbrSplashForm`); nullptr when none is.
    [[nodiscard]] static TSerienbrSplashForm* aktuell();
    /// The window shown for a fill of `anzahl` recipients, as the merge grid asks for it.
    [[nodiscard]] static SerienbriefFortschrittStart starter(QWidget* parent = nullptr);

    QLabel* cxLabelUeberschrift;
    QLabel* LabelStatus;
    QProgressBar* ProgressBar;
    QLabel* LabelMax;
    QLabel* LabelSendStatus;
    QPushButton* cxButtonAbbruch;

    /// Set by the cancel button.
    bool Abbruch = false;

    void setMaximum(int anzahl);
    void setUeberschrift(const QString& text);

    // SerienbriefFortschritt
    void setText(const QString& text) override;
    void setStep(double schritt) override { m_schritt = schritt; }
    void StepIt() override;
    [[nodiscard]] bool Abgebrochen() override;

public Q_SLOTS:
    void cxButtonAbbruchClick();

private:
    void showSendStatus(const QString& text);

    double m_position = 0;
    double m_schritt = 1;
    std::function<void(const QString&)> m_alterStatus;
    bool m_hookGesetzt = false;
};

} // namespace kovaro
