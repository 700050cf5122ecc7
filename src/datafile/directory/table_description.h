// A table's dictionary description by file number, the table of a dictionary
// name, and the handles of the data dictionary.
#pragma once

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"

struct DbTable;

// The dictionary description of the table, made on first use and kept for
// the run; a table the dictionary does not describe ends the run.
DbTable* FileDbt(int file);

// The record length from the table's description.
int FileRecLen(int file);

// The file number of a dictionary table name, or -1 when there is none; with
// abort flag 1 an unknown name ends the run.
int TableFile(const char* table_name, int abort_flag);

// The dictionary name of a table named either by its dictionary name or by
// its table file, with or without the ".m" ("sop_order_header", "ophead.m",
// "ophead"); empty when the dictionary describes neither. A dictionary that
// cannot be read ends the run.
std::string DictionaryTableName(const std::string& name);

// The first of the data dictionary's five handles, opening the dictionary on
// first use and again after the platform closed it.
int DbtHandle();

// The keys of a description as the platform creates them: offset of each
// key's first column and the key's length, at most eight, the first unique.
// A key column the description lacks ends the run with routine + " can't
// find column".
std::vector<KeyPair> DescribedKeyPairs(const DbTable* table, const char* routine);
