#pragma once

#include "documents/tx_document.h"

#include <QByteArray>

#include <stdexcept>

namespace kovaro {

/// A document that cannot be read: the text says why, in German, for the user.
class TxLoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    [[nodiscard]] QString text() const { return QString::fromUtf8(what()); }
};

/// Bytes that are not a document of the own format, or a damaged one (a value of the wrong kind, a
/// count beyond the bytes, a document cut short).
class TxDamagedError : public TxLoadError
{
public:
    using TxLoadError::TxLoadError;
};

/// The largest number a format of the own format holds as a length (pixels) or a line height
/// (percent); a document with a larger one is damaged.
inline constexpr double kTxmMaxFormatValue = 100000;
/// The same largest length in twips (indents, spacing, widths, paddings): about 26 metres, far
/// beyond any page. What is read from other formats is held to it.
inline constexpr int kTxmMaxLengthTwips = int(kTxmMaxFormatValue * 15);

/// The own format (stream type 3, ".TXM" files and the stored templates). It holds everything a
/// TxDocument holds, so that loading what was saved gives the same document.
///
/// Layout: the magic bytes "KVTXM" 0x1A, a big-endian 16-bit version (1), then a QDataStream
/// (Qt 6.4 encoding) of
///   page:   qint32 width, height, margin left, top, right, bottom (twips)
///   qint32  HeaderFooter flags
///   parts:  for the main text, header, first-page header and footer: bool present, then the text
/// A text is its default font, its root frame, then its pictures (qint32 count, per picture the
/// name and the encoded file bytes, PNG for pictures inserted here). A frame is a sequence of items
/// ended by 'E': 'B' a paragraph (block format, block character format, qint32 list index, -1 for
/// none, followed by the list format at the list's first paragraph; qint32 count of text runs, each
/// text and character format), 'T' a table (table format, qint32 rows, columns, then per cell in
/// row order a bool "starts here" with qint32 row span, column span, cell format and the cell's
/// items), 'F' a frame (frame format and its items). Formats are QTextFormat's own stream form;
/// the object indexes that tie formats to lists and tables inside one QTextDocument are left out.
/// Fields are character-format properties (TxFieldProperty) and travel with their runs.
[[nodiscard]] QByteArray SaveTxm(const TxDocument& doc);

/// Reads the own format; throws TxLoadError (the document is left as it was) when the bytes are of
/// a later version, TxDamagedError when they are not of this format or damaged. Every count, type
/// and size read is checked before it is used.
void LoadTxm(TxDocument& doc, const QByteArray& bytes);

/// Whether the bytes start with the own format's magic.
[[nodiscard]] bool IsTxm(const QByteArray& bytes);

} // namespace kovaro
