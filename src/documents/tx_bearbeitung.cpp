/*
 * Keeps one open text document in step with its source, either a template row in the database or a
 * file on disk, and prints laid-out pages. Loading reads into local objects first and swaps them
 * into the members once the last failing step is past, with a callback before and after the swap.
 * The saving routes meet in speichern, which compares the source with the state remembered at
 * opening before it writes and then remembers the new state. A new template is inserted first and
 * then filled through that same routine. Printing goes either straight to a device or through a
 * job object that takes letters one after the other and is closed by beenden.
 */
#include "documents/tx_bearbeitung.h"

#include "documents/doc_save_as.h"
#include "documents/dokument_vorlagen.h"
#include "documents/office_converter.h"
#include "documents/tx_formats.h"
#include "documents/tx_page_painter.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/pdf_heap.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/zuletzt_dokumente.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace kovaro {

// Goes by the file name's extension alone, the content is not looked at. A type that can be loaded
// but not saved, or the reverse, also gives 0, because the editor writes back into the file it
// opened.
int TxBearbeitbarerTyp(const QString& path)
{
    const int typ = TxStreamTypeOfExtension(QFileInfo(path).suffix());
    return TxStreamTypeAllows(typ, TxFileUse::Load) && TxStreamTypeAllows(typ, TxFileUse::Save) ? typ : 0;
}

// Called after the new content is ready and directly before Dokument is assigned, so a load that
// fails never makes the window let go of a document that stays. Each call is followed by ersetzt
// once the members are set.
void TxBearbeitung::wirdErsetzt()
{
    if (DokumentWirdErsetzt)
        DokumentWirdErsetzt();
}

void TxBearbeitung::ersetzt()
{
    if (DokumentErsetzt)
        DokumentErsetzt();
}

void TxBearbeitung::zeigeFehler(const QString& text, const std::exception& e) const
{
    if (FehlerZeigen)
        FehlerZeigen(text, e);
    else
        MsgDlg(text + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
}

namespace {

/// The checksum of a file's content; empty when it cannot be read.
QByteArray dateiStand(const QString& pfad)
{
    QFile f(pfad);
    // An unreadable file gives an empty array, while a readable file of zero bytes still gives a
    // 32-byte digest. Empty therefore means "state unknown", and speichern skips its comparison
    // when the remembered state is empty.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

} // namespace

QString DateiGeaendertMeldung(const QString& pfad)
{
    return QStringLiteral("Das Dokument wurde nicht gespeichert: Die Datei \"") + QFileInfo(pfad).fileName() +
           QStringLiteral("\" wurde inzwischen an einem anderen Arbeitsplatz oder in einem anderen Programm geändert und "
                          "wird nicht überschrieben. Ihr Text bleibt im Editor: Sichern Sie ihn mit \"Exportieren\" in "
                          "eine andere Datei.");
}

// Used for two cases in speichern: the row no longer matches m_stand, or the database reports a
// lock conflict because the row is being written right now.
QString VorlageGeaendertMeldung(const QString& name)
{
    return QStringLiteral("Das Dokument wurde nicht gespeichert: Die Dokumentvorlage \"") + name +
           QStringLiteral("\" wurde inzwischen an einem anderen Arbeitsplatz oder in einem anderen Fenster geändert "
                          "oder gelöscht und wird nicht überschrieben. Ihr Text bleibt im Editor: Speichern Sie ihn mit "
                          "\"Speichern unter...\" als neue Dokumentvorlage.");
}

// Reads the row named by VorlageNr, so that member must be set before the call. Just DATEI and
// DATUMZEIT enter the state. Database errors pass through to the caller, and both callers run it
// inside a try block.
db::SatzStand TxBearbeitung::vorlagenStand() const
{
    return db::SatzStand::lesen(m_vorlagen.dm().IBDatabase1, QStringLiteral("DOKUMENTVORLAGEN"), QStringLiteral("NR"),
                                db::DbValue(int64_t(VorlageNr)), {QStringLiteral("DATEI"), QStringLiteral("DATUMZEIT")});
}

bool TxBearbeitung::LoadVorlage()
{
    // VorlageNr plays no part here: Neu sets it to 0 itself.
    if (OpenResult == 6) {
        Neu();
        return true;
    }
    if (OpenResult != 1)
        return false;
    // The content, the row's name and note, and the comparison state are gathered in locals. Any
    // of the three reads may fail and return false while the old document, its name and its state
    // are still complete.
    TxDocument geladen;
    if (!m_vorlagen.LoadVorlagenDokument(VorlageNr, geladen))
        return false;
    std::optional<DokumentVorlage> zeile;
    try {
        zeile = m_vorlagen.Vorlage(VorlageNr);
    } catch (const std::exception& e) {
        zeigeFehler(QStringLiteral("Die Dokumentvorlage kann nicht gelesen werden."), e);
        return false;
    }
    if (!zeile)
        return false;
    db::SatzStand stand;
    try {
        stand = vorlagenStand();
    } catch (const std::exception& e) {
        zeigeFehler(QStringLiteral("Die Dokumentvorlage kann nicht gelesen werden."), e);
        return false;
    }
    wirdErsetzt();
    // From here on nothing is read that could fail halfway. The state belongs to the row just
    // loaded and must change together with Dokument, or the next save would compare against
    // another template.
    m_stand = stand;
    Dokument = std::move(geladen);
    DocName = zeile->bezeichnung;
    Zusatz = zeile->zusatz;
    VorlageOrdner = zeile->treeIdx;
    FileMode = false;
    Modified = false;
    Caption = QStringLiteral("Dokumentvorlage ") + DocName;
    zuletztVerwendet().Add(VorlageNr, DocName);
    ersetzt();
    return true;
}

bool TxBearbeitung::LadeVorlage(int nr)
{
    // LoadVorlage takes its input from the members, so they are set first and put back on failure.
    // With template 3 open and a failed load of 7, VorlageNr returns to 3 and the text still on
    // screen goes on being saved into row 3.
    const int vorher = VorlageNr;
    const int vorherResult = OpenResult;
    VorlageNr = nr;
    OpenResult = 1;
    if (LoadVorlage())
        return true;
    VorlageNr = vorher;
    OpenResult = vorherResult;
    return false;
}

QString TxBearbeitung::DruckName() const
{
    // In file mode DocName is a full path, of which the job shows the last part. A name of blanks
    // counts as none and falls through to the caption, then to "Dokument".
    const QString name = FileMode ? QFileInfo(DocName).fileName() : DocName.trimmed();
    if (!name.isEmpty())
        return name;
    return Caption.trimmed().isEmpty() ? QStringLiteral("Dokument") : Caption.trimmed();
}

void TxBearbeitung::Neu()
{
    // The callback must run while the old Dokument still exists, since the window may hold parts
    // of it.
    wirdErsetzt();
    Dokument = TxDocument();
    DocName.clear();
    Zusatz.clear();
    VorlageNr = 0;
    // An empty state goes with VorlageNr 0: there is no row to compare with.
    m_stand = db::SatzStand();
    Modified = false;
    Caption = QStringLiteral("Dokument <Neu>");
    ersetzt();
}

bool TxBearbeitung::CheckSave()
{
    if (!Modified)
        return true;
    // An unnamed document is asked about here, because speichern goes straight to the save-as
    // dialog for it without a question. A named one gets its question inside speichern.
    if (DocName.isEmpty() &&
        MsgDlg(QStringLiteral("Änderungen in <unbenannt> speichern?"), mtConfirmation, 0, mbYesNo) != mrYes) {
        // Declining clears the flag, so a second check before closing does not ask again.
        Modified = false;
        return true;
    }
    // "No" to the question lets the document go unsaved; a save wanted and not done keeps it.
    return speichern(false) != Ergebnis::Fehlgeschlagen;
}

bool TxBearbeitung::SaveDokument(bool ohneFrage)
{
    // A declined question counts as false here, since nothing was written, whereas CheckSave lets
    // the same answer pass.
    return speichern(ohneFrage) == Ergebnis::Gespeichert;
}

TxBearbeitung::Ergebnis TxBearbeitung::speichern(bool ohneFrage)
{
    // SaveAsNeueVorlage leads through neueVorlage back into this method, by then with DocName set
    // and ohneFrage true. That inner call takes the template branch below and does the writing;
    // this branch adds the caption.
    if (DocName.isEmpty()) {
        if (!SaveAsNeueVorlage())
            return Ergebnis::Fehlgeschlagen;
        Caption = QStringLiteral("Dokument <") + DocName + u'>';
        return Ergebnis::Gespeichert;
    }
    if (!ohneFrage &&
        MsgDlg(QStringLiteral("Änderungen in ") + DocName + QStringLiteral(" speichern?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return Ergebnis::Abgelehnt;
    if (FileMode) {
        const int typ = TxBearbeitbarerTyp(DocName);
        if (typ == 0) {
            MsgDlg(QFileInfo(DocName).fileName() + QStringLiteral(" kann hier nicht gespeichert werden."), mtError, 0, mbOK);
            return Ergebnis::Fehlgeschlagen;
        }
        // The file lies in the shared document folder: another workstation may have saved it since.
        if (!m_dateiStand.isEmpty() && QFileInfo::exists(DocName) && dateiStand(DocName) != m_dateiStand) {
            MsgDlg(DateiGeaendertMeldung(DocName), mtWarning, 0, mbOK);
            return Ergebnis::Fehlgeschlagen;
        }
        // Word files go back through RTF: comments, tracked changes and embedded objects the editor
        // does not hold would be gone from the user's file. The first save keeps the original.
        QString kopie;
        // Opening Brief.docx and saving it twice makes one copy, "Brief (Original).docx", before
        // the first write. The flag is set after a successful save, so a failed first attempt
        // copies again next time. QFile::copy does not overwrite an existing target, it fails and
        // the save stops.
        if (TxStreamTypeNeedsConverter(typ) && !m_originalBehalten && QFileInfo::exists(DocName)) {
            kopie = TxOriginalKopieName(DocName);
            if (!QFile::copy(DocName, kopie)) {
                MsgDlg(QStringLiteral("Das Original von ") + QFileInfo(DocName).fileName() +
                           QStringLiteral(" kann nicht als ") + QFileInfo(kopie).fileName() +
                           QStringLiteral(" aufbewahrt werden. Die Datei wurde nicht gespeichert."),
                       mtError, 0, mbOK);
                return Ergebnis::Fehlgeschlagen;
            }
        }
        if (!SaveTxFile(Dokument, DocName, typ)) {
            // Without this the next attempt would find the name taken and keep its copy as
            // "(Original 2)".
            if (!kopie.isEmpty())
                QFile::remove(kopie);
            return Ergebnis::Fehlgeschlagen;
        }
        // The file now differs from what was opened because of this very save. Taking its checksum
        // again keeps the next save from treating our own write as a foreign change.
        m_dateiStand = dateiStand(DocName);
        if (!kopie.isEmpty()) {
            m_originalBehalten = true;
            MsgDlg(QFileInfo(DocName).fileName() +
                       QStringLiteral(" wurde über RTF gespeichert. Was der Editor nicht darstellen kann (Kommentare, "
                                      "Änderungsverfolgung, eingebettete Objekte), ist darin nicht mehr enthalten. Das "
                                      "Original liegt unverändert daneben als ") +
                       QFileInfo(kopie).fileName() + u'.',
                   mtInformation, 0, mbOK);
        }
    } else {
        try {
            // The comparison, the document, the time stamp and the new state all run within one
            // unit of work, so the check and the write it permits belong together.
            db::UnitOfWork einheit(m_vorlagen.dm().IBDatabase1);
            // The template stays open for as long as the user writes: another window or workstation
            // may have saved it meanwhile. That is not overwritten; the text stays here to be saved
            // under another name.
            if (!m_stand.nochAktuell(m_vorlagen.dm().IBDatabase1)) {
                einheit.rollback();
                MsgDlg(VorlageGeaendertMeldung(DocName), mtWarning, 0, mbOK);
                return Ergebnis::Fehlgeschlagen;
            }
            if (!m_vorlagen.SaveVorlagenDokument(VorlageNr, Dokument))
                return Ergebnis::Fehlgeschlagen;
            db::Query q(m_vorlagen.dm().IBDatabase1,
                        QStringLiteral("update DOKUMENTVORLAGEN set DATUMZEIT = :DATUMZEIT where NR = :NR"));
            // DATUMZEIT is one of the two compared columns. It must be written before
            // vorlagenStand reads the row, or the remembered state would hold the old time and the
            // next save would be refused as a foreign change.
            q.bind("DATUMZEIT", QDateTime::currentDateTime()).bind("NR", VorlageNr);
            q.exec();
            db::SatzStand gespeichert = vorlagenStand();
            einheit.commit();
            // Assigned after the commit: if the commit throws, m_stand still describes the row as
            // it was before this attempt.
            m_stand = std::move(gespeichert);
        } catch (const db::DbError& e) {
            if (e.isLockConflict()) {
                // Another workstation is saving it this moment.
                MsgDlg(VorlageGeaendertMeldung(DocName), mtWarning, 0, mbOK);
                return Ergebnis::Fehlgeschlagen;
            }
            zeigeFehler(QStringLiteral("Das Dokument wurde nicht gespeichert."), e);
            return Ergebnis::Fehlgeschlagen;
        } catch (const std::exception& e) {
            zeigeFehler(QStringLiteral("Das Dokument wurde nicht gespeichert."), e);
            return Ergebnis::Fehlgeschlagen;
        }
        zuletztVerwendet().Add(VorlageNr, DocName);
    }
    // Reached after a successful write in either mode. The early returns above leave the flag
    // alone, so an unsaved text still counts as changed.
    Modified = false;
    return Ergebnis::Gespeichert;
}

bool TxBearbeitung::neueVorlage(const VorlageSpeichernAls& antwort)
{
    // speichern works on DocName, VorlageNr and m_stand, so these are switched to the new row
    // before it is called. The old values are kept to restore them on a failed save or an
    // exception, which leaves the window on the template it had.
    const QString vorherName = DocName;
    const int vorherNr = VorlageNr;
    db::SatzStand vorherStand = m_stand;
    // The new row is this window's own: nothing to compare it with yet.
    m_stand = db::SatzStand();
    try {
        db::UnitOfWork einheit(m_vorlagen.dm().IBDatabase1);
        DokumentVorlage v;
        // The dialog's answer ends in ".txm". The row and DocName both take the stripped name, so
        // they agree.
        v.bezeichnung = StripExtension(antwort.bezeichnung);
        v.zusatz = antwort.zusatz;
        v.treeIdx = antwort.ordner;
        // The row must exist first, because speichern updates a row by its number and does not
        // insert one. The outer unit of work is committed once the document is in it.
        VorlageNr = m_vorlagen.InsertDokumentVorlage(v);
        DocName = v.bezeichnung;
        if (speichern(true) != Ergebnis::Gespeichert) {
            DocName = vorherName;
            VorlageNr = vorherNr;
            m_stand = std::move(vorherStand);
            return false;
        }
        einheit.commit();
        // Note and folder are taken over after the commit and so need no restoring in the failure
        // paths.
        Zusatz = v.zusatz;
        VorlageOrdner = v.treeIdx;
        return true;
    } catch (const std::exception& e) {
        DocName = vorherName;
        VorlageNr = vorherNr;
        m_stand = std::move(vorherStand);
        zeigeFehler(QStringLiteral("Die Dokumentvorlage wurde nicht angelegt."), e);
        return false;
    }
}

bool TxBearbeitung::SaveAsNeueVorlage()
{
    // The placeholder stands in DocName just while the dialog is open. It is cleared before
    // neueVorlage runs, which remembers the name to restore: after a failure the document is
    // unnamed again and not called "unbenannt". A dialog that is not set counts as cancelled.
    DocName = QStringLiteral("unbenannt");
    const std::optional<VorlageSpeichernAls> antwort = SaveAsDialog ? SaveAsDialog(DocName, Zusatz, 1) : std::nullopt;
    DocName.clear();
    return antwort && neueVorlage(*antwort);
}

bool TxBearbeitung::SpeichernUnter()
{
    if (DocName.isEmpty())
        return SaveDokument(true);
    const QString alt = DocName;
    // For "Brief" the dialog proposes "Kopie von Brief". The old name is put back before
    // neueVorlage saves it as the one to restore, so cancelling or failing leaves "Brief" open
    // with its own row.
    DocName = QStringLiteral("Kopie von ") + DocName;
    const std::optional<VorlageSpeichernAls> antwort = SaveAsDialog ? SaveAsDialog(DocName, Zusatz, VorlageOrdner) : std::nullopt;
    DocName = alt;
    if (!antwort || !neueVorlage(*antwort))
        return false;
    Caption = QStringLiteral("Dokument <") + DocName + u'>';
    return true;
}

bool TxBearbeitung::LadeDatei(const QString& path)
{
    const int typ = TxBearbeitbarerTyp(path);
    if (typ == 0) {
        MsgDlg(QFileInfo(path).fileName() +
                   QStringLiteral(" kann hier nicht bearbeitet werden: Dateien dieses Typs werden nicht bearbeitet. "
                                  "Bearbeitet werden RTF-, DOC-, DOCX-, TXT- und TXM-Dateien."),
               mtInformation, 0, mbOK);
        return false;
    }
    // Checked before loading, so the user learns that the converter is missing instead of getting
    // a general read failure.
    if (TxStreamTypeNeedsConverter(typ) && !OfficeConverter::Available()) {
        MsgDlg(OfficeConverter::MissingMessage(TxStreamTypeName(typ)), mtError, 0, mbOK);
        return false;
    }
    TxDocument geladen;
    if (!LoadTxFile(geladen, path, typ, false))
        return false;
    wirdErsetzt();
    Dokument = std::move(geladen);
    DocName = path;
    FileMode = true;
    // Taken at opening, as the state that speichern later compares the file with.
    m_dateiStand = dateiStand(path);
    // Each opening counts anew, so a Word file reopened after earlier edits gets another copy,
    // with the next free number, before its first save.
    m_originalBehalten = false;
    VorlageNr = 0;
    Modified = false;
    Caption = QStringLiteral("Datei ") + QFileInfo(path).fileName() + QStringLiteral(" bearbeiten");
    ersetzt();
    return true;
}

QString TxOriginalKopieName(const QString& path)
{
    const QFileInfo datei(path);
    // completeBaseName cuts off the last extension alone: "Brief.alt.docx" becomes "Brief.alt
    // (Original).docx", then "Brief.alt (Original 2).docx". A name without an extension gets no
    // trailing dot.
    const QString endung = datei.suffix().isEmpty() ? QString() : u'.' + datei.suffix();
    for (int n = 1;; ++n) {
        const QString name = datei.completeBaseName() +
                             (n == 1 ? QStringLiteral(" (Original)") : QStringLiteral(" (Original %1)").arg(n)) + endung;
        const QString kandidat = datei.dir().filePath(name);
        if (!QFileInfo::exists(kandidat))
            return kandidat;
    }
}

QString TxDruckTitel(const QString& docName, int position, int anzahl)
{
    // Positions count from 1, so 0 marks a letter that is not part of a series. Position 2 of 5
    // turns "Brief" into "Brief(2 von 5)", with no blank before the bracket.
    if (position < 1)
        return docName;
    return docName + u'(' + QString::number(position) + QStringLiteral(" von ") + QString::number(anzahl) + u')';
}

bool TxDruckeSeiten(const TxDocument& doc, QPagedPaintDevice& device, int von, int bis, int kopien)
{
    return TxDruckeSeiten(TxPagePainter(doc), device, von, bis, kopien);
}

bool TxDruckeSeiten(const TxPagePainter& seiten, QPagedPaintDevice& device, int von, int bis, int kopien)
{
    // The range is cut to the pages that exist: 0 to 99 on a three-page document prints 1 to 3.
    von = std::max(1, von);
    bis = std::min(bis, seiten.CurrentPages());
    // Twips are twentieths of a point, so a width of 11906 becomes 595.3 points. The layout is set
    // before the painter begins, as it has to apply to the first page.
    device.setPageLayout(QPageLayout(QPageSize(seiten.PageSizeTwips() / 20.0, QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool erste = true;
    for (int k = 0; k < std::max(1, kopien); ++k) {
        for (int page = von; page <= bis; ++page) {
            // begin already opens the first sheet, so a new one is requested before every later
            // page. Pages 2 to 3 in two copies come out as 2, 3, 2, 3 with three calls of newPage.
            if (!erste && !device.newPage()) {
                painter.end();
                return false;
            }
            erste = false;
            seiten.PaintPage(painter, page);
        }
    }
    return painter.end();
}

// The printer is held as a plain pointer and used up to the destructor, so it must outlive the
// job. It may be null, which drucken reports as no printer being set up.
TxDruckAuftrag::TxDruckAuftrag(TxDrucker* drucker, QString titel)
    : m_drucker(drucker), m_titel(titel.trimmed().isEmpty() ? QStringLiteral("Dokument") : std::move(titel))
{
}

TxDruckAuftrag::~TxDruckAuftrag()
{
    // The painter is still active when beenden was not reached. Verwerfen comes before end,
    // because ending the painter is what completes the job on the device.
    if (m_painter && m_painter->isActive()) {
        m_drucker->Verwerfen();
        m_painter->end();
    }
}

bool TxDruckAuftrag::scheitern(const QString& grund)
{
    // The job stays failed from here on, and later calls return false at once. The first reason is
    // kept, since it names the cause. The return value is false so that callers can pass it
    // straight on.
    m_kaputt = true;
    if (m_fehler.isEmpty())
        m_fehler = grund;
    if (m_painter && m_painter->isActive()) {
        m_drucker->Verwerfen();
        m_painter->end();
    }
    return false;
}

bool TxDruckAuftrag::drucken(const TxPagePainter& seiten, int von, int bis, int kopien)
{
    if (m_kaputt)
        return false;
    const QString name = m_drucker ? m_drucker->Name() : QString();
    if (!m_begonnen) {
        // The device is requested once, with the first letter. Later letters continue on the same
        // device and painter, with the page size of the first.
        m_begonnen = true;
        m_device = m_drucker ? m_drucker->Geraet(m_titel) : nullptr;
        if (!m_device) {
            const QString grund = m_drucker ? m_drucker->Grund() : QString();
            if (name.isEmpty())
                return scheitern(QStringLiteral("Es ist kein Drucker eingerichtet. Bitte richten Sie einen Drucker ein oder wählen "
                                                "Sie unter \"Drucken mit Druckmenü\" die Ausgabe in eine PDF-Datei."));
            return scheitern(grund.isEmpty() ? QStringLiteral("Der Drucker \"%1\" ist nicht bereit.").arg(name) : grund);
        }
        // The page size is set while the printer is idle: a QPrinter refuses it during a job.
        m_device->setPageLayout(QPageLayout(QPageSize(seiten.PageSizeTwips() / 20.0, QPageSize::Point), QPageLayout::Portrait,
                                            QMarginsF()));
        keepPdfPageBuffersInHeap(); // the job reaches the print server as PDF
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_device))
            return scheitern(QStringLiteral("Der Drucker \"%1\" kann den Auftrag nicht beginnen.").arg(name));
    } else if (!m_device->newPage()) {
        return scheitern(QStringLiteral("Der Drucker \"%1\" hat den Auftrag abgebrochen.").arg(name));
    }
    von = std::max(1, von);
    bis = std::min(bis, seiten.CurrentPages());
    bool erste = true;
    for (int k = 0; k < std::max(1, kopien); ++k) {
        for (int page = von; page <= bis; ++page) {
            if (!erste && !m_device->newPage())
                return scheitern(QStringLiteral("Der Drucker \"%1\" hat den Auftrag abgebrochen.").arg(name));
            erste = false;
            seiten.PaintPage(*m_painter, page);
        }
    }
    // Counted after the last copy of the letter, so a letter broken off by an error is not
    // included.
    ++m_briefe;
    return true;
}

bool TxDruckAuftrag::beenden()
{
    if (m_kaputt)
        return false;
    // Covers a job to which no letter was added, and a second call after a successful one, when
    // the painter has already ended.
    if (!m_painter || !m_painter->isActive())
        return scheitern(QStringLiteral("Der Auftrag enthält keine Seite."));
    const QString name = m_drucker->Name();
    if (!m_painter->end())
        return scheitern(QStringLiteral("Der Drucker \"%1\" hat den Auftrag abgebrochen.").arg(name));
    QString grund;
    // Can be asked only once the painter has ended, as a queue may turn down the finished job.
    // Success of end alone therefore does not count as printed.
    if (!m_drucker->Angenommen(grund))
        return scheitern(QStringLiteral("Der Drucker \"%1\" hat den Auftrag abgelehnt: %2").arg(name, grund));
    return true;
}

QString TxDruckFehlerText(const QString& docName, const QString& fehler)
{
    QString text = QStringLiteral("Fehler beim Drucken von ") + docName;
    if (!fehler.isEmpty())
        text += QStringLiteral("\n\n") + fehler;
    return text;
}

} // namespace kovaro
