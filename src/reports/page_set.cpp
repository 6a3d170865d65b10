/*
 * Writes a PageSet to a binary stream and reads it back, with a magic number and a version at the
 * front. Both directions walk the same nesting of header, pages and items, and an item's kind
 * decides which fields follow it, so the write order and the read order have to change together.
 * The overloads taking a file name open the file, hand it to the device overloads and turn a
 * failure into an error text.
 */
#include "reports/page_set.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace kovaro::reports {

namespace {

constexpr quint32 kPageSetMagic = 0x4B565047; // "KVPG"
// The reader accepts exactly this number, so any change to the stored fields needs a new value,
// and files with the old one are then refused.
constexpr quint16 kPageSetVersion = 1;

QDataStream& operator<<(QDataStream& s, const ReportFont& f)
{
    return s << f.family << f.size << f.bold << f.italic << f.underline << f.strikeOut;
}

QDataStream& operator>>(QDataStream& s, ReportFont& f)
{
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline >> f.strikeOut;
}

} // namespace

bool PageSet::save(QIODevice& device) const
{
    QDataStream s(&device);
    // The stream version fixes how Qt encodes its own types such as QRectF and QColor; load sets
    // the same one.
    s.setVersion(QDataStream::Qt_6_4);
    s << kPageSetMagic << kPageSetVersion << title << pageSize << paper << qint32(orientation) << qint32(pages.size());
    for (const ReportPage& page : pages) {
        s << qint32(page.items.size());
        for (const PageItem& item : page.items) {
            s << quint8(item.kind) << item.rect << item.color;
            switch (item.kind) {
            case PageItem::Kind::Text:
                s << item.lines << item.font << qint32(item.alignment) << item.lineHeight << item.ascent
                  << item.clip;
                break;
            case PageItem::Kind::Line:
            case PageItem::Kind::Rectangle:
                s << item.penWidth << item.fill;
                break;
            case PageItem::Kind::Image: {
                // The picture goes through a byte array because that is stored with its length,
                // which lets load take out exactly the PNG bytes and go on with keepAspect.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.image.save(&buffer, "PNG");
                s << png << item.keepAspect;
                break;
            }
            }
        }
    }
    return s.status() == QDataStream::Ok;
}

bool PageSet::save(const QString& fileName, QString* error) const
{
    QSaveFile file(fileName);
    // The order matters: commit is reached only after a complete write, and without it QSaveFile
    // discards its temporary file and leaves an existing target as it was.
    if (!file.open(QIODevice::WriteOnly) || !save(file) || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PageSet::load(QIODevice& device, PageSet& out)
{
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    s >> magic >> version;
    if (magic != kPageSetMagic || version != kPageSetVersion)
        return false;
    // Everything is read into a local set, so a failed load leaves the caller's out unchanged.
    PageSet set;
    qint32 orientation = 0;
    qint32 pageCount = 0;
    s >> set.title >> set.pageSize >> set.paper >> orientation >> pageCount;
    set.orientation = QPageLayout::Orientation(orientation);
    if (s.status() != QDataStream::Ok || pageCount < 0)
        return false;
    // The status check ends both loops at the first failed read, so a page count larger than the
    // data does not keep them running.
    for (qint32 p = 0; p < pageCount && s.status() == QDataStream::Ok; ++p) {
        ReportPage page;
        qint32 itemCount = 0;
        s >> itemCount;
        for (qint32 i = 0; i < itemCount && s.status() == QDataStream::Ok; ++i) {
            PageItem item;
            quint8 kind = 0;
            s >> kind >> item.rect >> item.color;
            item.kind = PageItem::Kind(kind);
            switch (item.kind) {
            case PageItem::Kind::Text: {
                qint32 alignment = 0;
                s >> item.lines >> item.font >> alignment >> item.lineHeight >> item.ascent >> item.clip;
                item.alignment = Qt::Alignment(alignment);
                break;
            }
            case PageItem::Kind::Line:
            case PageItem::Kind::Rectangle:
                s >> item.penWidth >> item.fill;
                break;
            case PageItem::Kind::Image: {
                QByteArray png;
                s >> png >> item.keepAspect;
                item.image.loadFromData(png, "PNG");
                break;
            }
            // An unknown kind gives no hint which fields follow, so the rest of the stream could
            // not be read in step.
            default:
                return false;
            }
            page.items.push_back(std::move(item));
        }
        set.pages.push_back(std::move(page));
    }
    if (s.status() != QDataStream::Ok)
        return false;
    out = std::move(set);
    return true;
}

bool PageSet::load(const QString& fileName, PageSet& out, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!load(file, out)) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" ist keine Seitendatei.").arg(fileName);
        return false;
    }
    return true;
}

} // namespace kovaro::reports
