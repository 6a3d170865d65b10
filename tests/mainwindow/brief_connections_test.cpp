// The letter call sites of the main window, the master-data dialogs, the lists page, the dunning
// list and the increase runs: each reaches the letter editor with its recipients and accounts.
#include "mainwindow_fixture.h"

#include "connections_reset.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/tv_was_dlg.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/ini_file.h"
#include "foundation/konto_nummer.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/brief_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "payments/mahnliste.h"
#include "payments/ui/erhoehung_rundschreiben.h"
#include "reports/ui/listen_aktionen.h"
#include "support/druck_dialog.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"

#include <QAction>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>

namespace kovaro::test {
namespace {

/// What the editor was started with.
struct BriefGesehen
{
    // Copied from the editor's empfaenger(). The members below it come from the editor's AnWenDlg
    // and keep these defaults when the editor has none.
    TxBriefEmpfaenger e;
    int gruppe = 0;
    bool mahnModus = false;
    int mahnstufe = 0;
    bool alleHaeuser = false;
    bool erhoehung = false;
    bool einzelEigAdresse = false;
    // Optional, so that "no owner list was handed over" stays distinct from an empty list.
    std::optional<QList<int>> eigAdressen;
    QStringList ausgewaehlt;
};

// Fixture that connects a real main window and records what a letter call hands to the editor.
class BriefConnectionsTest : public MainWindowTest
{
protected:
    // The base fixture must run first, since the insert needs its database. Both tests rely on the
    // house selected at the end: they reach the call sites that ConnectMainWindow fills and work
    // on the current house and unit.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Contact 12 is the recipient of the "Kontakte" row, which expects this number back as
        // kontaktKnr.
        exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME) VALUES (12, 'Bernd Bau')"));
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        main->SelectHaus(1, true);
    }

    // The call sites are reached through static accessors and outlive the test, so each is emptied
    // here. A callback left behind would carry over into the next test after its window is gone.
    void TearDown() override
    {
        main.reset();
        VerbindungenLoesen();
        THStammDlg::callSites().Brief = nullptr;
        TEStammDlg::callSites().Brief = nullptr;
        EigCallSites::instance().Brief = nullptr;
        LiefCallSites::instance().Brief = nullptr;
        ListenCallSites().Serienbrief = nullptr;
        ListenAktionsCallSites().Serienbrief = nullptr;
        MahnbriefCallSites().Mahnbrief = nullptr;
        ErhoehungsRundschreiben() = nullptr;
        ExterneTextverarbeitungStart() = nullptr;
        MainWindowTest::TearDown();
    }

    /// Runs `start`, lets the template archive start a new document and records the editor.
    std::optional<BriefGesehen> brief(const std::function<void()>& start)
    {
        // Stays empty if the editor never opens. Callers assert on it before reading a value.
        std::optional<BriefGesehen> g;
        // The steps are queued before start() because the dialogs are modal: start() comes back
        // only after they have been answered. The order is the order of appearance, archive first,
        // then editor.
        ModalDriver driver;
        driver.then<TOpenDocDlg>([](TOpenDocDlg& archiv) { archiv.NeuClick(); });
        driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
            BriefGesehen b;
            b.e = dlg.empfaenger();
            if (TAnWenDlg* a = dlg.AnWenDlg) {
                b.gruppe = a->Werte.EmpfaengerGruppe;
                b.mahnModus = a->MahnModus;
                b.mahnstufe = a->Mahnstufe;
                b.alleHaeuser = a->AlleHaeuser;
                b.erhoehung = a->ErhoehungModus;
                b.einzelEigAdresse = a->EinzelEigAdresse;
                b.eigAdressen = a->EigAdressen;
                b.ausgewaehlt = a->Ausgewaehlt();
            }
            // Everything is copied out before the editor closes, so the result does not depend on
            // the dialog still existing once start() has returned.
            g = b;
            dlg.close();
        });
        start();
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        return g;
    }

    std::unique_ptr<TMain> main;
};

// One test for every call site: they share the fixture's house, unit and contact.
TEST_F(BriefConnectionsTest, EachLetterCallSiteReachesTheEditorWithItsAccounts)
{
    // With the external word processor set, a letter goes to its document choice with the recipient
    // dialog the caller prepared; the dunning list's in dunning mode at the list's level.
    {
        // These two entries switch the letter calls from the built-in editor to the external
        // program.
        IniFile ini(SettingsDir + QStringLiteral("KOVA.INI"));
        ini.WriteBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), false);
        ini.WriteString(QStringLiteral("TEXTV"), QStringLiteral("PFAD"), QStringLiteral("/opt/tv/writer"));
        int gestartet = 0;
        // Stands in for launching a process: it counts the call and reports success, as the count
        // is at least 1 after the increment.
        TextverarbeitungStarter() = [&gestartet](const QString&, const QStringList&) { return ++gestartet > 0; };
        // The rows further down need the built-in editor again, so the settings are restored even
        // if this block is left early. The starter is cleared too, because it refers to the local
        // gestartet.
        const auto zurueck = qScopeGuard([&ini] {
            TextverarbeitungStarter() = nullptr;
            ini.WriteBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), true);
            ini.DeleteKey(QStringLiteral("TEXTV"), QStringLiteral("PFAD"));
        });
        {
            ModalDriver driver;
            driver.then<TTVWasDlg>([](TTVWasDlg& d) { d.AbbruchClick(); });
            THStammDlg::callSites().Brief(nullptr, Vars->AktObjekt, 2, -1);
            // Nothing pending means the document choice did open; nothing unexpected means that
            // cancelling it led to no further dialog.
            EXPECT_EQ(driver.pending(), 0);
            EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        }
        {
            bool mahnModus = false;
            int stufe = 0;
            ModalDriver driver;
            driver.then<TTVWasDlg>([](TTVWasDlg& d) { d.WeiterClick(); });
            driver.then<TAnWenDlg>([&](TAnWenDlg& a) {
                mahnModus = a.MahnModus;
                // Gives 2 only if the button for the second level is checked, matching the level 2
                // passed in the call below.
                stufe = a.Mahn2RButton->isChecked() ? 2 : 0;
                a.reject();
            });
            // The account pair is given owner side first: 200100 and 100100 follow the pattern
            // computed below for unit 1.
            MahnbriefCallSites().Mahnbrief({1, Vars->AktEinheit, 2, {200100, 100100}, false});
            EXPECT_EQ(driver.pending(), 0);
            EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
            EXPECT_TRUE(mahnModus);
            EXPECT_EQ(stufe, 2);
        }
        EXPECT_EQ(gestartet, 0) << "nothing is started after a cancel";
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    }

    // House 1 is a rental house; its current unit decides the base accounts.
    const int u = Vars->AktEinheit;
    // The accounts are derived from the unit. With 0 they would collapse to the bare bases 200000
    // and 100000, so the test stops here instead.
    ASSERT_GT(u, 0);
    // For unit 3, for example, this gives 200300, and the resident's account below becomes 100300.
    const int eig = 200000 + 100 * u;
    const int bew = 100000 + 100 * u;
    // The "Listen" row passes this line as its selection, and Ausgewaehlt() must return exactly
    // the same text.
    const QString zeile = QStringLiteral("H001 ") + KontoNrToText(bew) + QStringLiteral(" Mieter");
    const struct
    {
        const char* name;
        std::function<void()> start;
        // eigKnr does not always hold the owner's account: "Haus: Beirat" and "Listen" expect the
        // resident's account in both places, and "Eigentümer" expects -1 in both.
        TxBriefEmpfaenger e; // onr, enr, kontakt, eigAdr, eigKnr, bewKnr
        // Not always the number seen in the call: "Mahnliste" passes 2 as its dunning level yet
        // expects group 1, and "Eigentümer" passes no group and expects 5.
        int gruppe;
    } faelle[] = {
        {"Textverarbeitung", [&] { main->commands().trigger(QStringLiteral("Textverarbeitung1Click")); },
         {1, u, -1, -1, eig, bew}, 1},
        {"Haus: Eigentümer", [] { THStammDlg::callSites().Brief(nullptr, Vars->AktObjekt, 5, 901); }, {1, u, -1, 901, eig, bew}, 5},
        {"Haus: Beirat", [] { THStammDlg::callSites().Brief(nullptr, Vars->AktObjekt, 2, -1); }, {1, u, -1, -1, bew, bew}, 2},
        {"Eigentümer", [] { EigCallSites::instance().Brief(nullptr, 901, false, {901, 902}); }, {1, u, -1, 901, -1, -1}, 5},
        {"Kontakte", [] { LiefCallSites::instance().Brief(nullptr, 3, 12, true); }, {1, u, 12, -1, eig, bew}, 3},
        {"Listen", [&] { ListenAktionsCallSites().Serienbrief({1, {zeile}, 1, u, bew, true, {}}); }, {1, u, -1, -1, bew, bew}, 1},
        {"Mahnliste", [&] { MahnbriefCallSites().Mahnbrief({1, u, 2, {eig, bew}, true}); }, {1, u, -1, -1, eig, bew}, 1},
        {"Erhöhung", [&] { ErhoehungsRundschreiben()({2, 1, u, eig, true, {}}); }, {1, u, -1, -1, eig, bew}, 2},
    };
    for (const auto& f : faelle) {
        const std::optional<BriefGesehen> g = brief(f.start);
        // Ends the whole test, as the lines below dereference the result.
        ASSERT_TRUE(g) << f.name;
        EXPECT_EQ(g->e.onr, f.e.onr) << f.name;
        EXPECT_EQ(g->e.enr, f.e.enr) << f.name;
        EXPECT_EQ(g->e.kontaktKnr, f.e.kontaktKnr) << f.name;
        EXPECT_EQ(g->e.eigAdrNr, f.e.eigAdrNr) << f.name;
        EXPECT_EQ(g->e.eigKnr, f.e.eigKnr) << f.name;
        EXPECT_EQ(g->e.bewKnr, f.e.bewKnr) << f.name;
        EXPECT_EQ(g->gruppe, f.gruppe) << f.name;
        // The row's name selects its extra checks. Renaming a row without changing the comparisons
        // below would silently drop them.
        const QString name = QString::fromUtf8(f.name);
        if (name == QStringLiteral("Eigentümer")) {
            EXPECT_FALSE(g->einzelEigAdresse);
            // The recipient itself carries only 901; the full selection travels separately in this
            // list.
            EXPECT_EQ(g->eigAdressen, (QList<int>{901, 902}));
        } else if (name == QStringLiteral("Haus: Eigentümer")) {
            EXPECT_TRUE(g->einzelEigAdresse);
        } else if (name == QStringLiteral("Listen")) {
            EXPECT_EQ(g->ausgewaehlt, QStringList{zeile});
        } else if (name == QStringLiteral("Mahnliste")) {
            EXPECT_TRUE(g->mahnModus);
            EXPECT_EQ(g->mahnstufe, 2);
            EXPECT_TRUE(g->alleHaeuser);
        } else if (name == QStringLiteral("Erhöhung")) {
            EXPECT_TRUE(g->erhoehung);
        }
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    // The unit dialog hands the side shown.
    TEStammDlg dlg(1, Vars->AktHausText);
    // The dialog is never shown. The call site gets it by reference, so the unit and the side are
    // set by hand; only the resident's account is assigned here, yet the owner's must arrive as
    // well.
    dlg.EinheitNr = u;
    dlg.BewKNR = bew;
    const std::optional<BriefGesehen> g = brief([&] { TEStammDlg::callSites().Brief(dlg); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->gruppe, 1);
    EXPECT_EQ(g->e.bewKnr, bew);
    EXPECT_EQ(g->e.eigKnr, eig);
}

// "Mietvertrag drucken" of the unit dialog as a user meets it: the dialog closes, the editor opens
// for the unit's resident, its "Drucken mit Druckmenü" goes through the print dialog into a PDF file
// with the resident's merged name, and the unit dialog comes back on its contract page.
TEST_F(BriefConnectionsTest, TheRentalContractGoesToPaperThroughTheEditorAndTheUnitComesBack)
{
    // Removes the directory with the PDF at the end of the test, so the text has to be read before
    // that.
    QTemporaryDir ordner;
    const QString pdf = ordner.filePath(QStringLiteral("mietvertrag.pdf"));
    ModalDriver driver;
    // The unit dialog is queued twice, here and as the last step, because it closes for the letter
    // and is opened again afterwards.
    driver.then<TEStammDlg>([](TEStammDlg& d) {
        QPushButton* vertrag = nullptr;
        // The button is found by its caption. text() includes the mnemonic "&", so the comparison
        // has to contain it.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Miet&vertrag drucken"))
                vertrag = b;
        ASSERT_NE(vertrag, nullptr);
        vertrag->click();
    });
    driver.then<TOpenDocDlg>([](TOpenDocDlg& archiv) { archiv.NeuClick(); });
    driver.then<TtxTvDlg>([this](TtxTvDlg& editor) {
        TxPart& body = editor.bearbeitung().Dokument.Body();
        body.InsertText(0, QStringLiteral("Mietvertrag mit \n"));
        // Position 16 lies just behind "Mietvertrag mit " (11 + 1 + 3 + 1 characters) and before
        // the line break, so the merged name continues the sentence.
        const int feld = body.FieldInsert(16, QStringLiteral("«B-Name1»"));
        body.SetFieldData(feld, 4);
        editor.FillSerienFelder();
        // Answers are queued before the action that raises the question, since the question is
        // asked while that action is still running.
        messages->answer(mrYes); // the printer settings hold for the serial print too
        editor.action(QStringLiteral("dxBarButtonPrintMenuClick"))->trigger();
        // The contract was written for this print only: closing, it is not kept.
        messages->answer(mrNo);
        editor.close();
    });
    driver.then<QPrintDialog>([pdf](QPrintDialog& d) { druckDialogInDatei(d, pdf); });
    // Starts at a value that cannot pass the check for page 3, so a unit dialog that never returns
    // is noticed.
    int vertragsseite = -1;
    driver.then<TEStammDlg>([&](TEStammDlg& d) {
        vertragsseite = d.BewNotebook->currentIndex();
        // Closes the reopened dialog, which lets the trigger() call below return.
        d.reject();
    });
    // The whole chain of dialogs runs inside this call; the checks after it see the finished
    // result.
    main->commands().trigger(QStringLiteral("WStammdatenClick"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Mietvertrag mit Mustermann"))) << text.toStdString()
                                                                              << messages->texts().join(u'|').toStdString();
    // Tab indexes start at 0, so this is the fourth page.
    EXPECT_EQ(vertragsseite, 3);
    // Shows that the queued "no" answered the save question and not some other message.
    EXPECT_TRUE(messages->saw(QStringLiteral("Änderungen in <unbenannt> speichern?"))) << messages->texts().join(u'|').toStdString();
    // Counts the whole table, so it relies on the fixture starting without any templates.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM DOKUMENTVORLAGEN")), 0) << "the contract is not kept as a template";
}

} // namespace
} // namespace kovaro::test
