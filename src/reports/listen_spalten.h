#pragma once

#include <QList>
#include <QString>

namespace kovaro {

/// A column of a grid view of the lists page: the dataset field and its caption.
struct ListenSpalte
{
    QString feld;
    QString caption;
};

/// The columns of a grid view of the lists page in their order (by the view's name); fields that
/// are not listed stay hidden.
[[nodiscard]] QList<ListenSpalte> ListenSpalten(const QString& gridView);

} // namespace kovaro
