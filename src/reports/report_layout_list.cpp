/*
 * Holds the number, type and name of the stored layouts of one type in memory, with an index for
 * the current row, and reads a layout's text from the database on request. open() sets the type
 * that later reloads and appends use, so it comes first. Changes are committed at once; those that
 * affect the listed columns then reload the rows.
 */
#include "reports/report_layout_list.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"

namespace kovaro::reports {

void ReportLayoutList::open(const QString& typ)
{
    m_typ = typ;
    reload(-1);
}

// The list is emptied and marked closed before the query, so a query that throws leaves no stale
// rows. A negative currentNr selects the first row, as does a number that is not found.
void ReportLayoutList::reload(int64_t currentNr)
{
    m_rows.clear();
    m_current = -1;
    m_open = false;
    db::Query q(m_conn, QStringLiteral("select NR, TYP, NAME from QRREPORT where TYP=:STYP order by NR"));
    q.bind("STYP", m_typ);
    for (q.exec(); q.next();)
        m_rows.push_back({q.asInt("NR"), q.asString("TYP"), q.asString("NAME")});
    m_open = true;
    m_current = m_rows.empty() ? -1 : 0;
    if (currentNr >= 0)
        locate(currentNr);
}

void ReportLayoutList::close()
{
    m_rows.clear();
    m_current = -1;
    m_open = false;
}

void ReportLayoutList::setCurrent(int row)
{
    if (row >= 0 && row < int(m_rows.size()))
        m_current = row;
}

// The pointer leads into m_rows and is invalid after a reload, hence also after append, rename or
// remove.
const StoredLayout* ReportLayoutList::currentRow() const
{
    return m_current >= 0 && m_current < int(m_rows.size()) ? &m_rows[size_t(m_current)] : nullptr;
}

bool ReportLayoutList::locate(int64_t nr)
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].nr == nr) {
            m_current = int(i);
            return true;
        }
    return false;
}

QString ReportLayoutList::layoutText(int64_t nr) const
{
    db::Query q(m_conn, QStringLiteral("select REPORT from QRREPORT where NR=:INR"));
    q.bind("INR", nr);
    return q.execFirst() ? q.asString("REPORT") : QString();
}

int64_t ReportLayoutList::append(const QString& name, const QString& layoutText)
{
    const int64_t nr = Main_DM->NextReportNr();
    db::Query q(m_conn, QStringLiteral("insert into QRREPORT (NR, TYP, NAME, REPORT) values (:NR, :TYP, :NAME, :REPORT)"));
    q.bind("NR", nr).bind("TYP", m_typ).bind("NAME", name).bind("REPORT", layoutText).exec();
    m_conn.commitRetaining();
    reload(nr);
    return nr;
}

void ReportLayoutList::rename(int64_t nr, const QString& name)
{
    db::Query q(m_conn, QStringLiteral("update QRREPORT set NAME=:NAME where NR=:NR"));
    q.bind("NAME", name).bind("NR", nr).exec();
    m_conn.commitRetaining();
    reload(nr);
}

// Needs no reload, because the rows in memory do not hold the text.
void ReportLayoutList::setLayoutText(int64_t nr, const QString& layoutText)
{
    db::Query q(m_conn, QStringLiteral("update QRREPORT set REPORT=:REPORT where NR=:NR"));
    q.bind("REPORT", layoutText).bind("NR", nr).exec();
    m_conn.commitRetaining();
}

void ReportLayoutList::remove(int64_t nr)
{
    // Saved first because reload() resets the index. With three rows and index 2, two remain and
    // min(2, 1) selects 1; when none remain, setCurrent ignores -1.
    const int row = m_current;
    db::Query q(m_conn, QStringLiteral("delete from QRREPORT where NR=:NR"));
    q.bind("NR", nr).exec();
    m_conn.commitRetaining();
    reload(-1);
    // The row after the deleted one (or the new last row) becomes current.
    setCurrent(std::min(row, int(m_rows.size()) - 1));
}

} // namespace kovaro::reports
