// The start on a database of an earlier release whose structure update was killed while it created a
// table: the engine had written the table's pages, its transaction never committed, and every later
// update fails. The start offers to rebuild the database from a backup and then updates it.
#include "startup_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/strukturabgleich.h"
#include "mainwindow/datenbank_reorg.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QFile>
#include <QtEndian>

namespace kovaro::test {
namespace {

/// What a program killed while it committed `ddl` leaves behind: the table is created (its pages
/// and index written), then its transaction is marked dead in the file, as the next attachment
/// finds the transaction of a killed program. The oldest transactions the header names go down to
/// it, or the engine would take it as committed without looking.
void ohneCommit(const QString& datei, const QString& ddl)
{
    int64_t nr = 0;
    QStringList tipSeiten;
    {
        db::Connection c;
        c.attach(db::ConnectParams(datei));
        nr = queryInt(c, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
        c.executeImmediate(ddl);
        c.commit();
        // The pages of the transaction inventory, in their order.
        tipSeiten = queryColumn(c, QStringLiteral("SELECT RDB$PAGE_NUMBER FROM RDB$PAGES WHERE RDB$PAGE_TYPE = 3 "
                                                  "ORDER BY RDB$PAGE_SEQUENCE"));
        c.commit();
        c.detach(); // the engine closes the file with its last attachment
    }
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray kopf = f.read(128);
    const qint64 seite = qFromLittleEndian<quint16>(kopf.constData() + 16);
    ASSERT_EQ(seite, 8192);
    // Two bits per transaction after the page's 20 bytes of head; 2 is dead.
    const int64_t jeSeite = (seite - 20) * 4;
    ASSERT_LT(nr / jeSeite, tipSeiten.size());
    const qint64 stelle = tipSeiten.at(int(nr / jeSeite)).toLongLong() * seite + 20 + (nr % jeSeite) / 4;
    ASSERT_TRUE(f.seek(stelle));
    char zustand = f.read(1).at(0);
    const int schiebe = int(nr % 4) * 2;
    ASSERT_EQ((zustand >> schiebe) & 3, 3) << "committed";
    zustand = char((zustand & ~(3 << schiebe)) | (2 << schiebe));
    ASSERT_TRUE(f.seek(stelle));
    ASSERT_EQ(f.write(&zustand, 1), 1);
    // Oldest interesting, oldest active, oldest snapshot.
    for (const int feld : {28, 32, 72}) {
        char wert[4];
        qToLittleEndian<quint32>(quint32(std::min<qint64>(qFromLittleEndian<quint32>(kopf.constData() + feld), nr)), wert);
        ASSERT_TRUE(f.seek(feld));
        ASSERT_EQ(f.write(wert, 4), 4);
    }
    f.close();
}

TEST_F(StartupTest, AStructureUpdateKilledWhileItCreatedATableIsRepairedAtTheNextStart)
{
    prepareUsedInstallation();
    const QString datei = dataDir() + TMain_DM::MainDatabaseFile;
    {
        // A database of an earlier release with books in it.
        db::Connection c;
        c.attach(db::ConnectParams(datei));
        QFile f(testDataPath(QStringLiteral("bookkeeping/data/older_books_schema.sql")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto aelter = db::ScriptRunner::run(c, QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(aelter.ok()) << aelter.errors.join(u'\n').toStdString();
        for (int nr = 55001; nr <= 55003; ++nr)
            execSql(c, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (%1, 'Ordner %1', 1)").arg(nr));
        c.commit();
    }
    ohneCommit(datei, QStringLiteral("CREATE TABLE STRUKTURSTAND (NAME VARCHAR(80) NOT NULL, STAND VARCHAR(64), AUSGEFUEHRT "
                                     "TIMESTAMP, CONSTRAINT PK_STRUKTURSTAND PRIMARY KEY (NAME))"));
    const QString frage = QStringLiteral("Die Struktur der Datenbank konnte nicht aktualisiert werden:");

    // Declined, the start ends and the database stays as it is.
    messages->answer(mrNo);
    EXPECT_FALSE(start());
    ASSERT_FALSE(messages->messages().isEmpty());
    EXPECT_TRUE(messages->texts().first().startsWith(frage)) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("cannot create index PK_STRUKTURSTAND")));
    EXPECT_TRUE(messages->texts().first().endsWith(QStringLiteral(
        "Kovaro kann die Datenbank jetzt reparieren: Sie wird gesichert und aus der Sicherung neu aufgebaut, danach wird die "
        "Aktualisierung wiederholt. Die bisherige Datenbank bleibt als kovaro2009_alt.fdb im Datenordner erhalten.\n\n"
        "Datenbank jetzt reparieren?")));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Programmstart wird abgebrochen."));
    EXPECT_FALSE(QFile::exists(DatenbankReorg::AlteDatei(datei)));
    ASSERT_TRUE(closeAndReset());

    // Accepted, the database is rebuilt, brought up to date and opened with every row.
    messages->clear();
    messages->answer(mrYes);
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->texts().size(), 2) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts().first().startsWith(frage));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Die Datenbank wurde repariert und auf den neuesten Stand gebracht. Die "
                                                       "bisherige Datenbank liegt als kovaro2009_alt.fdb im Datenordner."));
    EXPECT_TRUE(QFile::exists(DatenbankReorg::AlteDatei(datei)));
    EXPECT_TRUE(Strukturabgleich::pendingChanges(MainConnection(), Schema::Database::Main).isEmpty());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM STRUKTURSTAND WHERE NAME = 'STRUKTUR'")), 1);
    EXPECT_EQ(queryColumn(MainConnection(), QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE WHERE NR > 55000 ORDER BY NR")),
              (QStringList{QStringLiteral("55001 Ordner 55001"), QStringLiteral("55002 Ordner 55002"),
                           QStringLiteral("55003 Ordner 55003")}));
    EXPECT_EQ(window->houses, 3);
    EXPECT_EQ(window->verwalter, QStringLiteral("Meier"));
}

} // namespace
} // namespace kovaro::test
