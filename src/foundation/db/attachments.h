#pragma once

#include <QList>

#include <cstdint>

namespace kovaro::db {

class Connection;

/// The MON$ATTACHMENT_IDs of the attached users (the system's own attachments not counted), read in
/// a transaction of its own so that the monitoring snapshot is fresh. Other users' attachments show
/// only to their own user and to administrators.
[[nodiscard]] QList<int64_t> attachmentIds(Connection& conn);

} // namespace kovaro::db
