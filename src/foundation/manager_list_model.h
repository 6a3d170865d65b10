#pragma once

#include "foundation/managers.h"

#include <QAbstractTableModel>

namespace kovaro {

/// The managers as the manager list shows them (read-only): name, company, abbreviation, street,
/// place, phones, fax, mobile and e-mail.
class ManagerListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<ManagerListRow> rows);
    [[nodiscard]] const QList<ManagerListRow>& rows() const { return m_rows; }
    /// The row of manager `nr`; -1 when he is not listed.
    [[nodiscard]] int rowOf(int nr) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ManagerListRow> m_rows;
};

} // namespace kovaro
