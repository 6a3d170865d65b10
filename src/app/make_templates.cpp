// Made while building: the empty main and report database that a new installation copies instead of
// running the whole DDL at its first start. Arguments: the output folder and a folder that gets the
// engine's own configuration (as an installation folder does).
#include "bookkeeping/auslieferung.h"
#include "mainwindow/musterhaeuser.h"
#include "foundation/installation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

using namespace kovaro;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <engine configuration folder>\n", argv[0]);
        return 2;
    }
    QString error;
    if (!Installation::prepareEngine(args[2], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Installation::setContentLoader([](db::Connection& c) { Auslieferung::laden(c); });
    MusterhausLader musterhaeuser;
    Installation::setSampleLoader(&musterhaeuser);
    try {
        QElapsedTimer t;
        t.start();
        Installation::makeTemplates(args[1]);
        std::printf("empty databases made in %.1f s\n", double(t.elapsed()) / 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
