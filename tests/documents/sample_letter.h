#pragma once

#include "documents/tx_document.h"

namespace kovaro::test {

/// A two-page letter with every feature a document holds: first-page header, header and footer
/// with fields, merge and link fields, a table with a merged cell and column widths, a picture,
/// bullet and numbered lists, line spacing, indents, raised and lowered text, text background,
/// fonts and a page break.
TxDocument sampleLetter();

/// The picture the letter shows.
QImage sampleLogo();

} // namespace kovaro::test
