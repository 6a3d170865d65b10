/*
 * Turns a text document, or one part of it, into RTF bytes and recognises RTF input. The writer
 * goes through headers, footer and body first, and while doing so collects the fonts, colours and
 * lists it meets; only then does it write the tables and put the collected content behind them. A
 * part is walked frame by frame, down to tables, paragraphs and runs, and each step returns its
 * own piece of RTF. The numbers in the content are positions in the shared tables, so entries may
 * only be appended while a writer is at work. One writer object serves one call.
 */
#include "documents/rtf_format.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <map>

namespace kovaro {

namespace {

/// Twips of a length that text formats give in pixels of 96 dpi.
int twips(double pixels) { return formatToTwips(pixels); }

/// The number format of a list level (`\levelnfc`) and its level text.
struct ListStyleCode
{
    // Roman and letter styles have a number of their own here; the default branch of listStyleCode
    // gives every remaining style the bullet code 23.
    int nfc;
    bool bullet;
};

ListStyleCode listStyleCode(QTextListFormat::Style s)
{
    // A style without a case, such as disc, circle or square, becomes a bullet, so a caller gets a
    // usable code for any value.
    switch (s) {
    case QTextListFormat::ListDecimal:
        return {0, false};
    case QTextListFormat::ListUpperRoman:
        return {1, false};
    case QTextListFormat::ListLowerRoman:
        return {2, false};
    case QTextListFormat::ListUpperAlpha:
        return {3, false};
    case QTextListFormat::ListLowerAlpha:
        return {4, false};
    default:
        return {23, true};
    }
}

class RtfWriter
{
public:
    // The document is borrowed and must outlive the writer. Null means that a single part is
    // written without page setup, headers and footers.
    explicit RtfWriter(const TxDocument* doc) : m_doc(doc) {}

    QByteArray write(const TxPart& body)
    {
        // Tables first: the body and every header know their fonts, colours and lists only after
        // they were written, so the parts are written into buffers of their own.
        QByteArray content;
        // A copy, because part() replaces m_defaultFont with the font of each part it writes,
        // while the document defaults further down need the body's font.
        const QFont bodyFont = body.document().defaultFont();
        m_defaultFont = bodyFont;
        // Basis for percentage and evenly divided table columns. Without a document there are no
        // margins to subtract, so a fixed width stands in.
        m_textWidth = m_doc ? m_doc->PageWidth - m_doc->PageMarginL - m_doc->PageMarginR : 9638;
        // Registered before anything else so that the body's default font gets index 0, which
        // \deff0 and \defchp refer to.
        fontIndex(m_defaultFont.family());
        if (m_doc) {
            content += "\\paperw" + QByteArray::number(m_doc->PageWidth) + "\\paperh" +
                       QByteArray::number(m_doc->PageHeight) + "\\margl" + QByteArray::number(m_doc->PageMarginL) +
                       "\\margr" + QByteArray::number(m_doc->PageMarginR) + "\\margt" +
                       QByteArray::number(m_doc->PageMarginT) + "\\margb" + QByteArray::number(m_doc->PageMarginB);
            // The same page values once more as section properties, which have keywords of their
            // own in RTF; a change to one group has to be made in the other as well.
            content += "\\sectd\\pgwsxn" + QByteArray::number(m_doc->PageWidth) + "\\pghsxn" +
                       QByteArray::number(m_doc->PageHeight) + "\\marglsxn" + QByteArray::number(m_doc->PageMarginL) +
                       "\\margrsxn" + QByteArray::number(m_doc->PageMarginR) + "\\margtsxn" +
                       QByteArray::number(m_doc->PageMarginT) + "\\margbsxn" + QByteArray::number(m_doc->PageMarginB);
            // Looked up before the headers because \titlepg belongs to the section properties.
            // Without that keyword a reader ignores \headerf and \footerf.
            const TxPart* first = m_doc->Part(txFirstHeader);
            if (first)
                content += "\\titlepg";
            content += '\n';
            if (const TxPart* h = m_doc->Part(txHeader))
                content += "{\\header " + part(*h) + "}\n";
            if (first)
                content += "{\\headerf " + part(*first) + "}\n";
            if (const TxPart* f = m_doc->Part(txFooter)) {
                // Written once and used up to twice, so both footers have identical bytes.
                const QByteArray footer = part(*f);
                content += "{\\footer " + footer + "}\n";
                // With a first-page header the first page has footers of its own in RTF; ours is
                // the same on every page.
                if (first)
                    content += "{\\footerf " + footer + "}\n";
            }
        }
        // The body comes last among the parts. From here on the font, colour and list tables are
        // complete.
        content += part(body);

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
        out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + text(m_fonts[i]) + ";}";
        // The semicolon right after \colortbl is the empty entry 0, the automatic colour. The
        // first collected colour is therefore number 1, as colorIndex returns it.
        out += "}\n{\\colortbl;";
        for (const QColor& c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\n";
        // Both tables use position + 1 as their number: \ls3 in a paragraph leads to override 3,
        // which leads to list id 3, the entry m_lists[2].
        if (!m_lists.empty()) {
            out += "{\\*\\listtable";
            for (size_t i = 0; i < m_lists.size(); ++i)
                out += listDefinition(int(i) + 1, m_lists[i].style);
            out += "}\n{\\*\\listoverridetable";
            for (size_t i = 0; i < m_lists.size(); ++i)
                out += "{\\listoverride\\listid" + QByteArray::number(int(i) + 1) + "\\listoverridecount0\\ls" +
                       QByteArray::number(int(i) + 1) + '}';
            out += "}\n";
        }
        // Uses the saved body font, since m_defaultFont may meanwhile belong to another part. A
        // font sized in pixels reports -1 points and falls back to 24 half points.
        out += "{\\*\\defchp \\f0\\fs" + QByteArray::number(halfPoints(bodyFont.pointSizeF())) + "}\n";
        out += "{\\*\\generator Kovaro;}\n";
        out += content;
        out += "}\n";
        return out;
    }

private:
    // The pointer only identifies the list; the style is noted when the list is first met, so the
    // list table can be written without going back to the text.
    struct ListEntry
    {
        const QTextList* list;
        QTextListFormat::Style style;
    };

    // RTF counts font sizes in half points: 10.5 pt becomes 21. A size of zero or below counts as
    // unset and gives 24, which is 12 pt.
    static int halfPoints(double pt) { return pt > 0 ? int(std::lround(pt * 2)) : 24; }

    // Describes nine levels, all in the same style, because a paragraph may refer to any \ilvl
    // from 0 to 8. Only indent and placeholder differ between the levels.
    QByteArray listDefinition(int id, QTextListFormat::Style style) const
    {
        QByteArray d = "{\\list\\listtemplateid" + QByteArray::number(id) + "\\listsimple";
        for (int level = 0; level < 9; ++level) {
            const ListStyleCode code = listStyleCode(style);
            d += "{\\listlevel\\levelnfc" + QByteArray::number(code.nfc) + "\\levelnfcn" + QByteArray::number(code.nfc) +
                 "\\leveljc0\\levelstartat1\\levelfollow0";
            // The level text starts with its length as a hex byte. A bullet has length 1 and no
            // number in it. A numbered level has length 2, the placeholder for its own level and a
            // full stop, and \levelnumbers says that the placeholder stands at position 1.
            if (code.bullet)
                d += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
            else
                d += "{\\leveltext\\'02\\'0" + QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}";
            // Level 0 is indented by 360 twips, level 2 by 1080, with the marker hanging 360 to
            // the left. paragraphFormat uses the same formula for list paragraphs without an
            // indent of their own.
            d += "\\fi-360\\li" + QByteArray::number(360 * (level + 1)) + '}';
        }
        d += "{\\listname ;}\\listid" + QByteArray::number(id) + '}';
        return d;
    }

    // Looks the family up and appends it when it is new. The returned position is the \f number,
    // so the list must not be sorted or shortened afterwards.
    int fontIndex(const QString& family)
    {
        int i = int(m_fonts.indexOf(family));
        if (i < 0) {
            i = int(m_fonts.size());
            m_fonts.append(family);
        }
        return i;
    }

    // Returns a number starting at 1, as entry 0 of the colour table is the automatic colour. The
    // comparison uses rgb(), which leaves out transparency, so two colours that differ only in
    // that share one entry.
    int colorIndex(const QColor& c)
    {
        const QColor rgb = c.toRgb();
        for (int i = 0; i < m_colors.size(); ++i)
            if (m_colors[i].rgb() == rgb.rgb())
                return i + 1;
        m_colors.append(rgb);
        return int(m_colors.size());
    }

    // Identifies a list by its object, so two separate lists of the same style get separate
    // numbers and each counts from its own start. The result starts at 1 and serves as \ls.
    int listIndex(const QTextList* l)
    {
        for (size_t i = 0; i < m_lists.size(); ++i)
            if (m_lists[i].list == l)
                return int(i) + 1;
        m_lists.push_back({l, l->format().style()});
        return int(m_lists.size());
    }

    /// RTF text: the three special characters escaped, ASCII as it is, everything else as `\u`
    /// with the Windows-1252 byte (or "?") for readers that do not know `\u`.
    static QByteArray text(const QString& s)
    {
        QByteArray out;
        QStringEncoder cp1252("windows-1252");
        for (const QChar ch : s) {
            const ushort u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == 0x2028 || u == '\n') {
                // U+2028 is what Qt keeps in a paragraph for a manual line break; a plain newline
                // is treated alike. The blank after the keyword ends it and is not shown.
                out += "\\line ";
            } else if (u == 0x0C) {
                out += "\\page ";
            } else if (u == 0xA0) {
                out += "\\~";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u < 0x20) {
                // Other control characters have no meaning in RTF text and are dropped.
                continue;
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + "\\'";
                QByteArray fallback = cp1252.encode(QString(ch));
                if (cp1252.hasError() || fallback.size() != 1 || uchar(fallback[0]) < 0x80) {
                    cp1252.resetState();
                    fallback = "?";
                    out.chop(2);
                    out += ' ';
                    out += '?';
                } else {
                    out += QByteArray::number(uchar(fallback[0]), 16).rightJustified(2, '0');
                }
            }
        }
        return out;
    }

    // Builds the complete look of a run, starting from \plain, so nothing carries over from the
    // run before. Fonts and colours are entered in the tables on the way, which is why this has to
    // run before the tables are written.
    QByteArray charFormat(const QTextCharFormat& f)
    {
        QByteArray out = "\\plain";
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? m_defaultFont.family() : families.first();
        out += "\\f" + QByteArray::number(fontIndex(family));
        // A run without a size of its own takes the default of the part being written, which
        // part() has put into m_defaultFont.
        const double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : m_defaultFont.pointSizeF();
        out += "\\fs" + QByteArray::number(halfPoints(size));
        // RTF knows only bold or not, so every weight from DemiBold upwards counts as bold.
        if (f.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (f.fontItalic())
            out += "\\i";
        if (f.fontUnderline())
            out += "\\ul";
        if (f.fontStrikeOut())
            out += "\\strike";
        const int base = BaseLine(f);
        if (base > 0)
            out += "\\super";
        else if (base < 0)
            out += "\\sub";
        // The property can be present with an empty brush. In that case no colour is written and
        // the reader's automatic colour applies.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            out += "\\chcbpat" + QByteArray::number(colorIndex(f.background().color()));
        // Ends the last keyword. Without the blank, text beginning with a digit or letter would be
        // read as part of it.
        out += ' ';
        return out;
    }

    // Writes everything that precedes the runs of a paragraph. \pard clears what the previous
    // paragraph set, so only values that differ from RTF's defaults need to follow. A frame is
    // given if the paragraph stands in a text frame, otherwise it is null.
    QByteArray paragraphFormat(const QTextBlock& b, int tableDepth, const QTextFrameFormat* frame)
    {
        const QTextBlockFormat f = b.blockFormat();
        QByteArray out = "\\pard\\plain";
        if (tableDepth > 0)
            out += "\\intbl";
        // RTF has no frame object here: each paragraph of the frame carries the frame's size and
        // its anchoring to paragraph and column.
        if (frame)
            out += "\\absw" + QByteArray::number(twips(frame->width().rawValue())) + "\\absh" +
                   QByteArray::number(twips(frame->height().rawValue())) + "\\pvpara\\phcol";
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            out += "\\qr";
        else if (a & Qt::AlignHCenter)
            out += "\\qc";
        else if (a & Qt::AlignJustify)
            out += "\\qj";
        else
            out += "\\ql";
        int left = IndentL(f);
        int first = IndentT(f);
        if (const QTextList* l = b.textList()) {
            const int ls = listIndex(l);
            // Qt counts list indents from 1, \ilvl counts from 0. An indent of 0 is kept at level
            // 0 instead of becoming -1.
            const int level = std::max(0, l->format().indent() - 1);
            out += "\\ls" + QByteArray::number(ls) + "\\ilvl" + QByteArray::number(level);
            // Only when neither indent is set does the level's own indent apply: level 1 gets 720
            // twips on the left and -360 for the first line, as in the list table. An indent set
            // by the user wins.
            if (left == 0 && first == 0) {
                left = 360 * (level + 1);
                first = -360;
            }
        }
        if (left)
            out += "\\li" + QByteArray::number(left);
        if (first)
            out += "\\fi" + QByteArray::number(first);
        if (f.rightMargin() > 0)
            out += "\\ri" + QByteArray::number(twips(f.rightMargin()));
        if (f.topMargin() > 0)
            out += "\\sb" + QByteArray::number(twips(f.topMargin()));
        if (f.bottomMargin() > 0)
            out += "\\sa" + QByteArray::number(twips(f.bottomMargin()));
        const int spacing = LineSpacing(f);
        // The spacing is a percentage and 240 is a single line: 150 gives \sl360. \slmult1 makes
        // it a multiple of the line height instead of a fixed distance.
        if (spacing != 100 && spacing > 0)
            out += "\\sl" + QByteArray::number(240 * spacing / 100) + "\\slmult1";
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out += "\\pagebb";
        out += ' ';
        if (const QTextList* l = b.textList()) {
            // The number or bullet as text for readers that do not know list tables.
            const QString marker = l->format().style() == QTextListFormat::ListDecimal
                                       ? QString::number(l->itemNumber(b) + 1) + QLatin1Char('.')
                                       : QString(QChar(0x2022));
            out += "{\\listtext\\pard\\plain " + text(marker) + "\\tab}";
        }
        return out;
    }

    // Returns the picture as a hex dump inside the RTF, or nothing if it cannot be decoded. JPEG
    // and PNG data is passed on unchanged, which avoids a second loss of quality; anything else is
    // encoded as PNG.
    QByteArray image(const TxPart& part, const QTextImageFormat& f)
    {
        const QVariant v = part.document().resource(QTextDocument::ImageResource, QUrl(f.name()));
        QByteArray bytes;
        QByteArray kind = "\\pngblip";
        QImage img;
        if (v.userType() == QMetaType::QByteArray) {
            bytes = v.toByteArray();
            img = QImage::fromData(bytes);
            // The leading bytes decide, not the file name. Clearing the data of another format
            // leads to the PNG encoding below, for which img has already been decoded.
            if (bytes.startsWith("\xFF\xD8"))
                kind = "\\jpegblip";
            else if (!bytes.startsWith("\x89PNG"))
                bytes.clear();
        } else {
            img = part.Image(f.name());
        }
        if (img.isNull())
            return {};
        if (bytes.isEmpty()) {
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            kind = "\\pngblip";
        }
        // The size set in the text wins, each side on its own; a side without one takes the
        // picture's pixel count.
        const double w = f.width() > 0 ? f.width() : img.width();
        const double h = f.height() > 0 ? f.height() : img.height();
        // \picw and \pich give the pixels of the data, the goal values the size to show in twips.
        // The name goes into a group marked with \*, which readers that do not know it skip.
        QByteArray out = "{\\*\\shppict{\\pict" + kind + "\\picw" + QByteArray::number(img.width()) + "\\pich" +
                         QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(twips(w)) +
                         "\\pichgoal" + QByteArray::number(twips(h)) + "{\\*\\kvbild " + text(f.name()) + "}\n";
        const QByteArray hex = bytes.toHex();
        // Breaks the dump after 128 hex digits, that is 64 bytes a line; line ends within it carry
        // no meaning in RTF.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + '\n';
        out += "}}";
        return out;
    }

    // Writes an instruction for other programs, a private group with the field's own values, and
    // the visible result. The result has one look throughout, that of the field's first fragment.
    QByteArray field(const TxPart& part, int id, const QTextFragment& first, QString shown)
    {
        const int type = part.FieldType(id);
        QByteArray inst;
        if (type == kTxFieldLink) {
            inst = " HYPERLINK \"" + text(part.FieldTypeData(id)) + "\" ";
        } else {
            // The merge field is named after its shown text without zero-width spaces, guillemets
            // and quotes: «Name» becomes Name. A quote left in would end the quoted name in the
            // instruction too early.
            QString name = shown;
            name.remove(QChar(0x200B)).remove(QChar(0xAB)).remove(QChar(0xBB)).remove(QLatin1Char('"'));
            inst = " MERGEFIELD \"" + text(name.trimmed()) + "\" \\\\* MERGEFORMAT ";
        }
        // Order of the four numbers: type, data, edit attribute, changeable as 1 or 0. Since they
        // have no labels, the order is part of the format.
        QByteArray out = "{\\field{\\*\\fldinst " + inst + "}{\\*\\kvfeld " + QByteArray::number(type) + ' ' +
                         QByteArray::number(part.FieldData(id)) + ' ' + QByteArray::number(part.FieldEditAttr(id)) +
                         ' ' + QByteArray::number(part.FieldChangeable(id) ? 1 : 0) + "}";
        out += "{\\fldrslt{" + charFormat(first.charFormat()) + text(shown) + "}}}";
        return out;
    }

    // Writes the paragraph's settings and then its runs. Neighbouring fragments with the same
    // field id are gathered and written as one field, because Qt splits a field wherever its
    // formatting changes.
    QByteArray block(const TxPart& part, const QTextBlock& b, int tableDepth, const QTextFrameFormat* frame)
    {
        QByteArray out = paragraphFormat(b, tableDepth, frame);
        // 0 means that no field is open, the same value that a fragment without a field id
        // reports.
        int openField = 0;
        QTextFragment fieldFirst;
        QString fieldText;
        auto closeField = [&] {
            if (openField)
                out += field(part, openField, fieldFirst, fieldText);
            openField = 0;
            fieldText.clear();
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            const int id = f.intProperty(txFieldId);
            // Also fires on the change from a field to plain text, so the gathered field is
            // written before the text that follows it and the order is kept.
            if (id != openField)
                closeField();
            if (id) {
                if (!openField) {
                    openField = id;
                    fieldFirst = fr;
                }
                fieldText += fr.text();
                continue;
            }
            if (f.isImageFormat()) {
                out += image(part, f.toImageFormat());
                continue;
            }
            out += '{' + charFormat(f) + text(fr.text()) + '}';
        }
        // A field at the end of the paragraph has no following fragment that would close it.
        closeField();
        return out;
    }

    // Writes the paragraphs, frames and tables between two positions, calling itself for frames. A
    // tableDepth above 0 means cell content, where \par goes between paragraphs and table()
    // supplies the closing \cell; outside tables each paragraph gets its own \par.
    QByteArray items(const TxPart& part, QTextFrame::iterator it, const QTextFrame::iterator& end, int tableDepth,
                     const QTextFrameFormat* frame)
    {
        QByteArray out;
        bool firstItem = true;
        for (; it != end; ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(f)) {
                    out += table(part, *t);
                } else {
                    // A local copy that lives until the inner call has returned, so the pointer to
                    // it stays valid for all paragraphs of the frame.
                    const QTextFrameFormat ff = f->frameFormat();
                    out += items(part, f->begin(), f->end(), tableDepth, &ff);
                }
                continue;
            }
            // A cell's paragraphs end with \cell (the last) or \par (the others).
            if (!firstItem)
                out += tableDepth > 0 ? "\\par\n" : "";
            out += block(part, it.currentBlock(), tableDepth, frame);
            if (tableDepth == 0)
                out += "\\par\n";
            firstItem = false;
        }
        return out;
    }

    // Writes each row as a definition of its cells followed by their contents. Both loops run over
    // every grid column, merged or not, because the number of \cellx and \cell must agree.
    QByteArray table(const TxPart& part, QTextTable& t)
    {
        const QTextTableFormat tf = t.format();
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        std::vector<int> right(t.columns());
        int x = 0;
        // Collects right edges, not widths, since \cellx is measured from the table's left side.
        // With a text width of 9638 and two columns without constraints the edges are 4819 and
        // 9638; a column of 25 percent takes 2410.
        for (int c = 0; c < t.columns(); ++c) {
            int w = m_textWidth / std::max(1, t.columns());
            if (c < widths.size()) {
                const QTextLength& l = widths[c];
                if (l.type() == QTextLength::PercentageLength)
                    w = int(std::lround(l.rawValue() * m_textWidth / 100.0));
                else if (l.type() == QTextLength::FixedLength)
                    w = twips(l.rawValue());
            }
            x += w;
            right[c] = x;
        }
        // A thin border must not round down to 0, as 0 means no border in the check below.
        const int border = tf.border() > 0 ? std::max(1, twips(tf.border())) : 0;
        QByteArray out;
        for (int r = 0; r < t.rows(); ++r) {
            const QByteArray pad = QByteArray::number(twips(tf.cellPadding()));
            QByteArray row = "\\trowd\\trgaph" + pad + "\\trleft0\\trpaddl" + pad + "\\trpaddr" + pad + "\\trpaddt" + pad +
                             "\\trpaddb" + pad + "\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
            for (int c = 0; c < t.columns(); ++c) {
                // For a position covered by a merged cell Qt returns the merged cell itself, so
                // comparing its row and column with r and c shows whether this is its start or a
                // continuation.
                const QTextTableCell cell = t.cellAt(r, c);
                if (cell.row() != r && cell.column() == c)
                    row += "\\clvmrg";
                else if (cell.row() == r && cell.column() == c && cell.rowSpan() > 1)
                    row += "\\clvmgf";
                // Independent of the vertical marks above: a cell two rows high and two columns
                // wide begins its horizontal merge anew in the second row.
                if (cell.column() != c)
                    row += "\\clmrg";
                else if (cell.columnSpan() > 1)
                    row += "\\clmgf";
                const QTextCharFormat cf = cell.format();
                if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                    row += "\\clcbpat" + QByteArray::number(colorIndex(cf.background().color()));
                if (border)
                    for (const char* side : {"t", "l", "b", "r"})
                        row += QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" + QByteArray::number(border);
                row += "\\cellx" + QByteArray::number(right[c]) + '\n';
            }
            for (int c = 0; c < t.columns(); ++c) {
                const QTextTableCell cell = t.cellAt(r, c);
                // Content is written only at the merged cell's top left position. The covered
                // positions get an empty paragraph, otherwise the text would appear once for each
                // of them.
                if (cell.row() == r && cell.column() == c)
                    row += items(part, cell.begin(), cell.end(), 1, nullptr);
                else
                    row += "\\pard\\plain\\intbl ";
                row += "\\cell\n";
            }
            out += row + "\\row\n";
        }
        return out;
    }

    // Writes one header, footer or body and leaves its font behind in m_defaultFont, so parts have
    // to be written one after the other, never nested.
    QByteArray part(const TxPart& p)
    {
        // Runs without a font of their own show the default font of their text, which for a
        // header may differ from the main text's.
        m_defaultFont = p.document().defaultFont();
        const QTextFrame* root = p.document().rootFrame();
        QByteArray out = items(p, root->begin(), root->end(), 0, nullptr);
        // Every paragraph ends with \par; the last one of a part ends the part instead.
        if (out.endsWith("\\par\n"))
            out.chop(5);
        return out;
    }

    const TxDocument* m_doc;
    // Default font of the part being written, not of the whole document.
    QFont m_defaultFont;
    int m_textWidth = 9638;
    // These three tables grow during the walk and are shared by all parts, so a header and the
    // body use the same numbers.
    QStringList m_fonts;
    QList<QColor> m_colors;
    std::vector<ListEntry> m_lists;
};

} // namespace

QByteArray WriteRtf(const TxDocument& doc)
{
    return RtfWriter(&doc).write(doc.Body());
}

// For a piece of text on its own: no page size, headers or footers, and table widths are worked
// out from the fallback text width.
QByteArray WriteRtf(const TxPart& part)
{
    return RtfWriter(nullptr).write(part);
}

bool IsRtf(const QByteArray& bytes)
{
    // Blanks and line ends before the opening brace are tolerated. Empty or too short data yields
    // a shorter piece and therefore false.
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

} // namespace kovaro
