// A debit run (QIF or DTAUS) whose program is killed (kill -9) around the commit of its debits' flags:
// once the program has started again, and after a run on a later day, every debit is either flagged
// and in exactly one file, or open and in no file. The killed program is this test program started
// again, on a database of its own that it leaves behind for the test.
#include "lastschrift_fixture.h"

#include "support/abbruch_kind.h"
#include "support/sql_helpers.h"

#include <QDir>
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

} // namespace
} // namespace kovaro::test
