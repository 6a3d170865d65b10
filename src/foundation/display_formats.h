#pragma once

#include <QHash>
#include <QString>

namespace kovaro {

/// Display masks of fields, by dataset and field name (the names of the shared datasets, such as
/// "BewohnerIBDataSet" and "Z1"). Item models and delegates ask it how to show a value; a field
/// without a mask is shown in the general number format.
class DisplayFormats
{
public:
    void set(const QString& dataset, const QString& field, const QString& mask);
    /// The mask of the field; empty when it has none. Names are compared without regard to case.
    [[nodiscard]] QString mask(const QString& dataset, const QString& field) const;
    /// The value as the field shows it (German separators).
    [[nodiscard]] QString format(const QString& dataset, const QString& field, double value) const;
    void clear();

private:
    QHash<QString, QString> m_masks;
};

} // namespace kovaro
