// Plain files of a run: opening with the framework's modes, removal, listing,
// existence tests, and the work and spool directories. What the run creates
// follows the file policy (file_policy.h): owner-only unless the company is
// shared by several accounts, never through a symbolic link.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The one point where a file name given by a program becomes the path the
// system calls use. Table-directory mapping joins here later; today the
// name is used as it stands.
std::string map_file_path(const char* path);

// Opens a plain file: "r", "w", "a", with "+" and "b" as in C; "x" with "w"
// creates the file exclusively (null when the name exists). Created
// files get the file policy's mode and group; a symbolic link at the name is
// refused. Text reads
// (modes without "b" or "+") drop the "\r" of "\r\n" line ends. The flag is
// accepted for the callers' form and has no effect. Null on failure.
FILE* topen(const char* path, const char* mode, int flag);
FILE* ch_fopen(const char* path, const char* mode);
int tclose(FILE* stream);

// Removes a file; 0 done, -1 not (errno tells why).
int _unlink(const char* path);

// The names in a directory that match a shell pattern ("*.spl"), sorted.
// The count, or -1 when the directory cannot be read.
int findfiles(const char* directory, const char* pattern, std::vector<std::string>& names);

// valfile(name, "t"): nonzero when a regular file exists; valpath: a directory.
int valfile(const char* name, const char* kind);
int valpath(const char* path);

// The run's work directory (logs, work files) and spool directory; both are
// created by the file policy when missing. Empty when they cannot be made.
std::string work_directory();
std::string spool_directory();

// A program name made fit for a file name: anything but letters, digits,
// "_" and "-" becomes "_"; an empty name gives "run".
std::string file_name_part(const char* name);
