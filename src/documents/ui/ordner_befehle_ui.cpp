/*
 * Runs the folder commands of a host's folder tree and builds the panel that holds such a tree. A
 * command first refuses the "<alle>" node, then asks in a modal dialog, and on confirmation hands
 * the table work to a function of the folder layer. The exception is renaming, where the dialog
 * does the work itself and the command only compares the tree before and after. The return value
 * tells the host whether to reload. Tree positions differ by one between host and dialog, so they
 * are converted in both directions.
 */
#include "documents/ui/ordner_befehle_ui.h"

#include "documents/ui/tree_dlgs.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro::ordner_befehle {

namespace {

/// True (with the refusal shown) while the host's "<alle>" node is selected.
bool befehlsAlleAbgelehnt(QTreeWidget* host, const QString& alleText)
{
    // Without a selection nothing is refused here, so callers that need a node must still test for
    // null themselves.
    const QTreeWidgetItem* item = host->currentItem();
    if (!item || item->data(0, Qt::UserRole).toInt() != kAlle)
        return false;
    MsgDlg(alleText, mtInformation, 0, mbOK);
    return true;
}

int befehlsNr(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).toInt();
}

/// The position of the host's node in a dialog's tree, which lacks the host's "<alle>".
int befehlsStartIndex(QTreeWidget* host, const QTreeWidgetItem* item)
{
    // Position 3 in the host becomes 2 in the dialog; `VerschiebenBefehl` adds the 1 back for its
    // target.
    return OrdnerItemPos(host, item) - 1;
}

QWidget* befehlsEltern(QTreeWidget* host, QWidget* parent)
{
    return parent ? parent : host->window();
}

// Texts in tree order, read until `OrdnerItemAt` returns null; two such lists differ as soon as
// one node has another text.
QStringList befehlsTexte(QTreeWidget* host)
{
    QStringList texte;
    for (int i = 0; QTreeWidgetItem* item = OrdnerItemAt(host, i); ++i)
        texte << item->text(0);
    return texte;
}

} // namespace

bool NeueHauptgruppeBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent)
{
    if (befehlsAlleAbgelehnt(host, QStringLiteral("In <alle> kann kein Ordner angelegt werden. Bitte anderen Ordner "
                                                  "auswählen.")))
        return false;
    TTree_NeuDlg dlg(befehlsEltern(host, parent));
    dlg.TreeArt = int(art);
    // Unlike the other commands this one works without a selection, since a main group needs no
    // existing node; the dialog then starts at index 0.
    dlg.StartIndex = host->currentItem() ? befehlsStartIndex(host, host->currentItem()) : 0;
    dlg.setModus(TTree_NeuDlg::Modus::Hauptgruppe);
    if (dlg.exec() != mrYes)
        return false;
    const OrdnerAnlage a =
        NeueHauptgruppeAnlegen(conn, art, dlg.HauptgruppeEdit->text().trimmed(), dlg.GruppenOrdnerEdit->text().trimmed());
    if (!a.ok())
        MsgDlg(a.fehler, mtInformation, 0, mbOK);
    // Decided by the group number and not by `ok()`: if an error is reported although the group
    // was created, the host still has to reload.
    return a.gruppe != 0;
}

bool NeuerOrdnerBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent)
{
    if (befehlsAlleAbgelehnt(host, QStringLiteral("In <alle> kann kein Ordner angelegt werden.")))
        return false;
    QTreeWidgetItem* item = host->currentItem();
    if (!item)
        return false;
    const int nr = befehlsNr(item);
    // A selected main group is used directly, a folder leads to its parent. A top-level node that
    // is no main group has no parent and ends the command without a message.
    QTreeWidgetItem* gruppe = IstHauptgruppe(nr) ? item : item->parent();
    if (!gruppe || !IstHauptgruppe(befehlsNr(gruppe)))
        return false;
    TTree_NeuDlg dlg(befehlsEltern(host, parent));
    dlg.TreeArt = int(art);
    dlg.StartIndex = befehlsStartIndex(host, item);
    dlg.setModus(TTree_NeuDlg::Modus::Ordner, gruppe->text(0));
    if (dlg.exec() != mrOk)
        return false;
    const OrdnerAnlage a = NeuenOrdnerAnlegen(conn, art, befehlsNr(gruppe), dlg.OrdnerEdit->text().trimmed());
    if (!a.ok()) {
        MsgDlg(a.fehler, mtInformation, 0, mbOK);
        return false;
    }
    return true;
}

bool UmbenennenBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent)
{
    if (befehlsAlleAbgelehnt(host, QStringLiteral("<alle> kann nicht umbenannt werden. Wählen Sie einen anderen Ordner aus.")))
        return false;
    QTreeWidgetItem* item = host->currentItem();
    if (!item)
        return false;
    // Must be taken before the dialog runs, because the dialog changes the host's tree directly.
    const QStringList vorher = befehlsTexte(host);
    TTree_RenameDlg dlg(conn, art, host, befehlsEltern(host, parent));
    dlg.StartIndex = befehlsStartIndex(host, item);
    dlg.prepare();
    dlg.exec();
    // The result of `exec()` is ignored: what counts is whether a text changed, however the dialog
    // was closed.
    return befehlsTexte(host) != vorher;
}

bool VerschiebenBefehl(db::Connection& conn, TreeArt art, QTreeWidget* host, QWidget* parent)
{
    if (befehlsAlleAbgelehnt(host, QStringLiteral("Aus <alle> kann nicht verschoben werden. Bitte anderen Ordner auswählen.")))
        return false;
    QTreeWidgetItem* item = host->currentItem();
    if (!item)
        return false;
    TTree_VerschiebenDlg dlg(conn, art, befehlsEltern(host, parent));
    dlg.StartIndex = befehlsStartIndex(host, item);
    dlg.prepare();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The dialog's index is only valid for the host if both trees list their nodes in the same
    // order; index 2 picks host position 3.
    QTreeWidgetItem* ziel = OrdnerItemAt(host, dlg.ZielIndex() + 1);
    if (!ziel)
        return false;
    // The label is read after the dialog has closed, which works because `dlg` lives until the
    // function returns.
    return DokumenteVerschieben(conn, art, befehlsNr(item), item->text(0), befehlsNr(ziel), dlg.LabelInArchiv->text());
}

OrdnerLeiste NeueOrdnerLeiste(QWidget* parent, const QString& titel)
{
    OrdnerLeiste l;
    l.box = new QGroupBox(titel, parent);
    l.zeilen = new QVBoxLayout(l.box);
    auto* verwalten = new QToolButton(l.box);
    verwalten->setText(QStringLiteral("Ordner verwalten"));
    verwalten->setIcon(ThemeIcon(QStringLiteral("folder"), QStyle::SP_DirIcon));
    verwalten->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    verwalten->setPopupMode(QToolButton::InstantPopup);
    l.menu = new QMenu(verwalten);
    verwalten->setMenu(l.menu);
    l.zeilen->addWidget(verwalten, 0, Qt::AlignLeft);
    l.tree = new QTreeWidget(l.box);
    l.tree->setHeaderHidden(true);
    l.tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Copies of the pointers for the lambda, as `l` itself is a local that is returned by value.
    QTreeWidget* tree = l.tree;
    QMenu* menu = l.menu;
    // The menu is the context object, so the connection ends with it. The requested point is in
    // viewport coordinates and is therefore mapped through the viewport, not the tree.
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, menu,
                     [tree, menu](const QPoint& at) { menu->popup(tree->viewport()->mapToGlobal(at)); });
    l.zeilen->addWidget(l.tree, 1);
    return l;
}

} // namespace kovaro::ordner_befehle
