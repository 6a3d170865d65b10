// The heating printouts: the named components filled into the shipped layouts, the annex lines of
// GET_INTERNEHEIZ_GES, the annex and statement PDFs of a fixture house, and the annex buttons.
#include "heating_fixture.h"

#include "foundation/date_routines.h"
#include "foundation/tvars.h"
#include "heatingcosts/heizkost_druck.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "heatingcosts/ui/heizkost_dlg.h"
#include "reports/page_renderer.h"
#include "reports/report_layout.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "reports/ui/preview_form.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "foundation/db/query.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace heating;

QString layoutText(int nr)
{
    // Reads the layout as shipped in the source tree, by a path relative to the test data folder.
    // A file that can't be opened gives an empty string instead of an error, so the caller has to
    // notice the failure.
    QFile f(QStringLiteral(KOVARO_TEST_DATA_DIR) + QStringLiteral("/../src/reports/data/layouts/%1.qr2").arg(nr));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

reports::ReportLayout layout(int nr)
{
    // Text that doesn't parse is recorded as a failure with the layout number, and the test goes
    // on with an empty layout. Each `el` lookup on it then adds a failure of its own.
    std::optional<reports::ReportLayout> l = reports::ReportLayout::fromJson(layoutText(nr).toUtf8());
    EXPECT_TRUE(l.has_value()) << nr;
    return l.value_or(reports::ReportLayout{});
}

// The common starting point of the layout tests: a §9 house with tank and cold-water costs. The
// figures are set by hand and not calculated, so the tests check just how they are filled in and
// formatted.
HeizDruckDaten daten()
{
    HeizDruckDaten d;
    d.haus.hausArt = 0;
    d.haus.versorgung = Versorgung::MitTank;
    d.haus.heizEinh = QStringLiteral("Liter");
    d.haus.methode = WarmwasserMethode::Paragraf9;
    // The five keys fill the columns 1 to 5 of the statement in this order. `buschl2` = 7
    // therefore shows up as T2 reading S7, and `wuschl2` = 5 as SN4 "Schlüssel 5".
    d.haus.buschl1 = 1;
    d.haus.buschl2 = 7;
    d.haus.wuschl1 = 1;
    d.haus.wuschl2 = 5;
    d.haus.kwuschl = 6;
    d.haus.warmWassVerbr = 100;
    d.haus.warmWassTemp = 60;
    d.haus.heizWert = 10;
    // The array is indexed by the key number itself. These four are the distinct keys chosen
    // above; the other entries keep their defaults.
    for (int k : {1, 5, 6, 7}) {
        d.schluessel[size_t(k)].Bez = QStringLiteral("Schlüssel %1").arg(k);
        d.schluessel[size_t(k)].Einheit = QStringLiteral("qm");
        d.schluessel[size_t(k)].Summe = 1234.5;
    }
    d.brennstoffText = QStringLiteral("Heizöl");
    d.geldSymbol = QStringLiteral("€");
    d.summeKaltWasser = 800;
    // Agrees with the §9 inputs above: 2.5 * 100 * (60 - 10) = 12500 kWh, divided by 10 kWh per
    // litre, is 1250 litres. Whoever changes one of those inputs should change this too, or WW2 to
    // WW4 no longer add up.
    d.wwEinheiten = 1250;
    d.restwert = 2350;
    d.nettoSumme = 1234.5;
    d.ustProzent = 19;
    return d;
}

// Looks up a component by name. The static empty element gives the reference something valid to
// point to when the name is missing, so the test reports the name and continues instead of
// dereferencing null. Otherwise the reference belongs to the layout passed in, so that has to
// outlive it.
const reports::ReportElement& el(reports::ReportLayout& l, const char* name)
{
    static const reports::ReportElement keins;
    const reports::ReportElement* e = l.element(QString::fromLatin1(name));
    EXPECT_NE(e, nullptr) << name;
    return e ? *e : keins;
}

TEST(HeizkostLayout, TheNamedComponentsOfTheStatement)
{
    {
        reports::ReportLayout l = layout(843);
        FuelleHeizLayout(l, daten(), nullptr);
        // A value column is bound to the field named after its key: the second column has key 7,
        // so it reads S7.
        EXPECT_EQ(el(l, "T2").expression, QStringLiteral("TempIBQuery.S7"));
        EXPECT_EQ(el(l, "T1").mask, QStringLiteral("#,##0.00"));
        // Summe is 1234.5, which covers the German thousands point, the decimal comma and the
        // padding to two places in one value.
        EXPECT_EQ(el(l, "GA1").text, QStringLiteral("1.234,50"));
        EXPECT_EQ(el(l, "SN4").text, QStringLiteral("Schlüssel 5"));
        EXPECT_EQ(el(l, "E9").text, QStringLiteral("qm"));
        EXPECT_EQ(el(l, "BRENNL").text, QStringLiteral("Brennstoffkosten (Heizöl)"));
        EXPECT_EQ(el(l, "KWGesLabel").text, QStringLiteral("800,00 €"));
        // The 10 subtracted here is the cold-water temperature of the formula. `heizWert` is also
        // 10 in this data but belongs to WW3 in the next check.
        EXPECT_EQ(el(l, "WW2").text, QStringLiteral("2.5 * 100,00 cbm * (60 - 10) Grad"));
        EXPECT_EQ(el(l, "WW3").text, QStringLiteral("10,00 kWh/Liter"));
        EXPECT_EQ(el(l, "WW4").text, QStringLiteral("  =  1.250,00 Liter Heizöl"));
        for (const char* n : {"T5", "GA5", "SN5", "E5", "E10", "KWLabel", "KWGesLabel", "ZF5", "H5", "WW1", "HINW4", "Memo1"})
            EXPECT_TRUE(el(l, n).enabled) << n;
        EXPECT_FALSE(el(l, "Memo2").enabled);
    }
    // One deviation from `daten()` with the components it should change. Components that a case
    // doesn't list are not checked for it.
    struct Fall
    {
        const char* name;
        // Edits a fresh copy of the data, so no case sees the changes of the one before.
        std::function<void(HeizDruckDaten&)> aendern;
        std::vector<std::pair<const char*, bool>> enabled;
        std::vector<std::pair<const char*, const char*>> texte;
    };
    const Fall faelle[] = {
        {"three decimals", [](HeizDruckDaten& d) { d.nachkommastellen = 3; }, {}, {{"GA3", "1.234,500"}}},
        {"no cold water", [](HeizDruckDaten& d) { d.summeKaltWasser = 0; },
         {{"T5", false}, {"GA5", false}, {"SN5", false}, {"E5", false}, {"E10", false}, {"KWLabel", false}, {"KWGesLabel", false},
          {"ZF5", false}, {"H5", false}}, // no empty "0,0000 0,00" row
         {}},
        {"the percentage method", [](HeizDruckDaten& d) { d.haus.methode = WarmwasserMethode::Prozent; },
         {{"WW1", false}, {"WW4", false}, {"HINW1", false}, {"HINW4", false}, {"Memo1", false}, {"Memo2", true}}, {}},
        {"district heating", [](HeizDruckDaten& d) {
             // `brennstoffText` stays "Heizöl" here, yet the texts must say "Fernwärme": the kind
             // of supply decides the wording, not the fuel name left in the data.
             d.haus.versorgung = Versorgung::Fernwaerme;
             d.haus.heizEinh = QStringLiteral("kWh");
         },
         {{"Memo1", false}, {"Memo2", false}},
         {{"BRENNL", "Fernwärme (kWh)"}, {"WW3", ""}, {"WW4", "  =  1.250,00 kWh Fernwärme"}}},
        {"fuel without tank booked in kWh", [](HeizDruckDaten& d) {
             // The unit is in capitals here and "kWh" in the case before; WW3 has to be blank in
             // both, as a conversion into kWh has nothing to say when the unit is kWh already.
             d.haus.versorgung = Versorgung::OhneTank;
             d.haus.heizEinh = QStringLiteral("KWH");
         },
         {{"Memo1", false}, {"Memo2", true}}, {{"WW3", ""}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Filling changes the layout in place, so each case loads it anew. Otherwise a component
        // switched off by "no cold water" could still be off in the next case.
        reports::ReportLayout l = layout(843);
        HeizDruckDaten d = daten();
        f.aendern(d);
        FuelleHeizLayout(l, d, nullptr);
        for (const auto& [n, an] : f.enabled)
            EXPECT_EQ(el(l, n).enabled, an) << n;
        for (const auto& [n, t] : f.texte)
            EXPECT_EQ(el(l, n).text, QString::fromUtf8(t)) << n;
        // The mask is neither a text nor an enabled flag, so the table can't hold it. The name is
        // compared as a std::string because comparing two `const char*` would compare addresses.
        if (f.name == std::string("three decimals")) {
            EXPECT_EQ(el(l, "T1").mask, QStringLiteral("#,##0.000"));
        }
    }
}

TEST(HeizkostLayout, TheAnnexComponentsAndALayoutWithoutThem)
{
    reports::ReportLayout l = layout(844);
    HeizDruckDaten d = daten();
    FuelleHeizLayout(l, d, nullptr);
    // The remaining stock is deducted from the costs, so the positive `restwert` of 2350 is
    // printed with a minus sign.
    EXPECT_EQ(el(l, "R7").text, QStringLiteral("-2.350,00 €"));
    EXPECT_TRUE(el(l, "R1").enabled);
    EXPECT_EQ(el(l, "NettoLabel").text, QStringLiteral("1.234,50 €"));
    EXPECT_EQ(el(l, "USTProzLabel").text, QStringLiteral("19,00 %"));
    d.restwert = 0;
    d.haus.versorgung = Versorgung::OhneTank;
    // A second, unfilled layout: in the one above R7 already holds "-2.350,00 €", which would hide
    // whether the blank comes from this run.
    reports::ReportLayout ohne = layout(844);
    FuelleHeizLayout(ohne, d, nullptr);
    EXPECT_EQ(el(ohne, "R7").text, QString());
    EXPECT_FALSE(el(ohne, "R1").enabled);

    reports::ReportLayout leer; // a user's layout that lacks every component
    // There is nothing to compare afterwards. The check is that filling copes with every component
    // being absent and returns.
    FuelleHeizLayout(leer, daten(), nullptr);
}

class HeizkostDruckTest : public HeatingTest
{
protected:
    /// A house with tank: opening stock 1000 l for 800, deliveries of 3000 l and 2000 l, remaining
    /// stock 2500 l, heating ancillary costs and (with `kaltwasser`) cold water; two occupants.
    static void hausMitTank(int onr, bool kaltwasser, bool para9)
    {
        // The third argument of `konto` comes back as the leading digit (IHEIZK) of the annex
        // lines: 0 for the fuel account 4000, 1 for the ancillary costs 4200, 4 for cold water.
        // Without `kaltwasser`, account 4300 still gets its booking but isn't marked as cold
        // water.
        haus(onr, 0, 2);
        konto(onr, 4000, 0, true);
        konto(onr, 4200, 1);
        konto(onr, 4300, kaltwasser ? 4 : 0);
        // Amounts are gross, followed by date, quantity and VAT rate. The deliveries cost 0.90 and
        // 0.95 per litre and the opening stock 0.80, so a remaining stock valued at the wrong
        // price gives a different total.
        buchung(onr, 4000, 2700, d(2026, 2, 1), 3000.0, 19);
        buchung(onr, 4000, 1900, d(2026, 10, 1), 2000.0, 19);
        buchung(onr, 4200, 595, d(2026, 5, 1), std::nullopt, 19);
        buchung(onr, 4300, 856, d(2026, 5, 1), std::nullopt, 7);
        for (int k : {1, 5, 6, 7})
            schluessel(onr, k, 1, QStringLiteral("Schlüssel %1").arg(k));
        // The 2500 litres left are valued from the newest delivery backwards: 2000 l for 1900 plus
        // 500 l at 0.90 = 450, together the 2350 that the annex tests expect. `arg` replaces the
        // lowest placeholder first, so the house number goes to %1 at the end of the statement and
        // J or N to %2.
        exec(QStringLiteral("UPDATE OBJEKTE SET BRENNKOSTKTO = 4000, FERNWAERME = 'N', HEIZEINH = 'Liter', HEIZWERT = 10, "
                            "HEIZANFMENGE = 1000, HEIZANFBETRAG = 800, HEIZRESTMENGE = 2500, HEIZPARA9 = '%2', "
                            "WARMWASSVERBR = 100, WARMWASSTEMP = 60, WWFEST = 20, HEIZBRENNKPROZ = 80 WHERE ONR = %1")
                 .arg(onr)
                 .arg(para9 ? QStringLiteral("J") : QStringLiteral("N")));
        // The first unit is let throughout 2026, the second from July. That gap is what makes a
        // statement run ask whether to continue, so tests that start a run queue a yes beforehand.
        belegt(onr, 100100, d(2020, 1, 1), QDate());
        belegt(onr, 100200, d(2026, 7, 1), QDate());
        // The unit number becomes part of the name, giving "Mieter100100" and "Mieter100200", so
        // the text of a PDF shows whose letter it is.
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Mieter' || KNR, BSTR = 'Ofenweg 1', BPLZORT = '12345 Wärmestadt' "
                            "WHERE ONR = %1")
                 .arg(onr));
        // The shares for keys 1 and 7 add up to 100 over both units (60 + 40), those for key 5 to
        // 3 and those for key 6 to 2.
        anteile(onr, 100100, QStringLiteral("S1 = 60, S5 = 2, S6 = 1, S7 = 60"));
        anteile(onr, 100200, QStringLiteral("S1 = 40, S5 = 1, S6 = 1, S7 = 40"));
        mainConn().commitRetaining();
    }

    static QString ordner()
    {
        // A fixed folder that stays after the run, so the PDFs can be opened later. A second run
        // writes to the same file names.
        const QString o = QStringLiteral(KOVARO_TEST_WORK_DIR) + QStringLiteral("/heizkost_pdf");
        QDir().mkpath(o);
        return o;
    }

    std::unique_ptr<THeizkostDlg> zeige(int onr)
    {
        // The dialog gets no house number as an argument, so the current house has to be set
        // before it is created and `FormShow` runs. `FormShow` is called directly, without opening
        // the window.
        Vars->AktObjekt = onr;
        auto dlg = std::make_unique<THeizkostDlg>();
        dlg->FormShow();
        return dlg;
    }

    /// Every recipient of the run chosen in its selection window.
    static void alleEmpfaenger(ModalDriver& fahrer)
    {
        // Queues the step for the window that is still to come. It has to be registered before the
        // click that starts the run, because a modal window holds that click until it is closed.
        fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) {
            front.IncAllBtn->click();
            front.OKBtn->click();
        });
    }
    /// "Heizkostenabrechnung" for every recipient (a unit let from July only: the run goes on
    /// despite the gap); the run hands its letters to the window's `Versand`.
    void abrechnungLaufen(THeizkostDlg& dlg)
    {
        // The answer to the gap question is queued first, since the question comes up inside the
        // click below.
        messages->answer(mrYes);
        ModalDriver fahrer;
        alleEmpfaenger(fahrer);
        dlg.btnDruckHKAbr->click();
    }

    /// The statements printed as a user prints them: every recipient chosen (a unit let from July
    /// only: the run goes on despite the gap), "Drucken" in the run's dispatch window, the print
    /// dialog's PDF file.
    Druckergebnis druckeUeberVersand(THeizkostDlg& dlg)
    {
        DruckBefehl druck({QStringLiteral("THeizKDlg")});
        QTemporaryDir ordner(workDir() + QStringLiteral("/heizbriefXXXXXX"));
        // The steps are queued in the order in which the windows appear: the recipients first,
        // then the dispatch window.
        ModalDriver fahrer;
        messages->answer(mrYes);
        alleEmpfaenger(fahrer);
        fahrer.then<TAbrEMailFaxDruckenDlg>([](TAbrEMailFaxDruckenDlg& d) {
            d.cxButtonDruck->click();
            d.OKBtn->click();
        });
        // The final `false` says that no report selection comes before the print dialog; the
        // annexes pass `true` here. The text is already in the result when the temporary folder is
        // deleted at the end of the method.
        const Druckergebnis e = druck.drucke(fahrer, [&dlg] { dlg.btnDruckHKAbr->click(); },
                                             ordner.filePath(QStringLiteral("heizkosten.pdf")), false);
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        return e;
    }
};

TEST_F(HeizkostDruckTest, TheAnnexLinesOfTheHouse)
{
    const int onr = 960;
    hausMitTank(onr, true, true);
    // Each line is packed into one string as IHEIZK, MITTANK, account, quantity and amount.
    // COALESCE is needed because joining a NULL quantity would make the whole string NULL; -1
    // stands for "no quantity".
    const QStringList zeilen = queryColumn(
        mainConn(), QStringLiteral("SELECT IHEIZK || MITTANK || ':' || KNR || ':' || COALESCE(CAST(MENGE AS INTEGER), -1) || ':' || BETRAG "
                                   "FROM GET_INTERNEHEIZ_GES(%1, '2026-01-01', '2026-12-31', 'J')")
                        .arg(onr));
    // The order matters as well: the opening stock comes before the deliveries, these follow by
    // date, and then come the other accounts.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("0J:4000:1000:800.00"), QStringLiteral("0J:4000:3000:2700.00"),
                                   QStringLiteral("0J:4000:2000:1900.00"), QStringLiteral("1N:4200:-1:595.00"),
                                   QStringLiteral("4N:4300:-1:856.00")}));
    // The last argument 'N' asks for the house without a tank. AND binds tighter than OR, so this
    // counts tank lines of any account plus an opening-stock line of account 4000.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM GET_INTERNEHEIZ_GES(%1, '2026-01-01', '2026-12-31', 'N') "
                                 "WHERE MITTANK = 'J' OR KNR = 4000 AND MENGE = 1000")
                      .arg(onr)),
              0)
        << "without a tank: no opening stock and no stock lines";
    // 595 gross at 19 % is 595 / 1.19 = 500 net. The tolerance of half a cent allows for rounding.
    EXPECT_NEAR(dbl(QStringLiteral("SELECT NETTO FROM GET_INTERNEHEIZ_GES(%1, '2026-01-01', '2026-12-31', 'N') WHERE KNR = 4200")
                        .arg(onr)),
                500, 0.005);
}

TEST_F(HeizkostDruckTest, AnnexesPrintTheStockOnlyOnTankLinesAndKeepTheNetSum)
{
    const int onr = 961;
    hausMitTank(onr, true, true);
    auto dlg = zeige(onr);
    // Turns on the VAT details of the annexes, which the check for "darin enthaltener Nettobetrag"
    // relies on.
    dlg->UstAnlagenCheck->setChecked(true);
    const double nettoVorher = dlg->rechnung().NettoSumme;
    QStringList texte;
    QList<double> netto;
    // Takes the place of the real printing: renders the annex from the dialog's own rows into a
    // PDF and keeps its text. The net sum is noted at this moment, as the printout would see it.
    dlg->AnlageDrucken = [&](const QString& typ, HeizAnlageGeraet& geraet) {
        EXPECT_EQ(typ, QStringLiteral("THeizGesK"));
        netto << dlg->DruckDaten().nettoSumme;
        // Both annexes arrive under the same type name, so the kind of cost in the current row
        // tells them apart: 4 is cold water with layout 845, anything else is heating with 844.
        const int nr = db::toInt(geraet.zeilen().fieldValue(QStringLiteral("IHEIZK"))) == 4 ? 845 : 844;
        QString fehler;
        const std::shared_ptr<reports::PageSet> seiten = geraet.engine().prepare(layoutText(nr), &fehler);
        EXPECT_TRUE(seiten) << fehler.toStdString();
        const QString pdf = ordner() + QStringLiteral("/anlage_%1.pdf").arg(nr);
        EXPECT_TRUE(seiten && reports::PageRenderer::writePdf(*seiten, pdf));
        // The text is read at once because the second heating annex writes to the same file.
        texte << pdfText(pdf);
        return 2;
    };
    // The order fixes the indexes used below: 0 and 1 are the heating annex, 2 is the cold-water
    // annex.
    dlg->btnDruckAnlHKAbrClick();
    dlg->btnDruckAnlHKAbrClick();
    dlg->btnDruckAnlKWAbrClick();
    ASSERT_EQ(texte.size(), 3);
    // A net sum added up during printing without a reset would be double the second time. The
    // dialog's own statement figures must not move either.
    EXPECT_EQ(netto[0], netto[1]) << "printing the annex twice gives the same net sum";
    EXPECT_DOUBLE_EQ(dlg->rechnung().NettoSumme, nettoVorher);
    // The annex has three tank lines for account 4000 and one line without tank for 4200, yet the
    // deduction may appear just once.
    EXPECT_EQ(texte[0].count(QStringLiteral("abzüglich Restbestand")), 1) << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains(QStringLiteral("-2.350,00")));
    EXPECT_TRUE(texte[0].contains(QStringLiteral("Kosten 4200"))) << "the account lines";
    EXPECT_TRUE(texte[0].contains(QStringLiteral("Anfangsbestand")));
    EXPECT_TRUE(texte[0].contains(QStringLiteral("darin enthaltener Nettobetrag")));
    EXPECT_TRUE(texte[2].contains(QStringLiteral("Anlage zur Kaltwasserabrechnung")));
    EXPECT_TRUE(texte[2].contains(QStringLiteral("856,00")));
    EXPECT_FALSE(texte[2].contains(QStringLiteral("abzüglich Restbestand")));
}

TEST_F(HeizkostDruckTest, NoColdWaterAnnexWithoutColdWaterCosts)
{
    const int onr = 962;
    hausMitTank(onr, false, false);
    auto dlg = zeige(onr);
    int gedruckt = 0;
    // Counts the calls instead of printing. The count has to stay 0, with the message as the sole
    // result.
    dlg->AnlageDrucken = [&](const QString&, HeizAnlageGeraet&) { return ++gedruckt; };
    dlg->btnDruckAnlKWAbrClick();
    EXPECT_EQ(gedruckt, 0);
    EXPECT_TRUE(messages->saw(heating::keineKaltwasserkostenMeldung()));
}

TEST_F(HeizkostDruckTest, StatementPdfsOfAFixtureHouse)
{
    struct Fall
    {
        int onr;
        bool kaltwasser, para9;
        const char* datei;
    };
    // The two houses need different numbers because both are created in the same test. Cold water
    // and §9 are switched together, so the pair doesn't show which of the two caused a difference.
    for (const Fall& f : {Fall{963, true, true, "statement_kaltwasser_p9"}, Fall{964, false, false, "statement_prozent"}}) {
        SCOPED_TRACE(f.datei);
        hausMitTank(f.onr, f.kaltwasser, f.para9);
        auto dlg = zeige(f.onr);
        QString text;
        // Receives the finished run in place of the dispatch window. A failed ASSERT leaves just
        // this lambda; `text` then stays empty and the checks after the click fail too.
        dlg->Versand = [&](const HeizkostenVersand& v) {
            auto* geraet = dynamic_cast<HeizBerichtGeraet*>(v.geraet);
            ASSERT_NE(geraet, nullptr);
            geraet->layoutSetzen(layoutText(843));
            const QString pdf = ordner() + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(f.datei));
            // The run covers both recipients but one is exported, which is why the other's name
            // must be absent from the text.
            EXPECT_TRUE(geraet->pdfExportieren(f.onr, 100200, pdf)) << geraet->fehler().toStdString();
            text = pdfText(pdf);
        };
        messages->answer(mrYes);
        ModalDriver fahrer;
        fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) {
            front.IncAllBtn->click(); // a unit let from July only: continue despite the gap
            front.OKBtn->click();
        });
        dlg->btnDruckHKAbrClick();
        EXPECT_TRUE(text.contains(QStringLiteral("Heizkostenabrechnung"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Mieter100200")));
        EXPECT_FALSE(text.contains(QStringLiteral("Mieter100100"))) << "one recipient per statement";
        // Comparing with the flag checks both directions: the amount has to be there with cold
        // water and missing without it, although 856 is booked in both houses.
        EXPECT_EQ(text.contains(QStringLiteral("856,00")), f.kaltwasser) << "the cold-water line";
        EXPECT_EQ(text.contains(QStringLiteral("Heizkostenverordnung")), f.para9);
        // The warm-water sentence follows the split chosen: a fixed percentage is no ratio of energies
        // (§9 explains its own computation).
        const QString satz = text.simplified();
        // `satz` has its runs of white space reduced to single blanks, so a sentence that wraps in
        // the PDF is still found.
        if (!f.para9) {
            EXPECT_FALSE(satz.contains(QStringLiteral("Verhältnis der für Warmwasser benötigten Energie"))) << text.toStdString();
        }
        EXPECT_EQ(satz.contains(QStringLiteral("Der Anteil der Warmwasserkosten ist fest mit")), !f.para9) << text.toStdString();
    }
}

// The statement and both annexes as a user prints them through Qt's print system: the statement
// through the run's dispatch window, the annexes through the report selection's "Drucken" with the
// annex's own report component; each into the print dialog's PDF file.
TEST_F(HeizkostDruckTest, TheStatementAndTheAnnexesPrintThroughThePrintDialog)
{
    const int onr = 965;
    hausMitTank(onr, true, true);
    auto dlg = zeige(onr);
    // The buttons belong to `dlg`, which therefore has to live as long as the table.
    struct Fall
    {
        const char* name;
        QPushButton* knopf;
        bool auswahl; ///< the report selection comes before the print dialog
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Heizkostenabrechnung", dlg->btnDruckHKAbr, false, {"Heizkostenabrechnung", "Mieter100200", "Mieter100100", "856,00"}},
        {"Anlage Heizkosten", dlg->btnDruckAnlHKAbr, true, {"abzüglich Restbestand", "-2.350,00", "Kosten 4200"}},
        {"Anlage Kaltwasser", dlg->btnDruckAnlKWAbr, true, {"856,00"}},
    };
    // One print command serves all three printouts, so it is given both report components:
    // THeizKDlg for the statement and THeizGesK for the annexes.
    DruckBefehl druck({QStringLiteral("THeizKDlg"), QStringLiteral("THeizGesK")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/heizdruckXXXXXX"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ModalDriver fahrer;
        QString status;
        // The statement passes through two windows of its own before the print dialog. For the
        // annexes no steps are queued here; `drucke` is told about their report selection by its
        // last argument.
        if (!f.auswahl) {
            messages->answer(mrYes);
            fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& front) {
                front.IncAllBtn->click();
                front.OKBtn->click();
            });
            fahrer.then<TAbrEMailFaxDruckenDlg>([&status](TAbrEMailFaxDruckenDlg& d) {
                d.cxButtonDruck->click();
                // Read between the two clicks: the status is set by printing, and the window is
                // gone after OK.
                status = d.DruckStatus->text();
                d.OKBtn->click();
            });
        }
        const Druckergebnis e = druck.drucke(fahrer, [&f] { f.knopf->click(); },
                                             ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")), f.auswahl);
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        if (!f.auswahl) {
            // Two, because each of the two occupants gets a separate letter.
            EXPECT_EQ(status, QStringLiteral("Status: 2 gedruckt."));
        }
        for (const QString& text : f.erwartet)
            EXPECT_TRUE(e.text.contains(text)) << text.toStdString() << "\n" << e.text.toStdString() << messages->texts().join(u'|').toStdString();
    }
}

// The heating statement is a letter like the other statements: the address block names the
// recipient ("Frau", then the name), the salutation above the text greets by name ("Sehr geehrte
// Frau Lang,"), and the date line starts with the house's place of issue ("Leipzig, den ..."), not
// with the manager's postal code.
TEST_F(HeizkostDruckTest, TheStatementIsAddressedAndDatedAsTheOtherStatementLetters)
{
    const int onr = 967;
    hausMitTank(onr, false, false);
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, VERWSTR, VERWORT) VALUES (967, 'Hausverwaltung Sommer', 'Marktplatz 3', "
                        "'04109 Leipzig')"));
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 967 WHERE ONR = %1").arg(onr));
    // `anrede` heads the address block and `briefAn` opens the salutation. For a man they differ
    // ("Herrn" and "Sehr geehrter Herr"), so mixing them up is noticed. `gruss` is `briefAn` with
    // the surname alone, without `vorname`.
    const struct
    {
        int knr;
        const char* anrede;
        const char* briefAn;
        const char* vorname;
        const char* name;
        const char* gruss;
    } bewohner[] = {{100100, "Frau", "Sehr geehrte Frau", "Christine", "Lang", "Sehr geehrte Frau Lang,"},
                    {100200, "Herrn", "Sehr geehrter Herr", "Stefan", "Maier", "Sehr geehrter Herr Maier,"}};
    // Replaces the "Mieter..." names given by `hausMitTank`; street and town stay as set there and
    // are expected in the address block.
    for (const auto& b : bewohner)
        exec(QStringLiteral("UPDATE BEWOHNER SET BANREDE = '%1', BBRIEFAN = '%2', BVNAME = '%3', BNAME = '%4' WHERE ONR = %5 AND KNR = %6")
                 .arg(QString::fromUtf8(b.anrede), QString::fromUtf8(b.briefAn), QString::fromUtf8(b.vorname), QString::fromUtf8(b.name))
                 .arg(onr)
                 .arg(b.knr));
    // `hausMitTank` committed before these changes were made, so they need a commit of their own.
    mainConn().commitRetaining();
    auto dlg = zeige(onr);
    const Druckergebnis e = druckeUeberVersand(*dlg);
    const std::string text = e.text.toStdString();
    for (const auto& b : bewohner) {
        SCOPED_TRACE(b.name);
        const QString vollerName = QString::fromUtf8(b.vorname) + u' ' + QString::fromUtf8(b.name);
        // The four lines must follow one another in this order. The pattern allows blanks and
        // empty lines between them, since the text extracted from a PDF may contain either.
        const QRegularExpression block(QString::fromUtf8(b.anrede) + QStringLiteral("\\s*\\n\\s*") + vollerName +
                                       QStringLiteral("\\s*\\n\\s*Ofenweg 1\\s*\\n\\s*12345 Wärmestadt"));
        EXPECT_TRUE(block.match(e.text).hasMatch()) << text;
        EXPECT_TRUE(e.text.contains(QString::fromUtf8(b.gruss))) << text;
        // The opposite case: the salutation wording directly above the full name would mean that
        // the address block was filled from the wrong field.
        EXPECT_FALSE(e.text.contains(QRegularExpression(QString::fromUtf8(b.briefAn) + QStringLiteral("\\s*\\n\\s*") + vollerName)))
            << "the letter salutation heads the address block\n" << text;
    }
    const QString heute = DateToText(QDate::currentDate());
    // Once per letter, so both letters have to carry the date line.
    EXPECT_EQ(e.text.count(QStringLiteral("Leipzig, den ") + heute), 2) << text;
    EXPECT_FALSE(e.text.contains(QStringLiteral("04109 Leipzig, ") + heute)) << text;
}

// Each heating statement is a letter with its own page numbers: the preview of the whole run and the
// print through the dispatch window, one letter at a time, read "Seite 1 von 1" on each letter alike.
TEST_F(HeizkostDruckTest, ThePreviewOfTheRunAndThePrintNumberEachLettersPagesAlike)
{
    const int onr = 968;
    hausMitTank(onr, false, false);
    auto dlg = zeige(onr);
    // Keeps the dialog's own dispatch, because the first half of the test replaces it and the
    // second half needs it back.
    const auto versenden = dlg->Versand;
    // Collects the page footers in the order of the text, so the comparison covers both their
    // number and their wording.
    const auto fuesse = [](const QString& text) {
        QStringList f;
        static const QRegularExpression seite(QStringLiteral("Seite \\d+ von \\d+"));
        for (auto it = seite.globalMatch(text); it.hasNext();)
            f << it.next().captured();
        return f;
    };
    // One entry for each one-page letter. Pages numbered through the whole run would read "Seite 1
    // von 2" and "Seite 2 von 2" instead.
    const QStringList erwartet{QStringLiteral("Seite 1 von 1"), QStringLiteral("Seite 1 von 1")};
    QString vorschau;
    dlg->Versand = [&](const HeizkostenVersand& v) {
        auto* geraet = dynamic_cast<HeizBerichtGeraet*>(v.geraet);
        ASSERT_NE(geraet, nullptr);
        geraet->layoutSetzen(layoutText(843));
        // -1 asks for the letters of the whole run; a unit number, as in the small-screen test,
        // asks for one recipient's letter.
        const auto seiten = geraet->seiten(-1);
        ASSERT_TRUE(seiten);
        const QString pdf = ordner() + QStringLiteral("/heizkosten_lauf.pdf");
        ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, pdf));
        vorschau = pdfText(pdf);
    };
    abrechnungLaufen(*dlg);
    EXPECT_EQ(fuesse(vorschau), erwartet) << vorschau.toStdString();

    // Without this the second run would end in the lambda above and no dispatch window would open
    // for the queued steps.
    dlg->Versand = versenden;
    const Druckergebnis e = druckeUeberVersand(*dlg);
    EXPECT_EQ(fuesse(e.text), erwartet) << e.text.toStdString();
}

// What a user sees of a heating statement in the preview window on a 1024×768 screen (the picture
// preview_heizkosten.png in the screenshot folder).
TEST_F(HeizkostDruckTest, ThePreviewShowsTheStatementOnASmallScreen)
{
    const int onr = 966;
    hausMitTank(onr, true, true);
    auto dlg = zeige(onr);
    // Declared outside the lambda so that the pages are still there when the run has ended and the
    // preview is opened.
    std::shared_ptr<reports::PageSet> seiten;
    dlg->Versand = [&](const HeizkostenVersand& v) {
        auto* geraet = dynamic_cast<HeizBerichtGeraet*>(v.geraet);
        ASSERT_NE(geraet, nullptr);
        geraet->layoutSetzen(layoutText(843));
        seiten = geraet->seiten(100100);
    };
    abrechnungLaufen(*dlg);
    // Also catches a run that didn't reach `Versand`, or a lambda left early; the preview would
    // otherwise be built on a null pointer.
    ASSERT_TRUE(seiten);
    TPreviewForm vorschau(seiten);
    // The preview takes its screen's size when shown; this one is a small screen's.
    vorschau.show();
    vorschau.resize(1024, 768);
    // Comes after the resize, as the zoom is worked out from the width the window has at that
    // moment.
    vorschau.zoomToWidth();
    EXPECT_TRUE(textsFit(&vorschau, QStringLiteral("preview_heizkosten")));
    // The whole first page, for looking at the letter's table and closing lines.
    vorschau.show();
    vorschau.resize(1024, 768);
    vorschau.zoomToFit();
    vorschau.grab().save(screenshotDir() + u'/' + QStringLiteral("preview_heizkosten") + QStringLiteral("_ganz.png"));
    vorschau.hide();
    // Neither the resizing nor the two zooms may move the preview away from the first page.
    EXPECT_EQ(vorschau.page(), 1);
}

} // namespace
} // namespace kovaro::test
