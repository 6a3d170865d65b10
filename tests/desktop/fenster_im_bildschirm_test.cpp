// Windows as they open over the program's maximized main window on the run's own desktop (Xvfb at
// 1024×768 with openbox): each opens wholly inside the screen with its title bar visible, whatever
// its code or its saved bounds asked for. The pictures of the whole screen go to
// build/testwork/screenshots/desktop_<name>.png.
#include "bookkeeping/payment_fixture.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "documents/dokument_vorlagen.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/nw_list_dlg.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/fenster_im_bildschirm.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/rechner_wahl_dlg.h"
#include "reports/bericht_kopf.h"
#include "reports/page_set.h"
#include "reports/ui/preview_form.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace kovaro::test {
namespace {

QString rechteck(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/// The shown window's frame lies on the available screen, its title bar above the client area
/// included.
::testing::AssertionResult ganzAufDemSchirm(QWidget* window, const QString& name)
{
    if (!QTest::qWaitForWindowExposed(window))
        return ::testing::AssertionFailure() << name.toStdString() << " is not shown";
    // The window manager frames and places it (on a busy machine that can take a while), then the
    // rule moves it once where it must. The frame as the window manager drew it: the widget's own
    // idea of it can lag behind.
    const auto gerahmt = [window] { return FensterRahmenLage(window).top() < window->windowHandle()->geometry().top(); };
    (void)QTest::qWaitFor(gerahmt, 5000);
    QTest::qWait(250);
    const QRect frei = window->screen()->availableGeometry();
    const auto drin = [&] { return frei.contains(FensterRahmenLage(window)) && gerahmt(); };
    // The whole screen, as the user sees the window in its frame.
    window->screen()->grabWindow(0).save(screenshotDir() + QStringLiteral("/desktop_") + name + QStringLiteral(".png"));
    if (drin())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << ": frame " << rechteck(FensterRahmenLage(window)).toStdString()
                                         << ", client " << rechteck(window->windowHandle()->geometry()).toStdString() << ", screen "
                                         << rechteck(frei).toStdString();
}

class FensterImBildschirmTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        InstallWindowPlacement(*qApp);
        EnsureIconTheme();
        haupt.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
    }
    void TearDown() override
    {
        haupt.hide();
        QFile::remove(iniPath(ini::FormsIni));
        PaymentTest::TearDown();
    }

    /// Bounds a window saved when it was closed last (KOVAFORMS.INI).
    static void gespeichert(const QString& fenster, const QRect& r)
    {
        IniFile ini(iniPath(ini::FormsIni));
        ini.ReplaceSection(fenster, {{QStringLiteral("wsMaximized"), QStringLiteral("0")},
                                     {QStringLiteral("Left"), QString::number(r.x())},
                                     {QStringLiteral("Top"), QString::number(r.y())},
                                     {QStringLiteral("Width"), QString::number(r.width())},
                                     {QStringLiteral("Height"), QString::number(r.height())}});
    }

    QMainWindow haupt;
};

const QString kProbe = QStringLiteral("TFensterProbe");

/// A window that takes its saved bounds as the program's windows do: when it is made (most lists),
/// or each time it is shown (the recipients of serial letters), and saves them when it is closed.
class GemerkterDialog : public QDialog
{
public:
    GemerkterDialog(bool beimZeigen, QWidget* parent) : QDialog(parent), m_beimZeigen(beimZeigen)
    {
        setWindowTitle(QStringLiteral("Fensterprobe"));
        resize(420, 300);
        if (!m_beimZeigen)
            RestoreFormBounds(kProbe, this);
    }
    void schliessen()
    {
        SaveFormBounds(kProbe, this);
        hide();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        if (m_beimZeigen)
            RestoreFormBounds(kProbe, this);
        QDialog::showEvent(event);
    }

private:
    bool m_beimZeigen;
};

TEST_F(FensterImBildschirmTest, AWindowReopensWhereItWasClosed)
{
    for (const bool beimZeigen : {false, true}) {
        SCOPED_TRACE(beimZeigen ? "restored when shown" : "restored when made");
        gespeichert(kProbe, QRect(120, 90, 420, 300));
        std::unique_ptr<GemerkterDialog> bleibend;
        for (int i = 1; i <= 5; ++i) {
            std::unique_ptr<GemerkterDialog> neu;
            GemerkterDialog* d = nullptr;
            if (beimZeigen) {
                if (!bleibend)
                    bleibend = std::make_unique<GemerkterDialog>(true, &haupt);
                d = bleibend.get();
            } else {
                neu = std::make_unique<GemerkterDialog>(false, &haupt);
                d = neu.get();
            }
            d->show();
            ASSERT_TRUE(ganzAufDemSchirm(d, QStringLiteral("probe_%1_%2").arg(beimZeigen).arg(i)));
            EXPECT_EQ(FensterRahmenLage(d).topLeft(), QPoint(120, 90)) << "opening " << i;
            EXPECT_EQ(d->size(), QSize(420, 300)) << "opening " << i;
            d->schliessen();
        }
    }
}

TEST_F(FensterImBildschirmTest, TheSerialLettersRecipientsReopenWhereTheyWereClosedAfterEachStart)
{
    // Closed at the top of the screen; each round is a start of the program with its own windows.
    gespeichert(QStringLiteral("TAnWenDlg"), QRect(96, 0, 700, 560));
    TDokumentVorlagen vorlagen(dm());
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        TAnWenDlg empfaenger;
        TtxTvDlg editor(vorlagen, &haupt);
        editor.AnWenDlg = &empfaenger;
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        for (int mal = 1; mal <= 2; ++mal) {
            ModalDriver fahrer;
            fahrer.then<TAnWenDlg>([&](TAnWenDlg& a) {
                EXPECT_TRUE(ganzAufDemSchirm(&a, QStringLiteral("an_wen_%1").arg(start)));
                EXPECT_EQ(FensterRahmenLage(&a).topLeft(), QPoint(96, 0)) << "opening " << mal;
                a.reject();
            });
            editor.action(QStringLiteral("dxBarButtonSDEmpfaengerClick"))->trigger();
            EXPECT_EQ(fahrer.pending(), 0);
        }
        editor.hide();
    }
    const IniFile ini(iniPath(ini::FormsIni));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TAnWenDlg"), QStringLiteral("Top"), -1), 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TAnWenDlg"), QStringLiteral("Left"), -1), 96);
}

TEST_F(FensterImBildschirmTest, ABoundsSavedOffTheScreenOpenWhollyOnIt)
{
    // Saved on a larger or second screen, or after the window crept upwards.
    const QRect faelle[] = {{-300, -40, 420, 300}, {0, -60, 420, 300}, {900, 700, 420, 300}, {-50, 600, 1500, 1000}};
    for (const bool beimZeigen : {false, true})
        for (const QRect& r : faelle) {
            SCOPED_TRACE(rechteck(r).toStdString() + (beimZeigen ? ", restored when shown" : ", restored when made"));
            gespeichert(kProbe, r);
            GemerkterDialog d(beimZeigen, &haupt);
            d.show();
            EXPECT_TRUE(ganzAufDemSchirm(&d, QStringLiteral("probe_aussen")));
            d.hide();
        }
}

// On the desktop's own fonts, as the user sees them: a list box row and a label with "Ölmann" carry
// the Ö's dots, which "Olmann" lacks.
TEST_F(FensterImBildschirmTest, ACapitalUmlautKeepsItsDotsOnTheDesktop)
{
    QDialog fenster(&haupt);
    fenster.setWindowTitle(QStringLiteral("Empfänger"));
    auto* box = new QVBoxLayout(&fenster);
    auto* liste = new QListWidget(&fenster);
    liste->addItems({QStringLiteral("Anfang"), QStringLiteral("Olmann"), QStringLiteral("Zwischen"), QStringLiteral("Ölmann")});
    auto* ohne = new QLabel(QStringLiteral("Olmann"), &fenster);
    auto* mit = new QLabel(QStringLiteral("Ölmann"), &fenster);
    box->addWidget(liste);
    box->addWidget(ohne);
    box->addWidget(mit);
    ApplyLookAndFeel(&fenster);
    fenster.resize(300, 260);
    fenster.show();
    ASSERT_TRUE(ganzAufDemSchirm(&fenster, QStringLiteral("umlaute")));
    const auto tinte = [](QWidget* w, QRect r) {
        return Tinte(w->grab().toImage(), r, w->fontMetrics().horizontalAdvance(u'O') + 8);
    };
    EXPECT_GT(tinte(liste->viewport(), liste->visualItemRect(liste->item(3))),
              tinte(liste->viewport(), liste->visualItemRect(liste->item(1))) + 300);
    EXPECT_GT(tinte(mit, mit->rect()), tinte(ohne, ohne->rect()) + 200);
}

TEST_F(FensterImBildschirmTest, TheArchiveOpensWithItsTitleBarOnTheScreen)
{
    TNwListDlg archiv(&haupt);
    archiv.Vorbereiten();
    archiv.show();
    EXPECT_TRUE(ganzAufDemSchirm(&archiv, QStringLiteral("nw_list")));
}

TEST_F(FensterImBildschirmTest, EveryPreviewTakesTheTopOfTheScreenWithItsFrame)
{
    // The preview is as wide as the screen (and about 56 pixels lower), at its top left: the first one
    // after the start as every later one.
    for (const QString& name : {QStringLiteral("vorschau_1"), QStringLiteral("vorschau_2")}) {
        QPointer<TPreviewForm> vorschau = TPreviewForm::Zeigen(std::make_shared<reports::PageSet>(), AusgabeDrucken);
        ASSERT_TRUE(vorschau);
        EXPECT_TRUE(ganzAufDemSchirm(vorschau, name));
        const QRect frei = vorschau->screen()->availableGeometry();
        EXPECT_EQ(FensterRahmenLage(vorschau).topLeft(), frei.topLeft());
        EXPECT_EQ(FensterRahmenLage(vorschau).width(), frei.width());
        vorschau->Schliesst = true;
        delete vorschau;
    }
}

TEST_F(FensterImBildschirmTest, TheBankingModulesOpenItemPageFitsTheScreenAndNamesItsTurnover)
{
    // Saved by an earlier payment: the page as large as it can be, and lower than the screen allows.
    gespeichert(QStringLiteral("TBuchenDlg"), QRect(17, 51, 990, 724));
    ziel(1, 100100, "500,00");
    ziel(1, 100200, "320,00");
    const QString zeile = QStringLiteral("INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, NAMEKUNDE, VZWECK1, UMSINFO, GVC, "
                                         "BKONTOC, ONR, KNR, KNRSTR, KBEZ, GEBUCHT) VALUES (%1, 1, '%2', %3, 'H', '%4', '%5', "
                                         "'166 GUTSCHRIFT', 166, 1, 1, %6, 'B.00%1.00', '%4', 'N')");
    exec(zeile.arg(1).arg(kHeute.toString(Qt::ISODate), QStringLiteral("500"), QStringLiteral("Max Mustermann"),
                      QStringLiteral("Miete März"), QStringLiteral("100100")));
    exec(zeile.arg(2).arg(kHeute.toString(Qt::ISODate), QStringLiteral("320"), QStringLiteral("Erika Schmidt"),
                      QStringLiteral("Miete April"), QStringLiteral("100200")));
    mainConn().commitRetaining();
    Vars->Auswahl().Aendern({.objekt = 1});
    KtoAuswDlg = new TKtoAuswDlg;
    BankingModus = true;
    {
        // The module's one posting dialog pays one turnover after the other.
        TBuchenDlg buchen(&haupt);
        buchen.OnlineBankNr = 1;
        buchen.OnlineBankKnr = 1200;
        buchen.BuchenVorbereiten();
        buchen.OnlineLaufBeginnen();
        QueryDataset& umsaetze = dm2().MT940IBDataSet;
        umsaetze.open();
        for (const auto& [nr, name, zweck, betrag] : {std::tuple{1, "Max Mustermann", "Miete März", "500,00"},
                                                      std::tuple{2, "Erika Schmidt", "Miete April", "320,00"}}) {
            const QString bild = QStringLiteral("buchen_op_banking_%1").arg(nr);
            ASSERT_TRUE(umsaetze.locate(QStringLiteral("NR"), db::DbValue(int64_t(nr))));
            buchen.OPModus = true;
            bool gezeigt = false;
            buchen.OnlineAnzeigen = [&](TBuchenDlg& d) {
                gezeigt = true;
                d.show();
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Sollstellungen (OP) buchen"));
                EXPECT_TRUE(ganzAufDemSchirm(&d, bild));
                // The strip above the page names the turnover being paid.
                const QString umsatz = d.BankingUmsatzLabel->text();
                EXPECT_TRUE(umsatz.contains(QString::fromUtf8(name)) && umsatz.contains(QString::fromUtf8(zweck)) &&
                            umsatz.contains(QString::fromUtf8(betrag)))
                    << umsatz.toStdString();
                // The user leaves the page where it was saved from.
                d.move(17, 51);
                d.hide();
                return int(QDialog::Rejected);
            };
            EXPECT_FALSE(buchen.BookOnlineUmsatz(false, 1));
            EXPECT_TRUE(gezeigt);
        }
    }
    delete KtoAuswDlg;
    KtoAuswDlg = nullptr;
    BankingModus = false;
    dm2().MT940IBDataSet.close();
    dm2().SollBuchIBQuery.close();
    mainConn().rollback();
    for (const char* sql : {"DELETE FROM BAUSZUG940", "DELETE FROM KOVALOCK"})
        exec(QString::fromLatin1(sql));
    mainConn().commit();
}

/// The ribbon shows its whole row: no scroll bar under it, and every group (the last one "Beenden")
/// inside the ribbon's width.
::testing::AssertionResult ganzeLeiste(RibbonBar* leiste)
{
    for (QScrollArea* seite : leiste->findChildren<QScrollArea*>())
        if (seite->isVisible() && seite->horizontalScrollBar()->isVisible())
            return ::testing::AssertionFailure() << "the ribbon scrolls: its row is "
                                                 << seite->widget()->width() << " px wide in " << seite->viewport()->width();
    for (RibbonGroup* gruppe : leiste->groups(leiste->currentTab())) {
        const QRect platz(gruppe->mapTo(leiste, QPoint(0, 0)), gruppe->size());
        if (!leiste->rect().contains(platz))
            return ::testing::AssertionFailure() << gruppe->caption().toStdString() << " at " << rechteck(platz).toStdString()
                                                 << " is cut at the ribbon's " << leiste->width() << " px";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(FensterImBildschirmTest, TheEditorShowsItsWholeRibbonAndItsRecipientsOpenOnTheScreen)
{
    // The recipients were last closed wider than there is room for right of where they stood.
    gespeichert(QStringLiteral("TAnWenDlg"), QRect(96, 40, 1005, 600));
    TDokumentVorlagen vorlagen(dm());
    TAnWenDlg empfaenger;
    TtxTvDlg editor(vorlagen, &haupt);
    editor.AnWenDlg = &empfaenger;
    editor.show();
    EXPECT_TRUE(ganzAufDemSchirm(&editor, QStringLiteral("tx_tv")));
    auto* leiste = editor.findChild<RibbonBar*>();
    ASSERT_TRUE(leiste);
    EXPECT_TRUE(ganzeLeiste(leiste));
    editor.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(100);
    editor.screen()->grabWindow(0).save(screenshotDir() + QStringLiteral("/desktop_tx_tv_maximiert.png"));
    EXPECT_TRUE(ganzeLeiste(leiste));

    ModalDriver fahrer;
    fahrer.then<TAnWenDlg>([](TAnWenDlg& a) {
        EXPECT_TRUE(ganzAufDemSchirm(&a, QStringLiteral("an_wen")));
        a.reject();
    });
    editor.action(QStringLiteral("dxBarButtonSDEmpfaengerClick"))->trigger();
    EXPECT_EQ(fahrer.pending(), 0);
}

TEST_F(FensterImBildschirmTest, TheFirstStartsQuestionAndTheNetworkDialogShowWholeWithTheirTitles)
{
    // A PC without an installation: the question what it is, then a workstation's network dialog.
    TRechnerWahlDlg wahl(settingsDir());
    wahl.show();
    EXPECT_TRUE(ganzAufDemSchirm(&wahl, QStringLiteral("rechner_wahl")));
    EXPECT_EQ(cutTexts(&wahl), QStringList());
    wahl.hide();

    TNetzIniDlg netz(dm());
    netz.show();
    EXPECT_TRUE(ganzAufDemSchirm(&netz, QStringLiteral("netz_ini")));
    EXPECT_EQ(cutTexts(&netz), QStringList());
    // The title bar holds the whole title beside the window manager's icon and buttons.
    EXPECT_GE(FensterRahmenLage(&netz).width(), netz.fontMetrics().horizontalAdvance(netz.windowTitle()) + kTitleBarButtons)
        << FensterRahmenLage(&netz).width();
    netz.hide();
}

} // namespace
} // namespace kovaro::test
