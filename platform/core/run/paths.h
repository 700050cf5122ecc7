// Path mapping: every file and table name passes through here, so that names
// written with "\", drive letters or node prefixes, and bare table names
// ("sysdirm" for sysdir.m), reach the right file on this system.
#pragma once

#include <string>

// Maps a path for the standard file calls: "\" becomes "/", a drive letter or
// "node:" prefix is dropped. The result is the library's until the next call.
char* rmc(const char* path);
// The path of a table file: rmc, the base name in lower case, and a dotless
// base name made dotted before its last character ("opheadm" -> "ophead.m").
std::string table_path(const char* path);
// destination = directory + "/" + name (name alone when absolute); returns it.
char* evalpath(char* destination, const char* directory, const char* name);
// The directory a system key names, joined with a name; the library's text.
char* buildpath(const char* directory_key, const char* name);
