// The rental house's operating-cost statement: the year's invoices paid from the house's bank, the
// residents' statement run, each letter printed to PDF and read back, and the credits and back
// payments posted as target postings.

#include "journey/reise.h"
#include "journey2/jahr.h"
#include "journey2/jahr_teil2.h"

#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "heatingcosts/ui/heizkost_dlg.h"
#include "mainwindow/main_selection.h"
#include "payments/nk_gut_na.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "statements/abr_aufruf.h"
#include "statements/abr_ausgabe.h"
#include "statements/abr_bericht_geraet.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/fest_b_ed_dlg.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

namespace kovaro::test {

namespace {

QString abrWert(const QString& sql)
{
    const QStringList c = queryColumn(MainConnection(), sql);
    return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
}

/// One invoice of the year paid from the house's bank through the posting dialog: an expense
/// on the cost account.
void rechnungBezahlen(Jahr& jahr, int konto, const QDate& datum, const QString& text, const QString& betrag)
{
    TBuchenDlg dlg;
    dlg.BuchenVorbereiten();
    dlg.SetAnsicht(0);
    dlg.DatumBuchEdit->setText(datum.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(dlg.DatumBuchEditExit());
    dlg.AusgRButton->setChecked(true);
    dlg.KtoSMaskEdit->setText(QString::number(konto));
    dlg.KtoSMaskEditOnExit();
    dlg.BTextCBox->setEditText(text);
    dlg.BetragNumberEdit->setText(betrag);
    dlg.BetragExit();
    jahr.meldungen.clear();
    dlg.OKBtnClick();
    EXPECT_TRUE(jahr.meldungen.messages().isEmpty()) << text.toStdString() << ": " << jahr.meldungen.texts().join(u'|').toStdString();
}

} // namespace

void betriebskostenabrechnung(Jahr& jahr)
{
    const int onr = jahr.haus;
    // The house chosen as the main window chooses it, with its header.
    Vars->Auswahl().Aendern({.objekt = onr, .einheit = 0});
    ASSERT_TRUE(LoadAktHausDaten(*Vars));
    const QDate von(Jahr::kJahr, 1, 1), bis(Jahr::kJahr, 12, 31);

    // The year's invoices on the template's cost accounts (by living area and by unit, and the
    // heating oil).
    struct Rechnung
    {
        int konto;
        QDate datum;
        const char* text;
        const char* betrag;
    };
    const Rechnung rechnungen[] = {
        {40100, QDate(Jahr::kJahr, 2, 15), "Grundsteuer 2024", "1.184,37"},
        {41300, QDate(Jahr::kJahr, 3, 1), "Gebäudeversicherung 2024", "947,10"},
        {41100, QDate(Jahr::kJahr, 6, 30), "Allgemeinstrom 1. Halbjahr", "213,45"},
        {40700, QDate(Jahr::kJahr, 9, 12), "Wartung Aufzug", "586,33"},
        {40400, QDate(Jahr::kJahr, 10, 20), "Heizöl 3.000 l", "2.873,91"},
    };
    for (const Rechnung& r : rechnungen)
        rechnungBezahlen(jahr, r.konto, r.datum, QString::fromUtf8(r.text), QString::fromUtf8(r.betrag));
    MainConnection().commitRetaining();
    // The house's costs of the year: the operating costs on the accounts the residents' statement
    // allocates (cost type 1), the heating costs on those of the heating-cost statement (type 2).
    const auto kostenSumme = [&](int kostenart) {
        return abrWert(QStringLiteral("SELECT CAST(COALESCE(SUM(B.BETRAG), 0) AS NUMERIC(18,2)) FROM BUCHUNG B JOIN KONTEN K ON K.ONR = "
                                      "B.ONRSOLL AND K.KNR = B.KSOLL WHERE B.ONRSOLL = %1 AND K.KKLASSE = 1 AND K.KKSTNR = %2 "
                                      "AND B.DATUM BETWEEN '%3-01-01' AND '%3-12-31'")
                           .arg(onr)
                           .arg(kostenart)
                           .arg(Jahr::kJahr));
    };
    const QString betriebskosten = kostenSumme(1);
    const QString heizkosten = kostenSumme(2);
    ASSERT_EQ(betriebskosten, QStringLiteral("2931.25"));
    ASSERT_EQ(heizkosten, QStringLiteral("2873.91"));
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "after the invoices";

    // The heating costs distributed by the heating-cost window's run; each resident's heating
    // statement printed to PDF and read back.
    {
        THeizkostDlg hk;
        hk.FormShow();
        hk.resize(1024, 768);
        hk.show();
        // The fuel is the heating oil's account; the heating, hot and cold water go by living area
        // (the meters' readings are not kept here).
        for (int i = 0; i < hk.KontenCBox->count(); ++i)
            if (hk.KontenCBox->itemText(i).contains(QStringLiteral("40400")))
                hk.KontenCBox->setCurrentIndex(i);
        hk.BUschl2CBox->setCurrentIndex(hk.BUSchlCBox->currentIndex());
        hk.WUschl2CBox->setCurrentIndex(hk.WUschlCBox->currentIndex());
        hk.KaltWasserCBox->setCurrentIndex(hk.BUSchlCBox->currentIndex());
        int briefe = 0;
        hk.Versand = [&](const HeizkostenVersand& v) {
            const AbrLayoutWahl hkLayout = LeseAbrLayout(Main_DM->IBDatabaseBerichte, QStringLiteral("THeizKDlg"), -1);
            ASSERT_GT(hkLayout.nr, 0);
            ASSERT_TRUE(v.geraet->layoutLaden(hkLayout.nr));
            const QString ordner = jahr.ordner + QStringLiteral("/heizkosten/");
            ASSERT_TRUE(QDir().mkpath(ordner));
            db::Query q(MainConnection(), QStringLiteral("SELECT KNR, TRIM(BNAME) FROM BEWOHNER WHERE ONR = %1 ORDER BY KNR").arg(onr));
            for (q.exec(); q.next();) {
                const int knr = int(db::toInt(q.value(0)));
                const QString pdf = ordner + QStringLiteral("H%1.pdf").arg(knr);
                ASSERT_TRUE(v.geraet->pdfExportieren(onr, knr, pdf)) << knr;
                const QString text = pdfText(pdf);
                EXPECT_TRUE(text.contains(db::toString(q.value(1)))) << knr << "\n" << text.toStdString();
                const QString anteil =
                    abrWert(QStringLiteral("SELECT HEIZK FROM ANTEILE WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
                EXPECT_TRUE(text.contains(QStringLiteral("Ihr Anteil an den Heiz- und Wasserkosten:")) &&
                            text.contains(Jahr::geld(anteil) + QStringLiteral(" €")))
                    << knr << " " << anteil.toStdString() << "\n" << text.toStdString();
                ++briefe;
            }
            v.geraet->layoutSchliessen();
        };
        ModalDriver driver;
        driver.then<TAbrAuswDlg>([&](TAbrAuswDlg& a) {
            a.IncAllBtn->click();
            a.OKBtn->click();
        });
        jahr.meldungen.clear();
        jahr.meldungen.answer(mrYes);
        hk.btnDruckHKAbrClick();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        EXPECT_EQ(briefe, Jahr::kEinheiten) << jahr.meldungen.texts().join(u'|').toStdString();
        hk.done(QDialog::Accepted);
    }
    MainConnection().commitRetaining();
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "after the heating costs";
    // The heating statement distributes the whole heating costs (heating and hot water); each
    // resident's share is the sum of its four parts, each rounded to the cent, so the shares may
    // miss the costs by those roundings but by no more.
    EXPECT_EQ(abrWert(QStringLiteral("SELECT CAST(GESHEIZK + GESWWK AS NUMERIC(18,2)) FROM OBJEKTE WHERE ONR = %1").arg(onr)), heizkosten);
    {
        const double verteilt = queryColumn(MainConnection(), QStringLiteral("SELECT SUM(HEIZK) FROM ANTEILE WHERE ONR = %1 AND KNR BETWEEN "
                                                                              "100000 AND 199999")
                                                                   .arg(onr))
                                    .value(0)
                                    .toDouble();
        EXPECT_LE(std::abs(verteilt - heizkosten.toDouble()), 0.005 * 4 * Jahr::kEinheiten + 1e-9) << verteilt;
    }

    // The residents' statement of the year.
    AbrDruckEinstellungen druck = abrechnungsLauf(
        jahr, 1, QStringLiteral("Nebenkostenabrechnung %1 bis %2").arg(von.toString(QStringLiteral("dd.MM.yyyy")), bis.toString(QStringLiteral("dd.MM.yyyy"))),
        QStringLiteral("04_abrechnung"));
    MainConnection().commitRetaining();
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "after the statement";

    const QString bewohner = QStringLiteral("ONR = %1 AND KNR BETWEEN 100000 AND 199999").arg(onr);
    ASSERT_EQ(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE %1").arg(bewohner)), Jahr::kEinheiten)
        << jahr.meldungen.texts().join(u'|').toStdString();
    // The residents' shares add up to the house's operating costs to the cent; the heating costs
    // went out with the heating statement.
    EXPECT_EQ(abrWert(QStringLiteral("SELECT CAST(SUM(COALESCE(BKANT, 0) + COALESCE(HKANT, 0)) AS NUMERIC(18,2)) FROM NKMASTER WHERE %1")
                          .arg(bewohner)),
              betriebskosten)
        << abrWert(QStringLiteral("SELECT LIST(KNR || ':' || COALESCE(BKANT, 0) || '+' || COALESCE(HKANT, 0), ' ') FROM NKMASTER WHERE ONR = %1").arg(onr)).toStdString();

    // Every letter printed to PDF with the residents' statement layout and read back.
    struct Ergebnis
    {
        int knr;
        QString name, betrag;
        bool guthaben;
    };
    QList<Ergebnis> ergebnisse;
    {
        db::Query q(MainConnection(), QStringLiteral("SELECT KNR, TRIM(NAME), CAST(ABS(GESERG) AS NUMERIC(18,2)), GESERG FROM NKMASTER WHERE %1 "
                                                     "ORDER BY KNR")
                                          .arg(bewohner));
        for (q.exec(); q.next();)
            ergebnisse.push_back({int(db::toInt(q.value(0))), db::toString(q.value(1)), db::toString(q.value(2)), db::toDouble(q.value(3)) > 0});
    }
    druck.bewAusgabe = true;
    const AbrLayoutWahl layout = LeseAbrLayout(Main_DM->IBDatabaseBerichte, QStringLiteral("TBewAbrPr"), -1);
    ASSERT_GT(layout.nr, 0);
    const QString ordner = jahr.ordner + QStringLiteral("/abrechnung/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    {
        AbrBerichtGeraet geraet(MainConnection(), Main_DM->IBDatabaseBerichte, druck);
        ASSERT_TRUE(geraet.layoutLaden(layout.nr)) << geraet.fehler().toStdString();
        for (const Ergebnis& e : ergebnisse) {
            const QString pdf = ordner + QStringLiteral("B%1.pdf").arg(e.knr);
            ASSERT_TRUE(geraet.pdfExportieren(onr, e.knr, pdf)) << e.knr << " " << geraet.fehler().toStdString();
            const QString text = pdfText(pdf);
            EXPECT_TRUE(text.contains(e.name)) << e.knr << "\n" << text.toStdString();
            const QString ergebnis = (e.guthaben ? QStringLiteral("Ihr Guthaben:") : QStringLiteral("Ihre Nachzahlung:"));
            const qsizetype stelle = text.indexOf(ergebnis);
            EXPECT_GE(stelle, 0) << e.knr << "\n" << text.toStdString();
            EXPECT_TRUE(text.mid(stelle, 200).contains(Jahr::geld(e.betrag))) << e.knr << " " << e.betrag.toStdString() << "\n"
                                                                            << text.toStdString();
        }
        geraet.layoutSchliessen();
    }

    // The credits and back payments posted as target postings at the year's end.
    const int vorher = queryInt(MainConnection(), QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG"), 0);
    {
        TNKGUTNzDlg dlg;
        dlg.Haus = onr;
        dlg.FormShow();
        dlg.resize(1024, 768);
        dlg.show();
        for (auto& seite : dlg.Seiten) {
            seite.Datum->setDate(bis);
            emit seite.Datum->editingFinished();
        }
        jahr.meldungen.clear();
        jahr.meldungen.answer(mrYes);
        jahr.meldungen.answer(mrYes);
        dlg.NachzahlungenSollstellen(NKGutNaSollstellung::Bereich::NichtSollgestellte);
        jahr.meldungen.clear();
        jahr.meldungen.answer(mrYes);
        jahr.meldungen.answer(mrYes);
        dlg.GuthabenSollstellen(NKGutNaSollstellung::Bereich::NichtSollgestellte);
        jahr.meldungen.clear();
        dlg.done(QDialog::Accepted);
    }
    MainConnection().commitRetaining();
    // Each resident's open item is the letter's result: a credit owed to the resident, a back
    // payment owed by them.
    for (const Ergebnis& e : ergebnisse) {
        const QString offen = abrWert(QStringLiteral("SELECT CAST(COALESCE(SUM(OPBETRAG), 0) AS NUMERIC(18,2)) FROM BUCHUNG WHERE BNR > %1 "
                                                     "AND ONRSOLL = %2 AND KSOLL = %3")
                                          .arg(vorher)
                                          .arg(onr)
                                          .arg(e.knr));
        EXPECT_EQ(offen, (e.guthaben ? QStringLiteral("-") : QString()) + e.betrag) << e.knr;
    }
    EXPECT_EQ(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM NKGUTNA WHERE %1 AND STATUS IN (1, 2)").arg(bewohner)),
              Jahr::kEinheiten);
}

} // namespace kovaro::test
