// Creating data files: whether a table file exists (and whether another user
// holds it), and the progress line of each table created.
#pragma once

// Opens the table at the path for update and closes it again. -1 when it
// exists, with status -1 when it is free, -2 when another user holds it and
// the open's failure when it cannot be opened; 0 when it does not exist
// (status 0).
int table_exists(const char* path);

// Prints "%-30.30s - %-10.10s ..." of the title and the file name to the
// standard output; the outcome follows on the same line.
void print_create_step(const char* title, const char* file_name);
