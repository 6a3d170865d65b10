/*
 * Runs the takeover of data from an earlier program version against real database files. The first
 * two tests look for the old data folder, once through the plain check and once through the
 * dialog. The others call ImportFruehereVersion while a current database is connected: one import
 * succeeds, one fails during the structure update, and several are refused because of the chosen
 * file. A refusal is judged by the messages shown and by expectUntouched, which relies on the
 * marker that CurrentDatabase writes into STATUS.
 */
#include "exchange/imp_pfad.h"
#include "exchange/ui/imp_pfad_dlg.h"
#include "exchange/ui/sonstiges_form.h"
#include "exchange/update_dm.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/password_hash.h"
#include "foundation/progress.h"
#include "reports/report_layout.h"
#include "support/app_fixture.h"
#include "support/previous_installation.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace kovaro;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;
using kovaro::test::PreviousInstallation;

namespace {

// Creates the missing parent folders first, so callers can name nested paths. ASSERT_TRUE leaves
// only this helper, so after a failed open the calling test still goes on. The bytes are flushed
// when f is closed at the end of the scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Commits at once so that other attachments can see the change. The retaining commit keeps the
// transaction context for the next statement on the same connection.
void exec(db::Connection& c, const QString& sql)
{
    kovaro::test::execSql(c, sql);
    c.commitRetaining();
}

struct TextRecorder : ProgressReporter
{
    QStringList texts;
    void setText(const QString& text) override { texts << text; }
    void setStep(double) override {}
    void StepIt() override {}
};

/// The database in use, connected, with one template and one user layout of its own.
struct CurrentDatabase
{
    // Must stay declared before dm: members are destroyed in reverse order, so the data module
    // goes before the files it is connected to.
    kovaro::test::FreshDatabase files;
    TMain_DM dm;

    CurrentDatabase()
    {
        dm.Connect(files.path());
        // DATUMZEIT is not given here. After a successful import the row is looked up again by
        // DATUMZEIT IS NOT NULL.
        exec(dm.IBDatabase1, QStringLiteral("INSERT INTO DOKUMENTVORLAGEN (NR, BEZEICHNUNG, DATEI) VALUES (GEN_ID(DOKUMENTVORLAGEN_GEN, 1), "
                                            "'Mieterhöhung aktuell', x'0102')"));
        // Number 1000 is taken on purpose: after the import it must still be "Meine Liste", while
        // 1001 comes from the old installation.
        exec(dm.IBDatabaseBerichte, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT) VALUES (1000, 'L', 'Meine Liste', '{}')"));
        // The marker that tells the two databases apart: "Aktuell" here, "Alt" in the old
        // installation.
        exec(dm.IBDatabase1, QStringLiteral("UPDATE STATUS SET VERWORT = 'Aktuell'"));
    }
    int64_t num(const QString& sql) { return queryInt(dm.IBDatabase1, sql, -999); }
    QStringList column(const QString& sql) { return queryColumn(dm.IBDatabase1, sql); }
};

class VersionsImportTest : public kovaro::test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setMinimalPasswordHashCostForTests(true);
    }

    /// After a refusal: the current database is where it was, connected, with its own data, and no copy is left.
    void expectUntouched(CurrentDatabase& cur)
    {
        // Checked first because the query on the next line needs this connection.
        EXPECT_TRUE(cur.dm.IBDatabase1.isConnected());
        EXPECT_EQ(cur.column(QStringLiteral("SELECT VERWORT FROM STATUS")), QStringList{QStringLiteral("Aktuell")});
        EXPECT_FALSE(QFile::exists(TUpdate_DM::ImportKopie(cur.files.path())));
        // The suffix is joined without a separator, so a file x.fdb would be kept as
        // x.fdbvor_restore.
        EXPECT_FALSE(QFile::exists(cur.files.path() + QStringLiteral("vor_restore")));
    }
};

} // namespace

// Builds small folder trees with dummy files and compares folder, version and error text for each
// input. The content "x" is enough for the database files and tables, so the check goes by their
// names.
TEST_F(VersionsImportTest, TheFolderCheckFindsTheOldDataAndItsVersion)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    // Version 7 in the folder itself, in its data subfolder (any case), version 5 and 4 by their table.
    writeFile(root + QStringLiteral("direkt/kova70.fdb"), "x");
    writeFile(root + QStringLiteral("haupt/Daten/KOVA70.FDB"), "x");
    writeFile(root + QStringLiteral("v5/buschlu.db"), "x");
    // v5 and v4 both hold the table buschlu.db, in different case. With this status file the
    // expected version is 5, without it 4.
    writeFile(root + QStringLiteral("v5/WBZSTATUS.LST"), "[STATVER]\nVersion=5.10\n");
    writeFile(root + QStringLiteral("v4/BUSCHLU.DB"), "x");
    // A data subfolder with an .fdb file of another name must not be accepted.
    writeFile(root + QStringLiteral("leer/daten/andere.fdb"), "x");

    // One input and its expected result. An empty fehler stands for success; on an error the
    // folder is empty and the version -1.
    struct Fall
    {
        QString eingabe;
        QString ordner;
        int version;
        QString fehler;
    };
    const QList<Fall> faelle = {
        {QStringLiteral("  "), {}, -1, QStringLiteral("Kein Pfad eingegeben. Bitte geben Sie einen Pfad ein.")},
        {root + QStringLiteral("fehlt"), {}, -1, QStringLiteral("Der Pfad ist ungültig. Bitte ändern Sie den Pfad.")},
        {root + QStringLiteral("direkt"), root + QStringLiteral("direkt/"), 7, {}},
        {root + QStringLiteral("haupt/"), root + QStringLiteral("haupt/Daten/"), 7, {}},
        {root + QStringLiteral("v5"), root + QStringLiteral("v5/"), 5, {}},
        {root + QStringLiteral("v4"), root + QStringLiteral("v4/"), 4, {}},
        {root + QStringLiteral("leer"), {}, -1, QStringLiteral("Es wurden keine Kovaro Datendateien gefunden. Bitte ändern Sie den Pfad.")},
    };
    // The folder comes back with a trailing slash whether or not the input had one: "direkt" gives
    // "direkt/", and "haupt/" gives "haupt/Daten/" with the case found on disk.
    for (const Fall& f : faelle) {
        const ImpPfadErgebnis r = ImpPfad::Pruefen(f.eingabe);
        EXPECT_EQ(r.fehler, f.fehler) << f.eingabe.toStdString();
        EXPECT_EQ(r.ordner, f.ordner) << f.eingabe.toStdString();
        EXPECT_EQ(r.version, f.version) << f.eingabe.toStdString();
        // Only a blank input asks for the focus on the edit field. Two spaces count as blank,
        // while a path that does not exist leaves the flag false.
        EXPECT_EQ(r.fokusEdit, f.eingabe.trimmed().isEmpty());
    }
}

TEST_F(VersionsImportTest, TheFolderDialogStaysOpenUntilItHoldsOldData)
{
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/DATEN/kova70.fdb"), "x");
    TImpPfadDlg dlg;
    dlg.resize(dlg.sizeHint());
    dlg.show();
    // QPixmap::save does not create folders, so the target folder has to exist first.
    QDir().mkpath(kovaro::test::workDir() + QStringLiteral("/screenshots"));
    dlg.grab().save(kovaro::test::workDir() + QStringLiteral("/screenshots/imp_pfad_dlg.png"));

    // The first click meets an empty field: it must give the message and keep the dialog open, so
    // that the second click can work on the same instance.
    dlg.WeiterClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Kein Pfad eingegeben. Bitte geben Sie einen Pfad ein.")});
    EXPECT_TRUE(dlg.isVisible());
    dlg.PfadEdit->setText(dir.path());
    dlg.WeiterClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Version(), 7);
    // The result is the subfolder that holds the data, not the path that was typed.
    EXPECT_EQ(dlg.Ordner(), dir.path() + QStringLiteral("/DATEN/"));
}

// The successful import from start to end. The old installation and the current database are built
// first, then the import runs with a reporter that passes progress to a real page, and finally the
// messages, the data, the layouts and the files left on disk are checked in turn.
TEST_F(VersionsImportTest, TheOldDatabaseTakesThePlaceOfTheCurrentOneWithTemplatesAndUserLayouts)
{
    PreviousInstallation alt;
    CurrentDatabase cur;
    TSonstigesForm seite(nullptr);
    seite.resize(1024, 768);
    seite.show();
    seite.ShowImportPage(true);
    // The tab as the user sees it while the structure is updated.
    struct Aufnahme : ProgressReporter
    {
        TSonstigesForm& seite;
        QStringList texts;
        explicit Aufnahme(TSonstigesForm& s) : seite(s) {}
        // Keeps the text for the assertions and passes it on, so the page shows the same state the
        // test checks.
        void setText(const QString& text) override
        {
            texts << text;
            seite.setText(text);
        }
        void setStep(double s) override { seite.setStep(s); }
        void StepIt() override
        {
            seite.StepIt();
            // StepIt runs many times, so gespeichert limits this to one picture, taken at the
            // first step that brings the bar to 40 or more. The test later expects the flag to be
            // set, which also proves that the steps reached the page.
            if (seite.cxProgressBarImport->value() >= 40 && !gespeichert) {
                // Lets pending layout and paint events run before the widget is grabbed, because
                // the import occupies this thread.
                QApplication::processEvents();
                QDir().mkpath(kovaro::test::workDir() + QStringLiteral("/screenshots"));
                seite.grab().save(kovaro::test::workDir() + QStringLiteral("/screenshots/versionsimport_laeuft.png"));
                gespeichert = true;
            }
        }
        bool gespeichert = false;
    } aufnahme(seite);
    TUpdate_DM update(cur.dm, cur.files.path(), &aufnahme);
    // -1 would remain if the callback were never called. The expected 4 is also the VERWNR of the
    // old houses queried below.
    int verwalter = -1;
    update.aktVerwalterSetzen = [&verwalter](int nr) { verwalter = nr; };

    // The name as the main window builds it: lower case, while the old program wrote upper case.
    ASSERT_TRUE(update.ImportFruehereVersion(alt.ordner + QStringLiteral("DATEN/"), alt.ordner + QStringLiteral("DATEN/kova70.fdb")))
        << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(aufnahme.gespeichert);
    EXPECT_EQ(aufnahme.texts.first(), QStringLiteral("Datenimport läuft. Abhängig von der Datenbankgröße und der PC-Leistung kann der "
                                                     "Vorgang bis zu einigen Minuten dauern."));
    EXPECT_TRUE(aufnahme.texts.contains(QStringLiteral("Datenbank erfolgreich kopiert. Datenbankstruktur wird jetzt aktualisiert.")));
    EXPECT_EQ(aufnahme.texts.last(), QStringLiteral("Fertig."));
    // Only the last message is compared. Its count of 1 stands for one report of the old
    // installation that could not be taken over.
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Datenimport erfolgreich durchgeführt. Nicht übernommen wurden eigene Berichte der "
                                                       "früheren Version in einem Format, das Kovaro nicht lesen kann: 1. Ein Neustart ist erforderlich. Kovaro wird jetzt geschlossen."));
    EXPECT_EQ(verwalter, 4);

    // Connected to the current file, which now holds the old data in the current structure.
    ASSERT_TRUE(cur.dm.IBDatabase1.isConnected());
    EXPECT_EQ(cur.column(QStringLiteral("SELECT VERWORT FROM STATUS")), QStringList{QStringLiteral("Alt")});
    EXPECT_EQ(cur.column(QStringLiteral("SELECT OBEZ FROM OBJEKTE WHERE VERWNR = 4 ORDER BY ONR")),
              (QStringList{QStringLiteral("Lindenweg 3"), QStringLiteral("Birkenallee 7")}));
    EXPECT_TRUE(cur.dm.TableExists(QStringLiteral("HDBUCH")));
    // Firebird stores index selectivity here, roughly one divided by the number of distinct keys:
    // two keys give 0.5, while statistics taken on an empty table give 0. A value above 0
    // therefore shows that they were computed with rows present.
    EXPECT_GT(cur.num(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'OBJEKTE' AND RDB$STATISTICS > 0")), 0);
    // The stored balances are those a recomputation gives.
    const QString salden = QStringLiteral("SELECT ONR || ':' || KNR || ':' || COALESCE(KBRUTTO, 0) || ':' || OPBETRAG FROM KONTEN ORDER BY ONR, KNR");
    // Taken before the recomputation so that both states can be compared. COALESCE matters because
    // one NULL would turn the whole concatenated string into NULL, and the fixed order makes the
    // lists comparable.
    const QStringList gespeichert = cur.column(salden);
    // A known row guards against two empty lists comparing equal: ONR 11, KNR 4000, KBRUTTO
    // 130.00, OPBETRAG 0.00.
    EXPECT_TRUE(gespeichert.contains(QStringLiteral("11:4000:130.00:0.00"))) << gespeichert.join(u' ').toStdString();
    exec(cur.dm.IBDatabase1, QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN"));
    EXPECT_EQ(cur.column(salden), gespeichert);

    // The current installation's template is appended; the old report numbers arrive except the taken one.
    EXPECT_EQ(cur.column(QStringLiteral("SELECT BEZEICHNUNG FROM DOKUMENTVORLAGEN WHERE DATUMZEIT IS NOT NULL")),
              QStringList{QStringLiteral("Mieterhöhung aktuell")});
    // Reports live in the second database, so this query needs its own connection.
    EXPECT_EQ(queryColumn(cur.dm.IBDatabaseBerichte, QStringLiteral("SELECT NR || ' ' || NAME FROM QRREPORT WHERE NR >= 1000 ORDER BY NR")),
              (QStringList{QStringLiteral("1000 Meine Liste"), QStringLiteral("1001 Alte Liste")}));

    // The former database is kept beside it; the working copy is gone; the old file is as it was.
    EXPECT_TRUE(QFile::exists(cur.files.path() + QStringLiteral("vor_restore")));
    EXPECT_FALSE(QFile::exists(TUpdate_DM::ImportKopie(cur.files.path())));
    EXPECT_TRUE(QFile::exists(alt.datenbank));
}

// The old file is a valid database and passes the checks made on opening it, so the failure comes
// only while the structure is updated. This covers the way back after work on the copy has begun.
TEST_F(VersionsImportTest, AFailingUpdateLeavesTheCurrentDatabaseConnectedAndRemovesTheCopy)
{
    // The update relies on the heating-cost exchange tables.
    PreviousInstallation alt(QStringLiteral("DROP TABLE HK_KOSTEN;"));
    CurrentDatabase cur;
    TextRecorder status;
    TUpdate_DM update(cur.dm, cur.files.path(), &status);
    // Measured before the import; the same size afterwards is a further sign that the current file
    // was left alone.
    const qint64 groesse = QFileInfo(cur.files.path()).size();

    EXPECT_FALSE(update.ImportFruehereVersion(alt.ordner + QStringLiteral("DATEN/"), alt.datenbank));

    const QStringList texte = messages->texts();
    // Two messages are expected, first the cause with the table name, then the summary. The
    // assertion must stop the test here because both are accessed by index.
    ASSERT_EQ(texte.size(), 2) << texte.join(u'\n').toStdString();
    EXPECT_TRUE(texte[0].contains(QStringLiteral("HK_KOSTEN"))) << texte[0].toStdString();
    EXPECT_EQ(texte[1], QStringLiteral("Datenimport konnte nicht durchgeführt werden. Datenbank konnte nicht aktualisiert werden. "
                                       "Die Originaldatenbank wurde wiederhergestellt."));
    EXPECT_EQ(status.texts.last(), QStringLiteral("Datenimport nicht möglich."));
    expectUntouched(cur);
    EXPECT_EQ(QFileInfo(cur.files.path()).size(), groesse);
}

// All cases share one current database, so expectUntouched after each of them also secures the
// starting state of the next.
TEST_F(VersionsImportTest, AnOldFileThatIsNoDatabaseIsRefused)
{
    CurrentDatabase cur;
    QTemporaryDir dir;
    QByteArray anfang, ganz;
    {
        QFile f(cur.files.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ganz = f.readAll();
        // A genuine beginning of a database with everything after 8192 bytes missing, so a look at
        // the first bytes alone would not expose it.
        anfang = ganz.left(8192);
    }
    // The same file as an engine of the previous version wrote it: on-disk structure 11 in the
    // header page (the version word after the page size). Only this program's engine can restore a
    // backup into a file it opens.
    QByteArray aelter = ganz;
    // Makes sure that byte 18 really is the version before it is overwritten. With another header
    // layout or engine the test stops instead of damaging some other byte.
    ASSERT_EQ(uchar(aelter[18]), 12);
    aelter[18] = char(11);
    struct Fall
    {
        const char* name;
        QByteArray inhalt;
        QString meldung;
    };
    const QList<Fall> faelle = {
        {"abgeschnitten", anfang, QStringLiteral("Die gewählte Datei ist keine Datenbank, die geöffnet werden kann.")},
        {"text", QByteArray("Dies ist keine Datenbank.\n"), QStringLiteral("Die gewählte Datei ist keine Datenbank, die geöffnet werden kann.")},
        {"aelter", aelter,
         QStringLiteral("Bitte sichern Sie die Datenbank mit dem Sicherungsprogramm (gbak) der früheren Version und stellen Sie die "
                        "Sicherung mit dem Sicherungsprogramm dieser Version (gbak von Firebird 3) wieder her.")},
    };
    for (const Fall& f : faelle) {
        // Each case gets a folder of its own, since the file name is kova70.fdb every time.
        const QString datei = dir.path() + u'/' + QString::fromUtf8(f.name) + QStringLiteral("/kova70.fdb");
        writeFile(datei, f.inhalt);
        // Without clearing, the count of exactly one message would include those of earlier cases.
        messages->clear();
        TUpdate_DM update(cur.dm, cur.files.path());
        EXPECT_FALSE(update.ImportFruehereVersion(QFileInfo(datei).path() + u'/', datei));
        ASSERT_EQ(messages->texts().size(), 1) << f.name;
        EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Datenimport konnte nicht durchgeführt werden."))) << f.name;
        EXPECT_TRUE(messages->texts().first().contains(f.meldung)) << messages->texts().first().toStdString();
        expectUntouched(cur);
    }

    // A database, but not one of this program.
    {
        const QString datei = dir.path() + QStringLiteral("/fremd/kova70.fdb");
        QDir().mkpath(QFileInfo(datei).path());
        db::Connection fremd;
        db::ConnectParams p(datei);
        p.password = cur.dm.AdminPassword;
        // An empty database made by this engine can be opened, so the refusal has to come from the
        // missing tables.
        fremd.create(p);
        // Lets go of the file before the import reads it.
        fremd.detach();
        messages->clear();
        TUpdate_DM update(cur.dm, cur.files.path());
        EXPECT_FALSE(update.ImportFruehereVersion(QFileInfo(datei).path() + u'/', datei));
        ASSERT_EQ(messages->texts().size(), 1);
        EXPECT_TRUE(messages->texts().first().endsWith(QStringLiteral("Die gewählte Datenbank ist keine Kovaro Datenbank: es fehlen die "
                                                                      "Tabellen STATUS, OBJEKTE, KONTEN, BUCHUNG.")))
            << messages->texts().first().toStdString();
        expectUntouched(cur);
    }

    // A file that cannot be read at all is a failed copy.
    messages->clear();
    TUpdate_DM update(cur.dm, cur.files.path());
    EXPECT_FALSE(update.ImportFruehereVersion(dir.path() + u'/', dir.path() + QStringLiteral("/fehlt/kova70.fdb")));
    ASSERT_EQ(messages->texts().size(), 1);
    // This text differs from the refusals above: the copy itself fails, before there is anything
    // to open.
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Grund 1: Datenimport kann nicht durchgeführt werden.")));
    expectUntouched(cur);
}
