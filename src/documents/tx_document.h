#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace kovaro {

/// Stream types of text documents: what a load or save reads or writes.
enum TxStreamType : int {
    txPlainText = 1,
    txOwnFormat = 3, ///< ".TXM", the stored form of templates
    txHtml = 4,
    txRtf = 5,
    txDoc = 9,
    txPdf = 12, ///< written only
    txDocx = 13,
};

/// Field kinds and the groups a walk over the fields can be limited to.
inline constexpr int kTxFieldMerge = 0;
inline constexpr int kTxFieldLink = 1;
inline constexpr int kTxGroupAll = 0;
inline constexpr int kTxGroupLinks = 1536;
/// The edit attribute every inserted field gets: the user may delete it as a whole, never change a
/// part of it.
inline constexpr int kTxEditProtected = 25;

/// The parts of a page (`HeaderFooter` flags); 16 selects the main text for editing.
enum TxHeaderFooter : int { txHeader = 1, txFirstHeader = 2, txFooter = 4, txMainText = 16 };

/// The character-format properties that make a run of text a field.
enum TxFieldProperty : int {
    txFieldId = QTextFormat::UserProperty + 0x4b00,
    txFieldType,
    txFieldData,
    txFieldTypeData,
    txFieldEditAttr,
    txFieldChangeable,
};

/// Twips (1/1440 inch) in the pixels of 96 dpi that text formats measure lengths in.
[[nodiscard]] inline double twipsToFormat(int twips) { return twips / 15.0; }
[[nodiscard]] inline int formatToTwips(double pixels) { return int(std::lround(pixels * 15.0)); }

/// One text of a document (the main text, a header or the footer): a QTextDocument whose fields
/// are runs of characters carrying a field id in their character format. Positions are those of
/// the QTextDocument; a field covers [FieldStart, FieldEnd).
class TxPart
{
public:
    TxPart();
    ~TxPart();
    TxPart(const TxPart&) = delete;
    TxPart& operator=(const TxPart&) = delete;

    [[nodiscard]] QTextDocument& document() { return *m_doc; }
    [[nodiscard]] const QTextDocument& document() const { return *m_doc; }

    // --- Fields -----------------------------------------------------------------------------------
    /// Inserts a merge field showing `text` at `pos` (protected, not changeable) and makes it the
    /// current field. Returns its id; 0 when `pos` lies inside a protected field or the text is empty.
    int FieldInsert(int pos, const QString& text);
    /// The ids of all fields in text order.
    [[nodiscard]] std::vector<int> FieldIds() const;
    [[nodiscard]] bool FieldExists(int id) const { return FieldStart(id) >= 0; }
    [[nodiscard]] int FieldStart(int id) const; ///< -1 when there is no such field
    [[nodiscard]] int FieldEnd(int id) const;   ///< position after the last character; -1 when none
    [[nodiscard]] QString FieldText(int id) const;
    /// Replaces the text a field shows (the program's own change, allowed on protected fields),
    /// keeping its format. False when the field does not exist.
    bool SetFieldText(int id, const QString& text);
    [[nodiscard]] int FieldType(int id) const;
    [[nodiscard]] int FieldData(int id) const;
    [[nodiscard]] QString FieldTypeData(int id) const;
    [[nodiscard]] int FieldEditAttr(int id) const;
    [[nodiscard]] bool FieldChangeable(int id) const;
    void SetFieldType(int id, int type, const QString& typeData = {});
    void SetFieldData(int id, int data);
    void SetFieldEditAttr(int id, int attr);
    void SetFieldChangeable(int id, bool changeable);
    /// The field the position lies in: its characters or just behind its last one; 0 for none.
    [[nodiscard]] int FieldAt(int pos) const;
    /// The next field after `afterId` (0: from the start) in text order within `group`
    /// (kTxGroupAll, kTxGroupLinks); 0 when there is none.
    [[nodiscard]] int FieldNext(int afterId, int group) const;
    /// Removes a field with its text. False when it does not exist.
    bool FieldDelete(int id);
    /// Gives every merge field the text `text` returns for its field data, keeping its format, as
    /// SetFieldText does; other fields keep theirs. One walk over the text finds them all, for a
    /// serial run that refreshes every field of every letter.
    void SetMergeFieldTexts(const std::function<QString(int data)>& text);

    // --- The input position ---------------------------------------------------------------------
    void SetInputPos(int pos);
    [[nodiscard]] int InputPos() const { return m_inputPos; }
    /// The field at the input position; it may stand inside a field. 0 for none.
    [[nodiscard]] int FieldAtInputPos() const { return FieldAt(m_inputPos); }
    [[nodiscard]] int FieldCurrent() const { return m_fieldCurrent; }
    void SetFieldCurrent(int id) { m_fieldCurrent = id; }
    /// Deletes the current field. False when there is none.
    bool FieldDeleteCurrent();

    // --- Editing as the user does it --------------------------------------------------------------
    /// Whether replacing [from, to) keeps every protected field whole: it may remove whole fields
    /// or touch none, never change a part of one. An insertion (from == to) may not lie inside one.
    [[nodiscard]] bool EditAllowed(int from, int to) const;
    /// Typing at `pos`: refused inside a protected field; the text never joins a field.
    bool InsertText(int pos, const QString& text);
    /// Deleting [from, to): refused when it would change part of a protected field.
    bool RemoveText(int from, int to);

    // --- Pictures -----------------------------------------------------------------------------------
    /// Inserts a picture at `pos` in its natural size, embedded in the document under `name`.
    void InsertImage(int pos, const QImage& image, const QString& name);
    /// The picture a name in the document stands for, or a null image.
    [[nodiscard]] QImage Image(const QString& name) const;

    /// The plain text (stream type 1): the field texts included, pictures left out.
    [[nodiscard]] QString PlainText() const;

private:
    struct Span
    {
        int id;
        int start;
        int end;
    };
    [[nodiscard]] std::vector<Span> spans() const;
    [[nodiscard]] QTextCharFormat fieldFormat(int id) const;
    void mergeField(int id, const QTextCharFormat& change);

    std::unique_ptr<QTextDocument> m_doc;
    int m_inputPos = 0;
    int m_fieldCurrent = 0;
};

/// A text document: the main text, the optional header, first-page header and footer, and the
/// page in twips (A4 by default).
class TxDocument
{
public:
    TxDocument();
    ~TxDocument();
    TxDocument(TxDocument&&) noexcept;
    TxDocument& operator=(TxDocument&&) noexcept;

    [[nodiscard]] TxPart& Body() { return *m_body; }
    [[nodiscard]] const TxPart& Body() const { return *m_body; }
    /// The part of a `HeaderFooter` flag (txMainText: the body); nullptr when it is switched off.
    [[nodiscard]] TxPart* Part(int flag);
    [[nodiscard]] const TxPart* Part(int flag) const;
    [[nodiscard]] int HeaderFooter() const { return m_headerFooter; }
    /// Switches headers and footer on and off (an OR of the flags); a part switched off loses its text.
    void SetHeaderFooter(int flags);

    int PageWidth = 11906;
    int PageHeight = 16837;
    int PageMarginL = 1134;
    int PageMarginT = 1134;
    int PageMarginR = 1134;
    int PageMarginB = 1134;

    /// The plain text of the main text (stream type 1).
    [[nodiscard]] QString PlainText() const { return m_body->PlainText(); }
    /// Empties the document: text, headers and footer; the page stays.
    void Clear();

private:
    std::unique_ptr<TxPart> m_body;
    std::unique_ptr<TxPart> m_header;
    std::unique_ptr<TxPart> m_firstHeader;
    std::unique_ptr<TxPart> m_footer;
    int m_headerFooter = 0;
};

/// Keeps the parts of a document out of their undo history while it lives and lets them record
/// again afterwards, dropping the history from before. A serial run shows every recipient's values
/// in the letter: none of that is an edit the user would take back, and a history of it grows with
/// every letter.
class TxVerlaufPause
{
public:
    explicit TxVerlaufPause(TxDocument& doc);
    ~TxVerlaufPause();
    TxVerlaufPause(const TxVerlaufPause&) = delete;
    TxVerlaufPause& operator=(const TxVerlaufPause&) = delete;

private:
    QList<QPointer<QTextDocument>> m_pausiert;
};

// --- Paragraph and character formats in the units of the text control ---------------------------

/// Line spacing in percent of the single line.
void SetLineSpacing(QTextBlockFormat& format, int percent);
[[nodiscard]] int LineSpacing(const QTextBlockFormat& format);
/// Left indent and first-line indent in twips.
void SetIndentL(QTextBlockFormat& format, int twips);
void SetIndentT(QTextBlockFormat& format, int twips);
[[nodiscard]] int IndentL(const QTextBlockFormat& format);
[[nodiscard]] int IndentT(const QTextBlockFormat& format);
/// Right indent in twips.
[[nodiscard]] int IndentR(const QTextBlockFormat& format);
/// `BaseLine`: 40 raised, -40 lowered, 0 normal.
void SetBaseLine(QTextCharFormat& format, int baseLine);
[[nodiscard]] int BaseLine(const QTextCharFormat& format);

} // namespace kovaro
