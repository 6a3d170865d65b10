#pragma once

#include "payments/umsatz_buchen.h"

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

#include <functional>

namespace kovaro {

/// A statement-line grid's rows with the status column shown as its traffic-light picture and the
/// status's meaning as tool tip instead of the bare number. The open lines carry, as the banking
/// module shows them in two rows, the matched open item's amount under the amount, the matched
/// account's name under the customer's name and its house, account and bank under the customer's
/// account (`ZweiteZeileRole`, the captions below the captions).
class UmsatzStatusModell : public QIdentityProxyModel
{
    Q_OBJECT
public:
    /// The text of a cell's second row; empty for the columns that have none.
    static constexpr int ZweiteZeileRole = Qt::UserRole + 300;

    /// `spalte` finds the source column of a field by name (the source models keep their own
    /// lookup); `gebucht` chooses the rules of the posted list.
    UmsatzStatusModell(std::function<int(const QString&)> spalte, bool gebucht, QObject* parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The fields whose values a column shows in its second row (none for most columns).
    [[nodiscard]] QStringList zweiteZeileFelder(int column) const;
    /// The fields shown in the second rows of the others, not as columns of their own.
    [[nodiscard]] static QStringList untereFelder();

    /// The picture of a status colour, drawn once per colour.
    [[nodiscard]] static QPixmap Bild(StatusBild bild);

private:
    std::function<int(const QString&)> m_spalte;
    bool m_gebucht;
};

/// Draws a cell's text in its upper row and the model's second row (`ZweiteZeileRole`) below it in
/// green, as the matched values show in the banking module.
class ZweiZeilenDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    /// The width the cell needs for the longer of its two rows.
    [[nodiscard]] static int Breite(const QFontMetrics& fm, const QModelIndex& index);
};

} // namespace kovaro
