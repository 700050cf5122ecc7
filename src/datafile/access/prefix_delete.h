// Deleting every row of a table whose key starts with a given text, as the
// side tables of a document line are cleared with it.
#pragma once

// Deletes through the data file layer (instance 2, so each delete is traced
// and audited) the rows of the table whose key number key_no begins with the
// first length characters of prefix, each read again under its lock (waiting
// while another user holds it). The number of rows deleted, or the negative
// status of a read or delete that failed otherwise than by finding no more
// rows (the rows not reached stay).
[[nodiscard]] int FileDeleteByPrefix(int file, int key_no, const char* prefix, int length);
