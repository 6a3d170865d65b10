#pragma once

#include "documents/tx_document.h"

#include <QByteArray>

namespace kovaro {

namespace db {
class Connection;
}

/// A column that holds stored text documents, and the key of its table. Only the program's own
/// constants below name them, so they may be spliced into statements.
struct TxBlobColumn
{
    const char* table;
    const char* key;
    const char* column;
};
inline constexpr TxBlobColumn kVorlagenDatei{"DOKUMENTVORLAGEN", "NR", "DATEI"};
inline constexpr TxBlobColumn kEmailVorlagenText{"EMAILVORLAGEN", "NR", "TEXT"};

/// The inflated bytes are read in pieces of this size until a read gives none.
inline constexpr int kTxInflateChunk = 16384;

/// A stored text document: the document in the own format, deflated into one zlib stream at level
/// 9, and nothing else.
[[nodiscard]] QByteArray SaveTxToBlob(const TxDocument& doc);

/// Fills `doc` with a stored text document (stream type 3; 1 reads the inflated bytes as plain
/// text). Throws TxLoadError, leaving `doc` as it was, when the bytes do not inflate or do not hold
/// a document of ours. A column without bytes holds the empty document.
void LoadTxFromBlob(TxDocument& doc, const QByteArray& blob, int streamType = txOwnFormat);

/// Loads the document stored in `column` of the row `key`. False, after a message saying why, when
/// the row is missing or its document cannot be read; `doc` stays as it was then.
bool LoadTxFromBlob(TxDocument& doc, db::Connection& c, const TxBlobColumn& column, int key,
                    int streamType = txOwnFormat);

/// Stores `doc` in `column` of the row `key` in one statement: when anything fails, the failure is
/// reported and the row keeps its previous document. True when the document was stored.
bool SaveTxToBlob(const TxDocument& doc, db::Connection& c, const TxBlobColumn& column, int key);

} // namespace kovaro
