/*
 * Edits the agenda of one meeting: a tree of main points and sub-points beside the fields and rich
 * text of the chosen item. m_agenda is the list last read, and each tree node carries its position
 * in it; m_shown is the item open in the fields. Choosing another node saves the open item and
 * then loads the new one. Adding, deleting and moving go through aendern, after which TVFuellen
 * rebuilds the tree with m_fuellen set, so that its own selection signals do nothing.
 */
#include "association/ui/vers_themen_dlg.h"

#include "association/versammlung.h"
#include "documents/rtf_format.h"
#include "documents/ui/tx_editor.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <cmath>

#include <QCheckBox>
#include <QIcon>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextList>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kVersThemenSection = QStringLiteral("TVersThemenDlg");

QToolButton* themenKnopf(QWidget* parent, const QString& name, const QString& tip, const QString& icon, QStyle::StandardPixmap ersatz,
                         bool umschaltbar = false)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(ThemeIcon(icon, ersatz));
    b->setCheckable(umschaltbar);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Takes over the meeting's key and title and builds the window. The agenda is not read here but
// when the dialog is first shown.
TVersThemenDlg::TVersThemenDlg(const AktVersammlungTyp& akt, QWidget* parent)
    : QDialog(parent), m_onr(akt.ONR), m_vernr(akt.VERNR), m_titel(akt.Titel)
{
    setObjectName(QStringLiteral("TVersThemenDlg"));
    setWindowTitle(QStringLiteral("Themen"));
    resize(KleinsteGroesseSetzen(this, QSize(998, 722)));

    auto* root = new QVBoxLayout(this);
    TitelLabel = new QLabel(this);
    TitelLabel->setObjectName(QStringLiteral("TitelLabel"));
    QFont titel = TitelLabel->font();
    titel.setBold(true);
    titel.setPointSizeF(titel.pointSizeF() * 1.2);
    TitelLabel->setFont(titel);
    TitelLabel->setWordWrap(true);
    root->addWidget(TitelLabel);
    auto* mitte = new QHBoxLayout;
    // Both builder calls have to come before the connects below, which use the widgets they
    // create.
    mitte->addWidget(baueBaum(), 2);
    mitte->addWidget(baueThema(), 3);
    root->addLayout(mitte, 1);

    auto* leiste = new QHBoxLayout;
    leiste->addStretch();
    SpeichernBtn = AddDialogButton(this, leiste, QStringLiteral("&Thema speichern"), QStringLiteral("OKBtn"),
                                   QKeySequence(QStringLiteral("Ctrl+S")));
    SpeichernBtn->setIcon(ThemeIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    FertigBtn = AddDialogButton(this, leiste, QStringLiteral("&Fertig"), QStringLiteral("CancelBtn"), QKeySequence(QStringLiteral("Ctrl+F")));
    FertigBtn->setIcon(ThemeIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
    root->addLayout(leiste);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    panels[0]->setText(QStringLiteral(" Themen und Tagesordnungspunkte (TOP)"));

    connect(SpeichernBtn, &QPushButton::clicked, this, &TVersThemenDlg::OKBtnClick);
    connect(FertigBtn, &QPushButton::clicked, this, &TVersThemenDlg::CancelBtnClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TVersThemenDlg::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TVersThemenDlg::SpeedButton2Click);
    connect(spLoeschen, &QToolButton::clicked, this, &TVersThemenDlg::spLoeschenClick);
    connect(sbThHzf, &QToolButton::clicked, this, &TVersThemenDlg::sbThHzfClick);
    connect(sbUThhzf, &QToolButton::clicked, this, &TVersThemenDlg::sbUThhzfClick);
    // The arrow keys move the current node and its selection together; a mouse click makes the
    // node current first and selects it afterwards, so both changes lead to the selected node.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TVersThemenDlg::knotenGewechselt);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TVersThemenDlg::knotenGewechselt);
    connect(DBEdit1, &QLineEdit::editingFinished, this, &TVersThemenDlg::DBEdit1Exit);
    // clicked is used and not toggled, so setting the box from code in zeigen and schliessen does
    // not run the handler.
    connect(DBCheckBox1, &QCheckBox::clicked, this, &TVersThemenDlg::DBCheckBox1Click);
    verbindeFormat();
    ApplyLookAndFeel(this);
    RestoreFormBounds(kVersThemenSection, this);
}

TVersThemenDlg::~TVersThemenDlg()
{
    // m_doc is a member and is destroyed before the base class deletes the child widgets, so the
    // editor has to let go of the document first.
    m_editor->setDocument(nullptr);
}

QWidget* TVersThemenDlg::baueBaum()
{
    auto* seite = new QWidget(this);
    auto* h = new QHBoxLayout(seite);
    h->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new QTreeWidget(seite);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Nodes are not edited in place; an item is renamed through DBEdit1, which carries the text
    // into the tree.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    h->addWidget(TreeView1, 1);
    auto* knoepfe = new QVBoxLayout;
    SpeedButton2 = themenKnopf(seite, QStringLiteral("SpeedButton2"), QStringLiteral("Thema nach unten verschieben"),
                               QStringLiteral("go-down"), QStyle::SP_ArrowDown);
    SpeedButton1 = themenKnopf(seite, QStringLiteral("SpeedButton1"), QStringLiteral("Thema nach oben verschieben"),
                               QStringLiteral("go-up"), QStyle::SP_ArrowUp);
    spLoeschen = themenKnopf(seite, QStringLiteral("spLoeschen"), QStringLiteral("Thema löschen"), QStringLiteral("edit-delete"),
                             QStyle::SP_TrashIcon);
    sbThHzf = themenKnopf(seite, QStringLiteral("sbThHzf"), QStringLiteral("Tagesordnungspunkt hinzufügen"), QStringLiteral("list-add"),
                          QStyle::SP_FileDialogNewFolder);
    sbUThhzf = themenKnopf(seite, QStringLiteral("sbUThhzf"), QStringLiteral("Tagesordnungsunterpunkt  hinzufügen"),
                           QStringLiteral("document-new"), QStyle::SP_FileIcon);
    for (QToolButton* b : {SpeedButton2, SpeedButton1, spLoeschen, sbThHzf, sbUThhzf})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    h->addLayout(knoepfe);
    return seite;
}

// Stacks the input fields of one item. They belong to no item yet: zeigen fills and enables them,
// schliessen empties and disables them.
QWidget* TVersThemenDlg::baueThema()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Kurzbeschreibung"), seite));
    DBEdit1 = new QLineEdit(seite);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // QLineEdit applies the limit to text set from code as well, so at most 120 characters pass
    // from here to the tree and the database.
    DBEdit1->setMaxLength(120);
    v->addWidget(DBEdit1);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Über dieses Thema soll abgestimmt werden"), seite);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    v->addWidget(DBCheckBox1);
    v->addWidget(baueFormatLeiste());
    m_editor = new TxEditor(seite);
    m_editor->setObjectName(QStringLiteral("ThemaText"));
    m_editor->statusBar()->hide();
    // An agenda item's description is no page: it wraps at the area's width, so that no line start
    // scrolls out of sight on a small screen.
    m_editor->textEdit()->setLineWrapMode(QTextEdit::WidgetWidth);
    m_editor->ruler()->hide();
    v->addWidget(m_editor, 1);
    auto* status = new QHBoxLayout;
    ZeileLabel = new QLabel(seite);
    ZeileLabel->setObjectName(QStringLiteral("ZeileLabel"));
    ZeichenLabel = new QLabel(seite);
    ZeichenLabel->setObjectName(QStringLiteral("ZeichenLabel"));
    status->addWidget(ZeileLabel);
    status->addSpacing(20);
    status->addWidget(ZeichenLabel);
    status->addStretch();
    v->addLayout(status);
    ImpBeschlBox = new QCheckBox(QStringLiteral("Thema in die Beschlusssammlung übernehmen"), seite);
    ImpBeschlBox->setObjectName(QStringLiteral("ImpBeschlBox"));
    DoppQualBox = new QCheckBox(QStringLiteral("Abstimmung nach doppelt qualifizierter Mehrheit"), seite);
    DoppQualBox->setObjectName(QStringLiteral("DoppQualBox"));
    v->addWidget(ImpBeschlBox);
    v->addWidget(DoppQualBox);
    return seite;
}

// Creates the formatting buttons without any effect; verbindeFormat connects them. The checkable
// ones mirror the format at the cursor, while cut, copy and paste are plain actions.
QWidget* TVersThemenDlg::baueFormatLeiste()
{
    auto* leiste = new QWidget(this);
    auto* h = new QHBoxLayout(leiste);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    FontBox = new QFontComboBox(leiste);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    FontBox->setMaximumWidth(180);
    InstallEnterToNextControl(FontBox);
    SizeBox = new QSpinBox(leiste);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    // The spin box clamps to this range, so a stored size of 80 is shown as 72. The text itself
    // keeps its 80 until the user picks another size.
    SizeBox->setRange(6, 72);
    SizeBox->setValue(10);
    BoldBtn = themenKnopf(leiste, QStringLiteral("BoldBtn"), QStringLiteral("Fett"), QStringLiteral("format-text-bold"),
                          QStyle::SP_DialogApplyButton, true);
    ItalicBtn = themenKnopf(leiste, QStringLiteral("ItalicBtn"), QStringLiteral("Kursiv"), QStringLiteral("format-text-italic"),
                            QStyle::SP_DialogApplyButton, true);
    UnderlineBtn = themenKnopf(leiste, QStringLiteral("UnderlineBtn"), QStringLiteral("Unterstrichen"),
                               QStringLiteral("format-text-underline"), QStyle::SP_DialogApplyButton, true);
    LeftBtn = themenKnopf(leiste, QStringLiteral("LeftBtn"), QStringLiteral("Linksbündig"), QStringLiteral("format-justify-left"),
                          QStyle::SP_ArrowLeft, true);
    CenterBtn = themenKnopf(leiste, QStringLiteral("CenterBtn"), QStringLiteral("Mitte"), QStringLiteral("format-justify-center"),
                            QStyle::SP_ArrowUp, true);
    RightBtn = themenKnopf(leiste, QStringLiteral("RightBtn"), QStringLiteral("Rechtsbündig"), QStringLiteral("format-justify-right"),
                           QStyle::SP_ArrowRight, true);
    BulletBtn = themenKnopf(leiste, QStringLiteral("BulletBtn"), QStringLiteral("Auszählungszeichen"),
                            QStringLiteral("format-list-unordered"), QStyle::SP_FileDialogListView, true);
    CutBtn = themenKnopf(leiste, QStringLiteral("CutBtn"), QStringLiteral("Ausschneiden"), QStringLiteral("edit-cut"),
                         QStyle::SP_DialogDiscardButton);
    CopyBtn = themenKnopf(leiste, QStringLiteral("CopyBtn"), QStringLiteral("Kopieren"), QStringLiteral("edit-copy"),
                          QStyle::SP_FileDialogDetailedView);
    PasteBtn = themenKnopf(leiste, QStringLiteral("PasteBtn"), QStringLiteral("Einfügen"), QStringLiteral("edit-paste"),
                           QStyle::SP_DialogOpenButton);
    // Without an icon theme the style's stand-ins say little: the buttons then show their letters.
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(QStringLiteral("format-text-bold"))) {
        BoldBtn->setIcon({});
        BoldBtn->setText(QStringLiteral("F"));
        ItalicBtn->setIcon({});
        ItalicBtn->setText(QStringLiteral("K"));
        UnderlineBtn->setIcon({});
        UnderlineBtn->setText(QStringLiteral("U"));
        // One font object serves all three letters. Each attribute is taken back before the next
        // is set, so F is only bold, K only italic and U only underlined.
        QFont f = BoldBtn->font();
        f.setBold(true);
        BoldBtn->setFont(f);
        f.setBold(false);
        f.setItalic(true);
        ItalicBtn->setFont(f);
        f.setItalic(false);
        f.setUnderline(true);
        UnderlineBtn->setFont(f);
    }
    h->addWidget(FontBox);
    h->addWidget(SizeBox);
    for (QToolButton* b : {BoldBtn, ItalicBtn, UnderlineBtn})
        h->addWidget(b);
    h->addSpacing(8);
    for (QToolButton* b : {LeftBtn, CenterBtn, RightBtn, BulletBtn})
        h->addWidget(b);
    h->addSpacing(8);
    for (QToolButton* b : {CutBtn, CopyBtn, PasteBtn})
        h->addWidget(b);
    h->addStretch();
    return leiste;
}

// Connects toolbar and editor in both directions. Toolbar input changes the text, cursor and
// format changes refresh the toolbar, and m_toolbarUpdate keeps the second from triggering the
// first.
void TVersThemenDlg::verbindeFormat()
{
    QTextEdit* edit = m_editor->textEdit();
    auto zeichen = [this, edit](auto&& aendern) {
        if (m_toolbarUpdate)
            return;
        // The format starts empty and receives a single property, so merging it leaves the other
        // attributes of the text as they are.
        QTextCharFormat f;
        aendern(f);
        // The selection, or the typing attributes when nothing is selected.
        edit->mergeCurrentCharFormat(f);
        // Gives the keyboard back to the text, so that typing goes on with the new attribute.
        edit->setFocus();
    };
    connect(FontBox, &QFontComboBox::currentFontChanged, this,
            [zeichen](const QFont& font) { zeichen([&](QTextCharFormat& f) { f.setFontFamilies({font.family()}); }); });
    connect(SizeBox, &QSpinBox::valueChanged, this, [zeichen](int size) { zeichen([&](QTextCharFormat& f) { f.setFontPointSize(size); }); });
    connect(BoldBtn, &QToolButton::clicked, this,
            [zeichen](bool an) { zeichen([&](QTextCharFormat& f) { f.setFontWeight(an ? QFont::Bold : QFont::Normal); }); });
    connect(ItalicBtn, &QToolButton::clicked, this, [zeichen](bool an) { zeichen([&](QTextCharFormat& f) { f.setFontItalic(an); }); });
    connect(UnderlineBtn, &QToolButton::clicked, this,
            [zeichen](bool an) { zeichen([&](QTextCharFormat& f) { f.setFontUnderline(an); }); });
    // The refresh at the end also makes the three alignment buttons exclusive. Clicking Left while
    // it is already down releases it, and toolbarAktualisieren presses it again because the
    // paragraph is still left-aligned.
    auto ausrichten = [this, edit](Qt::Alignment a) {
        if (m_toolbarUpdate)
            return;
        edit->setAlignment(a);
        toolbarAktualisieren();
    };
    // AlignAbsolute keeps left and right fixed in right-to-left paragraphs, where Qt would
    // otherwise swap them.
    connect(LeftBtn, &QToolButton::clicked, this, [ausrichten] { ausrichten(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(CenterBtn, &QToolButton::clicked, this, [ausrichten] { ausrichten(Qt::AlignHCenter); });
    connect(RightBtn, &QToolButton::clicked, this, [ausrichten] { ausrichten(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(BulletBtn, &QToolButton::clicked, this, [this, edit](bool an) {
        if (m_toolbarUpdate)
            return;
        QTextCursor c = edit->textCursor();
        if (an) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* liste = c.currentList()) {
            liste->remove(c.block());
            // A block taken out of its list is still indented, so the indent is put back to 0 to
            // bring the paragraph to the margin.
            QTextBlockFormat f = c.blockFormat();
            f.setIndent(0);
            c.setBlockFormat(f);
        }
        toolbarAktualisieren();
    });
    connect(CutBtn, &QToolButton::clicked, edit, &QTextEdit::cut);
    connect(CopyBtn, &QToolButton::clicked, edit, &QTextEdit::copy);
    connect(PasteBtn, &QToolButton::clicked, edit, &QTextEdit::paste);
    // A cursor move can change the format under the cursor as well as line and column, hence both
    // refreshes.
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] {
        toolbarAktualisieren();
        statusAktualisieren();
    });
    // The typing attributes can change without a cursor move, for instance by a click on Bold with
    // nothing selected.
    connect(edit, &QTextEdit::currentCharFormatChanged, this, [this] { toolbarAktualisieren(); });
    connect(edit, &QTextEdit::textChanged, this, [this] { statusAktualisieren(); });
}

void TVersThemenDlg::toolbarAktualisieren()
{
    QTextEdit* edit = m_editor->textEdit();
    // FontBox and SizeBox also signal changes made by code. Without the flag the displayed value
    // would be written back into the text: a size of 10.5 is shown as 11 and would then become 11.
    m_toolbarUpdate = true;
    const QTextCharFormat f = edit->currentCharFormat();
    const QStringList familien = f.fontFamilies().toStringList();
    // Text without a font family of its own shows the document's default font; a missing size,
    // reported as 0, is handled the same way below.
    FontBox->setCurrentFont(QFont(familien.isEmpty() ? edit->document()->defaultFont().family() : familien.first()));
    const double groesse = f.fontPointSize();
    SizeBox->setValue(groesse > 0 ? int(std::lround(groesse)) : edit->document()->defaultFont().pointSize());
    BoldBtn->setChecked(f.fontWeight() >= QFont::Bold);
    ItalicBtn->setChecked(f.fontItalic());
    UnderlineBtn->setChecked(f.fontUnderline());
    const Qt::Alignment a = edit->alignment();
    CenterBtn->setChecked(a & Qt::AlignHCenter);
    RightBtn->setChecked(a & Qt::AlignRight);
    // Whatever is neither centred nor right-aligned counts as left, justified text included.
    LeftBtn->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    BulletBtn->setChecked(edit->textCursor().currentList() != nullptr);
    m_toolbarUpdate = false;
}

void TVersThemenDlg::statusAktualisieren()
{
    const QStringList s = TextStatus();
    ZeileLabel->setText(s.value(0));
    ZeichenLabel->setText(s.value(1));
}

QStringList TVersThemenDlg::TextStatus() const
{
    QTextEdit* edit = m_editor->textEdit();
    const QTextCursor c = edit->textCursor();
    // Lines of the text (paragraphs), not of its display: the text wraps at the area's width, and
    // the count must not change with the window's size.
    const int zeile = c.blockNumber() + 1;
    const int spalte = c.positionInBlock() + 1;
    const QString text = edit->document()->toPlainText();
    const int zeichen = int(text.size() - text.count(u'\n'));
    return {QString::asprintf(" Zeile: %3d   Spalte: %3d", zeile, spalte), QStringLiteral(" Zeichen: ") + QString::number(zeichen)};
}

void TVersThemenDlg::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns. Neither they nor a show with a filled tree may reload, as that would disturb an
    // open edit.
    if (!event->spontaneous() && TreeView1->topLevelItemCount() == 0) {
        if (m_titel.isEmpty()) {
            try {
                if (const auto v = LeseVersammlung(MainConnection(), m_onr, m_vernr))
                    m_titel = VersammlungTitelText(*v);
            } catch (const std::exception&) {
                // The heading stays empty; the agenda itself is read below and reports its error.
            }
        }
        TitelLabel->setText(m_titel);
        TVFuellen(0);
        // Selecting the first node raises the tree's signals, and these load the item into the
        // fields. It has to follow TVFuellen, which ends with nothing selected.
        Auswaehlen(0);
    }
    QDialog::showEvent(event);
}

// Saves the window bounds for accept and reject alike. The open item is not written here.
void TVersThemenDlg::done(int result)
{
    SaveFormBounds(kVersThemenSection, this);
    QDialog::done(result);
}

// Searches main points and sub-points for the agenda position stored in the node. A position
// without a node, such as -1, gives null.
QTreeWidgetItem* TVersThemenDlg::knoten(int index) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == index)
            return *it;
    return nullptr;
}

QString TVersThemenDlg::KnotenText(int index) const
{
    const QTreeWidgetItem* k = knoten(index);
    return k ? k->text(0) : QString();
}

// A node counts as chosen when it is both current and selected; otherwise the result is -1. This
// holds back loading while a mouse click has made the new node current but not yet selected it.
int TVersThemenDlg::AusgewaehlterIndex() const
{
    const QTreeWidgetItem* k = TreeView1->currentItem();
    return k && k->isSelected() ? k->data(0, Qt::UserRole).toInt() : -1;
}

void TVersThemenDlg::Auswaehlen(int index)
{
    if (QTreeWidgetItem* k = knoten(index)) {
        TreeView1->setCurrentItem(k);
        k->setSelected(true);
    } else {
        TreeView1->setCurrentItem(nullptr);
    }
}

// Reads the agenda anew, rebuilds the tree and opens the node at the given position. Afterwards no
// node is selected, while m_shown and the fields are left as they were, so the caller decides what
// happens to the open item.
void TVersThemenDlg::TVFuellen(int index)
{
    // Clearing and filling the tree can change its current item. The flag keeps knotenGewechselt
    // from saving or loading while the tree and m_agenda do not match.
    m_fuellen = true;
    TreeView1->clear();
    try {
        m_agenda = Tagesordnung(MainConnection(), m_onr, m_vernr);
    } catch (const std::exception& e) {
        // The tree is already empty here, so the list is emptied too and no position refers to the
        // old agenda.
        m_agenda.clear();
        Vars->ShowDbError(QStringLiteral("Die Themen konnten nicht gelesen werden."), e);
    }
    const QIcon hauptBild = ThemeIcon(QStringLiteral("folder"), QStyle::SP_DirIcon);
    const QIcon unterBild = ThemeIcon(QStringLiteral("text-x-generic"), QStyle::SP_FileIcon);
    QTreeWidgetItem* haupt = nullptr;
    for (int i = 0; i < m_agenda.size(); ++i) {
        const ThemaKnoten& t = m_agenda[i];
        QTreeWidgetItem* k = nullptr;
        // Relies on each main point coming ahead of its sub-points. The utp values 0, 1, 2, 0 give
        // a top node with two children and then a second top node. A sub-point with no main point
        // before it gets a top-level node, so that it stays visible.
        if (t.utp == 0 || !haupt) {
            k = new QTreeWidgetItem(TreeView1);
            if (t.utp == 0)
                haupt = k;
        } else {
            k = new QTreeWidgetItem(haupt);
        }
        k->setText(0, ThemaKnotenText(t));
        k->setIcon(0, t.utp == 0 ? hauptBild : unterBild);
        // This position is the link from the node back to its item; knoten and AusgewaehlterIndex
        // depend on it.
        k->setData(0, Qt::UserRole, i);
    }
    if (QTreeWidgetItem* k = knoten(index))
        k->setExpanded(true);
    TreeView1->setCurrentItem(nullptr);
    TreeView1->clearSelection();
    m_fuellen = false;
}

// Receives both tree signals, so one user action can lead here twice. The call that finds the
// current node unselected gets -1 and merely saves the open item; the call that finds it selected
// loads the new one.
void TVersThemenDlg::knotenGewechselt()
{
    if (m_fuellen)
        return;
    const int index = AusgewaehlterIndex();
    // Compares ids and not positions, since a rebuilt tree may hold the open item elsewhere.
    // Choosing its node again therefore keeps input that is not saved yet.
    if (index >= 0 && m_shown && m_agenda[index].id == m_shown->id)
        return; // the selected node's item is shown already
    TreeView1Change();
}

void TVersThemenDlg::TreeView1Change()
{
    // Saving has to come first, because zeigen replaces the document and the field contents that
    // speichern reads.
    if (m_shown)
        speichern();
    const int index = AusgewaehlterIndex();
    if (m_agenda.isEmpty()) {
        schliessen();
        SpeedButton1->setEnabled(false);
        return;
    }
    if (index >= 0)
        zeigen(index);
}

// Loads the item at a valid agenda position into the fields. If it no longer exists or cannot be
// read, the fields are closed, so nothing more is saved for the item shown before.
void TVersThemenDlg::zeigen(int index)
{
    std::optional<Thema> t;
    try {
        t = LeseThema(MainConnection(), m_agenda[index].id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Thema konnte nicht gelesen werden."), e);
    }
    if (!t) {
        schliessen();
        return;
    }
    m_shown = t;
    // The editor is detached while the document is cleared and refilled, and gets it back once it
    // is complete.
    m_editor->setDocument(nullptr);
    m_doc.Clear();
    if (!t->text.isEmpty()) {
        try {
            ReadRtf(m_doc, t->text);
        } catch (const std::exception&) {
            // A description that is no RTF (older data) is shown as its plain text.
            m_doc.Clear();
            // The Clear before this drops whatever ReadRtf had put into the document before it
            // threw.
            QTextCursor(&m_doc.Body().document()).insertText(RtfToPlainText(t->text));
        }
    }
    m_editor->setDocument(&m_doc);
    DBEdit1->setText(t->kurzbez);
    DBCheckBox1->setChecked(t->abstimmung);
    ImpBeschlBox->setChecked(t->impbeschl);
    // This option hangs on the vote box: without a vote it is shown unticked and locked whatever
    // the stored flag says, and speichern applies the same rule.
    DoppQualBox->setChecked(t->abstimmung && t->doppqual);
    DoppQualBox->setEnabled(t->abstimmung);
    // DoppQualBox is left out because its state was just derived from the vote flag. The list type
    // is spelled out since the pointers are of different widget classes and could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBCheckBox1, ImpBeschlBox, m_editor})
        w->setEnabled(true);
    const ThemaVerschiebbar v = Verschiebbar(m_agenda, index);
    SpeedButton1->setEnabled(v.hoch);
    if (QTreeWidgetItem* k = knoten(index); k && m_agenda[index].utp == 0)
        k->setExpanded(true);
    SpeedButton2->setEnabled(v.runter);
    toolbarAktualisieren();
    statusAktualisieren();
}

// Drops the open item without saving it. With m_shown empty, speichern returns false until zeigen
// opens another item.
void TVersThemenDlg::schliessen()
{
    m_shown.reset();
    m_editor->setDocument(nullptr);
    m_doc.Clear();
    DBEdit1->clear();
    DBCheckBox1->setChecked(false);
    ImpBeschlBox->setChecked(false);
    DoppQualBox->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBCheckBox1, ImpBeschlBox, DoppQualBox, m_editor})
        w->setEnabled(false);
}

// Writes the open item and returns false when there is none or the write fails. After a failure
// m_shown keeps its former state and the input stays in the fields, so saving can be tried again.
bool TVersThemenDlg::speichern()
{
    if (!m_shown)
        return false;
    // Starting from the loaded item keeps its id and the values that have no field in this dialog.
    Thema t = *m_shown;
    t.kurzbez = DBEdit1->text();
    t.abstimmung = DBCheckBox1->isChecked();
    t.doppqual = t.abstimmung && DoppQualBox->isChecked();
    t.impbeschl = ImpBeschlBox->isChecked();
    // The editor works directly on m_doc, so the text is taken from there. An empty document is
    // stored as no bytes at all instead of RTF without content, and zeigen then skips the parser.
    t.text = m_doc.Body().document().isEmpty() ? QByteArray() : WriteRtf(m_doc.Body());
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork unit(conn);
        // Both writes share one unit of work, so the item and the names updated from its short
        // text are committed together or not at all.
        SchreibeThema(conn, t);
        StimmenNamenErneuern(conn, t.id, t.kurzbez);
        unit.hausGeaendert(m_onr);
        unit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Thema konnte nicht gespeichert werden."), e);
        return false;
    }
    m_shown = t;
    return true;
}

void TVersThemenDlg::OKBtnClick()
{
    speichern();
}

void TVersThemenDlg::CancelBtnClick()
{
    // A pending edit that was neither saved nor followed by another selection is dropped.
    schliessen();
    // The wizard switches on the prints and the vote entry when it gets Accepted, so this is not a
    // reject.
    accept();
}

// Carries the edited short text into the tree before anything is saved. The part up to the first
// blank is kept: in "3.1 Wahl" the blank is at position 3, left(4) keeps "3.1 ", and the input
// "Neuwahl" gives "3.1 Neuwahl". A node text without a blank gets one appended first.
void TVersThemenDlg::DBEdit1Exit()
{
    QTreeWidgetItem* k = TreeView1->currentItem();
    if (!k || !m_shown)
        return;
    const QString alt = k->text(0);
    const qsizetype blank = alt.indexOf(u' ');
    k->setText(0, (blank < 0 ? alt + u' ' : alt.left(blank + 1)) + DBEdit1->text());
}

// Unticking the vote also unticks the double majority, so it does not come back by itself when the
// vote is ticked again.
void TVersThemenDlg::DBCheckBox1Click()
{
    const bool an = DBCheckBox1->isChecked();
    if (!an)
        DoppQualBox->setChecked(false);
    DoppQualBox->setEnabled(an);
}

// Runs one change to the agenda in a unit of work of its own. If f throws, commit is not reached,
// the error is shown with the text in fehler and the result is false; true means committed. The
// callers supply just the database call and need no error handling around it.
template <class F>
bool TVersThemenDlg::aendern(const QString& fehler, F&& f)
{
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork unit(conn);
        f(conn);
        unit.hausGeaendert(m_onr);
        unit.commit();
        return true;
    } catch (const std::exception& e) {
        Vars->ShowDbError(fehler, e);
        return false;
    }
}

void TVersThemenDlg::sbThHzfClick()
{
    aendern(QStringLiteral("Der Tagesordnungspunkt konnte nicht hinzugefügt werden."),
            [this](db::Connection& conn) { (void)HauptpunktHinzufuegen(conn, m_onr, m_vernr); });
    // Runs after a failure too, and the tree then shows the agenda as it is stored.
    TVFuellen(0);
}

// A chosen sub-point serves as well as its main point, as both share htp. With (htp, utp) entries
// (1,0), (1,1), (2,0), (2,1) and position 3 chosen, htp is 2, and the loop finds the main point at
// position 2, which is opened again after the rebuild.
void TVersThemenDlg::sbUThhzfClick()
{
    const int index = AusgewaehlterIndex();
    if (index < 0) {
        MsgDlg(QStringLiteral("Bitte wählen Sie ein Haupthema aus der Liste aus um ein Unterpunkt einzufügen."), mtInformation, 0, mbOK);
        return;
    }
    const int htp = m_agenda[index].htp;
    aendern(QStringLiteral("Der Tagesordnungsunterpunkt konnte nicht hinzugefügt werden."),
            [this, htp](db::Connection& conn) { (void)UnterpunktHinzufuegen(conn, m_onr, m_vernr, htp); });
    int haupt = 0;
    for (int i = 0; i < m_agenda.size(); ++i)
        if (m_agenda[i].htp == htp && m_agenda[i].utp == 0)
            haupt = i;
    // The new sub-point shifts no earlier node: the main point keeps its position.
    TVFuellen(haupt);
}

void TVersThemenDlg::spLoeschenClick()
{
    const int index = AusgewaehlterIndex();
    if (index < 0) {
        MsgDlg(QStringLiteral("Bitte wählen Sie ein Thema aus der Liste aus um es zu löschen."), mtInformation, 0, mbOK);
        return;
    }
    // A copy, so the key asked about and the key deleted are the same whatever happens to m_agenda
    // while the question is open.
    const ThemaKnoten t = m_agenda[index];
    QString frage;
    try {
        frage = ThemaLoeschFrage(MainConnection(), m_onr, m_vernr, t.htp, t.utp, t.kurzbez);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Thema konnte nicht gelöscht werden."), e);
        return;
    }
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // A refusal to delete comes back as a value and not as an exception. aendern therefore returns
    // true for it as well, and the value has to be checked separately afterwards.
    ThemaLoeschErgebnis ergebnis = ThemaLoeschErgebnis::Geloescht;
    if (!aendern(QStringLiteral("Das Thema konnte nicht gelöscht werden."),
                 [&](db::Connection& conn) { ergebnis = ThemaLoeschen(conn, m_onr, m_vernr, t.htp, t.utp); }))
        return;
    if (ergebnis == ThemaLoeschErgebnis::LetzterHauptpunkt) {
        MsgDlg(QStringLiteral("Der Tagesordnungspunkt kann nicht gelöscht werden. Zu der Versammlung MUSS mindestens ein Thema vorhanden sein."),
               mtInformation, 0, mbOK);
        return;
    }
    // After a sub-point is deleted, its main point is opened again, looked up in the list from
    // before the deletion. After a main point is deleted, position 0 is opened.
    int expand = 0;
    if (t.utp != 0)
        for (int i = 0; i < m_agenda.size(); ++i)
            if (m_agenda[i].htp == t.htp && m_agenda[i].utp == 0)
                expand = i;
    TVFuellen(expand);
}

void TVersThemenDlg::SpeedButton1Click()
{
    verschieben(true);
}

void TVersThemenDlg::SpeedButton2Click()
{
    verschieben(false);
}

// Moves the selected item up or down in the database. When that fails, the method ends before the
// open item and the tree are touched, so pending input survives.
void TVersThemenDlg::verschieben(bool hoch)
{
    const int index = AusgewaehlterIndex();
    if (index < 0) {
        MsgDlg(QStringLiteral("Bitte wählen Sie ein Thema aus der Liste aus um es zu verschieben."), mtInformation, 0, mbOK);
        return;
    }
    const ThemaKnoten t = m_agenda[index];
    if (!aendern(QStringLiteral("Das Thema konnte nicht verschoben werden."),
                 [&](db::Connection& conn) { ThemaVerschieben(conn, m_onr, m_vernr, t.htp, t.utp, hoch); }))
        return;
    // The shown item is closed; a pending edit of it is dropped.
    schliessen();
    // For a sub-point the position is replaced by that of its main point, since opening the
    // sub-point's own node would not make it visible.
    int expand = index;
    if (t.utp != 0)
        for (int i = 0; i < m_agenda.size(); ++i)
            if (m_agenda[i].htp == t.htp && m_agenda[i].utp == 0)
                expand = i;
    TVFuellen(expand);
}

} // namespace kovaro
