#include "payments/ui/umsatz_status_modell.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace kovaro {

UmsatzStatusModell::UmsatzStatusModell(std::function<int(const QString&)> spalte, bool gebucht, QObject* parent)
    : QIdentityProxyModel(parent), m_spalte(std::move(spalte)), m_gebucht(gebucht)
{
}

QVariant UmsatzStatusModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != m_spalte(QStringLiteral("STATUS")))
        return QIdentityProxyModel::data(index, role);
    const QVariant roh = QIdentityProxyModel::data(index, Qt::EditRole);
    // A line without status (a row the import has not finished) shows nothing.
    if (!roh.isValid() || roh.isNull())
        return role == Qt::EditRole ? roh : QVariant();
    const int status = roh.toInt();
    switch (role) {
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
        QPainter maler(&p);
        maler.setRenderHint(QPainter::Antialiasing);
        maler.setPen(QPen(farbe.darker(150), 1));
        maler.setBrush(farbe);
        maler.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    }
    bilder.insert(int(bild), p);
    return p;
}

} // namespace kovaro
