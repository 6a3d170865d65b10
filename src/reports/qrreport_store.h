#pragma once

#include "reports/report_layout.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kovaro::db {
class Connection;
}

namespace kovaro::reports {

/// Layouts numbered below this are shipped with the program: they are only ever copied.
inline constexpr int kFirstUserReportNr = 1000;

[[nodiscard]] inline bool isShippedReport(int nr)
{
    return nr < kFirstUserReportNr;
}

/// The refusal shown when a shipped layout would be designed, renamed or deleted.
[[nodiscard]] QString shippedReportMessage();

/// One row of QRREPORT with its layout read.
struct StoredReport
{
    int nr = -1;
    QString typ;
    QString name;
    QDate datum;
    ReportLayout layout;
};

// Stored layouts in the report database (`TMain_DM.IBDatabaseBerichte`). Every write is one unit of
// work, committed with a retaining commit; a failed write is rolled back (retaining) and reported.

/// Reads a layout; nullopt and a message when the row is missing or its text is no layout.
[[nodiscard]] std::optional<StoredReport> loadLayoutFromQrReport(db::Connection& conn, int nr,
                                                                 QString* error = nullptr);

/// Writes a designed layout into its row (the row is made again when another workstation deleted it
/// meanwhile: the later save wins). Refuses a shipped number with shippedReportMessage().
bool saveLayoutToQrReport(db::Connection& conn, int nr, const QString& name, const QString& typ,
                          const ReportLayout& layout, QString* error = nullptr);

/// The number for a new user layout (`TMain_DM.NextReportNr`): from QRREPORT_NR_GEN, never below
/// 1000 and never one that a row already has.
[[nodiscard]] int nextReportNr(db::Connection& conn);

/// Copies a layout (a shipped one, typically) to a new user number under a new name and kind (empty:
/// the source's kind), with the source's text; returns the new number, -1 with a message when the
/// source is missing or the write failed.
int copyLayoutInQrReport(db::Connection& conn, int sourceNr, const QString& newName, QString* error = nullptr,
                         const QString& typ = QString());

} // namespace kovaro::reports
