// The export file of a planning batch for the route planner: the screen that
// names and opens it, and the export that writes it and marks the batch, its
// plans, orders and lines as sent.
#pragma once

#include <cstdio>
#include <string>

#include "src/release/transport/transport_tables.h"

// Longest path of an export file; a longer one is refused, not cut.
inline constexpr int max_export_path = 44;

// The path of the file from the directory and name as entered: directory,
// "/" unless it ends in one, name and ".csv"; the name alone with ".csv"
// for a blank directory. Empty when the name is blank.
std::string export_file_path(const char* directory, const char* name);

// Form "main": asks for the directory and name and opens the file for
// writing (an existing one only when the operator confirms overwriting).
// 1 with the path and stream set when a file is open; 0 when the operator
// left with F1.
int export_file_screen(const tpexpb_rec& batch, std::string* path, FILE** stream);

// Writes the batch (held locked on the update instance) to the stream of
// the file at path and closes it; the batch, the plans and the exported
// orders and lines are marked sent in one transaction. 1 done; 0 when
// nothing is marked: the file could not be written completely
// ("export_write_failed"), a row could not be read ("batch_read_error") or
// marked ("batch_write_error"), or the batch gave no record at all
// ("nothing_exported"). The file is then removed.
int export_planning_batch(tpexpb_rec& batch, FILE* stream, const std::string& path);
