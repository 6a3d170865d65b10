#pragma once

#include <QString>

#include <memory>

namespace kovaro {

namespace db {
class AttachAhead;
class Connection;
} // namespace db

/// The database steps of the program's start: the start state of the installation, the end of the
/// first start, the placeholder owner address and the stale record locks.
class StartupDatabase
{
public:
    /// STATUS.FIRST: "Z" a normal start; "I" a prepared installation that still needs the interface
    /// choice (then the login); anything else the first start of a new installation.
    enum class StartKind { Normal, PreparedInstall, FirstStart };

    [[nodiscard]] static StartKind startKindOf(const QString& first);
    [[nodiscard]] static StartKind readStartKind(db::Connection& c);
    /// FIRST = "Z", TOUR = "J"; retaining commit.
    static void markFirstStartDone(db::Connection& c);
    /// Makes the owner address -1 (the placeholder of owners without an address) when it is missing;
    /// retaining commit. True when it was made.
    static bool ensurePlaceholderOwnerAddress(db::Connection& c);
    /// Deletes the rows of KOVALOCK whose attachment has gone: bank locks left by a program that
    /// ended without releasing them. Live workstations keep theirs. True when rows were deleted
    /// (retaining commit).
    static bool clearStaleLocks(db::Connection& c);
    /// The main and report databases of the installation in `progDir`, attached as the start will
    /// attach them, on a thread of their own, so that the engine's slow first attach happens while
    /// the windows are being built. Null where there is no such database (a network workstation, a
    /// first start that makes the installation).
    [[nodiscard]] static std::shared_ptr<db::AttachAhead> attachAhead(const QString& progDir);
};

} // namespace kovaro
