/*
 * Runs the document list, the record dialog and the export hand-off against the test database and
 * checks what they show, store and refuse. The fixture seeds a small, known set of records, and
 * the tests drive the dialogs through their public widgets and click methods. Results are then
 * read from the widgets, from the recorded messages, or straight from the table by SQL. Dialogs
 * that block are steered by something installed beforehand: the list's vorDialog callback, a zero
 * timer, or a ModalDriver. Replaced globals are put back at the end of the test that set them.
 */
#include "documents/ui/dokumente_handoff.h"
#include "documents/ui/doc_preview.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/nw_list_dlg.h"
#include "documents/nachweis_liste_modell.h"
#include "documents/nachweis_satz.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/pfad_label.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "reports/ui/preview_form.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

namespace kovaro::test {
namespace {

/// Two folders, two houses (one of the current manager), an owner, records in both folders; a PDF
/// and a Word file in a temporary documents folder.
class ArchivDialogeTest : public AppTest
{
protected:
    // The tables behind the list are emptied completely, because the tests compare whole lists and
    // exact counts. Of the houses and accounts, only those of 41 and 42 are removed.
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* t : {"NACHWEIS", "ARCHIV_TREE", "EIGENTUEMER", "BEWOHNER", "EIGADR"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        sql(QStringLiteral("DELETE FROM KONTEN WHERE ONR IN (41, 42)"));
        sql(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR IN (41, 42)"));
        // UPDATE OR INSERT with MATCHING works whether or not manager 1 is already there, so a
        // repeated run meets no duplicate key.
        sql(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Verwaltung') MATCHING (NR)"));
        Vars->AktVerwalter = 1;
        for (const auto& [nr, bez] : QList<std::pair<int, QString>>{
                 {10000, "Schriftverkehr"}, {10001, "Briefpost"}, {10002, "EMail"}})
            sql(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (%1, '%2')").arg(nr).arg(bez));
        sql(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, VERWNR) VALUES (41, 'Lindenhof', 'Am Hof 1', 1, %1)")
                .arg(Vars->AktVerwalter));
        sql(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, VERWNR) VALUES (42, 'Parkweg', 'Weg 2', 0, %1)")
                .arg(Vars->AktVerwalter));
        sql(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (41, 200100, 'Albers Eigentum', 62)"));
        sql(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (5, 'Albers', 'Anna')"));
        pdf = dir.filePath(QStringLiteral("hausordnung.pdf"));
        {
            // The painter is declared after the writer and so is destroyed first. That ends the
            // painting before the writer closes the file, and the PDF is complete when the block
            // ends.
            QPdfWriter w(pdf);
            QPainter p(&w);
            p.drawText(200, 200, QStringLiteral("Hausordnung Lindenhof"));
        }
        word = dir.filePath(QStringLiteral("brief.doc"));
        // Opening for writing is enough to create the file. It stays empty, so only its name makes
        // it a Word document.
        QFile f(word);
        (void)f.open(QIODevice::WriteOnly);
        // The numbers deliberately do not follow the dates: by date the order is 2 (June 2025), 1
        // (March 2026), 3 (April 2026), so sorting by number would be noticed. Record 2 belongs to
        // an owner and has no house. The generator is then moved on by 1000, away from the low
        // numbers written by hand here.
        record(1, "2026-03-01", "Hausordnung", QStringLiteral("OBJEKT = 41, DOKUMENT = '%1'").arg(pdf), 10001);
        record(2, "2025-06-01", "Brief an Albers", QStringLiteral("EIG = 5"), 10001);
        record(3, "2026-04-01", "Mail", QStringLiteral("OBJEKT = 42"), 10002);
        (void)queryInt(mainConn(), QStringLiteral("SELECT GEN_ID(NACHWEIS_NR_GEN, 1000) FROM RDB$DATABASE"));
        mainConn().commitRetaining();
        Vars->PortalKontoId = QStringLiteral("K-42");
        Vars->AlleObjekteZeigen = true;
        // House 41 becomes the current selection. The hand-off test relies on this: it expects 41
        // in the filed record without choosing a house itself.
        Vars->Auswahl().Aendern({.objekt = 41});
    }

    static void sql(const QString& s) { execSql(mainConn(), s); }
    // Inserts the common columns first, then sets the rest with an UPDATE. The text in mehr is
    // pasted in as the SET list, so it must not be empty, must quote its own strings and must not
    // contain a percent sign followed by a digit, which the later arg call would replace. For
    // example, "EIG = 5" with number 2 gives "UPDATE NACHWEIS SET EIG = 5 WHERE NR = 2". It does
    // not commit.
    static void record(int nr, const char* datum, const char* betreff, const QString& mehr, int ordner)
    {
        sql(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, ZEIT, BETREFF, ERLEDIGT, ARCHIV_TREE_NR) VALUES (%1, '%2', "
                           "'10:00', '%3', 'N', %4)")
                .arg(nr)
                .arg(QString::fromLatin1(datum), QString::fromUtf8(betreff))
                .arg(ordner));
        sql(QStringLiteral("UPDATE NACHWEIS SET %1 WHERE NR = %2").arg(mehr).arg(nr));
    }
    // Returns the first matching row, or an empty string if there is none, so a missing record
    // fails the comparison instead of reading out of range. Callers join several columns in SQL
    // with || and wrap nullable ones in COALESCE, since a single NULL would make the whole joined
    // text NULL.
    static QString zeile(const QString& spalten, const QString& wo)
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT %1 FROM NACHWEIS WHERE %2").arg(spalten, wo)).value(0);
    }

    /// The list as Execute prepares it, for the whole period, without showing it modally.
    std::unique_ptr<TNwListDlg> liste(int onr = -1, int eig = -1)
    {
        auto d = std::make_unique<TNwListDlg>();
        // Both presets are set before Vorbereiten is called; -1 means no house or no owner is
        // preset. The period is chosen afterwards, on the prepared dialog.
        d->PresetONR = onr;
        d->PresetEIGNR = eig;
        d->Vorbereiten();
        d->ZeitCBox->setCurrentIndex(8);
        d->show();
        return d;
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // filter.
    static QList<int> gezeigt(const TNwListDlg& d)
    {
        QList<int> nrs;
        for (const NachweisZeile& z : d.zeilen())
            nrs << z.nr;
        return nrs;
    }

    // Each test gets a new fixture object and with it a new folder, which is deleted together with
    // its files when the object goes.
    QTemporaryDir dir;
    QString pdf, word;
};

TEST_F(ArchivDialogeTest, ListFiltersWholePeriodOwnerModeAndFolders)
{
    auto d = liste();
    EXPECT_TRUE(d->VonEdit->isHidden());
    EXPECT_TRUE(d->BisEdit->isHidden());
    // Oldest first: June 2025, March 2026, April 2026.
    EXPECT_EQ(gezeigt(*d), (QList<int>{2, 1, 3}));
    d->waehleOrdner(10002);
    EXPECT_EQ(gezeigt(*d), QList<int>{3});
    EXPECT_EQ(d->OrdnerBox->title(), QStringLiteral("Ordner EMail"));

    // Owner mode preset with the first (and only) owner of the list.
    auto e = liste(-1, 5);
    EXPECT_TRUE(e->EigentuemerRadio->isChecked());
    // Record 2 is the only one with EIG = 5.
    EXPECT_EQ(gezeigt(*e), QList<int>{2});
    e->EigCBox->setCurrentIndex(0);
    EXPECT_EQ(gezeigt(*e), QList<int>{2});

    // The current year shows the dates again and leaves last year's record out.
    d->waehleOrdner(1);
    // The folder had to be changed first: record 2 is in 10001 and would be absent from 10002 in
    // any period. Only record 2 is checked, because whether the 2026 records belong to the current
    // year depends on the day the test runs.
    d->ZeitCBox->setCurrentIndex(1);
    EXPECT_FALSE(d->VonEdit->isHidden());
    EXPECT_FALSE(gezeigt(*d).contains(2));
}

TEST_F(ArchivDialogeTest, ListLargerThanAPageCountsEveryRecordAndReadsOnlyThePagesItShows)
{
    // 2 pages and a bit after the fixture's three: one record a day from 2027 on, and on the last
    // day a second one without a time, which comes first on its date.
    const int viele = 2 * NachweisListeModell::kSeite + 57;
    {
        db::Query q(mainConn(), QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, ZEIT, BETREFF, ERLEDIGT, ARCHIV_TREE_NR) "
                                               "VALUES (:NR, :DATUM, :ZEIT, :BETREFF, 'N', 10000)"));
        // With a page of 100 rows, for example, viele would be 257 and i would run from 0 to 256.
        // The record for i = 256 gets the date of i = 255, so the last day holds 1256 at nine
        // o'clock and 1257 without a time.
        for (int i = 0; i < viele; ++i) {
            const bool ohneZeit = i == viele - 1;
            q.bind("NR", 1001 + i).bind("DATUM", QDate(2027, 1, 1).addDays(ohneZeit ? i - 1 : i));
            // A default DbValue binds NULL, which is how a record without a time is stored.
            q.bind("ZEIT", ohneZeit ? db::DbValue() : db::DbValue(QTime(9, 0)));
            q.bind("BETREFF", QStringLiteral("Rundschreiben %1").arg(i)).exec();
        }
        mainConn().commitRetaining();
    }
    const int alle = viele + 3;
    // The last row is the second to last record inserted, since the one without a time sorts
    // before it on the shared day.
    const int letzter = 1001 + viele - 2;
    const int ohneZeit = 1001 + viele - 1;

    auto d = liste();
    // A fixed window size limits how many rows are visible, and with that how many pages have to
    // be read. The events are processed so that the layout is done before the pages are counted.
    d->resize(1024, 768);
    QApplication::processEvents();
    NachweisListeModell& m = *d->modell();
    EXPECT_EQ(d->anzahl(), alle);
    EXPECT_EQ(m.rowCount(), alle);
    EXPECT_EQ(m.gelesenSeiten(), 1) << "only the first page is read for the rows on the screen";
    ASSERT_NE(d->aktuell(), nullptr);
    EXPECT_EQ(d->aktuell()->nr, 2) << "the oldest record first";

    // Scrolled to the end: the last row is the newest record, and the last page is read.
    d->Liste->verticalScrollBar()->setValue(d->Liste->verticalScrollBar()->maximum());
    QApplication::processEvents();
    d->Liste->setFocus();
    // Scrolling alone moves the view but not the current row; the End key makes the last row
    // current, which aktuell() then reports.
    QTest::keyClick(d->Liste, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_NE(d->aktuell(), nullptr);
    EXPECT_EQ(d->aktuell()->nr, letzter);
    EXPECT_EQ(d->Liste->currentIndex().row(), alle - 1);
    // The row above the last is the record without a time, whose subject carries the highest
    // number.
    EXPECT_EQ(m.data(m.index(alle - 2, NachweisListeModell::SpBetreff)).toString(),
              QStringLiteral("Rundschreiben %1").arg(viele - 1));
    EXPECT_LE(m.gelesenSeiten(), 3) << "the pages in between were never read";

    // A record is found wherever it is in the list, with a time and without; the date groups hold
    // the same records, the newest first.
    for (const bool gruppiert : {false, true}) {
        SCOPED_TRACE(gruppiert ? "grouped by date" : "flat");
        if (gruppiert)
            d->action(QStringLiteral("DatumGruppeClick"))->setChecked(true);
        // The numbers cover different places: a row just past the first page (the three fixture
        // records come before it), the two records of the last day, and the very first record.
        // Every one must be found in both views.
        for (const int nr : {1001 + NachweisListeModell::kSeite + 3, ohneZeit, letzter, 2}) {
            ASSERT_TRUE(d->waehle(nr)) << nr;
            ASSERT_NE(d->aktuell(), nullptr);
            EXPECT_EQ(d->aktuell()->nr, nr);
        }
        // An unknown number is reported with false.
        EXPECT_FALSE(d->waehle(999999));
    }
    // In the grouped view the top rows are dates and the records are their children, so the sum
    // over the groups must give the full count again.
    int inGruppen = 0;
    for (int g = 0; g < m.rowCount(); ++g)
        inGruppen += m.rowCount(m.index(g, 0));
    EXPECT_EQ(inGruppen, alle);
    // The first child of the first group is the newest record. Within the day the order is
    // reversed too, so the record with a time now comes before the one without.
    EXPECT_EQ(m.data(m.index(0, NachweisListeModell::SpBetreff, m.index(0, 0))).toString(),
              QStringLiteral("Rundschreiben %1").arg(viele - 2));
    d->Refresh(ohneZeit);
    EXPECT_EQ(d->aktuell()->nr, ohneZeit) << "a refresh keeps the record it is asked to";
    // Switching the view back must not lose the current record either.
    d->action(QStringLiteral("DatumGruppeClick"))->setChecked(false);
    EXPECT_EQ(d->aktuell()->nr, ohneZeit);
    EXPECT_EQ(gezeigt(*d).size(), alle);
}

TEST_F(ArchivDialogeTest, RecordCommandsRefuseWhatTheyMustNot)
{
    auto d = liste();
    // No folder has been selected in the fresh list, so both creating and moving are refused with
    // a message.
    d->NeuClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte zuerst den Ordner auswählen, in dem der neue Nachweis angelegt")));
    d->VerschiebenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Ordner auswählen (nicht <alle>).")));

    sql(QStringLiteral("UPDATE NACHWEIS SET IMWEB = 1, SYNC = 1 WHERE NR = 1"));
    // The flags were changed behind the dialog's back. The refresh reads them in and makes record
    // 1 the current one.
    d->Refresh(1);
    bool gezeigtDlg = false;
    // The callback runs before a record dialog is shown, so the flag staying false proves that
    // editing stopped earlier.
    d->vorDialog = [&](TNWDlg&) { gezeigtDlg = true; };
    d->BearbeitenClick();
    EXPECT_FALSE(gezeigtDlg);
    EXPECT_TRUE(messages->saw(QStringLiteral("muss im Internetportal aktualisiert werden")));

    d->SuchEdit->setText(QStringLiteral("gibt es nicht"));
    d->SucheStartenClick();
    EXPECT_TRUE(d->zeilen().empty());
    // Clearing first makes the exact comparison possible: one message from editing and one from
    // deleting, the same text twice.
    messages->clear();
    d->BearbeitenClick();
    d->LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList(2, QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

TEST_F(ArchivDialogeTest, StartOpensOnlyWhatTheDesktopMayAndNamesAMissingFile)
{
    // This file is never created; only its path is stored in the record.
    const QString fehlt = dir.filePath(QStringLiteral("weg.pdf"));
    const QString skript = dir.filePath(QStringLiteral("start.sh"));
    {
        QFile f(skript);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        // The executable bit makes this a runnable script, not just a text file with a script's
        // name.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QList<QUrl> geoeffnet;
    const auto vorher = Vars->OpenUrl;
    // The replacement records the addresses instead of starting a program. It refers to a local
    // list, so it must be removed before the test ends; the checks after it are all EXPECT, which
    // do not leave the test early.
    Vars->OpenUrl = [&](const QUrl& url) {
        geoeffnet << url;
        return true;
    };
    auto d = liste();
    // Points record 3 at the file, reloads it and clears the messages, so that what is seen
    // afterwards comes from this start alone.
    const auto starten = [&](const QString& datei) {
        sql(QStringLiteral("UPDATE NACHWEIS SET DOKUMENT = '%1' WHERE NR = 3").arg(datei));
        d->Refresh(3);
        messages->clear();
        d->StartenClick();
    };
    starten(fehlt);
    EXPECT_TRUE(messages->saw(QStringLiteral("Das Dokument wurde verschoben oder entfernt.")));
    EXPECT_TRUE(messages->saw(QStringLiteral("weg.pdf")));
    starten(skript);
    EXPECT_TRUE(messages->saw(QStringLiteral("kann nicht mit einem Programm geöffnet werden")));
    EXPECT_TRUE(geoeffnet.isEmpty());
    starten(pdf);
    EXPECT_TRUE(messages->messages().isEmpty());
    // Exactly one address over all three starts: neither the missing file nor the script got this
    // far.
    EXPECT_EQ(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    Vars->OpenUrl = vorher;
}

TEST_F(ArchivDialogeTest, NewRecordWithHouseAndUnitAllInTheSelectedFolder)
{
    auto d = liste();
    d->waehleOrdner(10002);
    // The fields are filled before the dialog runs. Saving is put off with a zero timer, which
    // fires only once the dialog's own event loop is running and can be ended by it.
    d->vorDialog = [](TNWDlg& dlg) {
        EXPECT_TRUE(dlg.ArchivBox->isHidden());
        dlg.BetreffEdit->setText(QStringLiteral("Telefonnotiz"));
        dlg.BearbCBox->setEditText(QStringLiteral("Frau Kurz"));
        // Setting the text from code does not emit editingFinished, so the signal is sent by hand
        // as if the user had left the field.
        dlg.BearbCBox->lineEdit()->editingFinished();
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); });
    };
    d->NeuClick();
    // No house and no unit were chosen, so both read as -1. The weekday is worked out from today,
    // the date a new record starts with.
    EXPECT_EQ(zeile(QStringLiteral("COALESCE(OBJEKT, -1) || '|' || COALESCE(KNR, -1) || '|' || ERLEDIGT || '|' || WOTAG || "
                                   "'|' || ARCHIV_TREE_NR || '|' || BEARBEITER"),
                    QStringLiteral("BETREFF = 'Telefonnotiz'")),
              QStringLiteral("-1|-1|N|%1|10002|Frau Kurz").arg(DeutscherWochentag(QDate::currentDate())));
    EXPECT_TRUE(Vars->ReadStatusList(QStringLiteral("TERMBEAR")).contains(QStringLiteral("Frau Kurz")));
    // The folder now holds record 3 and the new one, which has become the current record.
    EXPECT_EQ(gezeigt(*d).size(), 2);
    ASSERT_NE(d->aktuell(), nullptr);
    EXPECT_EQ(d->aktuell()->betreff, QStringLiteral("Telefonnotiz"));
}

TEST_F(ArchivDialogeTest, RecordDialogPortalBoxChecksTheDocument)
{
    auto d = liste(41);
    TNWDlg dlg(d->auswahlListen(), true);
    ASSERT_TRUE(dlg.EditNachweis(1));
    dlg.show();
    // House kind 1: owners only, no choice of target shown.
    EXPECT_TRUE(dlg.EigentuemerRadio->isHidden());
    // Record 1 refers to the PDF, so the tick is accepted and the portal name is taken from the
    // file name without its folder.
    dlg.PortalCheck->click();
    EXPECT_TRUE(dlg.PortalCheck->isChecked());
    EXPECT_EQ(dlg.PortalNameEdit->text(), QStringLiteral("hausordnung.pdf"));
    EXPECT_TRUE(dlg.EigKontaktPanel->isHidden());
    EXPECT_EQ(dlg.KategorieCBox->count(), 27);
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("nw_dlg_portal")));

    // A Word file is refused and the portal name cleared.
    dlg.show();
    // Stands in for the file dialog and returns the Word file whatever it is asked.
    dlg.DateiWaehlen = [this](const QString&) { return word; };
    // The tick is taken off before the file is changed, so that the next click tries to set it
    // again and triggers the check on the new file.
    dlg.PortalCheck->click();
    EXPECT_FALSE(dlg.PortalCheck->isChecked());
    dlg.NeuAuswaehlenClick();
    EXPECT_EQ(dlg.DokumentLabel->pfad(), word);
    dlg.PortalCheck->click();
    EXPECT_FALSE(dlg.PortalCheck->isChecked());
    EXPECT_TRUE(dlg.PortalNameEdit->text().isEmpty());
    EXPECT_TRUE(messages->saw(QStringLiteral("Der Dokumenttyp muss entweder eine .PDF oder .JPG")));

    // No date: an error, the dialog stays.
    dlg.DatumEdit->setDate(dlg.DatumEdit->minimumDate());
    dlg.SpeichernClick();
    EXPECT_EQ(messages->messages().last().kind, int(mtError));
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(ArchivDialogeTest, SavingKeepsAnAssignmentTheChoicesDoNotList)
{
    // The fixture creates neither house 99 nor the account or supplier number, so the dialog's
    // choices cannot offer them. Only the subject is edited; a lost assignment would show up as -1
    // in the result.
    record(4, "2026-05-01", "Fremdes Haus", QStringLiteral("OBJEKT = 99, KNR = 109900, LIEF = 77"), 10001);
    auto d = liste(41);
    TNWDlg dlg(d->auswahlListen(), true);
    ASSERT_TRUE(dlg.EditNachweis(4));
    dlg.BetreffEdit->setText(QStringLiteral("Fremdes Haus, geändert"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), int(mrOk));
    EXPECT_EQ(zeile(QStringLiteral("COALESCE(OBJEKT, -1) || '|' || COALESCE(KNR, -1) || '|' || COALESCE(LIEF, -1) || '|' || BETREFF"),
                    QStringLiteral("NR = 4")),
              QStringLiteral("99|109900|77|Fremdes Haus, geändert"));
}

TEST_F(ArchivDialogeTest, EditingFromTheSearchAsksForTheFolder)
{
    // This list is never shown; it only serves as the way into the record dialog.
    TNwListDlg unsichtbar;
    int schritte = 0;
    unsichtbar.vorDialog = [&](TNWDlg& dlg) {
        EXPECT_FALSE(dlg.ArchivBox->isHidden());
        EXPECT_EQ(dlg.OrdnerCBox->currentIndex(), 0);
        QTimer::singleShot(0, &dlg, [&dlg, &schritte] {
            // The first save is refused because no folder is chosen, and the dialog has to stay
            // open for the second one. That moves the record from 10001 to 10002, while its owner
            // 5 stays as it was.
            dlg.SpeichernClick();
            ++schritte;
            dlg.OrdnerCBox->setCurrentIndex(dlg.OrdnerCBox->findText(QStringLiteral("EMail")));
            dlg.SpeichernClick();
        });
    };
    EXPECT_EQ(unsichtbar.EditFromOutside(2), int(mrOk));
    EXPECT_EQ(schritte, 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Ordner auswählen.")));
    EXPECT_EQ(zeile(QStringLiteral("ARCHIV_TREE_NR || '|' || EIG"), QStringLiteral("NR = 2")), QStringLiteral("10002|5"));
}

TEST_F(ArchivDialogeTest, ListPrintsToPdfWithItsCaptions)
{
    QTemporaryDir ordner;
    auto d = liste(41);
    d->waehleOrdner(10001);
    // The data must be open before the layout is prepared, since the pages are filled from it.
    d->DruckDatenOeffnen();
    QFile layout(QStringLiteral(":/data/reports/layouts/910.qr2"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    QString fehler;
    const auto seiten = d->designer().prepare(QString::fromUtf8(layout.readAll()), &fehler);
    ASSERT_TRUE(seiten) << fehler.toStdString();
    const QString datei = ordner.filePath(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, datei, &fehler));
    const QString text = pdfText(datei);
    // The whole period is printed with its outer limits, and the house number is padded to three
    // digits, 41 becoming 041.
    EXPECT_TRUE(text.contains(QStringLiteral("Dokumenten- und Nachweisliste 01.01.1900 bis 31.12.9999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("041 Lindenhof"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Briefpost"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hausordnung"))) << text.toStdString();
    // Record 2 is in the same folder but has no house, so the preset for house 41 keeps it out.
    EXPECT_FALSE(text.contains(QStringLiteral("Brief an Albers"))) << "only the listed records";
}

TEST_F(ArchivDialogeTest, ExportedPdfIsFiledThroughTheHandOff)
{
    DokumenteHandoff handoff;
    // The registration holds a pointer to a local object. It is withdrawn at the end, before that
    // object is destroyed.
    setDocumentHandoff(&handoff);
    auto seiten = std::make_shared<reports::PageSet>();
    seiten->title = QStringLiteral("Saldenliste");
    seiten->pages.push_back(reports::ReportPage{});
    auto* form = new TPreviewForm(seiten);
    form->show();
    const QString datei = dir.filePath(QStringLiteral("Saldenliste.pdf"));
    // The answer and the dialog step are both set up before ExportTo, because that call returns
    // only after the question and the record dialog are finished.
    messages->answer(mrYes);
    ModalDriver driver;
    driver.then<TNWDlg>([](TNWDlg& dlg) {
        EXPECT_TRUE(dlg.BetreffEdit->text().isEmpty());
        dlg.OrdnerCBox->setCurrentIndex(dlg.OrdnerCBox->findText(QStringLiteral("Briefpost")));
        dlg.SpeichernClick();
    });
    EXPECT_TRUE(form->ExportTo(datei));
    // Nothing pending means the record dialog really appeared and was handled.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(zeile(QStringLiteral("OBJEKT || '|' || ARCHIV_TREE_NR || '|' || COALESCE(BETREFF, '')"),
                    QStringLiteral("DOKUMENT = '%1'").arg(QFileInfo(datei).absoluteFilePath())),
              QStringLiteral("41|10001|"));
    form->close();
    delete form;
    setDocumentHandoff(nullptr);
}

TEST_F(ArchivDialogeTest, AutomaticPreviewOffSaysSoAndOnShowsTheDocumentAgain)
{
    auto d = liste(41);
    ASSERT_TRUE(d->waehle(1));
    ASSERT_EQ(d->Vorschau->art(), VorschauArt::Pdf);
    d->AutoVorschauCheck->setChecked(false);
    EXPECT_EQ(d->Vorschau->Seiten->currentIndex(), 0) << "the text page";
    EXPECT_EQ(d->Vorschau->TextSeite->text(), QStringLiteral("Vorschau ausgeschaltet."));
    EXPECT_EQ(checkWindow(d.get(), QStringLiteral("archiv_vorschau_aus")).join(u'\n').toStdString(), "");
    // The document must come back without the record being selected again.
    d->AutoVorschauCheck->setChecked(true);
    EXPECT_EQ(d->Vorschau->art(), VorschauArt::Pdf);
}

TEST_F(ArchivDialogeTest, ScreenshotOfTheListWithAPdfInThePreview)
{
    auto d = liste(41);
    d->resize(1024, 768);
    ASSERT_TRUE(d->waehle(1));
    EXPECT_EQ(d->Vorschau->art(), VorschauArt::Pdf);
    // The assignment text uses the three-digit house number as well.
    EXPECT_TRUE(d->ZuordnungLabel->text().startsWith(QStringLiteral("Zugeordnet zu: Objekt 041 Lindenhof")))
        << d->ZuordnungLabel->text().toStdString();
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("nw_list_dlg")));
}

TEST_F(ArchivDialogeTest, AFileInTheDocumentsFolderIsShownWithTheMarkerAndNativeSeparators)
{
    const QString vorher = NachweisPfad;
    // The path returned by QTemporaryDir has no separator at its end, so one is added.
    NachweisPfad = dir.path() + u'/';
    const QString journal = dir.filePath(QStringLiteral("Journal Prüfung 997.pdf"));
    ASSERT_TRUE(QFile::copy(pdf, journal));
    record(4, "2026-05-01", "Journal", QStringLiteral("OBJEKT = 41, DOKUMENT = '%1'").arg(journal), 10001);
    mainConn().commitRetaining();
    auto d = liste(41);
    d->resize(1024, 768);
    // The documents folder at the start of the stored path is replaced by the marker in the label,
    // and the rest of the name, with its spaces and umlaut, stays unchanged.
    ASSERT_TRUE(d->waehle(4));
    // The name as it is (this platform's names are case-sensitive), after the platform's separator.
    EXPECT_EQ(d->DokumentLabel->pfad(),
              QStringLiteral("Dokument: [Nachweispfad]") + QDir::separator() + QStringLiteral("Journal Prüfung 997.pdf"));
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("nw_list_dlg_nachweispfad")));
    NachweisPfad = vorher;
}

} // namespace
} // namespace kovaro::test
