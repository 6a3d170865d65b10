#include "foundation/ui/kovaro_application.h"

#include "foundation/db/connection.h"
#include "foundation/messages.h"
#include "foundation/program_terminator.h"
#include "foundation/ui/fenster_im_bildschirm.h"
#include "foundation/ui/look.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kovaro {

KovaroApplication::KovaroApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before the first attachment: the database client installs its own SIGTERM/SIGINT handlers, which
    // only shut its engine down and leave the program running (a modal login would then wait forever),
    // unless the program already has its own.
    installTerminationHandler();
    EnsureIconTheme();
    InstallInputRules(*this);
    InstallWindowPlacement(*this);
}

namespace {

/// Lets a date be typed over a date field as it is written, "01.02.2026" or "1.2.2026": a digit
/// typed over the whole selected text starts in the first section (Qt would take it for the whole
/// text, refuse it and keep the old date), and the point typed after a section that Qt completed
/// and left on its own is the point the user meant, not a step over the next section.
class GanzesDatumTippen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A date field's calendar is a window of its own and would take the system's language.
        if (event->type() == QEvent::Polish) {
            if (auto* kalender = qobject_cast<QCalendarWidget*>(watched); kalender && kalender->locale().language() != QLocale::German)
                kalender->setLocale(QLocale(QLocale::German, QLocale::Germany));
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = qobject_cast<QDateTimeEdit*>(watched);
        if (!edit)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() != 1 || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        auto* line = edit->findChild<QLineEdit*>();
        if (!line || !line->hasSelectedText())
            return false;
        if (text.front().isDigit() && line->selectedText() == line->text()) {
            edit->setSelectedSection(edit->sectionAt(0));
            return false;
        }
        const int start = line->selectionStart();
        return text == u"." && start > 0 && line->text().at(start - 1) == u'.';
    }
};

} // namespace

void InstallInputRules(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    static QPointer<GanzesDatumTippen> datum;
    if (!datum) {
        datum = new GanzesDatumTippen(&app);
        app.installEventFilter(datum);
    }
}

bool KovaroApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showTopLevelError(QString::fromUtf8(e.what()));
    } catch (...) {
        showTopLevelError(QStringLiteral("Unbekannter Fehler."));
    }
    return false;
}

namespace {
int g_signalFd[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalFd[0], &c, 1);
}

void claimTerminationSignals()
{
    if (g_signalFd[0] < 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
} // namespace

void KovaroApplication::installTerminationHandler()
{
    if (g_signalFd[0] >= 0) {
        claimTerminationSignals();
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalFd[1], &c, 1);
        // Through the program's one terminator, so that a start-up still running stops at once.
        terminateProgram();
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    claimTerminationSignals();
    db::setAfterAttachHook(claimTerminationSignals);
}

void KovaroApplication::terminate()
{
    QApplication::closeAllWindows();
    QApplication::exit(0);
}

void KovaroApplication::showTopLevelError(const QString& text)
{
    MsgDlg(text, mtError, 0, mbOK);
}

} // namespace kovaro
