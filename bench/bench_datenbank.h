#pragma once
// A database of the program's structure in a temporary folder, filled by the benchmark's generator,
// with the program's global objects connected to it: what the benchmarks on generated data start from.
#include "foundation/db/firebird_env.h"
#include "foundation/main_dm.h"
#include "foundation/schema.h"
#include "foundation/settings.h"
#include "mainwindow/global_objects.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace kovaro::bench {

struct BenchDatenbank
{
    QTemporaryDir dir;
    std::unique_ptr<GlobalObjects> globals;
    db::Connection& conn() { return Main_DM->IBDatabase1; }

    BenchDatenbank(const QString& datei, const std::function<void(db::Connection&)>& fuellen)
    {
        QString error;
        if (!db::prepareFirebirdEnvironment(dir.path() + QStringLiteral("/firebird"), &error))
            qFatal("%s", qPrintable(error));
        SettingsDir = dir.path() + u'/';
        const QString path = dir.path() + u'/' + datei;
        {
            db::Connection c;
            c.create(db::ConnectParams{path}, 16384);
            Schema::install(c, Schema::Database::Main);
            c.commit();
            fuellen(c);
            c.commit();
        }
        globals = std::make_unique<GlobalObjects>(dir.path() + u'/', GlobalObjects::Umfang::OhneListen);
        Main_DM->Connect(path);
    }
};

} // namespace kovaro::bench
