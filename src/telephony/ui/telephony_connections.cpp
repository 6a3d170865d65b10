/*
 * Creates the telephony windows over the main window, publishes the host window as the program's
 * telephony layer and turns its reports into status bar changes and message boxes. The
 * incoming-call and host windows are made at once, the missed-calls window on request, and the
 * demo window at its first use. They are held in QPointers, so a window that Qt deletes along with
 * its parent reads as null here instead of dangling.
 */
#include "telephony/ui/telephony_connections.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/tvars.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/messages.h"
#include "telephony/simulated_provider.h"
#include "telephony/tapi_provider.h"
#include "telephony/ui/anruf_form.h"
#include "telephony/ui/tapi_last_call_form.h"
#include "telephony/ui/telefonie_demo_dlg.h"
#include "telephony/ui/telefonie_dlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

namespace kovaro::telephony {

TelephonyWindows::TelephonyWindows(QWidget& fenster, QStatusBar& statusLeiste, MemoryDataset& missedCalls)
    : m_fenster(fenster), m_missedCalls(missedCalls)
{
    // Made before the host window, which keeps a reference to it, and for the same reason deleted
    // after it.
    m_anruf = new TAnrufForm(&fenster);
    m_host = new TTelefonieDlg(*m_anruf, missedCalls, &fenster);
    // The inner host exists only while telephony is started, so it is looked up at each click.
    m_anruf->OnAnnehmen = [this] {
        if (m_host && m_host->Host())
            m_host->Host()->DialButtonClick();
    };
    // Vars must already exist at this point; it is used without a test.
    Vars->Telefonie = m_host.data();

    m_button = new QToolButton(&fenster);
    m_button->setObjectName(QStringLiteral("btnLastCallMain"));
    m_button->setText(QStringLiteral("Entgangene Anrufe"));
    m_button->setAutoRaise(true);
    m_button->hide();
    statusLeiste.addPermanentWidget(m_button);
    QObject::connect(m_button, &QToolButton::clicked, m_button, [this] { btnLastCallMainClick(); });

    // This hook is shared by the program and captures this object, so the destructor has to clear
    // it.
    TListenEdDlg::callSites().LetzteAnrufeKnopf = [this](bool on) {
        if (m_button)
            m_button->setVisible(on);
    };

    // The state of the SIP line: a label while it is out of service, and the reason told once per outage
    // (after the event that brought it, so that no dialog opens inside the connection's handler).
    m_lineState = new QLabel(&fenster);
    m_lineState->setObjectName(QStringLiteral("lblTelefonleitung"));
    m_lineState->hide();
    statusLeiste.addPermanentWidget(m_lineState);
    m_host->ServiceChanged = [this](bool inService, const QString& reason) {
        if (!m_lineState)
            return;
        m_lineState->setText(QStringLiteral("Telefonleitung außer Betrieb"));
        m_lineState->setToolTip(reason);
        m_lineState->setVisible(!inService);
        // A return to service only hides the label; an outage without a reason shows the label but
        // no message.
        if (inService || reason.isEmpty())
            return;
        QTimer::singleShot(0, m_lineState, [reason] {
            MsgDlg(QStringLiteral("Die Telefonleitung ist außer Betrieb: %1\n\nDas Programm arbeitet ohne Telefon "
                                  "weiter und verbindet sich wieder, sobald baresip erreichbar ist.")
                       .arg(reason),
                   mtWarning, 0, mbOK);
        });
    };

    // A call the line ended for a reason is told, after the event that brought it.
    m_host->CallEndedWithReason = [this](const QString& reason) {
        // The label is the timer's context object: if it is deleted before the event loop gets
        // there, the message is dropped.
        QTimer::singleShot(0, m_lineState, [reason] { MsgDlg(reason, mtWarning, 0, mbOK); });
    };
    // An open missed-calls window shows a call missed meanwhile.
    m_host->MissedCall = [this] {
        if (m_lastCall)
            m_lastCall->Reload();
    };

    // The developers' demo, only with their switch: the shipped program has no key for it.
    if (TelephonyDeveloperSwitch()) {
        auto* demo = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F12")), &fenster);
        QObject::connect(demo, &QShortcut::activated, &fenster, [this] { StartDemo(); });
    }
}

TelephonyWindows::~TelephonyWindows()
{
    // Withdrawn only if the layer is still this one, so that another installed since stays in
    // place.
    if (Vars && Vars->Telefonie == m_host.data())
        Vars->Telefonie = nullptr;
    // Stopped before the deletions, while the windows its callbacks reach still exist.
    if (m_host)
        m_host->stop();
    TListenEdDlg::callSites().LetzteAnrufeKnopf = nullptr;
    // The demo holds a reference to the host window and therefore goes before it.
    delete m_demo;
    delete m_lastCall;
    delete m_host;
    delete m_anruf;
}

void TelephonyWindows::SelectDevices(int treiber, int telefon)
{
    if (m_host)
        m_host->selectDevices(treiber, telefon);
    if (m_button)
        m_button->show();
}

void TelephonyWindows::CreateMissedCallsWindow()
{
    // Deleting resets the QPointer, and deleting null does nothing, so this works with or without
    // an earlier window.
    delete m_lastCall;
    m_lastCall = new TTAPILASTCALLForm(m_missedCalls, &m_fenster);
    m_lastCall->ContactAction = [](const QString& number, const QString& name) {
        Vars->ContactAction(number, name);
    };
}

void TelephonyWindows::ReleaseMissedCallsWindow()
{
    delete m_lastCall;
}

TAnrufForm* TelephonyWindows::anrufForm() const
{
    return m_anruf;
}

TTelefonieDlg* TelephonyWindows::host() const
{
    return m_host;
}

TTAPILASTCALLForm* TelephonyWindows::lastCallForm() const
{
    return m_lastCall;
}

QToolButton* TelephonyWindows::lastCallButton() const
{
    return m_button;
}

TelefonieDemoDlg* TelephonyWindows::demo() const
{
    return m_demo;
}

void TelephonyWindows::btnLastCallMainClick()
{
    if (!m_lastCall)
        return;
    m_lastCall->Reload();
    m_lastCall->show(); // its frame is known once it is shown
    const QSize size = m_lastCall->frameGeometry().size();
    QPoint corner;
    if (m_fenster.isMaximized()) {
        const QScreen* screen = m_fenster.screen() ? m_fenster.screen() : QGuiApplication::primaryScreen();
        const QRect area = screen->geometry();
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to reach the edge.
        // On a screen of 1920 x 1080 at the origin the corner is (1920, 1020), and a window of 400
        // x 300 lands at (1520, 720).
        corner = QPoint(area.right() + 1, area.bottom() + 1 - 60);
    } else {
        const QRect frame = m_fenster.frameGeometry();
        corner = QPoint(frame.right() + 1, frame.bottom() + 1);
    }
    // move places the frame's top left corner, so the size subtracted is that of the frame, title
    // bar included.
    m_lastCall->move(corner - QPoint(size.width(), size.height()));
    m_lastCall->raise();
}

QLabel* TelephonyWindows::lineStateLabel() const
{
    return m_lineState;
}

void TelephonyWindows::StartDemo()
{
    if (!m_host || !TelephonyDeveloperSwitch())
        return;
    // Both replacements are made before InitTelefonie, so that a start it brings about uses them.
    // They are not taken back here, so later starts of this host window use the simulation too.
    m_host->ProviderFactory = [] {
        return std::make_shared<SimulatedTelephonyProvider>(SimulatedTelephonyProvider::demoConfiguration());
    };
    m_host->ConfiguredLine = [] { return 0; };
    Vars->TapiTelefonie = true;
    Vars->InitTelefonie(false);
    // A missed-calls window that already exists is kept and used by the demo as well.
    if (!m_lastCall) {
        m_lastCall = new TTAPILASTCALLForm(m_missedCalls, &m_fenster);
        m_lastCall->ContactAction = [](const QString& number, const QString& name) {
            Vars->ContactAction(number, name);
        };
    }
    if (m_button)
        m_button->show();
    // The demo window is made once and shown again later. Its reference stays valid across
    // restarts of telephony, because these replace the inner host and not the host window.
    if (!m_demo) {
        m_demo = new TelefonieDemoDlg(*m_host, &m_fenster);
        m_demo->ShowMissedCalls = [this] { btnLastCallMainClick(); };
        m_demo->ContactAction = [](const QString& number, const QString& name) { Vars->ContactAction(number, name); };
    }
    m_demo->show();
    m_demo->raise();
}

} // namespace kovaro::telephony
