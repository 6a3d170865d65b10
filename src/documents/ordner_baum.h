#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// Which folder table a tree works on: 1 the archive (`ARCHIV_TREE`, records `NACHWEIS`),
/// 2 the template archive (`DOKUMENT_TREE`, records `DOKUMENTVORLAGEN`).
enum class TreeArt : int { Archiv = 1, Vorlagen = 2 };

/// One node of a folder tree: a main group (`NR` a multiple of 10000) or a folder.
struct OrdnerKnoten
{
    int nr = 0;
    QString bez;
    QList<OrdnerKnoten> kinder;
};

/// Numbering of the folder tables: main groups are multiples of 10000, their folders g+1 … g+9999.
[[nodiscard]] constexpr bool IstHauptgruppe(int nr) { return nr % 10000 == 0; }
[[nodiscard]] constexpr int HauptgruppeVon(int nr) { return nr / 10000 * 10000; }

/// The longest name a folder or main group may carry (column `BEZ`).
inline constexpr int kOrdnerNameMax = 80;

/// The folder table and the record table with its folder column behind a tree kind.
[[nodiscard]] QString OrdnerTabelle(TreeArt art);
[[nodiscard]] QString OrdnerSatzTabelle(TreeArt art);
[[nodiscard]] QString OrdnerSatzSpalte(TreeArt art);

/// Sorts every level of the tree by name in the locale's order (German text order).
void SortiereOrdnerBaum(QList<OrdnerKnoten>& knoten);

/// Reads the tree: main groups become roots, folders children of the last group read (a folder met
/// before any group becomes a root); then sorted by name on every level. `DOKUMENT_TREE`'s hidden
/// row 1 is left out.
[[nodiscard]] QList<OrdnerKnoten> LadeOrdnerBaum(db::Connection& conn, TreeArt art);

/// The nodes in the order a tree view shows them fully expanded (parents before their children);
/// position i of this list is node i of a dialog's tree.
[[nodiscard]] QList<const OrdnerKnoten*> OrdnerFlach(const QList<OrdnerKnoten>& baum);

/// The number the next main group gets: the highest number's group + 10000 (10000 when empty).
[[nodiscard]] int NaechsteHauptgruppeNr(db::Connection& conn, TreeArt art);

/// The number the next folder of main group g gets: the highest folder + 1, once g + 9999 is used
/// the lowest free number of the group; nothing when the group holds 9999 folders.
[[nodiscard]] std::optional<int> NaechsteOrdnerNr(db::Connection& conn, TreeArt art, int gruppe);

/// Message when a group is full.
[[nodiscard]] QString OrdnerVollText();

/// Result of creating a group or folder: the numbers written, or the refusal shown to the user.
struct OrdnerAnlage
{
    int gruppe = 0;
    int ordner = 0;
    QString fehler;
    [[nodiscard]] bool ok() const { return fehler.isEmpty(); }
};

/// Creates a main group with its first folder and commits. A number taken by another workstation
/// meanwhile is skipped: the insert is repeated with the next number.
[[nodiscard]] OrdnerAnlage NeueHauptgruppeAnlegen(db::Connection& conn, TreeArt art, const QString& gruppe,
                                                  const QString& ordner);
/// Creates a folder in main group g and commits; refuses a full group.
[[nodiscard]] OrdnerAnlage NeuenOrdnerAnlegen(db::Connection& conn, TreeArt art, int gruppe, const QString& ordner);

/// Renames a group or folder and commits.
void OrdnerUmbenennen(db::Connection& conn, TreeArt art, int nr, const QString& bez);

/// The number of records filed in the folders nrVon … nrBis.
[[nodiscard]] int OrdnerSatzAnzahl(db::Connection& conn, TreeArt art, int nrVon, int nrBis);
/// Of those, the archive records whose document stands on the portal (`IMWEB` = 1).
[[nodiscard]] int OrdnerPortalAnzahl(db::Connection& conn, TreeArt art, int nrVon, int nrBis);

/// Removes the rows nrVon … nrBis of the folder table and the records filed there; archive records
/// whose document is on the portal are marked for the upload program (`PORTALSTATUS` 4, `SYNC` 1)
/// and left to it, and no document file is touched. Commits.
void OrdnerBereichLoeschen(db::Connection& conn, TreeArt art, int nrVon, int nrBis);

/// Files every record of folder `von` into folder `nach` and commits.
void OrdnerSaetzeVerschieben(db::Connection& conn, TreeArt art, int von, int nach);

/// One entry of the archive's folder pick list.
struct OrdnerWahl
{
    QString bez;
    int nr = 0;
};

/// The archive's folder pick list: `erster` (number 0, no folder chosen) then every folder by name.
[[nodiscard]] QList<OrdnerWahl> OrdnerAuswahlListe(db::Connection& conn, const QString& erster);

/// Turns the categories of archive records into folders: a new main group `gruppe` above the
/// highest one, one folder per distinct category in ascending order (trimmed), each record moved
/// into its folder. Returns the new group's number. Commits.
int NachweisOrdnerAusKategorien(db::Connection& conn, const QString& gruppe = QStringLiteral("Nachweise"),
                                int gruppeIcon = 0);

/// What the folder commands ask and report, answered through the message presenter. Each returns
/// true when the tables changed (the host then reloads its tree).
namespace ordner_befehle {

/// The data of the host's "<alle>" node.
inline constexpr int kAlle = 1;

[[nodiscard]] bool OrdnerLoeschen(db::Connection& conn, TreeArt art, const QList<OrdnerKnoten>& baum, int nr);
[[nodiscard]] bool HauptgruppeLoeschen(db::Connection& conn, TreeArt art, const QList<OrdnerKnoten>& baum, int nr);
/// Moves the records of folder `von` into `nach` and reports it; refuses equal folders.
[[nodiscard]] bool DokumenteVerschieben(db::Connection& conn, TreeArt art, int von, const QString& vonBez, int nach,
                                        const QString& nachBez);

} // namespace ordner_befehle

} // namespace kovaro
