// The run log of an ASCII despatch file: each block goes to the system log
// and to the run's work file "opdent<process number>.tmp" in the work
// directory.
#pragma once

#include <string>

struct ascii_import_ctx;
struct opdet_rec;

// The path of this run's work file in the "WORKDD" directory; empty before
// the run's start or when the file could not be made.
std::string ascii_log_path();

// The "start" block; the run's work file is created, exclusively and
// owner-only.
void ascii_log_start(const char* file_name);

// One entry: the "detail" block when a line is given, else the "header"
// block (without the second text). Levels 1 and 2 set the error flag to -2;
// level 2 also counts the order as rejected.
void ascii_log(ascii_import_ctx& ctx, int level, const opdet_rec* line, const char* message,
               const char* message2);

// The "end" block with the run's counts.
void ascii_log_end(const ascii_import_ctx& ctx);
