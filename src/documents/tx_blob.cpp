/*
 * Stores documents as zlib-compressed blobs in a database column and reads them back. The
 * functions working on bytes throw on failure, while the two taking a connection wrap them, show a
 * message and return false. Loading runs from the query through decompression to the reader chosen
 * by the stream type, and saving runs the other way. The column to use is described by the
 * caller's TxBlobColumn, and no transaction is started or committed here.
 */
#include "documents/tx_blob.h"

#include "documents/txm_format.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"

#include <zlib.h>

namespace kovaro {

namespace {

// The detail may be null, since zlib does not set a message for every error, and is then replaced
// by "zlib".
[[noreturn]] void inflateFailed(const char* detail)
{
    throw TxLoadError(QStringLiteral("Das gespeicherte Dokument ist beschädigt und kann nicht geladen werden (%1).")
                          .arg(QString::fromUtf8(detail ? detail : "zlib"))
                          .toStdString());
}

QByteArray inflateBlob(const QByteArray& blob)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        inflateFailed(z.msg);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.constData()));
    z.avail_in = uInt(blob.size());
    QByteArray out;
    char chunk[kTxInflateChunk];
    int rc = Z_OK;
    // The unpacked size is not stored, so the output grows chunk by chunk until a call yields
    // nothing. For a complete stream that last call repeats Z_STREAM_END; for a cut-off one it
    // gives Z_BUF_ERROR with no output, which is let through here and reported as incomplete
    // below.
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = kTxInflateChunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const int got = kTxInflateChunk - int(z.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && got == 0)) {
            // inflateFailed does not return, so the stream has to be released first, and the
            // message is copied before that.
            const QByteArray msg(z.msg ? z.msg : "zlib");
            inflateEnd(&z);
            inflateFailed(msg.constData());
        }
        if (got == 0)
            break;
        out.append(chunk, got);
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        inflateFailed("unvollständig");
    return out;
}

} // namespace

QByteArray SaveTxToBlob(const TxDocument& doc)
{
    const QByteArray plain = SaveTxm(doc);
    // compressBound gives the largest size the result can need. compress2 then writes the real
    // length into size, and the buffer is cut to it.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw std::runtime_error("Das Dokument konnte nicht komprimiert werden.");
    out.resize(qsizetype(size));
    return out;
}

void LoadTxFromBlob(TxDocument& doc, const QByteArray& blob, int streamType)
{
    // An empty column means an empty document. Passed on to inflateBlob it would be reported as
    // damaged.
    if (blob.isEmpty()) {
        doc.Clear();
        return;
    }
    const QByteArray bytes = inflateBlob(blob);
    switch (streamType) {
    case txOwnFormat:
        // Tested before parsing, so that an intact document in a foreign format gets its own
        // message instead of a parse error.
        if (!IsTxm(bytes))
            throw TxLoadError("Das gespeicherte Dokument stammt aus einem früheren Programm und kann hier nicht "
                              "gelesen werden. Es bleibt unverändert gespeichert.");
        LoadTxm(doc, bytes);
        break;
    case txPlainText: {
        // Built in a fresh document and then moved, so nothing of the old content in doc remains.
        TxDocument loaded;
        loaded.Body().document().setPlainText(QString::fromUtf8(bytes));
        doc = std::move(loaded);
        break;
    }
    default:
        throw TxLoadError("Dieses Dateiformat kann hier nicht gelesen werden.");
    }
}

bool LoadTxFromBlob(TxDocument& doc, db::Connection& c, const TxBlobColumn& column, int key, int streamType)
{
    try {
        // Names of tables and columns cannot be bound as parameters, so they enter the statement
        // as text from TxBlobColumn. The key is bound.
        db::Query q(c, QStringLiteral("select %1 from %2 where %3 = :KEY")
                           .arg(QLatin1String(column.column), QLatin1String(column.table), QLatin1String(column.key)));
        q.bind("KEY", key);
        // A missing row is an error, unlike a row with an empty blob, which loads as an empty
        // document.
        if (!q.execFirst()) {
            MsgDlg(QStringLiteral("Das Dokument Nr. %1 ist nicht mehr vorhanden.").arg(key), mtError, 0, mbOK);
            return false;
        }
        const QByteArray blob = q.asBytes(QString::fromLatin1(column.column));
        q.close();
        LoadTxFromBlob(doc, blob, streamType);
        return true;
    } catch (const TxLoadError& e) {
        MsgDlg(e.text(), mtError, 0, mbOK);
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Das Dokument konnte nicht geladen werden:\n%1").arg(QString::fromUtf8(e.what())),
               mtError, 0, mbOK);
    }
    return false;
}

bool SaveTxToBlob(const TxDocument& doc, db::Connection& c, const TxBlobColumn& column, int key)
{
    try {
        const QByteArray blob = SaveTxToBlob(doc);
        db::Query q(c, QStringLiteral("update %1 set %2 = :DATEI where %3 = :KEY")
                           .arg(QLatin1String(column.table), QLatin1String(column.column), QLatin1String(column.key)));
        q.bind("DATEI", blob).bind("KEY", key);
        q.exec();
        // An update that matches no row raises no database error. Without this check, saving into
        // a deleted row would look successful. The exception is caught just below and shown.
        if (q.rowsAffected() != 1)
            throw std::runtime_error(QStringLiteral("Der Datensatz Nr. %1 ist nicht mehr vorhanden.").arg(key).toStdString());
        return true;
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Das Dokument wurde nicht gespeichert:\n%1").arg(QString::fromUtf8(e.what())), mtError, 0,
               mbOK);
    }
    return false;
}

} // namespace kovaro
