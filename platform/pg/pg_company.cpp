// The company's choice of store and the names of its tables on the server.
#include "platform/pg/pg_company.h"

#include <sys/stat.h>

#include <fstream>

#include "platform/core/dictionary/dictionary.h"
#include "platform/pg/pg_columns.h"

namespace pg {

int company_server(const std::string& company_directory, std::string& connection) {
  connection.clear();
  const std::string file = company_directory + "/" + kServerFile;
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0) return 0;
  if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) {
    connection = file + " is not a plain file: refused";
    return -1;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    connection = file + " may be written by others than its owner: refused";
    return -1;
  }
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line) || line.find_first_not_of(" \t\r") == std::string::npos) {
    connection = file + " names no server";
    return -1;
  }
  connection = line;
  return 0;
}

std::string table_name_of(const std::string& path) {
  const std::string base = path.substr(path.find_last_of('/') + 1);
  for (const auto& d : dictionary::registered_tables())
    if (d.file == base) return valid_identifier(d.name) ? d.name : "";
  std::string name = base;
  for (char& c : name)
    if (c == '.' || c == '-') c = '_';
  return valid_identifier(name) ? name : "";
}

}  // namespace pg
