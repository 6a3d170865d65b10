/*
 * Presents a list of managers as a read-only Qt table. One table of captions and member pointers
 * drives the column count, the headers and the cell texts, so they cannot disagree. `setRows`
 * replaces the whole content, and `rowOf` finds the row for a manager number.
 */
#include "foundation/manager_list_model.h"

namespace kovaro {

namespace {

struct ManagerColumn
{
    const char* caption;
    QString ManagerListRow::*member;
};

// The position here is the column number in the view. A new entry needs no change elsewhere in the
// model.
const ManagerColumn kManagerColumns[] = {
    {"Name", &ManagerListRow::verwName},    {"Firma", &ManagerListRow::verwFirma},
    {"Kürzel", &ManagerListRow::loginName}, {"Straße", &ManagerListRow::verwStr},
    {"PLZ Ort", &ManagerListRow::verwOrt},  {"Telefon", &ManagerListRow::verwTel},
    {"Telefon 2", &ManagerListRow::verwTel2}, {"Fax", &ManagerListRow::verwFax},
    {"Mobil", &ManagerListRow::verwMob},    {"E-Mail", &ManagerListRow::verwMail},
};

} // namespace

void ManagerListModel::setRows(QList<ManagerListRow> rows)
{
    // The swap must lie between both calls, so that views drop their old indexes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ManagerListModel::rowOf(int nr) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].nr == nr)
            return i;
    return -1;
}

int ManagerListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ManagerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kManagerColumns));
}

QVariant ManagerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()].*kManagerColumns[index.column()].member;
}

QVariant ManagerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return QString::fromUtf8(kManagerColumns[section].caption);
}

} // namespace kovaro
