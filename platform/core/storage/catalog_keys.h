// A table's keys as the company database's catalog keeps them: "offset,
// length,U|D" for each key, separated by ";".
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/table_rows.h"

namespace storage {

// The largest table number: its locks lie below 2^63 in the lock file.
constexpr std::int64_t kMaxTableId = (std::int64_t{1} << 22) - 1;

std::string encode_keys(const TableLayout& layout);
// The keys of the text into layout.keys; false when the text is malformed
// or a key lies outside layout.record_length.
bool decode_keys(const std::string& text, TableLayout& layout);
// Whether a layout can be stored: a record length, one to eight keys inside it.
bool valid_layout(const TableLayout& layout);

}  // namespace storage
