#pragma once

#include "documents/ordner_baum.h"

class QGroupBox;
class QMenu;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace kovaro::ordner_befehle {

/// The folder panel of a document window: a group with "Ordner verwalten" dropping `menu` above the
/// folder tree, whose context menu is the same menu. The host adds the menu's commands and lays the
/// tree out (`zeilen` ends with the tree, stretched).
struct OrdnerLeiste
{
    QGroupBox* box = nullptr;
    QVBoxLayout* zeilen = nullptr;
    QMenu* menu = nullptr;
    QTreeWidget* tree = nullptr;
};
[[nodiscard]] OrdnerLeiste NeueOrdnerLeiste(QWidget* parent, const QString& titel);

// The folder commands that open a dialog, for the hosts of a folder tree (the archive list and the
// template archive). Each works on the host's selected node (its data the `NR`, "<alle>" `kAlle`),
// refuses "<alle>" with an information message, and returns true when the tables changed, so the
// host reloads and re-sorts its tree. `parent` defaults to the host's window.

/// "Neue Hauptgruppe anlegen": a main group with its first folder.
[[nodiscard]] bool NeueHauptgruppeBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host,
                                         QWidget* parent = nullptr);
/// "Neuen Ordner in dieser Hauptgruppe anlegen": a folder in the group of the selected node.
[[nodiscard]] bool NeuerOrdnerBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent = nullptr);
/// "Umbenennen": the rename dialog, which renames in the table and in the host's tree itself.
[[nodiscard]] bool UmbenennenBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent = nullptr);
/// "Dokumente aus Ordner verschieben in...": moves every record of the selected folder into the
/// folder picked in the move dialog and reports it.
[[nodiscard]] bool VerschiebenBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent = nullptr);

} // namespace kovaro::ordner_befehle
