// The system log: one text file of the company, shared by every run, that
// takes log forms ("sys_form", "log_header", ...) printed through useprint
// and lines written straight to the stream.
#pragma once

#include <cstdio>
#include <string>

// Opens the system log for appending; the stream stands in for a spool
// handle in useprint. Null when it cannot be opened (status code -1).
FILE* sysopen();

// Closes it; forms still selected on it print nothing more until selected
// again. 0, or -1 when the last write failed.
int sysclose(FILE* stream);

// Where the system log lives: "system.log" in the work directory.
std::string system_log_path();
