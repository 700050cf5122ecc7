// Row-for-row copies between stores.
#include "platform/pg/pg_copy.h"

#include "platform/globals/status.h"

namespace pg {
namespace {

bool same_layout(const storage::TableLayout& a, const storage::TableLayout& b) {
  // The counts are compared first, so the loop can index both key lists with one number.
  if (a.record_length != b.record_length || a.keys.size() != b.keys.size()) return false;
  for (std::size_t k = 0; k < a.keys.size(); ++k)
    if (a.keys[k].offset != b.keys[k].offset || a.keys[k].length != b.keys[k].length ||
        a.keys[k].unique != b.keys[k].unique)
      return false;
  return true;
}

}  // namespace

std::int64_t copy_rows(storage::TableRows& from, storage::TableRows& to) {
  if (!same_layout(from.layout(), to.layout())) return dbstatus::error;
  // A negative count is a failure status and goes back unchanged; rows already present give the
  // general error.
  const std::int64_t already = to.count_rows();
  if (already != 0) return already < 0 ? already : dbstatus::error;
  const storage::KeyRange& key = from.layout().keys[0];
  std::int64_t copied = 0;
  storage::FoundRow row;
  int status = from.find_end(0, false, row);
  while (status == dbstatus::ok) {
    std::int64_t seq = row.seq;
    status = to.insert(row.row, seq);
    if (status != dbstatus::ok) return status;
    ++copied;
    // The next row is sought from the key bytes and sequence of the one just copied, since the key
    // alone would not tell rows of equal keys apart.
    status = from.find_next(0, storage::Direction::after, row.row.substr(key.offset, key.length), row.seq, row);
  }
  // Running out of rows is the normal end; any other status is a failure.
  return status == dbstatus::missing ? copied : status;
}

}  // namespace pg
