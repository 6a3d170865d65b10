/*
 * Turns RTF bytes into a TxDocument in two passes. Parsing walks the bytes with a stack of group
 * states and collects paragraphs, table rows and pictures in plain buffers, one for each text
 * part; building then writes these buffers into Qt documents through cursors. What a closing brace
 * must undo lives in State, while what outlasts a group (font, colour and list tables, fields, the
 * current picture) lives in the reader. The plain-text function takes the same way first and turns
 * to a separate, more tolerant scanner when the reader throws.
 */
#include "documents/rtf_format.h"
#include "documents/tx_formatierung.h"
#include "documents/txm_format.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kovaro {

namespace {

const char* const kNotRtf = "Die Datei ist kein RTF-Dokument.";
const char* const kDamagedRtf = "Das RTF-Dokument ist beschädigt und kann nicht geladen werden.";

/// Groups nested deeper than this are refused: no document needs them, and they would only let a
/// broken file use up the stack.
constexpr int kMaxDepth = 400;
constexpr int kMaxTableCells = 10000;

/// A length in twips held to what a stored document can take: a document read from RTF must save,
/// however far its indents or spacing reach.
int heldLength(int twips)
{
    return std::clamp(twips, -kTxmMaxLengthTwips, kTxmMaxLengthTwips);
}

// A stretch of text sharing one format and one field, or a single picture. A non-null image marks
// the second kind; width and height (pixels) count only there.
struct Run
{
    QString text;
    QTextCharFormat format;
    QImage image;
    QString imageName;
    double width = 0;
    double height = 0;
    int field = 0; ///< index + 1 into the reader's fields; 0 for plain text
};

// Serves in two halves: the State's copy carries the properties, the PartBuf's copy carries the
// runs read so far. endParagraph() joins them into a complete paragraph.
struct Para
{
    QTextBlockFormat format;
    int ls = 0;
    int level = 0;
    int pn = 0; ///< older list marks: 1 bullets, 2 numbers
    bool inTable = false;
    // In twips; above 0 the paragraph is a positioned one, and fillItems() puts it into a text
    // frame.
    int frameW = 0;
    int frameH = 0;
    bool hasIndentL = false;
    bool hasIndentT = false;
    std::vector<Run> runs;
};

// Layout of one table cell, gathered from the words that precede its \cellx. right is the position
// of the cell's right edge in twips, not its width, and background is an index into the colour
// table.
struct CellDef
{
    int right = 0;
    bool mergeFirst = false;
    bool merged = false;
    bool vMergeFirst = false;
    bool vMerged = false;
    int background = 0;
    bool border = false;
};

// defs comes from \cellx and cells from \cell, so a careless file can give them different lengths.
// fillTable() takes the greater one and checks each index against both.
struct Row
{
    std::vector<CellDef> defs;
    std::vector<std::vector<Para>> cells;
    int gap = 0;
};

struct Table
{
    std::vector<Row> rows;
};

// Holds either a paragraph or a table, with the other one empty. The order of the items is the
// order in the text.
struct Item
{
    std::optional<Para> para;
    std::optional<Table> table;
};

/// One text being read (main text, header, footer) and what is pending in it.
struct PartBuf
{
    std::vector<Item> items;
    // Only the runs matter here; the properties are taken from the State when the paragraph ends.
    Para cur;
    std::vector<Para> cell;
    Row row;
    // True while the last item is a table that the next \row may extend. A paragraph outside the
    // table ends it, so two tables with text between them stay separate.
    bool tableOpen = false;
};

// instruction collects the text of \fldinst and kv that of \kvfeld. hasResult tells whether the
// field brought text or a picture of its own, which decides if finishField() has to add a
// placeholder.
struct FieldInfo
{
    QString instruction;
    QString kv;
    bool hasResult = false;
};

// What a group's content is meant for. Inner groups inherit it with the copied State, so that a
// skipped group skips whatever is nested in it.
enum class Dest {
    Text,
    Skip,
    FontTable,
    ColorTable,
    ListTable,
    ListOverride,
    Pict,
    FieldInst,
    KvField,
    KvImageName,
    Pn,
};

// The settings in force inside one group. Each inner brace pushes a copy and the closing brace
// drops it, which is how formatting set in a group ends with that group.
struct State
{
    Dest dest = Dest::Text;
    QTextCharFormat chr;
    int font = -1;
    Para para; ///< paragraph properties (runs unused)
    int uc = 1;
    int field = 0;
    PartBuf* part = nullptr;
    // These three mark the group in which \pict, \field or a header or footer word stood. parse()
    // clears them in the copies for inner groups, so closeGroup() finishes the thing once, at its
    // own brace.
    bool opensPict = false;
    bool opensField = false;
    bool opensPart = false;
    // Inside \defchp, \f and \fs set the document's default font and size.
    bool defChp = false;
};

struct Picture
{
    // Picture data comes as hex digits or as raw bytes after \bin; finishPicture() prefers the raw
    // bytes when there are any.
    QByteArray hex;
    QByteArray binary;
    int wGoal = 0;
    int hGoal = 0;
    int w = 0;
    int h = 0;
    int scaleX = 100;
    int scaleY = 100;
    bool supported = false;
    QString name;
};

// nfc holds one number format for each \listlevel, so its index is the list level.
struct ListDef
{
    int id = 0;
    std::vector<int> nfc;
};

class RtfReader
{
public:
    explicit RtfReader(const QByteArray& bytes) : m_in(bytes) {}

    TxDocument read()
    {
        if (!IsRtf(m_in))
            throw TxLoadError(kNotRtf);
        // The state of the outermost group is pushed here, before its brace is read; parse()
        // therefore does not push for the first brace.
        State s;
        s.part = &m_body;
        m_stack.push_back(s);
        m_pos = m_in.indexOf('{');
        parse();
        return build();
    }

private:
    // --- Parsing -----------------------------------------------------------------------------------
    State& st() { return m_stack.back(); }

    // Reads until the outermost group closes; bytes after that brace are ignored. Running out of
    // bytes earlier means an unclosed group and throws, so a file cut short is not taken for a
    // complete one.
    void parse()
    {
        bool started = false;
        while (m_pos < m_in.size()) {
            const char ch = m_in[m_pos++];
            if (ch == '{') {
                if (int(m_stack.size()) > kMaxDepth)
                    throw TxLoadError(kDamagedRtf);
                State n = st();
                n.opensPict = n.opensField = n.opensPart = false;
                if (started)
                    m_stack.push_back(n);
                started = true;
                m_skipChars = 0;
            } else if (ch == '}') {
                closeGroup();
                if (m_stack.empty())
                    return;
                m_skipChars = 0;
            } else if (ch == '\\') {
                controlWord();
            } else if (ch == '\r' || ch == '\n') {
                // Raw line breaks only wrap the file and are no text; a paragraph ends with \par.
                continue;
            } else {
                textByte(uchar(ch));
            }
        }
        // The document's own group was never closed.
        throw TxLoadError(kDamagedRtf);
    }

    void closeGroup()
    {
        // Copied, because the pop destroys the entry. The pop has to come before finishPicture()
        // and finishField(): they add their run through st(), which must be the surrounding group
        // by then.
        State done = st();
        if (m_stack.size() == 1) {
            // The document ends: what stands after the last \par is its last paragraph.
            if (!done.part->cur.runs.empty())
                endParagraph(done);
            m_stack.pop_back();
            return;
        }
        m_stack.pop_back();
        // A header or footer may end without a \par; its last text becomes a paragraph here, while
        // the group's properties are still at hand.
        if (done.opensPart && !done.part->cur.runs.empty())
            endParagraph(done);
        if (done.opensPict)
            finishPicture(done);
        if (done.opensField)
            finishField(done);
    }

    // Reads one control word or symbol; m_pos stands just behind the backslash. For "\fs24 Ort"
    // the name is fs and the number 24, the blank after it is swallowed as the delimiter, and
    // reading goes on at the O.
    void controlWord()
    {
        if (m_pos >= m_in.size())
            throw TxLoadError(kDamagedRtf);
        const char c = m_in[m_pos];
        if (!std::isalpha(uchar(c))) {
            ++m_pos;
            switch (c) {
            case '\'': {
                // Digits that are not hex give 0, which textChar() drops. A \'xx at the very end
                // moves m_pos past the data; the loop in parse() then ends and throws.
                const int v = m_in.mid(m_pos, 2).toInt(nullptr, 16);
                m_pos += 2;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    return;
                }
                textChar(decodeByte(uchar(v)));
                return;
            }
            case '*':
                // Only remembered here: whether the group is skipped depends on the word that
                // follows.
                m_starred = true;
                return;
            case '~':
                textChar(QChar(0xA0));
                return;
            case '_':
                textChar(QChar(0x2011));
                return;
            case '-':
                return;
            case '\r':
            case '\n':
                // A backslash before a raw line break means the same as \par.
                word("par", 0, false);
                return;
            default:
                textByte(uchar(c), true);
                return;
            }
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(uchar(m_in[m_pos])))
            ++m_pos;
        const QByteArray name = m_in.mid(start, m_pos - start);
        bool hasArg = false;
        int arg = 0;
        const qsizetype numStart = m_pos;
        if (m_pos < m_in.size() && (m_in[m_pos] == '-' || std::isdigit(uchar(m_in[m_pos])))) {
            ++m_pos;
            while (m_pos < m_in.size() && std::isdigit(uchar(m_in[m_pos])))
                ++m_pos;
            // At most ten characters are converted, and a number too large for an int becomes 0:
            // 99999999999 is cut to 9999999999, which does not fit.
            arg = m_in.mid(numStart, m_pos - numStart).left(10).toInt();
            hasArg = true;
        }
        // Just one blank belongs to the control word; a second one is text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        const bool starred = m_starred;
        m_starred = false;
        // The raw bytes may contain braces and backslashes, so they must be jumped over in one go
        // even where no picture is being read. A length beyond the data ends the loop in parse(),
        // which then throws.
        if (name == "bin" && hasArg && arg > 0) {
            if (st().dest == Dest::Pict)
                m_pict.binary += m_in.mid(m_pos, arg);
            m_pos += arg;
            return;
        }
        if (starred && !knownStarred(name)) {
            // This is the rule of RTF for \*: a reader that does not know the word ignores the
            // whole group.
            st().dest = Dest::Skip;
            return;
        }
        word(name, arg, hasArg);
    }

    static bool knownStarred(const QByteArray& name)
    {
        // \shppict has no handling of its own: being listed here is enough to let the \pict inside
        // it be read. Its counterpart \nonshppict is skipped in word(), so the same picture does
        // not appear twice.
        return name == "shppict" || name == "listtable" || name == "listoverridetable" || name == "fldinst" ||
               name == "kvfeld" || name == "kvbild" || name == "pn" || name == "defchp";
    }

    // Redirects the current group to another text. Properties and formats start afresh, as a
    // header must not inherit those of the body paragraph it is written in front of; the closing
    // brace brings the body's state back.
    void startPart(PartBuf& buf)
    {
        st().opensPart = true;
        st().part = &buf;
        st().para = Para();
        st().chr = QTextCharFormat();
        st().font = -1;
    }

    // Acts on one control word. Words that open a destination are tested first, whatever the
    // present one is; then the destination's own words get their turn, and only plain text goes on
    // to page, character, paragraph and table words.
    void word(const QByteArray& w, int arg, bool hasArg)
    {
        State& s = st();
        if (s.dest == Dest::Skip)
            return;
        // Destinations.
        static const QList<QByteArray> skipped = {"info", "stylesheet", "listtext", "pntext", "nonshppict", "footnote",
                                                  "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "xe", "tc", "annotation",
                                                  "atnid", "atnauthor", "txe", "rxe", "objdata", "template", "fldtype"};
        if (skipped.contains(w)) {
            s.dest = Dest::Skip;
            return;
        }
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            m_colorPending = QColor();
            return;
        }
        if (w == "listtable") {
            s.dest = Dest::ListTable;
            return;
        }
        if (w == "listoverridetable") {
            s.dest = Dest::ListOverride;
            return;
        }
        // The document keeps one header, and the left-page one is a stopgap: \headerr after
        // \headerl replaces it, while \headerl after \headerr falls through to the skip below. The
        // footer words work alike.
        if (w == "header" || w == "headerr" || (w == "headerl" && !m_haveHeader)) {
            m_haveHeader = true;
            m_header = PartBuf();
            startPart(m_header);
            return;
        }
        if (w == "headerf") {
            m_haveFirstHeader = true;
            m_firstHeader = PartBuf();
            startPart(m_firstHeader);
            return;
        }
        if (w == "footer" || w == "footerr" || (w == "footerl" && !m_haveFooter)) {
            m_haveFooter = true;
            m_footer = PartBuf();
            startPart(m_footer);
            return;
        }
        if (w == "footerf") {
            m_haveFirstFooter = true;
            m_firstFooter = PartBuf();
            startPart(m_firstFooter);
            return;
        }
        if (w == "headerl" || w == "footerl") {
            s.dest = Dest::Skip;
            return;
        }
        if (w == "pict") {
            s.dest = Dest::Pict;
            s.opensPict = true;
            // One picture is read at a time. Starting afresh also drops an earlier name, so
            // \kvbild counts only inside the \pict group.
            m_pict = Picture();
            return;
        }
        if (w == "field") {
            m_fields.push_back({});
            s.opensField = true;
            // The size after the push is the new field's index + 1, which leaves 0 free to mean no
            // field.
            m_currentField = int(m_fields.size());
            // Text directly in the field group is no result; \fldrslt sets the number for the part
            // that is shown.
            s.field = 0;
            return;
        }
        if (w == "fldinst") {
            s.dest = Dest::FieldInst;
            return;
        }
        if (w == "kvfeld") {
            s.dest = Dest::KvField;
            return;
        }
        if (w == "kvbild") {
            s.dest = Dest::KvImageName;
            return;
        }
        if (w == "fldrslt") {
            s.field = m_currentField;
            return;
        }
        if (w == "pn") {
            s.dest = Dest::Pn;
            return;
        }
        if (w == "uc") {
            s.uc = std::clamp(arg, 0, 10);
            return;
        }
        if (w == "u") {
            // RTF writes the code as a signed 16-bit number: -3913 stands for 61623, which is
            // U+F0B7. A character beyond U+FFFF arrives as two such words, one for each surrogate.
            textChar(QChar(ushort(arg < 0 ? arg + 65536 : arg)));
            // Set after the character is stored, as textChar() itself drops a character while
            // fallbacks are still due.
            m_skipChars = s.uc;
            return;
        }

        // The same word can differ by destination: \f declares a font inside the font table but
        // selects one in the text.
        switch (s.dest) {
        case Dest::FontTable:
            fontWord(w, arg);
            return;
        case Dest::ColorTable:
            colorWord(w, arg);
            return;
        case Dest::ListTable:
            listWord(w, arg);
            return;
        case Dest::ListOverride:
            if (w == "listoverride")
                m_overrides.push_back({0, 0});
            else if (w == "listid" && !m_overrides.empty())
                m_overrides.back().first = arg;
            else if (w == "ls" && !m_overrides.empty())
                m_overrides.back().second = arg;
            return;
        case Dest::Pict:
            pictWord(w, arg);
            return;
        case Dest::Pn:
            if (w == "pnlvlblt")
                s.para.pn = 1;
            else if ((w == "pndec" || w == "pnlvlbody") && s.para.pn != 1)
                s.para.pn = 2;
            return;
        case Dest::FieldInst:
        case Dest::KvField:
        case Dest::KvImageName:
        case Dest::Skip:
            return;
        case Dest::Text:
            break;
        }

        if (w == "deff") {
            m_deff = arg;
            return;
        }
        if (w == "ansicpg") {
            m_codePage = arg;
            return;
        }
        if (w == "defchp") {
            s.defChp = true;
            return;
        }
        // Each handler returns true when the word was its own. A word that none of them knows is
        // dropped without a message.
        if (pageWord(w, arg))
            return;
        if (charWord(s, w, arg, hasArg))
            return;
        if (paraWord(s, w, arg))
            return;
        tableWord(s, w, arg);
    }

    // Paper and section words share the same targets, so the last one read decides for the whole
    // document.
    bool pageWord(const QByteArray& w, int arg)
    {
        static const QHash<QByteArray, int TxDocument::*> page = {
            {"paperw", &TxDocument::PageWidth},      {"paperh", &TxDocument::PageHeight},
            {"margl", &TxDocument::PageMarginL},     {"margr", &TxDocument::PageMarginR},
            {"margt", &TxDocument::PageMarginT},     {"margb", &TxDocument::PageMarginB},
            {"pgwsxn", &TxDocument::PageWidth},      {"pghsxn", &TxDocument::PageHeight},
            {"marglsxn", &TxDocument::PageMarginL},  {"margrsxn", &TxDocument::PageMarginR},
            {"margtsxn", &TxDocument::PageMarginT},  {"margbsxn", &TxDocument::PageMarginB},
        };
        const auto it = page.find(w);
        if (it != page.end()) {
            // Zero, negative and absurdly large sizes are ignored, which keeps the value
            // TxDocument starts with.
            if (arg > 0 && arg < 100000)
                m_page.*(it.value()) = arg;
            return true;
        }
        if (w == "titlepg") {
            m_titlePage = true;
            return true;
        }
        return false;
    }

    bool charWord(State& s, const QByteArray& w, int arg, bool hasArg)
    {
        QTextCharFormat& f = s.chr;
        // A switch without a number turns on, as does any number but 0: \b and \b1 give bold, \b0
        // ends it.
        const bool on = !hasArg || arg != 0;
        if (w == "plain") {
            f = QTextCharFormat();
            s.font = -1;
        } else if (w == "f") {
            s.font = arg;
            if (s.defChp)
                m_deff = arg;
        } else if (w == "fs") {
            // \fs counts half points: \fs24 is 12 pt. The clamp keeps the size within the limits
            // of the formatting code.
            const double punkte = std::clamp(arg / 2.0, double(kSchriftGroesseMin), double(kSchriftGroesseMax));
            if (s.defChp)
                m_defaultSize = arg > 0 ? punkte : 0;
            else if (arg > 0)
                f.setFontPointSize(punkte);
        } else if (w == "b") {
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (w == "i") {
            f.setFontItalic(on);
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
            f.setFontUnderline(on);
        } else if (w == "ulnone") {
            f.setFontUnderline(false);
        } else if (w == "strike" || w == "striked") {
            f.setFontStrikeOut(on);
        } else if (w == "super") {
            SetBaseLine(f, 40);
        } else if (w == "sub") {
            SetBaseLine(f, -40);
        } else if (w == "nosupersub") {
            SetBaseLine(f, 0);
        } else if (w == "cf") {
            // Index 0 is usually the empty "auto" entry; its colour is invalid, so \cf0 goes back
            // to the default text colour.
            if (const QColor c = color(arg); c.isValid())
                f.setForeground(c);
            else
                f.clearForeground();
        } else if (w == "chcbpat" || w == "cb" || w == "highlight") {
            if (const QColor c = color(arg); c.isValid())
                f.setBackground(c);
            else if (w != "cb" || arg == 0)
                f.clearBackground();
        } else {
            return false;
        }
        return true;
    }

    bool paraWord(State& s, const QByteArray& w, int arg)
    {
        Para& p = s.para;
        if (w == "pard") {
            // Resets everything kept in Para, so list, table and frame membership end here too.
            // Without \pard the next paragraph inherits them.
            p = Para();
            m_lineSpacing = 0;
        } else if (w == "par" || w == "sect") {
            endParagraph(s);
        } else if (w == "ql") {
            p.format.setAlignment(Qt::AlignLeft);
        } else if (w == "qr") {
            p.format.setAlignment(Qt::AlignRight);
        } else if (w == "qc") {
            p.format.setAlignment(Qt::AlignHCenter);
        } else if (w == "qj") {
            p.format.setAlignment(Qt::AlignJustify);
        } else if (w == "li") {
            SetIndentL(p.format, heldLength(arg));
            p.hasIndentL = arg != 0;
        } else if (w == "fi") {
            SetIndentT(p.format, heldLength(arg));
            p.hasIndentT = arg != 0;
        } else if (w == "ri") {
            p.format.setRightMargin(twipsToFormat(heldLength(arg)));
        } else if (w == "sb") {
            p.format.setTopMargin(twipsToFormat(heldLength(arg)));
        } else if (w == "sa") {
            p.format.setBottomMargin(twipsToFormat(heldLength(arg)));
        } else if (w == "sl") {
            // The value alone does not tell its unit, so a positive one waits for \slmult. Only
            // \slmult1 makes it a multiple of 240: \sl360\slmult1 gives 360 * 100 / 240 = 150
            // percent.
            m_lineSpacing = arg;
            if (arg <= 0)
                p.format.setLineHeight(100, QTextBlockFormat::SingleHeight);
        } else if (w == "slmult") {
            if (arg == 1 && m_lineSpacing > 0)
                SetLineSpacing(p.format, int(std::min(std::lround(m_lineSpacing * 100.0 / 240.0),
                                                      std::lround(kTxmMaxFormatValue))));
        } else if (w == "pagebb") {
            p.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        } else if (w == "page") {
            // Text before \page is closed off as a paragraph of its own; the break itself is
            // attached to the next paragraph that ends.
            if (!s.part->cur.runs.empty())
                endParagraph(s);
            m_pageBreak = true;
        } else if (w == "ls") {
            p.ls = arg;
        } else if (w == "ilvl") {
            // RTF lists have nine levels, 0 to 8; the clamp also keeps a negative level from being
            // used as an index in listStyle().
            p.level = std::clamp(arg, 0, 8);
        } else if (w == "intbl") {
            p.inTable = true;
        } else if (w == "absw") {
            p.frameW = heldLength(arg);
        } else if (w == "absh") {
            // A negative height means "exactly" in RTF; only its size is kept.
            p.frameH = std::abs(heldLength(arg));
        } else if (w == "tab") {
            textChar(QLatin1Char('\t'));
        } else if (w == "line") {
            // U+2028 is Qt's line separator: it breaks the line without starting a new block.
            textChar(QChar(0x2028));
        } else if (w == "emdash") {
            textChar(QChar(0x2014));
        } else if (w == "endash") {
            textChar(QChar(0x2013));
        } else if (w == "bullet") {
            textChar(QChar(0x2022));
        } else if (w == "lquote") {
            textChar(QChar(0x2018));
        } else if (w == "rquote") {
            textChar(QChar(0x2019));
        } else if (w == "ldblquote") {
            textChar(QChar(0x201C));
        } else if (w == "rdblquote") {
            textChar(QChar(0x201D));
        } else {
            return false;
        }
        return true;
    }

    // Collects a row in the part's buffer: the words from \trowd to the last \cellx give the
    // layout, \cell closes a cell's content, and \row hands the finished row to the open table.
    // Words of nested tables are treated like the plain ones, so a nested table is read flat.
    void tableWord(State& s, const QByteArray& w, int arg)
    {
        PartBuf& b = *s.part;
        if (w == "trowd") {
            b.row.defs.clear();
            m_cellDef = CellDef();
        } else if (w == "trgaph") {
            b.row.gap = heldLength(arg);
        } else if (w == "clmgf") {
            m_cellDef.mergeFirst = true;
        } else if (w == "clmrg") {
            m_cellDef.merged = true;
        } else if (w == "clvmgf") {
            m_cellDef.vMergeFirst = true;
        } else if (w == "clvmrg") {
            m_cellDef.vMerged = true;
        } else if (w == "clcbpat") {
            m_cellDef.background = arg;
        } else if (w == "brdrs" || w == "brdrth" || w == "brdrdb") {
            // Neither the edge nor the line style is kept; one such word in the first row is
            // enough for fillTable() to draw a border for the whole table.
            m_cellDef.border = true;
        } else if (w == "cellx") {
            // \cellx comes last in a cell's definition, so the attributes gathered so far belong
            // to it, and the next cell starts from a blank one.
            m_cellDef.right = arg;
            b.row.defs.push_back(m_cellDef);
            m_cellDef = CellDef();
        } else if (w == "cell" || w == "nestcell") {
            // Content that ends in \cell belongs to the table even if \intbl is missing; otherwise
            // endParagraph() would file it as a paragraph outside and close the table. An empty
            // cell still gets one empty paragraph.
            s.para.inTable = true;
            endParagraph(s);
            b.row.cells.push_back(std::move(b.cell));
            b.cell.clear();
        } else if (w == "row" || w == "nestrow") {
            // Finished paragraphs not followed by a \cell still become the row's last cell instead
            // of slipping into the next row.
            if (!b.cell.empty()) {
                b.row.cells.push_back(std::move(b.cell));
                b.cell.clear();
            }
            if (!b.tableOpen) {
                b.items.push_back({std::nullopt, Table()});
                b.tableOpen = true;
            }
            b.items.back().table->rows.push_back(b.row);
            // Only the contents are cleared. The definitions stay, so a following row without a
            // \trowd takes over this layout.
            b.row.cells.clear();
        }
    }

    void fontWord(const QByteArray& w, int arg)
    {
        if (w == "f") {
            m_fontNum = arg;
            m_fontName.clear();
        } else if (w == "fcharset") {
            m_fontCharset[m_fontNum] = arg;
        }
    }

    void colorWord(const QByteArray& w, int arg)
    {
        // The entry becomes valid with its first component. One that has none, just a semicolon,
        // stays invalid and stands for "auto".
        if (!m_colorPending.isValid())
            m_colorPending = QColor(0, 0, 0);
        if (w == "red")
            m_colorPending.setRed(std::clamp(arg, 0, 255));
        else if (w == "green")
            m_colorPending.setGreen(std::clamp(arg, 0, 255));
        else if (w == "blue")
            m_colorPending.setBlue(std::clamp(arg, 0, 255));
    }

    void listWord(const QByteArray& w, int arg)
    {
        if (w == "list") {
            m_listDefs.push_back({});
        } else if (w == "listlevel" && !m_listDefs.empty()) {
            // Each level starts as decimal (0) until its \levelnfc arrives.
            m_listDefs.back().nfc.push_back(0);
        } else if (w == "levelnfc" && !m_listDefs.empty() && !m_listDefs.back().nfc.empty()) {
            m_listDefs.back().nfc.back() = arg;
        } else if (w == "listid" && !m_listDefs.empty()) {
            m_listDefs.back().id = arg;
        }
    }

    void pictWord(const QByteArray& w, int arg)
    {
        if (w == "pngblip" || w == "jpegblip")
            m_pict.supported = true;
        else if (w == "picwgoal")
            m_pict.wGoal = arg;
        else if (w == "pichgoal")
            m_pict.hGoal = arg;
        else if (w == "picw")
            m_pict.w = arg;
        else if (w == "pich")
            m_pict.h = arg;
        else if (w == "picscalex")
            m_pict.scaleX = arg;
        else if (w == "picscaley")
            m_pict.scaleY = arg;
    }

    // Turns the collected data into a run. s is the state of the closed picture group and supplies
    // format and field. Formats other than PNG and JPEG, and data that Qt cannot decode, leave no
    // trace in the text.
    void finishPicture(const State& s)
    {
        if (!m_pict.supported)
            return;
        const QByteArray data = m_pict.binary.isEmpty() ? QByteArray::fromHex(m_pict.hex) : m_pict.binary;
        const QImage img = QImage::fromData(data);
        if (img.isNull())
            return;
        Run r;
        r.image = img;
        r.imageName = m_pict.name;
        r.width = shownSize(m_pict.wGoal, img.width(), m_pict.scaleX);
        r.height = shownSize(m_pict.hGoal, img.height(), m_pict.scaleY);
        r.format = s.chr;
        r.field = s.field;
        if (s.field > 0)
            m_fields[s.field - 1].hasResult = true;
        // The picture's group state is gone; the run goes to the text it stands in.
        st().part->cur.runs.push_back(std::move(r));
    }

    /// The size a picture is shown in (pixels): the goal size (twips) or its own one, scaled; its own
    /// size where that gives nothing, and no more than a stored document takes.
    static double shownSize(int goalTwips, int ownPixels, int scalePercent)
    {
        // 1440 twips or 96 pixels make an inch, hence 15 twips to a pixel: a goal of 3000 at 50
        // percent gives 200 * 0.5 = 100 pixels. A scale of 0 or below falls back to the picture's
        // own size.
        const double size = (goalTwips > 0 ? goalTwips / 15.0 : ownPixels) * scalePercent / 100.0;
        return size > 0 ? std::min(size, kTxmMaxFormatValue) : std::min(double(ownPixels), kTxmMaxFormatValue);
    }

    /// The colour of a colour-table index; invalid for "auto" and indexes the table lacks.
    QColor color(int index) const
    {
        return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
    }

    /// A field whose result is empty still needs a place in the text: a merge field shows its name.
    void finishField(const State& done)
    {
        if (m_currentField <= 0)
            return;
        FieldInfo& info = m_fields[m_currentField - 1];
        static const QRegularExpression merge(QStringLiteral("^\\s*MERGEFIELD\\s+(\"([^\"]*)\"|(\\S+))"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = merge.match(info.instruction);
        // The name is either quoted (capture 2) or bare (capture 3); the other capture is empty,
        // so joining them gives the name. MERGEFIELD Ort without a result is shown as Ort between
        // double angle quotes.
        if (!info.hasResult && m.hasMatch()) {
            Run r;
            r.text = QChar(0xAB) + m.captured(2) + m.captured(3) + QChar(0xBB);
            r.format = done.chr;
            r.field = m_currentField;
            st().part->cur.runs.push_back(std::move(r));
        }
        m_currentField = 0;
    }

    // Turns one byte into a character. The charset of the current font goes before the document's
    // code page: in a font with charset 238 the byte is read as windows-1250 whatever \ansicpg
    // says.
    QChar decodeByte(uchar b)
    {
        int cp = m_codePage;
        const int font = st().font >= 0 ? st().font : m_deff;
        const auto cs = m_fontCharset.find(font);
        if (cs != m_fontCharset.end()) {
            static const std::map<int, int> charsetCodePage = {{0, 1252}, {161, 1253}, {162, 1254}, {177, 1255},
                                                               {178, 1256}, {186, 1257}, {204, 1251}, {238, 1250}};
            const auto it = charsetCodePage.find(cs->second);
            if (it != charsetCodePage.end())
                cp = it->second;
            else if (cs->second == 2)
                return QChar(b); // symbol fonts: the byte is the glyph
        }
        // Below 0x80 the code pages used here agree with ASCII, so no decoder is needed.
        if (b < 0x80)
            return QChar(b);
        // Which code pages are available depends on how Qt was built; an unsupported one is read
        // as Windows-1252 instead of failing.
        QStringDecoder dec(QByteArray("windows-" + QByteArray::number(cp)).constData());
        if (!dec.isValid())
            dec = QStringDecoder("windows-1252");
        const QString s = dec.decode(QByteArray(1, char(b)));
        return s.isEmpty() ? QChar(0xFFFD) : s.at(0);
    }

    void textByte(uchar b, bool escaped = false)
    {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        // Inside a picture the plain bytes are hex digits; blanks and anything else between them
        // are dropped.
        if (!escaped && st().dest == Dest::Pict) {
            if (std::isxdigit(b))
                m_pict.hex += char(b);
            return;
        }
        textChar(b < 0x80 ? QChar(b) : decodeByte(b));
    }

    // Every character of the text ends up here, already decoded, and goes to wherever the current
    // group's destination collects its text. In the main text it is appended to the current
    // paragraph.
    void textChar(QChar ch)
    {
        if (ch.isNull())
            return;
        State& s = st();
        switch (s.dest) {
        case Dest::Text:
            break;
        case Dest::FontTable:
            if (ch == QLatin1Char(';')) {
                m_fontNames[m_fontNum] = m_fontName.trimmed();
                m_fontName.clear();
            } else {
                m_fontName += ch;
            }
            return;
        case Dest::ColorTable:
            if (ch == QLatin1Char(';')) {
                // Invalid entries are appended as well: colours are referred to by position, and
                // leaving out "auto" would shift all that follow.
                m_colors.append(m_colorPending);
                m_colorPending = QColor();
            }
            return;
        case Dest::FieldInst:
            if (m_currentField > 0)
                m_fields[m_currentField - 1].instruction += ch;
            return;
        case Dest::KvField:
            if (m_currentField > 0)
                m_fields[m_currentField - 1].kv += ch;
            return;
        case Dest::KvImageName:
            m_pict.name += ch;
            return;
        default:
            return;
        }
        // Plain bytes and \'xx have been counted by their callers. What is dropped here are
        // characters made by control words, such as \~ or \emdash, standing in a fallback's place.
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        std::vector<Run>& runs = s.part->cur.runs;
        if (s.field > 0)
            m_fields[s.field - 1].hasResult = true;
        QTextCharFormat f = s.chr;
        // Without a \f in force the document's default font applies, and a number missing from the
        // font table sets no family at all.
        const int font = s.font >= 0 ? s.font : m_deff;
        const auto name = m_fontNames.find(font);
        if (name != m_fontNames.end() && !name->second.isEmpty())
            f.setFontFamilies({name->second});
        // Extends the last run where possible, since text arrives character by character. The
        // field is compared too, so that two fields next to each other with equal formats stay
        // apart, and a picture is not extended.
        if (!runs.empty() && runs.back().image.isNull() && runs.back().format == f && runs.back().field == s.field) {
            runs.back().text += ch;
            return;
        }
        Run r;
        r.text = ch;
        r.format = f;
        r.field = s.field;
        runs.push_back(std::move(r));
    }

    // Joins the collected runs with the properties in force now. They count as they stand at the
    // \par, so an alignment set in mid-paragraph applies to the whole of it.
    void endParagraph(State& s)
    {
        PartBuf& b = *s.part;
        // A copy, because the properties stay in force for the next paragraph until \pard resets
        // them.
        Para p = s.para;
        p.runs = std::move(b.cur.runs);
        b.cur = Para();
        if (m_pageBreak) {
            // Set on the copy only; otherwise each paragraph up to the next \pard would start a
            // new page.
            p.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            m_pageBreak = false;
        }
        if (p.inTable) {
            b.cell.push_back(std::move(p));
            return;
        }
        b.tableOpen = false;
        b.items.push_back({std::move(p), std::nullopt});
    }

    // --- Building -----------------------------------------------------------------------------------
    TxDocument build()
    {
        // What stands after the last \par is the last paragraph; a part ending in \par has none.
        for (PartBuf* b : {&m_body, &m_header, &m_firstHeader, &m_footer, &m_firstFooter}) {
            if (!b->cur.runs.empty()) {
                State s;
                s.part = b;
                endParagraph(s);
            }
        }
        TxDocument doc;
        doc.PageWidth = m_page.PageWidth;
        doc.PageHeight = m_page.PageHeight;
        doc.PageMarginL = m_page.PageMarginL;
        doc.PageMarginR = m_page.PageMarginR;
        doc.PageMarginT = m_page.PageMarginT;
        doc.PageMarginB = m_page.PageMarginB;
        // \headerf takes effect only together with \titlepg. A first-page footer is used only when
        // there is a first-page header and no ordinary footer.
        const bool first = m_haveFirstHeader && m_titlePage;
        const bool footer = m_haveFooter || (m_haveFirstFooter && first);
        // The same three flags guard the filling below, so a part is dereferenced only if it was
        // asked for here.
        doc.SetHeaderFooter((m_haveHeader ? int(txHeader) : 0) | (first ? int(txFirstHeader) : 0) |
                            (footer ? int(txFooter) : 0));
        fill(doc.Body(), m_body);
        if (m_haveHeader)
            fill(*doc.Part(txHeader), m_header);
        if (first)
            fill(*doc.Part(txFirstHeader), m_firstHeader);
        if (footer)
            fill(*doc.Part(txFooter), m_haveFooter ? m_footer : m_firstFooter);
        return doc;
    }

    // Finds the numbering of a paragraph's list in two steps: the override table leads from \ls to
    // the list's id, and that list's entry for the level gives the style. A broken chain or an
    // unlisted format number gives bullets.
    QTextListFormat::Style listStyle(const Para& p) const
    {
        if (p.ls == 0)
            return p.pn == 1 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
        int listId = 0;
        for (const auto& [id, ls] : m_overrides)
            if (ls == p.ls)
                listId = id;
        for (const ListDef& d : m_listDefs)
            if (d.id == listId && p.level < int(d.nfc.size())) {
                switch (d.nfc[p.level]) {
                case 0:
                    return QTextListFormat::ListDecimal;
                case 1:
                    return QTextListFormat::ListUpperRoman;
                case 2:
                    return QTextListFormat::ListLowerRoman;
                case 3:
                    return QTextListFormat::ListUpperAlpha;
                case 4:
                    return QTextListFormat::ListLowerAlpha;
                default:
                    return QTextListFormat::ListDisc;
                }
            }
        return QTextListFormat::ListDisc;
    }

    // What one text part needs while it is filled. Lists, field ids and picture numbers start anew
    // with each part. The list key is the list's number together with the level.
    struct FillContext
    {
        TxPart* part;
        /// Qt deletes a list whose last paragraph leaves it: such a list is started anew.
        std::map<std::pair<int, int>, QPointer<QTextList>> lists;
        std::map<int, int> fieldIds;
        int images = 0;
    };

    void fill(TxPart& part, const PartBuf& buf)
    {
        QTextDocument& d = part.document();
        QFont font = d.defaultFont();
        const auto name = m_fontNames.find(m_deff);
        if (name != m_fontNames.end() && !name->second.isEmpty())
            font.setFamilies({name->second});
        // 12 points is the size RTF assumes where the file names none.
        font.setPointSizeF(m_defaultSize > 0 ? m_defaultSize : 12.0);
        d.setDefaultFont(font);
        FillContext ctx{&part, {}, {}, 0};
        QTextCursor c(&d);
        fillItems(ctx, c, buf.items);
    }

    // Writes paragraphs, frames and tables one after the other at the cursor. It calls itself for
    // the content of frames and, through fillTable(), for that of cells.
    void fillItems(FillContext& ctx, QTextCursor& c, const std::vector<Item>& items)
    {
        // True while the cursor stands in an empty block that Qt has made itself: at the start of
        // a document, frame or cell, and right behind a table or frame. The next paragraph takes
        // that block over; inserting another would leave a blank line.
        bool first = true;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            if (item.table) {
                // A table with no cells (a stray \row) leaves the paragraph before it as it is.
                if (fillTable(ctx, c, *item.table))
                    first = true;
                continue;
            }
            const Para& p = *item.para;
            if (p.frameW > 0) {
                // Positioned paragraphs that follow each other make one frame.
                QTextFrameFormat ff;
                ff.setWidth(twipsToFormat(p.frameW));
                if (p.frameH > 0)
                    ff.setHeight(twipsToFormat(p.frameH));
                std::vector<Item> inside;
                // Gathers the neighbours with the same width. Their frameW is set to 0 in the
                // copies, as the recursive call would otherwise open a frame again and again.
                while (i < items.size() && items[i].para && items[i].para->frameW == p.frameW) {
                    Item copy = items[i];
                    copy.para->frameW = 0;
                    inside.push_back(std::move(copy));
                    ++i;
                }
                // The loop above stops one past the last positioned paragraph, and the for loop
                // adds one more.
                --i;
                QTextFrame* frame = c.insertFrame(ff);
                QTextCursor inner = frame->firstCursorPosition();
                fillItems(ctx, inner, inside);
                c.setPosition(frame->lastPosition() + 1);
                first = true;
                continue;
            }
            fillPara(ctx, c, p, first);
            first = false;
        }
    }

    void fillPara(FillContext& ctx, QTextCursor& c, const Para& p, bool first)
    {
        QTextBlockFormat bf = p.format;
        const bool listed = p.ls > 0 || p.pn > 0;
        // At level 1, 360 * 2 = 720 twips with a first line of -360 is just the standard hanging
        // indent. Kept, it would be added to the indent that the list itself brings.
        if (listed && IndentL(bf) == 360 * (p.level + 1) && (IndentT(bf) == -360 || !p.hasIndentT)) {
            // The indent a list gets anyway: left to the list.
            bf.clearProperty(QTextFormat::BlockLeftMargin);
            bf.clearProperty(QTextFormat::TextIndent);
        }
        if (first)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf);
        if (listed) {
            const std::pair<int, int> key{p.ls > 0 ? p.ls : -p.pn, p.level};
            auto it = ctx.lists.find(key);
            // The pointer is null if Qt has deleted the list in the meantime; a new one then takes
            // its place under the same key.
            if (it != ctx.lists.end() && it->second) {
                it->second->add(c.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(listStyle(p));
                lf.setIndent(p.level + 1);
                ctx.lists[key] = c.createList(lf);
            }
        }
        for (size_t k = 0; k < p.runs.size(); ++k) {
            const Run& r = p.runs[k];
            QTextCharFormat f = r.format;
            if (r.field > 0)
                fieldFormat(ctx, f, r.field);
            if (!r.image.isNull()) {
                QString name = r.imageName.trimmed();
                // Pictures are resources looked up by name, so a name already in use would make
                // two places share one picture. Such a picture, or one without a name, becomes
                // bild1.png, bild2.png and so on.
                if (name.isEmpty() || !ctx.part->Image(name).isNull())
                    name = QStringLiteral("bild%1.png").arg(++ctx.images);
                ctx.part->document().addResource(QTextDocument::ImageResource, QUrl(name), r.image);
                QTextImageFormat img;
                // Merged before name and size are set, so the picture carries the field properties
                // of its run.
                img.merge(f);
                img.setName(name);
                img.setWidth(r.width);
                img.setHeight(r.height);
                c.insertImage(img);
                continue;
            }
            QString text = r.text;
            if (r.field > 0 && text.isEmpty())
                text = QChar(0x200B);
            c.insertText(text, f);
        }
    }

    // Marks a run's format as part of a merge field or link. All runs of one field must get the
    // same id, which is why the id is looked up by the reader's field number.
    void fieldFormat(FillContext& ctx, QTextCharFormat& f, int field)
    {
        const FieldInfo& info = m_fields[field - 1];
        static const QRegularExpression merge(QStringLiteral("^\\s*MERGEFIELD\\s+(\"([^\"]*)\"|(\\S+))"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression link(QStringLiteral("^\\s*HYPERLINK\\s+(\"([^\"]*)\"|(\\S+))"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch lm = link.match(info.instruction);
        const bool isLink = lm.hasMatch();
        if (!isLink && !merge.match(info.instruction).hasMatch())
            return; // other fields (page numbers, dates) keep only their text
        // The lookup inserts a 0 for a new field, so size() already counts it: the first field of
        // a part gets id 1, the second 2.
        int& id = ctx.fieldIds[field];
        if (id == 0)
            id = int(ctx.fieldIds.size());
        f.setProperty(txFieldId, id);
        // Four values restore the field as it was saved. With any other count the whole group is
        // ignored, and type and edit mode are chosen by whether the instruction is a link.
        const QStringList kv = info.kv.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        f.setProperty(txFieldType, kv.size() == 4 ? kv[0].toInt() : (isLink ? kTxFieldLink : kTxFieldMerge));
        f.setProperty(txFieldTypeData, isLink ? lm.captured(2) + lm.captured(3) : QString());
        f.setProperty(txFieldData, kv.size() == 4 ? kv[1].toInt() : 0);
        f.setProperty(txFieldEditAttr, kv.size() == 4 ? kv[2].toInt() : kTxEditProtected);
        f.setProperty(txFieldChangeable, kv.size() == 4 && kv[3] == QLatin1String("1"));
    }

    /// False when the table has no cell and nothing was inserted.
    bool fillTable(FillContext& ctx, QTextCursor& c, const Table& t)
    {
        // The table is as wide as its widest row, whether the width comes from definitions or from
        // contents; shorter rows leave empty cells at their end.
        int columns = 0;
        for (const Row& r : t.rows)
            columns = std::max(columns, int(std::max(r.defs.size(), r.cells.size())));
        const int rows = int(t.rows.size());
        if (rows == 0 || columns == 0)
            return false;
        // Multiplied in 64 bits so that the product cannot overflow. The limit keeps one overlong
        // row from making Qt lay out a huge grid for all the others.
        if (qint64(rows) * columns > kMaxTableCells)
            throw TxLoadError(kDamagedRtf);
        // Padding, border and column widths are taken from the first row and apply to the whole
        // table.
        const Row& head = t.rows.front();
        QTextTableFormat tf;
        tf.setCellSpacing(0);
        tf.setCellPadding(twipsToFormat(head.gap));
        bool border = false;
        for (const CellDef& d : head.defs)
            border |= d.border;
        tf.setBorder(border ? 1 : 0);
        tf.setBorderStyle(border ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        // Widths only from cell edges that go from left to right; others mean nothing.
        const bool forward = std::adjacent_find(head.defs.begin(), head.defs.end(), [](const CellDef& a, const CellDef& b) {
                                 return b.right <= a.right;
                             }) == head.defs.end();
        // The widths are shares of the last right edge: edges at 2000, 5000 and 8000 give 25, 37.5
        // and 37.5 percent. Equal sizes also make sure that defs is not empty, as columns is above
        // 0 here.
        if (int(head.defs.size()) == columns && head.defs.front().right > 0 && forward) {
            QList<QTextLength> widths;
            int left = 0;
            for (const CellDef& d : head.defs) {
                widths << QTextLength(QTextLength::PercentageLength, 100.0 * (d.right - left) / head.defs.back().right);
                left = d.right;
            }
            tf.setColumnWidthConstraints(widths);
        }
        QTextTable* table = c.insertTable(rows, columns, tf);
        for (int r = 0; r < rows; ++r) {
            const Row& row = t.rows[r];
            for (int col = 0; col < columns; ++col) {
                const CellDef def = col < int(row.defs.size()) ? row.defs[col] : CellDef();
                // The position is covered by a merged cell to its left or above; writing its
                // content would put it into that cell.
                if (def.merged || def.vMerged)
                    continue;
                int colSpan = 1;
                // Counts the cells to the right that are marked as continuing: three definitions
                // of which the second and third are merged give a span of 3.
                while (col + colSpan < int(row.defs.size()) && row.defs[col + colSpan].merged)
                    ++colSpan;
                int rowSpan = 1;
                if (def.vMergeFirst)
                    while (r + rowSpan < rows && col < int(t.rows[r + rowSpan].defs.size()) &&
                           t.rows[r + rowSpan].defs[col].vMerged)
                        ++rowSpan;
                if (rowSpan > 1 || colSpan > 1)
                    table->mergeCells(r, col, rowSpan, colSpan);
                QTextTableCell cell = table->cellAt(r, col);
                // Index 0 means no background was given.
                if (const QColor bg = color(def.background); def.background > 0 && bg.isValid()) {
                    QTextCharFormat cf = cell.format();
                    cf.setBackground(bg);
                    cell.setFormat(cf);
                }
                if (col < int(row.cells.size())) {
                    std::vector<Item> items;
                    for (const Para& p : row.cells[col]) {
                        Para q = p;
                        q.inTable = false;
                        items.push_back({std::move(q), std::nullopt});
                    }
                    QTextCursor inner = cell.firstCursorPosition();
                    fillItems(ctx, inner, items);
                }
            }
        }
        // One past the table's last position is the block that follows it, where the next
        // paragraph belongs.
        c.setPosition(table->lastPosition() + 1);
        return true;
    }

    // A reference, so the bytes must outlive the reader.
    const QByteArray& m_in;
    qsizetype m_pos = 0;
    std::vector<State> m_stack;
    bool m_starred = false;
    int m_skipChars = 0;
    int m_codePage = 1252;
    int m_deff = 0;
    // In points; 0 means that the file gave no default size.
    double m_defaultSize = 0;
    int m_lineSpacing = 0;
    bool m_pageBreak = false;

    std::map<int, QString> m_fontNames;
    std::map<int, int> m_fontCharset;
    int m_fontNum = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    QColor m_colorPending;
    std::vector<ListDef> m_listDefs;
    // Pairs of list id and \ls number, in this order.
    std::vector<std::pair<int, int>> m_overrides;
    CellDef m_cellDef;
    Picture m_pict;
    std::vector<FieldInfo> m_fields;
    int m_currentField = 0;

    // Only holds the page sizes and margins while parsing; build() copies them into the result.
    TxDocument m_page;
    bool m_titlePage = false;
    bool m_haveHeader = false;
    bool m_haveFirstHeader = false;
    bool m_haveFooter = false;
    bool m_haveFirstFooter = false;
    PartBuf m_body;
    PartBuf m_header;
    PartBuf m_firstHeader;
    PartBuf m_footer;
    PartBuf m_firstFooter;
};

} // namespace

void ReadRtf(TxDocument& doc, const QByteArray& bytes)
{
    // Read into a document of its own, so an exception leaves the caller's one untouched.
    TxDocument read = RtfReader(bytes).read();
    doc = std::move(read);
}

namespace {

/// The text of RTF that does not read as a document (cut short, groups never closed): control
/// words dropped, paragraph marks as line breaks, the font, colour and style tables, pictures and
/// optional destinations left out.
QString rtfRohText(const QByteArray& bytes)
{
    static const QByteArrayList kOhneText = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "listtable",
                                             "listoverridetable", "object"};
    QByteArray text;
    int tiefe = 0;
    int auslassenAb = -1; // the depth of the group being left out
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '{') {
            ++tiefe;
            // The group's first word decides whether it is left out. In "{\rtf1{\fonttbl{\f0
            // Arial;}}Ort" the font table sets the mark at depth 2, the inner group does not move
            // it, and the brace closing depth 2 clears it, so only Ort remains.
            if (auslassenAb < 0 && i + 1 < n && bytes[i + 1] == '\\') {
                qsizetype e = i + 2;
                while (e < n && std::isalpha(static_cast<unsigned char>(bytes[e])))
                    ++e;
                const QByteArray wort = bytes.mid(i + 2, e - i - 2);
                if ((i + 2 < n && bytes[i + 2] == '*') || kOhneText.contains(wort))
                    auslassenAb = tiefe;
            }
            continue;
        }
        if (c == '}') {
            if (tiefe == auslassenAb)
                auslassenAb = -1;
            --tiefe;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            if (auslassenAb < 0)
                text += c;
            continue;
        }
        if (i + 1 >= n)
            break;
        const char z = bytes[i + 1];
        if (z == '\\' || z == '{' || z == '}') {
            if (auslassenAb < 0)
                text += z;
            ++i;
        } else if (z == '\'') {
            bool ok = false;
            const int wert = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok && auslassenAb < 0)
                text += char(wert);
            // The escape takes four bytes; the loop adds the fourth.
            i += 3;
        } else if (std::isalpha(static_cast<unsigned char>(z))) {
            qsizetype e = i + 1;
            while (e < n && std::isalpha(static_cast<unsigned char>(bytes[e])))
                ++e;
            const QByteArray wort = bytes.mid(i + 1, e - i - 1);
            if (e < n && bytes[e] == '-')
                ++e;
            while (e < n && std::isdigit(static_cast<unsigned char>(bytes[e])))
                ++e;
            if (e < n && bytes[e] == ' ')
                ++e;
            if (auslassenAb < 0 && (wort == "par" || wort == "line"))
                text += '\n';
            else if (auslassenAb < 0 && wort == "tab")
                text += '\t';
            // Back by one, because the loop moves on to e itself.
            i = e - 1;
        } else {
            ++i; // a control symbol such as "\~" or "\-"
        }
    }
    // Decoded in one piece at the end, as the bytes gathered from \'xx are Windows-1252
    // characters.
    QStringDecoder cp1252("Windows-1252");
    return QString(cp1252.decode(text)).trimmed();
}

} // namespace

QString RtfToPlainText(const QByteArray& bytes)
{
    // Columns may hold plain text as well as RTF; plain text is taken as UTF-8.
    if (!IsRtf(bytes))
        return QString::fromUtf8(bytes);
    try {
        TxDocument doc;
        ReadRtf(doc, bytes);
        return doc.PlainText();
    } catch (const std::exception&) {
        // The agenda's lists and fallbacks show what can be read rather than failing on old data.
        return rtfRohText(bytes);
    }
}

} // namespace kovaro
