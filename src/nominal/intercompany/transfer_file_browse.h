// The transfer files of a company as a list, and the look-up over them.
#pragma once

struct LinkedList;

// Creates the list (18-byte names, keyed by their 17 characters) and adds
// the company's transfer files ("*.IUF", names of at most 17 characters):
// their number.
int ie_transfer_file_list(LinkedList* list, const char* company);

// The look-up over the company's transfer files on form
// "ascii_file_br_form" from the name given (18 bytes, in and out; F9 writes
// the chosen one back). The number of files; none shows "no_files_found".
int ie_transfer_file_browse(char* name, const char* company);
