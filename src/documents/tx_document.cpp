/*
 * Stores text in Qt documents and builds fields on top of them: a field is a run of characters
 * whose format carries an id, not an object of its own. No positions are cached, so spans() walks
 * the whole text whenever a field has to be found, and a cursor then makes the edit. The user's
 * typing and deleting ask EditAllowed first; the program's own changes, such as SetFieldText, do
 * not. TxDocument owns the body and the optional parts, TxVerlaufPause halts their undo recording
 * for a scope, and the free functions convert format units.
 */
#include "documents/tx_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <map>

namespace kovaro {

namespace {

/// Stands for the text of a field that shows nothing, so that the field keeps a place in the text.
constexpr QChar kEmptyFieldMark(0x200B);

// Takes the field identity out of a format copied from neighbouring text. The loop relies on the
// TxFieldProperty values being consecutive from txFieldId to txFieldChangeable; a property added
// outside that range would stay behind.
void clearFieldProperties(QTextCharFormat& format)
{
    for (int p = txFieldId; p <= txFieldChangeable; ++p)
        format.clearProperty(p);
}

bool isProtected(const QTextCharFormat& f)
{
    return f.intProperty(txFieldEditAttr) != 0 || !f.boolProperty(txFieldChangeable);
}

} // namespace

// --- TxPart -------------------------------------------------------------------------------------------

TxPart::TxPart() : m_doc(std::make_unique<QTextDocument>())
{
    m_doc->setUndoRedoEnabled(true);
}

TxPart::~TxPart() = default;

std::vector<TxPart::Span> TxPart::spans() const
{
    // A field consists of several fragments when its characters differ in format or it runs over
    // paragraphs. Fragments [10,14) and [14,20) with one id merge into the span [10,20); foreign
    // text between two fragments would lie inside the span too.
    std::map<int, Span> byId;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int id = fr.charFormat().intProperty(txFieldId);
            if (id == 0)
                continue;
            const int start = fr.position();
            const int end = start + fr.length();
            auto [pos, added] = byId.try_emplace(id, Span{id, start, end});
            if (!added) {
                pos->second.start = std::min(pos->second.start, start);
                pos->second.end = std::max(pos->second.end, end);
            }
        }
    std::vector<Span> out;
    out.reserve(byId.size());
    for (const auto& [id, s] : byId)
        out.push_back(s);
    std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    return out;
}

// The first fragment in text order speaks for the whole field. An unknown id gives an empty
// format, whose properties read as 0, false or an empty string.
QTextCharFormat TxPart::fieldFormat(int id) const
{
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().intProperty(txFieldId) == id)
                return it.fragment().charFormat();
    return {};
}

void TxPart::mergeField(int id, const QTextCharFormat& change)
{
    const int start = FieldStart(id);
    if (start < 0)
        return;
    QTextCursor c(m_doc.get());
    c.setPosition(start);
    c.setPosition(FieldEnd(id), QTextCursor::KeepAnchor);
    c.mergeCharFormat(change);
}

int TxPart::FieldInsert(int pos, const QString& text)
{
    if (text.isEmpty() || !EditAllowed(pos, pos))
        return 0;
    // The new id is one above the highest in this part: ids 1 and 4 give 5. Counting starts at 1
    // because 0 means no field.
    int id = 1;
    for (const Span& s : spans())
        id = std::max(id, s.id + 1);
    QTextCursor c(m_doc.get());
    c.setPosition(pos);
    QTextCharFormat f = c.charFormat();
    clearFieldProperties(f);
    f.setProperty(txFieldId, id);
    f.setProperty(txFieldType, kTxFieldMerge);
    f.setProperty(txFieldData, 0);
    f.setProperty(txFieldEditAttr, kTxEditProtected);
    f.setProperty(txFieldChangeable, false);
    c.insertText(text, f);
    m_fieldCurrent = id;
    return id;
}

std::vector<int> TxPart::FieldIds() const
{
    std::vector<int> ids;
    for (const Span& s : spans())
        ids.push_back(s.id);
    return ids;
}

int TxPart::FieldStart(int id) const
{
    for (const Span& s : spans())
        if (s.id == id)
            return s.start;
    return -1;
}

int TxPart::FieldEnd(int id) const
{
    for (const Span& s : spans())
        if (s.id == id)
            return s.end;
    return -1;
}

// selectedText separates paragraphs with U+2029, not with a line feed. The mark of an empty field
// is dropped, so such a field reads as an empty string.
QString TxPart::FieldText(int id) const
{
    const int start = FieldStart(id);
    if (start < 0)
        return {};
    QTextCursor c(m_doc.get());
    c.setPosition(start);
    c.setPosition(FieldEnd(id), QTextCursor::KeepAnchor);
    return c.selectedText().remove(kEmptyFieldMark);
}

bool TxPart::SetFieldText(int id, const QString& text)
{
    const int start = FieldStart(id);
    if (start < 0)
        return false;
    // Read before the insertion replaces the old characters, since the format exists only on them.
    // The whole new text takes the first character's format.
    const QTextCharFormat f = fieldFormat(id);
    QTextCursor c(m_doc.get());
    c.setPosition(start);
    c.setPosition(FieldEnd(id), QTextCursor::KeepAnchor);
    // Inserting nothing would delete the field, as no character would be left to carry its id.
    c.insertText(text.isEmpty() ? QString(kEmptyFieldMark) : text, f);
    return true;
}

// Type 0, which an unknown id reads as, is also kTxFieldMerge, so the type alone does not tell a
// missing field from a merge field; FieldExists does.
int TxPart::FieldType(int id) const { return fieldFormat(id).intProperty(txFieldType); }
int TxPart::FieldData(int id) const { return fieldFormat(id).intProperty(txFieldData); }
QString TxPart::FieldTypeData(int id) const { return fieldFormat(id).stringProperty(txFieldTypeData); }
int TxPart::FieldEditAttr(int id) const { return fieldFormat(id).intProperty(txFieldEditAttr); }
bool TxPart::FieldChangeable(int id) const { return fieldFormat(id).boolProperty(txFieldChangeable); }

void TxPart::SetFieldType(int id, int type, const QString& typeData)
{
    QTextCharFormat f;
    f.setProperty(txFieldType, type);
    f.setProperty(txFieldTypeData, typeData);
    mergeField(id, f);
}

void TxPart::SetFieldData(int id, int data)
{
    QTextCharFormat f;
    f.setProperty(txFieldData, data);
    mergeField(id, f);
}

void TxPart::SetFieldEditAttr(int id, int attr)
{
    QTextCharFormat f;
    f.setProperty(txFieldEditAttr, attr);
    mergeField(id, f);
}

void TxPart::SetFieldChangeable(int id, bool changeable)
{
    QTextCharFormat f;
    f.setProperty(txFieldChangeable, changeable);
    mergeField(id, f);
}

// A field's characters take precedence over another's end: with fields [5,8) and [8,12), position
// 8 belongs to the second field, and so does 12, which only the second loop finds.
int TxPart::FieldAt(int pos) const
{
    const std::vector<Span> all = spans();
    for (const Span& s : all)
        if (s.start <= pos && pos < s.end)
            return s.id;
    for (const Span& s : all)
        if (s.end == pos)
            return s.id;
    return 0;
}

// An unknown `afterId` ends the walk with 0 instead of restarting it. A group other than
// kTxGroupLinks lets all fields through.
int TxPart::FieldNext(int afterId, int group) const
{
    const std::vector<Span> all = spans();
    auto it = all.begin();
    if (afterId != 0) {
        it = std::find_if(all.begin(), all.end(), [&](const Span& s) { return s.id == afterId; });
        if (it == all.end())
            return 0;
        ++it;
    }
    for (; it != all.end(); ++it)
        if (group != kTxGroupLinks || FieldType(it->id) == kTxFieldLink)
            return it->id;
    return 0;
}

// Does not ask EditAllowed, since even a protected field may be removed whole. The current field
// is reset because FieldInsert may hand out the freed id again.
bool TxPart::FieldDelete(int id)
{
    const int start = FieldStart(id);
    if (start < 0)
        return false;
    QTextCursor c(m_doc.get());
    c.setPosition(start);
    c.setPosition(FieldEnd(id), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    if (m_fieldCurrent == id)
        m_fieldCurrent = 0;
    return true;
}

// Collects all positions before it edits, so `text` must not change this part. It is called from
// the last merge field to the first, but in text order when fields interleave, so its results
// should not depend on the order.
void TxPart::SetMergeFieldTexts(const std::function<QString(int data)>& text)
{
    struct Feld
    {
        int id;
        int start;
        int end;
        QTextCharFormat format; ///< that of its first character, as SetFieldText keeps it
    };
    std::map<int, Feld> byId;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            const int id = f.intProperty(txFieldId);
            if (id == 0)
                continue;
            const int start = fr.position();
            const int end = start + fr.length();
            // The walk runs forward, so the first fragment already gives the start and the format;
            // later ones can only extend the end.
            auto [pos, added] = byId.try_emplace(id, Feld{id, start, end, f});
            if (!added)
                pos->second.end = std::max(pos->second.end, end);
        }
    std::vector<const Feld*> felder;
    felder.reserve(byId.size());
    for (const auto& [id, feld] : byId)
        felder.push_back(&feld);
    std::sort(felder.begin(), felder.end(), [](const Feld* a, const Feld* b) { return a->start < b->start; });
    // From the last field to the first, so that a new text leaves the places of those before it
    // as they were found. Fields that interleave (no edit of ours makes them) go one at a time.
    for (size_t i = 1; i < felder.size(); ++i)
        if (felder[i - 1]->end > felder[i]->start) {
            for (const Feld* feld : felder)
                if (FieldType(feld->id) == kTxFieldMerge)
                    SetFieldText(feld->id, text(FieldData(feld->id)));
            return;
        }
    QTextCursor c(m_doc.get());
    // With fields at [0,3) and [10,15), rewriting the second first leaves [0,3) valid; the other
    // way round, a longer first text would move the second.
    for (auto it = felder.rbegin(); it != felder.rend(); ++it) {
        const Feld& feld = **it;
        if (feld.format.intProperty(txFieldType) != kTxFieldMerge)
            continue;
        const QString neu = text(feld.format.intProperty(txFieldData));
        c.setPosition(feld.start);
        c.setPosition(feld.end, QTextCursor::KeepAnchor);
        c.insertText(neu.isEmpty() ? QString(kEmptyFieldMark) : neu, feld.format);
    }
}

void TxPart::SetInputPos(int pos)
{
    // characterCount includes the final paragraph separator, so the last cursor position is one
    // less: an empty document counts 1 and allows only 0.
    m_inputPos = std::clamp(pos, 0, std::max(0, m_doc->characterCount() - 1));
    if (const int id = FieldAt(m_inputPos))
        m_fieldCurrent = id;
}

bool TxPart::FieldDeleteCurrent()
{
    return m_fieldCurrent != 0 && FieldDelete(m_fieldCurrent);
}

// For a protected field [5,9), inserting at 5 or 9 is allowed and at 7 refused; replacing [3,10)
// takes it whole and passes, while [6,12) cuts into it and fails.
bool TxPart::EditAllowed(int from, int to) const
{
    for (const Span& s : spans()) {
        if (!isProtected(fieldFormat(s.id)))
            continue;
        if (from == to) {
            if (s.start < from && from < s.end)
                return false;
        } else if (from < s.end && to > s.start && !(from <= s.start && to >= s.end)) {
            return false;
        }
    }
    return true;
}

bool TxPart::InsertText(int pos, const QString& text)
{
    if (!EditAllowed(pos, pos))
        return false;
    QTextCursor c(m_doc.get());
    c.setPosition(pos);
    // Right behind a field the cursor's format is that of the field's last character; with its
    // properties left in, the typed text would become part of the field.
    QTextCharFormat f = c.charFormat();
    clearFieldProperties(f);
    c.insertText(text, f);
    return true;
}

bool TxPart::RemoveText(int from, int to)
{
    if (!EditAllowed(from, to))
        return false;
    QTextCursor c(m_doc.get());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return true;
}

void TxPart::InsertImage(int pos, const QImage& image, const QString& name)
{
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(image.width());
    f.setHeight(image.height());
    QTextCursor c(m_doc.get());
    c.setPosition(pos);
    c.insertImage(f);
}

QImage TxPart::Image(const QString& name) const
{
    const QVariant v = m_doc->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.userType() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.userType() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return {};
}

QString TxPart::PlainText() const
{
    return m_doc->toPlainText().remove(kEmptyFieldMark).remove(QChar::ObjectReplacementCharacter);
}

// --- TxDocument ---------------------------------------------------------------------------------------

TxDocument::TxDocument() : m_body(std::make_unique<TxPart>()) {}
TxDocument::~TxDocument() = default;
// Moving hands over the part pointers and leaves the source without a body. Body() dereferences
// that pointer, so a moved-from document must be assigned or cleared before it is used again.
TxDocument::TxDocument(TxDocument&&) noexcept = default;
TxDocument& TxDocument::operator=(TxDocument&&) noexcept = default;

// Parts that are already not recording are left out, so that an inner pause does not switch
// recording on again while an outer one still lasts.
TxVerlaufPause::TxVerlaufPause(TxDocument& doc)
{
    for (int flag : {int(txMainText), int(txHeader), int(txFirstHeader), int(txFooter)}) {
        TxPart* part = doc.Part(flag);
        if (!part || !part->document().isUndoRedoEnabled())
            continue;
        part->document().setUndoRedoEnabled(false);
        m_pausiert << &part->document();
    }
}

TxVerlaufPause::~TxVerlaufPause()
{
    // A part switched off or replaced during the pause takes its QTextDocument with it; the
    // QPointer is null then.
    for (const QPointer<QTextDocument>& d : std::as_const(m_pausiert))
        if (d)
            d->setUndoRedoEnabled(true);
}

TxPart* TxDocument::Part(int flag)
{
    return const_cast<TxPart*>(std::as_const(*this).Part(flag));
}

const TxPart* TxDocument::Part(int flag) const
{
    switch (flag) {
    case txHeader:
        return m_header.get();
    case txFirstHeader:
        return m_firstHeader.get();
    case txFooter:
        return m_footer.get();
    case txMainText:
        return m_body.get();
    default:
        return nullptr;
    }
}

void TxDocument::SetHeaderFooter(int flags)
{
    // A part that stays on keeps its TxPart and its text. One switched off is destroyed, so
    // pointers to it obtained from Part become invalid.
    auto keep = [&](std::unique_ptr<TxPart>& part, int flag) {
        if (!(flags & flag))
            part.reset();
        else if (!part)
            part = std::make_unique<TxPart>();
    };
    keep(m_header, txHeader);
    keep(m_firstHeader, txFirstHeader);
    keep(m_footer, txFooter);
    m_headerFooter = flags & (txHeader | txFirstHeader | txFooter);
}

void TxDocument::Clear()
{
    // A new part also starts with input position and current field at 0; references obtained from
    // Body() before this are invalid.
    m_body = std::make_unique<TxPart>();
    SetHeaderFooter(0);
}

// --- Formats ------------------------------------------------------------------------------------------

void SetLineSpacing(QTextBlockFormat& format, int percent)
{
    format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
}

int LineSpacing(const QTextBlockFormat& format)
{
    return format.lineHeightType() == QTextBlockFormat::ProportionalHeight ? int(std::lround(format.lineHeight())) : 100;
}

// Formats measure in pixels of 15 twips each: 300 twips become 20, and reading back rounds to
// whole twips.
void SetIndentL(QTextBlockFormat& format, int twips) { format.setLeftMargin(twipsToFormat(twips)); }
void SetIndentT(QTextBlockFormat& format, int twips) { format.setTextIndent(twipsToFormat(twips)); }
int IndentL(const QTextBlockFormat& format) { return formatToTwips(format.leftMargin()); }
int IndentT(const QTextBlockFormat& format) { return formatToTwips(format.textIndent()); }
int IndentR(const QTextBlockFormat& format) { return formatToTwips(format.rightMargin()); }

// Only the sign counts: a `baseLine` of 10 is read back by BaseLine as 40.
void SetBaseLine(QTextCharFormat& format, int baseLine)
{
    format.setVerticalAlignment(baseLine > 0   ? QTextCharFormat::AlignSuperScript
                                : baseLine < 0 ? QTextCharFormat::AlignSubScript
                                               : QTextCharFormat::AlignNormal);
}

int BaseLine(const QTextCharFormat& format)
{
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return 40;
    case QTextCharFormat::AlignSubScript:
        return -40;
    default:
        return 0;
    }
}

} // namespace kovaro
