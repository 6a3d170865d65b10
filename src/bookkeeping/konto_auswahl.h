#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kovaro {

class QueryDataset;

namespace db {
class Connection;
}

/// What the account picker expects of the account its caller wants (`TKtoAuswDlg.AuswahlArt`), and
/// the class tree it offers: the rules live here so that the dialog only asks them.
namespace KontoAuswahl {

/// The statement fragment a kind adds to the list view's query ("" for none).
[[nodiscard]] QString ArtBedingung(int art);

/// The tree node a kind selects in tree view; empty when the tree keeps its node.
[[nodiscard]] QString ArtKnoten(int art);

/// The refusal of the kind for an account, or "" when the account is accepted (`rlPos` < 0: none).
[[nodiscard]] QString ArtPruefung(int art, int klasse, int knr, int rlPos);

/// One node of the class tree: its text, its parent ("" for a top node) and the classes it lists.
struct Knoten
{
    QString text;
    QString eltern;
    int klasseVon;
    int klasseBis;
};

/// The nodes in tree order (each top node followed by its children).
[[nodiscard]] const QList<Knoten>& Baum();
/// The node of that text; nullptr when there is none.
[[nodiscard]] const Knoten* FindeKnoten(const QString& text);

/// The side condition of the list (0 residents, 1 owners, 2 both).
[[nodiscard]] QString SeitenBedingung(int seite);

/// What the picker lists.
struct ListenFilter
{
    int haus = 0;
    bool vorlagen = false;          ///< the chart templates (STAMMKTO) instead of the house's accounts
    int seite = 0;                  ///< as for SeitenBedingung
    bool baum = false;              ///< tree view: the classes of `knoten`; list view: `auswahlArt`
    const Knoten* knoten = nullptr;
    int auswahlArt = 0;
    QString suchText;               ///< matched literally in number and name; empty: no search
};
/// Sets the picker's statement and parameters on its dataset (the house's accounts and those of
/// house 0, without the split-off owner accounts), by house and number. Opening is the caller's.
void BereiteListe(QueryDataset& konten, const ListenFilter& filter);
/// Gives the dataset back its one-account statement (KONTEN by ONR and KNR), closed and unfiltered.
void EinzelkontoZuruecksetzen(QueryDataset& konten);

/// The supplier accounts linked to the house (LIEFONRKNR).
[[nodiscard]] QSet<int> VerknuepfteLieferanten(db::Connection& conn, int onr);
/// "Konten Haus 7, Musterhaus Hauptstr. 1"; without the name when the house does not exist.
[[nodiscard]] QString HausUeberschrift(db::Connection& conn, int onr);

} // namespace KontoAuswahl

} // namespace kovaro
