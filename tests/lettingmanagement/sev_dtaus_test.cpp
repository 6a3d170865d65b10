// The open rows of the letting ledger as transfers and direct debits: the counterparties, the bank
// choice, the DTAUS file per ordering bank against a file written by hand from the record tables,
// the statuses and collectors, the failures that must leave rows and folder as they were, the
// printed bank forms at their places, and the single-order changes.
#include "sev_ueb_last_fixture.h"

#include "lettingmanagement/sev_bericht.h"
#include "lettingmanagement/sev_formulare.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

using SevDtausTest = SevUebLastFixture;

TEST_F(SevDtausTest, CounterpartyByAccount)
{
    struct Fall
    {
        int knr, liefKnr;
        int art, id;
        QString name, blz, konto, bank;
    };
    const Fall faelle[] = {
        // A manager without account holder is named by name and company.
        {50, 0, sev::GkVerwalter, 71, QStringLiteral("Hausverwaltung Muster GmbH"), QStringLiteral("30050110"), QStringLiteral("11112222"), QStringLiteral("Stadtsparkasse")},
        {51, 0, sev::GkWeg, 3, QStringLiteral("WEG Lindenstraße 5"), QStringLiteral("30060601"), QStringLiteral("333444555"), QStringLiteral("Kreissparkasse")},
        {53, 0, sev::GkEigentuemer, 1, QStringLiteral("Erben Schäfer"), QStringLiteral("10020030"), QStringLiteral("998877"), QStringLiteral("Berliner Bank")},
        {64, 0, sev::GkEigentuemer, 1, QStringLiteral("Erben Schäfer"), QStringLiteral("10020030"), QStringLiteral("998877"), QStringLiteral("Berliner Bank")},
        {54, 70001, sev::GkLieferant, 70001, QStringLiteral("Meier Bedachungen"), QStringLiteral("20040000"), QStringLiteral("4444"), QStringLiteral("Commerzbank")},
        // A guarantor without holder is named by the contact; its id is the contact for the chooser.
        {63, 0, sev::GkGarantiegeber, 7, QStringLiteral("Garant AG"), QStringLiteral("50010517"), QStringLiteral("5555"), QStringLiteral("ING")},
        {60, 0, sev::KeinGegenkonto, 0, QString(), QString(), QString(), QString()},
    };
    for (const Fall& f : faelle) {
        const sev::Gegenkonto g = sev::GetGegenkonto(mainConn(), 1, 300101, f.knr, f.liefKnr);
        EXPECT_EQ(g.art, f.art) << f.knr;
        EXPECT_EQ(g.id, f.id) << f.knr;
        EXPECT_EQ(g.name, f.name) << f.knr;
        EXPECT_EQ(QStringList({g.blz, g.konto, g.bank}), QStringList({f.blz, f.konto, f.bank})) << f.knr;
    }
    EXPECT_EQ(sev::gegenkontoZusatz(sev::GkWeg), QStringLiteral(" (WEG)"));
    EXPECT_EQ(sev::gegenkontoZusatz(sev::GkGarantiegeber), QStringLiteral(" ( = Garantiegeber)"));
}

TEST_F(SevDtausTest, BankChoiceAndLists)
{
    // Per sort code the two banks are one item; per account two.
    const sev::UebLastBankwahl blz = sev::uebLastBanken(mainConn(), true);
    EXPECT_EQ(blz.eintraege, QStringList{QStringLiteral("Sparkasse KölnBonn (370 501 98)")});
    EXPECT_EQ(blz.banken.value(0), (QList<int>{1, 2}));
    const sev::UebLastBankwahl konto = sev::uebLastBanken(mainConn(), false);
    ASSERT_EQ(konto.eintraege.size(), 2);
    EXPECT_EQ(konto.eintraege[0], QStringLiteral("SEV1 - Sparkasse KölnBonn, Konto 1234567, BLZ 370 501 98 ") + kHolder40);

    // Transfers: expenses not negative and income negative, the rows of a bank together.
    QList<int> bnr;
    for (const sev::UebLastZeile& z : liste(true))
        bnr << z.bnr;
    EXPECT_EQ(bnr, (QList<int>{1, 2, 3, 4}));
    bnr.clear();
    for (const sev::UebLastZeile& z : liste(false))
        bnr << z.bnr;
    EXPECT_EQ(bnr, (QList<int>{5, 6}));
    EXPECT_TRUE(liste(true, {2}).size() == 1);
    // "Art:" and a bank number that could change the statement are bound values.
    sev::oeffneUebLastListe(u1->SEVUebIBDataSet, true, sev::UebHausgeld, {1});
    EXPECT_EQ(u1->SEVUebIBDataSet.rowCount(), 1);
    EXPECT_FALSE(sev::uebLastSql(true, sev::UebAlle, 2).contains(QStringLiteral("=1")));
    // The list shows the amount without sign and "Neu" for status 0; status 1 is not created yet.
    QueryDataset& ds = u1->SEVUebIBDataSet;
    sev::oeffneUebLastListe(ds, true, sev::UebAlle, {1, 2});
    ds.setCurrentRow(3);
    EXPECT_EQ(ds.displayText(ds.fieldIndex(QStringLiteral("BETRAG"))), QStringLiteral("25,00 €"));
    ds.setCurrentRow(1);
    EXPECT_EQ(ds.displayText(ds.fieldIndex(QStringLiteral("STATUS"))), QStringLiteral("Neu")); // status 1
}

TEST_F(SevDtausTest, TransferFileMatchesRecordTables)
{
    messages->answer(mrYes); // cover sheets
    ASSERT_TRUE(sev::schreibeSevDtausDatei(mainConn(), liste(true), auftrag(true))) << messages->texts().join(u'\n').toStdString();

    const QString name = QStringLiteral("DTAUS1_UEBERW_HAUSGELD_VVERG_2024_03_15");
    EXPECT_EQ(dateien(), QStringList{name});
    const QByteArray erwartet = lies(QStringLiteral(KOVARO_TEST_DATA_DIR "/lettingmanagement/data/") + name);
    ASSERT_EQ(erwartet.size(), 1536);
    EXPECT_EQ(lies(ordner + name), erwartet);
    EXPECT_TRUE(messages->saw(ordner + name + QStringLiteral(" wurde erstellt.")));

    // Three rows of bank 1 share a collector and the execution date; the single row of bank 2 has
    // neither; account 53 goes to 5, a reserve row to 3.
    const QStringList z = zustand();
    const QString lbnr = z[0].section(u':', 2, 2);
    EXPECT_NE(lbnr, QStringLiteral("-"));
    EXPECT_EQ(z.mid(0, 4), (QStringList{QStringLiteral("1:2:") + lbnr + QStringLiteral(":2024-03-15"),
                                        QStringLiteral("2:3:") + lbnr + QStringLiteral(":2024-03-15"),
                                        QStringLiteral("3:5:") + lbnr + QStringLiteral(":2024-03-15"), QStringLiteral("4:2:-:-")}));
    EXPECT_EQ(z.mid(4), (QStringList{QStringLiteral("5:0:-:-"), QStringLiteral("6:0:-:-")}));

    // One cover sheet per logical file with its own bank and sums.
    ASSERT_EQ(drucker.count, 2);
    const QString erster = pdfText(drucker.files[0]);
    for (const char* s : {"Sammel-Überweisung an:", "Sparkasse KölnBonn", "450,50 €", "345555654", "70130741", "15.03.2024",
                          "Lindenweg 5, 50667 Köln", "DTAUS1_UEBERW_HAUSGELD_VVERG_2024_03_15"})
        EXPECT_TRUE(erster.contains(QString::fromUtf8(s))) << s << "\n" << erster.toStdString();
    const QString zweiter = pdfText(drucker.files[1]);
    for (const char* s : {"Sparkasse Anders", "25,00 €", "998877", "10020030", "SEV Anderkonto Beispiel"})
        EXPECT_TRUE(zweiter.contains(QString::fromUtf8(s))) << s << "\n" << zweiter.toStdString();
    if (!qEnvironmentVariableIsEmpty("KOVARO_LAYOUT_OUT"))
        QFile::copy(drucker.files[0], qEnvironmentVariable("KOVARO_LAYOUT_OUT") + QStringLiteral("/sev_begleitzettel.pdf"));
}

TEST_F(SevDtausTest, DirectDebitFileUsesTextKeyAndPayers)
{
    messages->answer(mrNo); // no cover sheets
    ASSERT_TRUE(sev::schreibeSevDtausDatei(mainConn(), liste(false), auftrag(false)));
    const QByteArray datei = lies(ordner + QStringLiteral("DTAUS1_LASTSCHR_2024_03_15"));
    ASSERT_EQ(datei.size(), 128 + 2 * 256 + 128);
    EXPECT_EQ(datei.mid(5, 2), "LK");
    EXPECT_EQ(datei.mid(128 + 44, 5), "05000");
    EXPECT_TRUE(datei.mid(128, 256).contains("GARANT AG"));
    EXPECT_TRUE(datei.mid(384, 256).contains("WEG LINDENSTRASSE 5"));
    EXPECT_EQ(datei.mid(384 + 79, 11), "00000003000"); // the negative row's amount without sign
    EXPECT_EQ(drucker.count, 0);
    // Both rows of the one logical file share a collector.
    const QStringList z = zustand();
    EXPECT_TRUE(z[4].startsWith(QStringLiteral("5:2:")) && z[4].endsWith(QStringLiteral(":2024-03-15"))) << z[4].toStdString();
    EXPECT_EQ(z[5], QStringLiteral("6:2:") + z[4].section(u':', 2));
}

// Every failure leaves the rows and the folder as they were.
TEST_F(SevDtausTest, FailuresLeaveRowsAndFolder)
{
    const QStringList vorher = zustand();

    // An error half-way through the rows.
    messages->answer(mrNo);
    sev::SevDtausAuftrag a = auftrag(true);
    a.vorZeile = [](int bnr) {
        if (bnr == 3)
            throw std::runtime_error("Schreibfehler");
    };
    EXPECT_FALSE(sev::schreibeSevDtausDatei(mainConn(), liste(true), a));
    EXPECT_TRUE(messages->saw(QStringLiteral("Fehler. DTAUS kann nicht erstellt werden. Bitte Vorgang wiederholen.")));
    EXPECT_EQ(zustand(), vorher);
    EXPECT_TRUE(dateien().isEmpty()) << dateien().join(u' ').toStdString();

    // A folder that takes no file.
    messages->clear();
    {
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyLetting, QStringLiteral("/proc/"));
    }
    messages->answer(mrNo);
    EXPECT_FALSE(sev::schreibeSevDtausDatei(mainConn(), liste(true), auftrag(true)));
    EXPECT_TRUE(messages->saw(QStringLiteral("Datei DTAUS kann in /proc/ nicht angelegt werden.")));
    EXPECT_EQ(zustand(), vorher);
    {
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyLetting, ordner);
    }

    // Another workstation created one of the rows after the list was read.
    const QList<sev::UebLastZeile> zeilen = liste(true);
    execSql(conn(), QStringLiteral("update SEVMIETEN set STATUS=2 where BNR=4"));
    conn().commit();
    messages->clear();
    messages->answer(mrNo);
    EXPECT_FALSE(sev::schreibeSevDtausDatei(mainConn(), zeilen, auftrag(true)));
    EXPECT_TRUE(messages->saw(QStringLiteral("anderen Arbeitsplatz")));
    QStringList erwartet = vorher;
    erwartet[3] = QStringLiteral("4:2:-:-");
    EXPECT_EQ(zustand(), erwartet);
    EXPECT_TRUE(dateien().isEmpty());
    EXPECT_EQ(drucker.count, 0);

    // The printed forms' status pass refuses the same.
    EXPECT_THROW(sev::setzeFormulareErstellt(mainConn(), zeilen), sev::SevSchonErstelltError);
    EXPECT_EQ(zustand(), erwartet);
}

TEST_F(SevDtausTest, ExistingFileIsOverwrittenOnlyWhenConfirmed)
{
    QFile alt(ordner + QStringLiteral("DTAUS1_UEBERW_HAUSGELD_VVERG_2024_03_15"));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    messages->answer(mrNo); // cover sheets
    messages->answer(mrNo); // overwrite
    EXPECT_FALSE(sev::schreibeSevDtausDatei(mainConn(), liste(true), auftrag(true)));
    EXPECT_TRUE(messages->saw(QStringLiteral("Datei DTAUS1_UEBERW_HAUSGELD_VVERG_2024_03_15 ist in ") + ordner +
                              QStringLiteral(" bereits vorhanden. Überschreiben?")));
    EXPECT_EQ(lies(alt.fileName()), "alt");
    EXPECT_EQ(zustand()[0], QStringLiteral("1:0:-:-"));

    // Overwriting confirmed, then an error: the older file stays as it was.
    messages->answer(mrNo);
    messages->answer(mrYes);
    sev::SevDtausAuftrag a = auftrag(true);
    a.vorZeile = [](int bnr) {
        if (bnr == 4)
            throw std::runtime_error("Schreibfehler");
    };
    EXPECT_FALSE(sev::schreibeSevDtausDatei(mainConn(), liste(true), a));
    EXPECT_EQ(lies(alt.fileName()), "alt");
    EXPECT_EQ(dateien().size(), 1);
    EXPECT_EQ(zustand()[0], QStringLiteral("1:0:-:-"));
}

TEST_F(SevDtausTest, FileNamesAndStatuses)
{
    EXPECT_EQ(sev::sevDtausDateiname(sev::kSuffixLastschrift, QDate(2011, 3, 29)), QStringLiteral("DTAUS1_LASTSCHR_2011_03_29"));
    EXPECT_EQ(sev::sevDtausSuffix(true, sev::UebHausgeld), QStringLiteral("UEBERW_HAUSGELD_"));
    EXPECT_EQ(sev::sevDtausSuffix(true, sev::UebVerwalterverguetung), QStringLiteral("UEBERW_VERW_VERG_"));
    EXPECT_EQ(sev::sevDtausSuffix(false, sev::UebHausgeld), QStringLiteral("LASTSCHR_"));

    // "&Löschen": 1 becomes 3, 0 becomes 2.
    sev::markiereUebLastErledigt(mainConn(), 2);
    sev::markiereUebLastErledigt(mainConn(), 1);
    EXPECT_EQ(zustand().mid(0, 2), (QStringList{QStringLiteral("1:2:-:-"), QStringLiteral("2:3:-:-")}));

    // Confirmed forms: statuses without collector or date.
    sev::setzeFormulareErstellt(mainConn(), liste(true));
    EXPECT_EQ(zustand().mid(2, 2), (QStringList{QStringLiteral("3:5:-:-"), QStringLiteral("4:2:-:-")}));

    // The edit keeps the row's sign: a negative row saved as 25.00 stays -25.00; 60.00 on a
    // direct debit of -30.00 is stored -60.00; a supplier's creditor account is taken over.
    sev::speichereUebLast(mainConn(), 4, Money::fromCents(2500), QStringLiteral("Erstattung"), -1);
    sev::speichereUebLast(mainConn(), 6, Money::fromCents(6000), QStringLiteral("Hausgeld zurück"), -1);
    sev::speichereUebLast(mainConn(), 5, Money::fromCents(5000), QStringLiteral("Garantie"), 70001);
    EXPECT_EQ(spalte(QStringLiteral("select BETRAG || ':' || TEXT || ':' || coalesce(LIEFKNR, 0) from SEVMIETEN where BNR>=4 order by BNR")),
              (QStringList{QStringLiteral("-25.00:Erstattung:0"), QStringLiteral("50.00:Garantie:70001"),
                           QStringLiteral("-60.00:Hausgeld zurück:0")}));
    EXPECT_EQ(sev::auftraggeberText(mainConn(), 2), QStringLiteral("Sparkasse Anders, BLZ 37050198, Kto. 7654321, SEV Anderkonto Beispiel"));
}

/// The text item of a page whose first line is `text`.
const reports::PageItem* item(const reports::ReportPage& page, const QString& text, int n = 0)
{
    for (const reports::PageItem& i : page.items)
        if (i.kind == reports::PageItem::Kind::Text && i.lines.value(0) == text && n-- == 0)
            return &i;
    return nullptr;
}

TEST_F(SevDtausTest, BankFormsPrintAtTheirPlaces)
{
    const QList<sev::SevFormZeile> zeilen = sev::sevFormZeilen(mainConn(), liste(true));
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[0].ageber, kHolder40);
    EXPECT_EQ(zeilen[0].empf, QStringLiteral("Hausverwaltung Muster GmbH"));

    sev::SevFormDruck druck;
    druck.druckrand = 5;       // 19 printer pixels
    druck.druckrandLinks = 2;
    druck.datum = QStringLiteral("15.03.2024");
    QString fehler;
    const auto ueb = sev::sevUebFormSeiten(zeilen, druck, &fehler);
    ASSERT_TRUE(ueb) << fehler.toStdString();
    ASSERT_EQ(ueb->pages.size(), 4u); // one transfer per page
    const double links = 12, oben = 15;
    const reports::ReportPage& s1 = ueb->pages[0];
    struct Ort
    {
        QString text;
        int kopie;
        double left, top;
    };
    const Ort orte[] = {
        {QStringLiteral("Hausverwaltung Muster GmbH"), 0, 8.7, 98.2}, {QStringLiteral("Hausverwaltung Muster GmbH"), 1, 8.7, 205.6},
        {QStringLiteral("120,00"), 0, 82.8, 124.4},                    {QStringLiteral("120,00"), 1, 83.9, 231.0},
        {QStringLiteral("15.03.2024"), 0, 60.3, 172.2},                {QStringLiteral("15.03.2024"), 1, 121.7, 191.3},
        {QStringLiteral("Sparkasse KölnBonn"), 0, 4.0, 86.0},          {QStringLiteral("Sparkasse KölnBonn"), 1, 3.4, 191.3},
        {QStringLiteral("370 501 98"), 0, 72.0, 86.0},                 {QStringLiteral("11112222"), 1, 8.7, 214.0},
        {kText60, 0, 8.7, 132.8},                                      {kHolder40, 1, 8.7, 256.9},
        {QStringLiteral("1234567"), 0, 8.7, 158.5},                    {QStringLiteral("30050110"), 1, 103.5, 214.0},
    };
    for (const Ort& o : orte) {
        const reports::PageItem* i = item(s1, o.text, o.kopie);
        ASSERT_TRUE(i) << o.text.toStdString();
        EXPECT_NEAR(i->rect.left(), links + o.left, 0.01) << o.text.toStdString();
        EXPECT_NEAR(i->rect.top(), oben + o.top, 0.01) << o.text.toStdString();
        EXPECT_EQ(i->font.family, QStringLiteral("Liberation Mono"));
    }
    // The negative row prints without sign.
    EXPECT_TRUE(item(ueb->pages[3], QStringLiteral("25,00")));

    druck.textKey = 1;
    const auto last = sev::sevLastFormSeiten(sev::sevFormZeilen(mainConn(), liste(false)), druck, &fehler);
    ASSERT_TRUE(last) << fehler.toStdString();
    ASSERT_EQ(last->pages.size(), 2u);
    const double kopf = 10 + std::round(110 * 3.8) / 3.8;
    const reports::PageItem* zahler = item(last->pages[0], QStringLiteral("Garant AG"));
    ASSERT_TRUE(zahler);
    EXPECT_NEAR(zahler->rect.left(), links + 62.4, 0.01);
    EXPECT_NEAR(zahler->rect.top(), kopf + 12.7, 0.01);
    const reports::PageItem* schluessel = item(last->pages[0], QStringLiteral("05"));
    ASSERT_TRUE(schluessel);
    EXPECT_TRUE(schluessel->alignment & Qt::AlignRight);
    EXPECT_NEAR(schluessel->rect.top(), kopf + 72.0, 0.01);
    const reports::PageItem* betrag = item(last->pages[1], QStringLiteral("30,00"));
    ASSERT_TRUE(betrag);
    EXPECT_NEAR(betrag->rect.left(), links + 137.6, 0.01);

    // Both forms as PDFs, with the font embedded.
    const QString dir = qEnvironmentVariableIsEmpty("KOVARO_LAYOUT_OUT") ? pdfs.path() : qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    ASSERT_TRUE(reports::PageRenderer::writePdf(*ueb, dir + QStringLiteral("/sev_ueberweisung.pdf")));
    ASSERT_TRUE(reports::PageRenderer::writePdf(*last, dir + QStringLiteral("/sev_lastschrift.pdf")));
    const QString text = pdfText(dir + QStringLiteral("/sev_ueberweisung.pdf"));
    EXPECT_TRUE(text.contains(kText60) && text.contains(QStringLiteral("Erstattung Nebenkosten"))) << text.toStdString();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {dir + QStringLiteral("/sev_lastschrift.pdf")});
    if (fonts.waitForFinished(10000)) {
        EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("LiberationMono")));
    }
}

// The shipped lists of the tab print the list dataset with the caption and the sum without signs.
TEST_F(SevDtausTest, ShippedListsPrint)
{
    (void)liste(true);
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Anzeigen pro BLZ: Sparkasse KölnBonn (370 501 98)");
    const QString offen = shippedLayoutText(QStringLiteral("901.qr2"), pdfs.path(), kopf);
    for (const char* s : {"Anzeigen pro BLZ: Sparkasse KölnBonn (370 501 98)", "Hausgeld 03/2024 WEG", "S.001.01 Schäfer Erben, Whg 1",
                          "Anzahl: 4", "475,50"})
        EXPECT_TRUE(offen.contains(QString::fromUtf8(s))) << s << "\n" << offen.toStdString();

    // Through the letting window's report component each row names its counterparty with bank,
    // sort code and account.
    const QList<sev::UebLastZeile> zeilen = liste(true);
    ASSERT_EQ(zeilen.size(), 4);
    sev::SevBerichtDesigner designer;
    QStringList gefragt;
    designer.aktuellesGegenkonto = [&] {
        const sev::UebLastZeile z = sev::uebLastZeile(u1->SEVUebIBDataSet);
        gefragt << QString::number(z.bnr);
        return sev::GetGegenkonto(mainConn(), z.onr, z.sevKnr, z.knr, z.liefKnr);
    };
    reports::ReportEngine engine(dataModuleDatasets());
    designer.verbinde(engine);
    QFile layout(QStringLiteral(":/data/reports/layouts/901.qr2"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    QString fehler;
    const std::shared_ptr<reports::PageSet> seiten = engine.prepare(QString::fromUtf8(layout.readAll()), &fehler);
    ASSERT_TRUE(seiten) << fehler.toStdString();
    // The page count takes a pass of its own; the last pass asks once per row, on that row.
    EXPECT_EQ(gefragt.mid(gefragt.size() - 4), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    const QString pdf = pdfs.path() + QStringLiteral("/sev_ueb_gegenkonto.pdf");
    ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, pdf, &fehler)) << fehler.toStdString();
    QStringList zeilenText; // the text of each printed line, blanks collapsed
    for (const QString& l : pdfText(pdf).split(u'\n'))
        zeilenText << l.simplified();
    const auto zeileMit = [&](const QString& s) { return zeilenText.filter(s).join(u'|'); };
    for (const char* s : {"Hausverwaltung Muster GmbH Stadtsparkasse 30050110 11112222", "WEG Lindenstraße 5 Kreissparkasse 30060601 333444555",
                          "Erben Schäfer Berliner Bank 10020030 998877"})
        EXPECT_FALSE(zeileMit(QString::fromUtf8(s)).isEmpty()) << s << "\n" << zeilenText.join(u'\n').toStdString();
    EXPECT_EQ(zeilenText.filter(QStringLiteral("Berliner Bank 10020030 998877")).size(), 2) << zeilenText.join(u'\n').toStdString();
    if (!qEnvironmentVariableIsEmpty("KOVARO_LAYOUT_OUT"))
        QFile::copy(pdf, qEnvironmentVariable("KOVARO_LAYOUT_OUT") + QStringLiteral("/sev_ueb_gegenkonto.pdf"));
    (void)liste(false);
    kopf = {};
    kopf.erg[0] = QStringLiteral("Sparkasse KölnBonn (370 501 98)");
    const QString erstellt = shippedLayoutText(QStringLiteral("904.qr2"), pdfs.path(), kopf);
    for (const char* s : {"Sparkasse KölnBonn (370 501 98)", "Garantie März", "Anzahl: 2", "80,00"})
        EXPECT_TRUE(erstellt.contains(QString::fromUtf8(s))) << s << "\n" << erstellt.toStdString();
}

} // namespace
} // namespace kovaro::test
