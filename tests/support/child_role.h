#pragma once

#include <QProcess>
#include <QStringList>

#include <functional>

namespace kovaro::test {

/// What the test program does when a test starts it again as a second program of the same PC
/// (another user's program, one that gets killed): the arguments after the role's name; the result
/// is the exit code.
using ChildRole = std::function<int(const QStringList& arguments)>;

/// Registers a role under `name` (at static initialisation, beside the test that uses it).
bool registerChildRole(const char* name, ChildRole role);

/// Runs the role the command line names, if it names one ("--kovaro-rolle=<name> args…"): true with
/// the exit code in `exitCode`; false for an ordinary test run.
bool runChildRole(int argc, char** argv, int* exitCode);

/// Starts this test program again in `role` with `arguments`; waits until it started.
void startChildRole(QProcess& process, const QString& role, const QStringList& arguments);

} // namespace kovaro::test
