// Deleting every row of a table whose key 1 starts with a given text, as the
// side tables of a document line are cleared with it.
#pragma once

// Deletes the rows of the table (its directory key and file name) whose key 1
// begins with the first length characters of prefix, each read under its
// lock (waiting while another user holds it). The number of rows deleted; 0
// also when the table does not open.
int TableDeleteByPrefix(const char* directory_key, const char* table, const char* prefix, int length);
