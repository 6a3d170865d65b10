#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kovaro {

class TMain_DM;

/// `TDocSaveAsDlg.StripExtension`: the name without its last extension (unchanged without one).
[[nodiscard]] QString StripExtension(const QString& name);

/// The refusal of a template name ("Bitte eine Bezeichnung eingeben.", the forbidden characters);
/// empty when the name may be used.
[[nodiscard]] QString DocSaveAsNamensFehler(const QString& name);

/// The folders a template can be saved in (`DOKUMENT_TREE` without its main groups), by name: the
/// folder number and its name. Throws DbError.
[[nodiscard]] std::vector<std::pair<int, QString>> DokumentOrdner(TMain_DM& dm);

} // namespace kovaro
