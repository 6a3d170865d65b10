/*
 * Three modal dialogs for a two-part folder tree: one collects names for a new main group or
 * folder, one renames, one picks a target folder. The shared helpers turn a list of nested nodes
 * into tree items and identify an item by its position, counted from 0 with each parent before its
 * children. Rename and move load their tree in prepare(), which must run after StartIndex is set
 * and before the dialog is shown. Renaming writes through the connection straight away and leaves
 * the dialog open. The other two dialogs change no data themselves: they end with a result code,
 * and the names or the target position are then read from them.
 */
#include "documents/ui/tree_dlgs.h"

#include "foundation/help.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Shown by the new and the rename dialog when a name is empty once trimmed.
const QString kTreeNameFehlt = QStringLiteral("Bitte einen neuen Namen eingeben.");

// Adds one level of nodes in list order and calls itself for the children; a node without children
// ends the recursion. A null `parent` means the top level of `tree`. Each item is created with its
// owner, so the tree deletes it later.
void treeFillLevel(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<OrdnerKnoten>& knoten)
{
    for (const OrdnerKnoten& k : knoten) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, k.bez);
        // The folder's number travels with the item; UmbenennenClick reads it back to address the
        // record, since names need not be unique.
        item->setData(0, Qt::UserRole, k.nr);
        treeFillLevel(item, tree, k.kinder);
    }
}

// Appends the item before its children. This order defines the positions used by OrdnerItemAt and
// OrdnerItemPos, so changing it would shift every stored index.
void treeCollect(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out)
{
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        treeCollect(item->child(i), out);
}

// Flattens the whole tree, collapsed branches included. With group A holding a1 and a2, followed
// by group B holding b1, the result is A, a1, a2, B, b1, so B has position 3. The list is rebuilt
// on each call and holds pointers that end with the next refill.
QList<QTreeWidgetItem*> treeFlat(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        treeCollect(tree->topLevelItem(i), out);
    return out;
}

QTreeWidget* makeOrdnerTree(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    tree->setMinimumWidth(260);
    return tree;
}

QLineEdit* makeNameEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Limits the input while typing, so the click handlers only have to check for an empty name.
    e->setMaxLength(kOrdnerNameMax);
    return e;
}

} // namespace

// Replaces the whole content. Clearing deletes the old items, so item pointers taken before this
// call must not be used afterwards; keep a position or folder number instead.
void FillOrdnerTree(QTreeWidget* tree, const QList<OrdnerKnoten>& baum)
{
    tree->clear();
    treeFillLevel(nullptr, tree, baum);
    tree->expandAll();
}

// Returns null for a negative position or one past the end, so callers can pass an unset index and
// just test the result.
QTreeWidgetItem* OrdnerItemAt(QTreeWidget* tree, int pos)
{
    const QList<QTreeWidgetItem*> flat = treeFlat(tree);
    return pos >= 0 && pos < flat.size() ? flat[pos] : nullptr;
}

// Inverse of OrdnerItemAt: −1 when the item is null or not in this tree. The cast only satisfies
// the list's element type; the item is not changed.
int OrdnerItemPos(QTreeWidget* tree, const QTreeWidgetItem* item)
{
    return int(treeFlat(tree).indexOf(const_cast<QTreeWidgetItem*>(item)));
}

// --- TTree_NeuDlg -------------------------------------------------------------------------------------

TTree_NeuDlg::TTree_NeuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tree_NeuDlg"));
    setWindowTitle(QStringLiteral("Neu"));
    auto* root = new QVBoxLayout(this);

    m_gruppeBox = new QGroupBox(QStringLiteral("Neue Hauptgruppe anlegen"), this);
    auto* g = new QFormLayout(m_gruppeBox);
    auto* hinweis = new QLabel(QStringLiteral("Jede Hauptgruppe muss mindestens einen Ordner enthalten"), m_gruppeBox);
    g->addRow(hinweis);
    HauptgruppeEdit = makeNameEdit(m_gruppeBox, QStringLiteral("HauptgruppeEdit"));
    GruppenOrdnerEdit = makeNameEdit(m_gruppeBox, QStringLiteral("GruppenOrdnerEdit"));
    g->addRow(QStringLiteral("Neue Hauptgruppe:"), HauptgruppeEdit);
    g->addRow(QStringLiteral("Neuer Ordner:"), GruppenOrdnerEdit);
    root->addWidget(m_gruppeBox);

    m_ordnerBox = new QGroupBox(QStringLiteral("Neuen Ordner in einer bestehenden Hauptgruppe anlegen"), this);
    auto* o = new QFormLayout(m_ordnerBox);
    InHauptgruppeLabel = new QLabel(m_ordnerBox);
    InHauptgruppeLabel->setObjectName(QStringLiteral("InHauptgruppeLabel"));
    // Folder names are user text: without this, a name such as "<b>Alt</b>" would be rendered as
    // markup instead of being shown literally.
    InHauptgruppeLabel->setTextFormat(Qt::PlainText);
    OrdnerEdit = makeNameEdit(m_ordnerBox, QStringLiteral("OrdnerEdit"));
    o->addRow(QStringLiteral("In Hauptgruppe:"), InHauptgruppeLabel);
    o->addRow(QStringLiteral("Neuer Ordner:"), OrdnerEdit);
    root->addWidget(m_ordnerBox);
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    m_hilfe = AddHelpButton(this, buttons, 478);
    buttons->addStretch();
    QPushButton* anlegen = AddDialogButton(this, buttons, QStringLiteral("Anlegen"), QStringLiteral("AnlegenBtn"));
    anlegen->setDefault(true);
    QPushButton* zurueck = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    root->addLayout(buttons);
    connect(anlegen, &QPushButton::clicked, this, &TTree_NeuDlg::AnlegenClick);
    connect(zurueck, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(460);
    ApplyLookAndFeel(this);
    // Has to come last, as it uses both group boxes, the group label and the help button created
    // above.
    setModus(Modus::Hauptgruppe);
}

// Switches the same dialog between its two forms by showing one box and hiding the other. `gruppe`
// matters in folder mode only, where it names the group that receives the folder. Text already
// typed into the edits is kept.
void TTree_NeuDlg::setModus(Modus modus, const QString& gruppe)
{
    m_modus = modus;
    m_gruppeBox->setVisible(modus == Modus::Hauptgruppe);
    m_ordnerBox->setVisible(modus == Modus::Ordner);
    InHauptgruppeLabel->setText(gruppe);
    // Each mode has its own help topic.
    const int thema = modus == Modus::Hauptgruppe ? 478 : 479;
    // Drops every earlier handler of the button, including the one from its creation. Otherwise
    // each mode change would add another, and one click would open several topics.
    disconnect(m_hilfe, &QPushButton::clicked, nullptr, nullptr);
    connect(m_hilfe, &QPushButton::clicked, this, [thema] { showHelpTopic(thema); });
}

// Checks only the names of the visible form and ends the dialog with mrYes for a main group or
// mrOk for a folder, which tells the two cases apart. Trimming serves the check alone: the edits
// keep any surrounding blanks.
void TTree_NeuDlg::AnlegenClick()
{
    if (m_modus == Modus::Hauptgruppe) {
        // A main group needs both names because it is created together with its first folder. The
        // focus goes to the first empty edit; the dialog stays open.
        if (HauptgruppeEdit->text().trimmed().isEmpty() || GruppenOrdnerEdit->text().trimmed().isEmpty()) {
            MsgDlg(kTreeNameFehlt, mtInformation, 0, mbOK);
            (HauptgruppeEdit->text().trimmed().isEmpty() ? HauptgruppeEdit : GruppenOrdnerEdit)->setFocus();
            return;
        }
        done(mrYes);
        return;
    }
    if (OrdnerEdit->text().trimmed().isEmpty()) {
        MsgDlg(kTreeNameFehlt, mtInformation, 0, mbOK);
        OrdnerEdit->setFocus();
        return;
    }
    done(mrOk);
}

// --- TTree_RenameDlg ----------------------------------------------------------------------------------

TTree_RenameDlg::TTree_RenameDlg(db::Connection& conn, kovaro::TreeArt art, QTreeWidget* host, QWidget* parent)
    : QDialog(parent), m_conn(conn), m_art(art), m_host(host)
{
    // The tree stays empty until prepare() runs.
    setObjectName(QStringLiteral("Tree_RenameDlg"));
    setWindowTitle(QStringLiteral("Umbenennen"));
    auto* root = new QHBoxLayout(this);
    Tree = makeOrdnerTree(this);
    root->addWidget(Tree, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählt:"), this));
    AktuellLabel = new QLabel(this);
    AktuellLabel->setObjectName(QStringLiteral("AktuellLabel"));
    AktuellLabel->setTextFormat(Qt::PlainText);
    QFont bold = AktuellLabel->font();
    bold.setBold(true);
    AktuellLabel->setFont(bold);
    rechts->addWidget(AktuellLabel);
    rechts->addSpacing(12);
    rechts->addWidget(new QLabel(QStringLiteral("Umbenennen in:"), this));
    NameEdit = makeNameEdit(this, QStringLiteral("NameEdit"));
    rechts->addWidget(NameEdit);
    auto* knoepfe = new QHBoxLayout;
    QPushButton* umbenennen = AddDialogButton(this, knoepfe, QStringLiteral("Umbenennen"), QStringLiteral("UmbenennenBtn"));
    rechts->addLayout(knoepfe);
    rechts->addStretch();
    auto* unten = new QHBoxLayout;
    AddHelpButton(this, unten, 477);
    unten->addStretch();
    QPushButton* zurueck = AddDialogButton(this, unten, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    rechts->addLayout(unten);
    root->addLayout(rechts, 1);
    connect(umbenennen, &QPushButton::clicked, this, &TTree_RenameDlg::UmbenennenClick);
    connect(zurueck, &QPushButton::clicked, this, &QDialog::reject);
    // Covers mouse and keyboard selection alike, so the label follows the item that
    // UmbenennenClick will rename.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    resize(620, 420);
    ApplyLookAndFeel(this);
}

// Reloads the folders and selects the one at StartIndex. A position outside the tree selects
// nothing.
void TTree_RenameDlg::prepare()
{
    FillOrdnerTree(Tree, LadeOrdnerBaum(m_conn, m_art));
    if (QTreeWidgetItem* item = OrdnerItemAt(Tree, StartIndex))
        Tree->setCurrentItem(item);
    // Called directly because no selection change may have been signalled, for instance when
    // StartIndex matches no item; the label would then keep an old name.
    showSelected();
    NameEdit->setFocus();
}

void TTree_RenameDlg::showSelected()
{
    QTreeWidgetItem* item = Tree->currentItem();
    AktuellLabel->setText(item ? item->text(0) : QString());
}

// Renames the current folder and stays open for the next one. The empty name is checked first, so
// that message appears even when nothing is selected.
void TTree_RenameDlg::UmbenennenClick()
{
    QTreeWidgetItem* item = Tree->currentItem();
    const QString neu = NameEdit->text().trimmed();
    if (neu.isEmpty()) {
        MsgDlg(kTreeNameFehlt, mtInformation, 0, mbOK);
        NameEdit->setFocus();
        return;
    }
    // Nothing selected or an unchanged name ends silently without a database call. The comparison
    // is case-sensitive, so "Post" to "post" counts as a change.
    if (!item || neu == item->text(0))
        return;
    // The write comes before the display: should it throw, the trees still show the old name.
    OrdnerUmbenennen(m_conn, m_art, item->data(0, Qt::UserRole).toInt(), neu);
    item->setText(0, neu);
    // Changing an item's text does not change the current item, so showSelected() is not triggered
    // and the label is set by hand.
    AktuellLabel->setText(neu);
    NameEdit->clear();
    // Mirrors the new name in the optional host tree, which has one extra row ahead of the same
    // folders in the same order: position 2 here is position 3 there. If the orders ever differ,
    // the wrong row gets the name.
    if (m_host)
        if (QTreeWidgetItem* h = OrdnerItemAt(m_host, OrdnerItemPos(Tree, item) + 1))
            h->setText(0, neu);
}

// --- TTree_VerschiebenDlg -----------------------------------------------------------------------------

TTree_VerschiebenDlg::TTree_VerschiebenDlg(db::Connection& conn, kovaro::TreeArt art, QWidget* parent)
    : QDialog(parent), m_conn(conn), m_art(art)
{
    setObjectName(QStringLiteral("Tree_VerschiebenDlg"));
    setWindowTitle(QStringLiteral("Verschieben"));
    auto* root = new QHBoxLayout(this);
    Tree = makeOrdnerTree(this);
    root->addWidget(Tree, 1);
    auto* box = new QGroupBox(QStringLiteral("Dokumente in einen anderen Ordner verschieben"), this);
    auto* rechts = new QVBoxLayout(box);
    auto* text = new QLabel(QStringLiteral("Klicken Sie links auf den neuen Ordner, in den die Dokumente verschoben werden."), box);
    text->setWordWrap(true);
    rechts->addWidget(text);
    auto* form = new QFormLayout;
    VonLabel = new QLabel(box);
    VonLabel->setObjectName(QStringLiteral("VonLabel"));
    VonLabel->setTextFormat(Qt::PlainText);
    LabelInArchiv = new QLabel(box);
    LabelInArchiv->setObjectName(QStringLiteral("LabelInArchiv"));
    LabelInArchiv->setTextFormat(Qt::PlainText);
    QFont bold = VonLabel->font();
    bold.setBold(true);
    VonLabel->setFont(bold);
    LabelInArchiv->setFont(bold);
    form->addRow(QStringLiteral("Von Ordner:"), VonLabel);
    form->addRow(QStringLiteral("In Ordner:"), LabelInArchiv);
    rechts->addLayout(form);
    rechts->addStretch();
    auto* unten = new QHBoxLayout;
    AddHelpButton(box, unten, 480);
    unten->addStretch();
    QPushButton* verschieben = AddDialogButton(box, unten, QStringLiteral("Verschieben"), QStringLiteral("VerschiebenBtn"));
    verschieben->setDefault(true);
    QPushButton* zurueck = AddDialogButton(box, unten, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    rechts->addLayout(unten);
    root->addWidget(box, 1);
    connect(verschieben, &QPushButton::clicked, this, &TTree_VerschiebenDlg::VerschiebenClick);
    connect(zurueck, &QPushButton::clicked, this, &QDialog::reject);
    // Setting the current item in code does not emit itemClicked, so this handler does not call
    // itself. The label has to be set after the redirect to show the folder that ZielIndex() will
    // report.
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A main group hands the selection on to its first folder.
        if (item && item->childCount() > 0) {
            item = item->child(0);
            Tree->setCurrentItem(item);
        }
        LabelInArchiv->setText(item ? item->text(0) : QString());
    });
    // Keeps the minimum size inside the screen: on 640 × 480 available pixels it becomes 600 ×
    // 420, while 1024 × 768, also the fallback without a screen, gives the full 682 × 537.
    const QSize bildschirm = screen() ? screen()->availableGeometry().size() : QSize(1024, 768);
    setMinimumSize(std::min(682, bildschirm.width() - 40), std::min(537, bildschirm.height() - 60));
    setMaximumSize(2048, 2048);
    resize(minimumSize());
    ApplyLookAndFeel(this);
}

void TTree_VerschiebenDlg::prepare()
{
    FillOrdnerTree(Tree, LadeOrdnerBaum(m_conn, m_art));
    if (QTreeWidgetItem* item = OrdnerItemAt(Tree, StartIndex)) {
        Tree->setCurrentItem(item);
        VonLabel->setText(item->text(0));
    }
    // No target is shown until the user clicks, although the source folder is already current in
    // the tree. Confirming at once therefore meets the equality check in VerschiebenClick.
    LabelInArchiv->clear();
}

// Derived from the tree's current item, not from the label, and counted like StartIndex, so the
// two can be compared directly. It is −1 without a current item and holds only until the tree is
// refilled.
int TTree_VerschiebenDlg::ZielIndex() const
{
    return OrdnerItemPos(Tree, Tree->currentItem());
}

// Refuses the source folder as target and keeps the dialog open; otherwise it merely accepts. The
// documents are not moved here.
void TTree_VerschiebenDlg::VerschiebenClick()
{
    if (ZielIndex() == StartIndex) {
        MsgDlg(QStringLiteral("\"Von Ordner\" und \"In Ordner\" sind gleich. Bitte im Baum links einen anderen Zielordner "
                              "anklicken."),
               mtInformation, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro
