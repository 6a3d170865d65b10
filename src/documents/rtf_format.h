#pragma once

#include "documents/tx_document.h"

#include <QByteArray>

namespace kovaro {

/// RTF (stream type 5), written and read by our own code: Qt has neither.
///
/// Written: the page set-up, the header (`\header`), the first-page header (`\headerf` with
/// `\titlepg`) and the footer, paragraphs with alignment, indents, spacing, line spacing and page
/// breaks, lists (list table and `\ls`), tables (`\trowd` rows with merged cells, widths, cell
/// backgrounds and borders), text frames (as positioned paragraphs), pictures (PNG or JPEG in
/// `\pict`), character formats with the font and colour tables, and fields: a merge field is a
/// MERGEFIELD field and a link a HYPERLINK field, each with a group `{\*\kvfeld type data edit
/// changeable}` that other programs skip and that restores the field exactly when read here.
/// Characters outside ASCII are `\u` escapes with a Windows-1252 fallback.
[[nodiscard]] QByteArray WriteRtf(const TxDocument& doc);

/// The RTF of one text, as the agenda texts store it: no header or footer, no page set-up.
[[nodiscard]] QByteArray WriteRtf(const TxPart& part);

/// Reads RTF into `doc`, replacing what it holds. Reads what other word processors write as well:
/// `\'xx` and `\u` characters, font, colour, list and list-override tables, `\trowd` tables with
/// merged cells, `\pict` pictures (PNG and JPEG; others are left out), headers and footers, MERGEFIELD
/// and HYPERLINK fields (other fields give their result text). Unknown `\*` groups are skipped.
/// Throws TxLoadError, leaving `doc` as it was, when the bytes are not RTF or end inside a group.
void ReadRtf(TxDocument& doc, const QByteArray& bytes);

/// Whether the bytes start like RTF ("{\rtf").
[[nodiscard]] bool IsRtf(const QByteArray& bytes);

/// The plain text of an RTF text (the agenda's text columns): paragraphs joined by line breaks.
/// Text that is not RTF is returned as it is; damaged RTF gives the text it holds outside its
/// control words and tables, never an exception.
[[nodiscard]] QString RtfToPlainText(const QByteArray& bytes);

} // namespace kovaro
