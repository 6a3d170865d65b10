#pragma once

#include "documents/tx_document.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace kovaro {

class TxPagePainter;
class TDokumentVorlagen;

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

    TDokumentVorlagen& m_vorlagen;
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
    /// The device of a new job titled `titel`; nullptr when there is no printer to print on.
    virtual QPagedPaintDevice* Geraet(const QString& titel) = 0;
    /// The print dialog for pages 1..`seiten`, with one copy and every page preset: false on cancel,
    /// otherwise the chosen range (the whole document when none was chosen) and copies.
    virtual bool Druckdialog(int seiten, int& von, int& bis, int& kopien) = 0;
};

/// The job title of a printed letter: the document's name, for one of several recipients followed
/// by "(position von anzahl)".
[[nodiscard]] QString TxDruckTitel(const QString& docName, int position, int anzahl);

/// Prints pages `von`..`bis` of the document `kopien` times in one job on `device`, each page on a
/// sheet of its own (a new sheet before every page but the first). False on a printer error.
bool TxDruckeSeiten(const TxDocument& doc, QPagedPaintDevice& device, int von, int bis, int kopien);
/// The same with the pages already laid out, for a caller that also counts or files them.
bool TxDruckeSeiten(const TxPagePainter& seiten, QPagedPaintDevice& device, int von, int bis, int kopien);

} // namespace kovaro
