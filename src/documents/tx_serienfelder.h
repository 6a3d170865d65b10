#pragma once

#include <QString>

#include <vector>

namespace kovaro {

class TSerienBrForm;
class TxPart;

/// The merge-field groups of the editor's field list, in the order of their buttons.
enum class SerienFeldGruppe : int { B = 0, E = 1, W = 2, H = 3, K = 4 };

struct SerienFeldGruppenInfo
{
    const char* knopf;
    const char* hinweis;
    int ersteSpalte;
    int letzteSpalte;
};
/// Caption, hint and columns of a group.
[[nodiscard]] const SerienFeldGruppenInfo& SerienFeldGruppenDaten(SerienFeldGruppe g);

/// The grid column a merge field stands for: its field data − 1, with −1 read as column 0.
[[nodiscard]] int SerienFeldSpalte(int feldDaten);

/// Rewrites the texts of the merge fields of `part`: the values of grid row `row` (`werte`) or the
/// columns' captions. Links and other fields keep their texts.
void FillSerienFelder(TxPart& part, const TSerienBrForm& grid, int row, bool werte);

/// Inserts a merge field for grid column `spalte` at `pos` showing `text` (an empty value shows as
/// an empty field). Returns the field's id; 0 when `pos` lies inside a field.
int InsertSerienFeld(TxPart& part, int pos, int spalte, const QString& text);

/// What follows a field of an address block.
enum class AdressTrenner : int { Keiner, Leerzeichen, Zeilenumbruch, Absatz };
[[nodiscard]] QString AdressTrennerText(AdressTrenner t);

struct AdressFeld
{
    int spalte;
    AdressTrenner trenner;
};
/// The fields of the address block of a group: residents, owners or contacts; empty for the unit
/// and house groups, which have none.
[[nodiscard]] std::vector<AdressFeld> AdressBlockFelder(SerienFeldGruppe g);

} // namespace kovaro
