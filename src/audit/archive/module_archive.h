// Archive sets of a module: the files of archived tables kept together in
// one directory, one file per table, named by the set and a short table
// code ("%s%sa%s" of directory, set and code); the file of code "t" marks
// that the set exists. The module's system keys say whether archive
// enquiry is on, where the files are and which set to use.
#pragma once

constexpr int ARCHIVE_DIRECTORY_SIZE = 33;  // 30 characters, the closing "/" and a NUL
constexpr int ARCHIVE_SET_NAME_SIZE = 9;    // at most 8 characters

// Reads MOD + "ARCHIVE", "ARCHDD" (given a closing "/") and "ARCHSET" of the
// module (MOD its code in upper case); true when archive enquiry is "YES".
// A set name of more than 8 characters ("archive_set_error"), or one other
// than empty or "*" whose set does not exist ("file_name_error"), ends the
// run under the module's "archive" messages.
int ArchiveSettings(const char* module, char* directory, char* set_name);
// Lets the operator name the directory and the set on form "archive_set"
// (not when a set is named already, unless the mode is -1, which also
// ignores the form's initial set name); mode 1 wants a complete set. True
// when accepted with F9 (the got-key value 9).
int AskArchiveSet(const char* module, char* directory, char* set_name, int mode);

// The file of the code in the set: directory (ending in "/"), set name,
// "a" and the code. One buffer, overwritten by the next call.
const char* ArchiveFileName(const char* directory, const char* set_name, const char* code);
// The dictionary table a code's file holds, or null for a code that names none.
const char* ArchiveTableName(const char* code);
// True when the code's file opens as its table (and is closed again), or
// another user holds it.
int ArchiveFileExists(const char* directory, const char* set_name, const char* code);
// True when every file the module's set needs exists.
int ArchiveSetComplete(const char* module, const char* directory, const char* set_name);
// True when the set name can name files: 1 to 8 characters, without "/"
// and "..".
int ArchiveSetNameUsable(const char* set_name);
