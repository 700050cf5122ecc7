// The scheme header of the maintenance program: its checks, registering it
// once a charge is saved, and deleting a whole scheme.
#pragma once

#include <string>
#include <utility>

#include "src/charges/scheme_rows.h"

// The first check of the header that fails: message and the number of the
// header screen field to resume at; an empty message when it is
// acceptable. The priority is right-trimmed and the G/L code (17 bytes)
// rewritten with its segment hyphens in place.
std::pair<const char*, int> scheme_header_check(cgchgsch_rec* header, const std::string& priority_as_read,
                                                bool existed, char* gl_code);
// Deletes every row of the scheme but the global criteria, in one
// transaction. -1 deleted, 0 a table failed (rolled back).
int scheme_rows_remove(const char* scheme_code);
// True for a manual priority ("M" or "XM").
bool manual_priority(const std::string& priority);
