// The company directory workdir.m and its reads.
#include "platform/core/run/companies.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"

namespace {

// Registers the layout of the company directory table and reads its rows by company code. ReadComp
// opens the table, reads one row and closes it again on each call; CompanyDetails and getco build
// on it. GetModules and gwdtitle work on a row the caller has already read.
const dictionary::Registration workdir_definition({
    WORKDIR_FILE_NUMBER, "workdir", WORKDIR_TABLE, "", "Company directory", 'S',
    sizeof(workdir_rec),
    {DICTIONARY_FIELD("directory_name", 1, workdir_rec, code),
     DICTIONARY_FIELD("path", 1, workdir_rec, path),
     DICTIONARY_FIELD("reserved1", 1, workdir_rec, reserved1),
     DICTIONARY_FIELD("directory_title", 1, workdir_rec, title),
     DICTIONARY_FIELD("reserved2", 1, workdir_rec, reserved2),
     DICTIONARY_FIELD("module_list", 1, workdir_rec, module_list),
     DICTIONARY_FIELD("modules", 1, workdir_rec, modules),
     DICTIONARY_FIELD("node", 1, workdir_rec, node)},
    {{"workdir_key", {"directory_name"}, true}},
    {}});

}  // namespace

// The text is rebuilt on each call, so it follows a changed master directory; an earlier result
// must not be kept across calls.
const char* workdir_path() {
  static std::string path;
  path = std::string(Get_mdpath()) + "/" + WORKDIR_TABLE;
  return path.c_str();
}

int ReadComp(const char* code, workdir_rec* row) {
  // Put back when the read succeeds, so a lookup that works leaves the caller's status code alone.
  const int saved = *Geterrcode();
  int handle = dbi_open(workdir_path(), 0, 0, 0);
  int status = handle;
  if (handle >= 0) {
    char key[sizeof(workdir_rec::code)] = {};
    // The zeroed key is NUL-filled to its 10 bytes; a longer code is cut to 9 characters and a
    // null one searches for an empty code.
    if (code) std::strncpy(key, code, sizeof key - 1);
    status = dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, row,
                      static_cast<int>(sizeof *row));
    dbi_close(handle, 0);
  }
  *Geterrcode() = status < 0 ? status : saved;
  return status >= 0 ? 1 : 0;
}

int CompanyDetails(const char* code, char* base_path) {
  workdir_rec row{};
  if (!ReadComp(code, &row)) return 0;
  std::string node = field_text(row.node, sizeof row.node);
  std::string path = field_text(row.path, sizeof row.path);
  // Node "srv" with path "/data/a" gives "srv:/data/a"; a blank node gives the path alone.
  std::strcpy(base_path, (node.empty() ? path : node + ":" + path).c_str());
  return 1;
}

// The list ends at the first code whose first letter is blank or NUL. One entry is kept for the
// end mark, so all 74 codes need a capacity of 75.
int GetModules(const workdir_rec* row, char (*codes)[3], int capacity) {
  int count = 0;
  for (std::size_t at = 0; at + 1 < sizeof row->modules && count + 1 < capacity; at += 2) {
    const char first = row->modules[at];
    if (first == '\0' || first == ' ') break;
    codes[count][0] = static_cast<char>(std::tolower(static_cast<unsigned char>(first)));
    codes[count][1] =
        static_cast<char>(std::tolower(static_cast<unsigned char>(row->modules[at + 1])));
    codes[count][2] = '\0';
    ++count;
  }
  if (capacity > 0) codes[count][0] = '\0';
  return count;
}

const char* gwdtitle(const workdir_rec* row) {
  static std::string title;
  // The next call replaces this text, so a caller that needs two titles must copy the first.
  title = field_text(row->title, sizeof row->title);
  return title.c_str();
}

int getco(const char*, int, int) {
  const char* code = Get_wdname();
  // No company named counts as success, without any read of the directory.
  if (!code || !*code) return 1;
  workdir_rec row{};
  return ReadComp(code, &row);
}
