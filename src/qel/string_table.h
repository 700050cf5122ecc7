// Interned names: equal names are one stored text, compared by identity.
#pragma once

namespace qel {

// The stored copy of the text with its blanks stripped; it lives until the
// end of the run.
const char* intern(const char* text);

// A string constant of the report's source, stored as it was written: its
// blanks are part of its value (print r.code clipped, " ", r.qty).
const char* intern_string_constant(const char* text);

struct string_table;
// Frees the stored names with their table (the end of a run).
void string_table_free(string_table* table);

}  // namespace qel
