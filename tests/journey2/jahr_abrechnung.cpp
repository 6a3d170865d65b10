// The rental house's operating-cost statement: the year's invoices paid from the house's bank, the
// residents' statement run, each letter printed to PDF and read back, and the credits and back
// payments posted as target postings.

#include "journey/reise.h"
#include "journey2/jahr.h"
#include "journey2/jahr_teil2.h"

#include "bookkeeping/ui/brenn_m_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/ui/number_edit.h"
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
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "statements/ui/fest_b_ed_dlg.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

namespace kovaro::test {

namespace {

/// The archive's folder "Nebenkosten" of a new installation, where the residents' statements are
/// filed.
constexpr int kOrdnerNebenkosten = 50001;

QString abrWert(const QString& sql)
{
    const QStringList c = queryColumn(MainConnection(), sql);
    return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
}

/// One invoice of the year paid from the house's bank through the posting dialog: an expense
/// on the cost account; on the fuel account the posting asks for the quantity bought, answered
/// with `menge`.
void rechnungBezahlen(Jahr& jahr, int konto, const QDate& datum, const QString& text, const QString& betrag, const QString& menge)
{
    ModalDriver driver;
    if (!menge.isEmpty())
        driver.then<TBrennMDlg>([&](TBrennMDlg& m) {
            EXPECT_EQ(m.EinheitLabel->text(), QStringLiteral("Liter"));
            EXPECT_TRUE(m.BetragLabel->text().contains(betrag)) << m.BetragLabel->text().toStdString();
            m.MengeEdit->setText(menge);
            jahr.zeige(m, QStringLiteral("04_brennstoffmenge"));
            m.SpeichernBtn->click();
        });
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
    EXPECT_EQ(driver.pending(), 0) << text.toStdString();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << text.toStdString() << ": " << driver.unexpected().join(u',').toStdString();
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
        const char* menge = "";
    };
    const Rechnung rechnungen[] = {
        {40100, QDate(Jahr::kJahr, 2, 15), "Grundsteuer 2024", "1.184,37"},
        {41300, QDate(Jahr::kJahr, 3, 1), "Gebäudeversicherung 2024", "947,10"},
        {41100, QDate(Jahr::kJahr, 6, 30), "Allgemeinstrom 1. Halbjahr", "213,45"},
        {40700, QDate(Jahr::kJahr, 9, 12), "Wartung Aufzug", "586,33"},
        {40400, QDate(Jahr::kJahr, 10, 20), "Heizöl 3.000 l", "2.873,91", "3000"},
    };
    for (const Rechnung& r : rechnungen)
        rechnungBezahlen(jahr, r.konto, r.datum, QString::fromUtf8(r.text), QString::fromUtf8(r.betrag), QString::fromLatin1(r.menge));
    MainConnection().commitRetaining();
    EXPECT_EQ(abrWert(QStringLiteral("SELECT CAST(SUM(BRENNSTMENGE) AS NUMERIC(18,2)) FROM BUCHUNG WHERE ONRSOLL = %1 AND KSOLL = 40400").arg(onr)),
              QStringLiteral("3000.00"))
        << "the fuel bought, kept with its posting";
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
    // statement filed as PDF and read back.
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
        QMap<int, QString> heizBriefe;
        ModalDriver driver;
        driver.then<TAbrAuswDlg>([&](TAbrAuswDlg& a) {
            a.IncAllBtn->click();
            a.OKBtn->click();
        });
        // The heating letters go through the dispatch window as well, filed with the statements.
        driver.then<TAbrEMailFaxDruckenDlg>(
            nachweiseAblegen(jahr, kOrdnerNebenkosten, QStringLiteral("heizkosten"), QStringLiteral("04_heizkosten_versand"), heizBriefe));
        jahr.meldungen.clear();
        jahr.meldungen.answer(mrYes);
        hk.btnDruckHKAbrClick();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        hk.done(QDialog::Accepted);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        db::Query q(MainConnection(), QStringLiteral("SELECT B.KNR, TRIM(B.BNAME), CAST(A.HEIZK AS NUMERIC(18,2)) FROM BEWOHNER B JOIN "
                                                     "ANTEILE A ON A.ONR = B.ONR AND A.KNR = B.KNR WHERE B.ONR = :ONR ORDER BY B.KNR"));
        q.bind("ONR", onr);
        int briefe = 0;
        for (q.exec(); q.next(); ++briefe) {
            const int knr = int(db::toInt(q.value(0)));
            const QString anteil = db::toString(q.value(2));
            const QString text = pdfText(heizBriefe.value(knr));
            EXPECT_TRUE(text.contains(db::toString(q.value(1)))) << knr << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Ihr Anteil an den Heiz- und Wasserkosten:")) &&
                        text.contains(Jahr::geld(anteil) + QStringLiteral(" €")))
                << knr << " " << anteil.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_EQ(briefe, Jahr::kEinheiten);
        EXPECT_EQ(heizBriefe.size(), Jahr::kEinheiten) << jahr.meldungen.texts().join(u'|').toStdString();
    }
    MainConnection().commitRetaining();
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "after the heating costs";
    // The heating statement distributes the whole heating costs (heating and hot water). The
    // heating-cost computation rounds each of a resident's parts (heating and hot water, each by
    // consumption and by area) to the cent, halves to even, and adds the rounded parts: so the
    // residents' shares may miss the costs by a cent or two, at most a cent per resident and part.
    EXPECT_EQ(abrWert(QStringLiteral("SELECT CAST(GESHEIZK + GESWWK AS NUMERIC(18,2)) FROM OBJEKTE WHERE ONR = %1").arg(onr)), heizkosten);
    {
        constexpr int kTeile = 4;
        const double verteilt = queryColumn(MainConnection(), QStringLiteral("SELECT SUM(HEIZK) FROM ANTEILE WHERE ONR = %1 AND KNR BETWEEN "
                                                                              "100000 AND 199999")
                                                                   .arg(onr))
                                    .value(0)
                                    .toDouble();
        EXPECT_LE(std::abs(verteilt - heizkosten.toDouble()), 0.01 * kTeile * Jahr::kEinheiten + 1e-9) << verteilt;
    }

    // The residents' statement of the year; the finished run's dispatch window files every
    // letter as PDF in the archive's statements folder.
    QMap<int, QString> dateien;
    (void)abrechnungsLauf(
        jahr, 1, QStringLiteral("Nebenkostenabrechnung %1 bis %2").arg(von.toString(QStringLiteral("dd.MM.yyyy")), bis.toString(QStringLiteral("dd.MM.yyyy"))),
        QStringLiteral("04_abrechnung"),
        nachweiseAblegen(jahr, kOrdnerNebenkosten, QStringLiteral("abrechnung"), QStringLiteral("04_versand"), dateien));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    MainConnection().commitRetaining();
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "after the statement";

    const QString bewohner = QStringLiteral("ONR = %1 AND KNR BETWEEN 100000 AND 199999").arg(onr);
    ASSERT_EQ(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE %1").arg(bewohner)), Jahr::kEinheiten)
        << jahr.meldungen.texts().join(u'|').toStdString();
    // The residents' statement carries both: the operating costs shared out by the run, the heating
    // costs as the heating-cost run distributed them. The operating shares add up to the house's
    // operating costs to the cent.
    EXPECT_EQ(abrWert(QStringLiteral("SELECT CAST(SUM(BKANT) AS NUMERIC(18,2)) FROM NKMASTER WHERE %1").arg(bewohner)), betriebskosten)
        << abrWert(QStringLiteral("SELECT LIST(KNR || ':' || BKANT, ' ') FROM NKMASTER WHERE %1").arg(bewohner)).toStdString();

    // Every letter read back: the resident's heating share is the distribution's, and the result is
    // both shares against both prepayments.
    struct Ergebnis
    {
        int knr;
        QString name, heizk, bkant, hkant, kosten, bkvz, hkvz, vz, betrag;
        QString heizzeile; ///< the name of the letter's heating line
        bool guthaben;
    };
    QList<Ergebnis> ergebnisse;
    {
        db::Query q(MainConnection(), QStringLiteral("SELECT N.KNR, TRIM(N.NAME), CAST(A.HEIZK AS NUMERIC(18,2)), N.BKANT, N.HKANT, "
                                                     "N.BKANT + N.HKANT, N.BKVZ, N.HKVZ, N.BKVZ + N.HKVZ, ABS(N.GESERG), N.GESERG, "
                                                     "(SELECT FIRST 1 TRIM(D.KNAME) FROM NKDETAIL D WHERE D.ONR = N.ONR AND D.KNR = N.KNR "
                                                     "AND D.KKST = 2 AND D.KANTEIL <> 0) FROM NKMASTER N JOIN ANTEILE A ON A.ONR = N.ONR "
                                                     "AND A.KNR = N.KNR WHERE N.ONR = :ONR AND N.KNR BETWEEN 100000 AND 199999 ORDER BY N.KNR"));
        q.bind("ONR", onr);
        for (q.exec(); q.next();) {
            const auto t = [&](int i) { return db::toString(q.value(i)); };
            ergebnisse.push_back({int(db::toInt(q.value(0))), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(11),
                                  db::toDouble(q.value(10)) > 0});
        }
    }
    ASSERT_EQ(ergebnisse.size(), Jahr::kEinheiten);
    ASSERT_EQ(dateien.size(), Jahr::kEinheiten);
    for (const Ergebnis& e : ergebnisse) {
        SCOPED_TRACE(e.knr);
        EXPECT_EQ(e.hkant, e.heizk) << "the heating share of the distribution";
        const auto cent = [](const QString& betrag) { return qRound64(betrag.toDouble() * 100); };
        EXPECT_EQ(cent(e.bkant) + cent(e.hkant) - cent(e.vz), (e.guthaben ? -1 : 1) * cent(e.betrag));
        ASSERT_FALSE(e.heizzeile.isEmpty()) << "the letter has a heating line";

        const QString text = pdfText(dateien.value(e.knr));
        const QStringList zeilen = text.split(u'\n');
        const auto zeile = [&](const QString& anfang) {
            for (const QString& z : zeilen)
                if (z.trimmed().startsWith(anfang))
                    return z.trimmed();
            return QString();
        };
        EXPECT_TRUE(text.contains(e.name)) << text.toStdString();
        EXPECT_TRUE(zeile(e.heizzeile).endsWith(u' ' + Jahr::geld(e.heizk))) << e.heizzeile.toStdString() << "\n" << text.toStdString();
        for (const auto& [anfang, betrag] : {std::pair{QStringLiteral("Summe Ihrer Kosten:"), e.kosten},
                                             std::pair{QStringLiteral("Ihre Betriebskosten-Vorauszahlungen"), e.bkvz},
                                             std::pair{QStringLiteral("Ihre Heizkosten-Vorauszahlungen"), e.hkvz},
                                             std::pair{e.guthaben ? QStringLiteral("Ihr Guthaben:") : QStringLiteral("Ihre Nachzahlung:"), e.betrag}})
            EXPECT_TRUE(zeile(anfang).endsWith(u' ' + Jahr::geld(betrag) + QStringLiteral(" €"))) << anfang.toStdString() << "\n"
                                                                                                    << text.toStdString();
    }
    briefZeigen(jahr, dateien.first(), QStringLiteral("04_abrechnung_brief"));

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
