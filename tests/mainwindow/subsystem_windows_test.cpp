// Every dialog of the subsystems as small as it lets itself be made (as a window manager fits it to
// a 1024×768 screen): that size fits the screen, no caption, header or item text is cut, and the
// drop-down panels of its folded ribbon groups open inside the screen. The pictures go to
// build/testwork/screenshots/small_<name>.png for a person to look at.
#include "mainwindow_fixture.h"

#include "association/ui/beschluss_dlg.h"
#include "association/ui/beschluss_list_dlg.h"
#include "association/ui/beschluss_vermerk_dlg.h"
#include "association/ui/e_wipl_ges_dlg.h"
#include "association/ui/geld_anpassung_dlg.h"
#include "association/ui/rap_list_dlg.h"
#include "association/ui/rl_zinsen_dlg.h"
#include "association/ui/rueck_b_kto_dlg.h"
#include "association/ui/rueck_ed_dlg.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "association/ui/rueck_l_dlg.h"
#include "association/ui/rueck_lis_dlg.h"
#include "association/ui/ruecklagen_assistent.h"
#include "association/ui/ver_auswertung_dlg.h"
#include "association/ui/ver_liste_dlg.h"
#include "association/ui/vers_dat_dlg.h"
#include "association/ui/vers_step_dlg.h"
#include "association/ui/vers_themen_dlg.h"
#include "association/ui/weg_abstimmung_dlg.h"
#include "association/ui/wipl_assistent_dlg.h"
#include "association/ui/wipl_heiz_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "documents/archiv_liste.h"
#include "documents/dokument_vorlagen.h"
#include "documents/ordner_baum.h"
#include "documents/tx_document.h"
#include "documents/tx_formatierung.h"
#include "documents/tx_bearbeitung.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/doc_save_as_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/nw_list_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "documents/ui/termin_dlg.h"
#include "documents/ui/termin_liste_dlg.h"
#include "documents/ui/tree_dlgs.h"
#include "documents/ui/tx_format_dlgs.h"
#include "documents/ui/tx_preview_dlg.h"
#include "documents/ui/tx_seiten_dlgs.h"
#include "documents/ui/tv_was_dlg.h"
#include "documents/ui/tx_tv_dlg.h"
#include "documents/ui/wbz_demo_info_dlg.h"
#include "documents/ui/wbz_log_in_dlg.h"
#include "exchange/datensicherung.h"
#include "exchange/datev_journal.h"
#include "exchange/ui/data_import.h"
#include "exchange/ui/datev_ex_dlg.h"
#include "exchange/ui/dman_ed_dlg.h"
#include "exchange/ui/dman_list_dlg.h"
#include "exchange/ui/imp_pfad_dlg.h"
#include "exchange/ui/sonstiges_form.h"
#include "exchange/ui/will_save_dlg.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/ui/num_aus_dlg.h"
#include "heatingcosts/ergebnis_uebernahme.h"
#include "heatingcosts/export_liste.h"
#include "heatingcosts/ui/a_lesen_form.h"
#include "heatingcosts/ui/abr_adresse.h"
#include "heatingcosts/ui/abr_firma_bearb.h"
#include "heatingcosts/ui/buchen_form.h"
#include "heatingcosts/ui/heizkost_dlg.h"
#include "heatingcosts/ui/hxv_hk_zeit_form.h"
#include "heatingcosts/ui/hxv_main_form.h"
#include "heatingcosts/ui/hxv_qrd_pr_was_dlg.h"
#include "heatingcosts/ui/hxv_willk_form.h"
#include "heatingcosts/ui/qm_heiz_form.h"
#include "heatingcosts/ui/umlage2_form.h"
#include "heatingcosts/ui/wohnungen_form.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_daten_dlg.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_kauszug_dlg.h"
#include "lettingmanagement/ui/sev_man_soll_dlg.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "lettingmanagement/ui/sev_ueb_last_edit_dlg.h"
#include "mainwindow/ui/service_form.h"
#include "mainwindow/ui/service_web_info_dlg.h"
#include "mainwindow/ui/skin_auswahl_dlg.h"
#include "payments/ui/a_sollst_dlg.h"
#include "payments/ui/bu_kaut_list_dlg.h"
#include "payments/ui/dat_betr_dlg.h"
#include "payments/ui/hk_ausw_form.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "payments/ui/kaut_list_dlg.h"
#include "payments/ui/last_li_frag_form.h"
#include "payments/ui/last_schr_dlg.h"
#include "payments/ui/mahn_aen_dlg.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "payments/ui/mahn_list_dlg.h"
#include "payments/ui/mahnlist_akt_dlg.h"
#include "payments/ui/miet_erh_dlg.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "payments/ui/onl_bank_ausw_dlg.h"
#include "payments/ui/onl_bank_kasse_dlg.h"
#include "payments/ui/onl_bonrknr_zu_dlg.h"
#include "payments/ui/onl_lern_list_dlg.h"
#include "payments/ui/onl_lief_knr_dlg.h"
#include "payments/ui/onl_split_betrag_dlg.h"
#include "payments/ui/onlb_kb_speichern_dlg.h"
#include "payments/ui/online_b_dlg.h"
#include "payments/ui/s_soll_state_dlg.h"
#include "payments/ui/son_uml_dlg.h"
#include "payments/ui/term_list_dlg.h"
#include "payments/ui/ueb_ausw_dlg.h"
#include "payments/ui/ueb_dlg.h"
#include "payments/ui/ust_erh_dlg.h"
#include "payments/ui/ustneu_step_dlg.h"
#include "payments/ui/zt_edit_dlg.h"
#include "payments/ui/zt_gen_form.h"
#include "statements/abrechnung_schritte.h"
#include "statements/ui/abr_anteile_kont_dlg.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "statements/ui/abr_step_dlg.h"
#include "statements/ui/ant_load_dlg.h"
#include "statements/ui/ant_save_dlg.h"
#include "statements/ui/eig_ust_ausw_dlg.h"
#include "statements/ui/ein_aus_zeit_dlg.h"
#include "statements/ui/fest_b_ed_dlg.h"
#include "statements/ui/haus_abr_dlg.h"
#include "statements/ui/hd_ges_betrag_dlg.h"
#include "statements/ui/hinweis_rl_dlg.h"
#include "statements/ui/journal_hd_dlg.h"
#include "statements/ui/kontroll_dlg.h"
#include "statements/ui/neues_ws_dlg.h"
#include "statements/ui/weg_step_dlg.h"
#include "support/layout_check.h"
#include "telephony/ui/anruf_form.h"
#include "telephony/ui/sel_line_dlg.h"
#include "telephony/ui/tapi_last_call_form.h"
#include "telephony/ui/telefonie_demo_dlg.h"
#include "telephony/ui/telefonie_dlg.h"

#include <QTextCharFormat>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace kovaro::test {

using namespace heating;
using namespace telephony;

namespace {

// Shared base of the suites below. It adds no members, so a suite's tests have only the base
// fixture and the application style in common, and each test prepares its own house selection and
// data.
class SubsystemWindows : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the style is applied before a test body builds its
        // first window. Style 12 is also the number handed to the windows here that take a style
        // argument, such as the splash form and the style choice.
        MainWindowTest::SetUp();
        ApplyApplicationStyle(12);
    }
};

// One suite per subsystem, each with a database of its own: some windows commit what they read.
class SharedWindows : public SubsystemWindows
{
};
// Empty on purpose: GoogleTest groups tests by fixture class, so the class name alone puts a test
// into this suite. Moving a test to another class also moves it to that suite's database.
class PaymentWindows : public SubsystemWindows
{
};
class DocumentWindows : public SubsystemWindows
{
};
class AssociationWindows : public SubsystemWindows
{
};
class HeatingCostWindows : public SubsystemWindows
{
};
class LettingWindows : public SubsystemWindows
{
};
// Takes in more than the exchange dialogs: two heating cost forms that need the settings folder
// and the service info window are checked in this suite as well.
class DataExchangeWindows : public SubsystemWindows
{
};
class TelephonyWindows : public SubsystemWindows
{
};
class StatementWindows : public SubsystemWindows
{
};

// Cuts across the subsystems: its one table holds windows from payments, documents, statements,
// heating costs, telephony and more, so its database serves windows of every kind listed there.
class TitledWindows : public SubsystemWindows
{
};

/// A window of the tables below: its name (the picture's), how it is made and the room it may take.
struct Fenster
{
    // Goes into the picture name after "small_", so "ueb" gives small_ueb. It has to be unique
    // over all the tables and single checks here, or two windows would write the same picture. It
    // is read as Latin-1, so keep it to plain ASCII.
    const char* name;
    // A maker and not a finished window: rows of an initializer list can only be copied, which a
    // unique_ptr forbids, and building late means only one window of a table exists at a time.
    std::function<std::unique_ptr<QWidget>()> machen;
    // Rows that leave this out are measured as dialogs. The few list windows with a larger least
    // size of their own name ListWindow as the third value.
    SmallScreenRoom room = SmallScreenRoom::Dialog;
};

// Returns a maker that stores the arguments now and constructs the window later:
// made<TBuKautListDlg>(7, 100300, false) keeps two ints and a bool, and new TBuKautListDlg(7,
// 100300, false) runs only when the loop reaches that row. Arguments are taken by value, so a
// window that must work on an object of the test itself needs a lambda with [&] instead.
template <class T, class... Args>
std::function<std::unique_ptr<QWidget>()> made(Args... args)
{
    // The copies are const inside the lambda, so T's constructor must accept const values. They
    // live in the table row and therefore outlast the window built from them. The window is owned
    // and deleted as a QWidget, whose destructor is virtual.
    return [=] { return std::unique_ptr<QWidget>(new T(args...)); };
}

/// Each window as small as it lets itself be made: no text cut, the size fits the screen and its
/// drop-down panels open inside it.
void expectFitSmallScreen(std::initializer_list<Fenster> fenster)
{
    // The rows are worked through in the order they are written, so a window that changes the
    // database or a shared object influences the rows after it.
    for (const Fenster& f : fenster) {
        // The window is created here and destroyed at the end of this pass, before the next row's
        // maker runs. Objects that a row's lambda captured by reference are still alive then, as
        // the test body is waiting for this call to return.
        const std::unique_ptr<QWidget> w = f.machen();
        // EXPECT and not ASSERT: a window that does not fit is reported and the remaining rows are
        // still measured, so one run shows all failures of a table.
        EXPECT_TRUE(textsFitSmallest(w.get(), QStringLiteral("small_%1").arg(QLatin1String(f.name)), true, f.room));
    }
}

/// The columns of the missed-calls list that the telephony window fills.
void addMissedCallFields(MemoryDataset& missed)
{
    // Only columns are defined and no row is added, so the windows that get this dataset are
    // measured with an empty list. The dataset belongs to the caller and has to outlive the window
    // using it.
    missed.addField(QStringLiteral("TELNR"), FieldType::Text);
    missed.addField(QStringLiteral("NAME"), FieldType::Text);
    missed.addField(QStringLiteral("DATZEIT"), FieldType::DateTime);
    missed.addField(QStringLiteral("KATEGORIE"), FieldType::Text);
}

} // namespace

TEST_F(SharedWindows, ANewHouseNamesItsManagerInAWholeTitle)
{
    // Set before either dialog exists, so the long manager name is there whether it is read on
    // construction or in Prepare. A short name would let a title that is cut too early pass
    // unnoticed.
    Vars->VerwName = QStringLiteral("Hausverwaltung Mustermann & Partner GmbH");
    Vars->LoginName = QStringLiteral("mustermann");
    TNumAusDlg haus;
    // Prepare has to run between construction and measuring, which made<T>() cannot do, so these
    // two dialogs are checked outside a table. Each call works on a fresh instance, and the two
    // picture names keep the variants apart.
    haus.Prepare(true, 12);
    EXPECT_TRUE(textsFitSmallest(&haus, QStringLiteral("small_num_aus_haus"), true));
    TNumAusDlg wohnung;
    wohnung.Prepare(false, 1);
    EXPECT_TRUE(textsFitSmallest(&wohnung, QStringLiteral("small_num_aus_wohnung"), true));
}

TEST_F(PaymentWindows, PaymentDialogsOnASmallScreen)
{
    // House 7 becomes the current selection before the first window is built. Most rows below pass
    // no house to the constructor, so whatever a window needs of it has to be in place already.
    // The row that does pass a house number uses the same 7.
    Vars->Auswahl().Waehlen(mainConn(), 7);
    expectFitSmallScreen({
        {"a_sollst", made<TASollstDlg>()},
        {"bu_kaut_list", made<TBuKautListDlg>(7, 100300, false)},
        {"hk_ausw", made<THKAuswForm>()},
        {"input_betrag_vzweck", made<TInputBetragVZweckDlg>()},
        {"kaut_list", made<TKautListDlg>()},
        {"last_li_frag", made<TLastLiFragForm>()},
        {"last_schr", made<TLastSchrDlg>(0, false)},
        {"mahn_geb_status", made<TMahnGebStatusDlg>()},
        {"mahn_list", made<TMahnListDlg>()},
        {"mahnlist_akt", made<TMahnlistAktDlg>()},
        {"miet_erh", made<TMietErhDlg>()},
        {"nk_gut_nz", made<TNKGUTNzDlg>()},
        {"onl_bank_ausw", made<TOnlBankAuswDlg>()},
        {"onl_bank_kasse", made<TOnlBankKasseDlg>()},
        {"onl_bonrknr_zu", made<TOnlBONRKNRZuDlg>()},
        {"onl_lern_list", made<TOnlLernListDlg>()},
        {"onl_lief_knr", made<TOnlLiefKNRDlg>()},
        {"onl_split_betrag", made<TOnlSplitBetragDlg>()},
        {"s_soll_state", made<TSSollStateDlg>()},
        {"son_uml", made<TSonUmlDlg>()},
        {"ueb", made<TUebDlg>(UebModus::Formular)},
        {"ust_erh", made<TUstErhDlg>()},
        {"ustneu_step", made<TUstneuStepDlg>()},
        {"zt_edit", made<TZTEditDlg>()},
        {"zt_gen", made<TZTGenForm>()},
    });
}

TEST_F(DocumentWindows, DocumentAndAppointmentDialogsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // Declared outside the table because the editor's dialog is handed this very object. It is
    // destroyed at the end of the test, after the windows of the table are gone.
    TDokumentVorlagen vorlagen(dm());
    expectFitSmallScreen({
        {"tx_tv", [&] { return std::unique_ptr<QWidget>(new TtxTvDlg(vorlagen)); }},
        {"serienbr_splash", made<TSerienbrSplashForm>(12)},
        {"tree_auswahl", made<TTree_AuswahlDlg>()},
        {"tree_neu", made<TTree_NeuDlg>()},
        {"tree_verschieben", [&] { return std::unique_ptr<QWidget>(new TTree_VerschiebenDlg(mainConn(), TreeArt::Archiv)); }},
        {"tx_preview", made<TTxPreviewDlg>()},
        {"tx_hyperlink", made<TtxHyperlinkDlg>()},
    });
}

TEST_F(AssociationWindows, AssociationDialogsOnASmallScreen)
{
    // The association tables are measured with house 2, not with the 7 that most other suites
    // select.
    Vars->Auswahl().Waehlen(mainConn(), 2);
    // One default-constructed object is handed to the four meeting windows in turn. Should a
    // window write to it through a reference, the rows after it would start from the changed
    // state, so their order matters.
    AktVersammlungTyp versammlung;
    expectFitSmallScreen({
        {"beschluss_vermerk", made<TBeschlussVermerkDlg>()},
        {"e_wipl_ges", made<TEWiplGesDlg>()},
        {"geld_anp", made<TGeldAnpDlg>(0)},
        {"rap_list", made<TRAPListDlg>()},
        {"rl_zinsen", made<TBuchRLZinsenDlg>(1)},
        {"rueck_b_kto", made<TRueckBKtoDlg>()},
        {"rueck_ed", made<TRueckEdDlg>()},
        {"rueck_kto_ed", made<TRueckKtoEdDlg>()},
        {"rueck_lis", made<TRueckLisDlg>()},
        {"rl_buchen", made<TRLBuchenDlg>()},
        {"ver_auswertung", [&] { return std::unique_ptr<QWidget>(new TVerAuswertungDlg(versammlung)); }},
        {"ver_liste", [&] { return std::unique_ptr<QWidget>(new TVerListeDlg(versammlung)); }},
        {"vers_dat", [&] { return std::unique_ptr<QWidget>(new TVersDatDlg(versammlung)); }},
        {"vers_themen", [&] { return std::unique_ptr<QWidget>(new TVersThemenDlg(versammlung)); }},
        {"vers_step", made<TVersStepDlg>()},
        {"weg_abstimmung", made<TWEGAbstimmungDlg>()},
        {"wipl_step", made<TWIPLStepDlg>()},
        {"wipl_heiz", made<TWiplHeizDlg>()},
    });
}

TEST_F(HeatingCostWindows, HeatingCostDialogsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // The std::nullopt in the second row is stored as it is and turns into an empty optional only
    // when the constructor is called, so that form is measured without a record to edit.
    expectFitSmallScreen({
        {"heizkost", made<THeizkostDlg>()},
        {"abr_firma_bearb", made<TForm_AbrFirma_bearb>(std::nullopt)},
        {"hxv_main", made<TMainForm>()},
    });
}

TEST_F(LettingWindows, LettingDialogsOnASmallScreen)
{
    // The letting tests select house 1, and the statement test further down sets the same number
    // on its window by hand.
    Vars->Auswahl().Waehlen(mainConn(), 1);
    expectFitSmallScreen({
        {"sev_ausw", made<TSEVAuswDlg>()},
        {"sev_daten", made<TSEVDatenDlg>()},
        {"sev_man_soll", made<TSEVManSollDlg>()},
        {"sev_soll_buchen", made<TSEVSollBuchenDlg>()},
        {"sev_ueb_last_edit", made<TSEVUebLastEditDlg>()},
    });
}

TEST_F(DataExchangeWindows, DataExchangeDialogsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    expectFitSmallScreen({
        {"data_import", made<TDataImport>()},
        {"dman_ed", made<TDManEdDlg>()},
        {"dman_list", made<TDManListDlg>()},
        {"imp_pfad", made<TImpPfadDlg>()},
    });
}

TEST_F(TelephonyWindows, TelephonyDialogsOnASmallScreen)
{
    expectFitSmallScreen({
        {"anruf", made<TAnrufForm>()},
    });
}

TEST_F(StatementWindows, StatementDialogsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // Default-constructed and shared by the three windows built with a lambda. Being const, it
    // cannot be altered by one row for the next, and it outlives the whole table.
    const abrechnung::Aufrufe aufrufe;
    // The 7 given to the eig_ust_ausw row repeats the house selected above; change both together.
    expectFitSmallScreen({
        {"abr_anteile_kont", made<TAbrAnteileKontDlg>()},
        {"abr_ausw", made<TAbrAuswDlg>()},
        {"abr_email_fax_drucken", made<TAbrEMailFaxDruckenDlg>()},
        {"abr_step", [&] { return std::unique_ptr<QWidget>(new TAbrStepDlg(aufrufe)); }},
        {"weg_step", [&] { return std::unique_ptr<QWidget>(new TWEGStepDlg(aufrufe)); }},
        {"kontroll", [&] { return std::unique_ptr<QWidget>(new TKontrollDlg(aufrufe)); }},
        {"ant_load", made<TAntLoadDlg>()},
        {"eig_ust_ausw", made<TEigUstAuswDlg>(7)},
        {"hd_ges_betrag_ed", made<THDGesBetragEdDlg>()},
        {"journal_hd", made<TJournalHDDlg>()},
        {"neues_ws", made<TNeuesWSDLG>()},
    });
}

// The dialogs that need a little setup: what they show is made here, not read from a run.
TEST_F(DocumentWindows, DocumentDialogsWithTheirSetupOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // The file name is appended without a separator, so this relies on settingsDir() ending in
    // one.
    const QString ini = settingsDir() + QStringLiteral("KOVA.INI");
    NwAuswahlListen listen;
    // Each entry pairs the text shown with a number. The entry for all, "<alle>", carries -1,
    // which cannot be mixed up with the real numbers used here: 7 for the house, 3 for the unit
    // and 1 for the owner.
    listen.haeuser = {{QStringLiteral("<alle>"), -1}, {QStringLiteral("007 Mühlenweg"), 7}};
    listen.einheiten = {{QStringLiteral("<alle>"), -1}, {QStringLiteral("003 Becker"), 3}};
    listen.kontakte = {{QStringLiteral("<alle>"), -1}};
    listen.eigentuemer = {{QStringLiteral("<alle>"), -1}, {QStringLiteral("Huber"), 1}};
    listen.bearbeiter = {QString(), QStringLiteral("mustermann")};
    // An empty tree that is needed only because the rename dialog takes a pointer to one. It stays
    // alive until the table has run.
    QTreeWidget ordner;
    // The portal's windows as an installation with the portal's addresses and test users shows them.
    PortalEinstellungen portal;
    portal.portalAdresse = QStringLiteral("https://portal.example.de");
    portal.infoAdressen = {QStringLiteral("https://portal.example.de/vorteile"), QStringLiteral("https://portal.example.de/integration"),
                           QStringLiteral("https://portal.example.de/sicherheit"), QStringLiteral("https://portal.example.de/video")};
    portal.vertragAdresse = QStringLiteral("https://portal.example.de/vertrag");
    portal.testbenutzerEigentuemer = QStringLiteral("eigentuemer999");
    portal.testbenutzerBewohner = QStringLiteral("bewohner999");
    // The two portal windows appear twice: with the filled settings and true under names ending in
    // _portal, and with default settings and false under the plain names. The differing names keep
    // both states as separate pictures.
    expectFitSmallScreen({
        {"wbz_log_in_portal", [&] { return std::unique_ptr<QWidget>(new TwbzLogInDlg(portal, QString(), true)); }},
        {"wbz_demo_info_portal", made<TwbzDemoInfoDlg>(portal, true)},
        {"nw", [&] { return std::unique_ptr<QWidget>(new TNWDlg(listen, true)); }},
        {"termin", [&] { return std::unique_ptr<QWidget>(new TTerminDlg(listen, std::nullopt)); }},
        {"email_daten",
         [&] {
             // Lives only until the maker returns, which is before the dialog is measured. The
             // dialog therefore must not keep a reference to it; the same holds for the fax sender
             // below. The connection and the ini path, by contrast, outlive the dialog.
             const EMailAbsender absender{true, QStringLiteral("Eva Verwalter"), QString(), QStringLiteral("eva@verw.de")};
             return std::unique_ptr<QWidget>(new TEMailDatenDlg(mainConn(), absender, ini));
         }},
        {"fax_daten",
         [&] {
             const FaxAbsender absender{true, QStringLiteral("Eva Verwalter"), QStringLiteral("Haus GmbH"), QStringLiteral("eva@verw.de"),
                                        QStringLiteral("fax.example.de"), 1};
             return std::unique_ptr<QWidget>(new TFaxDatenDlg(mainConn(), absender, ini));
         }},
        {"nachweis_exp", [&] { return std::unique_ptr<QWidget>(new TNachweisExpDlg(mainConn(), {QStringLiteral("mustermann")}, ini)); }},
        {"tree_rename", [&] { return std::unique_ptr<QWidget>(new TTree_RenameDlg(mainConn(), TreeArt::Archiv, &ordner)); }},
        {"an_wen", made<TAnWenDlg>(nullptr)},
        {"tx_schrift", made<TtxSchriftDlg>(QTextCharFormat(), QFont())},
        {"tx_absatz", made<TtxAbsatzDlg>(TxAbsatzAttribute())},
        {"tx_tabulator", made<TtxTabulatorDlg>(std::vector<TxTabulator>())},
        {"tx_listen", made<TtxListenDlg>(TxListAttribute())},
        {"tx_tabellen", made<TtxTabellenDlg>(TxTabellenAttribute())},
        {"wbz_demo_info", made<TwbzDemoInfoDlg>(PortalEinstellungen(), false)},
        {"wbz_log_in", made<TwbzLogInDlg>(PortalEinstellungen(), QString(), false)},
    });
}

TEST_F(DataExchangeWindows, DataExchangeAndHeatingCostDialogsWithTheirSetupOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    DatevMandant mandant;
    // The list of houses is written with a semicolon on both sides of the number and names the
    // same house 7 that is selected above.
    mandant.Objekte = QStringLiteral(";7;");
    // The service info window gets a fixed day instead of the current one, so its text has the
    // same width in every run.
    expectFitSmallScreen({
        {"datev_ex", made<TDatevExDlg>(mandant)},
        {"a_lesen", made<TForm_A_Lesen>(settingsDir())},
        {"hxv_willk", made<THXVWillkForm>(settingsDir())},
        {"service_web_info", made<TServiceWebInfoDlg>(QDate(2026, 11, 2))},
    });
}

// Windows whose titles, wrapped notes, buttons or columns once were cut: each as small as it lets itself be made.
// The archive, appointment and letting lists keep their own least size of 1003×700 (a list window's room).
TEST_F(TitledWindows, MendedWindowsFitASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // The missed-calls form is built from this object by a lambda, not by made(), which would try
    // to copy it. It has to stay in scope until the table is done.
    MemoryDataset missed;
    addMissedCallFields(missed);
    expectFitSmallScreen({
        {"ein_aus_zeit", made<TEinAusZeitDlg>()},
        {"hinweis_rl", made<THinweisRLDlg>()},
        {"dat_betr", made<TDatBetrDlg>()},
        {"mahn_aen", made<TMahnAenDlg>()},
        {"onlb_kb_speichern", made<TOnlbKBSpeichernDlg>()},
        {"nachweis_in_termin", made<TNachweisInTerminDlg>()},
        {"abr_adresse", made<TForm_Abr_Adresse>()},
        {"sel_line", made<TSelLineDlg>(QStringList{QStringLiteral("Simulierte Leitung 1"), QStringLiteral("Simulierte Leitung 2")})},
        {"tapi_last_call", [&] { return std::unique_ptr<QWidget>(new TTAPILASTCALLForm(missed)); }},
        {"ant_save", made<TAntSaveDlg>()},
        {"will_save", made<TWillSaveDlg>(QDate(2026, 11, 2), 30)},
        {"fest_b_ed", made<TFestBEdDlg>()},
        {"haus_abr", made<THausAbrDlg>()},
        {"hd_ges_betrag", made<THDGesBetragDlg>()},
        {"term_list", made<TTermListDlg>()},
        {"ueb_ausw", made<TUebAuswDlg>()},
        {"nw_list", made<TNwListDlg>(), SmallScreenRoom::ListWindow},
        {"termin_liste", made<TTerminListeDlg>(), SmallScreenRoom::ListWindow},
        {"beschluss", made<TBeschlussDlg>()},
        {"beschluss_list",
         [] {
             // Held as its own type first, because Vorbereiten() is called through it and the
             // table only knows QWidget.
             auto liste = std::make_unique<TBeschlussListDlg>();
             // Must run before the window is returned, since measuring starts right after the
             // maker ends and nothing else would prepare the list.
             liste->Vorbereiten();
             // Ownership passes from the typed pointer to the QWidget pointer without a moment in
             // which both own the window, so it is deleted once.
             return std::unique_ptr<QWidget>(liste.release());
         }},
        {"rueck_l", made<TRueckLDlg>()},
        {"hk_buchen", made<TForm_Buchen>(RueckSatz::D)},
        {"hxv_hk_zeit", made<THXVHKZeitForm>(QStringLiteral("007 -> Mühlenweg"))},
        {"hxv_qrd_pr_was", made<THXVQRDPrWasDlg>()},
        {"sev", made<TSEVDlg>(), SmallScreenRoom::ListWindow},
    });
}

// The dialogs that open from another window take that window (or what it hands them) here.
TEST_F(PaymentWindows, TheBankingModuleOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // The banking window is constructed from the posting dialog, so that one is declared first.
    // Locals are destroyed in reverse order, so it also goes last. The posting dialog itself is
    // not measured here.
    TBuchenDlg buchen;
    TOnlineBDlg online(buchen);
    EXPECT_TRUE(textsFitSmallest(&online, QStringLiteral("small_online_b"), true, SmallScreenRoom::ListWindow));
}

TEST_F(DocumentWindows, EditorAndArchiveDialogsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // The locals build on one another: the editing object takes the templates, and the open dialog
    // takes the editing object and the save dialog. Keep the declaration order, because it also
    // decides that each is destroyed before what it was built from.
    TDokumentVorlagen vorlagen(dm());
    TxBearbeitung bearbeitung(vorlagen);
    TDocSaveAsDlg saveAs(dm());
    TAnWenDlg anWen;
    QTextEdit editor;
    TxDocument doc;
    // Handed to the page setup row as a variable, not a literal, and shared with it until the
    // table ends.
    int papier = 0;
    // The save dialog measured in the first row is a new one; saveAs above only serves the open
    // dialog. The search and replace rows are the same class on the same editor and text, told
    // apart by the last flag.
    expectFitSmallScreen({
        {"doc_save_as", [&] { return std::unique_ptr<QWidget>(new TDocSaveAsDlg(dm())); }},
        {"open_doc", [&] { return std::unique_ptr<QWidget>(new TOpenDocDlg(bearbeitung, saveAs)); }},
        {"tv_was", [&] { return std::unique_ptr<QWidget>(new TTVWasDlg(&anWen)); }},
        {"tx_suchen", [&] { return std::unique_ptr<QWidget>(new TtxSuchenDlg(&editor, &doc.Body(), false)); }},
        {"tx_ersetzen", [&] { return std::unique_ptr<QWidget>(new TtxSuchenDlg(&editor, &doc.Body(), true)); }},
        {"tx_insert_tab", [&] { return std::unique_ptr<QWidget>(new TtxInsertTabDlg(&editor)); }},
        {"tx_page_setup", [&] { return std::unique_ptr<QWidget>(new TtxPageSetupDlg(doc, papier)); }},
    });
}

TEST_F(DataExchangeWindows, TheOtherExchangePageOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // Without a chosen folder the backup goes to the test's own temporary folder, whose name (and
    // so its width) differs from run to run; a folder every Debian system has keeps the check alike.
    IniFile ini = kovaIni();
    // Written before the form is constructed, so the form finds the fixed folder whenever it reads
    // the setting.
    Datensicherung::OrdnerSchreiben(ini, 0, QStringLiteral("/var/backups/"));
    TSonstigesForm sonstiges(nullptr);
    EXPECT_TRUE(textsFitSmallest(&sonstiges, QStringLiteral("small_sonstiges"), true));
    // Takes the fixed folder out again so that it does not stay in the settings. The check above
    // is an EXPECT, which lets the test go on to this line even when it fails.
    Datensicherung::OrdnerSchreiben(ini, 0, QString());
}

TEST_F(HeatingCostWindows, HeatingCostExchangeStepsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    const std::optional<ExportObjekt> haus = LadeExportObjekt(mainConn(), 7);
    // An ASSERT, because the makers below dereference the optional: without house 7 in the
    // database the test has to end here, before *haus is evaluated.
    ASSERT_TRUE(haus.has_value());
    const FestbetragsSchluessel schluessel = LeseFestbetragsSchluessel(mainConn(), 7);
    const QString zeile = QStringLiteral("007 -> Mühlenweg");
    // The table mixes both sources: two forms take the loaded house, while the third takes the
    // bare number 7 with the keys read for it. All of them have to mean the same house.
    expectFitSmallScreen({
        {"qm_heiz", [&] { return std::unique_ptr<QWidget>(new TForm_qmHeiz(*haus, zeile)); }},
        {"wohnungen", [&] { return std::unique_ptr<QWidget>(new TForm_Wohnungen(*haus, zeile)); }},
        {"umlage2",
         [&] { return std::unique_ptr<QWidget>(new TForm_Umlage2(7, RueckSatz::D, schluessel.hausZeile, schluessel.eintraege)); }},
    });
}

TEST_F(LettingWindows, TheLettingStatementOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 1);
    TSEVDlg fenster;
    // The statement window is built from auswDlg(), so the main letting window has to be prepared
    // first; if that fails, the test stops before using it.
    ASSERT_TRUE(fenster.Vorbereiten());
    // Declared after the window it points to, and so destroyed before it.
    TSEVKAuszugDlg auszug(fenster.auswDlg(), &fenster);
    // The number has to be set between construction and Vorbereiten(), which gets no argument and
    // is the last step before measuring. It matches the house selected at the top.
    auszug.ONR = 1;
    auszug.Vorbereiten();
    EXPECT_TRUE(textsFitSmallest(&auszug, QStringLiteral("small_sev_kauszug"), true));
}

TEST_F(SharedWindows, ServiceAndStyleDialogsOnASmallScreen)
{
    expectFitSmallScreen({
        {"service", made<TServiceForm>(QStringLiteral("https://www.example.de/download"))},
    });
    // The style choice takes 1035×751 less a frame's room on a smaller screen: on a 1024×768 one
    // 984×708. The test screen is 800×800, so that size is set here.
    TSkinAuswahlDlg stil(12, StilIcon(12));
    // The frame's room is 40 in width and 60 in height: 1024 - 40 = 984 and 768 - 60 = 708.
    // Setting this as the minimum keeps the check from shrinking the window further.
    stil.setMinimumSize(984, 708);
    EXPECT_TRUE(textsFitSmallest(&stil, QStringLiteral("small_skin_auswahl"), true));
    // The style belongs to the whole application, not to the dialog, so it is set back to 12 in
    // case the dialog touched it. Tests outside these suites do not pass through
    // SubsystemWindows::SetUp, which would set it for them.
    ApplyApplicationStyle(12);
}

TEST_F(TelephonyWindows, TheTelephonyWindowAndItsDemoOnASmallScreen)
{
    MemoryDataset missed;
    addMissedCallFields(missed);
    // A chain of dependent windows: the telephony window takes the call form and the missed calls,
    // and the demo takes the telephony window. They are declared in that order and destroyed in
    // reverse, so none outlives what it refers to.
    TAnrufForm anruf;
    TTelefonieDlg telefonie(anruf, missed);
    EXPECT_TRUE(textsFitSmallest(&telefonie, QStringLiteral("small_telefonie"), true));
    TelefonieDemoDlg demo(telefonie);
    EXPECT_TRUE(textsFitSmallest(&demo, QStringLiteral("small_telefonie_demo"), true));
}

} // namespace kovaro::test
