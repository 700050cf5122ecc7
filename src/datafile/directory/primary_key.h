// The primary key of a dictionary description.
#pragma once

struct DbTable;
struct DbKey;

// The primary key: with the description's mode flag set the first key whose
// sequence value is 0, else the first key marked primary. None found: with a
// name the run ends with "failed to find primary key in " + name, else null.
const DbKey* PrimaryKeyOf(const DbTable* table, const char* name);

// The primary key's length, its number of parts and the row offset of its
// first part's column (each output may be null); the length.
int PrimaryKeyProperties(const DbTable* table, int* offset, int* length, int* parts);
