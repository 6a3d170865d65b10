#include "foundation/db/gbak_lauf.h"

#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kovaro::db {

QString lastOutputLines(const QByteArray& bytes, int n)
{
    QStringList zeilen = QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts);
    if (zeilen.size() > n)
        zeilen = zeilen.mid(zeilen.size() - n);
    return zeilen.join(u'\n').trimmed();
}

GbakLauf runGbak(const QString& program, const QStringList& arguments, const QString& user, const QString& password)
{
    GbakLauf lauf;
    if (program.isEmpty())
        return lauf;
    QProcess proc;
    prepareGbakProcess(proc, user, password);
    proc.start(program, arguments);
    if (!proc.waitForStarted())
        return lauf;
    lauf.gestartet = true;
    // Only the tail is shown, but the whole output is drained so the tool never blocks on a full pipe.
    QByteArray ausgabe;
    while (!proc.waitForFinished(50)) {
        if (proc.state() == QProcess::NotRunning)
            break;
        ausgabe += proc.readAll();
        if (ausgabe.size() > (1 << 20))
            ausgabe = ausgabe.right(1 << 16);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ausgabe += proc.readAll();
    lauf.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    lauf.ausgabe = lastOutputLines(ausgabe);
    return lauf;
}

namespace {

void schliesseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

/// How long a wait for the tool lasts before paint and timer events are processed.
constexpr int kWarteMs = 50;
/// The data pipe takes this much, so that the tool seldom waits for the reader and the reader
/// seldom for the tool (the system's default is 64 KB).
constexpr int kRohrGroesse = 1 << 20;

} // namespace

GbakAusgabe::~GbakAusgabe()
{
    if (m_pid > 0)
        (void)ende();
    schliessen();
}

void GbakAusgabe::schliessen()
{
    schliesseFd(m_daten);
    schliesseFd(m_meldungen);
}

bool GbakAusgabe::starten(const QString& program, const QStringList& arguments, const QString& user, const QString& password)
{
    if (program.isEmpty() || m_pid > 0)
        return false;
    // Everything the child needs is made before the fork: after it only plain system calls run.
    std::vector<QByteArray> argHalter{QFile::encodeName(program)};
    for (const QString& a : arguments)
        argHalter.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argHalter)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    std::vector<QByteArray> envHalter;
    for (const QString& e : env.toStringList())
        envHalter.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envHalter)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int daten[2], meldungen[2], start[2];
    if (::pipe2(daten, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(meldungen, O_CLOEXEC) != 0) {
        ::close(daten[0]);
        ::close(daten[1]);
        return false;
    }
    // Tells the parent why the program could not be run; closed unread by a successful exec.
    if (::pipe2(start, O_CLOEXEC) != 0) {
        for (int fd : {daten[0], daten[1], meldungen[0], meldungen[1]})
            ::close(fd);
        return false;
    }
    (void)::fcntl(daten[0], F_SETPIPE_SZ, kRohrGroesse);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::umask(077);
        const int nichts = ::open("/dev/null", O_RDONLY);
        if (nichts >= 0)
            ::dup2(nichts, 0);
        ::dup2(daten[1], 1);
        ::dup2(meldungen[1], 2);
        ::execve(argv[0], argv.data(), envp.data());
        const int fehler = errno;
        (void)!::write(start[1], &fehler, sizeof fehler);
        ::_exit(127);
    }
    ::close(daten[1]);
    ::close(meldungen[1]);
    ::close(start[1]);
    if (pid < 0) {
        ::close(daten[0]);
        ::close(meldungen[0]);
        ::close(start[0]);
        return false;
    }
    int fehler = 0;
    ssize_t n;
    do
        n = ::read(start[0], &fehler, sizeof fehler);
    while (n < 0 && errno == EINTR);
    ::close(start[0]);
    m_pid = pid;
    m_daten = daten[0];
    m_meldungen = meldungen[0];
    (void)::fcntl(m_meldungen, F_SETFL, ::fcntl(m_meldungen, F_GETFL) | O_NONBLOCK);
    if (n > 0) {
        (void)ende();
        return false;
    }
    return true;
}

void GbakAusgabe::meldungenLesen()
{
    char puffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_meldungen, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                schliesseFd(m_meldungen);
            return;
        }
        m_ausgabe.append(puffer, n);
        if (m_ausgabe.size() > (1 << 20))
            m_ausgabe = m_ausgabe.right(1 << 16);
    }
}

int GbakAusgabe::lesen(std::uint8_t* data, int n)
{
    if (m_daten < 0)
        return m_amEnde ? 0 : -1;
    for (;;) {
        pollfd fds[2] = {{m_daten, POLLIN, 0}, {m_meldungen, POLLIN, 0}};
        const int r = ::poll(fds, m_meldungen >= 0 ? 2 : 1, kWarteMs);
        if (r < 0 && errno != EINTR)
            return -1;
        if (r > 0 && m_meldungen >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            meldungenLesen();
        if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t got;
            do
                got = ::read(m_daten, data, size_t(n));
            while (got < 0 && errno == EINTR);
            if (got < 0)
                return -1;
            if (got == 0) {
                m_amEnde = true;
                schliesseFd(m_daten);
                return 0;
            }
            m_gelesen += got;
            return int(got);
        }
        if (r == 0 && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

GbakLauf GbakAusgabe::ende()
{
    GbakLauf lauf;
    if (m_pid <= 0)
        return lauf;
    lauf.gestartet = true;
    // A reader that stops early closes the pipe: the tool's next write fails and it ends.
    schliesseFd(m_daten);
    int status = 0;
    for (;;) {
        if (m_meldungen >= 0) {
            pollfd fd{m_meldungen, POLLIN, 0};
            if (::poll(&fd, 1, kWarteMs) > 0)
                meldungenLesen();
        }
        const pid_t r = ::waitpid(m_pid, &status, m_meldungen >= 0 ? WNOHANG : 0);
        if (r == m_pid || (r < 0 && errno != EINTR))
            break;
        if (r == 0 && m_meldungen < 0)
            continue;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_meldungen >= 0)
        meldungenLesen();
    m_pid = -1;
    schliessen();
    lauf.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    lauf.ausgabe = lastOutputLines(m_ausgabe);
    return lauf;
}

bool opensAsDatabase(const QString& database, const QString& user, const QString& password)
{
    try {
        ConnectParams params(database);
        params.user = user;
        params.password = password;
        Connection c;
        c.attach(params);
        c.detach();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kovaro::db
