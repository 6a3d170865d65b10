/*
 * Drives the help page, the quick-start help and the style chooser in-process and reads back their
 * widgets, the settings they store and the messages they raise. It also checks that Qt's own texts
 * come out in German. The tests that swap the style, the help handler, the handler for file
 * addresses or a translator put these back before they end, because they belong to the whole
 * process. The moc include at the end is needed because DateiOeffner, a class with Q_OBJECT, is
 * defined in this source file.
 */
#include "mainwindow_fixture.h"

#include "foundation/colour_style.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/service_pruefung.h"
#include "mainwindow/ui/deutsche_texte.h"
#include "mainwindow/ui/hilfe_form.h"
#include "mainwindow/ui/quick_help_form.h"
#include "mainwindow/ui/skin_auswahl_dlg.h"
#include "foundation/help.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

namespace kovaro::test {
namespace {

using HilfeTest = MainWindowTest;

// mkpath also succeeds when the folder is already there, so callers can use the path without a
// check of their own.
QString screenDir()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/kovaro_screens");
    QDir().mkpath(dir);
    return dir;
}

TEST_F(HilfeTest, HelpPageShowsTheRealFoldersAndStoresTheCheckSettingsWhenItGoes)
{
    Vars->DatabaseName = QStringLiteral("/opt/kovaro/daten/kovaro2009.fdb");
    Vars->ProgrammDatum = QDate(2026, 11, 2);
    {
        // The page lives in an inner block because its destruction is what stores the settings.
        // They are read again after the closing brace.
        THilfeForm seite(nullptr, true);
        seite.resize(1024, 600);
        EXPECT_EQ(seite.LabelDB->text(), QStringLiteral("Datenbank: /opt/kovaro/daten/kovaro2009.fdb"));
        EXPECT_TRUE(seite.LabelIni->text().startsWith(QStringLiteral("Lokale Daten: /")));
        EXPECT_FALSE(seite.LabelIni->text().contains(QStringLiteral("Dokumente\\")));
        EXPECT_EQ(seite.RNLabel->text(), QStringLiteral("Programmversion vom 02.11.2026"));
        // The state without stored settings: the check is on and the second entry of the frequency
        // box is chosen.
        EXPECT_TRUE(seite.WebSucheCheckBox->isChecked());
        EXPECT_EQ(seite.cxComboBoxWieOft->currentIndex(), 1);
        EXPECT_FALSE(seite.cxButtonService->isVisibleTo(&seite)) << "no download page set";
        seite.WebSucheCheckBox->setChecked(false);
        seite.cxComboBoxWieOft->setCurrentIndex(3);
        EXPECT_TRUE(WebSuche::lesen(kovaIni()).an) << "stored only when the page goes";
        EXPECT_TRUE(seite.grab().save(screenDir() + QStringLiteral("/hilfe_seite.png")));
    }
    // Read afresh from the settings file. wieOft holds the index of the chosen entry, here 3.
    const WebSuche w = WebSuche::lesen(kovaIni());
    EXPECT_FALSE(w.an);
    EXPECT_EQ(w.wieOft, 3);
}

TEST_F(HilfeTest, QuickStartHelpCyclesThroughEightPagesAndSaysGoodbye)
{
    // The function given here stands in for loading the pictures, so the test needs no image
    // files.
    TQuickHelpForm form(nullptr, [](int) { return QPixmap(40, 30); });
    EXPECT_EQ(form.timer()->interval(), 2000);
    form.show();
    EXPECT_EQ(form.Seite(), 0);
    EXPECT_EQ(form.HinweisBox->title(), QStringLiteral("Klicken Sie auf \"Buchhaltung\""));
    // Seven steps lead from page 0 to page 7, the last of the eight. The next step wraps round to
    // page 0. The test takes the steps itself instead of waiting two seconds for each.
    for (int i = 0; i < 7; ++i)
        form.Weiter();
    EXPECT_EQ(form.HinweisBox->title(), QStringLiteral("Mehr als 20 Oberflächen"));
    form.Weiter();
    EXPECT_EQ(form.Seite(), 0);
    EXPECT_EQ(form.Bilder->currentIndex(), 0);
    // The always-on-top window must not cover the modal goodbye: it is gone when the message shows.
    bool sichtbarBeiMeldung = true;
    // The flag starts as true, so the test also fails if no message comes and this function is
    // never called.
    messages->onMessage = [&](const MessageRequest&) { sichtbarBeiMeldung = form.isVisible(); };
    form.close();
    // The function refers to local variables of this test and must not outlast them.
    messages->onMessage = nullptr;
    EXPECT_FALSE(sichtbarBeiMeldung);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.timer()->isActive());
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->messages().front().text.startsWith(
        QStringLiteral("Hinweis: Das Hilfe Schnellstart - Fenster wird beim nächsten Start von Kovaro nicht mehr angezeigt.")));
}

/// Takes the file addresses the program hands to the desktop.
class DateiOeffner : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> geoeffnet;
public Q_SLOTS:
    // QDesktopServices calls its handler by name through the meta-object system, so this has to be
    // a slot that takes one QUrl.
    void oeffne(const QUrl& url) { geoeffnet << url; }
};

// "Vollhandbuch" of the quick-start help opens the full manual beside the program, and without it
// the help topic about the manuals.
TEST_F(HilfeTest, QuickStartHelpOpensTheFullManualOrTheTopicAboutIt)
{
    QTemporaryDir ordner;
    const QString alt = Vars->ProgDir;
    // Ends in a slash because the path of the manual is appended to it directly.
    Vars->ProgDir = ordner.path() + u'/';
    QList<int> themen;
    setHelpHandler([&themen](int thema) { themen << thema; });
    DateiOeffner oeffner;
    // Catches file addresses, so no PDF viewer starts and the test can see which file was asked
    // for.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &oeffner, "oeffne");

    TQuickHelpForm form(nullptr, [](int) { return QPixmap(40, 30); });
    QPushButton* knopf = nullptr;
    // The button is found by its caption, so a change of wording has to be followed here.
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Vollhandbuch"))
            knopf = b;
    ASSERT_NE(knopf, nullptr);
    knopf->click();
    EXPECT_EQ(themen, QList<int>{318});
    EXPECT_TRUE(oeffner.geoeffnet.isEmpty());

    QDir().mkpath(Vars->ProgDir + QStringLiteral("handbuch"));
    QFile pdf(Vars->ProgDir + QStringLiteral("handbuch/hilfe_im_handbuchformat.pdf"));
    // An empty file is enough, since what counts is that the manual exists.
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    knopf->click();
    // Still the single topic from the first click: with the manual present no help topic is opened
    // in addition.
    EXPECT_EQ(themen, QList<int>{318});
    ASSERT_EQ(oeffner.geoeffnet.size(), 1);
    EXPECT_EQ(oeffner.geoeffnet[0].toLocalFile(), pdf.fileName());

    // Both handlers refer to objects on this test's stack, so they are taken out before those are
    // destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setHelpHandler(nullptr);
    Vars->ProgDir = alt;
}

TEST_F(HilfeTest, CancelInTheStyleChooserRestoresThePreviousStyleEverywhere)
{
    const int start = AppStyle;
    // The remainder wraps round to a valid style number: with 20 styles and a start of 17 it gives
    // 2.
    const int anderer = (start + 5) % ColourStyleCount;
    {
        TSkinAuswahlDlg dlg(start, StilIcon(start));
        dlg.resize(1035, 751);
        // The buttons carry the style number as their id in the group, so a click previews that
        // style at once for the whole program.
        dlg.StilKnoepfe->button(anderer)->click();
        EXPECT_EQ(AppStyle, anderer);
        EXPECT_EQ(QApplication::palette().color(QPalette::AlternateBase), colourStyle(anderer).oddRow);
        EXPECT_TRUE(dlg.grab().save(screenDir() + QStringLiteral("/stil_auswahl.png")));
        dlg.Abbruch();
        // Cancelling also ends with Accepted. The caller can take over Style() in either case, and
        // here that is the style from the start.
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.Style(), start);
    }
    EXPECT_EQ(AppStyle, start);
    EXPECT_EQ(QApplication::palette().color(QPalette::AlternateBase), colourStyle(start).oddRow);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), colourStyle(start).background);

    // Closing by the frame keeps the style previewed last.
    TSkinAuswahlDlg dlg(start, StilIcon(start));
    // Previews the style as a click on its button would, without Abbruch following.
    dlg.Vorschau(anderer);
    dlg.reject();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.Style(), anderer);
    dlg.Abbruch(); // leaves the program's style as the other tests expect it
}

TEST_F(HilfeTest, QtsOwnTextsAreGerman)
{
    QTranslator* deutsch = InstallDeutscheQtTexte(*QCoreApplication::instance());
    ASSERT_NE(deutsch, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
    // The other tests read Qt's texts as they come.
    QCoreApplication::removeTranslator(deutsch);
    // Taking a translator out does not delete it, so the test does that itself once it is no
    // longer in use.
    delete deutsch;
}

} // namespace
} // namespace kovaro::test

#include "hilfe_test.moc"
