#include "journey2/jahr.h"

#include "journey/reise.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include "bookkeeping/ui/bank_ed_dlg.h"
#include "payments/ui/a_sollst_dlg.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QAbstractItemModel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {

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

std::string zeilen(const QStringList& erwartet)
{
    return erwartet.join(u'\n').toStdString();
}

void pruefeDriver(const ModalDriver& driver, const char* schritt)
{
    EXPECT_EQ(driver.pending(), 0) << schritt;
    EXPECT_TRUE(driver.unexpected().isEmpty()) << schritt << ": " << driver.unexpected().join(u',').toStdString();
}

/// The number dialog of a new house or unit: the proposed number taken, or `nummer` chosen.
void nummerWaehlen(ModalDriver& driver, int nummer = 0)
{
    driver.then<TNumAusDlg>([nummer](TNumAusDlg& d) {
        if (nummer > 0) {
            const int i = d.comboBox()->findText(QStringLiteral("%1").arg(nummer, 3, 10, QLatin1Char('0')));
            ASSERT_GE(i, 0) << nummer;
            d.comboBox()->setCurrentIndex(i);
        }
        d.OKBtnClick();
    });
}

QLineEdit* textFeld(const TEStammDlg& dlg, char seite, const char* spalte)
{
    auto* e = qobject_cast<QLineEdit*>(dlg.feld(seite, QString::fromLatin1(spalte)));
    EXPECT_TRUE(e) << seite << ' ' << spalte;
    return e;
}

/// Types the share of key `schluessel` into the unit dialog's share grid of one side.
void anteil(TEStammDlg& dlg, bool bewohner, int schluessel, const QString& text)
{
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
    static const char* arten[] = {"", "KW", "WW", "HZ"};
    for (int n = 1; n <= 3; ++n) {
        QLineEdit* e = textFeld(dlg, 'W', QStringLiteral("ZAEHLNR%1").arg(n).toLatin1().constData());
        e->clear();
        QTest::keyClicks(e, QStringLiteral("%1-%2-%3").arg(QLatin1String(arten[n])).arg(onr).arg(enr));
    }
}

/// One unit of either house as the unit dialog enters it.
struct Einheit
{
    const char* ebez;
    const char* name;
    const char* vorname;
    std::array<const char*, 4> zahlungen; ///< per payment kind 1..3 (index 0 unused)
    const char* flaeche;
    const char* mea; ///< the owners' co-ownership share (association only)
    bool lastschrift; ///< pays by direct debit (rental house only)
};

} // namespace

Jahr::Jahr(ScriptedPresenter& m, const QString& o) : meldungen(m), ordner(o)
{
    // The shared windows and the lists' data module as the program block makes them.
    if (!KtoAuswDlg)
        KtoAuswDlg = m_kontoAuswahl = new TKtoAuswDlg;
    if (!U1_DM)
        U1_DM = m_listen = new TU1_DM(*Main_DM);
    InstallListenDienste();
}

Jahr::~Jahr()
{
    if (m_kontoAuswahl) {
        delete m_kontoAuswahl;
        KtoAuswDlg = nullptr;
    }
    if (m_listen) {
        delete m_listen;
        U1_DM = nullptr;
    }
    ListenCallSites() = ListenAufrufe{};
}

void Jahr::voreinstellungen()
{
    Reise::voreinstellungen();
}

void Jahr::zeige(QWidget& fenster, const QString& name)
{
    if (!bild)
        return;
    QApplication::processEvents();
    bild(fenster, name);
}

QStringList Jahr::kontostaende() const
{
    return queryColumn(MainConnection(), QStringLiteral("SELECT ONR || '/' || KNR || ' ' || COALESCE(KBRUTTO, 0) || ' ' || KBRUTTOWJ || ' ' || "
                                                        "COALESCE(OPBETRAG, 0) FROM KONTEN WHERE ONR IN (%1, %2) ORDER BY ONR, KNR")
                                             .arg(haus)
                                             .arg(weg)) +
           queryColumn(MainConnection(), QStringLiteral("SELECT 'Bank ' || NR || ' ' || COALESCE(KSTAND, 0) FROM BANKEN ORDER BY NR"));
}

// --- Step 1 ---------------------------------------------------------------------------------------

int Jahr::bankAnlegen(const QString& kurz, const QString& konto, const QString& inhaber, const QString& bildName)
{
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
    const int nr = int(Main_DM->NextGeneratorId(QStringLiteral("EIGADR_EIGNR_GEN"), 1));
    dlg.Laden(EigAdresse::Neu(nr));
    dlg.edit(QStringLiteral("ENAME"))->setText(name);
    dlg.edit(QStringLiteral("EVNAME"))->setText(vorname);
    dlg.edit(QStringLiteral("ESTR"))->setText(strasse);
    dlg.edit(QStringLiteral("EPLZORT"))->setText(QStringLiteral("85354 Freising"));
    dlg.show();
    if (!bildName.isEmpty())
        zeige(dlg, bildName);
    meldungen.clear();
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << meldungen.texts().join(u'|').toStdString();
    return nr;
}

int Jahr::hausAnlegen(const QString& name, const QString& strasse, bool wohnungseigentum, int mkrnr, const QList<int>& banken,
                      const QString& bildName)
{
    // The one question of a new house: take a chart template.
    meldungen.onMessage = [this](const MessageRequest& r) {
        if (r.text.contains(QStringLiteral("Musterkontenrahmen")))
            meldungen.answer(mrYes);
    };
    ModalDriver driver;
    nummerWaehlen(driver);
    driver.then<THStammDlg>([&](THStammDlg& dlg) {
        dlg.edit(QStringLiteral("OBEZ"))->setText(name);
        dlg.edit(QStringLiteral("OSTRASSE"))->setText(strasse);
        dlg.edit(QStringLiteral("OPLZORT"))->setText(QStringLiteral("85354 Freising"));
        (wohnungseigentum ? dlg.rbWeg : dlg.rbMiete)->click();
        if (!wohnungseigentum) {
            // The owner of the rental house, chosen with "E" from the address book.
            HStammCallSites& aufrufe = THStammDlg::callSites();
            const auto vorher = aufrufe.EigentuemerWaehlen;
            aufrufe.EigentuemerWaehlen = [this](QWidget*, int) { return std::optional<int>(hausEigentuemer); };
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
            dlg.BankWaehlen = [nr] {
                const QString kurz = wert(QStringLiteral("SELECT TRIM(KURZBEZ) FROM BANKEN WHERE NR = %1").arg(nr));
                return std::optional(THStammDlg::BankWahl{nr, false, kurz, kurz});
            };
            dlg.HinzufuegenClick();
        }
        dlg.LastschriftCBox->setCurrentIndex(0);
        if (!wohnungseigentum) {
            // The operating and heating-cost advances beside the rent.
            dlg.pcHStamm->setCurrentIndex(2);
            dlg.NewZahlungsart(true);
            dlg.NewZahlungsart(true);
        }
        dlg.pcHStamm->setCurrentIndex(0);
        zeige(dlg, bildName);
        dlg.SpeichernClick();
    });
    for (int i = 0; i < banken.size(); ++i)
        driver.then<TBankKNRInputDlg>([i](TBankKNRInputDlg& d) {
            d.KNRCBox->setCurrentText(i == 0 ? QStringLiteral("1200") : QStringLiteral("1210"));
            d.SpeichernClick();
        });
    if (!wohnungseigentum)
        for (const int art : {1, 2})
            driver.then<THZartenDlg>([art](THZartenDlg& z) {
                z.BezEdit->setText(art == 1 ? QStringLiteral("Betriebskosten") : QStringLiteral("Heizkosten"));
                z.ZArtCBox->setCurrentIndex(art);
                z.SpeichernClick();
            });
    driver.then<TMKrListDlg>([mkrnr](TMKrListDlg& liste) {
        ASSERT_TRUE(liste.grid()->locate(QStringLiteral("MKRNR"), qlonglong(mkrnr)));
        liste.OKClick();
    });
    THStammDlg dlg;
    int nummer = 0;
    QString kurz, lang;
    bool angelegt = false;
    dlg.NewHaus(nummer, kurz, angelegt, lang);
    meldungen.onMessage = nullptr;
    pruefeDriver(driver, "new house");
    EXPECT_TRUE(angelegt) << meldungen.texts().join(u'|').toStdString();
    if (!angelegt)
        return 0;
    // The main window selects the new house.
    Vars->Auswahl().Aendern({.objekt = nummer, .einheit = 0, .hausText = kurz, .anzEinheiten = 0});
    return nummer;
}

void Jahr::einheitenAnlegen(int onr, bool wohnungseigentum, const std::function<void(TEStammDlg&, int enr)>& fuellen)
{
    Vars->LoadUmlageschluessel(onr, false);
    for (int enr = 1; enr <= kEinheiten; ++enr) {
        ModalDriver driver;
        nummerWaehlen(driver, enr);
        driver.then<TEStammDlg>([&, enr](TEStammDlg& dlg) {
            fuellen(dlg, enr);
            dlg.OKBtnClick();
        });
        if (wohnungseigentum)
            driver.then<TEigListDlg>([this, enr](TEigListDlg& d) {
                d.LocateEigNr(wegEigentuemer[size_t(enr)]);
                d.AuswahlClick();
            });
        TEStammDlg dlg;
        dlg.HausArt = wohnungseigentum ? 1 : 0;
        int nummer = enr;
        ASSERT_TRUE(dlg.NewWohnung(nummer)) << meldungen.texts().join(u'|').toStdString();
        pruefeDriver(driver, "new unit");
        ASSERT_EQ(nummer, enr);
    }
}

void Jahr::mietshausAnlegen()
{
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
    einheitenAnlegen(haus, false, [this](TEStammDlg& dlg, int enr) {
        const Einheit& e = einheiten[enr - 1];
        dlg.EBezEdit->setText(QString::fromUtf8(e.ebez));
        textFeld(dlg, 'B', "BNAME")->setText(QString::fromUtf8(e.name));
        textFeld(dlg, 'B', "BVNAME")->setText(QString::fromUtf8(e.vorname));
        for (int n = 1; n <= 3; ++n) {
            dlg.BZahlEdit[size_t(n)]->setText(QString::fromLatin1(e.zahlungen[size_t(n)]));
            emit dlg.BZahlEdit[size_t(n)]->editingFinished();
        }
        if (e.lastschrift) {
            textFeld(dlg, 'B', "BBANK")->setText(QStringLiteral("Volksbank Freising"));
            textFeld(dlg, 'B', "BBLZ")->setText(QStringLiteral("70169614"));
            textFeld(dlg, 'B', "BKONTO")->setText(QStringLiteral("%1").arg(4400500 + enr));
            textFeld(dlg, 'B', "BKONTOINH")->setText(QString::fromUtf8(e.vorname) + u' ' + QString::fromUtf8(e.name));
            qobject_cast<QCheckBox*>(dlg.feld('B', QStringLiteral("BLASTJA")))->setChecked(true);
        }
        // Cold water, hot water and heating meters of the template.
        zaehlernummern(dlg, haus, enr);
        anteil(dlg, true, 1, QString::fromLatin1(e.flaeche));
        anteil(dlg, true, 3, QStringLiteral("1"));
        if (enr == 1)
            zeige(dlg, QStringLiteral("01_mieteinheit"));
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    EXPECT_EQ(wert(QStringLiteral("SELECT BSONST || '/' || LEVBANKNR || '/' || BKVON || '/' || EIGNR FROM OBJEKTE WHERE ONR = %1").arg(haus)),
              QStringLiteral("0/%1/%2-01-01/%3").arg(bank).arg(kJahr).arg(hausEigentuemer));
    EXPECT_EQ(zeilen(QStringLiteral("SELECT KNR || ' ' || TRIM(BEZ) FROM VORAUSZ WHERE ONR = %1 AND KKLASSE "
                                                           "BETWEEN 10 AND 14 ORDER BY NR")
                                                .arg(haus)),
              zeilen(QStringList{QStringLiteral("60000 Miete"), QStringLiteral("60010 Betriebskosten"), QStringLiteral("60020 Heizkosten")}));
    EXPECT_EQ(zeilen(QStringLiteral("SELECT BANKNR || ' ' || KNR FROM OBJBANKEN WHERE ONR = %1").arg(haus)),
              zeilen(QStringList{QStringLiteral("%1 1200").arg(bank)}));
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
    bankRuecklage = bankAnlegen(QStringLiteral("Rücklage WEG Ahornweg"), QStringLiteral("2200300600"), QStringLiteral("WEG Ahornweg 12"), {});
    static const Einheit einheiten[kEinheiten] = {
        {"EG", "Ebert", "Klaus", {"", "310,00", "", ""}, "71", "270", false},
        {"1. OG", "Fuchs", "Ines", {"", "280,00", "", ""}, "64", "240", false},
        {"2. OG", "Graf", "Otto", {"", "285,00", "", ""}, "65", "245", false},
        {"DG", "Haas", "Rita", {"", "290,00", "", ""}, "66", "245", false},
    };
    for (int enr = 1; enr <= kEinheiten; ++enr) {
        const Einheit& e = einheiten[enr - 1];
        wegEigentuemer[size_t(enr)] = eigentuemerAnlegen(QString::fromUtf8(e.name), QString::fromUtf8(e.vorname),
                                                         QStringLiteral("Ahornweg 12"), enr == 1 ? QStringLiteral("01_eigentuemer") : QString());
        ASSERT_GT(wegEigentuemer[size_t(enr)], 0);
    }
    ASSERT_GT(bankWeg, 0);
    ASSERT_GT(bankRuecklage, 0);
    weg = hausAnlegen(QStringLiteral("WEG Ahornweg"), QStringLiteral("Ahornweg 12"), true, 3, {bankWeg, bankRuecklage},
                      QStringLiteral("01_weg"));
    ASSERT_GT(weg, 0);

    einheitenAnlegen(weg, true, [this](TEStammDlg& dlg, int enr) {
        const Einheit& e = einheiten[enr - 1];
        dlg.EBezEdit->setText(QString::fromUtf8(e.ebez));
        dlg.PageControlStammDlg->setCurrentIndex(1);
        dlg.EListBtnClick();
        dlg.EZahlEdit[1]->setText(QString::fromLatin1(e.zahlungen[1]));
        emit dlg.EZahlEdit[1]->editingFinished();
        zaehlernummern(dlg, weg, enr);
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
    for (const int onr : {haus, weg}) {
        TASollstDlg dlg;
        dlg.Vorbereiten();
        dlg.NurHRButton->setChecked(true);
        for (int i = 0; i < dlg.HausCBox->count(); ++i)
            if (dlg.HausCBox->itemText(i).startsWith(QStringLiteral("%1 ").arg(onr, 3, 10, QLatin1Char('0'))))
                dlg.HausCBox->setCurrentIndex(i);
        ASSERT_TRUE(dlg.HausCBox->currentText().startsWith(QStringLiteral("%1 ").arg(onr, 3, 10, QLatin1Char('0'))));
        dlg.JahrCBox->setCurrentText(QString::number(kJahr));
        dlg.show();
        for (int monat = 1; monat <= 12; ++monat) {
            dlg.MonatCBox->setCurrentIndex(monat - 1);
            dlg.MaskEdit1->setDate(tag(monat, 1));
            dlg.LoadMonatsStatus();
            meldungen.clear();
            dlg.OKBtnClick();
            ASSERT_TRUE(dlg.ListeSichtbar()) << monat << ": " << meldungen.texts().join(u'|').toStdString();
            EXPECT_EQ(dlg.cxGridASollst->model()->rowCount(), kEinheiten) << monat;
            if (monat == 1 && onr == haus)
                zeige(dlg, QStringLiteral("02_sollstellung"));
            // "More?" Yes, back to the month page; after December No closes.
            meldungen.answer(monat < 12 ? mrYes : mrNo);
            dlg.OKBtnClick();
            EXPECT_EQ(meldungen.texts().last(), QStringLiteral("Möchten Sie weitere automatische Sollstellungen erzeugen?"));
        }
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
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
    EXPECT_EQ(wert(QStringLiteral("SELECT SMONAT FROM SOLLGEST WHERE ONR = %1 AND JAHR = %2").arg(haus).arg(kJahr)), QStringLiteral("111111111111"));
}

} // namespace kovaro::test
