// The equipment register: a new record cancelled, the construction year, the contact roles, the
// list's filters and literal search, a record moved to another house, delete with its technical
// data, photos and documents, and pictures of the record dialog's pages.
#include "unit_fixture.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/pfad_label.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "masterdata/dm_3.h"
#include "masterdata/geraete.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Drives the list dialog and the record dialog against the test database, then compares tables,
// list content and raised messages with what is expected. SetUp empties the register and ties the
// two dialogs together, but the list holds nothing useful until a test has set Onr and called
// Vorbereiten. The record dialog is modal, so whatever acts inside it is queued on a ModalDriver
// before the call that opens it. Prompts for contacts, files and names are replaced through
// function members of the dialog.
class EquipmentTest : public UnitTest
{
protected:
    void SetUp() override
    {
        UnitTest::SetUp();
        // House 2 stands for the whole block: if it is there, the units of both houses are taken
        // to be there too. House 1 is not created here, so it must exist before this point.
        if (num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 2")) == 0) {
            haus(2, 0, QStringLiteral("Zweites Haus"));
            einheit(1, 1, QStringLiteral("EG links"));
            einheit(1, 2, QStringLiteral("EG rechts"));
            einheit(2, 1, QStringLiteral("Laden"));
        }
        // An empty table makes the unfiltered counts in the tests exact. The commit keeps the
        // deletion out of reach of the rollback that one test performs.
        exec(QStringLiteral("DELETE FROM LIEGEN"));
        mainConn().commitRetaining();
        // The data module comes before the dialogs. The two dialogs know each other by plain
        // pointers, while the fixture owns both.
        m_dm3 = std::make_unique<TDM_3>(dm());
        liste = std::make_unique<TLiegListDlg>();
        ed = std::make_unique<TLiegEdDlg>(liste.get());
        liste->setEdDlg(ed.get());
    }
    void TearDown() override
    {
        // Reverse order of creation: the record dialog was built with a pointer to the list and
        // goes first, the data module outlives both, and the base class is torn down last.
        ed.reset();
        liste.reset();
        m_dm3.reset();
        UnitTest::TearDown();
    }
    /// A record stored through the data layer.
    static int geraet(int onr, std::optional<int> enr, const QString& name, const QString& kategorie = QStringLiteral("Haustechnik"))
    {
        // Neu creates the row and yields its number; reading it back first means that fields not
        // set here are saved with the values Neu gave them. A nullopt for enr leaves the record
        // without a unit.
        const int nr = Geraete::Neu(mainConn());
        GeraetSatz s = *Geraete::Lesen(mainConn(), nr);
        s.onr = onr;
        s.enr = enr;
        s.bezeichnung = name;
        s.geraetename = kategorie;
        Geraete::Speichern(mainConn(), s);
        return nr;
    }
    /// The names the list shows, in order.
    QStringList namen() const
    {
        // Read from the dialog's model and not from the table, so the result reflects the filters
        // in force.
        QStringList r;
        for (int i = 0; i < liste->anzahl(); ++i)
            r << db::toString(liste->model().value(i, QStringLiteral("BEZEICHNUNG")));
        return r;
    }
    // Message texts, oldest first. Reading does not clear them, so a later check in the same test
    // still sees the earlier messages.
    QStringList texte() const
    {
        QStringList r;
        for (const auto& m : messages->messages())
            r << m.text;
        return r;
    }
    /// Opens record `nr` in the record dialog and runs `schritt` in it.
    void bearbeiten(int nr, const std::function<void(TLiegEdDlg&)>& schritt)
    {
        ModalDriver driver;
        // Queued before EditGeraet, which does not return while the dialog is open.
        driver.then<TLiegEdDlg>([&](TLiegEdDlg& d) {
            schritt(d);
            // A step that accepted the dialog has closed it already. Otherwise it is cancelled
            // here, or the modal call would never return; this also covers an ASSERT in the step,
            // which leaves only the step's own function.
            if (d.isVisible())
                d.AbbruchClick();
        });
        ed->EditGeraet(nr);
        // A step still pending would mean that the dialog never opened and that none of its checks
        // ran.
        EXPECT_EQ(driver.pending(), 0);
    }

    std::unique_ptr<TDM_3> m_dm3;
    std::unique_ptr<TLiegListDlg> liste;
    std::unique_ptr<TLiegEdDlg> ed;
};

TEST_F(EquipmentTest, NewThenCancelLeavesNoRow)
{
    liste->Onr = 1;
    liste->Vorbereiten();
    ModalDriver driver;
    // The row exists while the dialog is still open, so cancelling has to delete it again. Merely
    // not saving would leave one row in LIEGEN.
    driver.then<TLiegEdDlg>([this](TLiegEdDlg& d) {
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEGEN")), 1) << "the new record is stored at once";
        EXPECT_EQ(d.KategorieCombo->currentText(), QStringLiteral("<alle>"));
        EXPECT_EQ(d.StatusCombo->currentText(), QStringLiteral("Aktiv"));
        EXPECT_EQ(d.FreiLabel[7]->text(), QStringLiteral("Frei"));
        // The house set in the list before Vorbereiten is carried over into the new record.
        EXPECT_EQ(GeraeteComboNummer(d.HausCombo), 1);
        EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("small_lieg_ed"), true));
        d.show();
        d.AbbruchClick();
    });
    liste->NeuClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEGEN")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TECHDATA")), 0);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// The check of the year runs three times: "abcd" raises the first message, 1998 without a purchase
// date raises none, and 1998 with a purchase in 1990 raises the second. That second message does
// not block saving, as SaveGeraet succeeds with the same values.
TEST_F(EquipmentTest, ConstructionYear)
{
    const int nr = geraet(1, 1, QStringLiteral("Aufzug"));
    bearbeiten(nr, [this](TLiegEdDlg& d) {
        d.BaujahrEdit->setText(QStringLiteral("abcd"));
        d.BaujahrVerlassen();
        // No hint without a purchase date; one when the purchase lies before the year.
        d.BaujahrEdit->setText(QStringLiteral("1998"));
        d.BaujahrVerlassen();
        d.KaufdatumEdit->setText(QStringLiteral("01.06.1990"));
        d.BaujahrVerlassen();
        EXPECT_EQ(texte(), (QStringList{QStringLiteral("Bitte ein gültiges Datum eingeben."),
                                        QStringLiteral("Das Baujahr muss vor dem Kaufdatum liegen.")}));
        ASSERT_TRUE(d.SaveGeraet());
        d.accept();
    });
    // The column holds a date: 1998 is stored as the first of January, and the dialog shows just
    // the year again when the record is reopened.
    EXPECT_EQ(text(QStringLiteral("SELECT BAUJAHR FROM LIEGEN WHERE NR = %1").arg(nr)), QStringLiteral("01.01.1998"));
    bearbeiten(nr, [](TLiegEdDlg& d) { EXPECT_EQ(d.BaujahrEdit->text(), QStringLiteral("1998")); });
}

TEST_F(EquipmentTest, ContactRolesOpenTheChooserOnTheirCategory)
{
    Vars->Kategorien = std::make_unique<QStringList>(
        QStringList{QStringLiteral("Ansprechprtner"), QStringLiteral("Hersteller"), QStringLiteral("Kundendienst")});
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME) VALUES (7, 'Kälte', 'Karl')"));
    const int nr = geraet(1, std::nullopt, QStringLiteral("Kühlraum"));
    const struct
    {
        int rolle;
        int kontakt;     // the role's contact before
        int kategorie;   // [Kontakte] Kategorie when the chooser opens
        bool lieferanten;
    } faelle[] = {{0, 0, 2, false}, {1, 0, 3, false}, {2, 0, 0, true}, {3, 0, 1, false}, {4, 0, 1, false}, {0, 7, 0, false}};
    for (const auto& f : faelle) {
        bearbeiten(nr, [&](TLiegEdDlg& d) {
            // Only the last case starts with a contact. A first pick puts 7 into role 0, and the
            // second pick must then pass 7 on and open on category 0, where the same role opens on
            // 2 while it is empty.
            if (f.kontakt) {
                d.KontaktWaehlen = [](int, bool) { return std::optional<int>(7); };
                d.PickKontakt(f.rolle);
            }
            // Stays -1 if the chooser is not called, and the INI default is -1 as well, so a
            // missing call and a missing entry both fail the comparison below.
            int gesehen = -1;
            // The category reaches the chooser through the INI entry and not as an argument, so it
            // has to be read at the moment of the call.
            d.KontaktWaehlen = [&](int knr, bool lieferanten) {
                gesehen = kovaIni().ReadInteger(QStringLiteral("Kontakte"), QStringLiteral("Kategorie"), -1);
                EXPECT_EQ(knr, f.kontakt);
                EXPECT_EQ(lieferanten, f.lieferanten);
                return std::optional<int>(7);
            };
            d.PickKontakt(f.rolle);
            EXPECT_EQ(gesehen, f.kategorie) << "role " << f.rolle;
            EXPECT_EQ(d.satz().kontakte[size_t(f.rolle)], 7);
            EXPECT_EQ(d.KontaktLabel[size_t(f.rolle)]->text(), QStringLiteral("Kälte Karl"));
        });
    }
}

TEST_F(EquipmentTest, ListFiltersAndLiteralSearch)
{
    // The names are chosen for characters that mean something in SQL. With "_" as a wildcard, "r_"
    // would find Fenster21 and the "rd" in Nord besides Fenster_1; with "%" as one, all four
    // records of house 1 would appear.
    geraet(1, 1, QStringLiteral("Heizung"));
    geraet(1, 2, QStringLiteral("Aufzug 'Nord' 100%"), QStringLiteral("Verteiler"));
    geraet(1, std::nullopt, QStringLiteral("Fenster_1"));
    geraet(1, std::nullopt, QStringLiteral("Fenster21"));
    geraet(2, 1, QStringLiteral("Heizkessel"));
    liste->Onr = 1;
    liste->Vorbereiten();
    EXPECT_EQ(liste->anzahl(), 4);
    // House -1 is the combo entry for all houses: "heiz" finds one record in house 1 and two with
    // -1, regardless of case. The last entry is searched for as plain text and therefore finds
    // nothing.
    const struct
    {
        const char* suche;
        int onr;
        const char* kategorie;
        QStringList erwartet;
    } faelle[] = {
        {"heiz", 1, "<alle>", {QStringLiteral("Heizung")}},
        {"heiz", -1, "<alle>", {QStringLiteral("Heizung"), QStringLiteral("Heizkessel")}},
        {"'Nord' 100%", 1, "<alle>", {QStringLiteral("Aufzug 'Nord' 100%")}},
        {"%", 1, "<alle>", {QStringLiteral("Aufzug 'Nord' 100%")}},
        {"r_", 1, "<alle>", {QStringLiteral("Fenster_1")}},
        {"", 1, "Verteiler", {QStringLiteral("Aufzug 'Nord' 100%")}},
        {"x' or '1'='1", -1, "<alle>", {}},
    };
    for (const auto& f : faelle) {
        const int i = liste->HausCombo->findData(f.onr);
        // A house missing from the combo ends the test here, instead of selecting index -1 and
        // filtering by nothing in particular.
        ASSERT_GE(i, 0);
        liste->HausCombo->setCurrentIndex(i);
        liste->KategorieCombo->setCurrentText(QString::fromUtf8(f.kategorie));
        liste->SuchEdit->setText(QString::fromUtf8(f.suche));
        liste->SuchenClick();
        QStringList gefunden = namen();
        // Both sides are sorted because the order of the list is not what is compared.
        gefunden.sort();
        QStringList erwartet = f.erwartet;
        erwartet.sort();
        EXPECT_EQ(gefunden, erwartet) << f.suche << " in house " << f.onr;
    }
    EXPECT_TRUE(messages->messages().isEmpty());
    // Unit 2 of house 1 holds one record; "&Alle" clears search and unit.
    liste->SuchEdit->clear();
    // The loop ended on all houses, so house 1 is chosen first; unit numbers count within a house.
    liste->HausCombo->setCurrentIndex(liste->HausCombo->findData(1));
    liste->KategorieCombo->setCurrentIndex(0);
    // No SuchenClick follows, so the choice of a unit has to refresh the list by itself.
    liste->EinheitCombo->setCurrentIndex(liste->EinheitCombo->findData(2));
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Aufzug 'Nord' 100%")});
    // Unit 2 is still selected and the two window records have no unit, hence no match. AlleClick
    // drops search and unit but keeps the house, which gives 4 records and not 5.
    liste->SuchEdit->setText(QStringLiteral("Fenster"));
    liste->SuchenClick();
    EXPECT_TRUE(namen().isEmpty());
    liste->AlleClick();
    EXPECT_EQ(liste->anzahl(), 4);
    liste->resize(1024, 768);
    liste->show();
    liste->grab().save(bilderOrdner() + QStringLiteral("/lieg_list_dlg.png"));
    const QStringList abgeschnitten = cutTexts(liste.get());
    EXPECT_TRUE(abgeschnitten.isEmpty()) << abgeschnitten.join(u'|').toStdString();
    liste->hide();
}

TEST_F(EquipmentTest, RecordMovedToAnotherHouseKeepsNoUnitOfTheOldOne)
{
    const int nr = geraet(1, 2, QStringLiteral("Waschmaschine"));
    bearbeiten(nr, [](TLiegEdDlg& d) {
        EXPECT_EQ(GeraeteComboNummer(d.EinheitCombo), 2);
        // Unit 2 belongs to house 1, and the same number would mean another unit, or none, in
        // house 2. The change of house therefore has to reset the unit.
        d.HausCombo->setCurrentIndex(d.HausCombo->findData(2));
        EXPECT_EQ(d.EinheitCombo->currentText(), QStringLiteral("<alle>"));
        ASSERT_TRUE(d.SaveGeraet());
        d.accept();
    });
    // COALESCE is needed because joining text with NULL gives NULL; "2/-1" reads as house 2
    // without a unit.
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || '/' || COALESCE(ENR, -1) FROM LIEGEN WHERE NR = %1").arg(nr)),
              QStringList{QStringLiteral("2/-1")});
    liste->Onr = 2;
    liste->Vorbereiten();
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Waschmaschine")});

    // The records go with their house.
    exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = 2"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEGEN WHERE NR = %1").arg(nr)), 0);
    // Brings back house 2 and the record, which the next step opens again. This works only if the
    // save above was committed before the deletion.
    mainConn().rollbackRetaining();

    // "<alle>" as house cannot be saved.
    bearbeiten(nr, [this](TLiegEdDlg& d) {
        d.HausCombo->setCurrentIndex(0);
        EXPECT_FALSE(d.SaveGeraet());
        // The whole message list is compared, so the steps before this one must not have raised
        // anything. The refused save leaves the dialog open, and bearbeiten cancels it.
        EXPECT_EQ(texte(), QStringList{QStringLiteral("Bitte weisen Sie dem Gerät erst ein Objekt zu.")});
    });
}

TEST_F(EquipmentTest, DeleteTakesTechnicalDataPhotosAndDocuments)
{
    QTemporaryDir dir;
    const QString bild = dir.filePath(QStringLiteral("zaehler.png"));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(bild));
    const int nr = geraet(1, 1, QStringLiteral("Zähler"));
    const int andere = geraet(1, 1, QStringLiteral("Rauchmelder"));
    // Removed by hand so that opening this record later has to create the row anew.
    exec(QStringLiteral("DELETE FROM TECHDATA WHERE NR = %1").arg(andere));
    mainConn().commitRetaining();
    bearbeiten(nr, [&](TLiegEdDlg& d) {
        // These replace the prompts for a description and a file. The description is built from
        // the prompt's title, so "Foto 1" below also shows that the photo prompt is titled "Foto".
        d.BeschreibungFragen = [](const QString& titel, const QString&) { return std::optional<QString>(titel + QStringLiteral(" 1")); };
        d.DateiWaehlen = [&](Geraete::DateiArt, const QString&) { return std::optional<QString>(bild); };
        d.DateiNeu(Geraete::DateiArt::Foto);
        d.DateiNeu(Geraete::DateiArt::Dokument);
        EXPECT_TRUE(d.zeigtBild());
        EXPECT_EQ(d.FotoListe->currentItem()->text(), QStringLiteral("Foto 1"));
        // However long the path, the label shows it in its width and holds it whole.
        EXPECT_EQ(d.FotoOrt->pfad(), bild);
        d.FeldnameFragen = [] { return std::optional<QString>(QStringLiteral("Leistung")); };
        // Field names count from 1 and the edit array from 0: FeldnameAendern(1) and FreiEdit[0]
        // are the same field, stored as FREITEXT1 and FREIWERT1.
        d.FeldnameAendern(1);
        d.FreiEdit[0]->setText(QStringLiteral("2 kW"));
        // A picture shows only the current page, so each page is selected before it is grabbed and
        // checked for cut texts.
        for (int i = 0; i < d.PageControl->count(); ++i) {
            d.PageControl->setCurrentIndex(i);
            d.grab().save(bilderOrdner() + QStringLiteral("/lieg_ed_dlg_%1.png").arg(i));
            const QStringList abgeschnitten = cutTexts(&d);
            EXPECT_TRUE(abgeschnitten.isEmpty()) << i << ": " << abgeschnitten.join(u'|').toStdString();
        }
        ASSERT_TRUE(d.SaveGeraet());
        d.accept();
    });
    EXPECT_EQ(column(QStringLiteral("SELECT FREITEXT1 || '=' || FREIWERT1 FROM TECHDATA WHERE NR = %1").arg(nr)),
              QStringList{QStringLiteral("Leistung=2 kW")});
    // A record without technical data gets its own row when it is opened.
    bearbeiten(andere, [](TLiegEdDlg& d) { EXPECT_EQ(d.FreiLabel[0]->text(), QStringLiteral("Frei")); });
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TECHDATA WHERE NR = %1").arg(andere)), 1);

    liste->Onr = 1;
    liste->Vorbereiten();
    // The deletion works on the current row, so the record is located first. The answer is queued
    // before the click because the question is asked within it.
    liste->Grid->locate(QStringLiteral("NR"), QVariant(qlonglong(nr)));
    messages->answer(mrYes);
    liste->LoeschenClick();
    EXPECT_EQ(texte().last(), QStringLiteral("Möchten Sie den Eintrag Zähler wirklich löschen?"));
    for (const char* tabelle : {"LIEGEN", "TECHDATA"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NR = %2").arg(QLatin1String(tabelle)).arg(nr)), 0) << tabelle;
    // Counted without a record number, since only the deleted record was given a photo and a
    // document. The two tables above also hold rows of the other record, which must stay.
    for (const char* tabelle : {"LFOTOS", "LDOKUMENTE"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle))), 0) << tabelle;
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Rauchmelder")});
}

} // namespace
} // namespace kovaro::test
