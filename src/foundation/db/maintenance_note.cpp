#include "foundation/db/maintenance_note.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kovaro::db {

namespace {
thread_local bool t_pass = false;
} // namespace

MaintenanceNotePass::MaintenanceNotePass() : m_before(t_pass)
{
    t_pass = true;
}

MaintenanceNotePass::~MaintenanceNotePass()
{
    t_pass = m_before;
}

bool MaintenanceNotePass::active()
{
    return t_pass;
}

QString maintenanceNotePath(const QString& database)
{
    // A plain path starts with "/"; anything before the first ":" of another string is the server.
    QString file = database;
    if (!file.startsWith(u'/')) {
        const qsizetype colon = file.indexOf(u':');
        if (colon >= 0)
            file = file.mid(colon + 1);
    }
    const QFileInfo f(file);
    return f.path() + u'/' + f.completeBaseName() + QStringLiteral(".reorg");
}

bool maintenanceUnderWay(const QString& database)
{
    const int fd = ::open(QFile::encodeName(maintenanceNotePath(database)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

MaintenanceNote::MaintenanceNote(const QString& database) : m_path(maintenanceNotePath(database))
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

MaintenanceNote::~MaintenanceNote()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MaintenanceNote::write(const QByteArray& content)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pwrite(m_fd, content.constData() + done, size_t(content.size() - done), off_t(done));
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(m_fd) == 0;
}

void MaintenanceNote::remove()
{
    QFile::remove(m_path);
}

} // namespace kovaro::db
