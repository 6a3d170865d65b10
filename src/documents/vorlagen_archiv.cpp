/*
 * Carries out the template archive's actions on stored templates and folders, and supplies the
 * settings, list rows, date groups and texts that go with them. Template changes go through
 * TDokumentVorlagen and are then committed on its database; deleting and renaming also update the
 * zuletztVerwendet() list, so that it keeps step with the table. An import takes two calls:
 * VorlageImportTyp turns the extension into a stream type, 0 meaning refusal, and
 * VorlageImportieren reads the file with it. Folder deletion works on a connection and a tree
 * handed in by the caller, which it does not reload.
 */
#include "documents/vorlagen_archiv.h"

#include "documents/doc_save_as.h"
#include "documents/tx_formats.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/zuletzt_dokumente.h"

#include <QDateTime>
#include <QFileInfo>

namespace kovaro {

namespace {

const QString kVorlagenArchivSection = QStringLiteral("Voreinstellungen");
const QString kVorlagenMahnSection = QStringLiteral("RLMAHNGEBUEHR");

} // namespace

// Bad values are replaced key by key: a negative node position becomes 0, and a zoom outside 40 to
// 400 becomes 100, so a stored 30 opens at 100 percent.
VorlagenArchivEinstellungen VorlagenArchivEinstellungen::lesen(const IniFile& ini)
{
    VorlagenArchivEinstellungen e;
    e.treeIdx = std::max(0, ini.ReadInteger(kVorlagenArchivSection, QStringLiteral("DOKUMENT_TREE_IDX"), 0));
    e.zoom = ini.ReadInteger(kVorlagenArchivSection, QStringLiteral("OPENDOC_ZOOM"), 100);
    if (e.zoom < 40 || e.zoom > 400)
        e.zoom = 100;
    e.splitter = ini.ReadInteger(kVorlagenArchivSection, QStringLiteral("OPENDOC_SPLITTER"), 200);
    e.dateGroup = ini.ReadBool(kVorlagenArchivSection, QStringLiteral("OPENDOC_DATEGROUP"), false);
    // The file stores the refusal, hence the negation: an absent key reads as false and leaves the
    // switch on. schreiben does not touch these two keys.
    e.mahnUmlageBew = !ini.ReadBool(kVorlagenMahnSection, QStringLiteral("NICHTBEWUMLAGE"), false);
    e.mahnUmlageEig = !ini.ReadBool(kVorlagenMahnSection, QStringLiteral("NICHTEIGUMLAGE"), false);
    return e;
}

void VorlagenArchivEinstellungen::schreiben(IniFile& ini) const
{
    ini.WriteInteger(kVorlagenArchivSection, QStringLiteral("DOKUMENT_TREE_IDX"), treeIdx);
    ini.WriteInteger(kVorlagenArchivSection, QStringLiteral("OPENDOC_SPLITTER"), splitter);
    ini.WriteInteger(kVorlagenArchivSection, QStringLiteral("OPENDOC_ZOOM"), zoom);
    ini.WriteBool(kVorlagenArchivSection, QStringLiteral("OPENDOC_DATEGROUP"), dateGroup);
}

std::vector<DokumentVorlage> VorlagenZeilen(const TDokumentVorlagen& vorlagen)
{
    const ResultTableModel& m = vorlagen.DokumentVorlagen;
    std::vector<DokumentVorlage> zeilen;
    zeilen.reserve(size_t(m.rowCount()));
    for (int r = 0; r < m.rowCount(); ++r) {
        DokumentVorlage v;
        v.nr = int(db::toInt(m.value(r, QStringLiteral("NR"))));
        v.bezeichnung = db::toString(m.value(r, QStringLiteral("BEZEICHNUNG")));
        v.zusatz = db::toString(m.value(r, QStringLiteral("ZUSATZ")));
        // A value that holds no QDateTime, such as NULL, leaves datumZeit at its default; std::get
        // would throw here.
        const db::DbValue datum = m.value(r, QStringLiteral("DATUMZEIT"));
        if (const auto* t = std::get_if<QDateTime>(&datum))
            v.datumZeit = *t;
        v.treeIdx = int(db::toInt(m.value(r, QStringLiteral("TREE_IDX"))));
        zeilen.push_back(v);
    }
    return zeilen;
}

// The tests run from newest to oldest and the first match wins, so they need no upper bounds. With
// today Wednesday the 15th, the 14th is Gestern, the 13th Diese Woche, the 6th to 12th Letzte
// Woche, the 1st to 5th Dieser Monat, and earlier days are Älter. A future date counts as Heute.
VorlagenDatumsGruppe VorlagenDatumsGruppeVon(const QDate& datum, const QDate& heute)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this steps back 0 to 6 days to Monday.
    const QDate wochenAnfang = heute.addDays(1 - heute.dayOfWeek());
    if (datum >= heute)
        return {0, QStringLiteral("Heute")};
    if (datum == heute.addDays(-1))
        return {1, QStringLiteral("Gestern")};
    if (datum >= wochenAnfang)
        return {2, QStringLiteral("Diese Woche")};
    if (datum >= wochenAnfang.addDays(-7))
        return {3, QStringLiteral("Letzte Woche")};
    if (datum >= QDate(heute.year(), heute.month(), 1))
        return {4, QStringLiteral("Dieser Monat")};
    return {5, QStringLiteral("Älter")};
}

// The limit is tested before the step: 490 still becomes 500, while 491 stays.
int VorlagenZoomGroesser(int zoom)
{
    return zoom <= 490 ? zoom + 10 : zoom;
}

// 20 still becomes 10, while 19 stays, so stepping down cannot reach 0.
int VorlagenZoomKleiner(int zoom)
{
    return zoom >= 20 ? zoom - 10 : zoom;
}

QString VorlageImportFilter()
{
    // The masks name the same five extensions that VorlageImportTyp accepts; a new format has to
    // be added in both places.
    return QStringLiteral("MS-Word Datei (*.doc)|*.doc|Text Datei (*.txt)|*.txt|RTF Datei (*.rtf)|*.rtf|"
                          "MS-Word (ab 2007) Datei (*.docx)|*.docx|Interne Textverarbeitung (*.txm)|*.txm");
}

int VorlageImportTyp(const QString& path)
{
    // suffix() takes the text after the last dot, so "Brief.alt.docx" gives "DOCX"; a name without
    // a dot gives an empty text and ends at 0.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("DOC"))
        return txDoc;
    if (ext == QLatin1String("TXT"))
        return txPlainText;
    if (ext == QLatin1String("RTF"))
        return txRtf;
    if (ext == QLatin1String("DOCX"))
        return txDocx;
    if (ext == QLatin1String("TXM"))
        return txOwnFormat;
    return 0;
}

QString VorlageImportAbgelehntText(const QString& path)
{
    return path + QStringLiteral(" kann nicht als Dokumentvorlage importiert werden.");
}

int VorlageImportieren(TDokumentVorlagen& vorlagen, const QString& path, int streamType, const QString& bezeichnung,
                       const QString& zusatz, int ordner)
{
    TxDocument doc;
    if (!LoadTxFile(doc, path, streamType, false))
        return 0;
    DokumentVorlage v;
    v.bezeichnung = StripExtension(bezeichnung);
    v.zusatz = zusatz;
    v.treeIdx = ordner;
    v.datumZeit = QDateTime::currentDateTime();
    // The document is stored under the number the insert returns, so the row has to come first.
    const int nr = vorlagen.InsertDokumentVorlage(v);
    if (!vorlagen.SaveVorlagenDokument(nr, doc)) {
        // The row without its document would be a template that cannot be opened.
        vorlagen.DeleteDokumentVorlage(nr);
        vorlagen.dm().IBDatabase1.commitRetaining();
        return 0;
    }
    vorlagen.dm().IBDatabase1.commitRetaining();
    return nr;
}

bool VorlageLoeschen(TDokumentVorlagen& vorlagen, const DokumentVorlage& vorlage)
{
    if (MsgDlg(QStringLiteral("Dokumentvorlage ") + vorlage.bezeichnung + QStringLiteral(" wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return false;
    zuletztVerwendet().Remove(vorlage.nr);
    vorlagen.DeleteDokumentVorlage(vorlage.nr);
    vorlagen.dm().IBDatabase1.commitRetaining();
    return true;
}

void VorlageEigenschaftenSpeichern(TDokumentVorlagen& vorlagen, int nr, const QString& bezeichnung,
                                   const QString& zusatz, int ordner)
{
    // Starting from the stored row keeps the fields that are not edited here, such as datumZeit. A
    // template that no longer exists is passed over silently.
    std::optional<DokumentVorlage> v = vorlagen.Vorlage(nr);
    if (!v)
        return;
    v->bezeichnung = StripExtension(bezeichnung);
    v->zusatz = zusatz;
    v->treeIdx = ordner;
    vorlagen.UpdateDokumentVorlage(nr, *v);
    vorlagen.dm().IBDatabase1.commitRetaining();
    // Renamed last, so the list does not take a name the database refused by throwing.
    zuletztVerwendet().Rename(nr, v->bezeichnung);
}

QString VorlagenUmbenennenAbgelehnt()
{
    return QStringLiteral("<alle> und <zuletzt verwendet> kann nicht umbenannt werden. Wählen Sie einen anderen "
                          "Ordner aus.");
}

QString VorlagenNeuerOrdnerAbgelehnt()
{
    return QStringLiteral("Wählen Sie bitte zuerst eine Hauptgruppe aus.");
}

QString VorlagenLoeschenAbgelehnt()
{
    return QStringLiteral("<alle> und <zuletzt verwendet> kann nicht gelöscht werden.");
}

QString VorlagenVerschiebenAbgelehnt()
{
    return QStringLiteral("<alle> und <zuletzt verwendet> kann nicht verschoben werden. Wählen Sie bitte zuerst einen "
                          "Ordner aus.");
}

bool VorlagenOrdnerLoeschen(db::Connection& conn, const QList<OrdnerKnoten>& baum, int nr)
{
    if (IstVorlagenWurzel(nr)) {
        MsgDlg(VorlagenLoeschenAbgelehnt(), mtInformation, 0, mbOK);
        return false;
    }
    const OrdnerKnoten* gruppe = nullptr;
    const OrdnerKnoten* knoten = nullptr;
    int ordner = 0;
    // One pass finds the node and its group and counts the folders of the whole tree. A group with
    // two folders plus one folder standing at the root gives 3; groups themselves are not counted.
    for (const OrdnerKnoten& g : baum) {
        if (g.nr == nr)
            knoten = &g;
        for (const OrdnerKnoten& k : g.kinder) {
            ++ordner;
            if (k.nr == nr) {
                knoten = &k;
                gruppe = &g;
            }
        }
        if (!IstHauptgruppe(g.nr))
            ++ordner; // a folder met before any group stands as a root
    }
    if (!knoten)
        return false;
    // Handled before the check for the last folder, because removing an empty group does not lower
    // the folder count.
    if (IstHauptgruppe(nr)) {
        // Only a group without folders can be selected (a group's node moves on to its first folder).
        if (!knoten->kinder.isEmpty())
            return false;
        OrdnerBereichLoeschen(conn, TreeArt::Vorlagen, nr, nr);
        return true;
    }
    if (ordner <= 1) {
        MsgDlg(QStringLiteral("Mindestens eine Hauptgruppe mit einem Ordner ist erforderlich. Löschen nicht möglich."),
               mtInformation, 0, mbOK);
        return false;
    }
    const int k = OrdnerSatzAnzahl(conn, TreeArt::Vorlagen, nr, nr);
    // An empty folder is deleted without a question.
    if (k > 0) {
        const QString text = QStringLiteral("%1 Dokument(e) in %2 vorhanden\r\rDiese werden gelöscht!\r\r"
                                            "Sind Sie sicher, dass Sie %2 löschen wollen?")
                                 .arg(k)
                                 .arg(knoten->bez);
        if (MsgDlg(text, mtConfirmation, 0, mbYesNo) != mrYes)
            return false;
    }
    // baum still shows the state before this deletion, so a child count of 1 below means that the
    // folder just deleted was the group's only one.
    OrdnerBereichLoeschen(conn, TreeArt::Vorlagen, nr, nr);
    // A group left without folders goes with its last folder.
    if (gruppe && gruppe->kinder.size() == 1)
        OrdnerBereichLoeschen(conn, TreeArt::Vorlagen, gruppe->nr, gruppe->nr);
    return true;
}

} // namespace kovaro
