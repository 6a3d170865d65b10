/*
 * Drives two houses, a rental house and an owners' association, through the program's real dialogs
 * and checks the database after each stage. Bank, owner, house and units come first; their numbers
 * are kept in the object, and the later stages find their accounts through them. Then follow
 * twelve months of target postings, the bank statements, the direct debit and its return, and
 * finally the dunning list and letter. The stages share the global selection and settings in Vars
 * and the main connection, and each expects the exact balances its predecessors left, so their
 * order is fixed. Modal dialogs are answered by handlers queued on a ModalDriver before the call
 * that opens them.
 */
#include "journey2/jahr.h"

#include "journey/reise.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/recording_tx_printer.h"
#include "support/sql_helpers.h"

#include "bookkeeping/ui/bank_ed_dlg.h"
#include "documents/tx_bearbeitung.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/tx_tv_dlg.h"
#include "mainwindow/ui/brief_connections.h"
#include "payments/mahnliste.h"
#include "payments/ui/erhoehung_rundschreiben.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "reports/ui/listen_aktionen.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "payments/ui/a_sollst_dlg.h"
#include "payments/ui/mahn_list_dlg.h"
#include "foundation/ui/data_grid.h"
#include "reports/bericht_kopf.h"
#include "payments/dtaus.h"
#include "payments/dtaus_file.h"
#include "payments/ui/last_li_frag_form.h"
#include "payments/ui/last_schr_dlg.h"
#include "payments/ui/onl_bank_kasse_dlg.h"
#include "payments/ui/onl_bonrknr_zu_dlg.h"
#include "payments/ui/online_b_dlg.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "foundation/ui/number_edit.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/num_aus_dlg.h"
#include "mainwindow/ui/listen_connections.h"
#include "masterdata/eig_adressen.h"
#include "masterdata/ui/bank_knr_input_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/hz_arten_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/enter_edit.h"
#include "reports/ui/listen_form.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QAbstractItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {

// Returns the first column of the first row as text. An empty result becomes a visible marker, so
// a failed comparison shows a missing row instead of an empty string.
QString wert(const QString& sql)
{
    const QStringList c = queryColumn(MainConnection(), sql);
    return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
}

/// The rows of a query as one text, one row a line (readable when a check fails).
std::string zeilen(const QString& sql)
{
    return queryColumn(MainConnection(), sql).join(u'\n').toStdString();
}

// Joins the expected rows exactly as the query overload joins the actual ones, so both sides of a
// check are plain texts that can be compared line by line.
std::string zeilen(const QStringList& erwartet)
{
    return erwartet.join(u'\n').toStdString();
}

/// A single value of a statement with one text bound as :T.
QString wertMit(const QString& sql, const QString& text)
{
    // The text goes in as a parameter, so it needs no quoting inside the statement. Callers build
    // the rest of the SQL with arg() and leave :T in place.
    db::Query q(MainConnection(), sql);
    q.bind("T", text);
    return q.execFirst() ? db::toString(q.value(0)) : QStringLiteral("<keine Zeile>");
}

// Checks both directions after a modal sequence: no queued handler is left over, meaning a dialog
// did not appear, and no dialog came up that the step had not queued. `schritt` names the step in
// the failure text.
void pruefeDriver(const ModalDriver& driver, const char* schritt)
{
    EXPECT_EQ(driver.pending(), 0) << schritt;
    EXPECT_TRUE(driver.unexpected().isEmpty()) << schritt << ": " << driver.unexpected().join(u',').toStdString();
}

/// The number dialog of a new house or unit: the proposed number taken, or `nummer` chosen.
void nummerWaehlen(ModalDriver& driver, int nummer = 0)
{
    // The number is captured by value because the handler runs after this function has returned.
    // With 0 the dialog's own proposal stays selected.
    driver.then<TNumAusDlg>([nummer](TNumAusDlg& d) {
        if (nummer > 0) {
            // Entries are looked up as three digits with leading zeros, so 2 is searched as "002".
            const int i = d.comboBox()->findText(QStringLiteral("%1").arg(nummer, 3, 10, QLatin1Char('0')));
            ASSERT_GE(i, 0) << nummer;
            d.comboBox()->setCurrentIndex(i);
        }
        d.OKBtnClick();
    });
}

// Looks up an input of the unit dialog by side letter and database column name. The cast fails for
// a field that is missing or is no line edit, and the check then prints side and column.
QLineEdit* textFeld(const TEStammDlg& dlg, char seite, const char* spalte)
{
    auto* e = qobject_cast<QLineEdit*>(dlg.feld(seite, QString::fromLatin1(spalte)));
    EXPECT_TRUE(e) << seite << ' ' << spalte;
    return e;
}

/// Types the share of key `schluessel` into the unit dialog's share grid of one side.
void anteil(TEStammDlg& dlg, bool bewohner, int schluessel, const QString& text)
{
    // The row is found by the key number stored in the first column's user data, so the order of
    // the keys in the grid does not matter. A key without a row is reported as a failure instead
    // of being skipped.
    QTableWidget* grid = bewohner ? dlg.BAnteileStringGrid : dlg.EAnteileStringGrid;
    for (int z = 0; z < grid->rowCount(); ++z)
        if (grid->item(z, 0) && grid->item(z, 0)->data(Qt::UserRole).toInt() == schluessel) {
            dlg.AnteilEingabe(bewohner, z, text);
            return;
        }
    ADD_FAILURE() << "no share row for key " << schluessel;
}

/// The numbers of the template's cold-water, hot-water and heating meters ("KW-1-2"), typed
/// (the residents' and the owners' page show the same numbers and follow each other's typing).
void zaehlernummern(TEStammDlg& dlg, int onr, int enr)
{
    // The empty entry at index 0 lets n serve both as array index and as suffix of ZAEHLNR1 to
    // ZAEHLNR3.
    static const char* arten[] = {"", "KW", "WW", "HZ"};
    for (int n = 1; n <= 3; ++n) {
        QLineEdit* e = textFeld(dlg, 'W', QStringLiteral("ZAEHLNR%1").arg(n).toLatin1().constData());
        // Key clicks insert at the cursor, so text already in the field has to go first or it
        // would be mixed into the number.
        e->clear();
        // Real key events make the line edit emit textEdited, which setText does not do; the two
        // pages that follow each other's typing get the same signals as from a user. House 2, unit
        // 1 gives "KW-2-1", "WW-2-1" and "HZ-2-1".
        QTest::keyClicks(e, QStringLiteral("%1-%2-%3").arg(QLatin1String(arten[n])).arg(onr).arg(enr));
    }
}

/// One payment on a bank's statement.
struct Umsatz
{
    // Written twice into the statement line, as value date with the year and as entry date without
    // it.
    QDate datum;
    QString betrag; ///< "890,00"
    QString zweck;
    QString name;
    bool lastschrift = false; ///< money out (D) instead of in (C)
    QString gvc = QStringLiteral("166");
};

/// An MT940 statement of account `blz`/`konto` with these credits, opening with `anfang` (cents).
QByteArray mt940(const QString& blz, const QString& konto, qint64 anfang, const QList<Umsatz>& umsaetze)
{
    // Formats cents with a decimal comma: 89000 becomes "890,00" and 5 becomes "0,05". It expects
    // a value that is not negative, which is why the closing balance passes through qAbs and
    // carries its sign as a letter.
    const auto betrag = [](qint64 cent) { return QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QLatin1Char('0')); };
    // The reverse direction: "890,00" becomes 890 * 100 + 0 = 89000. The part after the comma is
    // taken as whole cents, so amounts need exactly two decimals.
    const auto cent = [](const QString& b) { return qint64(b.section(u',', 0, 0).toLongLong() * 100 + b.section(u',', 1, 1).toLongLong()); };
    // The opening balance is dated one day before the first entry and marked as credit. The list
    // must therefore not be empty, and `anfang` must not be negative.
    QString text = QStringLiteral(":20:STARTUMS\r\n:25:%1/%2\r\n:28C:1/1\r\n:60F:C%3EUR%4\r\n")
                       .arg(blz, konto, umsaetze.first().datum.addDays(-1).toString(QStringLiteral("yyMMdd")), betrag(anfang));
    // Runs along with the entries so that the closing balance in :62F: agrees with the opening
    // balance plus all movements.
    qint64 stand = anfang;
    for (const Umsatz& u : umsaetze) {
        // Each entry is a :61: line with dates, C or D and the amount, followed by a :86: line
        // whose ?00, ?20 and ?32 subfields carry booking text, purpose and name. All eight values
        // go into one arg() call, so a percent sign inside a purpose is not taken for a
        // placeholder.
        text += QStringLiteral(":61:%1%2%3%4NTRFNONREF\r\n:86:%5?00%6?20%7?32%8\r\n")
                    .arg(u.datum.toString(QStringLiteral("yyMMdd")), u.datum.toString(QStringLiteral("MMdd")),
                         u.lastschrift ? QStringLiteral("D") : QStringLiteral("C"), u.betrag, u.gvc,
                         u.lastschrift ? QStringLiteral("RUECKLASTSCHRIFT") : QStringLiteral("GUTSCHRIFT"), u.zweck, u.name);
        stand += u.lastschrift ? -cent(u.betrag) : cent(u.betrag);
    }
    // The closing date comes from the last entry, so the entries have to be in date order. A
    // balance below zero is written as D with its absolute amount.
    text += QStringLiteral(":62F:%3%1EUR%2\r\n-\r\n").arg(umsaetze.last().datum.toString(QStringLiteral("yyMMdd")), betrag(qAbs(stand)),
                                                             stand < 0 ? QStringLiteral("D") : QStringLiteral("C"));
    return text.toLatin1();
}

/// One unit of either house as the unit dialog enters it.
struct Einheit
{
    // Amounts and shares are kept as the text a user would type, with a decimal comma. Values with
    // umlauts would be read as UTF-8 for the names and the unit's label, while the numbers are
    // read as Latin-1.
    const char* ebez;
    const char* name;
    const char* vorname;
    std::array<const char*, 4> zahlungen; ///< per payment kind 1..3 (index 0 unused)
    const char* flaeche;
    const char* mea; ///< the owners' co-ownership share (association only)
    bool lastschrift; ///< pays by direct debit (rental house only)
};

} // namespace

// The two members filled here record ownership: they are set only when the global was still empty,
// so the destructor deletes what this object made and leaves windows made elsewhere alone.
Jahr::Jahr(ScriptedPresenter& m, const QString& o) : meldungen(m), messages(m), ordner(o)
{
    // The shared windows and the lists' data module as the program block makes them.
    if (!KtoAuswDlg)
        KtoAuswDlg = m_kontoAuswahl = new TKtoAuswDlg;
    if (!U1_DM)
        U1_DM = m_listen = new TU1_DM(*Main_DM);
    InstallListenDienste();
}

// Takes over the numbers of an existing journey without creating windows. The pointers to the
// shared windows are not copied, so the copy does not delete objects that belong to the original.
Jahr::Jahr(const Jahr& andere) : meldungen(andere.meldungen), messages(andere.meldungen), ordner(andere.ordner)
{
    uebernehmen(andere);
}

void Jahr::uebernehmen(const Jahr& andere)
{
    // Only results of the master data stage and the picture callback are carried over. The working
    // state of the bank run, such as the learned text and the count of assignments, is set by
    // kontoauszuegeBuchen itself.
    haus = andere.haus;
    bank = andere.bank;
    hausEigentuemer = andere.hausEigentuemer;
    weg = andere.weg;
    bankWeg = andere.bankWeg;
    bankRuecklage = andere.bankRuecklage;
    wegEigentuemer = andere.wegEigentuemer;
    bild = andere.bild;
}

Jahr::~Jahr()
{
    // The global is cleared together with the object, so no dangling pointer stays behind and the
    // next Jahr sees an empty global and makes a new window.
    if (m_kontoAuswahl) {
        delete m_kontoAuswahl;
        KtoAuswDlg = nullptr;
    }
    if (m_listen) {
        delete m_listen;
        U1_DM = nullptr;
    }
    // Replaces the list call sites with empty defaults, so no handler set for this journey is
    // called after it has ended.
    ListenCallSites() = ListenAufrufe{};
}

void Jahr::voreinstellungen()
{
    Reise::voreinstellungen();
}

QStringList Jahr::buecherAbweichungen()
{
    return Reise::buecherAbweichungen();
}

QString Jahr::geld(const QString& betrag)
{
    return Reise::geld(betrag);
}

void Jahr::zeige(QWidget& fenster, const QString& name)
{
    // Without a callback the pictures cost nothing, and the event loop is not run either.
    if (!bild)
        return;
    // Lets pending layout and paint events finish, so the picture shows the values that were just
    // set.
    QApplication::processEvents();
    bild(fenster, name);
}

QStringList Jahr::kontostaende() const
{
    // Gives one line per account in the form "house/account balance balance open", sorted so that
    // two snapshots can be compared as text. COALESCE is needed because concatenating a NULL would
    // turn the whole line into NULL. The banks are appended without a filter, not just those of
    // the two houses.
    return queryColumn(MainConnection(), QStringLiteral("SELECT ONR || '/' || KNR || ' ' || COALESCE(KBRUTTO, 0) || ' ' || KBRUTTOWJ || ' ' || "
                                                        "COALESCE(OPBETRAG, 0) FROM KONTEN WHERE ONR IN (%1, %2) ORDER BY ONR, KNR")
                                             .arg(haus)
                                             .arg(weg)) +
           queryColumn(MainConnection(), QStringLiteral("SELECT 'Bank ' || NR || ' ' || COALESCE(KSTAND, 0) FROM BANKEN ORDER BY NR"));
}

// --- Step 1 ---------------------------------------------------------------------------------------

int Jahr::bankAnlegen(const QString& kurz, const QString& konto, const QString& inhaber, const QString& bildName)
{
    // Fills the bank editor and saves it without running it modally. The number the dialog reports
    // after saving is returned, and the callers treat 0 or less as a failure.
    TBankEdDlg dlg;
    dlg.BeginNew(0);
    dlg.KurzBez->setText(kurz);
    dlg.Bezeichnung->setText(QStringLiteral("Kreissparkasse Freising"));
    dlg.Blz->setText(QStringLiteral("70051003"));
    dlg.Konto->setText(konto);
    dlg.Inhaber->setText(inhaber);
    dlg.show();
    if (!bildName.isEmpty())
        zeige(dlg, bildName);
    EXPECT_TRUE(dlg.Speichern()) << meldungen.texts().join(u'|').toStdString();
    EXPECT_GT(dlg.Nr(), 0);
    return dlg.Nr();
}

int Jahr::eigentuemerAnlegen(const QString& name, const QString& vorname, const QString& strasse, const QString& bildName)
{
    TEigEditDlg dlg;
    dlg.Neu = true;
    // The number is drawn from the database generator before the dialog is loaded, so it is
    // already known here and need not be read back after saving.
    const int nr = int(Main_DM->NextGeneratorId(QStringLiteral("EIGADR_EIGNR_GEN"), 1));
    dlg.Laden(EigAdresse::Neu(nr));
    dlg.edit(QStringLiteral("ENAME"))->setText(name);
    dlg.edit(QStringLiteral("EVNAME"))->setText(vorname);
    dlg.edit(QStringLiteral("ESTR"))->setText(strasse);
    dlg.edit(QStringLiteral("EPLZORT"))->setText(QStringLiteral("85354 Freising"));
    dlg.show();
    if (!bildName.isEmpty())
        zeige(dlg, bildName);
    // Drops messages from earlier steps, so the failure text below shows just what this save
    // reported.
    meldungen.clear();
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << meldungen.texts().join(u'|').toStdString();
    return nr;
}

// Creates a house and returns its number, or 0 when the dialog did not create it. The handlers for
// every dialog on the way are queued first; NewHaus at the end then runs the whole sequence. The
// banks are offered in list order, so the first becomes account 1200 and the one used for direct
// debits.
int Jahr::hausAnlegen(const QString& name, const QString& strasse, bool wohnungseigentum, int mkrnr, const QList<int>& banken,
                      const QString& bildName)
{
    // The one question of a new house: take a chart template.
    meldungen.onMessage = [this](const MessageRequest& r) {
        if (r.text.contains(QStringLiteral("Musterkontenrahmen")))
            meldungen.answer(mrYes);
    };
    // The queue has to match the order in which the dialogs open: number, house, one account
    // number per bank, the two payment kinds of a rental house, then the chart template. The bank
    // and payment kind dialogs open from inside the house handler.
    ModalDriver driver;
    nummerWaehlen(driver);
    // Capturing by reference works here because NewHaus runs the handler before this function
    // returns.
    driver.then<THStammDlg>([&](THStammDlg& dlg) {
        dlg.edit(QStringLiteral("OBEZ"))->setText(name);
        dlg.edit(QStringLiteral("OSTRASSE"))->setText(strasse);
        dlg.edit(QStringLiteral("OPLZORT"))->setText(QStringLiteral("85354 Freising"));
        (wohnungseigentum ? dlg.rbWeg : dlg.rbMiete)->click();
        // Only the rental house has one owner for the whole house. In the association each unit
        // gets its own owner later, in einheitenAnlegen.
        if (!wohnungseigentum) {
            // The owner of the rental house, chosen with "E" from the address book.
            HStammCallSites& aufrufe = THStammDlg::callSites();
            // The call sites are shared by all house dialogs, so the previous chooser is kept and
            // put back after the click; otherwise later dialogs would go on answering with this
            // owner.
            const auto vorher = aufrufe.EigentuemerWaehlen;
            aufrufe.EigentuemerWaehlen = [this](QWidget*, int) { return std::optional<int>(hausEigentuemer); };
            // The button has no member to address, so it is found by its caption. Removing the
            // ampersand makes a caption with a keyboard shortcut, such as "&E", match as well.
            for (QPushButton* b : dlg.EigentuemerZeile->findChildren<QPushButton*>())
                if (b->text().remove(u'&') == QLatin1String("E"))
                    b->click();
            aufrufe.EigentuemerWaehlen = vorher;
        }
        // The journey's year is the billing year.
        dlg.BKVonEdit->setDate(QDate(kJahr, 1, 1));
        dlg.BKBisEdit->setDate(QDate(kJahr, 12, 31));
        dlg.HKVonEdit->setDate(QDate(kJahr, 1, 1));
        dlg.HKBisEdit->setDate(QDate(kJahr, 12, 31));
        for (const int nr : banken) {
            // Stands in for the bank selection: HinzufuegenClick receives this bank without a list
            // being shown, and then the queued dialog asks for the bank's account number in the
            // house. The lambda is replaced for each bank, since it holds the number by value.
            dlg.BankWaehlen = [nr] {
                const QString kurz = wert(QStringLiteral("SELECT TRIM(KURZBEZ) FROM BANKEN WHERE NR = %1").arg(nr));
                return std::optional(THStammDlg::BankWahl{nr, false, kurz, kurz});
            };
            dlg.HinzufuegenClick();
        }
        // Entry 0 is the first bank added. The checks on LEVBANKNR in mietshausAnlegen and
        // wegAnlegen rely on this choice.
        dlg.LastschriftCBox->setCurrentIndex(0);
        if (!wohnungseigentum) {
            // The heating-cost statement is made here, not by an outside firm: heating oil from
            // a tank, bought in litres.
            dlg.rbIntern->click();
            dlg.rbTank->click();
            dlg.BrennstoffCBox->setCurrentText(QStringLiteral("Heizöl"));
            dlg.EinheitCBox->setCurrentText(QStringLiteral("Liter"));
            // The operating and heating-cost advances beside the rent.
            dlg.pcHStamm->setCurrentIndex(2);
            // Each call opens one payment kind dialog, which the two handlers queued below answer
            // in turn with "Betriebskosten" and "Heizkosten".
            dlg.NewZahlungsart(true);
            dlg.NewZahlungsart(true);
        }
        // Back to the first page, so the picture shows the house data rather than the payment
        // kinds.
        dlg.pcHStamm->setCurrentIndex(0);
        zeige(dlg, bildName);
        dlg.SpeichernClick();
    });
    for (int i = 0; i < banken.size(); ++i)
        driver.then<TBankKNRInputDlg>([i](TBankKNRInputDlg& d) {
            // The index decides the account: the first bank becomes 1200, the second 1210. It is
            // captured by value because the loop has ended when the handler runs.
            d.KNRCBox->setCurrentText(i == 0 ? QStringLiteral("1200") : QStringLiteral("1210"));
            d.SpeichernClick();
        });
    if (!wohnungseigentum)
        for (const int art : {1, 2})
            driver.then<THZartenDlg>([art](THZartenDlg& z) {
                z.BezEdit->setText(art == 1 ? QStringLiteral("Betriebskosten") : QStringLiteral("Heizkosten"));
                // The loop value is also the index in the kind list, so name and kind stay paired.
                z.ZArtCBox->setCurrentIndex(art);
                z.SpeichernClick();
            });
    driver.then<TMKrListDlg>([mkrnr](TMKrListDlg& liste) {
        // If the template number is not in the list, the handler stops here before OK, so no wrong
        // chart is taken.
        ASSERT_TRUE(liste.grid()->locate(QStringLiteral("MKRNR"), qlonglong(mkrnr)));
        liste.OKClick();
    });
    THStammDlg dlg;
    int nummer = 0;
    QString kurz, lang;
    bool angelegt = false;
    // Runs all queued dialogs and hands back number, short text, success flag and long text
    // through its reference arguments.
    dlg.NewHaus(nummer, kurz, angelegt, lang);
    // The handler that says Yes to the template question must not stay active for the steps that
    // follow.
    meldungen.onMessage = nullptr;
    pruefeDriver(driver, "new house");
    EXPECT_TRUE(angelegt) << meldungen.texts().join(u'|').toStdString();
    // Returning 0 lets the callers stop at their own check. Without it the selection below would
    // point to a house that does not exist.
    if (!angelegt)
        return 0;
    // The main window selects the new house.
    Vars->Auswahl().Aendern({.objekt = nummer, .einheit = 0, .hausText = kurz, .anzEinheiten = 0});
    return nummer;
}

// Creates the units 1 to kEinheiten of the house currently selected. `fuellen` enters what differs
// between the two kinds of house; number, saving and checks are common. The unit dialog takes its
// house from Vars, so `onr` has to be the selected house, which hausAnlegen has just ensured.
void Jahr::einheitenAnlegen(int onr, bool wohnungseigentum, const std::function<void(TEStammDlg&, int enr)>& fuellen)
{
    // Loads this house's allocation keys before the first dialog, because `fuellen` enters shares
    // into grid rows identified by key number.
    Vars->LoadUmlageschluessel(onr, false);
    for (int enr = 1; enr <= kEinheiten; ++enr) {
        // A fresh driver for each unit, so a dialog left unanswered is reported with the unit that
        // caused it.
        ModalDriver driver;
        nummerWaehlen(driver, enr);
        driver.then<TEStammDlg>([&, enr](TEStammDlg& dlg) {
            fuellen(dlg, enr);
            dlg.OKBtnClick();
        });
        // The owner list opens from inside the unit handler, when `fuellen` presses the owner
        // button, and is therefore queued after it.
        if (wohnungseigentum)
            driver.then<TEigListDlg>([this, enr](TEigListDlg& d) {
                d.LocateEigNr(wegEigentuemer[size_t(enr)]);
                d.AuswahlClick();
            });
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
        dlg.HausArt = wohnungseigentum ? 1 : 0;
        int nummer = enr;
        // A failure ends only this function, not its caller. Both callers therefore test
        // HasFatalFailure afterwards before they check the tables.
        ASSERT_TRUE(dlg.NewWohnung(nummer)) << meldungen.texts().join(u'|').toStdString();
        pruefeDriver(driver, "new unit");
        // The dialog may change the number it was given. Account numbers are derived from the unit
        // number, so a shifted number would break every later check.
        ASSERT_EQ(nummer, enr);
    }
}

void Jahr::mietshausAnlegen()
{
    // Bank and owner come first because hausAnlegen links the one and chooses the other while the
    // house dialog is open.
    bank = bankAnlegen(QStringLiteral("Giro Birkenhof"), QStringLiteral("2200300400"), QStringLiteral("Hausverwaltung Birkenhof"),
                       QStringLiteral("01_bank"));
    hausEigentuemer = eigentuemerAnlegen(QStringLiteral("Vogel"), QStringLiteral("Hanna"), QStringLiteral("Domberg 4"));
    ASSERT_GT(bank, 0);
    ASSERT_GT(hausEigentuemer, 0);
    haus = hausAnlegen(QStringLiteral("Birkenhof"), QStringLiteral("Birkenweg 7"), false, 5, {bank}, QStringLiteral("01_mietshaus"));
    ASSERT_GT(haus, 0);

    // Unit 1 pays by direct debit, unit 2 is the part-payer, units 3 and 4 transfer.
    static const Einheit einheiten[kEinheiten] = {
        {"EG links", "Arnold", "Paul", {"", "640,00", "160,00", "90,00"}, "74,5", "", true},
        {"EG rechts", "Brandt", "Lea", {"", "520,00", "130,00", "70,00"}, "58", "", false},
        {"OG links", "Cramer", "Jonas", {"", "655,00", "165,00", "95,00"}, "76", "", false},
        {"OG rechts", "Dietz", "Mara", {"", "510,00", "125,00", "65,00"}, "56,5", "", false},
    };
    // Units count from 1 and the table from 0, hence the offset. The three payments add up to the
    // monthly amounts the statements use later: 640 + 160 + 90 = 890, 520 + 130 + 70 = 720, 655 +
    // 165 + 95 = 915 and 510 + 125 + 65 = 700.
    einheitenAnlegen(haus, false, [this](TEStammDlg& dlg, int enr) {
        const Einheit& e = einheiten[enr - 1];
        dlg.EBezEdit->setText(QString::fromUtf8(e.ebez));
        textFeld(dlg, 'B', "BNAME")->setText(QString::fromUtf8(e.name));
        textFeld(dlg, 'B', "BVNAME")->setText(QString::fromUtf8(e.vorname));
        for (int n = 1; n <= 3; ++n) {
            dlg.BZahlEdit[size_t(n)]->setText(QString::fromLatin1(e.zahlungen[size_t(n)]));
            // setText does not emit editingFinished, so it is emitted by hand to make the dialog
            // take the amount as it would when a user leaves the field.
            emit dlg.BZahlEdit[size_t(n)]->editingFinished();
        }
        if (e.lastschrift) {
            textFeld(dlg, 'B', "BBANK")->setText(QStringLiteral("Volksbank Freising"));
            textFeld(dlg, 'B', "BBLZ")->setText(QStringLiteral("70169614"));
            // Unit 1 gets account 4400501. lastschriftLauf looks for this number, and for the bank
            // code above, in the debit file.
            textFeld(dlg, 'B', "BKONTO")->setText(QStringLiteral("%1").arg(4400500 + enr));
            textFeld(dlg, 'B', "BKONTOINH")->setText(QString::fromUtf8(e.vorname) + u' ' + QString::fromUtf8(e.name));
            qobject_cast<QCheckBox*>(dlg.feld('B', QStringLiteral("BLASTJA")))->setChecked(true);
        }
        // Cold water, hot water and heating meters of the template.
        zaehlernummern(dlg, haus, enr);
        // Key 1 takes the floor area and key 3 counts each unit once; the check on S1 and S3 below
        // reads both back.
        anteil(dlg, true, 1, QString::fromLatin1(e.flaeche));
        anteil(dlg, true, 3, QStringLiteral("1"));
        if (enr == 1)
            zeige(dlg, QStringLiteral("01_mieteinheit"));
    });
    // ASSERT inside einheitenAnlegen or its handlers only leaves that function, so the result is
    // tested here before the tables are compared.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // The stored row shows that the choices in the house dialog arrived: 0 for a rental house, the
    // first bank for direct debits, the billing year's start, the chosen owner, and N for heating
    // costs that are not settled by an outside firm.
    EXPECT_EQ(wert(QStringLiteral("SELECT BSONST || '/' || LEVBANKNR || '/' || BKVON || '/' || EIGNR || '/' || HEIZEXTERN FROM OBJEKTE "
                                  "WHERE ONR = %1")
                       .arg(haus)),
              QStringLiteral("0/%1/%2-01-01/%3/N").arg(bank).arg(kJahr).arg(hausEigentuemer));
    EXPECT_EQ(zeilen(QStringLiteral("SELECT KNR || ' ' || TRIM(BEZ) FROM VORAUSZ WHERE ONR = %1 AND KKLASSE "
                                                           "BETWEEN 10 AND 14 ORDER BY NR")
                                                .arg(haus)),
              zeilen(QStringList{QStringLiteral("60000 Miete"), QStringLiteral("60010 Betriebskosten"), QStringLiteral("60020 Heizkosten")}));
    EXPECT_EQ(zeilen(QStringLiteral("SELECT BANKNR || ' ' || KNR FROM OBJBANKEN WHERE ONR = %1").arg(haus)),
              zeilen(QStringList{QStringLiteral("%1 1200").arg(bank)}));
    // Reads each resident with shares and heating meter through both joins, so a missing share or
    // unit record shows up as a missing line. The typed "74,5" comes back as 74.5000, and the
    // account is 100000 plus a hundred per unit.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT B.KNR || ' ' || TRIM(B.BNAME) || ' ' || B.Z1 || ' ' || B.Z2 || ' ' || B.Z3 "
                                                           "|| ' ' || B.BLASTJA || ' ' || A.S1 || ' ' || A.S3 || ' ' || TRIM(W.ZAEHLNR3) FROM "
                                                           "BEWOHNER B JOIN ANTEILE A ON A.ONR = B.ONR AND A.KNR = B.KNR JOIN WOHNUNG W ON "
                                                           "W.ONR = B.ONR AND W.BKNR = B.KNR WHERE B.ONR = %1 ORDER BY B.KNR")
                                                .arg(haus)),
              zeilen(QStringList{QStringLiteral("100100 Arnold 640.00 160.00 90.00 J 74.5000 1.0000 HZ-%1-1").arg(haus),
                           QStringLiteral("100200 Brandt 520.00 130.00 70.00 N 58.0000 1.0000 HZ-%1-2").arg(haus),
                           QStringLiteral("100300 Cramer 655.00 165.00 95.00 N 76.0000 1.0000 HZ-%1-3").arg(haus),
                           QStringLiteral("100400 Dietz 510.00 125.00 65.00 N 56.5000 1.0000 HZ-%1-4").arg(haus)}));
    EXPECT_EQ(Vars->AnzEinheiten, kEinheiten);
}

void Jahr::wegAnlegen()
{
    bankWeg = bankAnlegen(QStringLiteral("Giro WEG Ahornweg"), QStringLiteral("2200300500"), QStringLiteral("WEG Ahornweg 12"), {});
    // The association has a second bank for its reserve. It gets account 1210 because it stands
    // second in the list passed to hausAnlegen.
    bankRuecklage = bankAnlegen(QStringLiteral("Rücklage WEG Ahornweg"), QStringLiteral("2200300600"), QStringLiteral("WEG Ahornweg 12"), {});
    static const Einheit einheiten[kEinheiten] = {
        {"EG", "Ebert", "Klaus", {"", "310,00", "", ""}, "71", "270", false},
        {"1. OG", "Fuchs", "Ines", {"", "280,00", "", ""}, "64", "240", false},
        {"2. OG", "Graf", "Otto", {"", "285,00", "", ""}, "65", "245", false},
        {"DG", "Haas", "Rita", {"", "290,00", "", ""}, "66", "245", false},
    };
    for (int enr = 1; enr <= kEinheiten; ++enr) {
        const Einheit& e = einheiten[enr - 1];
        // The owners are created before the house, since each unit picks its owner from the
        // address list. Index 0 of the array stays unused so that the unit number is the index,
        // and only the first owner gets a picture.
        wegEigentuemer[size_t(enr)] = eigentuemerAnlegen(QString::fromUtf8(e.name), QString::fromUtf8(e.vorname),
                                                         QStringLiteral("Ahornweg 12"), enr == 1 ? QStringLiteral("01_eigentuemer") : QString());
        ASSERT_GT(wegEigentuemer[size_t(enr)], 0);
    }
    ASSERT_GT(bankWeg, 0);
    ASSERT_GT(bankRuecklage, 0);
    weg = hausAnlegen(QStringLiteral("WEG Ahornweg"), QStringLiteral("Ahornweg 12"), true, 3, {bankWeg, bankRuecklage},
                      QStringLiteral("01_weg"));
    ASSERT_GT(weg, 0);

    // Here the owners pay, so amounts and shares go to the owner side. The co-ownership shares add
    // up to 270 + 240 + 245 + 245 = 1000, and the monthly dues to 310 + 280 + 285 + 290 = 1165.
    einheitenAnlegen(weg, true, [this](TEStammDlg& dlg, int enr) {
        const Einheit& e = einheiten[enr - 1];
        dlg.EBezEdit->setText(QString::fromUtf8(e.ebez));
        dlg.PageControlStammDlg->setCurrentIndex(1);
        // Opens the owner list, which the handler queued in einheitenAnlegen answers with this
        // unit's owner.
        dlg.EListBtnClick();
        dlg.EZahlEdit[1]->setText(QString::fromLatin1(e.zahlungen[1]));
        emit dlg.EZahlEdit[1]->editingFinished();
        zaehlernummern(dlg, weg, enr);
        // Key 50 takes the co-ownership share, 52 counts each unit once and 53 takes the floor
        // area. The query below reads the same three columns.
        anteil(dlg, false, 50, QString::fromLatin1(e.mea));
        anteil(dlg, false, 52, QStringLiteral("1"));
        anteil(dlg, false, 53, QString::fromLatin1(e.flaeche));
        if (enr == 1)
            zeige(dlg, QStringLiteral("01_wohnung"));
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    EXPECT_EQ(wert(QStringLiteral("SELECT BSONST || '/' || LEVBANKNR || '/' || BKVON FROM OBJEKTE WHERE ONR = %1").arg(weg)),
              QStringLiteral("1/%1/%2-01-01").arg(bankWeg).arg(kJahr));
    EXPECT_EQ(zeilen(QStringLiteral("SELECT BANKNR || ' ' || KNR FROM OBJBANKEN WHERE ONR = %1 ORDER BY KNR").arg(weg)),
              zeilen(QStringList{QStringLiteral("%1 1200").arg(bankWeg), QStringLiteral("%1 1210").arg(bankRuecklage)}));
    // The owners' accounts run from 200100 in steps of a hundred, beside the residents' from
    // 100100. The address number in each line proves that the right owner was picked from the
    // list.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT E.KNR || ' ' || E.EIGNR || ' ' || E.Z1 || ' ' || A.S50 || ' ' || A.S52 || "
                                                           "' ' || A.S53 || ' ' || TRIM(W.ZAEHLNR1) FROM EIGENTUEMER E JOIN ANTEILE A ON "
                                                           "A.ONR = E.ONR AND A.KNR = E.KNR JOIN WOHNUNG W ON W.ONR = E.ONR AND W.EKNR = "
                                                           "E.KNR WHERE E.ONR = %1 ORDER BY E.KNR")
                                                .arg(weg)),
              zeilen(QStringList{QStringLiteral("200100 %1 310.00 270.0000 1.0000 71.0000 KW-%2-1").arg(wegEigentuemer[1]).arg(weg),
                           QStringLiteral("200200 %1 280.00 240.0000 1.0000 64.0000 KW-%2-2").arg(wegEigentuemer[2]).arg(weg),
                           QStringLiteral("200300 %1 285.00 245.0000 1.0000 65.0000 KW-%2-3").arg(wegEigentuemer[3]).arg(weg),
                           QStringLiteral("200400 %1 290.00 245.0000 1.0000 66.0000 KW-%2-4").arg(wegEigentuemer[4]).arg(weg)}));
    EXPECT_EQ(Vars->AnzEinheiten, kEinheiten);
}

// --- Step 2 ---------------------------------------------------------------------------------------

void Jahr::sollstellungslaeufe()
{
    // Each house gets its own dialog and is run through all twelve months before the next one
    // starts.
    for (const int onr : {haus, weg}) {
        TASollstDlg dlg;
        dlg.Vorbereiten();
        dlg.NurHRButton->setChecked(true);
        // The entries begin with the three-digit house number and a space. The space is part of
        // the comparison, so the number has to match as a whole.
        for (int i = 0; i < dlg.HausCBox->count(); ++i)
            if (dlg.HausCBox->itemText(i).startsWith(QStringLiteral("%1 ").arg(onr, 3, 10, QLatin1Char('0'))))
                dlg.HausCBox->setCurrentIndex(i);
        // If the house were not in the list, the loop above would leave another house selected and
        // the run would post to that one.
        ASSERT_TRUE(dlg.HausCBox->currentText().startsWith(QStringLiteral("%1 ").arg(onr, 3, 10, QLatin1Char('0'))));
        dlg.JahrCBox->setCurrentText(QString::number(kJahr));
        dlg.show();
        for (int monat = 1; monat <= 12; ++monat) {
            dlg.MonatCBox->setCurrentIndex(monat - 1);
            dlg.MaskEdit1->setDate(tag(monat, 1));
            // Month and date are set before the status is loaded, so it belongs to the month about
            // to be posted.
            dlg.LoadMonatsStatus();
            meldungen.clear();
            // The first click builds the month's list, with one row per person. The second click
            // further down posts it and asks whether to go on.
            dlg.OKBtnClick();
            ASSERT_TRUE(dlg.ListeSichtbar()) << monat << ": " << meldungen.texts().join(u'|').toStdString();
            EXPECT_EQ(dlg.cxGridASollst->model()->rowCount(), kEinheiten) << monat;
            if (monat == 1 && onr == haus)
                zeige(dlg, QStringLiteral("02_sollstellung"));
            // "More?" Yes, back to the month page; after December No closes.
            meldungen.answer(monat < 12 ? mrYes : mrNo);
            // The answer is queued before the click because the question appears while the click
            // is still being handled.
            dlg.OKBtnClick();
            EXPECT_EQ(meldungen.texts().last(), QStringLiteral("Möchten Sie weitere automatische Sollstellungen erzeugen?"));
        }
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // Makes the postings permanent while the connection's transaction context stays usable for the
    // queries that follow.
    MainConnection().commitRetaining();

    // Twelve items per person, each month's amounts open in full.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT ONRSOLL || '/' || KSOLL || ' ' || COUNT(DISTINCT DATUM) || ' ' || SUM(OPBETRAG) FROM BUCHUNG WHERE "
                                    "ONRSOLL IN (%1, %2) AND KSOLL >= 100000 GROUP BY ONRSOLL, KSOLL ORDER BY ONRSOLL, KSOLL")
                         .arg(haus)
                         .arg(weg)),
              zeilen(QStringList{QStringLiteral("%1/100100 12 10680.00").arg(haus), QStringLiteral("%1/100200 12 8640.00").arg(haus),
                                 QStringLiteral("%1/100300 12 10980.00").arg(haus), QStringLiteral("%1/100400 12 8400.00").arg(haus),
                                 QStringLiteral("%1/200100 12 3720.00").arg(weg), QStringLiteral("%1/200200 12 3360.00").arg(weg),
                                 QStringLiteral("%1/200300 12 3420.00").arg(weg), QStringLiteral("%1/200400 12 3480.00").arg(weg)}));
    // One character per month, all twelve set, so the program itself regards the whole year as
    // posted for the rental house.
    EXPECT_EQ(wert(QStringLiteral("SELECT SMONAT FROM SOLLGEST WHERE ONR = %1 AND JAHR = %2").arg(haus).arg(kJahr)), QStringLiteral("111111111111"));
}

// Writes one statement file, reads it in through the online banking dialog and posts every line.
// The batch comes first; lines it leaves are posted one by one, or set aside when `restSpaeter` is
// true. `danach` may look at the dialog before it closes.
void Jahr::bankingLauf(const QString& datei, const QByteArray& inhalt, int bankNr, const std::function<void(TOnlineBDlg&)>& danach,
                       bool restSpaeter)
{
    const QString verzeichnis = ordner + QStringLiteral("/kontoauszuege");
    ASSERT_TRUE(QDir().mkpath(verzeichnis));
    {
        // The inner block closes the file, so its content is fully written before the banking
        // dialog reads it.
        QFile f(verzeichnis + u'/' + datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    // The dialog takes folder and file extension from the settings, so they have to be written
    // before Vorbereiten is called.
    IniFile ini(iniPath(ini::KovaIni));
    ini.WriteString(QStringLiteral("ONLBANKING"), QStringLiteral("Verzeichnis"), verzeichnis);
    ini.WriteString(QStringLiteral("ONLBANKING"), QStringLiteral("EXT"), QStringLiteral(".sta"));
    ini.WriteBool(QStringLiteral("ONLBANKING"), QStringLiteral("MTDEL"), true);
    // The posting and banking dialogs below run with this global switch on; it goes back to false
    // after both have been destroyed.
    BankingModus = true;
    {
        TBuchenDlg buchen;
        buchen.BuchenVorbereiten();
        buchen.OnlineLaufBeginnen();
        // Takes the place of showing the posting dialog. It acts as the user would, according to
        // the state the dialog is in, and returns the dialog's result to the banking run.
        buchen.OnlineAnzeigen = [this](TBuchenDlg& d) {
            if (d.OPModus) {
                // The open items of the payer: the oldest is paid (in part when the money is less).
                QAbstractItemModel* liste = d.cxGridSollstellungenBuchen->model();
                EXPECT_GT(liste->rowCount(), 0);
                // Row 0 is the oldest open item, so payments settle the months in order. When the
                // money is less than the item, as with unit 2's October, the rest stays open.
                d.cxGridSollstellungenBuchen->setCurrentIndex(liste->index(0, 0));
                ModalDriver driver;
                driver.then<TBASollEinzDlg>([this](TBASollEinzDlg& e) {
                    // One picture is enough for the whole journey, though this window appears for
                    // many payments.
                    if (!m_zahlungGezeigt) {
                        zeige(e, QStringLiteral("02_zahlung"));
                        m_zahlungGezeigt = true;
                    }
                    e.OkBtn->click();
                });
                d.BitBtnEinzeln->click();
                pruefeDriver(driver, "payment of an open item");
            } else {
                d.OKBtnClick();
            }
            return d.result();
        };
        TOnlineBDlg dlg(buchen);
        // The banking dialog is not run modally; its pages are driven by the calls further down.
        dlg.Anzeigen = [](TOnlineBDlg&) { return int(QDialog::Accepted); };
        // None of these statements should lead to the cash dialog, so its appearance is reported
        // as a failure and the dialog is declined.
        dlg.Kasse().Anzeigen = [](TOnlBankKasseDlg&) {
            ADD_FAILURE() << "cash dialog shown";
            return int(QDialog::Rejected);
        };
        // The line nothing was found for: assigned to its account by hand, its text learned.
        dlg.Zuordnung().Anzeigen = [this](TOnlBONRKNRZuDlg& d) {
            // The handler acts on the page it finds: the first assigns the line to an account, the
            // second stores the text to be learned. A page other than these two is a failure.
            if (d.seite() == TOnlBONRKNRZuDlg::SeiteZuordnen) {
                ++m_zuordnungen;
                // Makes sure that the line waiting for an account is the expected one, before it
                // is assigned to m_lernKonto.
                EXPECT_TRUE(d.ZweckLabel->text().contains(m_lernText)) << d.ZweckLabel->text().toStdString();
                d.BERadio->setChecked(true);
                d.BEEdit->setText(KnrToKnrStr(m_lernKonto));
                // Called by hand because setting the text moves no focus, so the dialog would not
                // take up the account by itself.
                d.BEKontoVerlassen();
                zeige(d, QStringLiteral("02_zuordnung"));
                d.WeiterClick();
            } else if (d.seite() == TOnlBONRKNRZuDlg::SeiteLernen) {
                d.LernEdit->setText(m_lernText);
                zeige(d, QStringLiteral("02_lernen"));
                d.LernenClick();
            } else {
                ADD_FAILURE() << "assignment page " << d.seite();
                d.reject();
            }
            return d.result();
        };
        meldungen.clear();
        dlg.Vorbereiten();
        // All runs share one folder, so this also proves that a file from an earlier run is not
        // picked up again.
        EXPECT_EQ(dlg.MarkierteDateien().size(), 1) << datei.toStdString();
        dlg.BankListeWaehlen(bankNr);
        dlg.WeiterClick();
        EXPECT_EQ(dlg.seite(), TOnlineBDlg::SeiteVerbuchen) << meldungen.texts().join(u'|').toStdString();
        dlg.resize(1024, 768);
        meldungen.answer(mrYes);
        // Posts what can be assigned without a question; the Yes for its confirmation has been
        // queued just before.
        dlg.StapelBuchenClick();
        // The lines the batch leaves: payments where more than one item is open go through the
        // posting dialog's open items one by one, in the order of the statement.
        const QStringList offen = queryColumn(MainConnection(), QStringLiteral("SELECT NR FROM BAUSZUG940 WHERE BKONTOC = %1 AND GEBUCHT = 'N' "
                                                                                "ORDER BY DATUM, NR")
                                                                     .arg(bankNr));
        // The numbers were collected before the loop, because handling a line changes GEBUCHT and
        // with it the result of that query.
        for (const QString& nr : offen) {
            ASSERT_TRUE(dlg.ZeileWaehlen(nr.toInt())) << nr.toStdString();
            meldungen.clear();
            if (restSpaeter)
                dlg.SpaeterClick();
            else
                dlg.BuchenClick();
            // A line counts as done both when it is posted and when it is set aside; in either
            // case the flag has to read J.
            EXPECT_EQ(wert(QStringLiteral("SELECT GEBUCHT FROM BAUSZUG940 WHERE NR = %1").arg(nr)), QStringLiteral("J"))
                << nr.toStdString() << ": " << meldungen.texts().join(u'|').toStdString();
        }
        // Runs while the dialog still shows the finished statement, which kontoauszuegeBuchen uses
        // for a picture.
        if (danach)
            danach(dlg);
        dlg.Schliessen();
    }
    BankingModus = false;
}

// Builds a year of statements for both houses, split at June, and posts them in four runs. The
// split lets the second half prove that the text learned by hand in the first half is recognised
// without help.
void Jahr::kontoauszuegeBuchen()
{
    m_zuordnungen = 0;
    // Builds the code by which a payer is recognised: house 2, 'B' and unit 1 give
    // "//002B.001.00". 'B' stands for residents and 'E' for owners, as used below.
    const auto hausCode = [](int onr, char art, int enr) {
        return QStringLiteral("//%1%2.%3.00").arg(onr, 3, 10, QLatin1Char('0')).arg(QLatin1Char(art)).arg(enr, 3, 10, QLatin1Char('0'));
    };
    // Unit 1 transfers until November (December is drawn by direct debit), the part-payer unit 2
    // pays in full until September and part of October, unit 3 pays by standing order without a
    // code (recognised by hand once, then by its learned text), unit 4 pays every month.
    const QString dauerauftrag = QStringLiteral("Dauerauftrag Wohnung Cramer");
    m_lernText = dauerauftrag;
    m_lernKonto = bewohnerKonto(3);
    // Index 0 holds January to June, index 1 July to December.
    QList<Umsatz> miete[2], hausgeld[2];
    for (int monat = 1; monat <= 12; ++monat) {
        QList<Umsatz>& m = miete[monat > 6 ? 1 : 0];
        if (monat <= 11)
            m << Umsatz{tag(monat, 3), QStringLiteral("890,00"), QStringLiteral("Miete ") + hausCode(haus, 'B', 1), QStringLiteral("Paul Arnold")};
        if (monat <= 9)
            m << Umsatz{tag(monat, 3), QStringLiteral("720,00"), QStringLiteral("Miete ") + hausCode(haus, 'B', 2), QStringLiteral("Lea Brandt")};
        else if (monat == 10)
            m << Umsatz{tag(monat, 3), QStringLiteral("400,00"), QStringLiteral("Miete ") + hausCode(haus, 'B', 2), QStringLiteral("Lea Brandt")};
        // Unit 3's text lacks the code in January and from July to December, seven lines in all.
        // In February to June the code is present, so the first half holds just one unknown line
        // to assign by hand.
        m << Umsatz{tag(monat, 4), QStringLiteral("915,00"),
                    monat == 1 || monat > 6 ? dauerauftrag : QStringLiteral("Miete ") + hausCode(haus, 'B', 3), QStringLiteral("Jonas Cramer")};
        m << Umsatz{tag(monat, 5), QStringLiteral("700,00"), QStringLiteral("Miete ") + hausCode(haus, 'B', 4), QStringLiteral("Mara Dietz")};
        // Amounts and names by unit number, with index 0 unused. The amounts equal the dues
        // entered in wegAnlegen, so each payment settles its month exactly.
        static const char* betraege[] = {"", "310,00", "280,00", "285,00", "290,00"};
        static const char* namen[] = {"", "Klaus Ebert", "Ines Fuchs", "Otto Graf", "Rita Haas"};
        for (int enr = 1; enr <= kEinheiten; ++enr)
            hausgeld[monat > 6 ? 1 : 0] << Umsatz{tag(monat, 2), QString::fromLatin1(betraege[enr]),
                                                  QStringLiteral("Hausgeld ") + hausCode(weg, 'E', enr), QString::fromLatin1(namen[enr])};
    }
    // Closing balances in cents; the second half's statement has to open with what the first
    // half's closed with.
    qint64 standMiete = 0;
    qint64 standWeg = 0;
    for (int halbjahr = 0; halbjahr < 2; ++halbjahr) {
        bankingLauf(QStringLiteral("birkenhof_%1.sta").arg(halbjahr + 1),
                    mt940(QStringLiteral("70051003"), QStringLiteral("2200300400"), standMiete, miete[halbjahr]), bank,
                    [&](TOnlineBDlg& dlg) {
                        // The dialog is driven without being shown, so it is made visible just for
                        // the picture, and only if pictures are wanted.
                        if (halbjahr == 0 && bild) {
                            dlg.show();
                            zeige(dlg, QStringLiteral("02_banking"));
                            dlg.hide();
                        }
                    });
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        bankingLauf(QStringLiteral("weg_%1.sta").arg(halbjahr + 1),
                    mt940(QStringLiteral("70051003"), QStringLiteral("2200300500"), standWeg, hausgeld[halbjahr]), bankWeg, {});
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (halbjahr == 0) {
            // Checked between the halves, because the second run depends on this entry to
            // recognise the standing orders.
            EXPECT_EQ(wertMit(QStringLiteral("SELECT ONR || '/' || KNR FROM ONLBLERN WHERE LERNTEXT = :T"), dauerauftrag),
                      QStringLiteral("%1/%2").arg(haus).arg(bewohnerKonto(3)))
                << "the text learned";
        }
        // Only the euros before the comma are added, which is exact here since the amounts of
        // these lists end in ",00".
        for (const Umsatz& u : miete[halbjahr])
            standMiete += u.betrag.section(u',', 0, 0).toLongLong() * 100;
        for (const Umsatz& u : hausgeld[halbjahr])
            standWeg += u.betrag.section(u',', 0, 0).toLongLong() * 100;
    }
    MainConnection().commitRetaining();

    // Every line posted, the one unknown payer assigned by hand only once: the second half's
    // standing orders were recognised by the learned text.
    EXPECT_EQ(m_zuordnungen, 1);
    // 11 + 10 + 12 + 12 = 45 rent lines and 4 * 12 = 48 lines of dues make 93; 36,050 and 13,980
    // make 50,030.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(BETRAG) FROM BAUSZUG940 WHERE GEBUCHT = 'J' AND BKONTOC IN (%1, %2)").arg(bank).arg(bankWeg)),
              QStringLiteral("93 50030.00"));
    EXPECT_EQ(wertMit(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940 WHERE VZWECK1 = :T AND ONR = %1 AND KNR = %2 AND GEBUCHT = 'J'")
                          .arg(haus)
                          .arg(bewohnerKonto(3)),
                      dauerauftrag),
              QStringLiteral("7"));
    // The banks hold the money; what is open: unit 1's December (drawn by direct debit next), the
    // part-payer's rest of October and her November and December.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT NR || ' ' || KSTAND FROM BANKEN WHERE NR IN (%1, %2) ORDER BY NR").arg(bank).arg(bankWeg)),
              zeilen(QStringList{QStringLiteral("%1 36050.00").arg(bank), QStringLiteral("%1 13980.00").arg(bankWeg)}));
    // Unit 2 still owes 720 - 400 = 320 for October plus 720 each for November and December, 1,760
    // in all. Unit 1 owes its December of 890, and the other accounts are settled.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT ONR || '/' || KNR || ' ' || OPBETRAG FROM KONTEN WHERE (ONR = %1 AND KNR BETWEEN 100000 AND "
                                    "199999) OR (ONR = %2 AND KNR >= 200000) ORDER BY ONR, KNR")
                         .arg(haus)
                         .arg(weg)),
              zeilen(QStringList{QStringLiteral("%1/100100 890.00").arg(haus), QStringLiteral("%1/100200 1760.00").arg(haus),
                                 QStringLiteral("%1/100300 0.00").arg(haus), QStringLiteral("%1/100400 0.00").arg(haus),
                                 QStringLiteral("%1/200100 0.00").arg(weg), QStringLiteral("%1/200200 0.00").arg(weg),
                                 QStringLiteral("%1/200300 0.00").arg(weg), QStringLiteral("%1/200400 0.00").arg(weg)}));
}

// Draws unit 1's December by direct debit, checks the file byte by byte, posts December's
// statement and then the returned debit. It needs the state kontoauszuegeBuchen leaves, with
// exactly that one month open for the payer by direct debit.
void Jahr::lastschriftLauf()
{
    const QString ziel = ordner + QStringLiteral("/dtaus");
    ASSERT_TRUE(QDir().mkpath(ziel));
    {
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteString(kDtausIniSection, kDtausKeyDebits, ziel);
        ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 1);
    }
    Vars->Auswahl().Aendern({.objekt = haus, .einheit = 0});
    TLastSchrDlg dlg(1, false);
    dlg.DatumEdit->setDate(tag(12, 2));
    dlg.Vorbereiten();
    EXPECT_TRUE(dlg.GlaeubigerCBox->currentText().contains(QStringLiteral("Giro Birkenhof"))) << dlg.GlaeubigerCBox->currentText().toStdString();
    // The lower list holds the debits the run creates: unit 1's December.
    EXPECT_EQ(dlg.ObenListe->topLevelItemCount(), 0);
    // Unit 2 owes money too, but is not marked for direct debit, so only one entry may appear.
    ASSERT_EQ(dlg.UntenListe->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.SummeLabel->text().contains(QStringLiteral("890,00")), true) << dlg.SummeLabel->text().toStdString();
    dlg.show();
    zeige(dlg, QStringLiteral("02_lastschriften"));
    {
        ModalDriver driver;
        // The run asks one question in a window of its own, and it is answered with No.
        driver.then<TLastLiFragForm>([](TLastLiFragForm& f) { f.NeinBtn->click(); });
        meldungen.clear();
        dlg.AlleErstellenClick();
        pruefeDriver(driver, "direct debits");
    }
    EXPECT_TRUE(meldungen.saw(QStringLiteral("Ausgewählte Lastschriften wurden erstellt."))) << meldungen.texts().join(u'|').toStdString();

    // The file read back: the ordering account, one debit of unit 1 and the control sums.
    QFile f(ziel + u'/' + kDtausFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    // The file must consist of header, one debit and trailer. The exact size is checked first
    // because the cuts below rely on fixed positions.
    ASSERT_EQ(d.size(), kDtausShortRecord + kDtausLongRecord + kDtausShortRecord);
    const QByteArray a = d.left(kDtausShortRecord);
    const QByteArray c = d.mid(kDtausShortRecord, kDtausLongRecord);
    const QByteArray e = d.right(kDtausShortRecord);
    EXPECT_EQ(a.left(15), QByteArrayLiteral("0128ALK70051003"));
    EXPECT_EQ(a.mid(60, 10), QByteArrayLiteral("2200300400"));
    EXPECT_EQ(c.mid(4, 1), QByteArrayLiteral("C"));
    // The payer's bank code followed by the account filled up to ten digits: 70169614 and
    // 0004400501.
    EXPECT_EQ(c.mid(13, 18), QByteArrayLiteral("701696140004400501"));
    EXPECT_EQ(c.mid(44, 5), QByteArrayLiteral("05000"));
    EXPECT_EQ(c.mid(61, 18), QByteArrayLiteral("700510032200300400"));
    // The amount is in cents with leading zeros: 890.00 becomes 00000089000.
    EXPECT_EQ(c.mid(79, 11), QByteArrayLiteral("00000089000"));
    EXPECT_TRUE(c.mid(93, 27).startsWith("ARNOLD") || c.mid(93, 27).startsWith("PAUL ARNOLD")) << c.mid(93, 27).toStdString();
    EXPECT_EQ(e.left(5), QByteArrayLiteral("0128E"));
    EXPECT_EQ(e.mid(10, 7), QByteArrayLiteral("0000001"));
    // The trailer repeats sums over the debits: account numbers, bank codes and amounts. With a
    // single debit each sum equals that debit's own value.
    EXPECT_EQ(e.mid(30, 17), QByteArrayLiteral("00000000004400501"));
    EXPECT_EQ(e.mid(47, 17), QByteArrayLiteral("00000000070169614"));
    EXPECT_EQ(e.mid(64, 13), QByteArrayLiteral("0000000089000"));
    MainConnection().commitRetaining();

    // December's statement: the debit credited (a single debit has no collective), then it comes
    // back with the bank's fee.
    const QString zweck = QStringLiteral("Ruecklastschrift //%1B.001.00").arg(haus, 3, 10, QLatin1Char('0'));
    // section() cuts off the first word, so the credit carries the same payer code as the return.
    // The return is 893.00, the 890.00 drawn plus 3.00 bank fee.
    const QList<Umsatz> dezember{
        {tag(12, 6), QStringLiteral("890,00"), QStringLiteral("Lastschrift ") + zweck.section(u' ', 1), QStringLiteral("Paul Arnold"), false,
         QStringLiteral("171")},
        {tag(12, 12), QStringLiteral("893,00"), zweck, QStringLiteral("Paul Arnold"), true, QStringLiteral("009")},
    };
    // The credit is posted by the batch; the returned debit is set aside on the statement and
    // posted by hand through the posting dialog's returned-debit window.
    bankingLauf(QStringLiteral("birkenhof_12.sta"), mt940(QStringLiteral("70051003"), QStringLiteral("2200300400"), 3605000, dezember), bank,
                [](TOnlineBDlg&) {}, true);
    // The statement line was only set aside, so the return reaches the books through this call,
    // and the balances below hold after it.
    ruecklastschrift();
    // 36,050 + 890 - 893 = 36,047: in the end the bank is short of just the fee.
    EXPECT_EQ(wert(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = %1").arg(bank)), QStringLiteral("36047.00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 100100").arg(haus)), QStringLiteral("893.00"))
        << "December again with the fee charged on";
    EXPECT_EQ(wertMit(QStringLiteral("SELECT STATUS || ' ' || GEBUCHT FROM BAUSZUG940 WHERE VZWECK1 = :T"), zweck), QStringLiteral("10223 J"));
}

// Posts the returned debit by hand in the posting dialog, with a fee of 3.00 charged on to unit 1,
// and opens December's target again.
void Jahr::ruecklastschrift()
{
    TBuchenDlg buchen;
    buchen.BuchenVorbereiten();
    buchen.SetAnsicht(0);
    buchen.DatumBuchEdit->setText(QStringLiteral("12.12.%1").arg(kJahr));
    // Calls the date field's exit check directly, as the text was set without moving the focus.
    // The posting date has to be accepted before the return can be posted.
    ASSERT_TRUE(buchen.DatumBuchEditExit());
    ModalDriver driver;
    driver.then<TRueckLastDlg>([this](TRueckLastDlg& r) {
        r.SetKonto(bewohnerKonto(1), QStringLiteral("B.001.00 Arnold, Paul"));
        r.TextEdit->setText(QStringLiteral("Rücklastschrift Miete 12.%1 Arnold").arg(kJahr));
        r.GebuehrEdit->SetValue(3);
        r.FrageClick();
        zeige(r, QStringLiteral("02_ruecklastschrift"));
        // Clears what the question step reported, so the success message checked below comes from
        // the posting itself.
        meldungen.clear();
        r.BuchenClick();
        EXPECT_TRUE(meldungen.saw(QStringLiteral("durchgeführt"))) << meldungen.texts().join(u'|').toStdString();
    });
    // Unit 1 owes December again, split into its payment kinds as before.
    driver.then<TManSollBDlg>([](TManSollBDlg& m) {
        // The split has to match the unit's payment kinds from mietshausAnlegen: 640 + 160 + 90 =
        // 890.
        m.BetragEdit[1]->setText(QStringLiteral("640,00"));
        m.BetragEdit[2]->setText(QStringLiteral("160,00"));
        m.BetragEdit[3]->setText(QStringLiteral("90,00"));
        m.OkClick();
    });
    meldungen.clear();
    // A click on a disabled button does nothing in Qt, so this check names the reason, from the
    // tool tip, before the missing dialogs would.
    EXPECT_TRUE(buchen.RueckLastBtn->isEnabled()) << buchen.RueckLastBtn->toolTip().toStdString();
    buchen.RueckLastBtn->click();
    pruefeDriver(driver, "returned debit");
    // The fee is charged on to unit 1; as a fixed amount of the operating-cost statement it would
    // need a key on the fee account, which the template leaves out: the program says so.
    EXPECT_TRUE(meldungen.saw(QStringLiteral("Rücklastschriftgebühr 3,00 EUR auf Konto \"42250 Rücklastschriftgebühren\" als Ausgabe gebucht.")))
        << meldungen.texts().join(u'|').toStdString();
    MainConnection().commitRetaining();
}

// --- Step 3 ---------------------------------------------------------------------------------------

void Jahr::mahnliste()
{
    Vars->MahnTage1 = 10;
    Vars->Auswahl().Aendern({.objekt = haus, .einheit = 0});
    TMahnListDlg dlg;
    QStringList gedruckt;
    // Replaces the printing by noting the house, so no print job is started and the number of
    // calls can be checked.
    dlg.Drucken = [&gedruckt](const reports::BerichtKopf& k) { gedruckt << k.haus; };
    dlg.Vorbereiten(false);
    for (int i = 0; i < dlg.HausCBox->count(); ++i)
        if (dlg.HausCBox->itemText(i).startsWith(QStringLiteral("%1 ").arg(haus, 3, 10, QLatin1Char('0'))))
            dlg.HausCBox->setCurrentIndex(i);
    dlg.EinHausRButton->click();
    dlg.RadioButton4->click();
    ASSERT_EQ(dlg.Haus(), haus);
    const QAbstractItemModel* m = dlg.Grid->model();
    // This local list hides the helper functions of the same name in this method; it holds the
    // unit code from column 1 and the dunning level from column 3.
    QStringList zeilen;
    for (int r = 0; r < m->rowCount(); ++r)
        zeilen << m->index(r, 1).data().toString().trimmed() + u' ' + m->index(r, 3).data().toString();
    // A year back, both are at the last level by now.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("B.001.00 3"), QStringLiteral("B.002.00 3")}));
    // What the list sums: the part-payer's 1,760.00 and unit 1's 893.00.
    EXPECT_TRUE(dlg.SummeLabel->text().contains(QStringLiteral("2.653,00"))) << dlg.SummeLabel->text().toStdString();
    dlg.resize(1024, 768);
    dlg.show();
    zeige(dlg, QStringLiteral("03_mahnliste"));
    dlg.PrintBtnClick();
    EXPECT_EQ(gedruckt.size(), 1);
}

void Jahr::mahnbrief()
{
    // The letter goes to unit 2, account 100200, which still owes 1,760.00.
    const int teilzahler = bewohnerKonto(2);
    // The house brought its residents' dunning-fee account from its chart: nothing to choose first.
    ASSERT_EQ(wert(QStringLiteral("SELECT TRIM(K.KBEZ) FROM OBJEKTE O JOIN KONTEN K ON K.ONR = O.ONR AND K.KNR = O.BKTOMAHN "
                                  "WHERE O.ONR = %1").arg(haus)),
              QStringLiteral("Mahnkosten"));
    // The fee for the third level, the one mahnliste found for this account. It comes back as the
    // 7.50 in the posting checked at the end.
    Vars->MahnGeb3 = 7.5;
    Vars->MahnenAb = 0;
    // The balance is read before the letter, so the check at the end measures the fee alone and
    // does not depend on the amount already owed.
    const QString saldo = wert(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(haus).arg(teilzahler));

    // The letter call sites as the main window installs them; gone again afterwards.
    InstallBriefAufrufe(nullptr);
    // The guard also runs when an ASSERT leaves the method early, so no letter handler stays
    // installed for later tests.
    const auto ohneBriefe = qScopeGuard([] {
        MahnbriefCallSites().Mahnbrief = nullptr;
        TEStammDlg::callSites().Brief = nullptr;
        THStammDlg::callSites().Brief = nullptr;
        EigCallSites::instance().Brief = nullptr;
        ListenCallSites().Serienbrief = nullptr;
        ListenAktionsCallSites().Serienbrief = nullptr;
        LiefCallSites::instance().Brief = nullptr;
        ErhoehungsRundschreiben() = nullptr;
    });

    Vars->Auswahl().Aendern({.objekt = haus, .einheit = 0});
    TMahnListDlg liste;
    liste.Vorbereiten(true);
    for (int i = 0; i < liste.HausCBox->count(); ++i)
        if (liste.HausCBox->itemText(i).startsWith(QStringLiteral("%1 ").arg(haus, 3, 10, QLatin1Char('0'))))
            liste.HausCBox->setCurrentIndex(i);
    liste.EinHausRButton->click();
    liste.RadioButton3->click();
    ASSERT_TRUE(liste.BewBriefBtn->isEnabled()) << liste.BewBriefBtn->toolTip().toStdString();
    const QAbstractItemModel* m = liste.Grid->model();
    int zeile = -1;
    // The row is searched by unit code, since unit 1 is in the list as well and the position is
    // not assumed.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 1).data().toString().trimmed() == QStringLiteral("B.002.00"))
            zeile = r;
    ASSERT_GE(zeile, 0);
    liste.Grid->setCurrentIndex(m->index(zeile, 1));

    // These values are collected inside the handlers and checked after the dialogs have closed, so
    // they have to live outside them.
    QString pdf;
    QStringList empfaenger;
    bool mahnModus = false;
    ModalDriver driver;
    // The click on the letter button leads to the archive, where a new document is chosen, then to
    // the editor. Recipient and fee dialogs open from the editor's print action, while its handler
    // is still running, and are therefore queued after it.
    driver.then<TOpenDocDlg>([](TOpenDocDlg& archiv) { archiv.NeuClick(); });
    driver.then<TtxTvDlg>([&](TtxTvDlg& editor) {
        auto drucker = std::make_unique<RecordingTxPrinter>(ordner);
        // The editor takes over the printer; this pointer is kept to read its jobs and is used
        // only while the editor exists.
        RecordingTxPrinter* d = drucker.get();
        editor.setDrucker(std::move(drucker));
        // The name comes back in the question on closing, "Änderungen in Mahnung speichern?",
        // which is checked at the end.
        editor.bearbeitung().DocName = QStringLiteral("Mahnung");
        TxPart& body = editor.bearbeitung().Dokument.Body();
        body.InsertText(0, QStringLiteral("Guten Tag \nbitte begleichen Sie die offenen Beträge.\n"));
        // "Guten Tag " is ten characters long, so position 10 puts the name field behind the space
        // and before the line break. The printed text must then read "Guten Tag Brandt".
        const int feld = body.FieldInsert(10, QStringLiteral("«B-Name1»"));
        body.SetFieldData(feld, 4);
        editor.resize(1024, 768);
        editor.action(QStringLiteral("dxBarButtonSDDruckClick"))->trigger();
        // After the run the editor shows the recipient's values in the letter.
        zeige(editor, QStringLiteral("03_mahnbrief"));
        // Without a print job there is no last element to read; the count below then reports the
        // failure.
        if (!d->jobs.empty())
            pdf = d->jobs.back().file;
        EXPECT_EQ(d->jobs.size(), 1u);
        // The letter was printed, not kept: "No" to storing it.
        meldungen.answer(mrNo);
        editor.close();
    });
    driver.then<TAnWenDlg>([&](TAnWenDlg& a) {
        mahnModus = a.MahnModus;
        a.CheckBoxNachweis->setChecked(false);
        a.KauszugCheckBox->setChecked(false);
        a.BDstList->clearSelection();
        // Empties whatever the dialog proposes, so that only unit 2 is selected and moved across
        // afterwards.
        a.BExcAllBtn->click();
        for (int i = 0; i < a.BSrcList->count(); ++i)
            a.BSrcList->item(i)->setSelected(a.BSrcList->item(i)->text().contains(QStringLiteral("B.002.00")));
        a.BIncludeBtn->click();
        empfaenger = a.Ausgewaehlt();
        a.OKBtnClick();
    });
    // The fee as a target posting of the year's last day, not as a fixed amount of the statement.
    driver.then<TMahnGebStatusDlg>([](TMahnGebStatusDlg& d) {
        d.RadioButton2->setChecked(true);
        d.SollCheckBox->setChecked(true);
        d.FestbCheckBox->setChecked(false);
        // The year's last day keeps the fee inside the journey's year, whatever day the test runs.
        d.cxDateEdit1->setDate(tag(12, 31));
        d.OKBtnClick();
    });
    meldungen.clear();
    // Runs the whole chain of dialogs and returns when the editor has closed.
    liste.BewBriefBtnClick();
    pruefeDriver(driver, "dunning letter");
    EXPECT_TRUE(mahnModus);
    EXPECT_EQ(empfaenger.size(), 1) << empfaenger.join(u'|').toStdString();
    // Comparing the complete list, not just looking for one text, also shows that no warning or
    // error came up on the way.
    EXPECT_EQ(meldungen.texts(), QStringList{QStringLiteral("Änderungen in Mahnung speichern?")});

    // The letter as printed, and the fee of the last level owed by the part-payer.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Guten Tag Brandt"))) << text.toStdString();
    // The text comparison finds the fee by the start of its posting text, and rows with a split
    // number are left out. Exactly one line is expected, so a fee posted twice would fail here.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT KSOLL || ' ' || BETRAG || ' ' || DATUM FROM BUCHUNG WHERE ONRSOLL = %1 AND SPLITNR IS NULL "
                                    "AND TEXT STARTING WITH 'Mahngebühr'")
                         .arg(haus)),
              zeilen(QStringList{QStringLiteral("%1 7.50 %2-12-31").arg(teilzahler).arg(kJahr)}));
    // The subtraction is done in the database and cast to two decimals, so the difference is
    // compared as the exact text "7.50".
    EXPECT_EQ(wert(QStringLiteral("SELECT CAST(KBRUTTO - %1 AS NUMERIC(18,2)) FROM KONTEN WHERE ONR = %2 AND KNR = %3").arg(saldo).arg(haus).arg(teilzahler)),
              QStringLiteral("7.50"));
    // The dunning date is the day the letter is written, so it is compared with today's date and
    // not with a day in the journey's year.
    EXPECT_EQ(wert(QStringLiteral("SELECT MAHNDATUM FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(haus).arg(teilzahler)),
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    MainConnection().commitRetaining();
}

} // namespace kovaro::test
