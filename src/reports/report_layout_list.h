#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kovaro::db {
class Connection;
}

namespace kovaro::reports {

/// One stored layout as the report selection lists it.
struct StoredLayout
{
    int64_t nr = 0;
    QString typ;
    QString name;
};

/// The stored layouts (QRREPORT rows of the report database) of one report kind in the order of their
/// numbers, with a current row: what the report selection lists and works on. Every change is
/// committed on the report database's transaction (retaining) right after it was written.
class ReportLayoutList
{
public:
    /// Numbers below this belong to the layouts shipped with the program; they are never changed.
    static constexpr int64_t kFirstUserNr = 1000;

    explicit ReportLayoutList(db::Connection& reports) : m_conn(reports) {}

    /// Reads the layouts of a kind; the first becomes current. Throws DbError.
    void open(const QString& typ);
    void close();
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] const QString& typ() const { return m_typ; }

    [[nodiscard]] const std::vector<StoredLayout>& rows() const { return m_rows; }
    [[nodiscard]] bool isEmpty() const { return m_rows.empty(); }
    [[nodiscard]] int current() const { return m_current; }
    void setCurrent(int row);
    /// The current layout; nullptr when the list is empty or closed.
    [[nodiscard]] const StoredLayout* currentRow() const;
    /// Makes the layout with this number current; false (current row unchanged) when it is not listed.
    bool locate(int64_t nr);

    /// The layout text of a stored layout; empty when there is none.
    [[nodiscard]] QString layoutText(int64_t nr) const;

    /// Stores a new layout of the listed kind under the next user number and makes it current.
    int64_t append(const QString& name, const QString& layoutText);
    void rename(int64_t nr, const QString& name);
    void setLayoutText(int64_t nr, const QString& layoutText);
    void remove(int64_t nr);

private:
    void reload(int64_t currentNr);

    db::Connection& m_conn;
    QString m_typ;
    std::vector<StoredLayout> m_rows;
    int m_current = -1;
    bool m_open = false;
};

} // namespace kovaro::reports
