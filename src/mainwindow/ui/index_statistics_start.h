#pragma once

class QWidget;

namespace kovaro {

namespace db {
class Connection;
}

/// The start's look at the index statistics: recomputes the stale ones right after connecting,
/// before the first procedure is loaded (a loaded procedure keeps the plans it was compiled with),
/// with the progress window once it takes more than a moment. Other workstations go on reading
/// meanwhile. A failure leaves the statistics as they were and does not stop the start.
void IndexStatistikBeimStart(db::Connection& conn, QWidget* parent);

} // namespace kovaro
