/*
 * Plays the bookkeeping year of one rental house through the program's dialogs and compares what
 * they leave in the database with figures worked out by hand. The methods of Reise build on one
 * another: bank and owner come first, then house, units, target postings, payments and costs, and
 * finally lists and year-end. What a step creates is kept in members such as bank, haus, soll and
 * zahlungTeil, which later steps use as input. Modal windows are answered by steps queued on a
 * ModalDriver before the call that opens them. A failed ASSERT ends just the current method, so
 * callers have to look at HasFatalFailure() between steps.
 */
#include "journey/reise.h"

#include "bookkeeping/payment_fixture.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/j_abschl_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/man_soll_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "bookkeeping/ui/spez_konten_dlg.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/num_aus_dlg.h"
#include "foundation/ui/number_edit.h"
#include "mainwindow/ui/listen_connections.h"
#include "masterdata/eig_adressen.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/bank_knr_input_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/hz_arten_dlg.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "foundation/ui/data_grid.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/listen_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {

/// The fixtures' independent recomputations, reached from outside their suites.
struct Nachrechnung : PaymentTest
{
    using BooksTest::balanceMismatches;
    using PaymentTest::openAmountMismatches;
};

// First value of the query's result as text. A query without a row gives a visible marker, so a
// comparison with an expected amount fails with a readable message and not with an empty string.
QString wert(const QString& sql)
{
    const QStringList c = queryColumn(MainConnection(), sql);
    return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
}

// The -999 passed along lies outside what the callers accept: they test for a count of 1, for a
// number above 0, or add one to a house number.
int64_t zahl(const QString& sql)
{
    return queryInt(MainConnection(), sql, -999);
}

/// A parameterised single value, for statements that carry a name or a text.
QString wertMit(const QString& sql, const QString& name, const db::DbValue& v)
{
    db::Query q(MainConnection(), sql);
    q.bind(name, v);
    return q.execFirst() ? db::toString(q.value(0)) : QStringLiteral("<keine Zeile>");
}

// Queues the answer to the number dialog; nothing is chosen until that dialog opens. The list
// entries are looked up as three digits, so 1 is searched as "001". If the number is not offered,
// the ASSERT leaves the lambda before OK is pressed.
void waehleNummer(ModalDriver& driver, int nummer)
{
    driver.then<TNumAusDlg>([nummer](TNumAusDlg& d) {
        const int i = d.comboBox()->findText(QStringLiteral("%1").arg(nummer, 3, 10, QLatin1Char('0')));
        ASSERT_GE(i, 0) << nummer;
        d.comboBox()->setCurrentIndex(i);
        d.OKBtnClick();
    });
}

// Belongs after the call that ran the dialogs. A step still pending means an expected dialog did
// not come up, while an unexpected entry means a window appeared that no step was queued for.
// `schritt` only labels the failure.
void pruefeDriver(const ModalDriver& driver, const char* schritt)
{
    EXPECT_EQ(driver.pending(), 0) << schritt;
    EXPECT_TRUE(driver.unexpected().isEmpty()) << schritt << ": " << driver.unexpected().join(u',').toStdString();
}

// The form in which the date fields of the dialogs are filled: 7 October becomes "07.10." followed
// by the year.
QString datumText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

/// The posting dialog as the main window opens it for a new posting, on a date of the journey.
std::unique_ptr<TBuchenDlg> buchenDlg(int ansicht, const QDate& datum)
{
    // The view and the date are set after BuchenVorbereiten, on the prepared dialog. Setting the
    // text of a line edit does not move the focus, so the handler for leaving the date field is
    // called by hand. The check is an EXPECT because a function with a return value cannot use
    // ASSERT; the dialog is handed back even if the date was refused.
    auto dlg = std::make_unique<TBuchenDlg>();
    dlg->BuchenVorbereiten();
    dlg->SetAnsicht(ansicht);
    dlg->DatumBuchEdit->setText(datumText(datum));
    EXPECT_TRUE(dlg->DatumBuchEditExit()) << datumText(datum).toStdString();
    return dlg;
}

// Fills the debit account as if typed and then left. Both notations go in here: "B.002.00" for the
// resident of unit 2 and the plain number for a cost or supplier account. Without the exit call
// the dialog would not be told that the entry is finished.
void sollKonto(TBuchenDlg& dlg, const QString& konto)
{
    dlg.KtoSMaskEdit->setText(konto);
    dlg.KtoSMaskEditOnExit();
}

// The counterpart for the credit account. Only the supplier's invoice needs it, since that posting
// names both accounts itself.
void habenKonto(TBuchenDlg& dlg, const QString& konto)
{
    dlg.KtoHMaskEdit->setText(konto);
    dlg.KtoHMaskEditExit();
}

// setEditText writes into the combo box's edit line without adding or choosing a list entry. The
// amount is typed in German notation, such as "238,00", and is taken over by the explicit exit
// call.
void textUndBetrag(TBuchenDlg& dlg, const QString& text, const QString& betrag)
{
    dlg.BTextCBox->setEditText(text);
    dlg.BetragNumberEdit->setText(betrag);
    dlg.BetragExit();
}

/// Chooses the open item with this text in the posting dialog's list.
bool opWaehlen(TBuchenDlg& dlg, const QString& text)
{
    // Takes the first row whose second column equals the text exactly. item() returns null for a
    // cell that was never filled, hence the test before text() is read.
    for (int r = 0; r < dlg.OPListe->rowCount(); ++r)
        if (dlg.OPListe->item(r, 1) && dlg.OPListe->item(r, 1)->text() == text)
            return dlg.OPZeileWaehlen(r);
    // Records the failure without ending the test; the caller gets false and decides for itself.
    ADD_FAILURE() << "no open item " << text.toStdString();
    return false;
}

// Builds the text by which later steps find a posting again: month 10 and unit 2 give "Miete 10.",
// the year and " Schulz". Posting, payment and list check share this function, so the wording has
// to change here and in the workstations test together.
QString sollText(int monat, int enr)
{
    // The blank first entry lets the unit number serve as index, so enr must be 1 to 3. The names
    // have to agree with the residents entered in einheitenAnlegen.
    static const char* namen[] = {"", "Berger", "Schulz", "Weber"};
    return QStringLiteral("Miete %1.%2 %3").arg(monat, 2, 10, QLatin1Char('0')).arg(Reise::kJahr).arg(QLatin1String(namen[enr]));
}

} // namespace

// Needs Main_DM to exist already, because the lists' data module is built on it. Global objects
// that are already there are used but not owned; the members remember just those made here, and
// the destructor goes by them.
Reise::Reise(ScriptedPresenter& messages) : m_messages(messages)
{
    // The shared dialogs and the lists' data module as the program block makes them.
    if (!KtoAuswDlg)
        KtoAuswDlg = m_kontoAuswahl = new TKtoAuswDlg;
    if (!U1_DM)
        U1_DM = m_listen = new TU1_DM(*Main_DM);
    // Fills the call sites of the lists that the destructor sets back to their defaults.
    InstallListenDienste();
}

// Deletes only what this object created. The global pointers must become null along with it: the
// constructor tests them, and a leftover address would make the next journey use a deleted object.
Reise::~Reise()
{
    if (m_kontoAuswahl) {
        delete m_kontoAuswahl;
        KtoAuswDlg = nullptr;
    }
    if (m_listen) {
        delete m_listen;
        U1_DM = nullptr;
    }
    // Replaces the whole set by an empty one, whoever filled it, so that no list service outlives
    // the journey.
    ListenCallSites() = ListenAufrufe{};
}

// Hands a window to the picture callback. Without a callback nothing happens at all, so a run with
// pictures and one without take the same path through the dialogs.
void Reise::zeige(QWidget& fenster, const QString& name)
{
    if (!bild)
        return;
    // Delivers waiting show, layout and paint events first; otherwise the callback could grab a
    // window that is not drawn yet.
    QApplication::processEvents();
    bild(fenster, name);
}

// Puts the settings the dialogs depend on into a known state, both in the ini file and in the
// global variables. It needs Vars to exist and has to run before the first step. The workstations
// test calls it after LoadStatusSettings, so the values assigned here are the ones that hold.
void Reise::voreinstellungen()
{
    IniFile ini(iniPath(ini::KovaIni));
    // Written out as false even where that may be the default, so that the journey does not depend
    // on what an ini file held before.
    for (const char* key : {"KauszugNr", "Buch-Datum", "BuchWarnDatum", "ClearBuchMask"})
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QString::fromLatin1(key), false);
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
    BuchAnsicht = 0;
    BankingModus = false;
    Vars->SollTag = 5;
    Vars->GotoBefehl = 0;
    Vars->NamenSucheNachDialog = false;
    Vars->AlleObjekteZeigen = true;
}

// Turns an amount as the database prints it into the German notation that dialogs and printed
// lists use. The input needs a point as decimal separator and no thousands separators.
QString Reise::geld(const QString& betrag)
{
    // "-1234.50" -> "-1.234,50", digit by digit (no rounding through a double).
    const bool minus = betrag.startsWith(u'-');
    const QString ohne = minus ? betrag.mid(1) : betrag;
    const QString ganz = ohne.section(u'.', 0, 0);
    QString mitPunkten;
    for (int i = 0; i < ganz.size(); ++i) {
        // A point goes in wherever a multiple of three digits is still to come. For "1234" that is
        // before the 2, with three digits left, giving "1.234". For "550" it would be at i = 0,
        // which the first condition excludes.
        if (i > 0 && (ganz.size() - i) % 3 == 0)
            mitPunkten += u'.';
        mitPunkten += ganz[i];
    }
    // Missing decimals are filled up on the right: "2400" gives "2.400,00" and "7.5" gives "7,50".
    // More than two decimals are kept as they are.
    return (minus ? QStringLiteral("-") : QString()) + mitPunkten + u',' + ohne.section(u'.', 1, 1).leftJustified(2, u'0');
}

// --- Step 1 ---------------------------------------------------------------------------------------

void Reise::bankAnlegen()
{
    // First step of the journey; it needs nothing but an open database. The number it leaves in
    // `bank` is used by the house, the payments and the balance checks.
    TBankEdDlg dlg;
    dlg.BeginNew(0);
    dlg.KurzBez->setText(QStringLiteral("Giro Lindenhof"));
    dlg.Bezeichnung->setText(QStringLiteral("Stadtsparkasse München"));
    dlg.Blz->setText(QStringLiteral("70150000"));
    dlg.Konto->setText(QStringLiteral("1002003004"));
    dlg.Inhaber->setText(QStringLiteral("Hausgemeinschaft Lindenhof"));
    dlg.show();
    zeige(dlg, QStringLiteral("01_bank"));
    // On failure the messages the dialog raised become the failure text, which is usually the
    // quickest way to the cause.
    ASSERT_TRUE(dlg.Speichern()) << m_messages.texts().join(u'|').toStdString();
    // Taken from the dialog after saving. The check keeps the later steps from working with a bank
    // that has no number.
    bank = dlg.Nr();
    ASSERT_GT(bank, 0);
}

// Creates the owner whose number hausAnlegen enters in the new house, so it has to run before that
// step.
void Reise::eigentuemerAnlegen()
{
    TEigEditDlg dlg;
    dlg.Neu = true;
    // The number is drawn from the database's generator before the dialog is filled. The record is
    // thus known by its key from the start and can be looked up after saving.
    eigentuemer = int(Main_DM->NextGeneratorId(QStringLiteral("EIGADR_EIGNR_GEN"), 1));
    dlg.Laden(EigAdresse::Neu(eigentuemer));
    dlg.edit(QStringLiteral("ENAME"))->setText(QStringLiteral("Hoffmann"));
    dlg.edit(QStringLiteral("EVNAME"))->setText(QStringLiteral("Gerda"));
    dlg.show();
    zeige(dlg, QStringLiteral("01_eigentuemer"));
    // Cleared right before saving so that the failure text below holds the messages of this save
    // alone.
    m_messages.clear();
    dlg.SpeichernClick();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << m_messages.texts().join(u'|').toStdString();
    // TRIM removes padding blanks, which would otherwise stand between the name and the comma.
    EXPECT_EQ(wert(QStringLiteral("SELECT TRIM(ENAME) || ', ' || TRIM(EVNAME) FROM EIGADR WHERE EIGNR = %1").arg(eigentuemer)),
              QStringLiteral("Hoffmann, Gerda"));
}

// Creates the house with its bank, its owner and a chart of accounts, and needs `bank` and
// `eigentuemer` from the steps before. NewHaus runs modal dialogs and does not return until they
// are closed, so the answers are queued first, in the order in which the dialogs open. The house
// dialog's own step stays in progress while the dialogs it opens are answered by the steps behind
// it.
void Reise::hausAnlegen()
{
    // The one question of a new house: take a chart template.
    m_messages.onMessage = [this](const MessageRequest& r) {
        // Only this question gets a yes; any other message is left to the presenter's own
        // handling.
        if (r.text.contains(QStringLiteral("Musterkontenrahmen")))
            m_messages.answer(mrYes);
    };
    // The lowest house number from 1 to 996, plus one. Without such a house COALESCE gives 0 and
    // the new house becomes number 1; with house 1 as the lowest it becomes 2. The number dialog
    // must offer the result, or waehleNummer reports a failure.
    const int vorschlag = int(zahl(QStringLiteral("SELECT COALESCE(MIN(ONR), 0) FROM OBJEKTE WHERE ONR > 0 AND ONR < 997"))) + 1;
    ModalDriver driver;
    waehleNummer(driver, vorschlag);
    driver
        .then<THStammDlg>([this](THStammDlg& dlg) {
            dlg.edit(QStringLiteral("OBEZ"))->setText(QStringLiteral("Lindenhof"));
            dlg.edit(QStringLiteral("OSTRASSE"))->setText(QStringLiteral("Lindenweg 3"));
            dlg.edit(QStringLiteral("OPLZORT"))->setText(QStringLiteral("80331 München"));
            dlg.rbMiete->click();
            // The owner of the rental house, chosen with "E" from the address book.
            HStammCallSites& aufrufe = THStammDlg::callSites();
            // The call sites are shared by the house dialogs, so the previous function is kept and
            // put back after the click. The replacement captures this journey and must not stay
            // behind.
            const auto vorher = aufrufe.EigentuemerWaehlen;
            aufrufe.EigentuemerWaehlen = [this](QWidget*, int) { return std::optional<int>(eigentuemer); };
            // The button is found by its caption. An ampersand marks the keyboard shortcut in Qt
            // captions and is removed first, so "&E" matches as well.
            for (QPushButton* b : dlg.EigentuemerZeile->findChildren<QPushButton*>())
                if (b->text().remove(u'&') == QLatin1String("E"))
                    b->click();
            // click() has run its handlers by the time it returns, so the old function can be put
            // back at once.
            aufrufe.EigentuemerWaehlen = vorher;
            EXPECT_TRUE(dlg.EigentuemerLabel->text().contains(QStringLiteral("Hoffmann"))) << dlg.EigentuemerLabel->text().toStdString();
            // The next year is the billing year: the journey's year can be closed.
            dlg.BKVonEdit->setDate(QDate(kJahr + 1, 1, 1));
            dlg.BKBisEdit->setDate(QDate(kJahr + 1, 12, 31));
            dlg.HKVonEdit->setDate(QDate(kJahr + 1, 1, 1));
            dlg.HKBisEdit->setDate(QDate(kJahr + 1, 12, 31));
            dlg.BankWaehlen = [this] {
                return std::optional(THStammDlg::BankWahl{bank, false, QStringLiteral("Giro Lindenhof"),
                                                          QStringLiteral("Stadtsparkasse München, BLZ 70150000, Kto. 1002003004")});
            };
            // Asks the BankWaehlen function set just above for the bank, which is why that
            // assignment must come first. The ledger account for the bank is then confirmed in the
            // next queued dialog, where 1200 is already proposed.
            dlg.HinzufuegenClick();
            // Entry 0 is the bank just added; the check on LEVBANKNR after saving relies on it.
            dlg.LastschriftCBox->setCurrentIndex(0);
            // The operating-cost advance beside the rent.
            dlg.pcHStamm->setCurrentIndex(2);
            // Opens the dialog for the payment type, answered by the THZartenDlg step. The second
            // payment slot it creates is what the units fill with their operating-cost advance.
            dlg.NewZahlungsart(true);
            dlg.pcHStamm->setCurrentIndex(0);
            zeige(dlg, QStringLiteral("01_haus"));
            dlg.SpeichernClick();
        })
        .then<TBankKNRInputDlg>([](TBankKNRInputDlg& d) {
            EXPECT_EQ(d.KNRCBox->currentText(), QStringLiteral("1200"));
            d.SpeichernClick();
        })
        .then<THZartenDlg>([](THZartenDlg& z) {
            z.BezEdit->setText(QStringLiteral("Betriebskosten"));
            z.ZArtCBox->setCurrentIndex(1);
            z.SpeichernClick();
        })
        .then<TMKrListDlg>([this](TMKrListDlg& liste) {
            // The German rental template.
            ASSERT_TRUE(liste.grid()->locate(QStringLiteral("MKRNR"), qlonglong(1)));
            zeige(liste, QStringLiteral("01_vorlage"));
            liste.OKClick();
        });
    THStammDlg dlg;
    int nummer = vorschlag;
    QString kurz, lang;
    bool angelegt = false;
    // The number goes in as the proposal and comes back as the one actually used; `angelegt` tells
    // whether the house was really created.
    dlg.NewHaus(nummer, kurz, angelegt, lang);
    // The handler captures this journey while the presenter belongs to the caller, so it is
    // removed as soon as the question has been answered.
    m_messages.onMessage = nullptr;
    pruefeDriver(driver, "new house");
    ASSERT_TRUE(angelegt) << m_messages.texts().join(u'|').toStdString();
    haus = nummer;
    // The main window selects the new house.
    Vars->Auswahl().Aendern({.objekt = haus, .einheit = 0, .hausText = kurz, .anzEinheiten = 0});

    // Reads several columns as one text, so a single comparison shows all deviations. With bank 4
    // and owner 9 it would expect "0/4/", the following year, and "-01-01/9".
    EXPECT_EQ(wert(QStringLiteral("SELECT BSONST || '/' || LEVBANKNR || '/' || BKVON || '/' || EIGNR FROM OBJEKTE WHERE ONR = %1").arg(haus)),
              QStringLiteral("0/%1/%2-01-01/%3").arg(bank).arg(kJahr + 1).arg(eigentuemer));
    EXPECT_EQ(queryColumn(MainConnection(), QStringLiteral("SELECT KNR || ' ' || TRIM(BEZ) FROM VORAUSZ WHERE ONR = %1 AND KKLASSE "
                                                           "BETWEEN 10 AND 14 ORDER BY NR")
                                                .arg(haus)),
              (QStringList{QStringLiteral("60000 Miete"), QStringLiteral("60010 Betriebskosten")}));
    EXPECT_EQ(queryColumn(MainConnection(), QStringLiteral("SELECT BANKNR || ' ' || KNR FROM OBJBANKEN WHERE ONR = %1").arg(haus)),
              QStringList{QStringLiteral("%1 1200").arg(bank)});
    // The template's cost accounts the journey's costs go to.
    const auto konto = [this](const char* name) {
        // Looks the account up by its name among the house's accounts of class 1. A missing name
        // gives 0, which the last check of this step catches.
        db::Query q(MainConnection(), QStringLiteral("SELECT KNR FROM KONTEN WHERE ONR = :ONR AND KKLASSE = 1 AND KBEZ = :KBEZ"));
        q.bind("ONR", haus).bind("KBEZ", QString::fromUtf8(name));
        return q.execFirst() ? int(db::toInt(q.value(0))) : 0;
    };
    reparaturkonto = konto("Instandhaltung und Reparaturen");
    kostenkonto1 = konto("Gartenpflege");
    kostenkonto2 = konto("Straßenreinigung");
    gebuehrenkonto = konto("Kontoführungsgebühren");
    // Shows all four numbers next to each other if one differs. The ASSERT after it then stops the
    // step only if an account is missing altogether, because the later postings could not do
    // without it.
    EXPECT_EQ(QList<int>({reparaturkonto, kostenkonto1, kostenkonto2, gebuehrenkonto}), QList<int>({42000, 41000, 40800, 42200}))
        << "the rental template's cost accounts";
    ASSERT_TRUE(reparaturkonto > 0 && kostenkonto1 > 0 && kostenkonto2 > 0 && gebuehrenkonto > 0);
}

// Adds units 1 to 3 with one resident each to the house that hausAnlegen selected. The resident
// accounts follow from the unit number: 100100, 100200 and 100300.
void Reise::einheitenAnlegen()
{
    struct Bewohner
    {
        const char* ebez;
        const char* name;
        const char* vorname;
        const char* miete;
        const char* bk;
    };
    // Entered as typed, with a decimal comma; the database check at the end expects the same
    // amounts with a point. The target postings read them from there, so new figures here also
    // change the expected balances of the later steps.
    const Bewohner bewohner[] = {
        {"EG links", "Berger", "Anna", "500,00", "150,00"},
        {"EG rechts", "Schulz", "Bernd", "420,00", "130,00"},
        {"OG", "Weber", "Carla", "610,00", "190,00"},
    };
    Vars->LoadUmlageschluessel(haus, false);
    for (int enr = 1; enr <= 3; ++enr) {
        const Bewohner& b = bewohner[enr - 1];
        // A fresh driver per unit, so that pruefeDriver can tell for which unit a dialog was
        // missing. The number dialog comes before the unit dialog, and the steps are queued in
        // that order.
        ModalDriver driver;
        waehleNummer(driver, enr);
        driver.then<TEStammDlg>([&, enr](TEStammDlg& dlg) {
            dlg.EBezEdit->setText(QString::fromUtf8(b.ebez));
            qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BNAME")))->setText(QString::fromUtf8(b.name));
            qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BVNAME")))->setText(QString::fromUtf8(b.vorname));
            // Slot 1 is the rent and slot 2 the operating costs; sollstellungen and the payment
            // dialogs use the same numbering.
            for (int n : {1, 2}) {
                dlg.BZahlEdit[size_t(n)]->setText(QString::fromLatin1(n == 1 ? b.miete : b.bk));
                // Qt emits editingFinished when the user leaves the field or presses Enter, but
                // not after setText. It is sent by hand so that the dialog takes the amount over.
                emit dlg.BZahlEdit[size_t(n)]->editingFinished();
            }
            if (enr == 1)
                zeige(dlg, QStringLiteral("01_einheit"));
            dlg.OKBtnClick();
        });
        // House number and text come from the current selection, not from `haus`. The step
        // therefore depends on the call to Auswahl().Aendern at the end of hausAnlegen.
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
        dlg.HausArt = 0;
        int nummer = enr;
        ASSERT_TRUE(dlg.NewWohnung(nummer)) << m_messages.texts().join(u'|').toStdString();
        pruefeDriver(driver, "new unit");
        EXPECT_EQ(nummer, enr);
    }
    EXPECT_EQ(queryColumn(MainConnection(), QStringLiteral("SELECT B.KNR || ' ' || TRIM(B.BNAME) || ' ' || B.Z1 || ' ' || B.Z2 FROM "
                                                           "BEWOHNER B WHERE B.ONR = %1 ORDER BY B.KNR")
                                                .arg(haus)),
              (QStringList{QStringLiteral("100100 Berger 500.00 150.00"), QStringLiteral("100200 Schulz 420.00 130.00"),
                           QStringLiteral("100300 Weber 610.00 190.00")}));
    // hausAnlegen selected the house with 0 units; creating the three must have brought the count
    // of the current selection up to date.
    EXPECT_EQ(Vars->AnzEinheiten, 3);
}

// --- Step 2 ---------------------------------------------------------------------------------------

void Reise::sollstellungen()
{
    // Posts nine target postings, October to December for each of the three units, and stores
    // their numbers in soll[enr][monat]. The unit index runs from 1 to 3, the month index from 0
    // to 2, with 0 for October.
    for (int monat = 0; monat < 3; ++monat)
        for (int enr = 1; enr <= 3; ++enr) {
            // The amounts are read from the resident's record, so the posting follows what was
            // really saved for the unit. geld() turns "500.00" into the "500,00" that the amount
            // field is given.
            const QString miete = wert(QStringLiteral("SELECT Z1 FROM BEWOHNER WHERE ONR = %1 AND KNR = %2").arg(haus).arg(bewohnerKonto(enr)));
            const QString bk = wert(QStringLiteral("SELECT Z2 FROM BEWOHNER WHERE ONR = %1 AND KNR = %2").arg(haus).arg(bewohnerKonto(enr)));
            TManSollDlg dlg(false, bewohnerKonto(enr));
            dlg.Vorbereiten();
            {
                // The driver lives only as long as the amounts dialog, which BetragClick opens and
                // which is closed again when that call returns.
                ModalDriver driver;
                driver.then<TManSollBDlg>([&](TManSollBDlg& b) {
                    b.BetragEdit[1]->setText(geld(miete));
                    b.BetragEdit[2]->setText(geld(bk));
                    b.OkBtn->click();
                });
                dlg.BetragClick();
                pruefeDriver(driver, "amounts");
            }
            dlg.DatumEdit->setDate(tag(10 + monat, 5));
            dlg.TextEdit->setText(sollText(10 + monat, enr));
            if (monat == 0 && enr == 1) {
                dlg.show();
                zeige(dlg, QStringLiteral("02_sollstellung"));
            }
            // The success message is looked for below; one left over from the posting before would
            // satisfy the check.
            m_messages.clear();
            dlg.SollstellenClick();
            EXPECT_TRUE(m_messages.saw(QStringLiteral("Sollstellung erstellt."))) << m_messages.texts().join(u'|').toStdString();
            soll[enr][monat] = dlg.Ergebnis();
            ASSERT_GT(soll[enr][monat], 0);
            // A new posting is open in full, rent and advance together: 650.00 for unit 1, 550.00
            // for unit 2 and 800.00 for unit 3. The sum is formatted with two decimals to match
            // the database's text.
            EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(soll[enr][monat])),
                      QString::number(miete.toDouble() + bk.toDouble(), 'f', 2));
        }
}

void Reise::zahlungen()
{
    // Unit 1 pays every month; unit 2 pays October in full and part of November; unit 3 nothing.
    const auto zahle = [this](int enr, int monat) {
        auto dlg = buchenDlg(0, tag(10 + monat, 7));
        dlg->EinRButton->setChecked(true);
        sollKonto(*dlg, QStringLiteral("B.%1.00").arg(enr, 3, 10, QLatin1Char('0')));
        // No account for the other side and no amount is entered: choosing the open item supplies
        // what the posting needs, and the item is settled in full.
        EXPECT_TRUE(opWaehlen(*dlg, sollText(10 + monat, enr)));
        if (enr == 1 && monat == 0) {
            dlg->show();
            zeige(*dlg, QStringLiteral("02_zahlung"));
        }
        m_messages.clear();
        dlg->OKBtnClick();
        // A successful posting is silent here, so any message at all counts as a failure.
        EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        // value(0) gives 0 if nothing was posted, so the next check fails cleanly where an index
        // access would run past the end.
        const int bnr = dlg->Letzte().Haus.value(0);
        EXPECT_GT(bnr, 0);
        EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(soll[enr][monat])), QStringLiteral("0.00"));
        return bnr;
    };
    for (int monat = 0; monat < 3; ++monat)
        zahlungVoll[monat] = zahle(1, monat);
    (void)zahle(2, 0);

    // November's part on the open-items page of the posting dialog: the rent only, not all of it.
    {
        auto dlg = std::make_unique<TBuchenDlg>();
        // Has to be set before BuchenVorbereiten, which prepares the dialog according to it.
        dlg->OPModus = true;
        dlg->BuchenVorbereiten();
        dlg->resize(1024, 768);
        dlg->show();
        dlg->ZahlDatumEdit->setText(datumText(tag(11, 8)));
        QAbstractItemModel* liste = dlg->cxGridSollstellungenBuchen->model();
        int zeile = -1;
        // The fourth column holds the posting text. If no row matches, `zeile` stays at -1 and the
        // ASSERT stops before an invalid index is selected.
        for (int r = 0; r < liste->rowCount(); ++r)
            if (liste->index(r, 3).data().toString().trimmed() == sollText(11, 2))
                zeile = r;
        ASSERT_GE(zeile, 0) << "November's item of unit 2 on the page";
        // The button pressed below works on the current row, so the selection decides which item
        // is paid.
        dlg->cxGridSollstellungenBuchen->setCurrentIndex(liste->index(zeile, 0));
        zeige(*dlg, QStringLiteral("02_offene_posten_seite"));
        ModalDriver driver;
        driver.then<TBASollEinzDlg>([this](TBASollEinzDlg& d) {
            d.Seiten->setCurrentIndex(0);
            // 300.00 of the 420.00 rent and nothing of the 130.00 advance. The zero is entered
            // explicitly so that the advance does not count as paid. SlotVerlassen then stands in
            // for leaving the field.
            d.SlotEdit[1]->setText(QStringLiteral("300,00"));
            d.SlotEdit[2]->setText(QStringLiteral("0,00"));
            d.SlotVerlassen();
            zeige(d, QStringLiteral("02_teilzahlung"));
            d.OkBtn->click();
        });
        m_messages.clear();
        dlg->BitBtnEinzeln->click();
        pruefeDriver(driver, "part payment");
        EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        dlg->reject();
    }
    // Finds the payment through the item it belongs to: OPNR refers to the target posting, and a
    // payment has no open amount of its own. MAX takes the latest one.
    zahlungTeil = int(zahl(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL").arg(soll[2][1])));
    ASSERT_GT(zahlungTeil, 0);
    EXPECT_EQ(wert(QStringLiteral("SELECT BETRAG || ' ' || DATUM FROM BUCHUNG WHERE BNR = %1").arg(zahlungTeil)),
              QStringLiteral("300.00 %1-11-08").arg(kJahr));
    // 550.00 less the 300.00 paid leaves 250.00 open on November.
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(soll[2][1])), QStringLiteral("250.00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 100100").arg(haus)), QStringLiteral("0.00"));
    // The account's open amount is the sum of its items: 250.00 for November and 550.00 for
    // December. For unit 3 it is three times 800.00.
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 100200").arg(haus)), QStringLiteral("800.00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 100300").arg(haus)), QStringLiteral("2400.00"));
}

// Works on the posting in zahlungTeil and therefore needs zahlungen before it.
void Reise::zahlungAendern()
{
    // The part payment's date and text corrected afterwards (a payment that settled its item
    // cannot be changed: it is deleted and posted again).
    TBuchenDlg dlg;
    // EditBuchung shows the posting dialog modally, so the corrections are queued before the call.
    ModalDriver driver;
    driver.then<TBuchenDlg>([this](TBuchenDlg& d) {
        EXPECT_EQ(d.BuchGroupBox->title(), QStringLiteral("Zahlung ändern:"));
        d.DatumBuchEdit->setText(datumText(tag(11, 9)));
        d.BTextCBox->setEditText(QStringLiteral("Miete 11.%1 Schulz, Teilzahlung").arg(kJahr));
        zeige(d, QStringLiteral("02_zahlung_aendern"));
        d.OKBtn->click();
    });
    m_messages.clear();
    const int neu = dlg.EditBuchung(zahlungTeil);
    pruefeDriver(driver, "change of a payment");
    ASSERT_GT(neu, 0) << m_messages.texts().join(u'|').toStdString();
    // The changed payment may carry another number than before; the member follows it so that it
    // keeps pointing at an existing posting.
    zahlungTeil = neu;
    EXPECT_EQ(wert(QStringLiteral("SELECT DATUM || ' ' || BETRAG || ' ' || TRIM(TEXT) FROM BUCHUNG WHERE BNR = %1").arg(neu)),
              QStringLiteral("%1-11-09 300.00 Miete 11.%1 Schulz, Teilzahlung").arg(kJahr));
    // Still 250.00: the change must neither reopen the item nor deduct the 300.00 a second time.
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(soll[2][1])), QStringLiteral("250.00"));
}

// Reverses the December payment of unit 1 and charges a fee of 3.00. It needs the payments posted
// and gebuehrenkonto filled by hausAnlegen.
void Reise::ruecklastschrift()
{
    // The house's account for returned-debit fees, as the special-accounts dialog assigns it.
    {
        const QString gebuehren = QString::number(gebuehrenkonto);
        TSpezKontenDlg spez(haus);
        // Takes the place of the account selection and returns number and name of the fee account.
        // It refers to `gebuehren`, which is declared before the dialog and so outlives it.
        spez.KontoWaehlen = [&](int, int, int) -> std::optional<std::pair<int, QString>> {
            QString name;
            Vars->GetKontoBez(haus, gebuehren.toInt(), name);
            return std::make_pair(gebuehren.toInt(), gebuehren + u' ' + name);
        };
        spez.show();
        spez.WaehlenBtns[TSpezKonten::BRueckLas]->click();
        zeige(spez, QStringLiteral("02_spezielle_konten"));
        m_messages.clear();
        // Leaving the dialog is what stores the assignment, as the query on BKTORUECKLAS shows.
        spez.ZurueckBtn->click();
        EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        EXPECT_EQ(wert(QStringLiteral("SELECT BKTORUECKLAS FROM OBJEKTE WHERE ONR = %1").arg(haus)), gebuehren);
    }
    // December's payment of unit 1 comes back from the bank.
    auto dlg = buchenDlg(0, tag(12, 20));
    ModalDriver driver;
    driver.then<TRueckLastDlg>([this](TRueckLastDlg& d) {
        d.SetKonto(100100, QStringLiteral("B.001.00 Berger, Anna"));
        d.TextEdit->setText(QStringLiteral("Rücklastschrift Miete 12.%1 Berger").arg(kJahr));
        d.GebuehrEdit->SetValue(3);
        d.FrageClick();
        zeige(d, QStringLiteral("02_ruecklastschrift"));
        m_messages.clear();
        d.BuchenClick();
        EXPECT_TRUE(m_messages.saw(QStringLiteral("durchgeführt"))) << m_messages.texts().join(u'|').toStdString();
    });
    // The returned amount is split the way it was posted: 500.00 rent and 150.00 operating costs,
    // together the 650.00 of the payment.
    driver.then<TManSollBDlg>([](TManSollBDlg& m) {
        m.BetragEdit[1]->setText(QStringLiteral("500,00"));
        m.BetragEdit[2]->setText(QStringLiteral("150,00"));
        m.OkClick();
    });
    dlg->RueckLastBtn->click();
    pruefeDriver(driver, "returned direct debit");
    // The money left the bank again with the fee (2,800.00 received before), and unit 1 owes
    // December once more with the fee charged on.
    EXPECT_EQ(wert(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = %1").arg(bank)), QStringLiteral("2147.00"));
    // Unit 1 had nothing open, and now 650.00 + 3.00 = 653.00. The bank falls by the same sum,
    // from 2,800.00 to 2,147.00.
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 100100").arg(haus)), QStringLiteral("653.00"));
}

// --- Step 3 ---------------------------------------------------------------------------------------

void Reise::lieferantenrechnung()
{
    {
        TLiefEdDlg dlg;
        dlg.Lieferant = true;
        // The new record gets its number from the generator before it is loaded. That number also
        // serves as the supplier's account in the postings below.
        dlg.Laden(LiefSatz::Neu(int(Main_DM->NextGeneratorId(QStringLiteral("LIEFERAN_KNR_GEN"), 1))), true);
        dlg.show();
        dlg.edit(QStringLiteral("NAME"))->setText(QStringLiteral("Sanitär Krause GmbH"));
        dlg.combo(QStringLiteral("BRANCHE"))->setCurrentText(QStringLiteral("Handwerker"));
        lieferant = dlg.edit(QStringLiteral("LIEFKNR"))->text().toInt();
        zeige(dlg, QStringLiteral("03_lieferant"));
        dlg.SpeichernClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << m_messages.texts().join(u'|').toStdString();
        ASSERT_GT(lieferant, 0);
    }
    // The invoice with 19 % VAT as the supplier's open item.
    const QString text = QStringLiteral("Rechnung 117 Krause, Rohrbruch");
    {
        // The invoice is entered in view 1, where both accounts are given; the payments in this
        // class use view 0.
        auto dlg = buchenDlg(1, tag(11, 14));
        sollKonto(*dlg, QString::number(reparaturkonto));
        habenKonto(*dlg, QString::number(lieferant));
        // The kind of posting is already fixed before tax, text or amount are entered; with a cost
        // account against a supplier it must be 7.
        EXPECT_EQ(dlg->Eingabe().Art, 7);
        dlg->BMwstCBox->setCurrentIndex(0);
        textUndBetrag(*dlg, text, QStringLiteral("238,00"));
        dlg->show();
        zeige(*dlg, QStringLiteral("03_rechnung"));
        m_messages.clear();
        dlg->OKBtnClick();
        EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    }
    // Read before the payment is posted, while the invoice is the newest posting with this text.
    // If none is found, the marker text converts to 0 and the next check fails.
    const int rechnung = int(wertMit(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG WHERE TEXT = :T"), QStringLiteral("T"), db::DbValue(text)).toInt());
    // The amount is gross: 238.00 contains 200.00 net and 38.00 tax. MWST holds the rate of 19.00
    // and not the tax. Nothing is paid yet, so the open amount is the full 238.00.
    EXPECT_EQ(wert(QStringLiteral("SELECT KSOLL || '/' || KHABEN || ' ' || BETRAG || ' ' || MWST || ' ' || OPBETRAG FROM BUCHUNG WHERE BNR = %1")
                       .arg(rechnung)),
              QStringLiteral("%1/%2 238.00 19.00 238.00").arg(reparaturkonto).arg(lieferant));
    // Paid from the bank.
    {
        auto dlg = buchenDlg(0, tag(11, 28));
        dlg->AusgRButton->setChecked(true);
        sollKonto(*dlg, QString::number(lieferant));
        EXPECT_TRUE(opWaehlen(*dlg, text));
        m_messages.clear();
        dlg->OKBtnClick();
        EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(rechnung)), QStringLiteral("0.00"));
    // Exactly one payment may refer to the invoice. It debits the supplier, credits ledger account
    // 1200 and names the house's bank.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPNR = %1 AND KSOLL = %2 AND KHABEN = 1200 AND BETRAG = 238 AND "
                                  "BANKNRHABEN = %3")
                       .arg(rechnung)
                       .arg(lieferant)
                       .arg(bank)),
              1);
}

// Divides one bank payment of 300.00 between two cost accounts, 180.00 and 120.00. The parts have
// to add up to the amount entered in the dialog.
void Reise::splitbuchung()
{
    const QString text = QStringLiteral("Gartenpflege und Winterdienst");
    auto dlg = buchenDlg(0, tag(12, 10));
    sollKonto(*dlg, QString::number(kostenkonto1));
    textUndBetrag(*dlg, text, QStringLiteral("300,00"));
    // isHidden and not isVisible, because the dialog has not been shown yet: a child of a window
    // that is not shown never counts as visible, even if nothing hides it.
    ASSERT_FALSE(dlg->SplitCheck->isHidden());
    dlg->SplitCheck->setChecked(true);
    // setChecked does not emit clicked(), so the click handler is called by hand to open the split
    // entry.
    dlg->SplitCheckBoxClick();
    const auto teil = [this](TOnlSplitEdDlg& d, int knr, double betrag) {
        // House entries begin with the three-digit number, so house 2 is found by "002".
        for (int i = 0; i < d.HausCBox->count(); ++i)
            if (d.HausCBox->itemText(i).startsWith(QStringLiteral("%1").arg(haus, 3, 10, QLatin1Char('0'))))
                d.HausCBox->setCurrentIndex(i);
        QString name;
        Vars->GetKontoBez(haus, knr, name);
        d.SetKonto(knr, name);
        d.BetragEdit->SetValue(betrag);
        d.SpeichernClick();
    };
    {
        ModalDriver driver;
        driver.then<TOnlSplitEdDlg>([&](TOnlSplitEdDlg& d) { teil(d, kostenkonto1, 180); });
        driver.then<TOnlSplitEdDlg>([&](TOnlSplitEdDlg& d) { teil(d, kostenkonto2, 120); });
        // One click per part; each opens the part dialog, which takes the next queued step. The
        // short wait lets the event loop finish with one dialog before the next is opened.
        for (int i = 0; i < 2; ++i) {
            dlg->SplitAddBitBtnClick();
            QTest::qWait(50);
        }
        pruefeDriver(driver, "split parts");
    }
    dlg->show();
    zeige(*dlg, QStringLiteral("03_split"));
    m_messages.clear();
    dlg->OKBtnClick();
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    // The split is stored as one posting per part, both under the same text. Sorting by number
    // puts them in the order of entry.
    db::Query q(MainConnection(), QStringLiteral("SELECT KSOLL || ' ' || BETRAG || ' ' || BANKNRHABEN FROM BUCHUNG WHERE TEXT = :T "
                                                 "ORDER BY BNR"));
    q.bind("T", text);
    QStringList zeilen;
    for (q.exec(); q.next();)
        zeilen << db::toString(q.value(0));
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("%1 180.00 %2").arg(kostenkonto1).arg(bank),
                                   QStringLiteral("%1 120.00 %2").arg(kostenkonto2).arg(bank)}));
}

// --- Step 4 ---------------------------------------------------------------------------------------

void Reise::listenDrucken(const QString& ordner)
{
    // Opens a list page for the house. List, house and account must be set before Anzeigen builds
    // the page; the date fields are filled afterwards and cover the whole year. The events are
    // processed so that the page has reacted to the new dates before it is used.
    const auto seite = [this](int listIndex, int konto) {
        auto page = std::make_unique<TListenForm>(nullptr);
        page->Gruppe = 0;
        page->ListIndex = listIndex;
        page->Haus = haus;
        page->KontoNr = konto;
        page->AnzeigeAufgeschoben = false;
        page->resize(1024, 768);
        page->show();
        page->Anzeigen();
        page->items().dtVon->setDate(QDate(kJahr, 1, 1));
        page->items().dtBis->setDate(QDate(kJahr, 12, 31));
        QApplication::processEvents();
        return page;
    };
    const QString teilzahler = wert(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 100200").arg(haus));
    // The expected total comes from the accounts, so it fits whichever steps ran before. After
    // payments and returned debit it is 653.00 + 800.00 + 2,400.00, printed as "3.853,00".
    const QString offen = wert(QStringLiteral("SELECT SUM(OPBETRAG) FROM KONTEN WHERE ONR = %1 AND KKLASSE = 60").arg(haus));

    // The open items of the house's residents, the part-payer's among them.
    {
        // The -1 stands in place of an account number, since this list covers all residents of the
        // house.
        auto page = seite(5, -1);
        zeige(*page, QStringLiteral("04_offene_posten"));
        reports::BerichtKopf kopf;
        kopf.haus = page->items().haus ? page->items().haus->currentText() : QString();
        const QString pdf = shippedLayoutText(QStringLiteral("600.qr2"), ordner, kopf);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(pdf.contains(geld(offen))) << "open amount " << geld(offen).toStdString() << "\n" << pdf.toStdString();
        for (int monat : {11, 12})
            EXPECT_TRUE(pdf.contains(sollText(monat, 2))) << pdf.toStdString();
        // October was settled in full, so its text must be missing; this shows that the list
        // leaves out paid items and does not simply print every posting.
        EXPECT_FALSE(pdf.contains(sollText(10, 2))) << "the part-payer's paid month is not open";
        EXPECT_TRUE(pdf.contains(geld(QStringLiteral("550.00"))));
        EXPECT_TRUE(pdf.contains(geld(QStringLiteral("250.00"))));
        EXPECT_EQ(teilzahler, QStringLiteral("800.00"));
    }
    // The part-payer's account statement.
    {
        auto page = seite(1, 100200);
        // With the target postings, so that the statement ends on the account's balance.
        auto* sollstellungen = page->findChild<QCheckBox*>(QStringLiteral("SollstAnzeigenCBox"));
        ASSERT_TRUE(sollstellungen);
        sollstellungen->setChecked(true);
        // Changing the box and rebuilding the list are separate steps here; the balance is read
        // only after the reload.
        page->RefreshListe();
        QApplication::processEvents();
        zeige(*page, QStringLiteral("04_kontoauszug"));
        const QString saldo = wert(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = 100200").arg(haus));
        EXPECT_TRUE(page->summeSaldo()->text().contains(geld(saldo))) << page->summeSaldo()->text().toStdString();
        // What printing the page hands the layout.
        reports::BerichtKopf kopf;
        kopf.haus = page->items().haus ? page->items().haus->currentText() : QString();
        kopf.erg[0] = QStringLiteral("Kontoauszug B.002.00 Schulz, Bernd");
        kopf.erg[1] = page->saldoAlt()->text();
        kopf.erg[2] = page->summeSaldo()->text();
        const QString pdf = shippedLayoutText(QStringLiteral("101.qr2"), ordner, kopf);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(pdf.contains(QStringLiteral("Neuer Kontostand:"))) << pdf.toStdString();
        const int zeile = int(pdf.indexOf(QStringLiteral("Neuer Kontostand:")));
        // Looks only at the 120 characters that start with the label. The same amount may well
        // appear elsewhere on the statement, and that must not count as the closing balance.
        EXPECT_TRUE(pdf.mid(zeile, 120).contains(geld(saldo))) << "closing balance " << geld(saldo).toStdString() << "\n" << pdf.toStdString();
        EXPECT_EQ(saldo, QStringLiteral("800.00"));
    }
}

// --- Step 5 ---------------------------------------------------------------------------------------

void Reise::jahresabschluss()
{
    // Carries its own quotation marks because it is put into the statements as a finished SQL date
    // literal.
    const QString ende = QStringLiteral("'%1-12-31'").arg(kJahr);
    // The closing balance of every asset and balance account of every house, and every open item.
    const QString bestaende = QStringLiteral(
        "SELECT K.ONR || '/' || K.KNR || ': ' || "
        " ((SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRSOLL = K.ONR AND B.KSOLL = K.KNR AND B.DATUM <= %1) - "
        "  (SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRHABEN = K.ONR AND B.KHABEN = K.KNR AND B.DATUM <= %1)) "
        "FROM KONTEN K WHERE K.KKLASSE BETWEEN 20 AND 27 ORDER BY K.ONR, K.KNR").arg(ende);
    const QString banken = QStringLiteral("SELECT NR || ': ' || COALESCE(KSTAND, 0) FROM BANKEN ORDER BY NR");
    // The condition also leaves out postings whose OPBETRAG is NULL, since a comparison with NULL
    // is not true in SQL. Payments without an open amount of their own therefore do not appear.
    const QString offenePosten = QStringLiteral(
        "SELECT BNR || ' ' || KSOLL || '/' || KHABEN || ' ' || BETRAG || ' ' || OPBETRAG || ' ' || DATUM || ' ' || TRIM(TEXT) "
        "FROM BUCHUNG WHERE OPBETRAG <> 0 ORDER BY BNR");
    // One text per posting. In SQL, joining with NULL makes the whole text NULL, so the columns
    // that can be empty get a substitute.
    const QString zeilen = QStringLiteral(
        "SELECT BNR || ' ' || ONRSOLL || '/' || KSOLL || ' ' || ONRHABEN || '/' || KHABEN || ' ' || BETRAG || ' ' || "
        "COALESCE(OPBETRAG, '-') || ' ' || COALESCE(OPNR, 0) || ' ' || DATUM || ' ' || WDATUM || ' ' || TRIM(TEXT) FROM BUCHUNG ORDER BY BNR");
    // The state is recorded before the year is closed, because the dialog deletes postings and
    // nothing could be compared afterwards.
    const QStringList bestandVorher = queryColumn(MainConnection(), bestaende);
    const QStringList bankenVorher = queryColumn(MainConnection(), banken);
    const QStringList opVorher = queryColumn(MainConnection(), offenePosten);
    const QStringList zeilenVorher = queryColumn(MainConnection(), zeilen);
    // With no open items the comparison after the year-end would pass without having shown
    // anything.
    ASSERT_FALSE(opVorher.isEmpty());

    m_messages.clear();
    ModalDriver driver;
    driver.then<TJAbschlDlg>([this](TJAbschlDlg& d) {
        d.SetJahr(kJahr);
        zeige(d, QStringLiteral("05_jahresabschluss"));
        d.WeiterClick();
    });
    // Runs the dialog modally and returns once the queued step has chosen the year and gone on.
    EXPECT_TRUE(TJAbschlDlg::ShowJahresabschluss()) << m_messages.texts().join(u'|').toStdString();
    pruefeDriver(driver, "year-end");
    EXPECT_TRUE(m_messages.saw(QStringLiteral("Alte Buchungen bis einschliesslich %1 wurden gelöscht.").arg(kJahr)))
        << m_messages.texts().join(u'|').toStdString();

    // The next year opens with the closing balances; banks and open items are as they were.
    EXPECT_EQ(queryColumn(MainConnection(), bestaende), bestandVorher);
    // Closing the year moves no money, so the bank balances must be the same to the cent.
    EXPECT_EQ(queryColumn(MainConnection(), banken), bankenVorher);
    EXPECT_EQ(queryColumn(MainConnection(), offenePosten), opVorher);
    // The opening values are dated on the last day of the closed year and so fall within the date
    // limit of the balance query. That is why the sums before and after can be equal although
    // single postings are gone: after the steps above, account 1200 stands at 2,147.00 - 238.00 -
    // 300.00 = 1,609.00 either way.
    EXPECT_GT(zahl(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = %1 AND KSOLL = 1200 AND TEXT = 'EB-Wert' AND DATUM = %2")
                       .arg(haus)
                       .arg(ende)),
              0);
    // What the year-end keeps of the old year stays as it was: no posting is changed, only settled
    // ones are gone and opening values are new.
    const QStringList zeilenNachher = queryColumn(MainConnection(), zeilen);
    QStringList geaendert;
    // A changed posting shows up as a line that did not exist before. Opening values are new by
    // nature and are skipped by their text; deleted postings are not in the new list and so are
    // not reported.
    for (const QString& z : zeilenNachher)
        if (!zeilenVorher.contains(z) && !z.endsWith(QLatin1String(" EB-Wert")))
            geaendert << z;
    EXPECT_EQ(geaendert, QStringList());
}

// --- Checks ---------------------------------------------------------------------------------------

QStringList Reise::buecherAbweichungen()
{
    // An empty list means the stored balances and open amounts agree with the recomputed ones. The
    // using declarations in Nachrechnung make the fixtures' static functions reachable without
    // creating a test object.
    return Nachrechnung::balanceMismatches() + Nachrechnung::openAmountMismatches();
}

// A snapshot for comparing two moments: one line per account of the house, then one per bank. The
// fixed sort order makes two snapshots comparable line by line, and the banks are not limited to
// this house.
QStringList Reise::kontostaende() const
{
    return queryColumn(MainConnection(), QStringLiteral("SELECT KNR || ' ' || COALESCE(KBRUTTO, 0) || ' ' || KBRUTTOWJ || ' ' || OPBETRAG "
                                                        "FROM KONTEN WHERE ONR = %1 ORDER BY KNR")
                                             .arg(haus)) +
           queryColumn(MainConnection(), QStringLiteral("SELECT 'Bank ' || NR || ' ' || COALESCE(KSTAND, 0) FROM BANKEN ORDER BY NR"));
}

} // namespace kovaro::test
