#pragma once

#include "statements/abr_ausfuehrung.h"
#include "statements/abr_umgebung.h"
#include "support/app_fixture.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro::test {

/// The global objects on a fresh database, the session's statement settings of Germany with two
/// decimal places and statement mode 1, and empty key slots of the run. Houses are made through the
/// data layer (a unit brings its resident and owner accounts with their share and meter rows); each
/// test takes a house number of its own, since the routines under test commit.
class StatementTest : public AppTest
{
protected:
    void SetUp() override;

    static void exec(const QString& sql);
    static int64_t num(const QString& sql);
    static double dbl(const QString& sql);
    static QString text(const QString& sql);

    /// House `onr` of kind `art` (BSONST), made current, with units 1..`einheiten`.
    static void haus(int onr, int art, int einheiten);
    /// Marks an account for the run (KABRECHNEN) with its own part of the period.
    static void imLauf(int onr, int knr, int mark, const QDate& von, const QDate& bis);
    /// A former person's account of unit `enr` (KNR = main account + `nr`).
    static void ehemalig(int onr, int knr, const QString& kbew);
    /// Key slot `n` of the run of kind `art` in use, with meter mask `mask`.
    void schluessel(int n, int art, int mask = 0);
    /// The run's settings as the statement window builds them: the session's values and the current
    /// house's context (a house without an OBJEKTE row, as the line tests use, by its number alone).
    [[nodiscard]] static AbrUmgebung umgebung();
    static void personen(int onr, int knr, int ptnr, const QDate& ab, double anz);
    /// A run of house `onr` in mode `modus` over the whole year `jahr` for every recipient, as the
    /// statement window starts it (with `a` as the caller prepared it: its settings read already).
    [[nodiscard]] static AbrAuftrag jahresAuftrag(int onr, int modus, int jahr, AbrAuftrag a = {});

    static QDate d(int y, int m, int day) { return QDate(y, m, day); }

    /// The run's key slots.
    AbrSchluessel keys{};
};

} // namespace kovaro::test
