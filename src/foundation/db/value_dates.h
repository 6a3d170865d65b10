#pragma once

#include "foundation/db/db_value.h"

#include <QDate>

namespace kovaro::db {

/// The date of a DATE or TIMESTAMP value; an empty date for NULL and other types.
[[nodiscard]] QDate toDate(const DbValue& v);

} // namespace kovaro::db
