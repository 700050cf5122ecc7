// Look-ups in the table directory by file number and by table name. Every
// routine that takes a file number ends the run when the number is not one
// of the directory's (0 to 1219); none changes the shared status code.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "src/datafile/directory/filedef.h"

// Sets the directory up for the run (the name index); later calls do nothing.
void FileInit();

// 1 when the number lies in 0..1219, else 0.
int FileNoValid(int file);

// Ends the run with "Invalid call of <routine> : file = <file>" when the
// number lies outside 0..1219.
void CheckFileNo(int file, const char* routine);

// The table name ("slcust.m" for 18).
const char* FileName(int file);

// The directory system key of a per-company table ("OPFILESDD"); null for
// the master tables and "sysdir.m".
const char* FileKeyDir(int file);

// The four letters that begin the names of the table's archive copies, or null.
const char* ArchivePrefix(int file);

// The name of the message key that describes the table: "file_" + kind + "_"
// + table name, or "file_" + table name for an empty kind, cut to fit 20
// characters. Five buffers are used in turn, so five results can be held at once.
const char* FileMsgName(int file, const char* kind);

// What a message calls the table: the text of FileMsgName's key where the
// message files hold one, else the table name (never a "%%" key).
std::string FileDescription(int file, const char* kind);

// Every file number that carries the table name, in ascending order; empty
// when none does. Two tables share a base name in different directories.
std::span<const int> FileNosOfName(std::string_view table_name);

// The first file number that carries the table name, or -1.
int FileNoOfName(std::string_view table_name);

// The table name of a stored base name: a "." goes before the last character
// unless one is already there ("opheadm" gives "ophead.m").
std::string DottedTableName(std::string_view base_name);
