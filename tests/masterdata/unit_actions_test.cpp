// The unit dialog's photos, data sheets and actions: photos added, moved and removed, the sheets
// printed to PDF with their labels (and a layout without one), the house sheets, the clipboard
// addresses, the contact entries, the letter recipients and the deposits of an unsaved unit.
#include "eig_fixture.h"
#include "unit_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/stamm_druck.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_seiten.h"
#include "masterdata/ui/stamm_blaetter.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Writes what would be printed into a PDF.
class PdfZiel : public reports::PrintTarget
{
public:
    // Keeps only the path, so a second print through the same object goes to the same file. A test
    // that prints twice has to read the text of the first PDF before it starts the second print.
    explicit PdfZiel(QString pfad) : m_pfad(std::move(pfad)) {}
    bool printPages(const reports::PageSet& pages, QString* error) override
    {
        // The writer's result and its error text go back to the caller unchanged, so a PDF that
        // cannot be written counts as a failed print.
        return reports::PageRenderer::writePdf(pages, m_pfad, error);
    }
    QString m_pfad;
};

// Reads a shipped layout from the Qt resources compiled into the program, as UTF-8. A number
// without a resource gives an empty string instead of an error, and layoutSpeichern would store
// that as an empty report.
QString layoutDatei(int nr)
{
    QFile f(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nr));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Puts a layout into the reports database, which has its own connection. The commit on mainConn()
// does not cover it, so the function commits by itself. The type is also used as the name.
void layoutSpeichern(int nr, const QString& typ, const QString& text)
{
    db::Connection& c = Main_DM->IBDatabaseBerichte;
    // Matching on NR makes this an insert for a new number and a replacement for a known one, so a
    // test can store the same layout again without a duplicate key.
    db::Query q(c, QStringLiteral("update or insert into QRREPORT (NR, TYP, NAME, REPORT) values (:NR, :TYP, :NAME, :R) matching (NR)"));
    q.bind("NR", nr).bind("TYP", typ).bind("NAME", typ).bind("R", text).exec();
    c.commitRetaining();
}

// Adds the shared test data and a view of the recorded messages to the unit fixture. Most checks
// compare what a dialog prints or offers with the values written by hausMitPersonen.
class UnitActionsTest : public UnitTest
{
protected:
    /// House `onr` of kind `art` with unit 1 whose resident and owner have two persons each.
    void hausMitPersonen(int onr, int art)
    {
        // The order counts: haus and einheit come first because the updates below change rows that
        // must already exist. Unit 1 has the resident account 100100 and the owner account 200100,
        // that is 100000 or 200000 plus 100 times the unit number.
        haus(onr, art);
        einheit(onr, 1, QStringLiteral("EG links"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BANREDE = 'Frau', BTITEL = 'Dr.', BVNAME = 'Anna', BNAME = 'Muster', BZUSATZ = 'c/o Bau', "
                            "BANREDE2 = 'Herr', BVNAME2 = 'Bernd', BNAME2 = 'Muster', BZUSATZ2 = 'jun.', BSTR = 'Hauptstr. 1', "
                            "BPLZORT = '12345 Ort', BTEL = '0341 111', BHANDY = '0170 222', BEMAIL = 'anna@example.org', "
                            "BINTERNET = 'example.org', BBANK = 'Sparkasse', BKONTO = '4711', BBLZ = '70050000', BLASTJA = 'J' "
                            "WHERE ONR = %1 AND KNR = 100100").arg(onr));
        // The owner number is 900 plus the house number, so house 63 gets owner 963 and houses do
        // not share an address entry. The owner's first person has a title and so has the second,
        // while the resident's second person has none.
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, EANREDE, ETITEL, EVNAME, ENAME, EANREDE2, ETITEL2, EVNAME2, ENAME2, ESTR, "
                            "EPLZORT, ETEL1, INTERNET) VALUES (%1, 'Herr', 'Prof.', 'Karl', 'Schmidt', 'Frau', 'Dr.', 'Eva', "
                            "'Schmidt', 'Ring 2', '54321 Stadt', '089 333', 'schmidt.example')").arg(900 + onr));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2").arg(900 + onr).arg(onr));
        // Two persons from 1 January 2024; the data sheet shows them as "2,0 ab 01.01.2024".
        exec(QStringLiteral("INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) VALUES (GEN_ID(PERSONEN_LFNR_GEN, 1), %1, 100100, 2, "
                            "'2024-01-01', 1)").arg(onr));
        // Committed before aktuell makes the house the current one. The other tests that call
        // aktuell keep the same order.
        mainConn().commitRetaining();
        aktuell(onr, art);
    }
    // Returns the text of every message recorded so far, oldest first. Nothing is cleared, so
    // comparing with a one-element list also proves that no earlier step raised a message.
    QStringList texte() const
    {
        QStringList r;
        for (const auto& m : messages->messages())
            r << m.text;
        return r;
    }
};

TEST_F(UnitActionsTest, PhotosAddedMovedPointedElsewhereAndRemoved)
{
    MitListenModul listen;
    haus(61, 0);
    einheit(61, 1, QStringLiteral("EG"));
    mainConn().commitRetaining();
    aktuell(61, 0);
    // The directory and its pictures are deleted when this object goes out of scope, so it is
    // declared outside the dialog step and outlives the dialog.
    QTemporaryDir dir;
    // Makes a real picture file, because the page loads what the stored path points to. The check
    // is an EXPECT since ASSERT macros cannot be used in a function that returns a value.
    const auto bild = [&dir](const QString& name) {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString pfad = dir.filePath(name);
        EXPECT_TRUE(img.save(pfad));
        return pfad;
    };
    const QString garten = bild(QStringLiteral("garten.png"));
    const QString kueche = bild(QStringLiteral("kueche.png"));
    bearbeiten(1, 0, [&](TEStammDlg& dlg) {
        // The photo page sits inside the notebook of the third tab, so the outer tab is switched
        // first and the inner page second. The events are then processed so that the page is
        // really showing.
        dlg.PageControlStammDlg->setCurrentIndex(2);
        dlg.WohnungNotebook->setCurrentWidget(dlg.FotoSeite);
        QApplication::processEvents();
        HausFotoSeite& seite = *dlg.FotoSeite;
        // The chooser below captures this variable by reference. Assigning another path before a
        // click decides which file that click gets.
        QString naechste = garten;
        // Both questions are answered by callbacks. The test therefore needs no open input box or
        // file dialog, which would wait for a user.
        seite.BeschreibungFragen = [](const QString& v) { return std::optional<QString>(v + QStringLiteral("Foto")); };
        seite.BildWaehlen = [&](const QString&) { return std::optional<QString>(naechste); };
        seite.NeuClick();
        naechste = kueche;
        seite.NeuClick();
        EXPECT_EQ(column(QStringLiteral("SELECT PFAD FROM FOTOS WHERE ONR = 61 AND ENR = 1 ORDER BY ID")),
                  (QStringList{garten, kueche}));
        EXPECT_TRUE(seite.zeigtBild());

        // The file moved: the row stays and says so; "&Anderer Ort" finds it again.
        const QString neu = dir.filePath(QStringLiteral("umgezogen.png"));
        ASSERT_TRUE(QFile::rename(kueche, neu));
        // The page does not notice a rename on disk, so it is told to load again. The photo added
        // last is the current one, which is why moving kueche.png makes the picture disappear.
        seite.ShowFoto();
        EXPECT_FALSE(seite.zeigtBild());
        EXPECT_FALSE(seite.fehlt()->isHidden());
        // The picture box stays although there is nothing to draw, because the row still exists.
        // It is hidden only when the last row is gone, as checked after the removals.
        EXPECT_FALSE(seite.bild()->isHidden());
        naechste = neu;
        seite.AndererOrtClick();
        EXPECT_TRUE(seite.zeigtBild());
        EXPECT_TRUE(seite.fehlt()->isHidden());

        // Two rows exist, so two removals empty the list. The third click further down finds
        // nothing to remove and only reports that there is no entry.
        seite.EntfernenClick();
        seite.EntfernenClick();
        EXPECT_TRUE(seite.bild()->isHidden()) << "the last photo gone: no picture box";
        EXPECT_TRUE(seite.fehlt()->isHidden());
        seite.EntfernenClick();
        EXPECT_EQ(texte(), QStringList{Vars->MsgKeinEintrag});
    });
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM FOTOS WHERE ONR = 61")), 0);
}

TEST_F(UnitActionsTest, DataSheetsPrintTheirLabelsAndSkipMissingOnes)
{
    MitListenModul listen;
    hausMitPersonen(62, 0);
    layoutSpeichern(332, QStringLiteral("TEStammDlg1"), layoutDatei(332));
    // A copy of the sheet whose designer removed the bank line.
    QJsonDocument doc = QJsonDocument::fromJson(layoutDatei(332).toUtf8());
    QJsonObject root = doc.object();
    QJsonArray baender = root.value(QStringLiteral("bands")).toArray();
    // Qt's JSON objects and arrays are returned as copies, so a change has to be written back
    // level by level: the filtered elements into the band, the band into the array and, after the
    // loop, the array into the root. Leaving out one step would store the layout with its bank
    // line.
    for (int b = 0; b < baender.size(); ++b) {
        QJsonObject band = baender[b].toObject();
        QJsonArray elemente;
        for (const QJsonValue e : band.value(QStringLiteral("elements")).toArray())
            if (e.toObject().value(QStringLiteral("name")).toString() != QStringLiteral("Bank"))
                elemente.append(e);
        band.insert(QStringLiteral("elements"), elemente);
        baender[b] = band;
    }
    root.insert(QStringLiteral("bands"), baender);
    // The copy gets the same type as layout 332 but another number, so both can be chosen for the
    // same sheet.
    layoutSpeichern(1000, QStringLiteral("TEStammDlg1"), QString::fromUtf8(QJsonDocument(root).toJson()));

    QTemporaryDir dir;
    PdfZiel ziel(dir.filePath(QStringLiteral("blatt.pdf")));
    QString mitBank, ohneBank;
    bearbeiten(1, 0, [&](TEStammDlg& dlg) {
        dlg.DruckZiel = &ziel;
        // The list has one place per sheet and an empty string leaves that sheet out. Here only
        // the first is printed, from layout 332.
        dlg.DruckenAusfuehren(6, {QStringLiteral("332"), QString(), QString(), QString()}, false);
        mitBank = pdfText(ziel.m_pfad);
        const QString bilder = bilderOrdner() + QStringLiteral("/datenblatt_einheit");
        // Turns the first page into a picture at 70 dpi for viewing. The exit code is not used, so
        // a computer without pdftoppm still passes the test.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                                      QStringLiteral("-singlefile"), ziel.m_pfad, bilder});
        dlg.DruckenAusfuehren(6, {QStringLiteral("1000"), QString(), QString(), QString()}, false);
        ohneBank = pdfText(ziel.m_pfad);
    });
    // Also covers the second print: a label that the layout no longer has is passed over without a
    // message.
    EXPECT_TRUE(texte().isEmpty()) << texte().join(u'|').toStdString();
    // The expected texts show how the stored values are put together: the two residents are joined
    // by "und", and the bank code 70050000 is printed in groups as 700 500 00.
    for (const QString& erwartet : {QStringLiteral("Einheit 1 EG links im Haus"), QStringLiteral("Muster Anna und Muster Bernd c/o Bau"),
                                    QStringLiteral("Hauptstr. 1, 12345 Ort"), QStringLiteral("Tel.(p) 0341 111"),
                                    QStringLiteral("Mobiltel. 0170 222 EMail anna@example.org"),
                                    QStringLiteral("Sparkasse, Konto 4711, BLZ 700 500 00"),
                                    QStringLiteral("Lastschrifteinzugsermächtigung erteilt"), QStringLiteral("Schl. 2: 2,0 ab 01.01.2024")})
        EXPECT_TRUE(mitBank.contains(erwartet)) << erwartet.toStdString() << "\n" << mitBank.toStdString();
    // The name must still be there, otherwise an empty page would pass the check for the missing
    // account.
    EXPECT_TRUE(ohneBank.contains(QStringLiteral("Muster Anna"))) << ohneBank.toStdString();
    EXPECT_FALSE(ohneBank.contains(QStringLiteral("Konto 4711")));
}

TEST_F(UnitActionsTest, HouseSheetShowsHouseAndFreeFieldCaptions)
{
    MitListenModul listen;
    layoutSpeichern(331, QStringLiteral("THStammDlg2"), layoutDatei(331));
    exec(QStringLiteral("UPDATE OBJEKTE SET FRINH3 = 'Gas' WHERE ONR = 1"));
    mainConn().commitRetaining();
    aktuell(1, 0);
    QTemporaryDir dir;
    PdfZiel ziel(dir.filePath(QStringLiteral("haus.pdf")));
    // Twelve empty captions, counted from 0. Index 2 therefore names the third free field, FRINH3,
    // and the sheet has to show "Heizart" together with its content "Gas".
    QStringList frei(12);
    frei[2] = QStringLiteral("Heizart");
    // Layout 331 is in the second place because it is the second house sheet; the first house
    // sheet uses the first place.
    HausDatenblaetterAusfuehren(Vars->AktObjekt, Vars->AktHausText, 6, {QString(), QStringLiteral("331"), QString(), QString()}, frei, &ziel);
    const QString text = pdfText(ziel.m_pfad);
    EXPECT_TRUE(texte().isEmpty()) << texte().join(u'|').toStdString();
    // Text taken from a PDF can have other spaces and line breaks than the source, so both sides
    // are reduced to single spaces before they are compared.
    EXPECT_TRUE(text.simplified().contains(Vars->AktHausText.simplified())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Heizart"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gas")));
}

// Sheet 1 of a house counts its units and names the bank linked to it.
TEST_F(UnitActionsTest, HouseSheetShowsItsUnitsAndItsLinkedBank)
{
    MitListenModul listen;
    layoutSpeichern(330, QStringLiteral("THStammDlg1"), layoutDatei(330));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) "
                        "VALUES (9330, 1, 'HV', 'Hausbank Süd', '700 500 00', '330330', 'WEG Lindenweg')"));
    // The stored unit count is set to NULL, so the number on the sheet can only come from counting
    // the WOHNUNG rows.
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR = 9330, OANZEINH = NULL WHERE ONR = 1"));
    // One arg() call replaces both places of %1, which gives unit 91 the designation "Blatt 91".
    for (int enr : {91, 92, 93})
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (1, %1, 'Blatt %1')").arg(enr));
    mainConn().commitRetaining();
    aktuell(1, 0);
    // The expected number is queried instead of written as 3, because house 1 is not created here
    // and may have units of its own.
    const qint64 einheiten = queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = 1"));
    ASSERT_GT(einheiten, 0);
    QTemporaryDir dir;
    PdfZiel ziel(dir.filePath(QStringLiteral("haus1.pdf")));
    HausDatenblaetterAusfuehren(Vars->AktObjekt, Vars->AktHausText, 6, {QStringLiteral("330"), QString(), QString(), QString()},
                                QStringList(12), &ziel);
    const QString text = pdfText(ziel.m_pfad);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                                  QStringLiteral("-singlefile"), ziel.m_pfad, bilderOrdner() + QStringLiteral("/datenblatt_haus")});
    EXPECT_TRUE(texte().isEmpty()) << texte().join(u'|').toStdString();
    // The word boundary keeps a count of 3 from matching a printed 30.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Einheiten:\\s*%1\\b").arg(einheiten)).match(text).hasMatch()) << text.toStdString();
    for (const char* erwartet : {"Hausbank Süd", "WEG Lindenweg", "330330", "700 500 00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    // The link is removed before the bank row, so the house never points to a bank that is gone.
    // ENR > 90 matches the added units 91 to 93.
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR = NULL WHERE ONR = 1"));
    exec(QStringLiteral("DELETE FROM WOHNUNG WHERE ONR = 1 AND ENR > 90"));
    exec(QStringLiteral("DELETE FROM BANKEN WHERE NR = 9330"));
    mainConn().commitRetaining();
}

TEST_F(UnitActionsTest, ClipboardContactsAndLetterRecipientsFollowThePageShown)
{
    hausMitPersonen(63, 2);
    bearbeiten(1, 2, [&](TEStammDlg& dlg) {
        dlg.PageControlStammDlg->setCurrentIndex(0);
        // Without the second-person flag both people get one line each and the additional line is
        // left out. With it, title, name and addition have separate lines, and an empty addition
        // still keeps its line, as the double \r for Eva Schmidt shows. The double space before
        // Bernd comes from his empty title.
        const struct
        {
            bool eigentuemer, zweite;
            QString text;
        } faelle[] = {
            {false, false, QStringLiteral("Frau Dr. Anna Muster\rHerr  Bernd Muster\rHauptstr. 1\r12345 Ort")},
            {false, true, QStringLiteral("Herr \rBernd Muster\rjun.\rHauptstr. 1\r12345 Ort")},
            {true, false, QStringLiteral("Herr Prof. Karl Schmidt\rFrau Dr. Eva Schmidt\rRing 2\r54321 Stadt")},
            {true, true, QStringLiteral("Frau Dr.\rEva Schmidt\r\rRing 2\r54321 Stadt")},
        };
        for (const auto& f : faelle)
            EXPECT_EQ(dlg.ZwischenablageText(f.eigentuemer, f.zweite), f.text) << f.eigentuemer << f.zweite;
        // The resident without a second person: title and name on lines of their own.
        qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BNAME2")))->setText(QStringLiteral("  "));
        dlg.ZwischenablageClick(false, false);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Frau Dr.\rAnna Muster\rc/o Bau\rHauptstr. 1\r12345 Ort"));

        // The entries follow the tab shown: the fifth is the resident's Internet address here and
        // the owner's after the switch to tab 1.
        EXPECT_EQ(dlg.KontaktEintraege().value(4), (std::pair{QStringLiteral("Internet: "), QStringLiteral("example.org")}));
        EXPECT_EQ(dlg.BriefEmpfaenger().gruppe, 1);
        // The recipient also carries the account of the other side: 200100 on the resident page,
        // and 100100 on the owner page.
        EXPECT_EQ(dlg.BriefEmpfaenger().eigKnr, 200100);
        EXPECT_EQ(dlg.ArchivFilter().knr, 100100);
        dlg.PageControlStammDlg->setCurrentIndex(1);
        EXPECT_EQ(dlg.KontaktEintraege().value(0), (std::pair{QStringLiteral("Tel. priv.: "), QStringLiteral("089 333")}));
        EXPECT_EQ(dlg.KontaktEintraege().value(4), (std::pair{QStringLiteral("Internet: "), QStringLiteral("schmidt.example")}));
        EXPECT_EQ(dlg.BriefEmpfaenger().gruppe, 2);
        EXPECT_EQ(dlg.BriefEmpfaenger().bewKnr, 100100);
        // The owner page filters by owner number, 900 + 63 = 963, and sets the account to -1. The
        // resident page filters by account 100100.
        EXPECT_EQ(dlg.ArchivFilter().eigNr, 963);
        EXPECT_EQ(dlg.ArchivFilter().knr, -1);
    });
}

TEST_F(UnitActionsTest, DepositsOfAnUnsavedUnitAreRefused)
{
    TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
    dlg.NeueEinheit = true;
    bool geoeffnet = false;
    // The hook is shared by all unit dialogs and refers to a local variable. It is therefore reset
    // right after the click, before a later test could call it.
    TEStammDlg::aktionen().Kautionen = [&](QWidget*, int, int, const QString&, const QString&) { geoeffnet = true; };
    dlg.KautionsverwaltungClick();
    TEStammDlg::aktionen().Kautionen = nullptr;
    // The refusal has to come before the hook is called, so the flag stays false and the message
    // is the only effect.
    EXPECT_FALSE(geoeffnet);
    EXPECT_EQ(texte(), QStringList{QStringLiteral("Bitte speichern Sie zuerst die Wohnungsdaten mit \"Speichern\" ab, wählen Sie "
                                                  "anschliessend Wohnung-Daten und rufen Sie die Kautionsverwaltung auf.")});
}

} // namespace
} // namespace kovaro::test
