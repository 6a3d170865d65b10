#include "documents/txm_format.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <vector>

namespace kovaro {

namespace {

const QByteArray kTxmMagic("KVTXM\x1a", 6);
constexpr quint16 kTxmVersion = 1;
constexpr auto kStreamVersion = QDataStream::Qt_6_4;
constexpr int kMaxTableSize = 10000;

const char* const kDamaged = "Das Dokument ist beschädigt und kann nicht geladen werden.";

/// A format without the object index, which only means something inside its own QTextDocument.
QTextFormat portable(QTextFormat f)
{
    f.clearProperty(QTextFormat::ObjectIndex);
    f.clearProperty(QTextFormat::TableCellRowSpan);
    f.clearProperty(QTextFormat::TableCellColumnSpan);
    return f;
}

class Writer
{
public:
    explicit Writer(QDataStream& s) : m_s(s) {}

    void document(const QTextDocument& d)
    {
        m_s << d.defaultFont();
        items(d.rootFrame()->begin(), d.rootFrame()->end());
        m_s << qint32(m_images.size());
        for (const QString& name : m_images) {
            const QVariant v = d.resource(QTextDocument::ImageResource, QUrl(name));
            QByteArray bytes;
            if (v.userType() == QMetaType::QByteArray) {
                bytes = v.toByteArray();
            } else if (v.userType() == QMetaType::QImage) {
                QBuffer buf(&bytes);
                buf.open(QIODevice::WriteOnly);
                v.value<QImage>().save(&buf, "PNG");
            }
            m_s << name << bytes;
        }
    }

private:
    void items(QTextFrame::iterator it, const QTextFrame::iterator& end)
    {
        for (; it != end; ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(f))
                    table(*t);
                else {
                    m_s << quint8('F') << portable(f->frameFormat());
                    items(f->begin(), f->end());
                }
            } else {
                block(it.currentBlock());
            }
        }
        m_s << quint8('E');
    }

    void block(const QTextBlock& b)
    {
        m_s << quint8('B') << portable(b.blockFormat()) << portable(b.charFormat());
        qint32 list = -1;
        if (QTextList* l = b.textList()) {
            list = qint32(m_lists.indexOf(l));
            if (list < 0) {
                list = qint32(m_lists.size());
                m_lists.append(l);
                m_s << list << portable(l->format());
            } else {
                m_s << list;
            }
        } else {
            m_s << list;
        }
        std::vector<QTextFragment> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back(it.fragment());
        m_s << qint32(runs.size());
        for (const QTextFragment& r : runs) {
            const QTextCharFormat f = r.charFormat();
            if (f.isImageFormat()) {
                const QString name = f.toImageFormat().name();
                if (!m_images.contains(name))
                    m_images.append(name);
            }
            m_s << r.text() << portable(f);
        }
    }

    void table(QTextTable& t)
    {
        m_s << quint8('T') << portable(t.format()) << qint32(t.rows()) << qint32(t.columns());
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < t.columns(); ++c) {
                const QTextTableCell cell = t.cellAt(r, c);
                const bool starts = cell.row() == r && cell.column() == c;
                m_s << starts;
                if (!starts)
                    continue;
                m_s << qint32(cell.rowSpan()) << qint32(cell.columnSpan()) << portable(cell.format());
                items(cell.begin(), cell.end());
            }
    }

    QDataStream& m_s;
    QList<QTextList*> m_lists;
    QStringList m_images;
};

class Reader
{
public:
    explicit Reader(QDataStream& s) : m_s(s) {}

    void document(QTextDocument& d)
    {
        QFont font;
        m_s >> font;
        check();
        d.setDefaultFont(font);
        QTextCursor c(&d);
        items(c);
        qint32 count = 0;
        m_s >> count;
        check();
        if (count < 0)
            throw TxLoadError(kDamaged);
        for (qint32 i = 0; i < count; ++i) {
            QString name;
            QByteArray bytes;
            m_s >> name >> bytes;
            check();
            d.addResource(QTextDocument::ImageResource, QUrl(name), bytes);
        }
    }

private:
    void check()
    {
        if (m_s.status() != QDataStream::Ok)
            throw TxLoadError(kDamaged);
    }

    /// Reads items into the frame the cursor stands in, from its first (still empty) paragraph on.
    void items(QTextCursor& c)
    {
        bool first = true;
        for (;;) {
            quint8 tag = 0;
            m_s >> tag;
            check();
            switch (tag) {
            case 'E':
                return;
            case 'B':
                block(c, first);
                first = false;
                break;
            case 'T':
                table(c);
                first = true; // a paragraph always follows a table and is there already
                break;
            case 'F': {
                QTextFrameFormat ff;
                QTextFormat f;
                m_s >> f;
                check();
                ff = f.toFrameFormat();
                QTextFrame* frame = c.insertFrame(ff);
                QTextCursor inner = frame->firstCursorPosition();
                items(inner);
                c.setPosition(frame->lastPosition() + 1);
                first = true;
                break;
            }
            default:
                throw TxLoadError(kDamaged);
            }
        }
    }

    void block(QTextCursor& c, bool first)
    {
        QTextFormat bf, bcf;
        m_s >> bf >> bcf;
        qint32 list = -1;
        m_s >> list;
        check();
        if (first) {
            // The first paragraph of a table cell takes its character format from the cell: merging
            // keeps the cell's spans.
            c.setBlockFormat(bf.toBlockFormat());
            c.mergeBlockCharFormat(bcf.toCharFormat());
        } else {
            c.insertBlock(bf.toBlockFormat(), bcf.toCharFormat());
        }
        if (list >= 0) {
            if (list == m_lists.size()) {
                QTextFormat lf;
                m_s >> lf;
                check();
                m_lists.append(c.createList(lf.toListFormat()));
            } else if (list < m_lists.size()) {
                m_lists[list]->add(c.block());
            } else {
                throw TxLoadError(kDamaged);
            }
        }
        qint32 runs = 0;
        m_s >> runs;
        check();
        for (qint32 i = 0; i < runs; ++i) {
            QString text;
            QTextFormat f;
            m_s >> text >> f;
            check();
            const QTextCharFormat cf = f.toCharFormat();
            if (cf.isImageFormat()) {
                for (qsizetype k = 0; k < text.size(); ++k)
                    c.insertImage(cf.toImageFormat());
            } else {
                c.insertText(text, cf);
            }
        }
    }

    void table(QTextCursor& c)
    {
        QTextFormat tf;
        qint32 rows = 0, cols = 0;
        m_s >> tf >> rows >> cols;
        check();
        if (rows <= 0 || cols <= 0 || qint64(rows) * cols > kMaxTableSize)
            throw TxLoadError(kDamaged);
        QTextTable* t = c.insertTable(rows, cols, tf.toTableFormat());
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                bool starts = false;
                m_s >> starts;
                check();
                if (!starts)
                    continue;
                qint32 rowSpan = 1, colSpan = 1;
                QTextFormat cf;
                m_s >> rowSpan >> colSpan >> cf;
                check();
                if (rowSpan < 1 || colSpan < 1 || r + rowSpan > rows || col + colSpan > cols)
                    throw TxLoadError(kDamaged);
                if (rowSpan > 1 || colSpan > 1)
                    t->mergeCells(r, col, rowSpan, colSpan);
                QTextTableCell cell = t->cellAt(r, col);
                cell.setFormat(cf.toCharFormat());
                QTextCursor inner = cell.firstCursorPosition();
                items(inner);
            }
        c.setPosition(t->lastPosition() + 1);
    }

    QDataStream& m_s;
    QList<QTextList*> m_lists;
};

void writePart(QDataStream& s, const TxPart* part)
{
    s << (part != nullptr);
    if (part) {
        Writer w(s);
        w.document(part->document());
    }
}

void readPart(QDataStream& s, TxDocument& doc, int flag)
{
    bool present = false;
    s >> present;
    if (s.status() != QDataStream::Ok)
        throw TxLoadError(kDamaged);
    if (!present)
        return;
    TxPart* part = doc.Part(flag);
    if (!part)
        throw TxLoadError(kDamaged);
    Reader r(s);
    r.document(part->document());
    part->document().clearUndoRedoStacks();
    part->document().setModified(false);
}

constexpr int kPartOrder[] = {txMainText, txHeader, txFirstHeader, txFooter};

} // namespace

bool IsTxm(const QByteArray& bytes)
{
    return bytes.startsWith(kTxmMagic);
}

QByteArray SaveTxm(const TxDocument& doc)
{
    QByteArray out = kTxmMagic;
    out.append(char(kTxmVersion >> 8)).append(char(kTxmVersion & 0xff));
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly | QIODevice::Append);
    QDataStream s(&buf);
    s.setVersion(kStreamVersion);
    s << qint32(doc.PageWidth) << qint32(doc.PageHeight) << qint32(doc.PageMarginL) << qint32(doc.PageMarginT)
      << qint32(doc.PageMarginR) << qint32(doc.PageMarginB) << qint32(doc.HeaderFooter());
    for (int flag : kPartOrder)
        writePart(s, doc.Part(flag));
    return out;
}

void LoadTxm(TxDocument& doc, const QByteArray& bytes)
{
    if (!IsTxm(bytes))
        throw TxLoadError("Das Dokument liegt nicht im Format dieses Programms vor und kann nicht geladen werden.");
    if (bytes.size() < kTxmMagic.size() + 2)
        throw TxLoadError(kDamaged);
    const quint16 version = quint16((quint8(bytes[kTxmMagic.size()]) << 8) | quint8(bytes[kTxmMagic.size() + 1]));
    if (version > kTxmVersion)
        throw TxLoadError("Das Dokument stammt aus einer neueren Programmversion und kann nicht geladen werden.");
    QDataStream s(bytes.mid(kTxmMagic.size() + 2));
    s.setVersion(kStreamVersion);
    TxDocument loaded;
    qint32 w = 0, h = 0, l = 0, t = 0, r = 0, b = 0, flags = 0;
    s >> w >> h >> l >> t >> r >> b >> flags;
    if (s.status() != QDataStream::Ok || w <= 0 || h <= 0)
        throw TxLoadError(kDamaged);
    loaded.PageWidth = w;
    loaded.PageHeight = h;
    loaded.PageMarginL = l;
    loaded.PageMarginT = t;
    loaded.PageMarginR = r;
    loaded.PageMarginB = b;
    loaded.SetHeaderFooter(flags);
    for (int flag : kPartOrder)
        readPart(s, loaded, flag);
    doc = std::move(loaded);
}

} // namespace kovaro
