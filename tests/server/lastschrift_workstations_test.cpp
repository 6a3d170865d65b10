// Direct-debit runs through the Firebird server: another workstation sees the debits as created as
// soon as a run is over, and one that loaded them before leaves them out of its own file.

#include "workstation_fixture.h"

#include "bookkeeping/payment_fixture.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "payments/dtaus_file.h"
#include "foundation/tvars.h"
#include "payments/lastschrift_lauf.h"
#include "reports/u1_dm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Lets two workstations, each with its own connection and its own LastschriftLauf, work on the
// same direct debits and compares the files and flags that result. The debits are written and
// committed first, then each side loads its list with laden and passes it to qif or dtaus. A
// loaded list can be out of date by the time it is used; the tests expect a run to leave out
// debits taken meanwhile and to report them through anderswo. The flag behind this is LASTERZEUGT
// in BUCHUNG, which the tests also read directly.
class DirectDebitWorkstationsTest : public WorkstationTest
{
protected:
    void TearDown() override
    {
        // Discards pending work on the main connection, so that the deletes start from the
        // committed state.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM KONTEN", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }

    // Two debits of account 1, paid by direct debit to bank 1.
    std::vector<int> zweiLastschriften()
    {
        // The numbers keep the order of the texts, so front() is the debit for Wohnung eins. The
        // tests rely on that when they name the debit that was left out.
        std::vector<int> bnrs;
        for (const char* text : {"Miete Wohnung eins", "Miete Wohnung zwei"}) {
            TBuchungDaten b;
            b.Onr = 1;
            b.KSoll = 100100;
            b.KlasseSoll = 60;
            b.KHaben = 60000;
            b.KlasseHaben = 10;
            b.Datum = b.WDatum = kHeute;
            b.Betrag = m("119,00");
            b.Text = QString::fromUtf8(text);
            b.LastBank = 1;
            b.Art = 7;
            // WriteBuchung takes this as a variable of its own, so each posting starts again from
            // -1 and does not inherit the value of the one before.
            int opNr = -1;
            bnrs.push_back(dm2().WriteBuchung(b, opNr));
        }
        return bnrs;
    }
};

// Joins the contents of all files in a folder, so the tests need not know the names the runs
// choose. An empty folder gives an empty result, and a file that cannot be opened is skipped,
// which then shows up as a missing text in the checks.
QByteArray dateienInhalt(const QString& ordner)
{
    QByteArray alles;
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files)) {
        QFile datei(f.filePath());
        if (datei.open(QIODevice::ReadOnly))
            alles += datei.readAll();
    }
    return alles;
}

TEST_F(DirectDebitWorkstationsTest, TwoWorkstationsThatLoadedTheSameDebitsWriteEachIntoOneFileOnly)
{
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '37040044', KONTO = '1234567', INHABER = 'Hausverwaltung'"));
    const std::vector<int> bnrs = zweiLastschriften();
    // The second workstation has its own connection and would not find uncommitted postings.
    mainConn().commitRetaining();
    LastschriftEinstellungen e;
    e.datum = e.heute = kHeute;
    // The 1 is the bank number that zweiLastschriften put into LastBank.
    const LastschriftGlaeubiger konto1{QString(), QString(), 1};

    // Both workstations load both open debits before either runs.
    TU1_DM listenHier(dm());
    LastschriftLauf hier(mainConn(), listenHier);
    std::vector<Lastschrift> geladenHier = hier.laden(konto1, true, kHeute);
    auto zweite = anotherWorkstation();
    TU1_DM listenDort(*zweite);
    // Bound to the second workstation's connection, so the two runs share nothing but the
    // database.
    LastschriftLauf dort(zweite->IBDatabase1, listenDort);
    const std::vector<Lastschrift> geladenDort = dort.laden(konto1, true, kHeute);
    ASSERT_EQ(geladenHier.size(), 2u);
    ASSERT_EQ(geladenDort.size(), 2u);

    // Here only the first goes into a QIF file; there both go into a DTAUS file.
    geladenHier.pop_back();
    QTemporaryDir qifOrdner, dtausOrdner;
    ASSERT_EQ(hier.qif(geladenHier, e, qifOrdner.path()).size(), 1);
    // Nothing had been taken before this run, so it has no debit to report.
    EXPECT_TRUE(hier.anderswo().empty());
    kovaIni().WriteString(kDtausIniSection, kDtausKeyDebits, dtausOrdner.path());
    // geladenDort still lists both debits, although the first has been flagged since it was
    // loaded. The run has to notice this itself, because the list is passed on unchanged.
    ASSERT_EQ(dort.dtaus(geladenDort, e), DtausFileResult::Created);

    const QByteArray qif = dateienInhalt(qifOrdner.path());
    const QByteArray dtaus = dateienInhalt(dtausOrdner.path());
    EXPECT_TRUE(qif.contains("Wohnung eins"));
    EXPECT_FALSE(qif.contains("Wohnung zwei"));
    // Either spelling is accepted, so the check does not depend on whether the DTAUS file stores
    // its text in capitals.
    EXPECT_TRUE(dtaus.contains("WOHNUNG ZWEI") || dtaus.contains("Wohnung zwei")) << dtaus.toStdString();
    EXPECT_FALSE(dtaus.contains("WOHNUNG EINS") || dtaus.contains("Wohnung eins")) << "written into the QIF file";
    ASSERT_EQ(dort.anderswo().size(), 1u);
    EXPECT_EQ(dort.anderswo().front().bnr, bnrs.front());
    EXPECT_TRUE(LastschriftenAnderswoText(dort.anderswo()).contains(QStringLiteral("Wohnung eins")));

    // Once everything is taken, a third run writes nothing and names both.
    QTemporaryDir leer;
    // A new run on the main connection gets the outdated list of the other side. One debit was
    // taken over this very connection and one over the other, and both are reported, so anderswo
    // does not depend on which connection took them.
    LastschriftLauf dritte(mainConn(), listenHier);
    EXPECT_TRUE(dritte.qif(geladenDort, e, leer.path()).isEmpty());
    EXPECT_EQ(dritte.anderswo().size(), 2u);
    EXPECT_TRUE(QDir(leer.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DirectDebitWorkstationsTest, TheRunThatLosesARaceForTheSameDebitsIsToldWhatTheOtherCreates)
{
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '37040044', KONTO = '1234567', INHABER = 'Hausverwaltung'"));
    const std::vector<int> bnrs = zweiLastschriften();
    mainConn().commitRetaining();
    LastschriftEinstellungen e;
    e.datum = e.heute = kHeute;
    const LastschriftGlaeubiger konto1{QString(), QString(), 1};
    TU1_DM listenHier(dm());
    LastschriftLauf hier(mainConn(), listenHier);
    const std::vector<Lastschrift> geladenHier = hier.laden(konto1, true, kHeute);
    auto zweite = anotherWorkstation();
    TU1_DM listenDort(*zweite);
    LastschriftLauf dort(zweite->IBDatabase1, listenDort);
    const std::vector<Lastschrift> geladenDort = dort.laden(konto1, true, kHeute);

    // Here the DTAUS run has claimed both debits and is writing its file when there the QIF run
    // over the same debits starts.
    QTemporaryDir dtausOrdner, qifOrdner;
    kovaIni().WriteString(kDtausIniSection, kDtausKeyDebits, dtausOrdner.path());
    // Starts with an entry so that the check for an empty list also proves the hook ran: had it
    // never been called, this text would still be there.
    QStringList dortDateien{QStringLiteral("nicht gelaufen")};
    QString dortFehler;
    // The hook is called in the middle of the DTAUS run and starts the other side's QIF run right
    // there. The race therefore happens in one thread and in the same order each time, without any
    // waiting.
    hier.vorGruppe = [&](int) {
        try {
            dortDateien = dort.qif(geladenDort, e, qifOrdner.path());
        } catch (const std::exception& ex) {
            // Keeps an error of the inner run from unwinding through the outer one. The text is
            // checked afterwards, so an exception such as a lock conflict still fails the test.
            dortFehler = QString::fromUtf8(ex.what());
        }
    };
    // The outer run must finish normally although the other one ran in between.
    ASSERT_EQ(hier.dtaus(geladenHier, e), DtausFileResult::Created);
    EXPECT_EQ(dortFehler, QString());
    EXPECT_TRUE(dortDateien.isEmpty());
    EXPECT_TRUE(QDir(qifOrdner.path()).entryList(QDir::Files).isEmpty());
    // The losing run got both debits from its list and wrote neither, so both must be reported.
    ASSERT_EQ(dort.anderswo().size(), 2u);
    EXPECT_EQ(LastschriftenAnderswoText(dort.anderswo()),
              QStringLiteral("Die Lastschriften\nO1W1 Miete Wohnung eins (119,00)\nO1W1 Miete Wohnung zwei (119,00)\nwurden inzwischen an "
                             "einem anderen Arbeitsplatz erstellt und sind hier ausgelassen."));
    // The winner's file holds both, and both are flagged once.
    const QByteArray dtaus = dateienInhalt(dtausOrdner.path());
    EXPECT_TRUE(dtaus.contains("WOHNUNG EINS") && dtaus.contains("WOHNUNG ZWEI")) << dtaus.toStdString();
    for (int bnr : bnrs)
        EXPECT_EQ(num(QStringLiteral("SELECT LASTERZEUGT FROM BUCHUNG WHERE BNR = %1").arg(bnr)), 1);
}

TEST_F(DirectDebitWorkstationsTest, QifFlagsAreSeenByAnotherWorkstationRightAfterTheRun)
{
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '37040044', KONTO = '1234567', INHABER = 'Hausverwaltung'"));
    TBuchungDaten b;
    b.Onr = 1;
    b.KSoll = 100100;
    b.KlasseSoll = 60;
    b.KHaben = 60000;
    b.KlasseHaben = 10;
    b.Datum = b.WDatum = kHeute;
    b.Betrag = m("119,00");
    b.Text = QStringLiteral("Miete");
    b.LastBank = 1;
    b.Art = 7;
    int opNr = -1;
    const int bnr = dm2().WriteBuchung(b, opNr);
    mainConn().commitRetaining();

    auto second = anotherWorkstation();
    // Asks the second workstation's connection how many debits it would offer. -1 means the
    // procedure returned no row, which keeps that case apart from a true count of 0.
    const auto offered = [&second] {
        db::Query q(second->IBDatabase1, QStringLiteral("SELECT ANZ FROM GET_ANZ_LASTSCHRIFTEN('', 1, 'J')"));
        return q.execFirst() ? q.asInt(QStringLiteral("ANZ")) : -1;
    };
    // The starting count of 1 gives the later 0 its meaning: the debit was on offer here before
    // the run.
    EXPECT_EQ(offered(), 1);

    TU1_DM lists(dm());
    LastschriftLauf lauf(mainConn(), lists);
    std::vector<Lastschrift> rows = lauf.laden({QString(), QString(), 1}, true, kHeute);
    ASSERT_EQ(rows.size(), 1u);
    LastschriftEinstellungen e;
    e.datum = e.heute = kHeute;
    QTemporaryDir folder;
    EXPECT_EQ(lauf.qif(rows, e, folder.path()).size(), 1);

    // No commit by the caller: the run's own unit of work made the flags durable.
    second->IBDatabase1.commitRetaining();
    EXPECT_EQ(offered(), 0);
    // The flag is read as well as the count, because a count of 0 alone would not show that this
    // posting was marked.
    db::Query q(second->IBDatabase1, QStringLiteral("SELECT LASTERZEUGT FROM BUCHUNG WHERE BNR = :BNR"));
    q.bind("BNR", bnr);
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.asInt(QStringLiteral("LASTERZEUGT")), 1);
    // Ends the second connection's transaction before TearDown deletes the same rows over the main
    // one.
    second->IBDatabase1.rollback();
}

} // namespace
} // namespace kovaro::test
