#pragma once

#include "mainwindow/u2_dm.h"
#include "support/app_fixture.h"
#include "support/qt_printers.h"

#include <QStringList>

#include <memory>
#include <ostream>

namespace kovaro::test {

/// The program's global objects with `U2_DM`, and a few houses of manager 1 (nothing committed):
/// - house 1 "Sonnenhof", a rental house, units 1 (Mustermann) and 2 (Schmidt, Max);
/// - house 2 "Parkblick", an owners' association, units 1 (owner Zimmermann), 2 (owner Adler);
/// - house 4 "Leerbau", a rental house without units;
/// - house 7 "Mühlenweg", mixed, units 3 (resident Becker, owner Huber) and 5 (resident Klein, no owner);
/// - house 9 "Fremdhaus" of manager 2 with one unit.
class MainWindowTest : public AppTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static void exec(const QString& sql);
    static int64_t num(const QString& sql);
    /// A house of manager `verw` with kind `art`.
    static void addHouse(int onr, const QString& name, const QString& street, int art, int verw = 1);
    /// A unit whose current resident and owner are given by name (empty: none / the placeholder).
    static void addUnit(int onr, int enr, const QString& ebez, const QString& bewohner, const QString& eigentuemer);

private:
    static std::unique_ptr<TU2_DM> s_u2;
};

} // namespace kovaro::test
