/*
 * Prepares the globals that the print path works with, fills the report and main databases with
 * sample rows, and answers modal dialogs from a queue of steps. SetUp builds the data module on
 * the base fixture's dm() and collects previews in two parallel lists; TearDown undoes this in
 * reverse. Layout rows are committed one by one in the report database, while the sample house is
 * committed as a whole in the main one. A ModalDriver works apart from the fixture and must exist,
 * with its steps queued, before the code that opens a dialog runs.
 */
#include "reports_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "reports/report_captions.h"
#include "reports/u1_dm.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace kovaro::reports::test {

using kovaro::test::queryInt;

// A filter on qApp sees the events of all widgets, so dialogs created deep inside the tested code
// are caught without being passed in. The QApplication must exist first.
ModalDriver::ModalDriver()
{
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
}

// Takes a step off the queue when a dialog is shown and runs it later from the event loop. done()
// can therefore be true before the last step has run, and a dialog hidden and shown again uses up
// a second step.
bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // exec() makes a dialog modal before showing it, so the flag is already set here. Dialogs
        // shown non-modally pass through without using a step.
        if (dialog && dialog->isModal()) {
            QPointer<QDialog> target(dialog);
            Step step;
            if (!m_steps.empty()) {
                step = std::move(m_steps.front());
                m_steps.pop_front();
            }
            // During Show, exec() has not entered its own event loop yet, so closing the dialog
            // now would come too early; the zero timer fires once that loop runs. The lambda
            // copies target and step because the locals are gone by then.
            QTimer::singleShot(0, dialog, [target, step] {
                if (!target)
                    return;
                // An empty function counts as a missing step, whether the queue ran out or then()
                // was given one. reject() ends exec(), so the test fails instead of hanging.
                if (step) {
                    step(*target);
                } else {
                    ADD_FAILURE() << "no step for the dialog " << target->windowTitle().toStdString();
                    target->reject();
                }
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ReportsTest::SetUpTestSuite()
{
    AppTest::SetUpTestSuite();
    // Set once for the suite and not renewed in SetUp, so a test that changes these must put them
    // back. Expected texts such as "50,00 €" depend on both.
    Vars->GeldSymbol = QStringLiteral("€");
    Vars->AbrNachkommastellen = 2;
}

void ReportsTest::TearDownTestSuite()
{
    AppTest::TearDownTestSuite();
}

void ReportsTest::SetUp()
{
    AppTest::SetUp();
    u1 = std::make_unique<TU1_DM>(dm());
    U1_DM = u1.get();
    // The handler captures this fixture, so it must not outlive the test. Equal indexes in the two
    // lists belong to the same preview.
    setPreviewHandler([this](std::shared_ptr<PageSet> pages, int ausgabe) {
        previews.push_back(std::move(pages));
        previewAusgaben.push_back(ausgabe);
    });
    Vars->NurVorschau = false;
    Vars->AbrDialogOffen = false;
    Vars->AbrAuswOffen = false;
}

void ReportsTest::TearDown()
{
    // The handler goes first because it points to this fixture. U1_DM is cleared before u1 frees
    // the module, so the global does not dangle, and the module goes before the base that supplied
    // its dm().
    setPreviewHandler(nullptr);
    U1_DM = nullptr;
    u1.reset();
    AppTest::TearDown();
}

void ReportsTest::execMain(const QString& sql)
{
    mainConn().executeImmediate(sql);
}

void ReportsTest::storeLayout(int64_t nr, const QString& typ, const QString& name, const QString& text)
{
    db::Connection& c = dm().IBDatabaseBerichte;
    // Matching on NR makes a second store under the same number replace the row instead of failing
    // or adding another.
    db::Query q(c, QStringLiteral("update or insert into QRREPORT (NR, TYP, NAME, REPORT) values (:NR, :TYP, :NAME, :R) "
                                  "matching (NR)"));
    q.bind("NR", nr).bind("TYP", typ).bind("NAME", name).bind("R", text).exec();
    c.commitRetaining();
}

void ReportsTest::clearLayouts()
{
    db::Connection& c = dm().IBDatabaseBerichte;
    db::Query(c, QStringLiteral("delete from QRREPORT")).exec();
    c.commitRetaining();
}

void ReportsTest::storeShippedLayouts()
{
    const QString folder = QStringLiteral(":/data/reports/layouts/");
    IniFile ini(folder + QStringLiteral("QRREPORT.INI"));
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.qr2")})) {
        QFile f(folder + file);
        // A failed ASSERT leaves only this function: the caller goes on, and layouts stored before
        // the failure stay committed.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // The file's base name becomes the row number, so "500.qr2" is stored as NR 500, and the
        // full file name is the key for its kind and name in the INI.
        storeLayout(QFileInfo(file).baseName().toLongLong(), ini.ReadString(file, QStringLiteral("Typ"), QString()),
                    ini.ReadString(file, QStringLiteral("Name"), QString()), QString::fromUtf8(f.readAll()));
    }
}

QString ReportsTest::simpleLayout(const QString& title)
{
    const QString z = QStringLiteral("ZahlUebersichtIBQuery");
    ReportBand detail = band("Detail", BandType::Detail, 5, {field("dbText", z, "TEXT", 0, 0, 100)});
    // The band must name the dataset it runs over; its field names the same one, so each row
    // prints its own TEXT.
    detail.dataset = z;
    ReportLayout layout = layoutOf({band("Kopf", BandType::Title, 10, {label("Titel", title, 0, 0, 150)}), detail});
    return QString::fromUtf8(layout.toJson());
}

void ReportsTest::createHouseWithResidents()
{
    db::Connection& c = mainConn();
    // With house 5 already present nothing is inserted twice, and the selection at the end is not
    // touched either.
    if (queryInt(c, QStringLiteral("select count(*) from OBJEKTE where ONR = 5")) > 0)
        return;
    execMain(QStringLiteral("insert into VERWALTER (NR, VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWMAIL) values "
                            "(1, 'Petra Hausmann', 'Hausmann Immobilienverwaltung GmbH', 'Marktplatz 3', '04109 Leipzig', "
                            "'0341 123456', 'info@hausmann-verwaltung.de')"));
    execMain(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, ART, VERWNR) values "
                            "(5, 'Lindenhof', 'Lindenstraße 12', '04109 Leipzig', 'Haus', 1)"));
    execMain(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ) values (1, 1, 'Sparkasse')"));
    const char* accounts[] = {
        "(5, 1200, 'Girokonto Sparkasse', 20)", "(5, 100100, 'Anna Müller', 60)", "(5, 100200, 'Bernd Schulz', 60)",
        "(5, 100300, 'Carla Weber', 60)"};
    for (const char* a : accounts)
        execMain(QStringLiteral("update or insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values %1 matching (ONR, KNR)")
                     .arg(QString::fromUtf8(a)));

    // Targets debit the resident, payments credit him from the bank.
    struct Posting
    {
        int bnr;
        int soll;
        int haben;
        const char* datum;
        const char* betrag;
        const char* op; // open amount of a target, "NULL" for a payment
        const char* text;
        int opnr; // the target a payment settles; a target carries its own number
    } postings[] = {
        {1, 100100, 60000, "2024-01-01", "500.00", "50.00", "Miete Januar", 1},
        {2, 1200, 100100, "2024-01-03", "450.00", "NULL", "Zahlung Januar", 1},
        {3, 100100, 60000, "2024-02-01", "500.00", "0.00", "Miete Februar", 3},
        {4, 1200, 100100, "2024-02-05", "550.00", "NULL", "Zahlung Februar", 3},
        {5, 100100, 60000, "2024-03-01", "500.00", "500.00", "Miete März", 5},
        {6, 100100, 60000, "2024-04-01", "500.00", "500.00", "Miete April", 6},
        {7, 100200, 60000, "2024-01-01", "500.00", "0.00", "Miete Januar", 7},
        {8, 1200, 100200, "2024-01-02", "500.00", "NULL", "Zahlung Januar", 7},
        {9, 100300, 60000, "2024-01-01", "500.00", "-100.00", "Miete Januar", 9},
        {10, 1200, 100300, "2024-01-02", "600.00", "NULL", "Zahlung Januar", 9},
    };
    // Each arg call fills the lowest markers left, so the calls must follow the order %1 to %10,
    // and a posting text must not contain a marker itself. %6, %8 and %9 stand without quotes so
    // that "NULL" arrives as SQL NULL. Only postings that debit account 1200, the payments, get
    // the bank.
    for (const Posting& p : postings)
        execMain(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, OPBETRAG, "
                                "TEXT, BELEGNR, MWST, BANKNRSOLL, BSTRSOLL, OPNR) values (%1, 5, 5, %2, %3, '%4', '%4', %5, %6, "
                                "'%7', %1, 0, %8, %9, %10)")
                     .arg(p.bnr)
                     .arg(p.soll)
                     .arg(p.haben)
                     .arg(QLatin1String(p.datum), QLatin1String(p.betrag), QLatin1String(p.op), QString::fromUtf8(p.text))
                     .arg(p.soll == 1200 ? QStringLiteral("1") : QStringLiteral("NULL"),
                          p.soll == 1200 ? QStringLiteral("'Sparkasse'") : QStringLiteral("NULL"))
                     .arg(p.opnr));

    // execMain does not commit, so this one commit covers the house, its accounts and the
    // postings. The global selection follows once the rows it points to are stored.
    c.commitRetaining();
    Vars->AktVerwalter = 1;
    Vars->Auswahl().Aendern({.objekt = 5});
}

} // namespace kovaro::reports::test
