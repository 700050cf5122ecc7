// Short builders of dictionary columns for the contract table definitions.
#pragma once

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace contract_columns {

// A text of the given bytes (characters and the ending zero); a key part
// without its zero when the bytes are the part's width.
inline dictionary::ColumnDef text(const char* name, int offset, int bytes) { return {name, 1, offset, bytes}; }
// A day number (4 bytes).
inline dictionary::ColumnDef day(const char* name, int offset) { return {name, 7, offset, 4}; }
// A double of 8 bytes.
inline dictionary::ColumnDef real(const char* name, int offset) { return {name, 5, offset, 8}; }

}  // namespace contract_columns
