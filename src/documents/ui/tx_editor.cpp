/*
 * Shows one part of a text document at a time (main text, a header or the footer) in an editable
 * view, with part buttons, a ruler and a status bar around it. TxEditor converts the document's
 * twips to pixels and hands the chosen part to TxTextEdit, which lays it out unmagnified and
 * derives page breaks from the line positions. Typing, deleting, pasting and dropping are checked
 * against the part's EditAllowed before QTextEdit carries them out. Zoom never touches the layout:
 * it scales the painting and scroll ranges, and mouse points are converted back. Caret and text
 * signals then refresh status bar and ruler.
 */
#include "documents/ui/tx_editor.h"

#include "documents/tx_formatierung.h"

#include "documents/tx_document.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kovaro {

namespace {

/// Twips per pixel of the 96 dpi the editor lays text out in.
constexpr double kTxEditorTwipsPerPx = 15.0;

// Strips the field properties from a format, so that text inserted with it beside a field does not
// become part of that field. The other formatting stays, and the caller's format is untouched
// because f is a copy.
QTextCharFormat txEditorPlainFormat(QTextCharFormat f)
{
    // Relies on the property ids from txFieldId to txFieldChangeable being consecutive; a field
    // property numbered outside this range would survive.
    for (int p = txFieldId; p <= txFieldChangeable; ++p)
        f.clearProperty(p);
    return f;
}

// Measures how high a part becomes when wrapped at widthPx; a missing part takes no height.
double txEditorPartHeight(const TxPart* part, double widthPx)
{
    if (!part)
        return 0;
    // Width and margin are set on a clone, since setting them on the part's own document would lay
    // it out anew, possibly while it is on screen.
    std::unique_ptr<QTextDocument> copy(part->document().clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(widthPx);
    return copy->documentLayout()->documentSize().height();
}

QString txEditorPartName(int flag)
{
    switch (flag) {
    case txHeader:
        return QStringLiteral("Kopfzeile");
    case txFirstHeader:
        return QStringLiteral("Kopfzeile der ersten Seite");
    case txFooter:
        return QStringLiteral("Fußzeile");
    default:
        return QStringLiteral("Haupttext");
    }
}

} // namespace

// --- TxTextEdit -----------------------------------------------------------------------------------

TxTextEdit::TxTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("TX"));
    // Lines wrap at the width given by setPart and not at the widget's edge, so resizing the
    // window does not move line or page breaks.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setAcceptRichText(true);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    // The text area stays black on white like paper, whatever colours the desktop theme uses.
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    viewport()->setPalette(pal);
    // After QTextEdit has scrolled to the unmagnified caret, to the magnified one.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_zoom != 1.0)
            QMetaObject::invokeMethod(this, [this] { zoomCursorVisible(); }, Qt::QueuedConnection);
    });
}

// Shows another part, or an empty document for null. A pageHeightPx of 0 switches page breaks off.
// The caret goes to the start, so its place from an earlier visit is not kept.
void TxTextEdit::setPart(TxPart* part, int textWidthPx, int pageHeightPx)
{
    m_part = part;
    m_pageHeightPx = pageHeightPx;
    m_breaksValid = false;
    if (!part) {
        // Created on first need and then reused; it takes the place of the former part's document,
        // which would otherwise stay on display.
        if (!m_blank)
            m_blank = new QTextDocument(this);
        setDocument(m_blank);
        return;
    }
    QTextDocument* doc = &part->document();
    setDocument(doc);
    // The same part can be shown repeatedly; UniqueConnection keeps each visit from adding another
    // call of layoutChanged per signal.
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, &TxTextEdit::layoutChanged,
            Qt::UniqueConnection);
    connect(doc, &QTextDocument::contentsChanged, this, &TxTextEdit::layoutChanged, Qt::UniqueConnection);
    // The wrap width includes the document margin on both sides, so it is added twice: 643 px of
    // text with a margin of 4 px gives 651.
    setLineWrapColumnOrWidth(textWidthPx + 2 * int(std::ceil(doc->documentMargin())));
    moveCursor(QTextCursor::Start);
}

void TxTextEdit::setPageHeight(int pageHeightPx)
{
    if (pageHeightPx == m_pageHeightPx)
        return;
    m_pageHeightPx = pageHeightPx;
    layoutChanged();
}

// Runs after edits, relayouts and a new page height. The breaks are only marked stale here and
// computed again when pageBreaks() is next asked.
void TxTextEdit::layoutChanged()
{
    m_breaksValid = false;
    zoomScrollRanges();
    viewport()->update();
}

// Returns the y positions, in unmagnified layout coordinates and ascending, at which page 2 and
// the following pages begin. The list is cached in m_breaks and the reference stays valid as an
// object, but its content changes with the next recomputation.
const std::vector<double>& TxTextEdit::pageBreaks() const
{
    // The layout changes lazily (a new width, a late relayout): the breaks belong to one state of it.
    const QTextDocument* current = m_part ? &m_part->document() : nullptr;
    const QSizeF size = current ? current->documentLayout()->documentSize() : QSizeF();
    const int revision = current ? current->revision() : -1;
    if (m_breaksValid && size == m_breaksSize && revision == m_breaksRevision)
        return m_breaks;
    m_breaks.clear();
    m_breaksValid = true;
    m_breaksSize = size;
    m_breaksRevision = revision;
    // Without a part or a page height there are no breaks and the text counts as a single page;
    // SelectPart uses this for headers and footers.
    if (!m_part || m_pageHeightPx <= 0)
        return m_breaks;
    const QTextDocument& doc = m_part->document();
    double pageTop = doc.documentMargin();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (!layout)
            continue;
        const QRectF br = doc.documentLayout()->blockBoundingRect(b);
        const QTextFormat::PageBreakFlags policy = b.blockFormat().pageBreakPolicy();
        // A block that already starts at the top of a page gets no second break, which would
        // produce an empty page. The half pixel absorbs rounding.
        if ((policy & QTextFormat::PageBreak_AlwaysBefore) && br.top() > pageTop + 0.5) {
            m_breaks.push_back(br.top());
            pageTop = br.top();
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = br.top() + line.y();
            const double bottom = top + line.height();
            if (bottom - pageTop > m_pageHeightPx && top > pageTop) {
                m_breaks.push_back(top);
                pageTop = top;
            }
        }
        // The last block gets no break after it, otherwise the document would end with an empty
        // page.
        if ((policy & QTextFormat::PageBreak_AlwaysAfter) && b.next().isValid()) {
            m_breaks.push_back(br.bottom());
            pageTop = br.bottom();
        }
    }
    return m_breaks;
}

// Finds the page by counting the breaks at or above the top of the line holding pos. With breaks
// at 104 and 204, a line at 104 is on page 2 and one at 184 as well.
int TxTextEdit::pageOf(int pos) const
{
    if (!m_part)
        return 1;
    QTextCursor c(&m_part->document());
    // characterCount() includes the final paragraph separator, so the last valid caret position is
    // one less.
    c.setPosition(std::clamp(pos, 0, m_part->document().characterCount() - 1));
    const QTextBlock b = c.block();
    double y = m_part->document().documentLayout()->blockBoundingRect(b).top();
    if (const QTextLayout* layout = b.layout()) {
        // Line positions are relative to their block, so the line's y is added to the block's top.
        const QTextLine line = layout->lineForTextPosition(c.positionInBlock());
        if (line.isValid())
            y += line.y();
    }
    const std::vector<double>& breaks = pageBreaks();
    return 1 + int(std::count_if(breaks.begin(), breaks.end(), [y](double t) { return t <= y + 0.5; }));
}

// Counts the lines from the top of the page down to the one holding pos, starting at 1.
int TxTextEdit::lineOnPage(int pos) const
{
    if (!m_part)
        return 1;
    const int page = pageOf(pos);
    const std::vector<double>& breaks = pageBreaks();
    // Page n starts at breaks[n - 2], so page 3 starts at breaks[1]. The index is in range because
    // pageOf() derived the page from the same list. For page 1 the limit lies above all text.
    const double pageTop = page == 1 ? -1.0 : breaks[size_t(page - 2)] - 0.5;
    const QTextDocument& doc = m_part->document();
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (!layout)
            continue;
        const double blockTop = doc.documentLayout()->blockBoundingRect(b).top();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (blockTop + line.y() < pageTop)
                continue;
            ++n;
            const int start = b.position() + line.textStart();
            const int end = start + line.textLength();
            // A position at the end of a wrapped line belongs to the next one: if the first line
            // holds positions 0 to 9, position 10 is counted on the second. Only on a block's last
            // line, or on an empty line, does the end position belong to the line itself.
            if (pos >= start && (pos < end || (pos == end && (i == layout->lineCount() - 1 || line.textLength() == 0))))
                return n;
        }
    }
    return std::max(n, 1);
}

// Takes the two ends in either order. Without a part there is nothing to protect and editing is
// allowed.
bool TxTextEdit::allowed(int from, int to) const
{
    return !m_part || m_part->EditAllowed(std::min(from, to), std::max(from, to));
}

// A cursor reports the format of the character before it, so this also holds directly behind a
// field, where typed text would otherwise inherit the field's properties.
bool TxTextEdit::caretFormatIsField() const
{
    return textCursor().charFormat().hasProperty(txFieldId);
}

// Replaces the selection with text that carries no field properties. Removal and insertion share
// one edit block and are undone in one step.
void TxTextEdit::insertPlain(const QString& text)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    // Read before the selection is removed, because afterwards the cursor may stand beside a
    // differently formatted character.
    const QTextCharFormat f = txEditorPlainFormat(c.charFormat());
    c.removeSelectedText();
    c.insertText(text, f);
    c.endEditBlock();
    // textCursor() returned a copy; without setting it back, the visible selection and caret would
    // not follow the insertion as intended.
    setTextCursor(c);
}

void TxTextEdit::refuse()
{
    QApplication::beep();
    Q_EMIT refused();
}

// Works out beforehand what QTextEdit would do with the key and which range it would change, asks
// allowed() about that range, and only then passes the key on. Keys that change nothing, such as
// arrows, keep Art::Keine and go straight through.
void TxTextEdit::keyPressEvent(QKeyEvent* e)
{
    if (isReadOnly() || !m_part) {
        QTextEdit::keyPressEvent(e);
        return;
    }
    const QTextCursor c = textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    const bool sel = c.hasSelection();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // Gives the range a deletion without a selection would cover, as start and end in ascending
    // order. The real caret does not move, and at the edge of the document the range is empty.
    auto moved = [&](QTextCursor::MoveOperation op) {
        QTextCursor m = c;
        m.clearSelection();
        m.movePosition(op, QTextCursor::KeepAnchor);
        return std::pair<int, int>(std::min(m.anchor(), m.position()), std::max(m.anchor(), m.position()));
    };

    enum class Art { Keine, Einfuegen, Loeschen };
    Art art = Art::Keine;
    std::pair<int, int> range(from, to);
    int edgeField = 0; // a single Backspace/Delete at a field's edge selects the field
    if (e->matches(QKeySequence::Cut)) {
        art = sel ? Art::Loeschen : Art::Keine;
    } else if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        art = Art::Keine; // paste goes through insertFromMimeData
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        art = Art::Loeschen;
        if (!sel)
            range = moved(QTextCursor::PreviousWord);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        art = Art::Loeschen;
        if (!sel)
            range = moved(QTextCursor::NextWord);
    } else if (e->matches(QKeySequence::DeleteEndOfLine)) {
        art = Art::Loeschen;
        if (!sel)
            range = moved(QTextCursor::EndOfLine);
    } else if (e->matches(QKeySequence::DeleteCompleteLine)) {
        // Covers the visual line at the caret as laid out, not the whole paragraph.
        QTextCursor m = c;
        m.movePosition(QTextCursor::StartOfLine);
        m.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        art = Art::Loeschen;
        range = {m.anchor(), m.position()};
    } else if (e->key() == Qt::Key_Backspace && plain) {
        art = Art::Loeschen;
        if (!sel) {
            range = moved(QTextCursor::PreviousCharacter);
            // The character before the caret decides. For a field spanning 5 to 12 and a caret at
            // 12, the range is 11 to 12, FieldAt(11) finds the field and its end equals the caret,
            // so the field is remembered.
            const int id = m_part->FieldAt(range.first);
            if (id && m_part->FieldEnd(id) == c.position())
                edgeField = id;
        }
    } else if (e->matches(QKeySequence::Delete)) {
        art = Art::Loeschen;
        if (!sel) {
            range = moved(QTextCursor::NextCharacter);
            // The mirror case: the caret stands directly before the field's first character.
            const int id = m_part->FieldAt(c.position());
            if (id && m_part->FieldStart(id) == c.position())
                edgeField = id;
        }
    } else if (e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator)) {
        art = Art::Einfuegen;
    } else if (!e->text().isEmpty() && (plain || (e->modifiers() & Qt::AltModifier)) &&
               (e->text().at(0).isPrint() || e->text() == QStringLiteral("\t"))) {
        // Ctrl with a letter is a command, but Ctrl together with Alt may be AltGr, which types
        // characters such as @ on a German keyboard; hence Alt lets printable text count as
        // typing.
        art = Art::Einfuegen;
    }

    // An insertion is checked even with an empty range, since the caret itself may stand in a
    // protected place. An empty deletion changes nothing and needs no check.
    const bool changes = art == Art::Einfuegen || (art == Art::Loeschen && range.first != range.second);
    if (changes && !allowed(range.first, range.second)) {
        // A single character of the field may not be deleted, but the whole field may: the first
        // key press only selects it, and a second one then deletes the selection through the
        // normal check.
        if (edgeField && m_part->EditAllowed(m_part->FieldStart(edgeField), m_part->FieldEnd(edgeField))) {
            QTextCursor s(document());
            s.setPosition(m_part->FieldStart(edgeField));
            s.setPosition(m_part->FieldEnd(edgeField), QTextCursor::KeepAnchor);
            setTextCursor(s);
            return;
        }
        refuse();
        return;
    }
    // Beside or inside a field printable text takes the route that drops the field properties;
    // QTextEdit would insert it with the caret's format.
    if (art == Art::Einfuegen && !e->text().isEmpty() && e->text().at(0).isPrint() && caretFormatIsField()) {
        insertPlain(e->text());
        return;
    }
    QTextEdit::keyPressEvent(e);
}

// Covers text that arrives without key presses, such as composed characters. Preedit text is
// checked too, so a composition in a protected place is refused at its start and not only on
// commit.
void TxTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (m_part && !isReadOnly() && (!e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength())) {
        const QTextCursor c = textCursor();
        int from = c.selectionStart();
        int to = c.selectionEnd();
        if (e->replacementLength()) {
            // The replacement range is given relative to the caret: at position 20 with start -3
            // and length 3 it covers 17 to 20. It is joined with the selection, and both must be
            // editable.
            from = std::min(from, c.position() + e->replacementStart());
            to = std::max(to, c.position() + e->replacementStart() + e->replacementLength());
        }
        if (!allowed(from, to)) {
            e->accept();
            refuse();
            return;
        }
        // Only a plain commit is handled here; events that still carry preedit text or replace
        // earlier text need QTextEdit's own handling.
        if (!e->commitString().isEmpty() && e->preeditString().isEmpty() && !e->replacementLength() && caretFormatIsField()) {
            insertPlain(e->commitString());
            e->accept();
            return;
        }
    }
    QTextEdit::inputMethodEvent(e);
}

// Pasting ends here and not in keyPressEvent, so the check covers the keyboard and the context
// menu alike.
void TxTextEdit::insertFromMimeData(const QMimeData* source)
{
    const QTextCursor c = textCursor();
    if (!allowed(c.selectionStart(), c.selectionEnd())) {
        refuse();
        return;
    }
    // Beside a field the text of the clipboard is inserted in the caret's formatting without field
    // properties; its own rich formatting is dropped.
    if (caretFormatIsField() && source->hasText()) {
        insertPlain(source->text());
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// With zoom, QTextEdit gets a copy of the event with the converted point. Its answer must be
// written back, because Qt reads the drop action and acceptance from the original event.
void TxTextEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (m_zoom == 1.0)
        return QTextEdit::dragMoveEvent(e);
    QDragMoveEvent m(unzoomed(e->position()).toPoint(), e->possibleActions(), e->mimeData(), e->buttons(), e->modifiers());
    m.setDropAction(e->dropAction());
    QTextEdit::dragMoveEvent(&m);
    e->setDropAction(m.dropAction());
    e->setAccepted(m.isAccepted());
}

void TxTextEdit::dropEvent(QDropEvent* e)
{
    if (m_zoom != 1.0) {
        // The point in the text as QTextEdit reads it unmagnified; the checks below see it too.
        QDropEvent m(unzoomed(e->position()), e->possibleActions(), e->mimeData(), e->buttons(), e->modifiers());
        m.setDropAction(e->dropAction());
        const double z = m_zoom;
        // The nested call must run the unmagnified path below, because the point in m is already
        // converted; with the zoom still set it would be converted again without end. The zoom is
        // restored before the view is repainted.
        m_zoom = 1.0;
        dropEvent(&m);
        m_zoom = z;
        e->setDropAction(m.dropAction());
        e->setAccepted(m.isAccepted());
        viewport()->update();
        return;
    }
    if (m_part && !isReadOnly()) {
        const int pos = cursorForPosition(e->position().toPoint()).position();
        const bool moveOwn = e->source() == this || e->source() == viewport();
        const QTextCursor c = textCursor();
        // A drop changes the text at the target, and moving text within this view also removes it
        // at its source, so both places must be editable. Copying needs only the target.
        if (!allowed(pos, pos) || (moveOwn && e->dropAction() == Qt::MoveAction && !allowed(c.selectionStart(), c.selectionEnd()))) {
            e->ignore();
            refuse();
            return;
        }
    }
    QTextEdit::dropEvent(e);
}

// The standard menu belongs to the caller and is deleted after use. Cut and delete can only be
// switched off here, never on; pasting is checked in insertFromMimeData.
void TxTextEdit::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(e->pos()));
    const QTextCursor c = textCursor();
    const bool ok = allowed(c.selectionStart(), c.selectionEnd());
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-cut") || a->objectName() == QLatin1String("edit-delete"))
            a->setEnabled(a->isEnabled() && ok);
    menu->exec(e->globalPos());
}

// Changes the magnification, limited to 0.1 to 5, while the layout and therefore the page breaks
// stay the same.
void TxTextEdit::setZoom(double factor)
{
    factor = std::clamp(factor, 0.1, 5.0);
    if (qFuzzyCompare(factor, m_zoom))
        return;
    // Keep the text at the top of the view in view.
    const QPointF oben = toLayout(QPointF(0, 0));
    m_zoom = factor;
    if (qFuzzyCompare(m_zoom, 1.0)) {
        // The other methods compare m_zoom with 1.0 exactly, so a nearly equal value is set to it;
        // otherwise they would stay on the magnified path.
        m_zoom = 1.0;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // QTextEdit sets its own ranges again on the next resize or layout change; force one now.
        const QSize s = size();
        resize(s + QSize(1, 0));
        resize(s);
    }
    // The ranges come first, because a scroll bar clamps values to its current range. Text at
    // layout y 300 then returns to the top at 600 for a zoom of 2.
    zoomScrollRanges();
    horizontalScrollBar()->setValue(int(oben.x() * m_zoom));
    verticalScrollBar()->setValue(int(oben.y() * m_zoom));
    viewport()->update();
}

// Converts a viewport point to layout coordinates: at zoom 2 and scroll value 100, point 50 lies
// at (50 + 100) / 2 = 75.
QPointF TxTextEdit::toLayout(const QPointF& viewportPos) const
{
    return (viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value())) / m_zoom;
}

// Continuing that example, the result is 75 - 100 = -25; QTextEdit adds its scroll value of 100
// and arrives at 75. Negative results are therefore normal.
QPointF TxTextEdit::unzoomed(const QPointF& viewportPos) const
{
    // QTextEdit adds the scroll offset to the event's point; the text lies at the magnified point.
    return toLayout(viewportPos) - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Sizes the scroll bars for the magnified text: a height of 1000 at zoom 1.5 in a view 600 high
// gives a maximum of 900. At zoom 1 QTextEdit's own ranges apply.
void TxTextEdit::zoomScrollRanges()
{
    if (m_zoom == 1.0)
        return;
    const QSizeF doc = document()->documentLayout()->documentSize();
    const double breite = std::max<double>(lineWrapColumnOrWidth(), doc.width());
    const int hMax = std::max(0, int(std::ceil(breite * m_zoom)) - viewport()->width());
    const int vMax = std::max(0, int(std::ceil(doc.height() * m_zoom)) - viewport()->height());
    // Values are set only when they differ. Changing a policy can resize the viewport, which leads
    // back here through resizeEvent, and the comparisons let that settle.
    if (horizontalScrollBar()->maximum() != hMax)
        horizontalScrollBar()->setRange(0, hMax);
    if (verticalScrollBar()->maximum() != vMax)
        verticalScrollBar()->setRange(0, vMax);
    // QTextEdit decides on its bars by the unmagnified text: here the magnified one decides.
    const Qt::ScrollBarPolicy h = hMax > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    const Qt::ScrollBarPolicy v = vMax > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    if (horizontalScrollBarPolicy() != h)
        setHorizontalScrollBarPolicy(h);
    if (verticalScrollBarPolicy() != v)
        setVerticalScrollBarPolicy(v);
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

// Scrolls just far enough to show the caret. A caret at 400 to 420 becomes 800 to 840 at zoom 2;
// in a view 600 high at offset 0 the bar moves to 240.
void TxTextEdit::zoomCursorVisible()
{
    if (m_zoom == 1.0)
        return;
    // cursorRect() is unmagnified and relative to the scroll offset.
    const QPointF off(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF r = QRectF(cursorRect()).translated(off);
    const QRectF z(r.topLeft() * m_zoom, r.size() * m_zoom);
    const QRectF sicht(off, QSizeF(viewport()->size()));
    if (z.top() < sicht.top())
        verticalScrollBar()->setValue(int(z.top()));
    else if (z.bottom() > sicht.bottom())
        verticalScrollBar()->setValue(int(std::ceil(z.bottom() - sicht.height())));
    if (z.left() < sicht.left())
        horizontalScrollBar()->setValue(int(z.left()));
    else if (z.right() > sicht.right())
        horizontalScrollBar()->setValue(int(std::ceil(z.right() - sicht.width())));
}

// With zoom, this and the other mouse handlers pass on a copy whose position is converted by
// unzoomed(), and take over whether it was accepted. The global position stays as it is, since it
// refers to the screen.
void TxTextEdit::mousePressEvent(QMouseEvent* e)
{
    if (m_zoom == 1.0)
        return QTextEdit::mousePressEvent(e);
    QMouseEvent m(e->type(), unzoomed(e->position()), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QTextEdit::mousePressEvent(&m);
    e->setAccepted(m.isAccepted());
}

void TxTextEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (m_zoom == 1.0)
        return QTextEdit::mouseMoveEvent(e);
    QMouseEvent m(e->type(), unzoomed(e->position()), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QTextEdit::mouseMoveEvent(&m);
    e->setAccepted(m.isAccepted());
}

void TxTextEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_zoom == 1.0)
        return QTextEdit::mouseReleaseEvent(e);
    QMouseEvent m(e->type(), unzoomed(e->position()), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QTextEdit::mouseReleaseEvent(&m);
    e->setAccepted(m.isAccepted());
}

void TxTextEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_zoom == 1.0)
        return QTextEdit::mouseDoubleClickEvent(e);
    QMouseEvent m(e->type(), unzoomed(e->position()), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QTextEdit::mouseDoubleClickEvent(&m);
    e->setAccepted(m.isAccepted());
}

void TxTextEdit::resizeEvent(QResizeEvent* e)
{
    QTextEdit::resizeEvent(e);
    // Must follow the base call, which sets the scroll ranges by the unmagnified text.
    zoomScrollRanges();
}

// Draws the visible section through the document layout instead of QTextEdit, which can only paint
// at its own size.
void TxTextEdit::paintZoomed(QPaintEvent*)
{
    // The ranges are brought up to date before the scroll values are read, since correcting them
    // can change those values.
    zoomScrollRanges();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), viewport()->palette().base());
    const double dx = horizontalScrollBar()->value();
    const double dy = verticalScrollBar()->value();
    // Shifting before scaling keeps the scroll offset in screen pixels: layout y 75 at zoom 2 and
    // offset 100 appears at 150 - 100 = 50.
    p.translate(-dx, -dy);
    p.scale(m_zoom, m_zoom);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = viewport()->palette();
    // The clip is given in layout coordinates, so the visible area is divided by the zoom.
    ctx.clip = QRectF(dx / m_zoom, dy / m_zoom, viewport()->width() / m_zoom, viewport()->height() / m_zoom);
    if (hasFocus() && !isReadOnly())
        ctx.cursorPosition = textCursor().position();
    for (const ExtraSelection& x : extraSelections())
        ctx.selections << QAbstractTextDocumentLayout::Selection{x.cursor, x.format};
    if (textCursor().hasSelection()) {
        QTextCharFormat f;
        f.setBackground(viewport()->palette().brush(QPalette::Highlight));
        f.setForeground(viewport()->palette().brush(QPalette::HighlightedText));
        ctx.selections << QAbstractTextDocumentLayout::Selection{textCursor(), f};
    }
    document()->documentLayout()->draw(&p, ctx);
}

// Paints the text first, then on top of it the list marks, the area beside the page and the dashed
// page breaks.
void TxTextEdit::paintEvent(QPaintEvent* e)
{
    if (m_zoom == 1.0) {
        QTextEdit::paintEvent(e);
    } else {
        // QTextEdit asks for unmagnified rectangles: the whole view is painted instead.
        if (e->rect() != viewport()->rect()) {
            // Asks for a full repaint and draws nothing now; the next event covers the whole
            // viewport and passes this test.
            viewport()->update();
            return;
        }
        paintZoomed(e);
    }
    QPainter p(viewport());
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    p.save();
    p.translate(-dx, -dy);
    p.scale(m_zoom, m_zoom);
    const QRectF sicht(QRectF(e->rect()).translated(dx, dy));
    // The painter is shifted and scaled here, so the exposed area is handed over in layout
    // coordinates. After restore() drawing continues in viewport pixels.
    AufzaehlungenZeichnen(p, *document(), QRectF(sicht.topLeft() / m_zoom, sicht.size() / m_zoom));
    p.restore();
    // Beside the page's text width lies no paper.
    const int width = int(std::lround(lineWrapColumnOrWidth() * m_zoom));
    const int right = width - dx;
    if (m_part && right < viewport()->width()) {
        p.fillRect(QRect(right, 0, viewport()->width() - right, viewport()->height()), palette().window());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(right, 0, right, viewport()->height());
    }
    const std::vector<double>& breaks = pageBreaks();
    if (breaks.empty())
        return;
    QPen pen(QColor(0x80, 0x80, 0x80));
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    for (double y : breaks) {
        // The line is drawn one pixel above the new page's first line: a break at 104 with zoom 2
        // and scroll value 100 gives 208 - 100 - 1 = 107.
        const int vy = int(y * m_zoom) - dy - 1;
        if (vy < 0 || vy > viewport()->height())
            continue;
        p.drawLine(-dx, vy, width - dx, vy);
    }
}

// --- TxRuler ---------------------------------------------------------------------------------------

TxRuler::TxRuler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TXRuler1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Both values are already magnified pixels; leftOffsetPx is where the text begins, measured from
// the ruler's left edge.
void TxRuler::setTextWidth(int px, int leftOffsetPx)
{
    m_width = px;
    m_offset = leftOffsetPx;
    update();
}

// Affects only the spacing of the centimetre scale; width and indents arrive already scaled.
void TxRuler::setZoom(double factor)
{
    m_zoom = factor;
    update();
}

// leftPx and firstPx count from the left edge of the text, rightPx from its right edge inwards.
void TxRuler::setIndents(int leftPx, int firstPx, int rightPx)
{
    m_left = leftPx;
    m_first = firstPx;
    m_right = rightPx;
    update();
}

QSize TxRuler::sizeHint() const
{
    return QSize(m_width + m_offset, fontMetrics().height() + 10);
}

void TxRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect band(m_offset, 2, m_width, height() - 4);
    p.fillRect(band, Qt::white);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(band.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    p.setFont(f);
    // 567 twips per centimetre at 15 twips per pixel make 37.8 px at zoom 1.
    const double pxPerCm = 567.0 / kTxEditorTwipsPerPx * m_zoom;
    // Steps in half centimetres: odd steps get a tick, even ones the number of the full
    // centimetre. Step 1 lies 18 px and step 2, labelled 1, lies 37 px from the text's start.
    for (int halfCm = 1; halfCm * pxPerCm / 2 < m_width; ++halfCm) {
        const int x = m_offset + int(halfCm * pxPerCm / 2);
        if (halfCm % 2 == 0) {
            p.drawText(QRect(x - 10, band.top(), 20, band.height()), Qt::AlignCenter, QString::number(halfCm / 2));
        } else {
            p.drawLine(x, band.center().y() - 2, x, band.center().y() + 2);
        }
    }
    // The indents of the paragraph at the caret: first line above, left and right indent below.
    p.setBrush(palette().color(QPalette::Highlight));
    p.setPen(Qt::NoPen);
    const int xl = m_offset + m_left;
    const int xf = m_offset + m_first;
    p.drawPolygon(QPolygon({QPoint(xf - 4, band.top()), QPoint(xf + 4, band.top()), QPoint(xf, band.top() + 5)}));
    p.drawPolygon(QPolygon({QPoint(xl - 4, band.bottom()), QPoint(xl + 4, band.bottom()), QPoint(xl, band.bottom() - 5)}));
    const int xr = m_offset + m_width - m_right;
    p.drawPolygon(QPolygon({QPoint(xr - 4, band.bottom()), QPoint(xr + 4, band.bottom()), QPoint(xr, band.bottom() - 5)}));
}

// --- TxEditor --------------------------------------------------------------------------------------

TxEditor::TxEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_ruler = new TxRuler(this);
    layout->addWidget(m_ruler);

    m_partBar = new QWidget(this);
    m_partBar->setObjectName(QStringLiteral("TxPartBar"));
    m_partBar->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(m_partBar);
    bar->setContentsMargins(6, 2, 6, 2);
    m_partLabel = new QLabel(m_partBar);
    bar->addWidget(m_partLabel);
    for (int flag : {int(txMainText), int(txHeader), int(txFirstHeader), int(txFooter)}) {
        auto* b = new QToolButton(m_partBar);
        b->setText(txEditorPartName(flag));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setObjectName(QStringLiteral("TxPart%1").arg(flag));
        // A click toggles the checkable button by itself. SelectPart always ends in refreshParts,
        // which sets the check marks by m_selected again, even when the part could not be
        // selected.
        connect(b, &QToolButton::clicked, this, [this, flag] { SelectPart(flag); });
        bar->addWidget(b);
        m_partButtons.emplace_back(flag, b);
    }
    bar->addStretch();
    layout->addWidget(m_partBar);

    m_edit = new TxTextEdit(this);
    layout->addWidget(m_edit, 1);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_pageLabel = new QLabel(m_status);
    m_lineLabel = new QLabel(m_status);
    m_columnLabel = new QLabel(m_status);
    for (QLabel* l : {m_pageLabel, m_lineLabel, m_columnLabel}) {
        l->setMinimumWidth(90);
        m_status->addWidget(l);
    }
    m_hinweisLabel = new QLabel(m_status);
    m_hinweisLabel->setObjectName(QStringLiteral("TxHinweis"));
    // A permanent widget is not covered by the status bar's temporary messages.
    m_status->addPermanentWidget(m_hinweisLabel);
    layout->addWidget(m_status);

    connect(m_edit, &QTextEdit::cursorPositionChanged, this, [this] {
        updateStatus();
        updateRuler();
    });
    connect(m_edit, &QTextEdit::textChanged, this, [this] {
        // Replacing the shown document also reports a text change; m_loading keeps that from being
        // announced as an edit by the user.
        if (!m_loading)
            Q_EMIT changed();
        updateStatus();
    });
    // Comes last because it updates the view, the buttons, the labels and the ruler, which must
    // all exist by then.
    setDocument(nullptr);
}

void TxEditor::setHinweis(const QString& text)
{
    m_hinweisLabel->setText(text);
}

QString TxEditor::hinweis() const
{
    return m_hinweisLabel->text();
}

// Width between the page margins at zoom 1. Without a document a default page is assumed: (11906 -
// 2268) / 15 gives 643 px.
int TxEditor::textWidthPx() const
{
    if (!m_doc)
        return int(std::lround((11906 - 2 * 1134) / kTxEditorTwipsPerPx));
    return int(std::lround(std::max(1, m_doc->PageWidth - m_doc->PageMarginL - m_doc->PageMarginR) / kTxEditorTwipsPerPx));
}

// Height left for the main text on a page, after margins, headers and footer. Without a document
// it is 0, which means no page breaks.
int TxEditor::bodyHeightPx() const
{
    if (!m_doc)
        return 0;
    const double w = textWidthPx();
    // The taller of the two headers counts for every page, so all pages have the same body height.
    const double header = std::max(txEditorPartHeight(m_doc->Part(txHeader), w), txEditorPartHeight(m_doc->Part(txFirstHeader), w));
    const double footer = txEditorPartHeight(m_doc->Part(txFooter), w);
    const double height = (m_doc->PageHeight - m_doc->PageMarginT - m_doc->PageMarginB) / kTxEditorTwipsPerPx - header - footer;
    // At least 360 twips, or 24 px, remain even when margins and headers fill the page, so the
    // height stays positive and breaks can be computed.
    return int(std::max(height, 1440 / 4 / kTxEditorTwipsPerPx));
}

void TxEditor::setDocument(TxDocument* doc)
{
    // Announced while m_doc still refers to the old document, so that receivers find the part that
    // is being left.
    if (m_doc && m_selected != txMainText)
        Q_EMIT partDeactivated(m_selected);
    // Must be set before setPart is called, because textWidthPx() and bodyHeightPx() read the page
    // size from m_doc.
    m_doc = doc;
    m_selected = txMainText;
    m_loading = true;
    m_edit->setPart(doc ? &doc->Body() : nullptr, textWidthPx(), bodyHeightPx());
    m_loading = false;
    refreshParts();
    updateStatus();
    updateRuler();
}

TxPart* TxEditor::currentPart() const
{
    return m_doc ? m_doc->Part(m_selected) : nullptr;
}

// Switches the view to another part. If the document lacks it, the selection stays as it was and
// the result is false; choosing the current part again only refreshes the display.
bool TxEditor::SelectPart(int flag)
{
    if (!m_doc || !m_doc->Part(flag)) {
        refreshParts();
        return false;
    }
    if (flag != m_selected) {
        const int before = m_selected;
        // Leaving is announced before the switch and entering after it, so receivers see the
        // matching part in currentPart(). The main text triggers neither signal.
        if (before != txMainText)
            Q_EMIT partDeactivated(before);
        m_selected = flag;
        m_loading = true;
        // Only the main text is divided into pages; headers and footers get a page height of 0.
        m_edit->setPart(m_doc->Part(flag), textWidthPx(), flag == txMainText ? bodyHeightPx() : 0);
        m_loading = false;
        if (flag != txMainText)
            Q_EMIT partActivated(flag);
    }
    refreshParts();
    updateStatus();
    updateRuler();
    return true;
}

// Brings buttons, label and colour in line with the document and m_selected. The bar appears only
// when there is a header or footer to choose.
void TxEditor::refreshParts()
{
    bool any = false;
    for (auto& [flag, button] : m_partButtons) {
        const bool present = m_doc && m_doc->Part(flag);
        button->setVisible(present);
        button->setChecked(flag == m_selected);
        any = any || (present && flag != txMainText);
    }
    m_partBar->setVisible(any);
    QPalette pal = palette();
    if (m_selected != txMainText) {
        pal.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc8));
        m_partLabel->setText(txEditorPartName(m_selected) + QStringLiteral(" wird bearbeitet:"));
    } else {
        m_partLabel->setText(QStringLiteral("Bearbeiten:"));
    }
    m_partBar->setPalette(pal);
    // After a header or footer was edited, less or more room may remain for the body.
    // setPageHeight does nothing when the height is unchanged.
    if (m_doc && m_selected == txMainText)
        m_edit->setPageHeight(bodyHeightPx()); // the headers' heights decide the page
}

QStringList TxEditor::statusTexts() const
{
    return {m_pageLabel->text(), m_lineLabel->text(), m_columnLabel->text()};
}

// Page and line come from the view's page breaks; while a header or footer is edited the page
// display stays at 1/1.
void TxEditor::updateStatus()
{
    const QTextCursor c = m_edit->textCursor();
    const int pos = c.position();
    int page = 1;
    int pages = 1;
    if (m_selected == txMainText) {
        page = m_edit->pageOf(pos);
        pages = m_edit->pageCount();
    }
    // Serves when no laid-out line is available. Otherwise the column counts within the visual
    // line: position 25 in the block on a line starting at 20 is column 6.
    int column = c.positionInBlock() + 1;
    if (const QTextLayout* layout = c.block().layout()) {
        const QTextLine line = layout->lineForTextPosition(c.positionInBlock());
        if (line.isValid())
            column = c.positionInBlock() - line.textStart() + 1;
    }
    m_pageLabel->setText(QStringLiteral("Seite %1/%2").arg(page).arg(pages));
    m_lineLabel->setText(QStringLiteral("Zeile %1").arg(m_edit->lineOnPage(pos)));
    m_columnLabel->setText(QStringLiteral("Spalte %1").arg(column));
}

// Takes per cent, limited to 10 to 500, so 150 becomes a factor of 1.5. The ruler must follow, as
// its widths are magnified here and not by the view.
void TxEditor::setZoom(int percent)
{
    m_edit->setZoom(std::clamp(percent, 10, 500) / 100.0);
    updateRuler();
}

// Aligns the ruler with the text and shows the indents of the paragraph at the caret.
void TxEditor::updateRuler()
{
    const int margin = m_edit->part() ? int(std::ceil(m_edit->part()->document().documentMargin())) : 0;
    const double z = m_edit->zoom();
    m_ruler->setZoom(z);
    // The frame has the same width at any zoom, while the document margin is magnified with the
    // text.
    m_ruler->setTextWidth(int(std::lround(textWidthPx() * z)), m_edit->frameWidth() + int(std::lround(margin * z)));
    const QTextBlockFormat f = m_edit->textCursor().blockFormat();
    const int left = int(std::lround(IndentL(f) / kTxEditorTwipsPerPx * z));
    // The first line's indent is relative to the left one: 567 twips left and -567 for the first
    // line give 38 and 38 - 38 = 0 at zoom 1, a hanging indent.
    m_ruler->setIndents(left, left + int(std::lround(IndentT(f) / kTxEditorTwipsPerPx * z)),
                        int(std::lround(IndentR(f) / kTxEditorTwipsPerPx * z)));
}

} // namespace kovaro
