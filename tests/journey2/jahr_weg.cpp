// The owners' association's year: its budget plan and house money, the reserves with their
// interest and statement, the owners' statements, and the owners' meeting.

#include "journey/reise.h"
#include "journey2/jahr.h"
#include "journey2/jahr_teil2.h"

#include "association/rueck_abrechnung.h"
#include "association/ui/e_wipl_ges_dlg.h"
#include "association/ui/geld_anpassung_dlg.h"
#include "association/ui/rl_zinsen_dlg.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "association/ui/rueck_l_dlg.h"
#include "association/ui/ruecklagen_assistent.h"
#include "association/ui/ver_auswertung_dlg.h"
#include "association/ui/wipl_assistent_dlg.h"
#include "association/ui/ver_liste_dlg.h"
#include "association/ui/vers_dat_dlg.h"
#include "association/ui/vers_step_dlg.h"
#include "association/ui/vers_themen_dlg.h"
#include "association/versammlung.h"
#include "bookkeeping/ui/be_liste_dlg.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/ui/number_edit.h"
#include "reports/report_captions.h"
#include "statements/abr_bericht_geraet.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {

/// The archive's folder "WEG" of a new installation, where the owners' statements are filed.
constexpr int kOrdnerWeg = 50002;

// Returns the first column of the query's first row as text. A query without a row yields the
// marker text "<keine Zeile>", so a comparison with an expected amount fails with a readable
// message instead of reading from an empty list.
QString wegWert(const QString& sql)
{
    const QStringList c = queryColumn(MainConnection(), sql);
    return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
}

// Checks that each dialog handler queued on the driver has run and that no other dialog came up.
// Call it after the click that opens the dialogs, while the driver still exists. A driver without
// handlers, named `waechter` in the steps below, thus checks that no modal dialog opened at all.
// The checks are EXPECTs, so the step goes on after a failure.
void wegDriverPruefen(const ModalDriver& driver, const char* schritt)
{
    EXPECT_EQ(driver.pending(), 0) << schritt;
    EXPECT_TRUE(driver.unexpected().isEmpty()) << schritt << ": " << driver.unexpected().join(u',').toStdString();
}

/// The lists' data module the prints read, as the program block makes it (unless the year has it).
struct ListenModul
{
    ListenModul()
    {
        // An existing module is left alone and `eigenes` stays null, which is how the destructor
        // knows whether the module is its own. Main_DM must exist by now, since the new module is
        // built on it.
        if (!U1_DM)
            U1_DM = eigenes = new TU1_DM(*Main_DM);
    }
    ~ListenModul()
    {
        // Only a module made by this object is deleted. The global pointer is cleared with it so
        // that a later ListenModul creates a fresh one instead of taking over a deleted one.
        if (eigenes) {
            delete eigenes;
            U1_DM = nullptr;
        }
    }
    // A copy would carry the same `eigenes` and delete the module a second time.
    ListenModul(const ListenModul&) = delete;
    ListenModul& operator=(const ListenModul&) = delete;
    // Null while the module in U1_DM belongs to somebody else.
    TU1_DM* eigenes = nullptr;
};

/// Prints through the wizard's report component with the shipped layout `nr` into `pdf`; its text.
QString versammlungDrucken(TVersStepDlg& dlg, const QString& nr, const QString& pdf, const std::function<void()>& start)
{
    // The old file goes first: if printing fails, the text of an earlier run must not be read back
    // and pass the checks.
    QFile::remove(pdf);
    // The ASSERT macros return from the enclosing function and need it to return void, so the
    // printing sits in this lambda. A failure in it leaves only the lambda; the function still
    // goes on to read the PDF.
    const auto ausgeben = [pdf, nr](reports::ReportEngine& engine) {
        QFile f(QStringLiteral(":/data/reports/layouts/") + nr + QStringLiteral(".qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        ASSERT_TRUE(pages) << error.toStdString();
        ASSERT_TRUE(reports::PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
    };
    // The wizard hands its filled engine to this hook, which prints the given layout straight to
    // the PDF.
    dlg.Berichtsauswahl = [&](const QString&, reports::ReportEngine& engine) { ausgeben(engine); };
    start();
    // The hook refers to the local `ausgeben`, which ends with this function, so it must not stay
    // installed in the dialog.
    dlg.Berichtsauswahl = nullptr;
    return pdfText(pdf);
}

} // namespace

// --- Step 5 ---------------------------------------------------------------------------------------

namespace {

/// A shipped layout of a report kind of the reserves statement through the window's component
/// into a PDF in `ordner`; its text.
QString ruecklagenDrucken(TRueckLDlg& dlg, const QString& typ, bool eigener, const reports::BerichtKopf& kopf, const QString& ordner)
{
    // Report kind to layout number: for example "TEinzRueckLDlg" prints with 864.qr2. A new report
    // kind needs its entry here, otherwise the print counts as a failure.
    static const std::map<QString, QString> dateien = {
        {QStringLiteral("TRueckLDlg"), QStringLiteral("862")},     {QStringLiteral("TRueckLBGHNEUDlg"), QStringLiteral("863")},
        {QStringLiteral("TEinzRueckLDlg"), QStringLiteral("864")}, {QStringLiteral("TEinzRueckLBGHNEUDlg"), QStringLiteral("865")},
        {QStringLiteral("TEinzRueckLBeschDlg"), QStringLiteral("866")}};
    const auto datei = dateien.find(typ);
    if (datei == dateien.end()) {
        ADD_FAILURE() << "unknown report kind " << typ.toStdString();
        return QString();
    }
    QFile f(QStringLiteral(":/data/reports/layouts/") + datei->second + QStringLiteral(".qr2"));
    // EXPECT rather than ASSERT, because this function returns a QString and ASSERT works only in
    // functions returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << typ.toStdString();
    reports::ReportEngine plain(reports::dataModuleDatasets());
    reports::SetUpReportComponent(plain);
    // With `eigener` the window's own report component prints, otherwise the plain engine over the
    // data module's datasets. Both are driven the same way from here on.
    reports::ReportEngine& engine = eigener ? dlg.ReportDesignerDialog1() : plain;
    engine.kopf = kopf;
    QString fehler;
    const auto seiten = engine.prepare(QString::fromUtf8(f.readAll()), &fehler);
    EXPECT_TRUE(seiten) << fehler.toStdString();
    // Without pages there is nothing to write. The failure is already recorded, and the empty text
    // lets the callers' checks for contents fail as well.
    if (!seiten)
        return QString();
    // The file is named after the report kind, so a second print of the same kind into the same
    // folder replaces the first.
    const QString pdf = ordner + u'/' + typ + QStringLiteral(".pdf");
    EXPECT_TRUE(reports::PageRenderer::writePdf(*seiten, pdf, &fehler)) << fehler.toStdString();
    return pdfText(pdf);
}

} // namespace

// The steps build on each other: the plan sets the planned addition, the proposals become house
// money, the fixed-term account must exist before interest and addition are posted to it, and the
// addition's amount comes from the reserve check. Only then do the reserves statement and the
// owners' letters have stored figures to be compared with. An ASSERT directly in this function
// ends the whole step; one inside a lambda ends just that lambda.
void gemeinschaftsJahr(Jahr& jahr)
{
    const int onr = jahr.weg;
    // Declared before the dialogs, so it is destroyed after them and the lists' data module is
    // there for as long as they can print.
    ListenModul listen;
    ASSERT_TRUE(Vars->Auswahl().Waehlen(MainConnection(), onr));
    // The house's position with the lowest number is used throughout: `p.kzuf` is the account on
    // which the addition is planned and debited, `p.knrp` the reserve account it is credited to.
    const std::optional<RueckLPosition> position =
        RueckLPosition::Lesen(MainConnection(), int(queryInt(MainConnection(), QStringLiteral("SELECT MIN(NR) FROM RUECKPOS WHERE ONR = %1").arg(onr))));
    ASSERT_TRUE(position.has_value()) << "an association house has its reserve position";
    const RueckLPosition& p = *position;
    // Stays at "0.00" when the reserve check below raises no notice; then no addition is posted.
    QString zufuehrung = QStringLiteral("0.00"); // booked as the owners paid it
    // Kept as text with two decimals because it is compared with the stored amount as the query
    // returns it.
    const QString plan = QStringLiteral("1200.00");

    // --- The budget plan of the year and the new house money ---
    TWiplZeitDlg zeitraum;
    // The global points to a local dialog for the time the wizard runs and is set back to null
    // once the wizard is gone.
    WiplZeitDlg = &zeitraum;
    Vars->AbrModus = 4;
    {
        TWIPLStepDlg assistent;
        assistent.Vorbereiten();
        assistent.resize(1024, 768);
        assistent.show();
        // Step 2: the planned amounts; the reserve addition is planned at 1,200.00.
        {
            ModalDriver driver;
            driver.then<TEWiplGesDlg>([&](TEWiplGesDlg& d) {
                QAbstractItemModel* m = d.EigGrid->model();
                // The account's row is found by its number in column 0, as its place in the grid
                // is not fixed. -1 means not found, and the ASSERT then leaves the handler before
                // anything is entered or confirmed.
                int zeile = -1;
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m->index(r, 0).data().toString() == QString::number(p.kzuf))
                        zeile = r;
                ASSERT_GE(zeile, 0) << "the reserve addition account is planned on the owners' page";
                EXPECT_TRUE(m->setData(m->index(zeile, 4), Reise::geld(plan), Qt::EditRole));
                d.OKBtnClick();
            });
            assistent.KostenButton->click();
            wegDriverPruefen(driver, "planned amounts");
        }
        EXPECT_EQ(wegWert(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf)), plan);
        // Step 4: every owner's plan through the statement front end.
        {
            ModalDriver driver;
            driver.then<TAbrAuswDlg>([](TAbrAuswDlg& a) {
                a.IncAllBtn->click();
                a.OKBtn->click();
            });
            // Cleared before the click, so that the text shown with a failure below holds only
            // this step's messages.
            jahr.meldungen.clear();
            assistent.EinzWPButton->click();
            wegDriverPruefen(driver, "owners' plans");
        }
        // Read before the next step takes the proposals over. Each line is account number, blank
        // and amount with two decimals, for instance "200001 250.00", the same form the owners'
        // records are read in afterwards.
        const QStringList vorschlaege = queryColumn(
            MainConnection(), QStringLiteral("SELECT KNR || ' ' || CAST(BETRAG AS NUMERIC(18,2)) FROM NKANPASS WHERE ONR = %1 AND ART = 3 ORDER BY KNR")
                                  .arg(onr));
        ASSERT_FALSE(vorschlaege.isEmpty()) << jahr.meldungen.texts().join(u'|').toStdString();
        // Step 5: the proposals become the owners' new house money.
        {
            ModalDriver driver;
            driver.then<TGeldAnpDlg>([&](TGeldAnpDlg& g) {
                // Both options are switched off because the comparison below expects every
                // proposal unchanged in the owner's record, to the cent.
                g.SpitzeCheckBox->setChecked(false);
                g.AnpassCheckBox->setChecked(false);
                g.AnpassenBtn->click();
                g.AbbruchBtn->click();
            });
            jahr.meldungen.clear();
            // The answer has to be waiting before the click, since the question is asked while the
            // click is still being handled.
            jahr.meldungen.answer(mrYes);
            assistent.NeuHausgeldButton->click();
            wegDriverPruefen(driver, "new house money");
        }
        EXPECT_TRUE(jahr.meldungen.saw(QStringLiteral("Die neuen Vorauszahlungen wurden in den Stammdaten der Wohnungen angepasst.")))
            << jahr.meldungen.texts().join(u'|').toStdString();
        // The owners' amounts in the form and order of the proposals, so the two lists must match
        // line by line. The EXISTS limits them to owners with a proposal; others would make the
        // lists differ in length.
        EXPECT_EQ(queryColumn(MainConnection(), QStringLiteral("SELECT E.KNR || ' ' || CAST(E.Z1 AS NUMERIC(18,2)) FROM EIGENTUEMER E WHERE E.ONR = %1 "
                                                               "AND EXISTS (SELECT 1 FROM NKANPASS N WHERE N.ONR = E.ONR AND N.KNR = E.KNR AND N.ART = 3) "
                                                               "ORDER BY E.KNR")
                                                    .arg(onr)),
                  vorschlaege);
    }
    WiplZeitDlg = nullptr;

    // --- The reserves: a fixed-term account, the interest, the year's addition ---
    const int festgeld = 1520;
    {
        // No handler is queued: saving the account must not open any modal dialog.
        ModalDriver waechter;
        TRueckKtoEdDlg ed;
        ed.Haus = onr;
        ed.RueckPos = p.nr;
        ed.BeginNew();
        ed.BezEdit->setText(QStringLiteral("Festgeld Rücklage"));
        ed.KnrEdit->setText(QString::number(festgeld));
        ed.KontoEdit->setText(QStringLiteral("9988776655"));
        // Stands in for the bank selection and returns true for "chosen", so the click below fills
        // in the bank without a selection window.
        ed.BankWaehlen = [](QString& bank, QString& blz) {
            bank = QStringLiteral("Musterbank München");
            blz = QStringLiteral("70099990");
            return true;
        };
        ed.BankAendernClick();
        ed.show();
        jahr.meldungen.clear();
        ed.SpeichernClick();
        // ASSERT, because the interest and the addition are both posted to this account and cannot
        // work without it.
        ASSERT_EQ(ed.result(), QDialog::Accepted) << jahr.meldungen.texts().join(u'|').toStdString();
        wegDriverPruefen(waechter, "reserve bank account");
    }
    // The year's addition through the posting dialog's reserve wizard: to the reserve and from the
    // house money's bank onto the fixed-term account.
    const auto zufuehrungBuchen = [&](double betrag) {
        // The hook that extends the posting dialog is global. It is saved here and put back after
        // the inner block, when the dialog has been destroyed, so later posting dialogs are
        // unaffected.
        const auto vorher = BuchenDlgErweitern();
        BuchenDlgErweitern() = [](TBuchenDlg& b) { RuecklagenAssistentEinrichten(b); };
        {
            TBuchenDlg dlg;
            dlg.BuchenVorbereiten();
            dlg.SetAnsicht(1);
            dlg.DatumBuchEdit->setText(QDate(Jahr::kJahr, 12, 15).toString(QStringLiteral("dd.MM.yyyy")));
            // Setting the text in code does not make the field lose the focus, so its exit
            // handling is called by hand to have the date checked and taken over.
            EXPECT_TRUE(dlg.DatumBuchEditExit());
            ModalDriver driver;
            // The wizard's defaults are checked first: right house, addition chosen, addition
            // account preset. Then both postings are ticked with the same amount, the addition
            // itself and the transfer of the money to the fixed-term account.
            driver.then<TRLBuchenDlg>([&](TRLBuchenDlg& w) {
                EXPECT_EQ(w.Haus, onr);
                EXPECT_TRUE(w.ZufRadio->isChecked());
                EXPECT_EQ(w.Buchungskonto, p.kzuf);
                w.Buch1CBox->setChecked(true);
                w.Buch2CBox->setChecked(true);
                w.Betrag1Edit->SetValue(betrag);
                w.Betrag2Edit->SetValue(betrag);
                jahr.meldungen.clear();
                w.BuchenClick();
                EXPECT_EQ(w.result(), QDialog::Accepted) << jahr.meldungen.texts().join(u'|').toStdString();
            });
            dlg.RuecklagenBtn->click();
            wegDriverPruefen(driver, "reserve addition");
        }
        BuchenDlgErweitern() = vorher;
        // Exactly two postings must match: one from the addition account to the reserve account,
        // and one debiting the fixed-term account. The interest is dated 31 December, so the date
        // of the 15th keeps it out of the count.
        EXPECT_EQ(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = %1 AND DATUM = '%2-12-15' AND "
                                                            "BETRAG = %3 AND ((KSOLL = %4 AND KHABEN = %5) OR KSOLL = %6)")
                                                 .arg(onr)
                                                 .arg(Jahr::kJahr)
                                                 .arg(betrag, 0, 'f', 2)
                                                 .arg(p.kzuf)
                                                 .arg(p.knrp)
                                                 .arg(festgeld)),
                  2)
            << "the addition and the money moved to the fixed-term account";
    };
    {
        ModalDriver waechter;
        TBuchRLZinsenDlg zinsen(p.nr);
        zinsen.Haus = onr;
        zinsen.Rla = festgeld;
        zinsen.Rlp = p.knrp;
        // House, accounts and date are set before BeginNew, which starts the entry for them.
        zinsen.Datum = QDate(Jahr::kJahr, 12, 31);
        zinsen.BeginNew();
        zinsen.TextCBox->setEditText(QStringLiteral("Zinsen %1").arg(Jahr::kJahr));
        // Interest of 18.40 less 4.85 tax withheld leaves 13.55. The two amounts are looked for
        // separately in the printed statement below, so a change here must be made there too.
        zinsen.BetragEdit[1]->SetValue(18.40);
        zinsen.BetragEdit[2]->SetValue(-4.85);
        zinsen.UpdateSumme();
        zinsen.show();
        jahr.meldungen.clear();
        zinsen.OkClick();
        ASSERT_EQ(zinsen.result(), QDialog::Accepted) << jahr.meldungen.texts().join(u'|').toStdString();
        wegDriverPruefen(waechter, "interest");
    }
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());

    // --- The reserves statement of the year: its balances are the stored ones ---
    const QString ende = QStringLiteral("'%1-12-31'").arg(Jahr::kJahr);
    const auto saldo = [&](int knr, int vorzeichen) {
        // Debits less credits up to the year's end, fetched in whole cents because queryInt
        // returns an integer. With no debits and credits of 1,213.55 the query gives -121355; the
        // sign -1 and the division by 100 make it "1213.55". COALESCE turns a side without
        // postings into 0, as NULL would otherwise swallow the other side.
        return QString::number(double(vorzeichen) *
                                   double(queryInt(MainConnection(),
                                                   QStringLiteral("SELECT CAST(((SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG WHERE ONRSOLL = %1 "
                                                                  "AND KSOLL = %2 AND DATUM <= %3) - (SELECT COALESCE(SUM(BETRAG), 0) FROM "
                                                                  "BUCHUNG WHERE ONRHABEN = %1 AND KHABEN = %2 AND DATUM <= %3)) * 100 AS BIGINT) "
                                                                  "FROM RDB$DATABASE")
                                                       .arg(onr)
                                                       .arg(knr)
                                                       .arg(ende))) /
                                   100,
                               'f', 2);
    };
    // The reserve is a liability: its balance is on the credit side. The stored balance is the
    // sum over its postings.
    const auto ruecklage = [&] {
        // Each call also checks the stored balance against the postings, so using the value in a
        // comparison below repeats that check at that point.
        const QString summe = saldo(p.knrp, -1);
        EXPECT_EQ(wegWert(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.knrp)), summe);
        return summe;
    };
    // The window on the journey's year, the interest and the tax withheld both counting: the
    // statement then ends on the reserve account's balance.
    const auto vorbereiten = [&](TRueckLDlg& dlg) {
        if (!dlg.Vorbereiten())
            return false;
        // setDate does not emit editingFinished, which Qt sends only when the user leaves the
        // field or presses Enter. It is emitted by hand so that the window reacts to the new
        // period.
        dlg.VonEdit->setDate(QDate(Jahr::kJahr, 1, 1));
        emit dlg.VonEdit->editingFinished();
        dlg.BisEdit->setDate(QDate(Jahr::kJahr, 12, 31));
        emit dlg.BisEdit->editingFinished();
        dlg.PosCheck[0]->setChecked(true);
        dlg.PosCheck[1]->setChecked(true);
        // Computed last, when the period and both positions are set.
        dlg.ComputeBalances();
        return true;
    };
    // The reserve check compares the addition the owners paid with their house money with the
    // booked one: nothing is booked yet, so it names what to book.
    {
        ModalDriver waechter;
        TRueckLDlg dlg;
        bool gedruckt = false;
        dlg.BerichtDrucken = [&](const QString&, bool, const reports::BerichtKopf&) { gedruckt = true; };
        // -1 marks that the notice never came. It cannot be confused with a real result of 0.
        double ist = -1, gebucht = -1;
        // Returning false declines to go on, so the print must not happen; `gedruckt` proves that
        // below.
        dlg.Hinweis = [&](const QString&, double i, double g, double) {
            ist = i;
            gebucht = g;
            return false;
        };
        ASSERT_TRUE(vorbereiten(dlg)) << jahr.meldungen.texts().join(u'|').toStdString();
        dlg.JahresRadio->setChecked(true);
        dlg.PrintRuecklagen();
        dlg.done(QDialog::Rejected);
        wegDriverPruefen(waechter, "reserve check");
        // With a notice, the amount the owners paid becomes the addition to post: 300.0 turns into
        // "300.00". Without one, the values are still -1 and there is nothing to check or to post.
        if (ist >= 0) {
            EXPECT_FALSE(gedruckt) << "nothing printed after the notice";
            EXPECT_EQ(gebucht, 0.0);
            zufuehrung = QString::number(ist, 'f', 2);
        }
    }
    // Posted after the checking window has been closed and before a new one is prepared, so the
    // second window computes from the postings including the addition.
    if (zufuehrung != QStringLiteral("0.00"))
        zufuehrungBuchen(zufuehrung.toDouble());
    {
        ModalDriver waechter;
        TRueckLDlg dlg;
        QMap<QString, QString> gedruckt;
        // This time the report is really printed. The texts are kept by report kind, so the sizes
        // checked below count different kinds, not calls.
        dlg.BerichtDrucken = [&](const QString& typ, bool eigener, const reports::BerichtKopf& kopf) {
            gedruckt[typ] = ruecklagenDrucken(dlg, typ, eigener, kopf, jahr.ordner);
        };
        ASSERT_TRUE(vorbereiten(dlg)) << jahr.meldungen.texts().join(u'|').toStdString();
        dlg.resize(1024, 768);
        dlg.show();
        jahr.zeige(dlg, QStringLiteral("05_ruecklagenabrechnung"));
        dlg.JahresRadio->setChecked(true);
        // After the posting, paid and booked addition must agree, so a notice is now a failure.
        dlg.Hinweis = [&](const QString& konto, double i, double g, double) {
            ADD_FAILURE() << "the reserve check still differs on " << konto.toStdString() << ": " << i << " / " << g;
            return false;
        };
        dlg.ComputeBalances();
        // The same balance is checked in several places: the window's label, the position's stored
        // closing balance, the account's stored balance and the sum over the postings.
        EXPECT_EQ(dlg.EndstandLabel->text(), Reise::geld(ruecklage()));
        EXPECT_EQ(wegWert(QStringLiteral("SELECT ENDSTAND FROM RUECKPOS WHERE NR = %1").arg(p.nr)), ruecklage());
        // Emptied so that the count after the next line covers only this print.
        gedruckt.clear();
        dlg.PrintRuecklagen();
        ASSERT_EQ(gedruckt.size(), 1) << jahr.meldungen.texts().join(u'|').toStdString() << " / "
                                      << waechter.unexpected().join(u',').toStdString();
        const QString text = gedruckt.first();
        for (const QString& s : {Reise::geld(ruecklage()), Reise::geld(zufuehrung), QStringLiteral("Zinsen %1").arg(Jahr::kJahr), QStringLiteral("18,40"),
                                 QStringLiteral("-4,85")})
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

        // Every owner's share of it, one statement each.
        const QStringList eigentuemer = queryColumn(
            MainConnection(), QStringLiteral("SELECT ONR || '_' || KNR FROM EIGENTUEMER WHERE ONR = %1 AND EZENDE IS NULL ORDER BY KNR").arg(onr));
        // An empty selection would leave the single statements below with nothing to show.
        ASSERT_FALSE(eigentuemer.isEmpty());
        dlg.EinzelRadio->setChecked(true);
        // Stands in for the selection window: all current owners, given as house and account
        // number joined by an underscore, without the additional proof.
        dlg.EigentuemerWahl = [&](const QDate&, QStringList& auswahl, bool& nachweis) {
            auswahl = eigentuemer;
            nachweis = false;
            return true;
        };
        gedruckt.clear();
        dlg.PrintRuecklagen();
        ASSERT_EQ(gedruckt.size(), 1) << jahr.meldungen.texts().join(u'|').toStdString();
        const QString einzeln = gedruckt.first();
        EXPECT_TRUE(einzeln.contains(QStringLiteral("Einzel-Rücklagenabrechnung"))) << einzeln.toStdString();
        // The house's whole reserve must appear in the owners' statements too, as the figure each
        // share is taken from.
        EXPECT_GE(einzeln.count(Reise::geld(ruecklage())), 1) << einzeln.toStdString();
        dlg.done(QDialog::Accepted);
        wegDriverPruefen(waechter, "reserves statement");
    }
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());

    // --- The owners' statements: run, each owner's letter filed as PDF and read back ---
    QMap<int, QString> briefe;
    // Stays 0 if the dispatch window never opens, which the check for mode 2 below then reports.
    int gedruckterModus = 0;
    {
        QMap<int, QString> dateien;
        const AbrVersand ablegen = nachweiseAblegen(jahr, kOrdnerWeg, QStringLiteral("hausgeldabrechnung"), QStringLiteral("05_versand"), dateien);
        // The handler notes what the run is about to print and then lets `ablegen` file the
        // letters, which fills `dateien`.
        wegAbrechnungLaufen(jahr, [&](TAbrEMailFaxDruckenDlg& d) {
            gedruckterModus = d.Vorlage.abrModus;
            EXPECT_EQ(d.BerichtTyp, QStringLiteral("TEBGetrennt"));
            ablegen(d);
        });
        // The files are read back into text by account number, so the checks below look at what
        // was really written and not at the data sent to the printer.
        for (auto it = dateien.begin(); it != dateien.end(); ++it)
            briefe.insert(it.key(), pdfText(it.value()));
        if (!dateien.isEmpty())
            briefZeigen(jahr, dateien.first(), QStringLiteral("05_hausgeldabrechnung_brief"));
    }
    // Stops here if an ASSERT failed in one of the lambdas or helpers before, as those left only
    // their own function. Checking letters from a broken run would just bury the first cause.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(gedruckterModus, 2) << jahr.meldungen.texts().join(u'|').toStdString();
    const QStringList eigentuemerKonten =
        queryColumn(MainConnection(), QStringLiteral("SELECT KNR FROM EIGENTUEMER WHERE ONR = %1 AND EZENDE IS NULL ORDER BY KNR").arg(onr));
    ASSERT_EQ(briefe.size(), eigentuemerKonten.size()) << "one letter for every current owner";
    // An amount of the owner's statement row, brought into the form the letters print.
    // NUMERIC(18,2) fixes two decimals so that the text can be found in the letter.
    const auto betrag = [&](int knr, const QString& spalte) {
        // The column names come from the list below.
        return Reise::geld(wegWert(QStringLiteral("SELECT CAST(%1 AS NUMERIC(18,2)) FROM NKMASTER WHERE ONR = %2 AND KNR = %3").arg(spalte).arg(onr).arg(knr)));
    };
    for (auto it = briefe.begin(); it != briefe.end(); ++it) {
        const int knr = it.key();
        const QString& text = it.value();
        EXPECT_TRUE(eigentuemerKonten.contains(QString::number(knr))) << knr;
        const QString name = wegWert(QStringLiteral("SELECT TRIM(NAME) FROM NKMASTER WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
        // The sign decides which wording is expected. A stored result below zero needs "Ihre
        // Nachzahlung:" and the amount without its minus; zero or more needs "Ihr Guthaben:".
        const QString ergebnis = betrag(knr, QStringLiteral("GESERG"));
        // The owner's part of the reserve and the other amounts as stored for the statement row;
        // a credit and a back payment both print unsigned.
        for (const QString& s :
             QStringList{QStringLiteral("Hausgeldabrechnung"), name, QStringLiteral("darin Zuführung zur Instandhaltungsrücklage:"),
              betrag(knr, QStringLiteral("ENTRL_ANTEIL")) + QStringLiteral(" €"), QStringLiteral("Summe Ihrer Kosten:"),
              betrag(knr, QStringLiteral("HAUSGANT")) + QStringLiteral(" €"), betrag(knr, QStringLiteral("HAUSGVZ")) + QStringLiteral(" €"),
              (ergebnis.startsWith(u'-') ? QStringLiteral("Ihre Nachzahlung:") : QStringLiteral("Ihr Guthaben:")),
              QString(ergebnis).remove(u'-') + QStringLiteral(" €"), betrag(knr, QStringLiteral("HAUSGGES"))})
            EXPECT_TRUE(text.contains(s)) << knr << ": " << s.toStdString() << "\n" << text.toStdString();
    }
    // The owners' shares of the planned reserve addition make up the addition the plan of the year
    // names for the house.
    EXPECT_EQ(wegWert(QStringLiteral("SELECT CAST(SUM(WEG_ZUF_GES_SOLL) AS NUMERIC(18,2)) FROM NKMASTER WHERE ONR = %1 AND KNR >= 200000").arg(onr)),
              wegWert(QStringLiteral("SELECT CAST(KWBRUTTO AS NUMERIC(18,2)) FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf)));
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());
}

// --- Step 6 ---------------------------------------------------------------------------------------

void eigentuemerversammlung(Jahr& jahr)
{
    const int onr = jahr.weg;
    ListenModul listen;
    ASSERT_TRUE(Vars->Auswahl().Waehlen(MainConnection(), onr));
    // DISTINCT counts people, not flats: somebody who owns two flats under one EIGNR counts once,
    // just as there is one participant and one ballot for each.
    const int eigentuemer = int(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(DISTINCT EIGNR) FROM EIGENTUEMER WHERE ONR = %1 "
                                                                          "AND EIGNR > 0 AND EZENDE IS NULL")
                                                               .arg(onr)));
    // The ballots below need one no, one abstention and at least one yes.
    ASSERT_GE(eigentuemer, 3);
    const QDate tag(Jahr::kJahr, 11, 20);

    // One wizard serves all the steps. It keeps the meeting created in the first one, which
    // agenda, ballots, print and resolutions then work on.
    TVersStepDlg assistent;
    assistent.resize(1024, 768);
    assistent.show();

    // Step 1 of the wizard: a new meeting from the list, with every owner as participant.
    {
        // The windows open inside one another: the list opens the meeting's data, and that opens
        // the participants. All handlers must therefore be queued before the one click that starts
        // the chain, in the order in which the windows appear.
        ModalDriver driver;
        driver.then<TVerListeDlg>([&](TVerListeDlg& liste) {
            liste.btnNeuClick();
            liste.OKBtnClick();
        });
        driver.then<TVersDatDlg>([&](TVersDatDlg& d) {
            d.NummerEdit->setText(QStringLiteral("1"));
            d.VerartEdit->setText(QStringLiteral("ordentliche Eigentümerversammlung"));
            // The votes count the co-ownership shares (key 50 of the house).
            const int mea = d.SchluesselCBox->findText(QStringLiteral("50 - "), Qt::MatchStartsWith);
            // If the house has no such key, the handler ends here without saving, and the meeting
            // check after the list fails.
            ASSERT_GE(mea, 0);
            d.SchluesselCBox->setCurrentIndex(mea);
            d.VerstrEdit->setText(QStringLiteral("Gemeindesaal, Lilienallee 2"));
            d.VerplzortEdit->setText(QStringLiteral("80020 München"));
            d.VerdatEdit->setDate(tag);
            d.VerzeitEdit->setText(QStringLiteral("18:30"));
            d.TeilnehmerBtnClick();
            // Cleared directly before saving, so the next check sees only what saving has to say;
            // a complete meeting must be saved without any message.
            jahr.meldungen.clear();
            d.OKBtnClick();
            EXPECT_TRUE(jahr.meldungen.texts().isEmpty()) << jahr.meldungen.texts().join(u'\n').toStdString();
        });
        driver.then<TBEListeDlg>([](TBEListeDlg& d) {
            d.MoveAll(true);
            d.DruckenClick();
        });
        assistent.btnNeuClick();
        wegDriverPruefen(driver, "meeting list");
    }
    // ASSERTs, because every later query and step relies on meeting 1 of this house.
    ASSERT_EQ(assistent.AktVersammlung().ONR, onr);
    ASSERT_EQ(assistent.AktVersammlung().VERNR, 1);
    EXPECT_EQ(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM VEREIG WHERE ONR = %1 AND VERNR = 1").arg(onr)), eigentuemer);

    // Step 2: the agenda. The new meeting brings "1" with "1.1"; a second main point is added.
    {
        ModalDriver driver;
        driver.then<TVersThemenDlg>([&](TVersThemenDlg& d) {
            const auto thema = [&](int index, const QString& kurz, bool abstimmung) {
                d.Auswaehlen(index);
                d.DBEdit1->setText(kurz);
                d.DBCheckBox1->setChecked(abstimmung);
                // setChecked does not send Qt's clicked signal, so the handler is called directly.
                d.DBCheckBox1Click();
                // Only points that are voted on are marked for the collection of resolutions. That
                // is why two resolutions, and not three, are expected at the end.
                d.ImpBeschlBox->setChecked(abstimmung);
                d.OKBtnClick();
            };
            thema(0, QStringLiteral("Wirtschaftsplan %1").arg(Jahr::kJahr + 1), true);
            thema(1, QStringLiteral("Erläuterung der Einzelwirtschaftspläne"), false);
            // The first main point is selected again before another main point is added. The new
            // one follows "1" and "1.1" and so has index 2.
            d.Auswaehlen(0);
            d.sbThHzfClick();
            thema(2, QStringLiteral("Erneuerung der Heizungsanlage"), true);
            d.CancelBtnClick();
        });
        assistent.btnThemenClick();
        wegDriverPruefen(driver, "agenda");
    }
    const QStringList agenda = queryColumn(MainConnection(), QStringLiteral("SELECT HTP || '.' || UTP || ' ' || TRIM(KURZBEZ) || ' ' || ABSTIMMUNG "
                                                                            "FROM VERTHEMEN WHERE ONR = %1 AND VERNR = 1 ORDER BY HTP, UTP")
                                                                 .arg(onr));
    ASSERT_GE(agenda.size(), 3) << agenda.join(u'|').toStdString();
    // The first two points are compared by position, "2.0" by content alone, so further points
    // after it do no harm. The trailing J or N tells whether the point is voted on.
    EXPECT_EQ(agenda.mid(0, 2), (QStringList{QStringLiteral("1.0 Wirtschaftsplan %1 J").arg(Jahr::kJahr + 1),
                                             QStringLiteral("1.1 Erläuterung der Einzelwirtschaftspläne N")}));
    EXPECT_TRUE(agenda.contains(QStringLiteral("2.0 Erneuerung der Heizungsanlage J"))) << agenda.join(u'|').toStdString();

    // Step 4: the ballots. Everybody says yes to the plan; on the heating the first owner says no
    // and the second abstains.
    {
        ModalDriver driver;
        driver.then<TVerAuswertungDlg>([&](TVerAuswertungDlg& d) {
            ASSERT_EQ(d.ListBox1->count(), eigentuemer);
            // The row is looked up by its title, since its place depends on which agenda points
            // the window lists.
            int heizung = -1;
            for (int i = 0; i < int(d.zeilen().size()); ++i)
                if (d.zeilen()[size_t(i)].name->text() == QStringLiteral("Erneuerung der Heizungsanlage"))
                    heizung = i;
            ASSERT_GE(heizung, 0);
            // The owner must be selected before the click, as the fields belong to the ballot of
            // the selected one. Field 1 is no, field 2 abstention; untouched ballots count as yes.
            d.ListBox1Click(0);
            d.zeilen()[size_t(heizung)].felder[1]->click();
            d.ListBox1Click(1);
            d.zeilen()[size_t(heizung)].felder[2]->click();
            jahr.zeige(d, QStringLiteral("06_stimmen"));
            d.BitBtn1Click();
        });
        assistent.btnAuswertungClick();
        wegDriverPruefen(driver, "ballots");
    }
    // Each line reads point, yes/no/abstention, result. COALESCE is needed because joining text
    // with a single NULL would make the whole line NULL.
    const QStringList ergebnis = queryColumn(
        MainConnection(), QStringLiteral("SELECT HTP || '.' || UTP || ' ' || COALESCE(JA, '-') || '/' || COALESCE(NEIN, '-') || '/' || "
                                         "COALESCE(ENTHALTUNG, '-') || ' ' || COALESCE(ERGEBNIS, '-') FROM VERSAMMLUNG_ERG(%1, 1)")
                              .arg(onr));
    EXPECT_TRUE(ergebnis.contains(QStringLiteral("1.0 %1/0/0 angenommen").arg(eigentuemer))) << ergebnis.join(u'|').toStdString();
    // Four owners give "2.0 2/1/1 angenommen". With three it is "2.0 1/1/1 abgelehnt", since one
    // yes against one no is no majority.
    EXPECT_TRUE(ergebnis.contains(QStringLiteral("2.0 %1/1/1 %2").arg(eigentuemer - 2).arg(eigentuemer - 2 > 1 ? "angenommen" : "abgelehnt")))
        << ergebnis.join(u'|').toStdString();

    // Step 5: the results printed, the shares of those present summed.
    const QString anteile = wegWert(QStringLiteral("SELECT CAST(SUM(EIGANTEIL) AS NUMERIC(18,2)) FROM VEREIG WHERE ONR = %1 AND VERNR = 1").arg(onr));
    // The shares stored for the participants must equal the key 50 shares of all current owners.
    // This sum runs over accounts, so an owner of two flats brings in both shares.
    EXPECT_EQ(anteile, wegWert(QStringLiteral("SELECT CAST(SUM(A.S50) AS NUMERIC(18,2)) FROM ANTEILE A JOIN EIGENTUEMER E ON E.ONR = A.ONR "
                                              "AND E.KNR = A.KNR WHERE E.ONR = %1 AND E.EZENDE IS NULL AND E.EIGNR > 0").arg(onr)));
    const QString pdf = jahr.ordner + QStringLiteral("/06_versammlung_ergebnis.pdf");
    const QString text = versammlungDrucken(assistent, QStringLiteral("873"), pdf, [&] { assistent.btnAusDruckClick(); });
    // The print breaks the heating point's title after "der", so its two parts are looked for
    // separately, the second at the start of a line.
    for (const QString& erwartet : {QStringLiteral("Ergebnis der Abstimmungen"), QStringLiteral("Wirtschaftsplan %1").arg(Jahr::kJahr + 1),
                                    QStringLiteral("TOP 2. Erneuerung der"), QStringLiteral("\nHeizungsanlage "), QStringLiteral("angenommen"),
                                    QStringLiteral("1. ordentliche Eigentümerversammlung"),
                                    QStringLiteral("Teilnehmer: %1 mit zusammen %2 Miteigentumsanteilen").arg(eigentuemer).arg(Reise::geld(anteile))})
        EXPECT_TRUE(text.contains(erwartet)) << erwartet.toStdString() << "\n" << text.toStdString();

    // Step 6: the resolutions into the collection.
    jahr.meldungen.clear();
    jahr.meldungen.answer(mrYes);
    assistent.btnImportBeschlussClick();
    EXPECT_TRUE(jahr.meldungen.saw(QStringLiteral("Die ausgewählten Tagesordnungspunkte wurden in die Beschlusssammlung übernommen.")))
        << jahr.meldungen.texts().join(u'\n').toStdString();
    // In the order of their running number, each with the meeting's date. Point 1.1 was not voted
    // on and must be missing.
    EXPECT_EQ(queryColumn(MainConnection(), QStringLiteral("SELECT TRIM(THEMA) || ' ' || DATUM FROM BESCHLUSS WHERE ONR = %1 ORDER BY LFDNR").arg(onr)),
              (QStringList{QStringLiteral("Wirtschaftsplan %1 %2").arg(Jahr::kJahr + 1).arg(tag.toString(Qt::ISODate)),
                           QStringLiteral("Erneuerung der Heizungsanlage %1").arg(tag.toString(Qt::ISODate))}));
    assistent.accept();
    // Holding a meeting must leave the books as they were.
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());
}

} // namespace kovaro::test
