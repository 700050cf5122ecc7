// Whether a company simply has no file for a table: a table never made holds
// no rows. Any other failure to open it is the table's failure, never this.
#pragma once

// True when the table of the file number is not in the company (opening it
// answers "missing"); the status code is left as it was.
bool table_absent(int file, int instance);
