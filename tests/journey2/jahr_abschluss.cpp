// The year's end at the office: the postings handed to the tax adviser, a backup with a restore,
// and two workstations at the same books.

#include "journey/reise.h"
#include "journey2/jahr.h"
#include "journey2/jahr_teil2.h"

#include "bookkeeping/datev_konten.h"
#include "bookkeeping/ui/datev_be_dlg.h"
#include "bookkeeping/dm_2.h"
#include "exchange/datensicherung.h"
#include "exchange/datev_mandanten.h"
#include "exchange/ui/datev_ex_dlg.h"
#include "exchange/ui/dman_list_dlg.h"
#include "exchange/ui/sonstiges_form.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"
#include "payments/mahnliste.h"
#include "payments/nk_gut_na.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "reports/u1_dm.h"
#include "statements/abr_aufruf.h"
#include "statements/abr_druck.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "statements/ui/fest_b_ed_dlg.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {

QString abschlussWert(const QString& sql)
{
    const QStringList c = queryColumn(MainConnection(), sql);
    return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
}

QByteArray dateiInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The signed closing total of a data file: "x" (or "w" below zero), the cents, "yz".
std::optional<int64_t> kontrollsumme(const QByteArray& de001)
{
    const int yz = int(de001.lastIndexOf("yz"));
    if (yz < 0)
        return std::nullopt;
    int anfang = yz;
    while (anfang > 0 && de001.at(anfang - 1) >= '0' && de001.at(anfang - 1) <= '9')
        --anfang;
    if (anfang == 0 || anfang == yz || (de001.at(anfang - 1) != 'x' && de001.at(anfang - 1) != 'w'))
        return std::nullopt;
    const int64_t cents = de001.mid(anfang, yz - anfang).toLongLong();
    return de001.at(anfang - 1) == 'w' ? -cents : cents;
}

/// Every user table of the main database as sorted row texts, hashed per table: what a restore
/// must bring back.
QMap<QString, QByteArray> tabellenStand(const QStringList& ohne = {})
{
    QMap<QString, QByteArray> stand;
    db::Connection& c = MainConnection();
    const QStringList tabellen = queryColumn(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                               "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    for (const QString& t : tabellen) {
        if (ohne.contains(t))
            continue;
        // The name comes from the database's own catalogue.
        db::Query q(c, QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        QStringList zeilen;
        for (q.exec(); q.next();) {
            QStringList felder;
            for (int i = 0; i < q.columnCount(); ++i)
                felder << (db::isNull(q.value(i)) ? QStringLiteral("<null>") : db::toString(q.value(i)));
            zeilen << felder.join(QChar(0x1f));
        }
        zeilen.sort();
        stand.insert(t, QCryptographicHash::hash(zeilen.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex() + ' ' +
                            QByteArray::number(zeilen.size()));
    }
    return stand;
}

QStringList unterschiede(const QMap<QString, QByteArray>& soll, const QMap<QString, QByteArray>& ist)
{
    QStringList u;
    for (auto it = soll.begin(); it != soll.end(); ++it)
        if (ist.value(it.key()) != it.value())
            u << it.key();
    for (auto it = ist.begin(); it != ist.end(); ++it)
        if (!soll.contains(it.key()))
            u << it.key();
    return u;
}

} // namespace

// --- Step 7 ---------------------------------------------------------------------------------------

namespace {

/// The DATEV account a ledger account of this class is given: banks, income, persons and the
/// reserve accounts; the chart templates bring those of the cost accounts.
int datevKontoFuer(int klasse, int knr)
{
    if (klasse == 20)
        return knr == 1200 ? 1800 : 1810;
    if (klasse == 22)
        return 1820;
    if (klasse == 10)
        return 4861;
    if (klasse == 11 || klasse == 13)
        return 4863;
    if (klasse == 12)
        return 4864;
    if (klasse >= 15 && klasse <= 18)
        return 4865;
    if (klasse == 19)
        return 4860;
    if (klasse == 21 || klasse == 23 || klasse == 24)
        return 1300;
    if (klasse == 25 || klasse == 26 || klasse == 27)
        return 3500;
    if (klasse >= 60 && klasse <= 64)
        return 10000;
    if (klasse >= 70 && klasse <= 74)
        return 70000;
    return 6350;
}

} // namespace

void datevExport(Jahr& jahr)
{
    // The accounts the year's postings use and that have no DATEV account yet get one through
    // "DATEV-Konto zuordnen"; a resident's or owner's account takes all of its house's with it.
    for (const int onr : {jahr.haus, jahr.weg}) {
        for (;;) {
            db::Query q(MainConnection(), QStringLiteral(
                "SELECT FIRST 1 K.KNR, K.KKLASSE, TRIM(K.KBEZ) FROM KONTEN K WHERE K.ONR = :ONR AND COALESCE(K.DATEVKNR, 0) <= 0 "
                "AND EXISTS (SELECT 1 FROM BUCHUNG B WHERE (B.ONRSOLL = K.ONR AND B.KSOLL = K.KNR) OR (B.ONRHABEN = K.ONR AND B.KHABEN = K.KNR)) "
                "ORDER BY K.KNR"));
            q.bind("ONR", onr);
            if (!q.execFirst())
                break;
            const int knr = int(db::toInt(q.value(0)));
            const int klasse = int(db::toInt(q.value(1)));
            TDatevBEDlg dlg;
            dlg.KontoText = QStringLiteral("%1 %2").arg(knr).arg(db::toString(q.value(2)));
            dlg.Haus = onr;
            dlg.Knr = knr;
            dlg.Klasse = klasse;
            dlg.Bewohner = klasse == 60;
            dlg.Vorbereiten();
            dlg.DatevEdit->setText(QString::number(datevKontoFuer(klasse, knr)));
            if (!dlg.AlleCheck->isHidden())
                dlg.AlleCheck->setChecked(true);
            jahr.meldungen.clear();
            jahr.meldungen.answer(mrYes);
            dlg.SpeichernClick();
            ASSERT_EQ(DatevKonten::KontoNummer(MainConnection(), onr, knr), datevKontoFuer(klasse, knr))
                << onr << "/" << knr << " " << jahr.meldungen.texts().join(u'|').toStdString();
        }
    }

    const QString ordner = jahr.ordner + QStringLiteral("/datev/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString haeuser = QStringLiteral(";%1;%2;").arg(jahr.haus).arg(jahr.weg);
    {
        DatevMandantDaten d = DatevNeuerMandant();
        d.Name = QStringLiteral("Hausverwaltung Neumann");
        d.Steuerberater = QStringLiteral("Steuerbüro Krämer");
        d.BeraterNr = 1234567;
        d.MandantenNr = 4711;
        d.Sachbearb = QStringLiteral("NM");
        d.Pfad = ordner;
        d.Objekte = haeuser;
        d.OnrText = true;
        ASSERT_GT(DatevMandantSpeichern(MainConnection(), d), 0);
        MainConnection().commitRetaining();
    }
    // The journey's year as the period ("Zeitraum" kind 7: from .. to).
    const QDate von(Jahr::kJahr, 1, 1), bis(Jahr::kJahr, 12, 31);
    Vars->ZeitraumVon = QDateTime(von, QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(bis, QTime(0, 0));
    Vars->WriteZeitraumArt(QStringLiteral("1"), 7);

    // What the tax adviser must get: every posting of the two houses in the year between two
    // accounts that carry a DATEV account, signed; a debtor's credit goes over positive, a
    // re-posting between two accounts of one kind twice (through the transit account).
    const QString gebucht = QStringLiteral(
        "FROM BUCHUNG B WHERE B.DATUM BETWEEN '%1' AND '%2' AND B.BETRAG <> 0 "
        "AND (B.ONRSOLL IN (%3, %4) OR B.ONRHABEN IN (%3, %4)) "
        "AND EXISTS (SELECT 1 FROM KONTEN K WHERE K.KNR = B.KSOLL AND K.ONR IN (0, %5) AND K.DATEVKNR > 0) "
        "AND EXISTS (SELECT 1 FROM KONTEN K WHERE K.KNR = B.KHABEN AND K.ONR IN (0, %5) AND K.DATEVKNR > 0)");
    const auto fuerHaus = [&](int onr, const QString& was) {
        return queryInt(MainConnection(), QStringLiteral("SELECT %1 ").arg(was) +
                                              gebucht.arg(von.toString(Qt::ISODate), bis.toString(Qt::ISODate)).arg(jahr.haus).arg(jahr.weg).arg(onr) +
                                              QStringLiteral(" AND (B.ONRSOLL = %1 OR B.ONRHABEN = %1)").arg(onr),
                        -999);
    };
    const QString summe = QStringLiteral("COALESCE(SUM(B.BETRAG * 100), 0)");
    const QString kontrolle = QStringLiteral(
        "COALESCE(SUM(CASE WHEN B.BETRAG < 0 AND B.ARTSOLL BETWEEN 60 AND 64 AND B.ARTHABEN BETWEEN 10 AND 18 THEN -B.BETRAG "
        "WHEN (B.ARTSOLL = 1 AND B.ARTHABEN = 1) OR (B.ARTSOLL BETWEEN 2 AND 19 AND B.ARTHABEN BETWEEN 2 AND 19) THEN 2 * B.BETRAG "
        "ELSE B.BETRAG END * 100), 0)");
    const int64_t zeilen = fuerHaus(jahr.haus, QStringLiteral("COUNT(*)")) + fuerHaus(jahr.weg, QStringLiteral("COUNT(*)"));
    const int64_t journalSumme = fuerHaus(jahr.haus, summe) + fuerHaus(jahr.weg, summe);
    const int64_t dateiSumme = fuerHaus(jahr.haus, kontrolle) + fuerHaus(jahr.weg, kontrolle);
    ASSERT_GT(zeilen, 0) << "the template's accounts carry DATEV accounts";

    TDManListDlg liste;
    liste.show();
    ModalDriver driver;
    driver.then<TDatevExDlg>([&](TDatevExDlg& dlg) {
        dlg.ZehnTageCBox->setChecked(false);
        EXPECT_EQ(dlg.VonMEdit->date(), von);
        EXPECT_EQ(dlg.BisMEdit->date(), bis);
        EXPECT_EQ(dlg.Anzahl(), zeilen);
        EXPECT_TRUE(dlg.StatusText().startsWith(QStringLiteral("Mandantensumme:   ") +
                                                 Reise::geld(QString::number(double(journalSumme) / 100, 'f', 2))))
            << dlg.StatusText().toStdString() << " / " << journalSumme;
        jahr.zeige(dlg, QStringLiteral("07_datev"));
        jahr.meldungen.clear();
        dlg.ExportBtn->click();
        EXPECT_EQ(jahr.meldungen.texts(), QStringList{QStringLiteral("DATEV-Exportdateien wurden in \"%1\" erstellt.").arg(ordner)});
        dlg.ZurueckBtn->click();
    });
    liste.PrimanotaBtn->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();

    const QByteArray de001 = dateiInhalt(ordner + QStringLiteral("DE001"));
    const QByteArray dv01 = dateiInhalt(ordner + QStringLiteral("DV01"));
    ASSERT_FALSE(de001.isEmpty());
    ASSERT_EQ(dv01.size(), 128);
    EXPECT_EQ(de001.size() % 256, 0);
    EXPECT_EQ(kontrollsumme(de001), std::optional<int64_t>(dateiSumme)) << "the data file's closing total";
    // The control file counts the data file's blocks (two bytes, low first, behind the period and
    // the four blanks at byte 109).
    const int bloecke = int(uchar(dv01.at(109))) | (int(uchar(dv01.at(110))) << 8);
    EXPECT_EQ(bloecke, de001.size() / 256) << dv01.toHex().toStdString();
}

// --- Step 8 ---------------------------------------------------------------------------------------

void sicherungUndRuecksicherung(Jahr& jahr)
{
    const QString ziel = jahr.ordner + QStringLiteral("/sicherung/");
    ASSERT_TRUE(QDir().mkpath(ziel));
    // The server runs on this PC: the backup page works as on the server PC.
    const auto umgebung = [] {
        DatensicherungUmgebung u;
        u.dm = Main_DM;
        u.datenbank = Vars->DatabaseName;
        u.settingsDir = SettingsDir;
        u.nachweisPfad = NachweisPfad;
        u.titel = QStringLiteral("Kovaro");
        u.gbak = db::gbakProgram();
        u.benutzer = Main_DM->AdminUser;
        u.passwort = Main_DM->AdminPassword;
        u.lokal = true;
        return u;
    };
    MainConnection().commitRetaining();
    // What the program writes on its own around a backup or restore: the history row, the
    // manager's saved selection (stored before it disconnects) and the index statistics the
    // restored database gets.
    const QStringList ohne{QStringLiteral("DASI_HISTORY"), QStringLiteral("VERWALTER"), QStringLiteral("INDEX_STATISTIK")};
    const auto vorBackup = tabellenStand(ohne);

    QString archiv;
    {
        TSonstigesForm form(nullptr);
        form.umgebung = umgebung;
        form.SetModus(0);
        form.resize(1024, 768);
        form.show();
        form.ZielEdit->setText(ziel);
        jahr.meldungen.clear();
        form.SichernBitBtnClick();
        const QStringList archive = QDir(ziel).entryList({QStringLiteral("KOVARO*.001")}, QDir::Files);
        ASSERT_EQ(archive.size(), 1) << jahr.meldungen.texts().join(u'\n').toStdString();
        archiv = ziel + archive.first();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        jahr.zeige(form, QStringLiteral("08_datensicherung"));
    }
    ASSERT_TRUE(MainConnection().isConnected());
    const auto vorher = tabellenStand(ohne);
    EXPECT_EQ(unterschiede(vorBackup, vorher), QStringList()) << "a backup changes nothing";

    // A change after the backup: a resident's name and a posting text.
    execSql(MainConnection(), QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Geändert' WHERE ONR = %1").arg(jahr.haus));
    execSql(MainConnection(), QStringLiteral("UPDATE BUCHUNG SET TEXT = 'Geändert' WHERE BNR = (SELECT MAX(BNR) FROM BUCHUNG)"));
    MainConnection().commitRetaining();
    const auto geaendert = tabellenStand(ohne);
    ASSERT_NE(unterschiede(vorher, geaendert), QStringList());

    const auto wiederherstellen = [&](const QString& datei) {
        TSonstigesForm form(nullptr);
        form.umgebung = umgebung;
        form.SetModus(2);
        form.resize(1024, 768);
        form.show();
        form.restoreDatei = datei;
        jahr.meldungen.clear();
        jahr.meldungen.answer(mrYes);
        form.RestoreBitBtnClick();
        return form.result();
    };

    // A broken archive (one byte flipped in the middle) is refused and changes nothing.
    const QString kaputt = ziel + QFileInfo(archiv).fileName().replace(QStringLiteral("Zeit_"), QStringLiteral("Zeit_9"));
    {
        QByteArray a = dateiInhalt(archiv);
        ASSERT_FALSE(a.isEmpty());
        a[a.size() / 2] = char(a[a.size() / 2] ^ 0x40);
        QFile f(kaputt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a);
    }
    wiederherstellen(kaputt);
    EXPECT_TRUE(jahr.meldungen.saw(QStringLiteral("sind Fehler aufgetreten. Fehlercode"))) << jahr.meldungen.texts().join(u'\n').toStdString();
    ASSERT_TRUE(MainConnection().isConnected());
    EXPECT_EQ(unterschiede(geaendert, tabellenStand(ohne)), QStringList()) << "the broken archive changed nothing";

    // The good one brings every table back as it was at the backup.
    wiederherstellen(archiv);
    EXPECT_TRUE(jahr.meldungen.saw(QStringLiteral("Neustart"))) << jahr.meldungen.texts().join(u'\n').toStdString();
    ASSERT_TRUE(MainConnection().isConnected()) << jahr.meldungen.texts().join(u'\n').toStdString();
    EXPECT_EQ(unterschiede(vorher, tabellenStand(ohne)), QStringList()) << "every table as at the backup";
    EXPECT_EQ(abschlussWert(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE BNAME = 'Geändert'")), QStringLiteral("0"));
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());
}

// --- Step 9 ---------------------------------------------------------------------------------------

AbrDruckEinstellungen abrechnungsLauf(Jahr& jahr, int modus, const QString& ueberschrift, const QString& bild, const AbrVersand& versand)
{
    const QDate von(Jahr::kJahr, 1, 1), bis(Jahr::kJahr, 12, 31);
    ModalDriver driver;
    driver.then<TAbrAuswDlg>([&](TAbrAuswDlg& a) {
        a.resize(1024, 768);
        a.IncAllBtn->click();
        jahr.zeige(a, bild);
        jahr.meldungen.clear();
        a.OKBtn->click();
    });
    // The finished run hands its letters to the program's dispatch window.
    const auto vorher = abrAusgabeAufrufe().AbrDrucken;
    abrAusgabeAufrufe().AbrDrucken = {};
    if (versand) {
        abrAusgabeAufrufe().AbrDrucken = [](TAbrAuswDlg& front, int m, const QStringList& ziel) { AbrDruckenZeigen(front, m, ziel); };
        driver.then<TAbrEMailFaxDruckenDlg>(versand);
    }
    Vars->AbrModus = modus;
    abrechnung::Lauf lauf;
    lauf.abrModus = modus;
    lauf.ueberschrift = ueberschrift;
    lauf.zeitraum = abrechnung::Zeitraum{von, bis};
    TAbrAuswDlg dlg;
    // The fixed amounts of the accounts on fixed-amount keys stay as entered ("OK").
    dlg.FestbetraegeFragen = [](TFestBEdDlg&, int, const AbrSchluessel&) { return true; };
    (void)dlg.RunAbrechnung(lauf);
    abrAusgabeAufrufe().AbrDrucken = vorher;
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    return dlg.DruckEinstellungen();
}

AbrVersand nachweiseAblegen(Jahr& jahr, int ordnerNr, const QString& unterordner, const QString& bild, QMap<int, QString>& dateien)
{
    return [&jahr, ordnerNr, unterordner, bild, &dateien](TAbrEMailFaxDruckenDlg& d) {
        const int onr = d.Vorlage.onr;
        const int empfaenger = int(d.Zeilen.size());
        ASSERT_GT(empfaenger, 0);
        // Nobody of the journey has an e-mail address or a fax number: every letter is for the
        // printer, and every one is filed.
        EXPECT_EQ(d.AnzDrucken, empfaenger);
        EXPECT_FALSE(d.cxButtonEmail->isEnabled());
        EXPECT_EQ(d.cxButtonNachweise->text(), QStringLiteral("Nachweise erstellen (%1)").arg(empfaenger));
        EXPECT_GT(d.LayoutNr, 0) << d.BerichtTyp.toStdString();
        const qsizetype index = d.OrdnerNummern.indexOf(ordnerNr);
        ASSERT_GT(index, 0) << ordnerNr;
        d.ArchivCombo->setCurrentIndex(int(index));
        jahr.zeige(d, bild);

        // The documents folder of the workstation, for this run.
        const QString ordner = jahr.ordner + u'/' + unterordner + u'/';
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString dokumente = NachweisPfad;
        NachweisPfad = ordner;
        const int vorher = queryInt(MainConnection(), QStringLiteral("SELECT COALESCE(MAX(NR), 0) FROM NACHWEIS"));
        jahr.meldungen.clear();
        d.cxButtonNachweise->click();
        NachweisPfad = dokumente;
        EXPECT_TRUE(jahr.meldungen.messages().isEmpty()) << jahr.meldungen.texts().join(u'|').toStdString();
        EXPECT_TRUE(d.isVisible()) << "the window stays for the other channels";

        db::Query q(MainConnection(), QStringLiteral("SELECT KNR, DOKUMENT FROM NACHWEIS WHERE NR > :NR AND OBJEKT = :ONR AND "
                                                     "ARCHIV_TREE_NR = :ORDNER ORDER BY KNR"));
        q.bind("NR", vorher).bind("ONR", onr).bind("ORDNER", ordnerNr);
        for (q.exec(); q.next();) {
            const QString pdf = db::toString(q.value(1));
            EXPECT_TRUE(pdf.startsWith(ordner) && QFileInfo(pdf).size() > 0) << pdf.toStdString();
            dateien.insert(int(db::toInt(q.value(0))), pdf);
        }
        EXPECT_EQ(dateien.size(), empfaenger) << "one filed letter for every recipient";
        d.OKBtn->click();
    };
}

void briefZeigen(Jahr& jahr, const QString& pdf, const QString& bild)
{
    if (!jahr.bild)
        return;
    // The page as the PDF shows it, at a size that fits the screen.
    const QString stamm = QFileInfo(pdf).absolutePath() + u'/' + bild;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stamm});
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    QLabel seite;
    seite.setPixmap(QPixmap(stamm + QStringLiteral(".png")));
    ASSERT_FALSE(seite.pixmap().isNull()) << stamm.toStdString();
    seite.resize(seite.pixmap().size());
    jahr.zeige(seite, bild);
}

void wegAbrechnungLaufen(Jahr& jahr, const AbrVersand& versand)
{
    // The house chosen as the main window chooses it, with its header.
    Vars->Auswahl().Aendern({.objekt = jahr.weg, .einheit = 0});
    ASSERT_TRUE(LoadAktHausDaten(*Vars));
    const QDate von(Jahr::kJahr, 1, 1), bis(Jahr::kJahr, 12, 31);
    (void)abrechnungsLauf(jahr, 2,
                          QStringLiteral("WEG-Abrechnung %1 bis %2").arg(von.toString(QStringLiteral("dd.MM.yyyy")), bis.toString(QStringLiteral("dd.MM.yyyy"))),
                          QStringLiteral("05_eigentuemerabrechnung"), versand);
}

bool wegAbrechnungVorhanden(Jahr& jahr)
{
    return queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM EIGENTUEMER E WHERE E.ONR = %1 AND E.EZENDE IS NULL AND NOT EXISTS "
                                                     "(SELECT 1 FROM NKMASTER N WHERE N.ONR = E.ONR AND N.KNR = E.KNR AND N.ABRVON = '%2-01-01' "
                                                     "AND N.ABRBIS = '%2-12-31')")
                                          .arg(jahr.weg)
                                          .arg(Jahr::kJahr)) == 0 &&
           queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1 AND KNR >= 200000").arg(jahr.weg)) > 0;
}

void zweiArbeitsplaetze(Jahr& jahr)
{
    const int onr = jahr.weg;
    ASSERT_TRUE(Vars->Auswahl().Waehlen(MainConnection(), onr));

    // The owners' statement of the year; the association's year has run it already.
    if (!wegAbrechnungVorhanden(jahr)) {
        EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "before the statement";
        wegAbrechnungLaufen(jahr);
    }
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "") << "after the statement";
    QList<int> guthaben;
    {
        db::Query q(MainConnection(), NKGutNaSollstellung::GuthabenSql());
        q.bind("IONR", onr);
        for (q.exec(); q.next();)
            guthaben << int(db::toInt(q.value(QStringLiteral("KNR"))));
    }
    ASSERT_GE(guthaben.size(), 2) << "the owners paid more house money than the year cost";
    const int konto = guthaben.first();
    const QStringList staendeVorher = jahr.kontostaende();
    const QString saldoVorher = abschlussWert(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(konto));

    // The other workstation raises this owner's dunning level from its dunning list; its change is
    // not committed yet when this workstation posts the credits.
    auto zweiter = std::make_unique<TMain_DM>();
    zweiter->AdminPassword = Main_DM->AdminPassword;
    zweiter->Connect(Vars->DatabaseName);
    SetzeMahnstufe(zweiter->IBDatabase1, onr, konto, 1);

    TNKGUTNzDlg dlg;
    dlg.Haus = onr;
    dlg.FormShow();
    dlg.resize(1024, 768);
    dlg.show();
    for (auto& seite : dlg.Seiten) {
        seite.Datum->setDate(QDate(Jahr::kJahr, 12, 31));
        emit seite.Datum->editingFinished();
    }
    jahr.meldungen.clear();
    jahr.meldungen.answer(mrYes); // post the credits now
    jahr.meldungen.answer(mrYes); // and settle the open house money they counted
    dlg.GuthabenSollstellen(NKGutNaSollstellung::Bereich::NichtSollgestellte);
    EXPECT_TRUE(jahr.meldungen.saw(Vars->MsgInBearbeitung)) << "the posting waits, told so at once: "
                                                            << jahr.meldungen.texts().join(u'|').toStdString();
    jahr.zeige(dlg, QStringLiteral("09_zwei_arbeitsplaetze"));
    MainConnection().commitRetaining();
    EXPECT_EQ(jahr.kontostaende(), staendeVorher) << "nothing of the refused posting stays";
    EXPECT_EQ(Reise::buecherAbweichungen().join(u'|').toStdString(), "");

    // The other workstation's change stands once it commits; the credits are posted again.
    zweiter->IBDatabase1.commitRetaining();
    jahr.meldungen.clear();
    jahr.meldungen.answer(mrYes); // post the credits now
    jahr.meldungen.answer(mrYes); // and settle the open house money they counted
    dlg.GuthabenSollstellen(NKGutNaSollstellung::Bereich::NichtSollgestellte);
    EXPECT_FALSE(jahr.meldungen.saw(Vars->MsgInBearbeitung)) << jahr.meldungen.texts().join(u'|').toStdString();
    MainConnection().commitRetaining();
    zweiter->Disconnect();
    dlg.done(QDialog::Accepted);

    EXPECT_EQ(abschlussWert(QStringLiteral("SELECT COALESCE(KMAHNSTUFE, 0) FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(konto)),
              QStringLiteral("1"))
        << "the other workstation's level stands";
    QStringList konten;
    for (int k : guthaben)
        konten << QString::number(k);
    EXPECT_EQ(queryInt(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM NKGUTNA WHERE ONR = %1 AND STATUS IN (1, 2) AND KNR IN (%2)")
                                             .arg(onr)
                                             .arg(konten.join(u','))),
              guthaben.size());
    // The credit lowered the owner's balance by its amount, nothing else moved it.
    const QString gutschrift = abschlussWert(QStringLiteral("SELECT CAST(-SUM(BETRAG) AS NUMERIC(18,2)) FROM BUCHUNG WHERE ONRSOLL = %1 AND KSOLL = %2 "
                                                            "AND DATUM = '%3-12-31' AND KHABEN = 60190")
                                                 .arg(onr)
                                                 .arg(konto)
                                                 .arg(Jahr::kJahr));
    EXPECT_EQ(abschlussWert(QStringLiteral("SELECT CAST(%1 - %2 AS NUMERIC(18,2)) FROM RDB$DATABASE").arg(saldoVorher, gutschrift)),
              abschlussWert(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(konto)));
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());
}

} // namespace kovaro::test
