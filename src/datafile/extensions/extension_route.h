// How the plain row operations of a table with extensions reach the x-struct
// forms: a table in row-key mode is read and written through its extension
// record, a table with rolled columns through its base row, and a delete
// takes the rows of the live extension tables with it.
#pragma once

// 1 when the table's plain reads, writes and rewrites go through the x-struct forms.
int ExtensionRouted(int file);
// 1 when a delete of the table's rows removes extension rows too.
int ExtensionDeleteRouted(int file);

// The plain operations of such a table; the record is the extension record
// in row-key mode, else the base row. 1 or 0, the status in the status code.
int ExtensionRead(int file, int handle, const char* mode, int key_no, char* key, int lock, void* record,
                  int clrdwn);
int ExtensionRewrite(int file, int handle, void* record);
int ExtensionWrite(int file, int handle, void* record, int write_flag);
int ExtensionDelete(int file, int handle);

// Ends a plain operation on the table: its selection of extension tables goes.
void ExtensionOperationEnd(int file);
