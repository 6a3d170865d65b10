/*
 * Lets the test program act as a second program: the parent starts the same executable with a role
 * prefix as first argument, and runChildRole looks the role up and runs it instead of the tests.
 */
#include "support/child_role.h"

#include <QCoreApplication>
#include <QMap>

namespace kovaro::test {

namespace {

QMap<QString, ChildRole>& roles()
{
    // A static inside the function is created on first use, so roles can register from other
    // source files during static initialisation, whatever their order.
    static QMap<QString, ChildRole> r;
    return r;
}

const QString kPrefix = QStringLiteral("--kovaro-rolle=");

} // namespace

bool registerChildRole(const char* name, ChildRole role)
{
    roles().insert(QString::fromUtf8(name), std::move(role));
    return true;
}

bool runChildRole(int argc, char** argv, int* exitCode)
{
    if (argc < 2)
        return false;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (!first.startsWith(kPrefix))
        return false;
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // An unknown role ends with exit code 2 and still returns true, so a mistyped name never
    // starts an ordinary test run.
    const auto it = roles().constFind(first.mid(kPrefix.size()));
    *exitCode = it == roles().constEnd() ? 2 : (*it)(arguments);
    return true;
}

void startChildRole(QProcess& process, const QString& role, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(), QStringList{kPrefix + role} + arguments);
    process.waitForStarted();
}

} // namespace kovaro::test
