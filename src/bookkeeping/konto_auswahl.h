#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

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

} // namespace KontoAuswahl

} // namespace kovaro
