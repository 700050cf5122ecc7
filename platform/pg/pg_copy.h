// Copying a table's rows between stores (table files and a server), row for
// row.
#pragma once

#include <cstdint>

#include "platform/core/table_rows.h"

namespace pg {

// Copies every row of one table into an empty table of the same layout,
// each row under its own sequence number, so that rows of equal keys keep
// their order: the number of rows copied, or the first failure (-1 when the
// layouts differ or the target is not empty). The caller makes the copy one
// transaction where the target's store has one.
[[nodiscard]] std::int64_t copy_rows(storage::TableRows& from, storage::TableRows& to);

}  // namespace pg
