#pragma once

// A run killed (kill -9) at a hook of its own: the test program starts itself again with one disabled
// test that does the run on its own fresh database and stops at the hook; the test kills it there and
// opens the database it left behind, as the program's next start would.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro::test {

/// Parent side: starts this test program with only `test` (a DISABLED_ test, "Suite.DISABLED_Name")
/// and the variables `umgebung`, waits until it says it is at its hook and kills it. Returns the
/// database it worked on (a failure is recorded when it never got there).
[[nodiscard]] QString AmHakenGetoetet(const QString& test, const QMap<QString, QString>& umgebung);

/// Child side: names the database the run works on (before the run).
void AbbruchDatenbankNennen(const QString& datenbank);
/// Child side: the hook that says the run is there and waits to be killed.
[[nodiscard]] std::function<void()> AbbruchHalten();

/// How many times each amount (in cents, without sign) stands in the bank files of `ordner`: QIF
/// transactions and DTAUS C records. Hidden temporary files do not count: no banking program reads
/// them.
[[nodiscard]] QMap<qint64, int> BetraegeInBankdateien(const QString& ordner);
/// The hidden temporary bank files in `ordner`.
[[nodiscard]] QStringList TemporaereBankdateien(const QString& ordner);

/// Parent side: the killed programs' databases a test opens. `oeffnen` connects the program's main
/// connection to one; `zurueck` connects it to the suite's own database again; `aufraeumen` (and
/// the destructor) does that too and removes the killed programs' folders.
class GetoeteteDatenbanken
{
public:
    GetoeteteDatenbanken() = default;
    ~GetoeteteDatenbanken();
    GetoeteteDatenbanken(const GetoeteteDatenbanken&) = delete;
    GetoeteteDatenbanken& operator=(const GetoeteteDatenbanken&) = delete;

    void oeffnen(const QString& datenbank);
    /// The whole way to the program's next start: kills `test` at `haken` ("vor" or "nach" its
    /// commit; in KOVARO_ABBRUCH_HAKEN, the folder in KOVARO_ABBRUCH_ORDNER, and `weitere`), opens
    /// its database and does what the start does with the bank files of ended runs (their messages
    /// go to the presenter). `vorDemStart` runs between the kill and the start (a banking program
    /// takes a file). False when the run left no database.
    [[nodiscard]] bool neuGestartet(const QString& test, const QString& haken, const QString& ordner,
                                    QMap<QString, QString> weitere = {}, const std::function<void()>& vorDemStart = {});
    void zurueck();
    /// Before the fixture's own tear-down, which works on the suite's database.
    void aufraeumen();

private:
    QStringList m_ordner;
};

} // namespace kovaro::test
