// The editor's formatting, list, header and footer, table, insertion, link and zoom commands.

#include "documents/tx_formatierung.h"
#include "documents/tx_formats.h"
#include "documents/tx_insertions.h"
#include "documents/ui/color_picker_controller.h"
#include "documents/ui/color_scheme_gallery.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_file_dialog_qt.h"
#include "documents/ui/tx_format_dlgs.h"
#include "documents/ui/tx_seiten_dlgs.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/help.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextTable>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace kovaro {

namespace {
// Step for the two indent commands, in the same unit that IndentL returns; it is added to that
// value without conversion.
constexpr int kEinzugSchritt = 142;
// In twips, converted by twipsToFormat where it is used; 120 twips are 6 points.
constexpr int kAbstandVorSchritt = 120;
} // namespace

// Fills the ribbon from the tab index given in start and adds three more tabs behind it. m_ribbon
// and m_tx must already exist. Buttons are reached later through the names given here, because
// TXPosChange and the header and footer handlers look them up with action(); renaming one here
// breaks that link without a compile error. The last line sets ControlsReady, which the font name
// and size handlers test before they touch the text.
void TtxTvDlg::buildFormatRibbon(int start)
{
    // "Schriftart && Farbe"
    RibbonGroup* schrift = m_ribbon->addGroup(start, QStringLiteral("Schriftart && Farbe"));
    m_fontName = new QFontComboBox;
    m_fontName->setObjectName(QStringLiteral("dxBarComboFontName"));
    m_fontName->setMaximumWidth(150);
    m_fontName->setToolTip(QStringLiteral("Schriftart"));
    // currentFontChanged also fires when code sets the font, as TXPosChange does on a cursor move.
    // The handler therefore depends on ControlsReady to tell a user's choice from a display
    // update.
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this] { dxBarComboFontNameChange(); });
    schrift->addItem(m_fontName, QStringLiteral("Schriftart"));
    m_fontSize = new QComboBox;
    m_fontSize->setObjectName(QStringLiteral("dxBarComboFontSize"));
    // Editable, so sizes outside the list can be typed; dxBarComboFontSizeChange checks the text
    // before using it.
    m_fontSize->setEditable(true);
    m_fontSize->setToolTip(QStringLiteral("Schriftgröße:"));
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_fontSize->addItem(QString::number(s));
    m_fontSize->setCurrentText(QString::number(m_letzteGroesse));
    // editingFinished comes on Enter or when the field loses focus, not on each keystroke, so the
    // "1" of a half-typed "12" is not applied. Choosing from the list arrives through activated
    // below.
    connect(m_fontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { dxBarComboFontSizeChange(); });
    connect(m_fontSize, &QComboBox::activated, this, [this] { dxBarComboFontSizeChange(); });
    schrift->addItem(m_fontSize, QStringLiteral("Größe"));
    addCommand(schrift, QStringLiteral("dxBarButtonSchriftGroesserClick"), QStringLiteral("Schrift vergrößern"),
               QStringLiteral("format-font-size-more"), [this] { dxBarButtonSchriftGroesserClick(); }, false);
    addCommand(schrift, QStringLiteral("dxBarButtonSchriftKleinerClick"), QStringLiteral("Schrift verkleinern"),
               QStringLiteral("format-font-size-less"), [this] { dxBarButtonSchriftKleinerClick(); }, false);

    // One row per toggle button. Each function gets an empty format f and the format at the
    // cursor, alt, and writes just the property it toggles into f. As zeichenFormat merges f, the
    // other properties of the text stay as they are. Superscript and subscript share one value:
    // with 40 set, the superscript button writes 0, while the subscript button writes -40 and so
    // replaces it.
    const struct
    {
        const char* name;
        const char* caption;
        const char* icon;
        QKeySequence key;
        // First argument is the format to fill, second the current format to read; swapping them
        // would compile in part but toggle against an empty format.
        std::function<void(QTextCharFormat&, const QTextCharFormat&)> aendern;
    } zeichen[] = {
        {"dxBarButtonBoldClick", "Fett", "format-text-bold", QKeySequence(Qt::CTRL | Qt::Key_B),
         [](QTextCharFormat& f, const QTextCharFormat& alt) { f.setFontWeight(alt.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold); }},
        {"dxBarButtonItalicClick", "Kursiv", "format-text-italic", QKeySequence(Qt::CTRL | Qt::Key_I),
         [](QTextCharFormat& f, const QTextCharFormat& alt) { f.setFontItalic(!alt.fontItalic()); }},
        {"dxBarButtonUnderlineClick", "Unterstrichen", "format-text-underline", QKeySequence(Qt::CTRL | Qt::Key_U),
         [](QTextCharFormat& f, const QTextCharFormat& alt) { f.setFontUnderline(!alt.fontUnderline()); }},
        {"dxBarLargeButtonDurchgestrichenClick", "Durchgestrichen", "format-text-strikethrough", {},
         [](QTextCharFormat& f, const QTextCharFormat& alt) { f.setFontStrikeOut(!alt.fontStrikeOut()); }},
        {"dxBarButtonSchriftHochgestelltClick", "Hochgestellt", "format-text-superscript", {},
         [](QTextCharFormat& f, const QTextCharFormat& alt) { SetBaseLine(f, BaseLine(alt) == 40 ? 0 : 40); }},
        {"dxBarButtonSchriftTiefgestelltClick", "Tiefgestellt", "format-text-subscript", {},
         [](QTextCharFormat& f, const QTextCharFormat& alt) { SetBaseLine(f, BaseLine(alt) == -40 ? 0 : -40); }},
    };
    for (const auto& z : zeichen) {
        // A copy for the lambda to keep, since the table is a local array that is gone when the
        // button is clicked.
        auto aendern = z.aendern;
        QAction* a = addCommand(schrift, QString::fromLatin1(z.name), QString::fromUtf8(z.caption), QString::fromLatin1(z.icon),
                                [this, aendern] { zeichenFormat(aendern); }, false);
        // Qt flips the check mark on a click by itself; TXPosChange, called at the end of
        // zeichenFormat, then sets it from the format that is really in force.
        a->setCheckable(true);
        if (!z.key.isEmpty())
            a->setShortcut(z.key);
    }

    // The first argument tells the pickers apart: 0 serves the text colour, 1 the background.
    // Their colorChanged signals are connected further down, after the gallery is set, so signals
    // sent during this setup do not format any text.
    m_fontPicker = new TColorPickerController(0, this);
    m_backPicker = new TColorPickerController(1, this);
    // The scheme list is placed on no group, so "Default" stays in force.
    auto* schemata = new TColorSchemeGallery(m_fontPicker->itemSize(), this);
    m_fontPicker->SetSchemeGallery(schemata);
    m_backPicker->SetSchemeGallery(schemata);
    schemata->Select(0);
    // Created with no group, because the action is placed by addSmallButton as a split button: a
    // click on it applies the current colour, the arrow opens the picker's menu.
    QAction* farbe = addCommand(nullptr, QStringLiteral("dxBarButtonFontColorClick"), QStringLiteral("Farbe"),
                                QStringLiteral("format-text-color"), [this] { dxBarButtonFontColorClick(); });
    m_fontColorButton = schrift->addSmallButton(farbe, m_fontPicker->menu(), true);
    QAction* hinter = addCommand(nullptr, QStringLiteral("dxBarButtonFontBKColorClick"), QStringLiteral("Texthintergrundfarbe"),
                                 QStringLiteral("format-fill-color"), [this] { dxBarButtonFontBKColorClick(); });
    m_backColorButton = schrift->addSmallButton(hinter, m_backPicker->menu(), true);
    // A newly picked colour is drawn on the button and applied at once through the same handler as
    // a click. A later click on the button thus repeats the last colour without opening the menu.
    connect(m_fontPicker, &TColorPickerController::colorChanged, this, [this] {
        DrawColorButton(false);
        dxBarButtonFontColorClick();
    });
    connect(m_backPicker, &TColorPickerController::colorChanged, this, [this] {
        DrawColorButton(true);
        dxBarButtonFontBKColorClick();
    });
    // First drawing, which has to wait until both the pickers and the buttons exist;
    // DrawColorButton returns without effect while either is null.
    DrawColorButton(false);
    DrawColorButton(true);
    // No click handler is passed, as the work hangs on toggled, which delivers the new state.
    QAction* kontroll = addCommand(schrift, QStringLiteral("dxBarButtonControlCharsClick"), QStringLiteral("Kontrollzeichen sichtbar"),
                                   QStringLiteral("format-show-marks"), {}, false);
    kontroll->setCheckable(true);
    connect(kontroll, &QAction::toggled, this, [this](bool on) {
        // Reads the whole option and changes just the three display flags, so tab settings, wrap
        // mode and other flags of the document survive. This alters the display, not the text,
        // hence no setModified.
        QTextOption o = m_tx->textEdit()->document()->defaultTextOption();
        o.setFlags(on ? o.flags() | QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators
                      : o.flags() & ~(QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators));
        m_tx->textEdit()->document()->setDefaultTextOption(o);
    });

    addCommand(schrift, QStringLiteral("SchriftartBarCaptionButtons0Click"), QStringLiteral("Schriftart..."),
               QStringLiteral("preferences-desktop-font"), [this] { SchriftartBarCaptionButtons0Click(); }, false);

    // "Absatz"
    RibbonGroup* absatz = m_ribbon->addGroup(start, QStringLiteral("Absatz"));
    // One row per alignment; TXPosChange checks the same four names against the paragraph at the
    // cursor.
    const struct
    {
        const char* name;
        const char* caption;
        const char* icon;
        Qt::Alignment align;
        QKeySequence key;
    } ausrichtung[] = {
        {"dxBarButtonAlignLeftClick", "Linksbündig", "format-justify-left", Qt::AlignLeft, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"dxBarButtonCenterClick", "Zentriert", "format-justify-center", Qt::AlignHCenter, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"dxBarButtonAlignRightClick", "Rechtsbündig", "format-justify-right", Qt::AlignRight, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"dxBarLargeButtonBlocksatzClick", "Blocksatz", "format-justify-fill", Qt::AlignJustify, {}},
    };
    // Exclusive group, so checking one alignment unchecks the one before.
    auto* ausrichtungen = new QActionGroup(this);
    for (const auto& r : ausrichtung) {
        // Copied by value because the lambda outlives the loop and the table.
        const Qt::Alignment al = r.align;
        QAction* a = addCommand(absatz, QString::fromLatin1(r.name), QString::fromUtf8(r.caption), QString::fromLatin1(r.icon),
                                [this, al] { absatzFormat([al](QTextBlockFormat& f) { f.setAlignment(al); }); }, false);
        a->setCheckable(true);
        a->setShortcut(r.key);
        ausrichtungen->addAction(a);
    }
    addCommand(absatz, QStringLiteral("dxBarButtonEinzugVergroessernClick"), QStringLiteral("Einzug vergrößern"),
               QStringLiteral("format-indent-more"),
               [this] { absatzFormat([](QTextBlockFormat& f) { SetIndentL(f, IndentL(f) + kEinzugSchritt); }); }, false);
    // Stops at zero: an indent of 100 minus 142 becomes 0, not -42.
    addCommand(absatz, QStringLiteral("dxBarButtonEinzugVerkleinernClick"), QStringLiteral("Einzug verkleinern"),
               QStringLiteral("format-indent-less"),
               [this] { absatzFormat([](QTextBlockFormat& f) { SetIndentL(f, std::max(0, IndentL(f) - kEinzugSchritt)); }); }, false);
    auto* zeilenMenu = new QMenu(this);
    auto* zeilenGruppe = new QActionGroup(this);
    // Values are percentages; label and object name are derived from them. For 150 the label is
    // 150 / 100 and (150 % 100) / 10, giving "1,5", and the name is
    // dxBarButtonAbsatzAbstand15Click. Only one decimal fits this scheme, so a value such as 115
    // would be shown as "1,1".
    for (int prozent : {100, 120, 150, 200, 250, 300}) {
        QAction* a = zeilenMenu->addAction(QStringLiteral("%1,%2").arg(prozent / 100).arg((prozent % 100) / 10));
        a->setObjectName(QStringLiteral("dxBarButtonAbsatzAbstand%1Click").arg(prozent / 10));
        a->setCheckable(true);
        zeilenGruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, prozent] { absatzFormat([prozent](QTextBlockFormat& f) { SetLineSpacing(f, prozent); }); });
    }
    QAction* zeilenabstand = addCommand(nullptr, QStringLiteral("dxBarButtonZeilenabstandClick"), QStringLiteral("Zeilenabstand"),
                                        QStringLiteral("format-line-spacing-normal"), [this, zeilenGruppe] {
                                            // The button itself repeats the spacing last chosen in
                                            // the menu, or 100 if none was. TXPosChange does not
                                            // update this group, so the check mark does not follow
                                            // the cursor's paragraph.
                                            QAction* down = zeilenGruppe->checkedAction();
                                            // The value is read back from the label: "1,2" becomes
                                            // "1.2", then 1.2 * 100, which lround turns into 120
                                            // despite binary fractions. Changing the label's
                                            // format above therefore changes what is applied here.
                                            const int p = down ? int(std::lround(down->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100)) : 100;
                                            absatzFormat([p](QTextBlockFormat& f) { SetLineSpacing(f, p); });
                                        });
    absatz->addSmallButton(zeilenabstand, zeilenMenu, true);
    // Adds to the margin the paragraph already has, so repeated clicks add up: 6 points, then 12
    // and so on from a margin of zero.
    QAction* vor = addCommand(absatz, QStringLiteral("dxBarButtonAbsatzAbstandVorPlusClick"), QStringLiteral("Abstand vor Absatz vergrössern"),
                              QStringLiteral("format-spacing-paragraph"),
                              [this] { absatzFormat([](QTextBlockFormat& f) { f.setTopMargin(f.topMargin() + twipsToFormat(kAbstandVorSchritt)); }); }, false);
    // Takes Ctrl+P within this window. Qt runs neither action when two active ones share a
    // shortcut, so the key cannot be given to a second command here.
    vor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    // Lists
    auto listenMenu = [this](int typ, const char* name, const char* caption, const char* icon,
                             std::initializer_list<std::pair<const char*, int>> wahl) {
        // Builds the drop-down for one list type and returns it with its button, so bullets and
        // numbering differ just in the arguments. The number beside each label goes to
        // ListeWaehlen, as a bullet character for txListBullet and as a number style for
        // txListNumber.
        auto* menu = new QMenu(this);
        auto* gruppe = new QActionGroup(this);
        for (const auto& [text, wert] : wahl) {
            QAction* a = menu->addAction(QString::fromUtf8(text));
            a->setCheckable(true);
            // Kept on the action so that the aboutToShow handler can compare it with the list at
            // the cursor.
            a->setData(wert);
            gruppe->addAction(a);
            // A plain copy, because C++ before C++20 does not allow a lambda to capture the
            // structured binding wert.
            const int w = wert;
            connect(a, &QAction::triggered, this, [this, typ, w] {
                // textCursor() returns a copy. Changes made through it reach the document, but the
                // visible cursor need not move, so TXPosChange is called by hand instead of
                // relying on cursorPositionChanged.
                QTextCursor c = m_tx->textEdit()->textCursor();
                ListeWaehlen(c, typ, w);
                TXPosChange();
            });
        }
        menu->addSeparator();
        QAction* tiefer = menu->addAction(QStringLiteral("Ebene tiefer"));
        tiefer->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Tiefer"));
        connect(tiefer, &QAction::triggered, this, [this] {
            QTextCursor c = m_tx->textEdit()->textCursor();
            // +1 goes one level deeper; the entry below passes -1. Both are enabled by the
            // aboutToShow handler, which looks at the paragraph under the cursor.
            ListeEbene(c, +1);
        });
        QAction* zurueck = menu->addAction(QStringLiteral("Ebene zurück"));
        zurueck->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Zurueck"));
        connect(zurueck, &QAction::triggered, this, [this] {
            QTextCursor c = m_tx->textEdit()->textCursor();
            ListeEbene(c, -1);
        });
        QAction* weitere = menu->addAction(QStringLiteral("Weitere Eigenschaften..."));
        weitere->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Weitere"));
        connect(weitere, &QAction::triggered, this, [this] { dxBarButtonListenEigenschaftenClick(); });
        // Brings the menu up to date just before it opens, as the cursor may have moved since last
        // time. The level entries need a paragraph that is in a list of this menu's type, and
        // going back also needs a level above 0.
        connect(menu, &QMenu::aboutToShow, this, [this, typ, tiefer, zurueck, gruppe] {
            const TxListAttribute a = ListAttribute(m_tx->textEdit()->textCursor());
            tiefer->setEnabled(a.typ == typ);
            zurueck->setEnabled(a.typ == typ && a.ebene > 0);
            // 0 stands for "no match", so none of the values in the tables below may be 0.
            // Example: in a list with number style 4 the numbering menu checks "a,b,c...", while
            // the bullet menu gets 0 and checks nothing.
            const int aktiv = a.typ == typ ? (typ == txListBullet ? a.zeichen : a.nummerStil) : 0;
            for (QAction* e : gruppe->actions())
                e->setChecked(e->data().toInt() == aktiv);
        });
        // The button switches the list on or off through ListeUmschalten; TXPosChange then
        // corrects the check mark, which Qt has already flipped, to what the paragraph really has.
        QAction* knopf = addCommand(nullptr, QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(icon), [this, typ] {
            QTextCursor c = m_tx->textEdit()->textCursor();
            ListeUmschalten(c, typ);
            TXPosChange();
        });
        knopf->setCheckable(true);
        return std::pair{knopf, menu};
    };
    // Values must differ within a menu, since the entry to check is found by value.
    auto [aufz, aufzMenu] = listenMenu(txListBullet, "dxBarButtonAufzaehlungClick", "Aufzählung", "format-list-unordered",
                                       {{" ·", 183}, {" -", 190}, {" *", 42}, {" ¨", 168}, {" ®", 174}});
    absatz->addSmallButton(aufz, aufzMenu, true);
    auto [numm, nummMenu] = listenMenu(txListNumber, "dxBarButtonNummerierungClick", "Nummerierung", "format-list-ordered",
                                       {{"1,2,3...", 3}, {"a,b,c...", 4}, {"A, B, C...", 5}, {"I, II, III, IV...", 6}, {"i, ii, iii, iv...", 7}});
    absatz->addSmallButton(numm, nummMenu, true);
    addCommand(absatz, QStringLiteral("dxBarLargeButtonAbsatzFormatClick"), QStringLiteral("Absatzeinstellungen"),
               QStringLiteral("format-justify-left"), [this] { dxBarLargeButtonAbsatzFormatClick(); }, false);
    addCommand(absatz, QStringLiteral("dxBarButtonTabulatorClick"), QStringLiteral("Tabulatoren"), QStringLiteral("format-indent-more"),
               [this] { dxBarButtonTabulatorClick(); }, false);

    // "Zwischenablage", "Bearbeiten" and "Rückgängig"
    RibbonGroup* ablage = m_ribbon->addGroup(start, QStringLiteral("Zwischenablage"));
    // The lambdas below keep this plain pointer, so m_tx must hold on to the same text edit for as
    // long as the actions live.
    QTextEdit* edit = m_tx->textEdit();
    addCommand(ablage, QStringLiteral("dxBarButtonPasteClick"), QStringLiteral("Einfügen"), QStringLiteral("edit-paste"),
               [edit] { edit->paste(); })
        ->setShortcut(QKeySequence::Paste);
    addCommand(ablage, QStringLiteral("dxBarButtonCutClick"), QStringLiteral("Ausschneiden"), QStringLiteral("edit-cut"),
               [edit] { edit->cut(); }, false)
        ->setShortcut(QKeySequence::Cut);
    addCommand(ablage, QStringLiteral("dxBarButtonCopyClick"), QStringLiteral("&Kopieren"), QStringLiteral("edit-copy"),
               [edit] { edit->copy(); }, false)
        ->setShortcut(QKeySequence::Copy);
    addCommand(ablage, QStringLiteral("dxBarButtonSelectAllClick"), QStringLiteral("Alles markieren"), QStringLiteral("edit-select-all"),
               [edit] { edit->selectAll(); }, false)
        ->setShortcut(QKeySequence::SelectAll);
    RibbonGroup* rueck = m_ribbon->addGroup(start, QStringLiteral("Rückgängig"));
    // Undo can change formatting without moving the cursor, in which case cursorPositionChanged
    // stays silent; TXPosChange is therefore called directly, and likewise for redo.
    QAction* undo = addCommand(rueck, QStringLiteral("dxBarButtonUndoClick"), QStringLiteral("Strg-Z"), QStringLiteral("edit-undo"),
                               [this, edit] { edit->undo(); TXPosChange(); }, false);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = addCommand(rueck, QStringLiteral("dxBarButtonRedoClick"), QStringLiteral("Wiederholen"), QStringLiteral("edit-redo"),
                               [this, edit] { edit->redo(); TXPosChange(); }, false);
    // Set explicitly, because QKeySequence::Redo stands for different keys on different platforms.
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(edit, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(edit, &QTextEdit::redoAvailable, redo, &QAction::setEnabled);
    // undoAvailable and redoAvailable report changes only, so the buttons need a starting state
    // until the first signal.
    undo->setEnabled(false);
    redo->setEnabled(false);

    // "Einfügen"
    const int einfuegen = m_ribbon->addTab(QStringLiteral("Einfügen"));
    RibbonGroup* kopfFuss = m_ribbon->addGroup(einfuegen, QStringLiteral("Kopf && Fußzeilen"));
    QAction* kopf = addCommand(kopfFuss, QStringLiteral("dxBarButtonKopfzeileClick"), QStringLiteral("Kopfzeile einfügen"),
                               QStringLiteral("view-split-top-bottom"), {});
    kopf->setCheckable(true);
    // Connected to triggered, not toggled. TXHeaderFooterActivated and TXHeaderFooterDeactivated
    // call setChecked on this button, which emits toggled but not triggered; with toggled,
    // switching parts would run the command again. The same holds for the footer button.
    connect(kopf, &QAction::triggered, this, [this](bool down) { dxBarButtonKopfzeileClick(down); });
    QAction* fuss = addCommand(kopfFuss, QStringLiteral("dxBarButtonFusszeileClick"), QStringLiteral("Fußzeile einfügen"),
                               QStringLiteral("view-split-top-bottom"), {});
    fuss->setCheckable(true);
    connect(fuss, &QAction::triggered, this, [this](bool down) { dxBarButtonFusszeileClick(down); });
    addCommand(kopfFuss, QStringLiteral("dxBarButtonKopfzeileLoeschenClick"), QStringLiteral("Kopfzeile löschen"),
               QStringLiteral("edit-delete"), [this] { dxBarButtonKopfzeileLoeschenClick(); }, false);
    addCommand(kopfFuss, QStringLiteral("dxBarButtonFusszeileLoeschenClick"), QStringLiteral("Fußzeile löschen"),
               QStringLiteral("edit-delete"), [this] { dxBarButtonFusszeileLoeschenClick(); }, false);

    RibbonGroup* text = m_ribbon->addGroup(einfuegen, QStringLiteral("Text"));
    addCommand(text, QStringLiteral("dxBarButtonTextAusDateiClick"), QStringLiteral("Text aus Datei"), QStringLiteral("document-import"),
               [this] { dxBarButtonTextAusDateiClick(); });
    addCommand(text, QStringLiteral("dxBarButtonSeitenumbruchClick"), QStringLiteral("Seitenumbruch"), QStringLiteral("insert-page-break"),
               [this] {
                   // The break is a property of a new paragraph, not a character: the text behind
                   // the cursor moves into a block that starts on a new page. insertBlock replaces
                   // a selection if there is one, and the new block starts with the format br
                   // alone.
                   QTextCursor c = m_tx->textEdit()->textCursor();
                   QTextBlockFormat br;
                   br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                   c.insertBlock(br);
               }, false);
    addCommand(text, QStringLiteral("dxBarButtonHyperlinkClick"), QStringLiteral("Hyperlink"), QStringLiteral("insert-link"),
               [this] { dxBarButtonHyperlinkClick(); }, false);
    addCommand(text, QStringLiteral("dxBarButtonTextfeldClick"), QStringLiteral("Textfeld"), QStringLiteral("insert-text-frame"),
               [this] {
                   if (TxPart* p = aktuellerTeil()) {
                       // InsertTextFrame is given no position, so the part's input position must
                       // first be set to the visible cursor.
                       p->SetInputPos(m_tx->textEdit()->textCursor().position());
                       InsertTextFrame(*p);
                   }
               }, false);

    RibbonGroup* tabellen = m_ribbon->addGroup(einfuegen, QStringLiteral("Tabellen"));
    // Filled by tabEintrag below. The object names steer dxRibbonPopupMenuTabellePopup: what
    // begins with "Tabelle" is treated as a command on the whole table, other named entries as row
    // or column commands.
    m_tabMenu = new QMenu(this);
    m_tabMenu->setObjectName(QStringLiteral("dxRibbonPopupMenuTabelle"));
    // Adds an entry whose function receives the table at the cursor. The table is looked up at the
    // click, not when the menu is built, and is null outside a table, so functions that use it
    // must check. After tun has run, t may be gone and is not touched again.
    auto tabEintrag = [this](const char* name, const QString& caption, std::function<void(QTextTable*)> tun) {
        QAction* a = m_tabMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, tun] {
            QTextTable* t = m_tx->textEdit()->textCursor().currentTable();
            tun(t);
            setModified(true);
        });
        return a;
    };
    tabEintrag("TabelleEinfuegen", QStringLiteral("Einfügen"), [this](QTextTable*) {
        TtxInsertTabDlg dlg(m_tx->textEdit(), this);
        dlg.exec();
    });
    tabEintrag("TabelleLoeschen", QStringLiteral("Löschen"), [edit](QTextTable*) {
        // TabelleLoeschen works on a copy of the cursor; on success the copy is handed back, so
        // the visible cursor follows it.
        QTextCursor c = edit->textCursor();
        if (TabelleLoeschen(c))
            edit->setTextCursor(c);
    });
    tabEintrag("TabelleEigenschaften", QStringLiteral("Eigenschaften"), [this](QTextTable*) { dxBarButtonTabelleEigenschaftenClick(); });
    QAction* gitter = tabEintrag("TabelleGitterlinien", QStringLiteral("Gitterlinien anzeigen"), [](QTextTable* t) {
        if (!t)
            return;
        // The grid lines are the table's border width in the document: any width above 0 becomes
        // 0, and 0 becomes 1. A width of 3 is therefore not restored by switching off and on. The
        // check mark is set from the border each time the menu opens.
        QTextTableFormat f = t->format();
        f.setBorder(f.border() > 0 ? 0 : 1);
        t->setFormat(f);
    });
    gitter->setCheckable(true);
    m_tabMenu->addSeparator();
    // Shared by the two row commands. With the cursor in row 2, "unten" inserts at index 3, behind
    // it; otherwise the new row takes index 2 and the current one moves to 3.
    auto zeile = [](QTextTable* t, bool unten, QTextEdit* e) {
        if (!t)
            return;
        const QTextTableCell z = t->cellAt(e->textCursor());
        t->insertRows(z.row() + (unten ? 1 : 0), 1);
    };
    tabEintrag("ZeileUnten", QStringLiteral("Einfügen (unten)"), [zeile, edit](QTextTable* t) { zeile(t, true, edit); });
    tabEintrag("ZeileOben", QStringLiteral("Einfügen (oben)"), [zeile, edit](QTextTable* t) { zeile(t, false, edit); });
    tabEintrag("ZeileLoeschen", QStringLiteral("Löschen"), [edit](QTextTable* t) {
        // Qt removes the whole table when its last row goes, so t must not be used after this
        // call. Removing the last column has the same effect.
        if (t)
            t->removeRows(t->cellAt(edit->textCursor()).row(), 1);
    });
    m_tabMenu->addSeparator();
    tabEintrag("SpalteRechts", QStringLiteral("Einfügen (rechts)"), [edit](QTextTable* t) {
        // Inserting at the current column plus one puts the new column to the right; the entry
        // below uses the column itself, which pushes the current one to the right.
        if (t)
            t->insertColumns(t->cellAt(edit->textCursor()).column() + 1, 1);
    });
    tabEintrag("SpalteLinks", QStringLiteral("Einfügen (links)"), [edit](QTextTable* t) {
        if (t)
            t->insertColumns(t->cellAt(edit->textCursor()).column(), 1);
    });
    tabEintrag("SpalteLoeschen", QStringLiteral("Löschen"), [edit](QTextTable* t) {
        if (t)
            t->removeColumns(t->cellAt(edit->textCursor()).column(), 1);
    });
    connect(m_tabMenu, &QMenu::aboutToShow, this, [this] { dxRibbonPopupMenuTabellePopup(); });
    // Has no handler of its own, since the large button gets its commands from m_tabMenu.
    QAction* tabelle = addCommand(nullptr, QStringLiteral("dxBarButtonTabelleClick"), QStringLiteral("Tabelle"),
                                  QStringLiteral("insert-table"), {});
    tabellen->addLargeButton(tabelle, m_tabMenu);

    RibbonGroup* bilder = m_ribbon->addGroup(einfuegen, QStringLiteral("Bilder und Objekte"));
    addCommand(bilder, QStringLiteral("dxBarButtonGrafikClick"), QStringLiteral("Grafik"), QStringLiteral("insert-image"), [this] {
        // The part's input position is set first, as InsertImage takes the part and the file
        // dialog but no cursor. The document counts as modified only if InsertImage reports
        // success.
        if (TxPart* p = aktuellerTeil()) {
            p->SetInputPos(m_tx->textEdit()->textCursor().position());
            TxFileDialog& d = openDialog();
            if (InsertImage(*p, d))
                setModified(true);
        }
    });

    // "Einstellungen"
    const int einstellungen = m_ribbon->addTab(QStringLiteral("Einstellungen"));
    RibbonGroup* einstellung = m_ribbon->addGroup(einstellungen, QStringLiteral("Einstellung"));
    addCommand(einstellung, QStringLiteral("dxBarLargeButtonPageSetupClick"), QStringLiteral("Seitenformat"),
               QStringLiteral("document-properties"), [this] { dxBarButtonSeiteEinrichtenClick(); });
    RibbonGroup* ansicht = m_ribbon->addGroup(einstellungen, QStringLiteral("Ansicht"));
    QAction* lineal = addCommand(ansicht, QStringLiteral("dxBarButtonLinealEinAusClick"), QStringLiteral("Lineal"),
                                 QStringLiteral("measure"), {});
    lineal->setCheckable(true);
    // toggled also fires when code changes the check mark, so ruler and button stay together
    // either way.
    connect(lineal, &QAction::toggled, this, [this](bool on) { m_tx->ruler()->setVisible(on); });
    // Steps are worked out from m_zoom, the value SetZoom stored after limiting it, and may land
    // on a value that the menu does not offer.
    addCommand(ansicht, QStringLiteral("dxBarButtonZoomOutClick"), QStringLiteral("Verkleinern"), QStringLiteral("zoom-out"),
               [this] { SetZoom(ZoomKleiner(m_zoom)); }, false);
    addCommand(ansicht, QStringLiteral("dxBarButtonZoomInClick"), QStringLiteral("Vergrößern"), QStringLiteral("zoom-in"),
               [this] { SetZoom(ZoomGroesser(m_zoom)); }, false);
    m_zoomMenu = new QMenu(this);
    auto* zoomGruppe = new QActionGroup(this);
    for (int z : {50, 70, 100, 150, 200}) {
        QAction* a = m_zoomMenu->addAction(QStringLiteral("%1 %").arg(z));
        a->setCheckable(true);
        a->setData(z);
        zoomGruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, z] { SetZoom(z); });
    }
    // The zoom can also change through the two step buttons, so the check marks are renewed from
    // m_zoom whenever the menu opens. At 100 the entry "100 %" is checked; at a value outside the
    // list none is.
    connect(m_zoomMenu, &QMenu::aboutToShow, this, [this, zoomGruppe] {
        for (QAction* a : zoomGruppe->actions())
            a->setChecked(a->data().toInt() == m_zoom);
    });
    QAction* zoom = addCommand(nullptr, QStringLiteral("dxBarButtonZoomClick"), QStringLiteral("100%"), QStringLiteral("zoom-original"),
                               [this, zoomGruppe] {
                                   // Applies the entry checked in the menu, or 100 if none is. The
                                   // caption "100%" is just the start; SetZoom overwrites it.
                                   QAction* down = zoomGruppe->checkedAction();
                                   SetZoom(down ? down->data().toInt() : 100);
                               });
    ansicht->addSmallButton(zoom, m_zoomMenu, true);

    // "Hilfe"
    const int hilfe = m_ribbon->addTab(QStringLiteral("Hilfe"));
    RibbonGroup* anleitung = m_ribbon->addGroup(hilfe, QStringLiteral("Bedienungsanleitung"));
    addCommand(anleitung, QStringLiteral("HilfeBedienungsanleitungClick"), QStringLiteral("Textverarbeitung"),
               QStringLiteral("help-contents"), [] { showHelpTopic(476); });

    // Connected after the buttons exist, because TXPosChange sets their state.
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { TXPosChange(); });
    // copyAvailable reports whether text is selected. The actions are used without a null check,
    // which relies on both names having been added above.
    connect(edit, &QTextEdit::copyAvailable, this, [this](bool ja) {
        action(QStringLiteral("dxBarButtonCutClick"))->setEnabled(ja);
        action(QStringLiteral("dxBarButtonCopyClick"))->setEnabled(ja);
    });
    // The editor reports part changes itself, so the header and footer buttons also follow when
    // the user enters or leaves a part without using them.
    connect(m_tx, &TxEditor::partActivated, this, [this](int p) { TXHeaderFooterActivated(p); });
    connect(m_tx, &TxEditor::partDeactivated, this, [this](int p) { TXHeaderFooterDeactivated(p); });
    // From here on, changes in the font name and size boxes count as user input and format the
    // text.
    ControlsReady = true;
}

// Creates the Qt dialog on first use and keeps it for later calls. A dialog already set in
// m_openDialog is used instead and is not owned here. Because one object is shared, title, filter
// and file name may still hold values from the last use, so a caller must set what it depends on.
TxFileDialog& TtxTvDlg::openDialog()
{
    if (!m_openDialog) {
        m_ownOpenDialog = std::make_unique<TxFileDialogQt>(TxFileDialogQt::Mode::Open, this);
        m_openDialog = m_ownOpenDialog.get();
    }
    return *m_openDialog;
}

// Common path for character formatting. aendern fills an empty format, which is merged into the
// text, so properties it leaves unset are kept. With a selection the merge covers the selected
// text; without one it applies to what is typed next.
void TtxTvDlg::zeichenFormat(const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& aendern)
{
    QTextEdit* edit = m_tx->textEdit();
    QTextCharFormat f;
    // The toggles decide by the format at the cursor, not by the whole selection. If that is bold,
    // a mixed selection becomes normal throughout.
    aendern(f, edit->currentCharFormat());
    edit->mergeCurrentCharFormat(f);
    setModified(true);
    // A format change alone does not move the cursor, so the ribbon is refreshed explicitly.
    TXPosChange();
}

// Common path for paragraph formatting. Unlike zeichenFormat it passes the existing format, so
// aendern can compute from the old value, as the indent commands do.
void TtxTvDlg::absatzFormat(const std::function<void(QTextBlockFormat&)>& aendern)
{
    QTextCursor c = m_tx->textEdit()->textCursor();
    QTextBlockFormat f = c.blockFormat();
    aendern(f);
    // Writes the complete format to the cursor's paragraph, or to all paragraphs in the selection.
    // These then share the format read from the cursor's paragraph: if it had indent 0, one step
    // of 142 leaves them all at 142, whatever they had before.
    c.setBlockFormat(f);
    setModified(true);
    TXPosChange();
}

// Shows the format at the cursor in the ribbon; it reads the text and does not change it. Runs on
// cursor moves and after formatting commands, undo, list changes and searches.
void TtxTvDlg::TXPosChange()
{
    // Without the ribbon's boxes there is nothing to update.
    if (!m_fontSize)
        return;
    // Setting the font box below emits currentFontChanged, which would write the displayed font
    // back into the text and come back here through zeichenFormat. The flag blocks that. It is
    // restored to its former value, not to true, so a call made while the ribbon is still being
    // built does not release the handlers early.
    const bool vorher = ControlsReady;
    ControlsReady = false;
    QTextEdit* edit = m_tx->textEdit();
    const QTextCharFormat f = edit->currentCharFormat();
    // setChecked does not emit triggered, so showing a state does not run the button's command.
    // Names without an action are skipped.
    auto setze = [this](const char* name, bool down) {
        if (QAction* a = action(QString::fromLatin1(name)))
            a->setChecked(down);
    };
    // Same test as in the bold toggle, so the button shows as pressed exactly when a click would
    // remove the bold.
    setze("dxBarButtonBoldClick", f.fontWeight() > QFont::Normal);
    setze("dxBarButtonItalicClick", f.fontItalic());
    setze("dxBarButtonUnderlineClick", f.fontUnderline());
    setze("dxBarLargeButtonDurchgestrichenClick", f.fontStrikeOut());
    // Goes by the sign alone, so any raised or lowered baseline counts, not just the 40 and -40
    // that the buttons write.
    setze("dxBarButtonSchriftHochgestelltClick", BaseLine(f) > 0);
    setze("dxBarButtonSchriftTiefgestelltClick", BaseLine(f) < 0);
    // fontPointSize() is 0 when the text carries no size of its own; the document's default font
    // then supplies it.
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : edit->document()->defaultFont().pointSizeF();
    // Rounded to whole points, so 10.5 is shown as 11. The value is also the base for the larger
    // and smaller buttons and the text put back after an invalid entry.
    m_letzteGroesse = int(std::lround(pt));
    m_fontSize->setCurrentText(QString::number(m_letzteGroesse));
    // Text may list several families; the first is shown, or the default font's family when the
    // list is empty.
    const QStringList familien = f.fontFamilies().toStringList();
    m_fontName->setCurrentFont(QFont(familien.isEmpty() ? edit->document()->defaultFont().family() : familien.first()));
    // The mask drops vertical bits, which would make the comparisons below fail. Without any
    // horizontal bit the paragraph counts as left-aligned.
    const Qt::Alignment al = edit->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    setze("dxBarButtonAlignLeftClick", al == Qt::AlignLeft || al == Qt::AlignLeading || al == 0);
    setze("dxBarButtonCenterClick", al == Qt::AlignHCenter);
    setze("dxBarButtonAlignRightClick", al == Qt::AlignRight || al == Qt::AlignTrailing);
    setze("dxBarLargeButtonBlocksatzClick", al == Qt::AlignJustify);
    // Outside a list neither comparison holds and both buttons are released.
    const int listTyp = ListAttribute(edit->textCursor()).typ;
    setze("dxBarButtonAufzaehlungClick", listTyp == txListBullet);
    setze("dxBarButtonNummerierungClick", listTyp == txListNumber);
    ControlsReady = vorher;
}

void TtxTvDlg::dxBarComboFontNameChange()
{
    if (!ControlsReady)
        return;
    // Replaces the family list with the single chosen family. Capturing this is fine because
    // zeichenFormat calls the function before it returns.
    zeichenFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontFamilies({m_fontName->currentFont().family()}); });
}

void TtxTvDlg::dxBarComboFontSizeChange()
{
    if (!ControlsReady)
        return;
    // An empty result means the text is not an acceptable size. The box then returns to the last
    // size shown and the document stays untouched.
    const std::optional<int> size = SchriftGroesseAusText(m_fontSize->currentText());
    if (!size) {
        m_fontSize->setCurrentText(QString::number(m_letzteGroesse));
        return;
    }
    const int s = *size;
    zeichenFormat([s](QTextCharFormat& f, const QTextCharFormat&) { f.setFontPointSize(s); });
}

void TtxTvDlg::dxBarButtonSchriftGroesserClick()
{
    // Starts from the size at the cursor, so a selection with mixed sizes ends up in one size.
    // zeichenFormat refreshes m_letzteGroesse through TXPosChange, which lets repeated clicks go
    // on from the new size.
    const int s = SchriftGroesser(m_letzteGroesse);
    zeichenFormat([s](QTextCharFormat& f, const QTextCharFormat&) { f.setFontPointSize(s); });
}

void TtxTvDlg::dxBarButtonSchriftKleinerClick()
{
    const int s = SchriftKleiner(m_letzteGroesse);
    zeichenFormat([s](QTextCharFormat& f, const QTextCharFormat&) { f.setFontPointSize(s); });
}

void TtxTvDlg::dxBarButtonFontColorClick()
{
    // The picker's value first passes through the rule for text colours, then FarbeAufloesen gives
    // the QColor. The background command below has its own first step.
    const QColor c = FarbeAufloesen(SchriftFarbeFuerText(m_fontPicker->Color()));
    zeichenFormat([c](QTextCharFormat& f, const QTextCharFormat&) { f.setForeground(c); });
}

void TtxTvDlg::dxBarButtonFontBKColorClick()
{
    const QColor c = FarbeAufloesen(HintergrundFarbeFuerText(m_backPicker->Color()));
    zeichenFormat([c](QTextCharFormat& f, const QTextCharFormat&) { f.setBackground(c); });
}

// Paints the current colour as a bar under the button's icon. Both the initial drawing and the
// colorChanged handlers use it.
void TtxTvDlg::DrawColorButton(bool background)
{
    TColorPickerController* picker = background ? m_backPicker : m_fontPicker;
    QToolButton* knopf = background ? m_backColorButton : m_fontColorButton;
    if (!picker || !knopf)
        return;
    QPixmap glyph = ThemeIcon(background ? QStringLiteral("format-fill-color") : QStringLiteral("format-text-color"),
                              QStyle::SP_FileIcon)
                        .pixmap(16, 16);
    // The pixmap can come back in another size than requested, for example on high-resolution
    // screens; the fixed coordinates below need 16 by 16.
    if (glyph.size() != QSize(16, 16))
        glyph = glyph.scaled(16, 16);
    QColor bar = FarbeAufloesen(picker->Color());
    // The automatic setting gets a fixed bar colour: white for the background, a resolved constant
    // for the text.
    if (picker->Color() == kFarbeAutomatisch)
        bar = background ? QColor(Qt::white) : FarbeAufloesen(0x00001A);
    QPainter p(&glyph);
    // Covers rows 11 to 15 over the full width. The frame below is given 15 by 4 because drawRect
    // with a one-pixel pen draws one pixel more in each direction, which again makes 16 by 5.
    p.fillRect(0, 11, 16, 5, bar);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 11, 15, 4);
    // The painter must let go of the pixmap before it is copied into the icon.
    p.end();
    knopf->defaultAction()->setIcon(QIcon(glyph));
}

// Enters or leaves header editing; down is the button's state after the click. Entering may first
// create the header: flags are computed, stored in the document, the editor's parts are rebuilt,
// and only then is the part selected. HeaderFooterState holds the part being edited, with 0 for
// the main text.
void TtxTvDlg::dxBarButtonKopfzeileClick(bool down)
{
    TxDocument& doc = m_b.Dokument;
    if (!down) {
        m_tx->SelectPart(txMainText);
        HeaderFooterState = 0;
        return;
    }
    // The page matters because the first page can have a header of its own. Outside the main text
    // the cursor position does not refer to the text's pages, so page 1 is assumed.
    const int seite = m_tx->selectedPart() == txMainText ? m_tx->textEdit()->pageOf(m_tx->textEdit()->textCursor().position()) : 1;
    int flags = doc.HeaderFooter();
    // Asks only when the flags call for it; otherwise the existing flags go straight to the choice
    // of part below, and the document is not marked as modified.
    if (KopfzeileFrageNoetig(flags)) {
        const bool erste = MsgDlg(QStringLiteral("Möchten Sie für die erste Seite eine unterschiedliche Kopfzeile einfügen?"),
                                  mtConfirmation, 0, mbYesNo) == mrYes;
        flags = KopfzeileEinfuegen(flags, erste);
        if (erste)
            MsgDlg(QStringLiteral("Die Kopfzeile für die erste Seite wird jetzt eingefügt. Klicken Sie auf der 2. Seite erneut auf "
                                  "\"Kopfzeile\", um die Kopfzeile für die nachfolgenden Seiten einzufügen."),
                   mtInformation, 0, mbOK);
        doc.SetHeaderFooter(flags);
        // The parts must be rebuilt from the new flags before SelectPart can switch to the new
        // header.
        m_tx->refreshParts();
        setModified(true);
    }
    // Chooses the header that belongs to this page. This is why the message above sends the user
    // to page 2 for the header of the following pages.
    const int teil = KopfzeileZumBearbeiten(flags, seite);
    m_tx->SelectPart(teil);
    HeaderFooterState = teil;
}

// Counterpart for the footer. There is one footer part, txFooter, so neither a question nor the
// page number is needed.
void TtxTvDlg::dxBarButtonFusszeileClick(bool down)
{
    if (!down) {
        m_tx->SelectPart(txMainText);
        HeaderFooterState = 0;
        return;
    }
    TxDocument& doc = m_b.Dokument;
    const int flags = FusszeileEinfuegen(doc.HeaderFooter());
    // Unchanged flags mean that the footer is already there; it is then just selected and the
    // document keeps its modified state.
    if (flags != doc.HeaderFooter()) {
        doc.SetHeaderFooter(flags);
        m_tx->refreshParts();
        setModified(true);
    }
    m_tx->SelectPart(txFooter);
    HeaderFooterState = txFooter;
}

void TtxTvDlg::dxBarButtonKopfzeileLoeschenClick()
{
    TxDocument& doc = m_b.Dokument;
    // A negative result means there is no header to delete, so the user is not asked to confirm
    // anything.
    const int ziel = KopfzeileLoeschen(doc.HeaderFooter());
    if (ziel < 0)
        return;
    if (MsgDlg(QStringLiteral("Kopfzeile und Inhalt der Kopfzeile wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Leave the header before its flags are cleared, or the editor would still have a part
    // selected that refreshParts is about to drop.
    m_tx->SelectPart(txMainText);
    doc.SetHeaderFooter(ziel);
    m_tx->refreshParts();
    setModified(true);
}

void TtxTvDlg::dxBarButtonFusszeileLoeschenClick()
{
    TxDocument& doc = m_b.Dokument;
    // Same order as for the header: test for a footer, ask, return to the main text, then change
    // the flags and rebuild the parts.
    const int ziel = FusszeileLoeschen(doc.HeaderFooter());
    if (ziel < 0)
        return;
    if (MsgDlg(QStringLiteral("Fußzeile und Inhalt der Fußzeile wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    m_tx->SelectPart(txMainText);
    doc.SetHeaderFooter(ziel);
    m_tx->refreshParts();
    setModified(true);
}

// Keeps HeaderFooterState and the two buttons in step with the editor. The first-page header and
// the normal header share one button. setChecked does not emit triggered, so the click handlers
// are not run from here.
void TtxTvDlg::TXHeaderFooterActivated(int part)
{
    HeaderFooterState = part == txMainText ? 0 : part;
    if (QAction* k = action(QStringLiteral("dxBarButtonKopfzeileClick")))
        k->setChecked(part == txHeader || part == txFirstHeader);
    if (QAction* f = action(QStringLiteral("dxBarButtonFusszeileClick")))
        f->setChecked(part == txFooter);
}

// Returns to the main-text state whichever part was left. The actions are used unchecked, which
// works because the signal is connected only after both buttons were added.
void TtxTvDlg::TXHeaderFooterDeactivated(int)
{
    HeaderFooterState = 0;
    action(QStringLiteral("dxBarButtonKopfzeileClick"))->setChecked(false);
    action(QStringLiteral("dxBarButtonFusszeileClick"))->setChecked(false);
}

// Enables the entries by object name, in three classes: inserting a table needs a cursor outside
// any table, the other "Tabelle" entries need the selection to lie in one table, and the row and
// column entries need the cursor in a table.
void TtxTvDlg::dxRibbonPopupMenuTabellePopup()
{
    const QTextCursor c = m_tx->textEdit()->textCursor();
    const bool inTabelle = c.currentTable() != nullptr;
    // The function takes a start and a length, not an end: a selection from 10 to 14 is passed as
    // 10 and 4.
    const bool ganz = SelektionInEinerTabelle(*m_tx->textEdit()->document(), c.selectionStart(), c.selectionEnd() - c.selectionStart());
    for (QAction* a : m_tabMenu->actions()) {
        const QString n = a->objectName();
        // Separators carry no name and are left alone.
        if (n.isEmpty())
            continue;
        // Must be tested before the prefix, since this name begins with "Tabelle" as well and
        // would otherwise fall under the opposite rule.
        if (n == QLatin1String("TabelleEinfuegen"))
            a->setEnabled(!inTabelle);
        else if (n.startsWith(QLatin1String("Tabelle")))
            a->setEnabled(ganz);
        else
            a->setEnabled(inTabelle);
    }
    // The lookup works because addAction made the menu the parent of its entries; the result is
    // used unchecked, so the name has to match the one given in buildFormatRibbon.
    if (QTextTable* t = c.currentTable())
        m_tabMenu->findChild<QAction*>(QStringLiteral("TabelleGitterlinien"))->setChecked(t->format().border() > 0);
}

// Creates a link or edits the one at the cursor. Links are fields in the part: the field's text is
// what the reader sees, its type data holds the target.
void TtxTvDlg::dxBarButtonHyperlinkClick()
{
    TxPart* part = aktuellerTeil();
    if (!part)
        return;
    QTextCursor c = m_tx->textEdit()->textCursor();
    // Field number 0 means there is no field. With a selection its start decides, and a field of
    // another type is treated as no link, so a new one is created.
    const int feld = part->FieldAt(c.selectionStart());
    const bool imFeld = feld != 0 && part->FieldType(feld) == kTxFieldLink;
    TtxHyperlinkDlg dlg(this);
    dlg.setWindowTitle(imFeld ? QStringLiteral("Link bearbeiten") : QStringLiteral("Neuer Link"));
    dlg.TextEdit->setText(imFeld ? part->FieldText(feld) : c.selectedText());
    dlg.LinkEdit->setText(imFeld ? part->FieldTypeData(feld) : QStringLiteral("www."));
    // LinkDialogAusfuehren, if set, takes the place of exec() and supplies the result.
    const int r = LinkDialogAusfuehren ? LinkDialogAusfuehren(dlg) : dlg.exec();
    if (r != QDialog::Accepted)
        return;
    int id = feld;
    if (imFeld) {
        part->SetFieldText(feld, dlg.TextEdit->text());
    } else {
        // A new link replaces the selected text, which was offered as its caption. If RemoveText
        // refuses, the text stays and the link goes in at the cursor.
        if (c.hasSelection() && part->RemoveText(c.selectionStart(), c.selectionEnd()))
            c.setPosition(c.selectionStart());
        id = part->FieldInsert(c.position(), dlg.TextEdit->text());
        // No field was created, so there is nothing to give a type and target to.
        if (id == 0)
            return;
    }
    // Shared by both branches: id is the existing field when editing and the new one otherwise.
    part->SetFieldType(id, kTxFieldLink, dlg.LinkEdit->text());
    HighlightLinks(*part, true);
    setModified(true);
}

// Runs when a link field is clicked, and ignores ids of other field types.
void TtxTvDlg::TXFieldLinkClicked(int id)
{
    TxPart* part = aktuellerTeil();
    if (!part || part->FieldType(id) != kTxFieldLink)
        return;
    const QString ziel = part->FieldTypeData(id);
    // LinkAdresse decides whether the target counts as a web address. If it yields nothing, the
    // user is told which target was refused and nothing is opened.
    const std::optional<QUrl> url = LinkAdresse(ziel);
    if (!url) {
        MsgDlg(QStringLiteral("Der Link \"%1\" ist keine Web-Adresse und wird nicht geöffnet.").arg(ziel), mtWarning, 0, mbOK);
        return;
    }
    // The actual opening is left to a callback; if none is set, the click has no effect.
    if (Vars && Vars->OpenUrl)
        Vars->OpenUrl(*url);
}

void TtxTvDlg::dxBarButtonTextAusDateiClick()
{
    TxPart* part = aktuellerTeil();
    if (!part)
        return;
    TxFileDialog& d = openDialog();
    // Set on every call, because the dialog object is shared and may carry the settings of another
    // command.
    d.Title = QStringLiteral("Text einfügen");
    d.Filter = QStringLiteral("Text (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf|HTML Format(*.htm), (*.html)|*.htm;*.html");
    d.MustExist = true;
    if (!d.Execute())
        return;
    // LoadTxFile receives the part but no position, so the insertion point is passed on through
    // the part, after the dialog has been confirmed.
    part->SetInputPos(m_tx->textEdit()->textCursor().position());
    // Override cursors form a stack in Qt, so each one set needs exactly one restore. A return
    // added between the two calls would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = LoadTxFile(m_b.Dokument, d.FileName, TxInsertFileStreamType(d.FileName), true, part);
    QApplication::restoreOverrideCursor();
    if (ok)
        setModified(true);
}

// Single place where the format and search dialogs are run. FormatDialogAusfuehren, if set, stands
// in for the modal exec() and returns the result code.
int TtxTvDlg::formatDialog(QDialog& dlg)
{
    return FormatDialogAusfuehren ? FormatDialogAusfuehren(dlg) : dlg.exec();
}

void TtxTvDlg::SchriftartBarCaptionButtons0Click()
{
    QTextEdit* edit = m_tx->textEdit();
    TtxSchriftDlg dlg(edit->currentCharFormat(), edit->document()->defaultFont(), this);
    if (formatDialog(dlg) != QDialog::Accepted)
        return;
    const QTextCharFormat f = dlg.Aenderung();
    // The dialog's result replaces the empty format that zeichenFormat supplies and is then
    // merged, so what the dialog left unset stays as it was in the text.
    zeichenFormat([f](QTextCharFormat& neu, const QTextCharFormat&) { neu = f; });
}

void TtxTvDlg::dxBarLargeButtonAbsatzFormatClick()
{
    // The dialog starts with the values of the cursor's paragraph; on acceptance absatzFormat
    // carries the result to the whole selection.
    TtxAbsatzDlg dlg(AbsatzAttribute(m_tx->textEdit()->textCursor().blockFormat()), this);
    if (formatDialog(dlg) != QDialog::Accepted)
        return;
    const TxAbsatzAttribute a = dlg.Werte();
    absatzFormat([a](QTextBlockFormat& f) { SetAbsatzAttribute(f, a); });
}

void TtxTvDlg::dxBarButtonTabulatorClick()
{
    TtxTabulatorDlg dlg(Tabulatoren(m_tx->textEdit()->textCursor().blockFormat()), this);
    if (formatDialog(dlg) != QDialog::Accepted)
        return;
    // The list from the dialog is passed on as a whole, copied into the lambda.
    const std::vector<TxTabulator> tabs = dlg.Tabs();
    absatzFormat([tabs](QTextBlockFormat& f) { SetTabulatoren(f, tabs); });
}

void TtxTvDlg::dxBarButtonListenEigenschaftenClick()
{
    QTextCursor c = m_tx->textEdit()->textCursor();
    TxListAttribute a = ListAttribute(c);
    // Outside a list the dialog would have nothing to show, so it starts from a bullet list with a
    // text indent of 300. These values reach the text only if the dialog is accepted.
    if (a.typ == txListNone) {
        a.typ = txListBullet;
        a.einzugText = 300;
    }
    TtxListenDlg dlg(a, this);
    if (formatDialog(dlg) != QDialog::Accepted)
        return;
    // Changes the lists directly instead of through absatzFormat, so the modified flag and the
    // ribbon have to be updated here.
    SetListAttribute(c, dlg.Werte());
    setModified(true);
    TXPosChange();
}

void TtxTvDlg::dxBarButtonTabelleEigenschaftenClick()
{
    QTextTable* t = m_tx->textEdit()->textCursor().currentTable();
    if (!t)
        return;
    TtxTabellenDlg dlg(TabellenAttribute(t->format()), this);
    if (formatDialog(dlg) != QDialog::Accepted)
        return;
    // Starts from the table's present format and overlays the dialog's values, so properties the
    // dialog does not handle are kept.
    QTextTableFormat f = t->format();
    SetTabellenAttribute(f, dlg.Werte());
    t->setFormat(f);
    // No TXPosChange is needed, as the ribbon refresh shows no table properties; the table menu
    // reads them when it opens.
    setModified(true);
}

void TtxTvDlg::dxBarButtonSuchenClick(int art)
{
    // Only the value 2 is told apart, passed to the dialog as a flag; any other art gives false.
    TtxSuchenDlg dlg(m_tx->textEdit(), aktuellerTeil(), art == 2, this);
    formatDialog(dlg);
    // Refreshes whatever the dialog returned, since the cursor or the text may have changed while
    // it was open.
    TXPosChange();
}

// Every zoom command ends here. The value is held between 10 and 500, so 5 becomes 10 and 800
// becomes 500, and the limited value is what is stored, applied and shown on the button.
void TtxTvDlg::SetZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 500);
    m_tx->setZoom(m_zoom);
    if (QAction* z = action(QStringLiteral("dxBarButtonZoomClick")))
        z->setText(QStringLiteral("%1%").arg(m_zoom));
}

void TtxTvDlg::enterOhneFett()
{
    // Holds just the weight, so font, size, colour and the rest are kept by the merge. Unlike
    // zeichenFormat this neither marks the document as modified nor refreshes the ribbon.
    QTextCharFormat f;
    f.setFontWeight(QFont::Normal);
    m_tx->textEdit()->mergeCurrentCharFormat(f);
}

} // namespace kovaro
