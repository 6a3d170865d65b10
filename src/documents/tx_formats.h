#pragma once

#include "documents/tx_document.h"

#include <QString>

#include <utility>
#include <vector>

namespace kovaro {

class TxPagePainter;

/// What a file extension may be used for.
enum class TxFileUse {
    Load,   ///< the editor's file mode, the import and the previews
    Save,   ///< the editor's file mode
    Export, ///< exporting a template
};

/// The stream type of a file extension (".rtf", "rtf" or a whole file name; compared upper-case):
/// ".DOC" 9, ".DOCX" 13, ".RTF" 5, ".TXT" 1, ".TXM" 3, ".PDF" 12, ".HTM" 4; 0 for any other.
[[nodiscard]] int TxStreamTypeOfExtension(const QString& extensionOrFileName);
/// The stream type of a file inserted as "Text aus Datei": its last three characters, upper-case,
/// "RTF" 5, "HTM" and "TML" 4, anything else plain text (1).
[[nodiscard]] int TxInsertFileStreamType(const QString& fileName);
/// Whether files of the stream type may be used so: PDF and HTML only for an export.
[[nodiscard]] bool TxStreamTypeAllows(int streamType, TxFileUse use);
/// Whether a stream type needs the office converter (DOC, DOCX).
[[nodiscard]] bool TxStreamTypeNeedsConverter(int streamType);
/// The name of a stream type in messages ("RTF", "DOCX").
[[nodiscard]] QString TxStreamTypeName(int streamType);

/// Reads a file of `streamType` (1, 3, 4, 5, 9, 13) into a new document. Throws TxLoadError with a
/// German text when the file cannot be read, is not of the type, or needs the missing converter.
/// HTML is read without fetching anything: only pictures inside the file (data: addresses) come in.
[[nodiscard]] TxDocument ReadTxFile(const QString& fileName, int streamType);

/// Reads several files of the load types (1, 3, 4, 5, 9, 13, each by its extension); those that need
/// the converter are converted in one start. Throws like ReadTxFile.
[[nodiscard]] std::vector<TxDocument> ReadTxFiles(const QStringList& fileNames);

/// Writes the document as a file of `streamType` (1, 3, 4, 5, 9, 12, 13). The file is replaced
/// in one step: on any failure (TxLoadError with a German text) no file is written or changed.
void WriteTxFile(const TxDocument& doc, const QString& fileName, int streamType);

/// Writes pages already laid out as a PDF file (stream type 12), replaced in one step like
/// WriteTxFile: for a caller that prints or counts the same pages and need not lay them out again.
void WriteTxPdf(const TxPagePainter& seiten, const QString& fileName);

/// Writes several documents; those that need the converter are converted in one start per format.
void WriteTxFiles(const std::vector<std::pair<const TxDocument*, QString>>& files, int streamType);

/// Inserts the text of a document at the input position of `part`, with its formats, tables,
/// pictures and fields (renumbered after the part's own). Its header and footer are left out.
/// Throws TxLoadError when the input position lies inside a protected field.
void InsertTxDocument(TxPart& part, const TxDocument& source);

/// Load file: replaces `doc` (or, `intoSelection`, inserts at the input position of `target`, the
/// part being edited, the main text when null) with the file. False, after an error message
/// saying why, when it cannot be read; the document is unchanged then.
bool LoadTxFile(TxDocument& doc, const QString& fileName, int streamType, bool intoSelection,
                TxPart* target = nullptr);

/// Save file: false, after an error message saying why, when nothing could be written.
bool SaveTxFile(const TxDocument& doc, const QString& fileName, int streamType);

} // namespace kovaro
