// The company database and name of a table path.
#include "platform/core/storage/table_places.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/storage/database.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace storage {

std::string absolute_path(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) {
    char directory[4096];
    if (::getcwd(directory, sizeof directory)) p = std::filesystem::path(directory) / p;
  }
  std::string normal = p.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string master_directory() { return absolute_path(*Get_mdpath() ? Get_mdpath() : "."); }

namespace {

// A company of the earlier form: its tables each an SQLite file of its own,
// sysdir.m the first of them.
bool earlier_form_company(const std::string& directory) {
  char header[16] = {};
  std::ifstream sysdir(directory + "/sysdir.m", std::ios::binary);
  return sysdir.read(header, sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// Refuses a company of the earlier form with the way to convert it.
int refuse_earlier_form(const std::string& directory) {
  Database::set_last_error("the company in " + directory +
                           " keeps its tables in table files of an earlier form: convert it with \"makeco --convert " +
                           directory + "\"");
  note_failure(Database::last_error());
  return dbstatus::damaged;
}

}  // namespace

int place_of(const std::string& path, TablePlace& out) {
  const std::string full = absolute_path(path);
  for (std::size_t end = full.rfind('/'); end != std::string::npos && end > 0; end = full.rfind('/', end - 1)) {
    const std::string directory = full.substr(0, end);
    if (Database::exists_in(directory)) {
      out = {directory, full.substr(end + 1)};
      return dbstatus::ok;
    }
    if (earlier_form_company(directory)) return refuse_earlier_form(directory);
  }
  const std::string master = master_directory();
  if (!Database::exists_in(master)) return earlier_form_company(master) ? refuse_earlier_form(master) : dbstatus::missing;
  out = {master, full};
  return dbstatus::ok;
}

}  // namespace storage
