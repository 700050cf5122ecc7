// The company's choice of store and the names of its tables on the server.
#include "platform/pg/pg_company.h"

#include <libpq-fe.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/core/dictionary/dictionary.h"
#include "platform/pg/pg_columns.h"

namespace pg {

// Finds out whether a company's tables are on a PostgreSQL server, and under which names.
// company_server checks the server file itself, then passes its first line to connection_refusal.
// It uses one output string for both the accepted connection and the reason of a refusal, so a
// caller must look at the return value before using it. table_name_of stands apart and needs only
// the registered definitions and the path.
std::string connection_refusal(const std::string& connection) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(
      PQconninfoParse(connection.c_str(), &error), PQconninfoFree);
  if (!options) {
    // libpq leaves the message null when memory ran out; otherwise the caller owns it and frees it
    // with PQfreemem.
    std::string why = error ? error : "out of memory";
    PQfreemem(error);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return "does not read as a libpq connection string (" + why + "): refused";
  }
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option)
    if (std::strcmp(option->keyword, "password") == 0 && option->val && *option->val)
      return "holds a password: refused (keep it in ~/.pgpass, or the file PGPASSFILE names, of each account "
             "that runs the programs)";
  return "";
}

int company_server(const std::string& company_directory, std::string& connection) {
  connection.clear();
  const std::string file = company_directory + "/" + kServerFile;
  struct stat st;
  // lstat looks at the link itself and not at its target, which is what lets the next check see a
  // symbolic link.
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
  if (!in) {
    connection = file + " cannot be read: " + std::strerror(errno);
    return -1;
  }
  std::string line;
  if (!std::getline(in, line) || line.find_first_not_of(" \t\r") == std::string::npos) {
    connection = file + " names no server";
    return -1;
  }
  if (const std::string refusal = connection_refusal(line); !refusal.empty()) {
    connection = file + " " + refusal;
    return -1;
  }
  connection = line;
  return 0;
}

std::string table_name_of(const std::string& path) {
  // Without a slash, find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is
  // taken as the name.
  const std::string base = path.substr(path.find_last_of('/') + 1);
  for (const auto& d : dictionary::registered_tables())
    if (d.file == base) return valid_identifier(d.name) ? d.name : "";
  std::string name = base;
  // Only dots and hyphens are replaced. A name with a blank, or one starting with a digit, still
  // fails the check below and gives "".
  for (char& c : name)
    if (c == '.' || c == '-') c = '_';
  return valid_identifier(name) ? name : "";
}

}  // namespace pg
