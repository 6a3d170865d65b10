/*
 * Ties the merge fields of a part to the columns of the mail-merge grid and describes the address
 * blocks built from them. InsertSerienFeld stores the column in the field's data, and
 * FillSerienFelder later turns it back through SerienFeldSpalte to fetch a value or caption.
 */
#include "documents/tx_serienfelder.h"

#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"

#include <QChar>

namespace kovaro {

namespace {

// Indexed by the value of SerienFeldGruppe, so the rows must keep the order of that enum. Both
// column bounds are inclusive and the groups adjoin: B ends at 73, E starts at 74.
const SerienFeldGruppenInfo kSerienFeldGruppen[] = {
    {"B", "Bewohner Seriendruckfelder", 0, 73},
    {"E", "Eigentümer Seriendruckfelder", 74, 111},
    {"W", "Wohnung Seriendruckfelder", 112, 127},
    {"H", "Haus und Verwalter Seriendruckfelder", 128, 189},
    {"K", "Kontakt/Lieferant Seriendruckfelder", 190, 212},
};

} // namespace

const SerienFeldGruppenInfo& SerienFeldGruppenDaten(SerienFeldGruppe g)
{
    return kSerienFeldGruppen[int(g)];
}

int SerienFeldSpalte(int feldDaten)
{
    // Field data 75 gives column 74, the first of group E; 0 and 1 both give column 0.
    const int c = feldDaten - 1;
    return c == -1 ? 0 : c;
}

void FillSerienFelder(TxPart& part, const TSerienBrForm& grid, int row, bool werte)
{
    part.SetMergeFieldTexts([&grid, row, werte](int daten) {
        const int c = SerienFeldSpalte(daten);
        return werte ? grid.text(row, c) : grid.caption(c);
    });
}

int InsertSerienFeld(TxPart& part, int pos, int spalte, const QString& text)
{
    // A field needs a character to stand on: an empty value is inserted as the caption first and
    // then emptied, which leaves the field's own empty mark.
    const QString name = SerienbriefFelder().value(spalte, QStringLiteral("«»"));
    // The "«»" stands in when the list of captions has no entry for the column.
    const int id = part.FieldInsert(pos, text.isEmpty() ? name : text);
    if (id == 0)
        return 0;
    if (text.isEmpty())
        part.SetFieldText(id, QString());
    // Stored one higher than the column, the reverse of SerienFeldSpalte; change both together.
    part.SetFieldData(id, spalte + 1);
    part.SetFieldEditAttr(id, kTxEditProtected);
    part.SetFieldChangeable(id, false);
    return id;
}

QString AdressTrennerText(AdressTrenner t)
{
    switch (t) {
    case AdressTrenner::Leerzeichen:
        return QStringLiteral(" ");
    case AdressTrenner::Zeilenumbruch:
        // Breaks the line within the same paragraph, unlike the "\n" of Absatz.
        return QString(QChar::LineSeparator);
    case AdressTrenner::Absatz:
        return QStringLiteral("\n");
    case AdressTrenner::Keiner:
        break;
    }
    return QString();
}

std::vector<AdressFeld> AdressBlockFelder(SerienFeldGruppe g)
{
    using T = AdressTrenner;
    // The numbers are grid columns inside the group's own range. E repeats the pattern of B moved
    // up by 74 (6 becomes 80), so a shift of either range in kSerienFeldGruppen must be followed
    // here.
    switch (g) {
    case SerienFeldGruppe::B:
        return {{0, T::Leerzeichen}, {1, T::Zeilenumbruch}, {2, T::Leerzeichen}, {3, T::Zeilenumbruch}, {6, T::Absatz}, {7, T::Absatz}};
    case SerienFeldGruppe::E:
        return {{74, T::Leerzeichen}, {75, T::Zeilenumbruch}, {76, T::Leerzeichen}, {77, T::Zeilenumbruch}, {80, T::Absatz}, {81, T::Absatz}};
    case SerienFeldGruppe::K:
        return {{192, T::Zeilenumbruch}, {195, T::Leerzeichen}, {197, T::Zeilenumbruch}, {205, T::Absatz}, {206, T::Leerzeichen}, {207, T::Absatz}};
    default:
        return {};
    }
}

} // namespace kovaro
