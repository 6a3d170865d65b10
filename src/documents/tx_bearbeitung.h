#pragma once

#include "documents/tx_document.h"
#include "foundation/db/satz_stand.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace kovaro {

class TxPagePainter;
class TDokumentVorlagen;

/// The refusal to save a template over what another saved since it was opened here.
[[nodiscard]] QString VorlageGeaendertMeldung(const QString& name);

/// The refusal to save a document file over what another saved since it was opened here.
[[nodiscard]] QString DateiGeaendertMeldung(const QString& pfad);

/// What the save-as dialog `TDocSaveAsDlg` gives back: the name (ending in ".txm"), the note and the
/// folder.
struct VorlageSpeichernAls
{
    QString bezeichnung;
    QString zusatz;
    int ordner = 0;
};

/// The document the text editor works on and its lifecycle: which template or file it came from,
/// whether it changed, loading, asking before it is replaced, saving into its template row, as a
/// new template or back into its file. The window shows it and answers the dialogs this asks for.
class TxBearbeitung
{
public:
    explicit TxBearbeitung(TDokumentVorlagen& vorlagen) : m_vorlagen(vorlagen) {}

    TxDocument Dokument;
    /// Letter mode: `BEZEICHNUNG` of the open template, empty while unnamed; file mode: the path.
    QString DocName;
    bool Modified = false;
    bool FileMode = false;
    /// 1 load the template `VorlageNr`, 6 start an empty document.
    int OpenResult = 0;
    /// The template row the document is saved into; 0 while there is none.
    int VorlageNr = 0;
    /// The folder the save-as dialog proposes (the template archive's current folder).
    int Ordner = 1;
    /// Dunning fees may be charged as a fixed amount to residents, to owners (the template archive
    /// sets them from the settings).
    bool MahnUmlageBew = true;
    bool MahnUmlageEig = true;
    /// The note and folder of the open template, proposed by "Speichern unter...".
    QString Zusatz;
    int VorlageOrdner = 0;
    /// The window's caption for the state ("Dokument <Neu>", "Dokumentvorlage Brief").
    QString Caption;

    /// `TDocSaveAsDlg` with the proposed name, note and folder: the answer, or nothing on cancel.
    std::function<std::optional<VorlageSpeichernAls>(const QString& name, const QString& zusatz, int ordner)> SaveAsDialog;
    /// Told before `Dokument` is replaced, so that the window lets go of its parts first.
    std::function<void()> DokumentWirdErsetzt;
    /// Told whenever `Dokument` was replaced (loaded, emptied), so that the window shows the new one.
    std::function<void()> DokumentErsetzt;
    /// Shows a failed read or save (the window passes the program's database error display); without
    /// it the text and the error are shown plainly.
    std::function<void(const QString& text, const std::exception& e)> FehlerZeigen;

    [[nodiscard]] TDokumentVorlagen& vorlagen() { return m_vorlagen; }
    /// The name its print jobs carry, so that a shared queue tells them apart: the template's name,
    /// the file's name in file mode, the caption ("Dokument <Neu>") while it has none.
    [[nodiscard]] QString DruckName() const;

    /// `TtxTvDlg.LoadVorlage`: OpenResult 1 loads the template `VorlageNr`, 6 empties the document;
    /// false for anything else and when the template cannot be read (the document stays then).
    bool LoadVorlage();
    /// Loads template `nr` as the open template (OpenResult 1): false when it cannot be read.
    bool LadeVorlage(int nr);
    /// "&Neu": an empty unnamed document.
    void Neu();

    /// `TtxTvDlg.CheckSave`, before the document is replaced or the window closes: asks to save a
    /// changed document. False when the user wanted it saved and it was not (the save-as dialog was
    /// cancelled or the save failed): the caller then keeps the document open, `Modified` kept.
    bool CheckSave();
    /// `TtxTvDlg.SaveDokument`: an unnamed document is first saved as a new template; otherwise,
    /// unless `ohneFrage`, asks "Änderungen in … speichern?". True when the document was saved.
    bool SaveDokument(bool ohneFrage);
    /// `TtxTvDlg.SaveAsNeueVorlage`: saves an unnamed document as a new template.
    bool SaveAsNeueVorlage();
    /// "Speichern unter..." and "Speichern als neue Dokumentvorlage...": a copy of the open
    /// template as a new template ("Kopie von …" proposed); an unnamed document as "&Speichern".
    bool SpeichernUnter();

    /// `TtxTvDlg.EditFile`'s reading: false, after saying why, when the file cannot be edited here
    /// (a type other than RTF, DOC, DOCX, TXT, TXM; DOC or DOCX without the converter) or read.
    bool LadeDatei(const QString& path);

private:
    enum class Ergebnis { Gespeichert, Abgelehnt, Fehlgeschlagen };
    Ergebnis speichern(bool ohneFrage);
    bool neueVorlage(const VorlageSpeichernAls& antwort);
    void ersetzt();
    void wirdErsetzt();
    void zeigeFehler(const QString& text, const std::exception& e) const;
    /// What the open template's row holds now (its document and time of saving).
    [[nodiscard]] db::SatzStand vorlagenStand() const;

    TDokumentVorlagen& m_vorlagen;
    /// The open template as it was read or last saved here: a save over what another window or
    /// workstation saved since is refused.
    db::SatzStand m_stand;
    /// File mode: the file's content as it was read or last saved here (its checksum), for the same.
    QByteArray m_dateiStand;
    /// File mode: the Word file as it was opened has been kept beside it (once per opening).
    bool m_originalBehalten = false;
};

/// The name under which a Word file's original is kept beside it before the editor first writes it
/// back: "Brief (Original).docx", with a number when that name is taken.
[[nodiscard]] QString TxOriginalKopieName(const QString& path);

/// The stream type of a file the editor's file mode may load and write back: 0 when it may not.
[[nodiscard]] int TxBearbeitbarerTyp(const QString& path);

/// The printer the editor prints on and its print dialog; the program's one is a QPrinter
/// (documents/ui/tx_drucker_qt.h).
class TxDrucker
{
public:
    virtual ~TxDrucker() = default;
    /// The device of a new job titled `titel`; nullptr when there is no printer to print on or the
    /// printer cannot take a job now.
    virtual QPagedPaintDevice* Geraet(const QString& titel) = 0;
    /// The print dialog for pages 1..`seiten` of the document `titel`, with one copy and every page
    /// preset: false on cancel, otherwise the chosen range (the whole document when none was chosen)
    /// and copies.
    virtual bool Druckdialog(const QString& titel, int seiten, int& von, int& bis, int& kopien) = 0;
    /// The printer as the user knows it (queue name, or the PDF file); empty when there is none.
    [[nodiscard]] virtual QString Name() const = 0;
    /// Why the last `Geraet` gave no device (empty when it gave one or does not say).
    [[nodiscard]] virtual QString Grund() const { return {}; }
    /// Asked after the painter on the last device ended: false when the printer turned the job
    /// down after all (a queue that takes no jobs), `grund` then says why.
    virtual bool Angenommen(QString& grund)
    {
        (void)grund;
        return true;
    }
    /// Drops the job on the last device without printing it.
    virtual void Verwerfen() {}
};

/// One print job of the editor: the pages of one letter or, in a serial print, of every letter one
/// after the other, each page on a sheet of its own. The job starts with its first letter and counts
/// as printed only when `beenden` succeeds; a job dropped before that is abandoned.
class TxDruckAuftrag
{
public:
    TxDruckAuftrag(TxDrucker* drucker, QString titel);
    ~TxDruckAuftrag();
    TxDruckAuftrag(const TxDruckAuftrag&) = delete;
    TxDruckAuftrag& operator=(const TxDruckAuftrag&) = delete;

    /// Adds pages `von`..`bis` of the laid-out letter `kopien` times. False on a printer error; the
    /// job is then lost.
    bool drucken(const TxPagePainter& seiten, int von, int bis, int kopien);
    /// Ends the job and hands it to the printer: false when it failed or nothing was added.
    bool beenden();
    /// Why the job failed, in German, naming the printer (empty while nothing failed).
    [[nodiscard]] const QString& fehler() const { return m_fehler; }
    /// How many letters were added to the job.
    [[nodiscard]] int briefe() const { return m_briefe; }

private:
    bool scheitern(const QString& grund);

    TxDrucker* m_drucker;
    QString m_titel;
    QPagedPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_painter;
    bool m_begonnen = false;
    bool m_kaputt = false;
    int m_briefe = 0;
    QString m_fehler;
};

/// The message of a print that failed: "Fehler beim Drucken von " + document, the printer and why.
[[nodiscard]] QString TxDruckFehlerText(const QString& docName, const QString& fehler);

/// The job title of a printed letter: the document's name, for one of several recipients followed
/// by "(position von anzahl)".
[[nodiscard]] QString TxDruckTitel(const QString& docName, int position, int anzahl);

/// Prints pages `von`..`bis` of the document `kopien` times in one job on `device`, each page on a
/// sheet of its own (a new sheet before every page but the first). False on a printer error.
bool TxDruckeSeiten(const TxDocument& doc, QPagedPaintDevice& device, int von, int bis, int kopien);
/// The same with the pages already laid out, for a caller that also counts or files them.
bool TxDruckeSeiten(const TxPagePainter& seiten, QPagedPaintDevice& device, int von, int bis, int kopien);

} // namespace kovaro
