#pragma once

#include <QByteArray>
#include <QString>

namespace kovaro::db {

/// The note beside a database file while a reorganisation rebuilds it ("kovaro2009.reorg" beside
/// "kovaro2009.fdb"); `database` is a connection string, its server prefix is left out.
[[nodiscard]] QString maintenanceNotePath(const QString& database);

/// Whether a run on this PC holds the note of `database` locked right now. A note that nobody holds
/// is what an ended run left behind; the next start deals with it.
[[nodiscard]] bool maintenanceUnderWay(const QString& database);

/// While one lives on a thread, the attachments that thread makes pass a run's note: the run's own,
/// or a workstation's on another PC, which cannot see the note (the tests play one).
class MaintenanceNotePass
{
public:
    MaintenanceNotePass();
    ~MaintenanceNotePass();
    MaintenanceNotePass(const MaintenanceNotePass&) = delete;
    MaintenanceNotePass& operator=(const MaintenanceNotePass&) = delete;

    /// Whether one lives on this thread.
    [[nodiscard]] static bool active();

private:
    bool m_before;
};

/// The note of one run, locked for as long as this object lives: every attachment a program of this
/// installation makes on this PC looks at the lock once it is attached and goes away while a run
/// holds it (see Connection::attach), and the lock ends with the process that holds it, however it
/// ends. The note is written in place, never renamed, so the lock stays on the file others look at.
class MaintenanceNote
{
public:
    explicit MaintenanceNote(const QString& database);
    ~MaintenanceNote();
    MaintenanceNote(const MaintenanceNote&) = delete;
    MaintenanceNote& operator=(const MaintenanceNote&) = delete;

    /// False when the note cannot be made, or another run holds it.
    [[nodiscard]] bool locked() const { return m_fd >= 0; }
    /// Replaces what the note says.
    [[nodiscard]] bool write(const QByteArray& content);
    /// Removes the note; the lock holds until this object goes.
    void remove();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace kovaro::db
