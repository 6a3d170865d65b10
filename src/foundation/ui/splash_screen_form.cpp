/*
 * Builds the fixed-size start window and keeps it painted while the start blocks the event loop.
 * setText and StepIt both end in paintNow, so their changes show at once. setStep only stores the
 * amount that later StepIt calls add, so it has to precede them.
 */
#include "foundation/ui/splash_screen_form.h"

#include "foundation/messages.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kovaro {

TSplashScreenForm::TSplashScreenForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashScreenForm"));
    setWindowTitle(programmTitel());
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* root = new QVBoxLayout(frame);
    root->setContentsMargins(24, 20, 24, 16);
    root->setSpacing(8);

    auto* title = new QLabel(programmTitel(), frame);
    title->setObjectName(QStringLiteral("TitelLabel"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("Hausverwaltung"), frame);
    subtitle->setObjectName(QStringLiteral("UntertitelLabel"));
    root->addWidget(subtitle);
    root->addStretch(1);
    m_status = new QLabel(QStringLiteral("Kovaro wird gestartet..."), frame);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    root->addWidget(m_status);
    m_gauge = new QProgressBar(frame);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
    m_gauge->setFixedHeight(10);
    m_gauge->hide(); // only a start with work to report shows it
    root->addWidget(m_gauge);
    setFixedSize(440, 200);
}

void TSplashScreenForm::showAtOnce()
{
    // The window's own centre is subtracted because move expects the top-left corner: an available
    // area of 1920 by 1040 at the origin gives (959, 519) - (219, 99) = (740, 420). Without a
    // primary screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    paintNow();
}

void TSplashScreenForm::paintNow()
{
    // repaint draws immediately, where update would wait for the event loop; excluded user input
    // stays queued.
    repaint();
    // The start holds the event loop; the window system must still get to draw the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplashScreenForm::setText(const QString& text)
{
    m_status->setText(text);
    m_gauge->show();
    paintNow();
}

void TSplashScreenForm::setStep(double schritt)
{
    m_step = schritt;
}

void TSplashScreenForm::StepIt()
{
    // The running sum is kept apart from the bar, whose own value holds whole numbers only.
    m_position += m_step;
    m_gauge->setValue(GaugePosition(m_position));
    paintNow();
}

} // namespace kovaro
