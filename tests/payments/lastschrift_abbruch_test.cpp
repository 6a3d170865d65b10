// A debit run (QIF or DTAUS) whose program is killed (kill -9) around the commit of its debits' flags:
// once the program has started again, and after a run on a later day, every debit is either flagged
// and in exactly one file, or open and in no file. The killed program is this test program started
// again, on a database of its own that it leaves behind for the test.
#include "lastschrift_fixture.h"

#include "support/abbruch_kind.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace kovaro::test {
namespace {

/// The amounts of the fixture's five debits, in cents.
const QList<qint64> kBetraege{2000, 11900, 3000, 5000, 7550};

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
        const QMap<qint64, int> dateien = BetraegeInBankdateien(ordner);
        const QList<qint64> flags = markiert();
        for (const qint64 b : kBetraege)
            EXPECT_EQ(dateien.value(b), flags.contains(b) ? 1 : 0)
                << b << (flags.contains(b) ? " flagged" : " open") << " in " << QDir(ordner).entryList(QDir::Files).join(u',').toStdString();
    }

    void TearDown() override
    {
        getoetete.aufraeumen();
        LastschriftTest::TearDown();
    }

    GetoeteteDatenbanken getoetete;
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
    AbbruchDatenbankNennen(database().path());
    const std::function<void()> halten = AbbruchHalten();
    if (haken == QStringLiteral("vor"))
        lauf->vorDemFestschreiben = halten;
    else if (haken == QStringLiteral("benannt"))
        lauf->nachDemBenennen = halten;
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
            messages->clear();
            ASSERT_TRUE(getoetete.neuGestartet(QStringLiteral("LastschriftAbbruchTest.DISABLED_RunToBeKilled"),
                                               QString::fromLatin1(haken), ordner,
                                               {{QStringLiteral("KOVARO_ABBRUCH_ART"), QString::fromLatin1(art)}}));
            kovaIni().WriteString(kDtausIniSection, kDtausKeyDebits, ordner);
            EXPECT_EQ(messages->texts().size(), qstrcmp(haken, "nach") == 0 ? (qstrcmp(art, "qif") == 0 ? 2 : 1) : 0)
                << qPrintable(messages->texts().join(u'\n'));
            stimmig(ordner, "after the start");
            EXPECT_EQ(TemporaereBankdateien(ordner), QStringList()) << "the start leaves no temporary file";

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
            getoetete.zurueck();
        }
    }
}

// Killed after its first file got its name, before that file's record ended; the banking program
// takes the file (it leaves the folder) before the next start. The start and a later run write no
// debit into a second file: the start says the file is gone, and only a file that never had its name
// (the second QIF file) is put in place.
TEST_F(LastschriftAbbruchTest, AFileThatHadItsNameBeforeTheKillIsNotWrittenAgain)
{
    for (const char* art : {"qif", "dtaus"}) {
        SCOPED_TRACE(art);
        QTemporaryDir ordnerDir, bankDir;
        const QString ordner = ordnerDir.path();
        messages->clear();
        // The banking program takes what stands in the folder under a name.
        const auto abholen = [&] {
            for (const QString& f : QDir(ordner).entryList(QDir::Files))
                ASSERT_TRUE(QFile::rename(ordner + u'/' + f, bankDir.filePath(f)));
        };
        ASSERT_TRUE(getoetete.neuGestartet(QStringLiteral("LastschriftAbbruchTest.DISABLED_RunToBeKilled"),
                                           QStringLiteral("benannt"), ordner, {{QStringLiteral("KOVARO_ABBRUCH_ART"), QString::fromLatin1(art)}},
                                           abholen));
        kovaIni().WriteString(kDtausIniSection, kDtausKeyDebits, ordner);
        const bool qif = qstrcmp(art, "qif") == 0;
        ASSERT_EQ(messages->texts().size(), qif ? 2 : 1) << qPrintable(messages->texts().join(u'\n'));
        EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral(" hatte ihren Namen schon erhalten und steht nicht mehr in ihrem "
                                                                 "Ordner. Sie wird nicht noch einmal angelegt")))
            << qPrintable(messages->texts()[0]);
        if (qif) {
            EXPECT_TRUE(messages->texts()[1].endsWith(QStringLiteral("ist jetzt angelegt."))) << qPrintable(messages->texts()[1]);
        }
        EXPECT_EQ(TemporaereBankdateien(ordner), QStringList());

        // A run on a later day finds nothing open, and the record is gone.
        messages->clear();
        messages->answer(mrNo); // no cover sheet
        LastschriftEinstellungen spaeter = einstellungen();
        spaeter.datum = spaeter.heute = kHeute.addDays(3);
        const LastschriftListen l = listen(proBlz());
        EXPECT_EQ(l.anzahl(), 0);
        if (qif)
            (void)lauf->qif(l.unten(), spaeter, ordner);
        mainConn().rollback();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LASTSCHRIFTDATEI")), 0);
        QMap<qint64, int> ueberall = BetraegeInBankdateien(ordner);
        const QMap<qint64, int> genommen = BetraegeInBankdateien(bankDir.path());
        for (auto it = genommen.begin(); it != genommen.end(); ++it)
            ueberall[it.key()] += it.value();
        for (const qint64 b : kBetraege)
            EXPECT_EQ(ueberall.value(b), 1) << b << " in one file";
        EXPECT_EQ(markiert().size(), kBetraege.size());
        getoetete.zurueck();
    }
}

} // namespace
} // namespace kovaro::test
