// The layouts shipped with the program: listed with name and kind, readable, and printing their
// data like a business printout (letterhead, title, house, table, totals, page numbers).
#include "reports_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/tvars.h"
#include "foundation/datasets/memory_dataset.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/u1_dm.h"
#include "bookkeeping/zahlungsuebersicht.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kovaro::reports::test {
namespace {

// The path is a Qt resource, so the files come from the test binary and not from disk. The closing
// slash lets file names be appended directly.
const QString kFolder = QStringLiteral(":/data/reports/layouts/");

// A file that cannot be opened gives an empty string and no failure here; the caller has to notice
// it through its own checks.
QString layoutText(const QString& file)
{
    QFile f(kFolder + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Adds the way from a layout file to searchable text. GoogleTest creates a new fixture object for
// each test, so each one writes into its own temporary folder, which is removed with the object.
class ShippedLayoutsTest : public ReportsTest
{
protected:
    /// Prints a layout to PDF (kept in KOVARO_LAYOUT_OUT when set, to look at) and returns its text.
    QString printToPdf(const QString& file, const DatasetRegistry& registry, const BerichtKopf& kopf)
    {
        // The engine draws its data from the registry and its heading from kopf, which must be set
        // before prepare(). ASSERT cannot be used in a function that returns a value, hence the
        // EXPECT with an explicit return. The empty string then also satisfies checks for absent
        // text, but the failure is already recorded.
        ReportEngine engine(registry);
        SetUpReportComponent(engine);
        engine.kopf = kopf;
        QString error;
        const std::shared_ptr<PageSet> pages = engine.prepare(layoutText(file), &error);
        EXPECT_TRUE(pages) << error.toStdString();
        if (!pages)
            return QString();
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        // The PDF takes the layout's number, "500.qr2" giving "500.pdf", so printing the same
        // layout again replaces the earlier file.
        const QString pdf = (keep.isEmpty() ? out.path() : keep) + u'/' + QFileInfo(file).baseName() + QStringLiteral(".pdf");
        EXPECT_TRUE(PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
        return pdfText(pdf);
    }
    QTemporaryDir out;
};

TEST_F(ShippedLayoutsTest, EveryFileIsListedWithNameAndKindAndReadable)
{
    IniFile ini(kFolder + QStringLiteral("QRREPORT.INI"));
    const QStringList files = QDir(kFolder).entryList({QStringLiteral("*.qr2")});
    // Stops here on an empty folder, since the loop below would otherwise check nothing.
    ASSERT_FALSE(files.isEmpty());
    QStringList kinds;
    for (const QString& file : files) {
        bool number = false;
        // This line also fills number, so it must come before the next one. A name that is no
        // number converts to 0 and passes the limit; only the following check catches it.
        EXPECT_LT(QFileInfo(file).baseName().toInt(&number), 1000) << "shipped layouts keep numbers below 1000";
        EXPECT_TRUE(number) << file.toStdString();
        EXPECT_FALSE(ini.ReadString(file, QStringLiteral("Name"), QString()).isEmpty()) << file.toStdString();
        kinds << ini.ReadString(file, QStringLiteral("Typ"), QString());
        QString error;
        EXPECT_TRUE(ReportLayout::fromJson(layoutText(file).toUtf8(), &error)) << file.toStdString() << error.toStdString();
    }
    // Kinds are gathered over all files first, because each of these three needs at least one
    // layout, not a particular file.
    for (const char* kind : {"TKZUeberDlg", "BKtoListEdDlg", "TBStammKto"})
        EXPECT_TRUE(kinds.contains(QLatin1String(kind))) << kind;
}

TEST_F(ShippedLayoutsTest, PaymentOverviewPrintsLikeALetterAttachment)
{
    createHouseWithResidents();
    // The period starts after January, so January's 500.00 target less the 450.00 payment becomes
    // the old balance of 50.00. Inside the period three targets add 1,500.00 and one payment takes
    // off 550.00, which leaves the new balance of 1,000.00. Changed postings in
    // createHouseWithResidents() change these expected texts too.
    const Zahlungsuebersicht z = PrepareZahlungsuebersicht(*u1, 5, 100100, 90, QDate(2024, 2, 1), QDate(2024, 4, 30));
    const QString text = printToPdf(QStringLiteral("500.qr2"), dataModuleDatasets(), z.kopf);
    for (const char* expected : {"Hausmann Immobilienverwaltung GmbH", "Petra Hausmann", "Marktplatz 3", "Tel. 0341 123456",
                                 "Zahlungsübersicht Anna Müller", "Haus: Haus 005->Lindenhof", "Zeitraum: 01.02.2024 bis 30.04.2024",
                                 "Alle Beträge in €", "Datum (S)", "Zahlung", "Miete Februar", "Sparkasse", "550,00",
                                 "1.500,00", "Saldo alt:", "50,00 €", "Neuer Saldo:", "1.000,00 S€", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(ShippedLayoutsTest, ChartsOfAccounts)
{
    createHouseWithResidents();
    // The accounts are built in memory, so the printed figures do not depend on the postings of
    // the sample house. Balances are cents with scale 2: -84312 prints as "-843,12".
    MemoryDataset konten({"KNRSTR", "KBEZ", "ART", "INFO", "SALDO"});
    const struct
    {
        const char* knr;
        const char* bez;
        const char* art;
        const char* info;
        int64_t cents;
    } rows[] = {{"1000", "Kasse", "A", "", 12050},
                {"1200", "Girokonto Sparkasse", "A", "1, Kto.-Nr. 123456789", 1234550},
                {"4000", "Grundsteuer", "K", "01 Wohnfläche", -31000},
                {"4100", "Gebäudeversicherung", "K", "01 Wohnfläche/02 Personen", -84312},
                {"60000", "Miete", "E", "", 1800000},
                {"B.001.00", "Anna Müller", "A", "", 100000}};
    // Twelve rounds of six rows give the 72 accounts expected below and enough lines for a second
    // page. Changing either number affects the count and the page checks.
    for (int round = 0; round < 12; ++round)
        for (const auto& r : rows)
            konten.appendRow({QString::fromUtf8(r.knr), QString::fromUtf8(r.bez), QString::fromUtf8(r.art),
                              QString::fromUtf8(r.info), db::Decimal{r.cents, 2}});
    konten.setCurrentRow(0);
    DatasetRegistry registry;
    // The layouts find their data under these names. The registry is given addresses, so konten is
    // declared before it and outlives it. The manager's query is there for the letterhead, as
    // neither konten nor kopf holds the company name.
    registry.add(QStringLiteral("KontenIBDataSet"), &konten);
    registry.add(QStringLiteral("VerwalterIBQuery"), &u1->VerwalterIBQuery);

    BerichtKopf kopf;
    kopf.erg[0] = QStringLiteral("Kontenplan – alle Konten");
    kopf.haus = QStringLiteral("Haus: Haus 005->Lindenhof Lindenstraße 12, 04109 Leipzig");
    const QString withBalances = printToPdf(QStringLiteral("510.qr2"), registry, kopf);
    for (const char* expected : {"Hausmann Immobilienverwaltung GmbH", "Kontenplan – alle Konten", "Haus: Haus 005->Lindenhof",
                                 "Aktuelles WJ/OP", "Gebäudeversicherung", "-843,12", "12.345,50", "Anzahl Konten: 72",
                                 "Seite 1 von 2", "Seite 2 von 2"})
        EXPECT_TRUE(withBalances.contains(QString::fromUtf8(expected))) << expected << "\n" << withBalances.toStdString();

    // Same data and heading as before, so the missing balance can only come from the layout. The
    // first check proves that the rows were printed at all.
    const QString plain = printToPdf(QStringLiteral("511.qr2"), registry, kopf);
    EXPECT_TRUE(plain.contains(QStringLiteral("Gebäudeversicherung"))) << "(pdftotext reads fl as a ligature)";
    EXPECT_FALSE(plain.contains(QStringLiteral("12.345,50")));

    // The house line stays unset here, although house 5 is still the selected one; its name must
    // not get into the printout from there.
    BerichtKopf vorlage;
    vorlage.erg[0] = QStringLiteral("Musterkontenrahmen Wohnhaus");
    const QString muster = printToPdf(QStringLiteral("520.qr2"), registry, vorlage);
    EXPECT_TRUE(muster.contains(QStringLiteral("Musterkontenrahmen Wohnhaus")));
    EXPECT_FALSE(muster.contains(QStringLiteral("Lindenhof"))) << "a template belongs to no house";
}

} // namespace
} // namespace kovaro::reports::test
