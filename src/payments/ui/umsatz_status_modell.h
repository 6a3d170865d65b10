#pragma once

#include "payments/umsatz_buchen.h"

#include <QIdentityProxyModel>

#include <functional>

namespace kovaro {

/// A statement-line grid's rows with the status column shown as its traffic-light picture and the
/// status's meaning as tool tip instead of the bare number.
class UmsatzStatusModell : public QIdentityProxyModel
{
    Q_OBJECT
public:
    /// `spalte` finds the source column of a field by name (the source models keep their own
    /// lookup); `gebucht` chooses the rules of the posted list.
    UmsatzStatusModell(std::function<int(const QString&)> spalte, bool gebucht, QObject* parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// The picture of a status colour, drawn once per colour.
    [[nodiscard]] static QPixmap Bild(StatusBild bild);

private:
    std::function<int(const QString&)> m_spalte;
    bool m_gebucht;
};

} // namespace kovaro
