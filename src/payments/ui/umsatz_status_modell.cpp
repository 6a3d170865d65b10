/*
 * Decorates a table of bank transactions without changing its source: the status number becomes a
 * coloured dot with a text, and some columns gain a second line drawn from other columns.
 * UmsatzStatusModell is a proxy that supplies header, dot and the lower text under
 * ZweiteZeileRole. ZweiZeilenDelegate asks for that role when painting and sets the text in green
 * below the first. For booked lines the model gives no second line and uses another set of status
 * pictures and texts.
 */
#include "payments/ui/umsatz_status_modell.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace kovaro {

// The function spalte turns a field name into a column number. It is kept and called on nearly
// every access, so whatever it captures must live as long as the model.
UmsatzStatusModell::UmsatzStatusModell(std::function<int(const QString&)> spalte, bool gebucht, QObject* parent)
    : QIdentityProxyModel(parent), m_spalte(std::move(spalte)), m_gebucht(gebucht)
{
}

namespace {

/// The upper field of a column and the fields below it, as the banking module lays its lines out.
struct ZweiteZeile
{
    const char* feld;
    std::initializer_list<const char*> unten;
};
// The order of the lower fields is the order in which their values and captions are joined.
constexpr ZweiteZeile kZweiteZeilen[] = {
    {"BETRAG", {"BETRAGOPC"}},
    {"NAMEKUNDE", {"KBEZ"}},
    {"VERWKONTO", {"ONR", "KNRSTR", "BKONTOSTRC"}},
};

} // namespace

QStringList UmsatzStatusModell::zweiteZeileFelder(int column) const
{
    if (m_gebucht)
        return {};
    for (const ZweiteZeile& z : kZweiteZeilen)
        if (column == m_spalte(QString::fromLatin1(z.feld))) {
            QStringList felder;
            for (const char* f : z.unten)
                felder << QString::fromLatin1(f);
            return felder;
        }
    return {};
}

// Lists the lower fields of all columns whether or not the lines are booked; being static, it
// needs no model.
QStringList UmsatzStatusModell::untereFelder()
{
    QStringList felder;
    for (const ZweiteZeile& z : kZweiteZeilen)
        for (const char* f : z.unten)
            felder << QString::fromLatin1(f);
    return felder;
}

QVariant UmsatzStatusModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant oben = QIdentityProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return oben;
    const QStringList felder = zweiteZeileFelder(section);
    if (felder.isEmpty())
        return oben;
    QStringList unten;
    // The captions come from the base class, so a lower field adds only its own single-line
    // caption. "Betrag" above "OP" gives "Betrag", a line break and "OP".
    for (const QString& f : felder)
        unten << QIdentityProxyModel::headerData(m_spalte(f), orientation, role).toString();
    return QString(oben.toString() + u'\n' + unten.join(QStringLiteral(", ")));
}

QVariant UmsatzStatusModell::data(const QModelIndex& index, int role) const
{
    if (role == ZweiteZeileRole) {
        // Empty values are left out together with their gap: ONR "5", an empty KNRSTR and
        // BKONTOSTRC "1200" give "5  1200". A column without lower fields gives an empty text,
        // which the delegate takes as a single line.
        QStringList werte;
        for (const QString& f : zweiteZeileFelder(index.column()))
            if (const QString w = QIdentityProxyModel::data(index.siblingAtColumn(m_spalte(f)), Qt::DisplayRole).toString().trimmed();
                !w.isEmpty())
                werte << w;
        return werte.join(QStringLiteral("  "));
    }
    if (!index.isValid() || index.column() != m_spalte(QStringLiteral("STATUS")))
        return QIdentityProxyModel::data(index, role);
    const QVariant roh = QIdentityProxyModel::data(index, Qt::EditRole);
    // A line without status (a row the import has not finished) shows nothing.
    if (!roh.isValid() || roh.isNull())
        return role == Qt::EditRole ? roh : QVariant();
    const int status = roh.toInt();
    switch (role) {
    // The number itself is hidden so that only the dot shows; the tooltip and the accessible text
    // say in words what it means.
    case Qt::DisplayRole:
        return QVariant();
    case Qt::DecorationRole: {
        const StatusBild b = m_gebucht ? GebuchtStatusBild(status) : UmsatzStatusBild(status);
        return b == StatusBild::Keines ? QVariant() : QVariant(Bild(b));
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return m_gebucht ? GebuchtStatusText(status) : UmsatzStatusText(status);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QPixmap UmsatzStatusModell::Bild(StatusBild bild)
{
    // Each dot is painted once and then reused for every row. QPixmap ties this to the GUI thread.
    static QHash<int, QPixmap> bilder;
    const auto vorhanden = bilder.constFind(int(bild));
    if (vorhanden != bilder.constEnd())
        return *vorhanden;
    QColor farbe;
    switch (bild) {
    case StatusBild::Gruen: farbe = QColor(0x2e, 0xa0, 0x43); break;
    case StatusBild::Gelb: farbe = QColor(0xf2, 0xc0, 0x1e); break;
    case StatusBild::Rot: farbe = QColor(0xd9, 0x30, 0x25); break;
    case StatusBild::Grau: farbe = QColor(0x9a, 0x9a, 0x9a); break;
    case StatusBild::Keines: return {};
    }
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache. The circle
        // spans 1.5 to 12.5, and half the pen width on each side makes it 1 to 13, inside the 14
        // pixels.
        QPainter maler(&p);
        maler.setRenderHint(QPainter::Antialiasing);
        maler.setPen(QPen(farbe.darker(150), 1));
        maler.setBrush(farbe);
        maler.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    }
    bilder.insert(int(bild), p);
    return p;
}

void ZweiZeilenDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QString unten = index.data(UmsatzStatusModell::ZweiteZeileRole).toString();
    // Height of one text line: a font height of 16 gives 20, so the lower line starts 20 pixels
    // down and the row needs 40.
    const int zeile = opt.fontMetrics.height() + 4;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    // The background is already painted over the full cell. Without the focus flag, the two text
    // passes do not each draw a frame round their half.
    opt.backgroundBrush = Qt::NoBrush;
    opt.state &= ~QStyle::State_HasFocus;
    opt.displayAlignment = (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    if (unten.isEmpty()) {
        // A text too long for its column goes on in the second row.
        const int rand = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1);
        // With a style margin of 2, rand is 6: in a column of 100 pixels a text of 95 wraps over
        // the full height, while one of 94 stays in the upper line.
        if (opt.fontMetrics.horizontalAdvance(opt.text) + rand > opt.rect.width())
            opt.features |= QStyleOptionViewItem::WrapText;
        else
            opt.rect.setHeight(zeile);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    opt.rect.setHeight(zeile);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // The matched values in green below (lighter on the selection's colour).
    QStyleOptionViewItem zwei = opt;
    zwei.text = unten;
    // Without this the icon would be drawn again below and push the text aside.
    zwei.icon = QIcon();
    zwei.features &= ~QStyleOptionViewItem::HasDecoration;
    zwei.rect.translate(0, zeile);
    const QColor gruen = (opt.state & QStyle::State_Selected) ? QColor(0xc8, 0xf5, 0xc8) : QColor(0x1b, 0x7a, 0x2e);
    zwei.palette.setColor(QPalette::Text, gruen);
    zwei.palette.setColor(QPalette::HighlightedText, gruen);
    style->drawControl(QStyle::CE_ItemViewItem, &zwei, painter, opt.widget);
}

// Measures the texts only; margins and icon are not included.
int ZweiZeilenDelegate::Breite(const QFontMetrics& fm, const QModelIndex& index)
{
    return std::max(fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                    fm.horizontalAdvance(index.data(UmsatzStatusModell::ZweiteZeileRole).toString()));
}

} // namespace kovaro
