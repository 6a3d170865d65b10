#pragma once

#include "documents/tx_document.h"

#include <functional>

namespace kovaro {

class TxFileDialog;

/// The filter list of pictures the program reads ("ImageFilters"): all of them first, then one
/// entry per format, in the "description|masks" form.
[[nodiscard]] QString TxImageFilters();

/// Exports a template to a file the user chooses: `ExportVorlage`. `bezeichnung` is proposed as
/// the name; `streamType` preselects its filter; `loaded` tells whether `doc` already holds the
/// template, otherwise `loadDatei` fills it from the stored row first (false: nothing exported).
/// True when a file was written.
bool ExportVorlage(TxDocument& doc, const QString& bezeichnung, int streamType, bool loaded,
                   const std::function<bool(TxDocument&)>& loadDatei, TxFileDialog& dialog);

/// Inserts a picture chosen in `dialog` at the input position of `part`. False on cancel, and
/// after the message when the file cannot be read as a picture.
bool InsertImage(TxPart& part, TxFileDialog& dialog);

/// Inserts an empty frame of 2 × 2 inches at the input position of `part`, the nearest a text
/// document here has to a text frame. False when the position lies inside a protected field.
bool InsertTextFrame(TxPart& part);

} // namespace kovaro
