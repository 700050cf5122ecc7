// Creation of the order-processing tables.
#pragma once

// Creates one table of the order-processing list (table name, at the path
// when one is given, else under its own name) or, with no name, every table
// of the list under its own name. Replace: create even when the table
// exists. Verbose: progress lines on the standard output. Force: go on when
// another user holds the table. -1 on success, 0 on failure (a failed
// create leaves status -3). A name not in the list creates nothing and
// gives -1.
int CreateOPFiles(const char* table_name, const char* path, int replace, int verbose, int force);
