// The shipped layouts of the statement lists printed to PDF from a fixture run: balance list,
// allocation control lists, VAT statement, the two collective lists and the money accounts'
// development, each read back for its captions, rows and totals. KOVARO_LAYOUT_OUT keeps the PDFs
// and their pages as pictures.
#include "statement_fixture.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "statements/abrechnung_schritte.h"
#include "statements/kontroll_listen.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Works in two stages: SetUp() stores finished statement rows for house 990 once, then each test
// prints layouts over them with drucken() and looks for expected text with enthaelt(). No
// statement is calculated here, since the result columns are written directly, so every expected
// total can be worked out from the values in SetUp(). Changing one of those amounts shifts the
// totals in several tests.
class StatementListLayoutsTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // The rows go in once for the whole suite, because the tests share house 990 and a second
        // insert would double the counts and sums. The flag is set before the inserts, so a failed
        // first attempt is not repeated by the next test.
        if (!s_lauf) {
            s_lauf = true;
            haus(990, 2, 2);
            exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31' WHERE ONR = 990"));
            const auto row = [](int knr, const char* name, const QString& werte) {
                // The account text comes from the number: 100100 % 100000 is 100, divided by 100
                // gives 1, padded to "001", hence B.001.00; 200200 becomes E.002.00. The
                // two-argument arg() fills %2 and %3 in one pass, and %3 serves both KBEZ and
                // NAME.
                exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, KNRSTR, KBEZ, NAME, IHRABRVON, IHRABRBIS) VALUES "
                                    "(990, %1, '%2', '%3', '%3', '2024-01-01', '2024-12-31')")
                         .arg(knr)
                         .arg(QStringLiteral("%1.%2.00").arg(QChar(knr < 200000 ? u'B' : u'E')).arg((knr % 100000) / 100, 3, 10, QLatin1Char('0')),
                              QString::fromUtf8(name)));
                // A separate update lets each row name just the columns it needs, as residents and
                // owners fill different ones.
                exec(QStringLiteral("UPDATE NKMASTER SET %2 WHERE ONR = 990 AND KNR = %1").arg(knr).arg(werte));
            };
            row(100100, "Anna Müller", QStringLiteral("BKANT = 1000, HKANT = 400, BKVZ = 1200, HKVZ = 300, BKERG = 200, HKERG = -100, GESERG = 100"));
            row(100200, "Berta Schulz", QStringLiteral("BKANT = 800.50, HKANT = 250, BKVZ = 700, HKVZ = 200, BKERG = -100.50, HKERG = -50, GESERG = -150.50"));
            row(200100, "Karl Eigner", QStringLiteral("HAUSGANT = 3600, ENTRL_ANTEIL = 600, HAUSGVZ = 3900, GESERG = 300, HGNEUVZ = 310"));
            // The one row with VAT values, which makes it the subject of the VAT statement test:
            // 2000 net plus 380 tax is 2380.
            row(200200, "Café Rosa GmbH", QStringLiteral("HAUSGES_NETTO = 2000, HAUSGANT = 2380, NKANTUST = 380, ENTRL_ANTEIL = 400, "
                                                          "HAUSGVZ = 2000, HAUSGVZUST = 319.33, MWSTAUS = 19, GESERG = -385, HGNEUVZ = 200"));
            int nr = 99000;
            // Two positions times two residents give four rows, numbered 99001 to 99004. Each
            // carries a share of 250 out of 500, so a position adds up to 500 and the house to
            // 1000.
            for (const char* pos : {"Grundsteuer", "Müllabfuhr"})
                for (const int knr : {100100, 100200})
                    exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KNR, KNAME, KANRS, KBEW, KBBEZ, KBNRS, SNAME, SGESAMT, SANTEIL, "
                                        "KBRUTTOGESAMT, KBRUTTOANTEIL) VALUES (%1, 990, %2, '%3', '4010', 'J', 'Mieter %2', '%2', "
                                        "'Wohnfläche', 200, 100, 500, 250)")
                             .arg(++nr)
                             .arg(knr)
                             .arg(QString::fromUtf8(pos)));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (990, 1200, '1200', 'Girokonto Volksbank', 20)"));
            // Account 1200 stands on the KSOLL side, so the 3900 count as its income.
            exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG) VALUES "
                                "(99001, 990, 990, 1200, 200100, '2024-03-01', '2024-03-01', 3900)"));
            // Keeps the rows for the tests that follow, which skip this block.
            mainConn().commitRetaining();
        }
        // Stays outside the guarded block, so house 990 is the current selection in every test and
        // not just in the first.
        Vars->Auswahl().Aendern({.objekt = 990, .hausText = QStringLiteral("990 Haus Hauptstraße 1")});
    }
    /// Prints layout `nr` over `sql` with its parameters as the list dataset; the PDF's text.
    QString drucken(int nr, const QString& sql, const QList<std::pair<QString, db::DbValue>>& params, const reports::BerichtKopf& kopf)
    {
        QueryDataset daten(mainConn(), sql);
        for (const auto& p : params)
            daten.setParam(p.first, p.second);
        daten.open();
        // Registered for every layout, although the caller supplies SQL for the list dataset
        // alone.
        QueryDataset saetze(mainConn(), kontrolle::UstSaetzeSql());
        saetze.open();
        reports::DatasetRegistry& reg = reports::dataModuleDatasets();
        // The layouts find their data by these names, so the names must match those in the .qr2
        // files. The registry is shared and receives addresses of local objects, which ties the
        // entries to this call.
        reg.add(QStringLiteral("AbrListeIBQuery"), &daten);
        reg.add(QStringLiteral("UstSaetzeIBQuery"), &saetze);
        QFile f(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nr));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nr;
        reports::ReportEngine engine(reg);
        // The heading texts are filled in once the layout is loaded and before its pages are
        // built. Capturing kopf by reference works because the engine does not outlive this call.
        engine.afterLayoutLoaded = [&kopf](reports::ReportLayout& layout) { reports::FillBerichtLayout(layout, kopf); };
        QString error;
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        // Both entries go before the result is checked, so the early return below cannot leave the
        // registry pointing at destroyed datasets.
        reg.remove(QStringLiteral("AbrListeIBQuery"));
        reg.remove(QStringLiteral("UstSaetzeIBQuery"));
        EXPECT_TRUE(pages) << error.toStdString();
        // An empty text makes each later caption check fail instead of dereferencing missing
        // pages.
        if (!pages)
            return QString();
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        // Without the variable the PDF lands in the temporary directory, which disappears with the
        // test object. Layout 730 yields liste_730.pdf and, when kept, liste_730_s1.png for page
        // index 0.
        const QString base = (keep.isEmpty() ? out.path() : keep) + QStringLiteral("/liste_%1").arg(nr);
        EXPECT_TRUE(reports::PageRenderer::writePdf(*pages, base + QStringLiteral(".pdf")));
        if (!keep.isEmpty())
            for (int i = 0; i < int(pages->pages.size()); ++i)
                reports::PageRenderer::renderImage(*pages, i, 80).save(base + QStringLiteral("_s%1.png").arg(i + 1));
        return pdfText(base + QStringLiteral(".pdf"));
    }
    static void enthaelt(const QString& text, std::initializer_list<const char*> teile)
    {
        // Plain substring search: neither position nor order on the page is checked, and each
        // missing text is reported together with the whole PDF text.
        for (const char* t : teile)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    }
    static db::DbValue i(int v) { return db::DbValue(int64_t(v)); }
    QTemporaryDir out;
    static inline bool s_lauf = false;
};

TEST_F(StatementListLayoutsTest, BalanceAndCollectiveLists)
{
    reports::BerichtKopf kopf;
    kopf.haus = QStringLiteral("990 Haus Hauptstraße 1");
    // IART 2 takes both sides, hence four rows. Costs are 1400 + 1050.50 + 3000 + 2360 = 7810.50,
    // prepayments 1500 + 900 + 3900 + 2000 = 8300, and the additional payments 150.50 + 385 =
    // 535.50.
    enthaelt(drucken(730, kontrolle::SaldenlisteSql(), {{QStringLiteral("IONR"), i(990)}, {QStringLiteral("IART"), i(2)}}, kopf),
             {"Abrechnungs-Saldenliste", "990 Haus Hauptstraße 1", "Anna Müller", "Café Rosa GmbH", "B.001.00", "Guthaben",
              "Nachzahlung", "1.050,50", "7.810,50", "8.300,00", "535,50", "Anzahl: 4", "Seite 1 von 1"});
    kopf.zeitraum = QStringLiteral("Buchungszeitraum von 01.01.2024 bis 31.12.2024");
    // Residents alone: 1000 + 800.50 = 1800.50 and 400 + 250 = 650 for the shares, 200 - 100.50 =
    // 99.50 and -100 - 50 = -150 for the results.
    enthaelt(drucken(734, abrechnung::NkSammelSql(), {{QStringLiteral("IONR"), i(990)}}, kopf),
             {"Nebenkostenabrechnung als Sammelliste", "Buchungszeitraum von 01.01.2024 bis 31.12.2024", "Berta Schulz", "01.01.2024",
              "1.800,50", "650,00", "1.900,00", "99,50", "-150,00", "Anzahl: 2"});
    // Here IART 2 means owners only, unlike in the balance list. The reserve shares 600 + 400 make
    // 1000, the results 300 - 385 make -85, the new prepayments 310 + 200 make 510.
    enthaelt(drucken(735, abrechnung::WegSammelSql(), {{QStringLiteral("IONR"), i(990)}, {QStringLiteral("IART"), i(2)}}, kopf),
             {"WEG-Abrechnung als Sammelliste", "Karl Eigner", "3.000,00", "1.000,00", "5.900,00", "-85,00", "510,00", "Anzahl: 2"});
}

TEST_F(StatementListLayoutsTest, ControlListsAndVatStatement)
{
    reports::BerichtKopf kopf;
    kopf.haus = QStringLiteral("990 Haus Hauptstraße 1");
    // These totals are handed in as finished text, so the test shows that they reach the page, not
    // that they are calculated. They fit the rows: 4 x 250 = 1000, leaving a difference of 0.
    kopf.erg[0] = QStringLiteral("1.000,00 €");
    kopf.erg[1] = QStringLiteral("0,00 €");
    enthaelt(drucken(731, abrechnung::UmlageKontrollSql(false), {{QStringLiteral("ONR"), i(990)}}, kopf),
             {"Umlagekontroll-Liste", "Grundsteuer", "Müllabfuhr", "Mieter 100100", "Wohn", "Kosten gesamt:", "1.000,00 €",
              "Anteile - Kosten:", "0,00 €", "Anzahl: 4"});
    kopf.erg[0] = QStringLiteral("500,00 €");
    const QString eine = drucken(732, abrechnung::UmlageKontrollSql(true), {{QStringLiteral("ONR"), i(990)},
                                                                            {QStringLiteral("KN"), db::DbValue(QStringLiteral("Müllabfuhr"))}},
                                 kopf);
    enthaelt(eine, {"Umlageposition", "Müllabfuhr", "Kosten der Umlageposition:", "500,00 €", "Anzahl: 2"});
    // Proves that KN restricts the list to one position, as the other one has rows for the same
    // residents.
    EXPECT_FALSE(eine.contains(QStringLiteral("Grundsteuer")));
    // Clears the totals of the allocation lists so that they do not carry over into the VAT
    // statement's heading; the house text stays.
    kopf.erg = {};
    enthaelt(drucken(733, kontrolle::UstAusweisMasterSql(true), {{QStringLiteral("IONR"), i(990)}}, kopf),
             {"Detaillierter Ust.-Ausweis für gewerbliche Eigentümer", "E.002.00", "Café Rosa GmbH", "Ihr Kostenanteil netto",
              "2.000,00", "380,00", "2.380,00", "319,33", "-385,00", "19,0"});
}

TEST_F(StatementListLayoutsTest, MoneyAccountsDevelopment)
{
    reports::BerichtKopf kopf;
    kopf.haus = QStringLiteral("990 Haus Hauptstraße 1");
    kopf.zeitraum = QStringLiteral("Jahresabrechnung 01.01.2024 - 31.12.2024 (Entwicklung Bankkonten)");
    // DTBIS_PLUSEINS has to be the day after DTBIS, and the two text parameters repeat the
    // period's limits in printed form. The single posting gives the income of 3900.
    enthaelt(drucken(736, abrechnung::EntwicklungGeldSql(),
                     {{QStringLiteral("IONR"), i(990)},
                      {QStringLiteral("DTVON"), db::DbValue(QDate(2024, 1, 1))},
                      {QStringLiteral("DTBIS"), db::DbValue(QDate(2024, 12, 31))},
                      {QStringLiteral("DTBIS_PLUSEINS"), db::DbValue(QDate(2025, 1, 1))},
                      {QStringLiteral("DTVONTEXT"), db::DbValue(QStringLiteral("01.01.2024"))},
                      {QStringLiteral("DTBISTEXT"), db::DbValue(QStringLiteral("31.12.2024"))}},
                     kopf),
             {"Entwicklung der Bankkonten", "(Entwicklung Bankkonten)", "Girokonto Volksbank", "Anfangsbestand", "Einnahmen",
              "3.900,00", "Endbestand", "Anzahl: 1"});
}

} // namespace
} // namespace kovaro::test
