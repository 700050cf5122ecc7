// The purchase-order links of projects: the rows of ponlext.m of type "O",
// read project by project through an in-memory list.
#pragma once

struct ponlext_rec;

// Loads the links of the first project at or after the code that has any
// (mode "N": of the project whose key is the stored next key); the key of
// the project after them becomes the stored next key (20 highest
// characters at the end of the table). The stored next key.
const char* project_po_links_load(const char* project, const char* mode);
// Reads the rows of a project: of the type letter, mode "F" the first and
// "N" the next. Type "O" goes through the links, project after project: mode
// "F" on a code whose first links belong to a later project fails with
// status -2 and gives that project back in the code. On success the row is
// copied out and the code becomes its project. Always -1: success is told
// by the status code (-2 missing, -4 no more).
int project_po_link_read(char* code, char type, char mode, ponlext_rec* row);
