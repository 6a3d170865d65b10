// The allocation-key list and its editor, headless: what is renamed, what the editor stores, what
// the list shows, and the owners' tab and template mode.

#include "books_fixture.h"

#include "bookkeeping/ui/uschlu_dlg.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

namespace kovaro::test {
namespace {

/// House 1 with all 99 keys ("Frei", share keys) and meter 1, 2 and 16 named; template 7 with its
/// keys. The dialogs commit, so every test removes what it wrote.
class AllocationKeysTest : public BooksTest
{
protected:
    // The base fixture has to run first, since the inserts need its connection and its house 1.
    // The final commit keeps these rows out of reach of a later rollback.
    void SetUp() override
    {
        BooksTest::SetUp();
        for (int nr = 1; nr <= 99; ++nr) {
            // Keys 1 to 49 are the residents' and live in BUSCHLU, keys 50 to 99 are the owners'
            // and live in EUSCHLU.
            const QString tabelle = nr < 50 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU");
            exec(QStringLiteral("INSERT INTO %1 (NR, ONR, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME) VALUES (%2, 1, 'Frei', 'm²', 1, 'N', 0)")
                     .arg(tabelle)
                     .arg(nr));
        }
        exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLNAM1 = 'Kaltwasser', ZAEHLEINH1 = 'm³', ZAEHLNAM2 = 'Warmwasser', "
                            "ZAEHLEINH2 = 'm³', ZAEHLNAM16 = 'Strom', ZAEHLEINH16 = 'kWh' WHERE ONR = 1"));
        exec(QStringLiteral("INSERT INTO MUSTERKR (MKRNR, NAME) VALUES (7, 'Muster')"));
        // Template keys share the table with house keys but carry MKRNR instead of ONR, so queries
        // for house 1 don't pick this one up.
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, MKRNR, BEZ, ART) VALUES (1, 7, 'Mustermiete', 1)"));
        mainConn().commit();
    }
    // The dialog goes first, while the database it works on is still open. The rollback drops
    // whatever is uncommitted, and the deletes then undo what was committed, including rows of the
    // base fixture; house 0 stays. The base class comes last because it owns the connection used
    // here.
    void TearDown() override
    {
        dlg.reset();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUSCHLU", "DELETE FROM EUSCHLU", "DELETE FROM MUSTERKR", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }

    /// The list of house 1 opened from the main window; `editor` acts on every key editor shown.
    void oeffne(bool eigentuemer, bool gemischt, std::function<int(TUschluEdDlg&)> editor = {})
    {
        dlg = std::make_unique<TUschluDlg>();
        // These fields describe how the list was opened and have to be set before Vorbereiten,
        // which builds the list from them.
        dlg->Nr = 1;
        dlg->VomHauptfenster = true;
        dlg->Eigentuemer = eigentuemer;
        dlg->Gemischt = gemischt;
        // Stands in for showing the editor modally, so no test waits for a user. The callback is
        // captured by copy because it runs long after this method has returned. Without one, the
        // editor counts as cancelled.
        dlg->EditorZeigen = [this, editor](TUschluEdDlg& e) {
            ++editoren;
            return editor ? editor(e) : int(QDialog::Rejected);
        };
        dlg->Vorbereiten();
    }
    // Reads the stored row rather than the list, in the order name, kind, meter flag, meter sum:
    // "Frei 1 N 0" is an untouched key.
    static QString schluessel(const char* tabelle, int nr)
    {
        return text(QStringLiteral("SELECT BEZ || ' ' || ART || ' ' || ZAEHLER || ' ' || ZSUMME FROM %1 WHERE ONR = 1 AND NR = %2")
                        .arg(QLatin1String(tabelle))
                        .arg(nr));
    }
    QString zeile(int nr, const char* spalte) const
    {
        const DatasetTableModel& m = dlg->model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (db::toInt(m.value(r, QStringLiteral("NR"))) == nr)
                return m.index(r, m.columnIndex(QLatin1String(spalte))).data().toString();
        return QStringLiteral("<none>");
    }

    std::unique_ptr<TUschluDlg> dlg;
    // Counts editors shown through the callback set in oeffne; a test that assigns its own
    // EditorZeigen bypasses the count.
    int editoren = 0;
};

TEST_F(AllocationKeysTest, PersonDayKeysAreOnlyRenamed)
{
    // The numbers include 49, the last residents' key, and 51 and 99 on the owners' side, so both
    // tables are covered.
    for (const int nr : {2, 48, 49, 51, 98, 99}) {
        SCOPED_TRACE(nr);
        const bool eig = nr > 49;
        const char* tabelle = eig ? "EUSCHLU" : "BUSCHLU";
        oeffne(eig, false);
        QString gefragt;
        // Replaces the prompt for a new name. It records the name offered and returns nothing,
        // which means cancel. It refers to a local of this loop pass and is replaced below before
        // that local goes away.
        dlg->NeueBezeichnung = [&](const QString& alt) -> std::optional<QString> {
            gefragt = alt;
            return std::nullopt;
        };
        dlg->WaehleSchluessel(nr);
        dlg->BearbeitenClick();
        EXPECT_EQ(gefragt, QStringLiteral("Frei"));
        EXPECT_EQ(schluessel(tabelle, nr), QStringLiteral("Frei 1 N 0")) << "cancelled";
        dlg->NeueBezeichnung = [](const QString&) -> std::optional<QString> { return QStringLiteral("Personentage"); };
        dlg->BearbeitenClick();
        // Kind, meter flag and sum are compared too, which shows that nothing but the name was
        // written.
        EXPECT_EQ(schluessel(tabelle, nr), QStringLiteral("Personentage 1 N 0"));
        EXPECT_EQ(zeile(nr, "BEZ"), QStringLiteral("Personentage"));
        // The rename must not go through the key editor at all.
        EXPECT_EQ(editoren, 0);
    }
}

TEST_F(AllocationKeysTest, MeterKeyIsStoredShownAndTurnedBackIntoAShareKey)
{
    // This body runs later, when BearbeitenClick opens the editor, and its return value is the
    // dialog result the list acts on.
    oeffne(false, false, [](TUschluEdDlg& e) {
        EXPECT_EQ(e.ZaehlerBoxen[0]->text(), QStringLiteral("Z1: Kaltwasser (m³)"));
        // Meter 3 has no name in the house, so its box shows just the number.
        EXPECT_EQ(e.ZaehlerBoxen[2]->text(), QStringLiteral("Z3: "));
        EXPECT_TRUE(e.ArtCombo->isEnabled());
        EXPECT_EQ(e.ArtCombo->currentText(), QStringLiteral("Anteiliger Schlüssel"));
        e.ZaehlerCheck->setChecked(true);
        EXPECT_FALSE(e.ArtCombo->isEnabled());
        // The locked list shows this text while the meter box is ticked, but it isn't the kind
        // that gets stored: the saved row below has kind 4.
        EXPECT_EQ(e.ArtCombo->currentText(), QStringLiteral("Festbetrag"));
        // No meter ticked is refused.
        e.SpeichernClick();
        EXPECT_NE(e.result(), QDialog::Accepted);
        for (int i : {0, 1, 15})
            e.ZaehlerBoxen[i]->setChecked(true);
        e.EinheitEdit->setText(QStringLiteral("m³"));
        e.SpeichernClick();
        EXPECT_TRUE(e.MaskeGeaendert());
        return e.result();
    });
    dlg->WaehleSchluessel(5);
    dlg->BearbeitenClick();
    EXPECT_EQ(messages->texts(), QStringList({QStringLiteral("Bitte klicken Sie mindestens einen oder mehrere Zähler an.")}));
    // The meters are stored as a bit sum, meter n as bit n - 1: Z1 + Z2 + Z16 = 1 + 2 + 32768 =
    // 32771.
    EXPECT_EQ(schluessel("BUSCHLU", 5), QStringLiteral("Frei 4 J 32771"));
    EXPECT_EQ(zeile(5, "ZAEHLER"), QStringLiteral("Z1+Z2+Z16"));
    EXPECT_EQ(zeile(5, "ART"), QStringLiteral("Zähler"));
    EXPECT_EQ(zeile(6, "ZAEHLER"), QString());
    // Counts the residents' keys 1 to 49; the owners' keys and the template's key aren't included.
    EXPECT_EQ(dlg->StatusLabel->text(), QStringLiteral(" 49 Umlageschlüssel"));

    // Back to a share key: the kind list shows no entry for a meter key until one is chosen.
    dlg->EditorZeigen = [](TUschluEdDlg& e) {
        EXPECT_TRUE(e.ZaehlerCheck->isChecked());
        e.ZaehlerCheck->setChecked(false);
        EXPECT_EQ(e.ArtCombo->currentIndex(), -1);
        e.ArtCombo->setCurrentIndex(0);
        e.SpeichernClick();
        return e.result();
    };
    dlg->BearbeitenClick();
    // Saving as a share key also clears the meter flag and the sum, so no trace of the three
    // meters remains.
    EXPECT_EQ(schluessel("BUSCHLU", 5), QStringLiteral("Frei 1 N 0"));
    EXPECT_TRUE(dlg->Geaendert());

    // Releasing the list reloads the shared key table.
    Vars->LoadUmlageschluessel(1, false);
    // List positions start at 0 and stored kinds at 1, so position 2 is saved as kind 3.
    dlg->EditorZeigen = [](TUschluEdDlg& e) {
        e.ArtCombo->setCurrentIndex(2);
        e.BezEdit->setText(QStringLiteral("Müllgebühr"));
        e.SpeichernClick();
        return e.result();
    };
    dlg->BearbeitenClick();
    // The reload is tied to the dialog's destruction, so it has to be gone before the shared table
    // is checked.
    dlg.reset();
    EXPECT_EQ(Vars->Schluessel[5].Art, 3);
    EXPECT_EQ(Vars->Schluessel[5].Bez, QStringLiteral("Müllgebühr"));
}

TEST_F(AllocationKeysTest, MixedHouseShowsTheOwnersTabAndTemplatesTheirCaption)
{
    oeffne(false, true);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Umlageschlüssel Haus 1"));
    EXPECT_FALSE(dlg->Tabs->isHidden());
    EXPECT_TRUE(dlg->AbbruchBtn->isHidden());
    EXPECT_EQ(dlg->OkBtn->text(), QStringLiteral("&Zurück"));
    // Switching the tab swaps the rows: 50 owners' keys, from 50 to 99, replace the residents', so
    // key 1 is no longer found.
    dlg->Tabs->setCurrentIndex(1);
    EXPECT_EQ(dlg->model().rowCount(), 50);
    EXPECT_EQ(zeile(50, "NR"), QStringLiteral("50"));
    EXPECT_EQ(zeile(1, "NR"), QStringLiteral("<none>"));
    // Cancelling the editor on the owners' tab leaves the key as it was.
    dlg->EditorZeigen = [](TUschluEdDlg& e) {
        e.BezEdit->setText(QStringLiteral("Geändert"));
        e.ZaehlerCheck->setChecked(true);
        // Both the new name and the meter tick must be lost here, which the comparison with the
        // untouched row confirms.
        e.reject();
        return e.result();
    };
    dlg->WaehleSchluessel(60);
    dlg->BearbeitenClick();
    EXPECT_EQ(schluessel("EUSCHLU", 60), QStringLiteral("Frei 1 N 0"));

    // A rental house opened from the main window has no tabs.
    oeffne(false, false);
    EXPECT_TRUE(dlg->Tabs->isHidden());

    // Chosen from the account editor in template mode.
    dlg = std::make_unique<TUschluDlg>();
    // In template mode Nr is the number of the template, not of a house. The dialog is set up by
    // hand because oeffne is fixed to house 1 and the main window.
    dlg->Nr = 7;
    dlg->Vorlage = true;
    dlg->Auswahl = true;
    dlg->Vorbereiten();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Umlageschlüssel Musterkontenrahmen"));
    EXPECT_EQ(dlg->OkBtn->text(), QStringLiteral("&Auswahl"));
    EXPECT_FALSE(dlg->AbbruchBtn->isHidden());
    EXPECT_EQ(dlg->model().rowCount(), 1);
    EXPECT_EQ(zeile(1, "BEZ"), QStringLiteral("Mustermiete"));
    // The first row is current without any selection, so confirming right away would choose key 1.
    EXPECT_EQ(dlg->AktNr(), 1);
}

} // namespace
} // namespace kovaro::test

#include "foundation/datasets/dataset_registry.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

TEST_F(AllocationKeysTest, BothKeyLayoutsPrintTheRowsOfTheirSide)
{
    // The three updates give each kind a recognisable row: 1 prints as share, 4 as meter and 3 as
    // fixed amount. The names differ between the sides, so a row on the wrong list shows up.
    exec(QStringLiteral("UPDATE BUSCHLU SET BEZ = 'Wohnfläche', ART = 1 WHERE ONR = 1 AND NR = 1"));
    exec(QStringLiteral("UPDATE BUSCHLU SET BEZ = 'Wasser', ART = 4, ZAEHLER = 'J', ZSUMME = 32771 WHERE ONR = 1 AND NR = 5"));
    exec(QStringLiteral("UPDATE EUSCHLU SET BEZ = 'MEA', EINHEIT = 'MEA', ART = 3 WHERE ONR = 1 AND NR = 50"));
    QTemporaryDir out;
    const struct
    {
        bool eigentuemer;
        const char* datei;
        // Texts that must appear and, below, texts from the other side that must not. The page
        // total is left open, so the check doesn't depend on the number of pages.
        QStringList erwartet;
        QStringList nicht;
    } faelle[] = {
        {false, "540.qr2",
         {QStringLiteral("Liste der Umlageschlüssel"), QStringLiteral("Bewohner Umlageschlüssel"), QStringLiteral("Anteilig"), QStringLiteral("Wasser"), QStringLiteral("Zähler"), QStringLiteral("Z1+Z2+Z16"),
          QStringLiteral("Seite 1 von")},
         {QStringLiteral("MEA")}},
        {true, "541.qr2",
         {QStringLiteral("Eigentümer Umlageschlüssel"), QStringLiteral("MEA"), QStringLiteral("Festbetrag"), QStringLiteral("99")},
         {QStringLiteral("Wasser")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        // The list is opened for the side being printed and stays open while the layout is
        // rendered. The house is mixed in both cases, so just the side differs.
        oeffne(f.eigentuemer, true);
        const QString text = shippedLayoutText(QLatin1String(f.datei), out.path());
        for (const QString& e : f.erwartet)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
        for (const QString& e : f.nicht)
            EXPECT_FALSE(text.contains(e)) << e.toStdString();
    }
}

} // namespace
} // namespace kovaro::test
