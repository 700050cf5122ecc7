// Where a table lies: every table path ("op/ophead.m", a work table in the
// work directory) names a table of one company database, the one of the
// nearest directory above it that holds one (an archive company, another
// company's directories), else the master data directory's.
#pragma once

#include <string>

namespace storage {

struct TablePlace {
  std::string directory;  // the directory of the company database
  std::string name;       // the table's name in it: the path below that directory, else the path itself
};

// The path made absolute from the working directory, "." and ".." taken out.
std::string absolute_path(const std::string& path);
// The master data directory, absolute.
std::string master_directory();
// 0 and the place, or -2 when no company database can hold the table (none
// above it, none in the master data directory), or -9 when the master data
// directory holds a company of the earlier form, whose tables are files.
int place_of(const std::string& path, TablePlace& out);

}  // namespace storage
