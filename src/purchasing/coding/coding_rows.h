// Row-level steps the coding routines of purchase lines share: the keys of a
// line's codings, positioned and locked reads, and the coding's project and
// legal-paper rows.
#pragma once

#include <string>

#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/po_line_coding_table.h"

namespace po_coding {

inline constexpr int coding_instance = 2;
inline constexpr int line_prefix_length = 23;

// "%c%-22.22s" of the type letter and the line reference.
std::string line_prefix(const char* reference, char type);
// The line's prefix and "%06d" of the sequence.
std::string coding_key(const std::string& prefix, int sequence);
// The 29-character key of a coding row.
std::string row_key(const ponlcode_rec& row);
// The first coding at or after the key whose key starts with the prefix.
bool first_with_prefix(const std::string& from, const std::string& prefix, ponlcode_rec* row);
// The coding after the key (whether or not the key is on file) when it
// starts with the prefix.
bool next_with_prefix(const std::string& key, const std::string& prefix, ponlcode_rec* row);
// The coding of the key with the extension of its VAT columns, no lock.
bool read_row(const std::string& key, ponlcode_rec* row, ponlcode_xstruct* extension);
// The coding of the key, read with lock and the extension of its VAT
// columns; another user's lock is waited for up to the run's lock-wait
// bound. False when it is not there or stays held.
bool read_locked(const std::string& key, ponlcode_rec* row, ponlcode_xstruct* extension);
// Writes a new coding, or rewrites the one on file, with its VAT columns. A
// write that fails fails the caller's document ("a coding line could not be
// written"): false then.
[[nodiscard]] bool write_row(ponlcode_rec* row, ponlcode_xstruct* extension, bool exists);

bool projects_installed();
// The project row of a coding key, read without lock.
bool read_project_row(const std::string& key, ponlext_rec* row);
// Writes the project row of the key new, or rewrites it when it is on file;
// another user's lock is "record_locked" before each try. False when it
// stays held past the wait (which fails an open transaction) or is not
// written.
bool put_project_row(const std::string& key, const char* project, const char* exprev, const char* period);
// Deletes the project row of the key, waiting as above.
void delete_project_row(const std::string& key);

// The legal-paper record of a coding under the key, written new or over the
// one on file (nothing with legal paper off): the caller's record, or its
// key, "n" and an amount. One that cannot be written fails the caller's
// document: false then.
[[nodiscard]] bool write_legal_record(const std::string& key, ponlcol_rec row, bool exists);
[[nodiscard]] bool write_legal_row(const std::string& key, double amount, bool exists);
// Deletes the coding's legal-paper record; none on file is no failure, any
// other failure fails the caller's document: false then.
[[nodiscard]] bool delete_legal_row(const std::string& key);
// The coding's legal-paper record; false when it has none.
bool read_legal_row(const std::string& key, ponlcol_rec* row);
// Deletes the coding of the key (held by the caller) with its legal-paper
// record and, with projects, its project row.
void delete_coding(const std::string& key, bool projects);

}  // namespace po_coding
