// A debit run (QIF or DTAUS) whose program is killed (kill -9) around the commit of its debits' flags:
// once the program has started again, and after a run on a later day, every debit is either flagged
// and in exactly one file, or open and in no file. The killed program is this test program started
// again, on a database of its own that it leaves behind for the test.
#include "lastschrift_fixture.h"

#include "foundation/main_dm.h"
#include "payments/lastschrift_datei.h"
#include "support/sql_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

#include <signal.h>

namespace kovaro::test {
namespace {

/// The amounts of the fixture's five debits, in cents.
const QList<qint64> kBetraege{2000, 11900, 3000, 5000, 7550};

/// How many times each amount stands in the debit files of `ordner` (QIF transactions and DTAUS C
/// records; temporary files do not count: no banking program reads them).
QMap<qint64, int> inDateien(const QString& ordner)
{
    QMap<qint64, int> anzahl;
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files)) {
        const QByteArray bytes = readBytes(f.filePath());
        if (f.suffix() == QStringLiteral("qif")) {
            for (const QByteArray& zeile : bytes.split('\n'))
                if (zeile.startsWith('T'))
                    ++anzahl[qRound64(zeile.mid(1).trimmed().toDouble() * 100)];
        } else if (f.fileName() == kDtausFileName) {
            for (qsizetype i = 0; i + 90 <= bytes.size(); i += 128)
                if (bytes.at(i + 4) == 'C')
                    ++anzahl[bytes.mid(i + 79, 11).toLongLong()];
        }
    }
    return anzahl;
}

class LastschriftAbbruchTest : public LastschriftTest
{
protected:
    /// The flagged debits' amounts.
    static QList<qint64> markiert()
    {
        QList<qint64> out;
        for (const QString& b : queryColumn(mainConn(), QStringLiteral("SELECT CAST(OPBETRAG * 100 AS BIGINT) FROM BUCHUNG "
                                                                       "WHERE LASTERZEUGT = 1")))
            out << b.toLongLong();
        return out;
    }
    /// Every debit flagged and in exactly one file, or open and in none.
    void stimmig(const QString& ordner, const char* wann)
    {
        SCOPED_TRACE(wann);
        const QMap<qint64, int> dateien = inDateien(ordner);
        const QList<qint64> flags = markiert();
        for (const qint64 b : kBetraege)
            EXPECT_EQ(dateien.value(b), flags.contains(b) ? 1 : 0)
                << b << (flags.contains(b) ? " flagged" : " open") << " in " << QDir(ordner).entryList(QDir::Files).join(u',').toStdString();
    }

    /// Starts the killed program's part for `art` ("qif" or "dtaus") and `haken`, writing into
    /// `ordner`; kills it once it says it is there. Returns its database.
    QString getoetet(const QString& art, const QString& haken, const QString& ordner)
    {
        QProcess programm;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVARO_ABBRUCH_ART"), art);
        env.insert(QStringLiteral("KOVARO_ABBRUCH_HAKEN"), haken);
        env.insert(QStringLiteral("KOVARO_ABBRUCH_ORDNER"), ordner);
        programm.setProcessEnvironment(env);
        programm.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=LastschriftAbbruchTest.DISABLED_RunToBeKilled")});
        EXPECT_TRUE(programm.waitForStarted());
        QString datenbank;
        bool dort = false;
        QElapsedTimer warten;
        warten.start();
        while (!dort && warten.elapsed() < 60000) {
            while (programm.canReadLine()) {
                const QByteArray zeile = programm.readLine().trimmed();
                if (zeile.startsWith("datenbank "))
                    datenbank = QFile::decodeName(zeile.mid(10));
                dort = dort || zeile == "mitten";
            }
            if (!dort && !programm.waitForReadyRead(200) && programm.state() != QProcess::Running)
                break;
        }
        EXPECT_TRUE(dort) << "the run never got there: " << programm.readAllStandardOutput().right(2000).toStdString();
        ::kill(pid_t(programm.processId()), SIGKILL);
        programm.waitForFinished();
        EXPECT_EQ(programm.exitStatus(), QProcess::CrashExit);
        return datenbank;
    }

    void TearDown() override
    {
        if (!m_ordner.isEmpty())
            Main_DM->Connect(Vars->DatabaseName);
        for (const QString& o : std::as_const(m_ordner))
            QDir(o).removeRecursively();
        LastschriftTest::TearDown();
    }

    QStringList m_ordner; ///< the killed programs' database folders
};

/// The killed program's part: the run of the fixture's five debits, stopped at its hook until the
/// test kills it.
TEST_F(LastschriftAbbruchTest, DISABLED_RunToBeKilled)
{
    const QString art = qEnvironmentVariable("KOVARO_ABBRUCH_ART");
    const QString haken = qEnvironmentVariable("KOVARO_ABBRUCH_HAKEN");
    const QString ordner = qEnvironmentVariable("KOVARO_ABBRUCH_ORDNER");
    ASSERT_FALSE(ordner.isEmpty());
    kovaIni().WriteString(kDtausIniSection, kDtausKeyDebits, ordner);
    mainConn().commit();
    std::printf("datenbank %s\n", QFile::encodeName(database().path()).constData());
    std::fflush(stdout);
    const auto halten = [] {
        std::printf("mitten\n");
        std::fflush(stdout);
        QThread::sleep(60);
    };
    if (haken == QStringLiteral("vor"))
        lauf->vorDemFestschreiben = halten;
    else
        lauf->nachDemFestschreiben = halten;
    messages->answer(mrNo); // no cover sheet
    const LastschriftListen l = listen(proBlz());
    if (art == QStringLiteral("qif"))
        (void)lauf->qif(l.unten(), einstellungen(), ordner);
    else
        (void)lauf->dtaus(l.unten(), einstellungen());
}

TEST_F(LastschriftAbbruchTest, AfterAKillEveryDebitIsFlaggedAndInOneFileOrOpenAndInNone)
{
    for (const char* art : {"qif", "dtaus"}) {
        for (const char* haken : {"vor", "nach"}) {
            SCOPED_TRACE(std::string(art) + ' ' + haken);
            QTemporaryDir ordnerDir;
            const QString ordner = ordnerDir.path();
            const QString datenbank = getoetet(QString::fromLatin1(art), QString::fromLatin1(haken), ordner);
            ASSERT_FALSE(datenbank.isEmpty());
            m_ordner << QFileInfo(datenbank).path();
            Main_DM->Connect(datenbank);
            kovaIni().WriteString(kDtausIniSection, kDtausKeyDebits, ordner);

            // The program starts again.
            messages->clear();
            LastschriftDateienNachholenUndMelden(mainConn());
            EXPECT_EQ(messages->texts().size(), qstrcmp(haken, "nach") == 0 ? (qstrcmp(art, "qif") == 0 ? 2 : 1) : 0)
                << qPrintable(messages->texts().join(u'\n'));
            stimmig(ordner, "after the start");

            // A run on a later day over whatever is still open.
            messages->clear();
            messages->answer(mrNo); // no cover sheet
            LastschriftEinstellungen spaeter = einstellungen();
            spaeter.datum = spaeter.heute = kHeute.addDays(3);
            const LastschriftListen l = listen(proBlz());
            if (qstrcmp(art, "qif") == 0)
                (void)lauf->qif(l.unten(), spaeter, ordner);
            else if (l.anzahl() > 0)
                (void)lauf->dtaus(l.unten(), spaeter);
            mainConn().rollback();
            stimmig(ordner, "after a run on a later day");
            EXPECT_EQ(markiert().size(), kBetraege.size()) << "every debit is made once";
            Main_DM->Connect(Vars->DatabaseName);
        }
    }
}

} // namespace
} // namespace kovaro::test
