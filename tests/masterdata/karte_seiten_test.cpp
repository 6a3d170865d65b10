// The map and route pages: the rewritten lines (escaped, found again on the next showing), a page
// written afresh when deleted, the map window's fields, and the house dialog's photo page.
#include "eig_fixture.h"

#include "foundation/text_files.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "masterdata/karte_seiten.h"
#include "masterdata/ui/form_karte.h"
#include "masterdata/ui/h_stamm_seiten.h"
#include "reports/u1_dm.h"
#include "support/layout_check.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// A failed open is reported without ending the test. The text read is then empty, and splitting it
// gives one empty string, so first() on the result stays valid.
QStringList zeilen(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// Hands back whole lines, so comparing the result with a one-element list checks the exact text
// and also that a single line matches. A line left over from an earlier writing would show up as a
// second hit.
QStringList mit(const QStringList& z, const QString& teil)
{
    QStringList r;
    for (const QString& s : z)
        if (s.contains(teil))
            r << s;
    return r;
}

// Gives every test its own temporary folder and points LeafletQuelle() at files made there, so
// writing a page does not depend on an installed Leaflet.
class KartenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ordner.isValid());
        // A stand-in for Debian's Leaflet, so the page files can be checked without the package.
        QDir(m_ordner.path()).mkpath(QStringLiteral("leaflet-quelle/images"));
        // One of the files sits in images/, so the tests can tell whether subfolders arrive beside
        // the page as well.
        for (const char* f : {"leaflet.js", "leaflet.css", "images/marker-icon.png"}) {
            QFile d(m_ordner.filePath(QStringLiteral("leaflet-quelle/") + QLatin1String(f)));
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write("/* stand-in */");
        }
        // LeafletQuelle() hands out an assignable path that outlives the test object. The earlier
        // value must be read before the next line overwrites it, because TearDown puts it back.
        m_alteQuelle = LeafletQuelle();
        LeafletQuelle() = m_ordner.filePath(QStringLiteral("leaflet-quelle"));
    }
    void TearDown() override { LeafletQuelle() = m_alteQuelle; }

    // The fixture does not create this folder, so KarteSchreiben has to do it before it can save a
    // page.
    QString daten() const { return m_ordner.filePath(QStringLiteral("daten")); }

    QTemporaryDir m_ordner;
    QString m_alteQuelle;
};

TEST_F(KartenTest, MapPageIsRewrittenEscapedAndFoundAgain)
{
    KartenAuftrag a;
    a.browser = QSize(800, 600);
    // Carries the awkward cases in one value: ß, double quotes, and a closing script tag that
    // would end the page's script block if it were written as it is.
    a.str = KarteOhneSz(QStringLiteral("Große \"Allee\" 5</script><script>alert(1)//"));
    a.plzOrt = QStringLiteral("80331 München");
    const QString pfad = KarteSchreiben(daten(), a);
    QStringList z = zeilen(pfad);
    // The map is 40 pixels smaller than the browser each way: 800 - 40 = 760 and 600 - 40 = 560.
    EXPECT_EQ(mit(z, QStringLiteral("id='myMap'")),
              QStringList{QStringLiteral("<div id='myMap' style=\"position:relative; width:760px; height:560px;\"></div>")});
    const QStringList adresse = mit(z, QStringLiteral("StartGeocoding(\""));
    ASSERT_EQ(adresse.size(), 1);
    EXPECT_EQ(adresse.first(), QStringLiteral("StartGeocoding(\"Grosse \\\"Allee\\\" 5\\u003c/script\\u003e\\u003cscript\\u003e"
                                              "alert(1)//, 80331 München, Germany\")"));
    EXPECT_FALSE(z.join(u'\n').contains(QStringLiteral("</script><script>alert")));
    EXPECT_TRUE(QFile::exists(daten() + QStringLiteral("/leaflet/leaflet.js")));
    EXPECT_TRUE(QFile::exists(daten() + QStringLiteral("/leaflet/images/marker-icon.png")));
    EXPECT_TRUE(zeilen(daten() + QStringLiteral("/karte_dienste.js")).first().startsWith(QStringLiteral("var KARTE_KACHELN = \"https://")));

    // A second showing after a resize finds the lines again in the saved page.
    a.browser = QSize(1000, 700);
    a.str = QStringLiteral("Weg 1");
    a.land = KarteLand(2);
    KarteSchreiben(daten(), a);
    z = zeilen(pfad);
    // Again 40 less than the window: 1000 - 40 = 960 and 700 - 40 = 660. The one-element list also
    // proves that the old size line was replaced and not added to.
    EXPECT_EQ(mit(z, QStringLiteral("id='myMap'")),
              QStringList{QStringLiteral("<div id='myMap' style=\"position:relative; width:960px; height:660px;\"></div>")});
    EXPECT_EQ(mit(z, QStringLiteral("StartGeocoding(\"")),
              QStringList{QStringLiteral("StartGeocoding(\"Weg 1, 80331 München, Austria\")")});
    // The function's definition also contains "StartGeocoding(", but without a quote after the
    // bracket. The rewriting has to tell the two apart, or the page would lose the function it
    // calls.
    EXPECT_EQ(mit(z, QStringLiteral("function StartGeocoding(")).size(), 1) << "the definition stays";
}

TEST_F(KartenTest, RoutePageRewritesBothAddressesAndADeletedPageIsWrittenAfresh)
{
    KartenAuftrag a;
    a.route = true;
    a.browser = QSize(800, 600);
    a.str = QStringLiteral("Ziel 'a' 1");
    a.plzOrt = QStringLiteral("1010 Wien");
    a.strVon = QStringLiteral("Start\\weg");
    a.plzOrtVon = QStringLiteral("5020 Salzburg");
    a.land = KarteLand(2);
    const QString pfad = KarteSchreiben(daten(), a);
    const QString routenZeile = QStringLiteral("map.GetDirections([\"Start\\\\weg, 5020 Salzburg, Austria\", "
                                               "\"Ziel \\u0027a\\u0027 1, 1010 Wien, Austria\"],options);");
    // The first pass checks the page from the call above. It then deletes the file and writes it
    // again, so the second pass checks a page made without an earlier one to rewrite.
    for (int lauf = 0; lauf < 2; ++lauf) {
        const QStringList z = zeilen(pfad);
        EXPECT_EQ(mit(z, QStringLiteral("map.GetDirections([")), QStringList{routenZeile}) << lauf;
        // The width loses 40 as on the map page, but the height loses 190: 600 - 190 = 410. That
        // is 150 less than the map page has at the same window size.
        EXPECT_EQ(mit(z, QStringLiteral("id='myMap'")),
                  QStringList{QStringLiteral("<div id='myMap' style=\"position:relative; width:760px; height:410px;\"></div>")})
            << lauf;
        EXPECT_TRUE(z.join(u'\n').contains(QStringLiteral("Route konnte nicht ermittelt werden!")));
        EXPECT_TRUE(z.join(u'\n').contains(QStringLiteral("Routenl&aumlnge: ")));
        ASSERT_TRUE(QFile::remove(pfad));
        KarteSchreiben(daten(), a);
    }
    EXPECT_FALSE(QFile::exists(daten() + QStringLiteral("/maps.html"))) << "only the page shown is written";
}

TEST_F(KartenTest, MissingLeafletIsReportedNotHidden)
{
    // This folder is never created, so the copy has no source. TearDown undoes the change of path.
    LeafletQuelle() = m_ordner.filePath(QStringLiteral("fehlt"));
    KartenAuftrag a;
    EXPECT_THROW(KarteSchreiben(daten(), a), FileError);
}

class KartenFensterTest : public HouseTest
{
};

TEST_F(KartenFensterTest, ShowingTheMapReplacesSharpSInTheFields)
{
    if (!BrowserVerfuegbar())
        GTEST_SKIP() << "the embedded browser needs a display (xcb); the page text is tested above";
    QTemporaryDir ordner;
    const QString alt = Vars->DataDir;
    Vars->DataDir = ordner.path() + u'/';
    TFormKarte form;
    form.resize(1024, 768);
    form.panel()->EnterEditKarteStr->setText(QStringLiteral("Große Straße 1"));
    form.panel()->EnterEditKartePLZOrt->setText(QStringLiteral("80331 München"));
    form.show();
    const bool geschrieben = form.panel()->ShowKarte(false);
    // Put back at once, because the skip below leaves the test and the temporary folder goes with
    // it.
    Vars->DataDir = alt;
    if (!geschrieben)
        GTEST_SKIP() << "Leaflet is not installed here";
    EXPECT_EQ(form.panel()->EnterEditKarteStr->text(), QStringLiteral("Grosse Strasse 1"));
    EXPECT_TRUE(form.panel()->wartePanel()->isVisible()) << "\"Bitte warten...\" until the page is complete";
    EXPECT_TRUE(QFile::exists(ordner.filePath(QStringLiteral("maps.html"))));
    // The picture of the window once the page has loaded (tiles may be missing offline).
    QDeadlineTimer frist(20000);
    // The page loads through the event loop, so events must be processed while waiting. After 20
    // seconds the picture is taken anyway, and a slow load does not fail the test.
    while (form.panel()->wartePanel()->isVisible() && !frist.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    form.grab().save(screenshotDir() + QStringLiteral("/form_karte.png"));
}

class HausFotoTest : public HouseTest
{
protected:
    // QImage picks the file format from the name's ending, so the same helper makes both the PNG
    // and the JPEG.
    static QString bild(const QTemporaryDir& ordner, const QString& name, int w, int h)
    {
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        const QString pfad = ordner.filePath(name);
        EXPECT_TRUE(i.save(pfad));
        return pfad;
    }
};

TEST_F(HausFotoTest, PhotosAreAddedChangedMovedAndRemovedWithoutTouchingFiles)
{
    MitListenModul listen;
    QTemporaryDir ordner;
    const QString png = bild(ordner, QStringLiteral("haus.png"), 40, 30);
    const QString jpg = bild(ordner, QStringLiteral("garten.jpg"), 2000, 1500);
    HausFotoSeite seite(nullptr, 1);
    // The answers are used up in order: the first NeuClick takes "Vorderseite" and the PNG, the
    // second "Garten" and the JPEG. The lambdas hold references, so refilling these lists later
    // supplies the next clicks. A click that asks needs an entry waiting, since takeFirst must not
    // meet an empty list.
    QStringList antworten{QStringLiteral("Vorderseite"), QStringLiteral("Garten")};
    QStringList dateien{png, jpg};
    seite.BeschreibungFragen = [&](const QString&) -> std::optional<QString> { return antworten.takeFirst(); };
    seite.BildWaehlen = [&](const QString&) -> std::optional<QString> { return dateien.takeFirst(); };
    QString gezeigt;
    QSize gezeigtGroesse;
    seite.Originalgroesse = [&](const QImage& i, const QString& titel) {
        gezeigt = titel;
        gezeigtGroesse = i.size();
    };
    seite.resize(800, 500);
    seite.show();

    // With no photo stored, both clicks must end in a message. Had AendernClick taken an answer
    // here, the descriptions checked further down would be shifted.
    seite.OriginalgroesseClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sie haben noch kein Bild mit \"Neu\" hinzugefügt bzw. das Bild "
                                                            "ist nicht mehr a.a. Ort.")});
    messages->clear();
    seite.AendernClick();
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgKeinEintrag});

    seite.NeuClick();
    seite.NeuClick();
    EXPECT_EQ(column(QStringLiteral("SELECT BESCHR || '|' || PFAD FROM FOTOS WHERE ONR = 1 AND ENR IS NULL ORDER BY ID")),
              (QStringList{QStringLiteral("Vorderseite|") + png, QStringLiteral("Garten|") + jpg}));
    EXPECT_TRUE(seite.zeigtBild());
    // The page stands on the row added last, which the following original-size check relies on.
    EXPECT_EQ(seite.pfad()->text(), jpg);
    EXPECT_LE(seite.bild()->pixmap().width(), seite.bild()->width()) << "a large picture is shrunk into the control";
    seite.OriginalgroesseClick();
    EXPECT_EQ(gezeigt, QStringLiteral("Garten"));
    // The viewer gets the picture in its full 2000 by 1500 pixels, not the shrunken one from the
    // control.
    EXPECT_EQ(gezeigtGroesse, QSize(2000, 1500));

    // A moved file shows "Verschoben/gelöscht"; "Anderer Ort" points the row at the new place.
    const QString neuerOrt = ordner.filePath(QStringLiteral("neu.jpg"));
    ASSERT_TRUE(QFile::rename(jpg, neuerOrt));
    // Closing and opening makes the page look at the files again. Row 1, counted from zero, is
    // "Garten", the photo that has just been renamed.
    seite.Schliessen();
    seite.Oeffnen();
    seite.grid()->setCurrentSourceRow(1);
    EXPECT_FALSE(seite.zeigtBild());
    EXPECT_TRUE(seite.fehlt()->isVisible());
    dateien = {neuerOrt};
    // Asks for a file but not for a description: the answers are used up by now, and the row is
    // still found under "Garten" below.
    seite.AndererOrtClick();
    EXPECT_TRUE(seite.zeigtBild());
    EXPECT_EQ(text(QStringLiteral("SELECT PFAD FROM FOTOS WHERE BESCHR = 'Garten'")), neuerOrt);

    antworten = {QStringLiteral("Garten hinten")};
    seite.AendernClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM FOTOS WHERE BESCHR = 'Garten hinten'")), 1);

    seite.EntfernenClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM FOTOS WHERE ONR = 1")), 1);
    EXPECT_TRUE(QFile::exists(neuerOrt)) << "removing deletes the row only";
    EXPECT_TRUE(bool(U1_DM->ShowFoto)) << "the page owns the photo list while shown";
    seite.hide();
    EXPECT_FALSE(bool(U1_DM->ShowFoto));
}

} // namespace
} // namespace kovaro::test
