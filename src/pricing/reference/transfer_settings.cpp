// The transfer settings file "trans.ini": its sections by short name, the
// values of their keywords, and the browse of the short names.
#include "src/pricing/reference/transfer_settings.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr std::size_t line_limit = 79;

struct FileCloser {
  void operator()(FILE* file) const { tclose(file); }
};
using IniFile = std::unique_ptr<FILE, FileCloser>;

// Opens the file for reading, creating it empty when it is missing.
IniFile open_ini() {
  const std::string path = rmc(buildpath("CEFILESDD", "trans.ini"));
  FILE* file = topen(path.c_str(), "r", 0);
  if (!file) {
    if (FILE* created = topen(path.c_str(), "w", 0)) tclose(created);
    file = topen(path.c_str(), "r", 0);
  }
  return IniFile(file);
}

// The next line without its end, cut to 79 characters; false at the end.
bool next_line(FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < line_limit) line.push_back(static_cast<char>(c));
  }
  return any;
}

std::string section_line(const char* short_name) { return "[" + fit_text(short_name, 3) + "]"; }

// Reads on to the short name's section line; false when the file ends first.
bool find_section(FILE* file, const char* short_name) {
  const std::string wanted = section_line(short_name);
  std::string line;
  while (next_line(file, line))
    if (line == wanted) return true;
  return false;
}

// The text between the line's first two double quotes (to its end without
// a second one); empty without a quote.
std::string quoted_value(const std::string& line) {
  const std::size_t open = line.find('"');
  if (open == std::string::npos) return "";
  const std::size_t close = line.find('"', open + 1);
  return line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// A record of the browse's list: unique on the short name.
struct ShortNameEntry {
  char short_name[4];
  char description[31];
  char unused[43];
};
static_assert(sizeof(ShortNameEntry) == 78);

// The sections that have a description line, each short name once (the
// first section of a name is kept).
void read_entries(FILE* file, LinkedList* list) {
  std::string line;
  ShortNameEntry entry{};
  bool open = false;
  while (next_line(file, line)) {
    if (!open) {
      if (line.empty() || line[0] != '[') continue;
      entry = ShortNameEntry{};
      std::snprintf(entry.short_name, sizeof entry.short_name, "%-3.3s", line.c_str() + 1);
      open = true;
    } else if (line.compare(0, 11, "DESCRIPTION") == 0) {
      std::snprintf(entry.description, sizeof entry.description, "%.30s", quoted_value(line).c_str());
      list_try_write(list, &entry);
      open = false;
    }
  }
}

}  // namespace

int trans_ini_method(const char* short_name, const char* /*ledger*/, int popup) {
  if (blank_text(short_name, 3)) return -1;
  IniFile file = open_ini();
  if (file && find_section(file.get(), short_name)) return -1;
  if (popup) fpopmsg("shortname_not_found", short_name, 0);
  return 0;
}

const char* trans_ini_value(const char* short_name, const char* keyword, const char* default_value) {
  static char answer[line_limit + 1];
  std::snprintf(answer, sizeof answer, "%s", default_value ? default_value : "");
  IniFile file = open_ini();
  if (!file || !find_section(file.get(), short_name)) return answer;
  const std::string wanted = keyword ? keyword : "";
  std::string line;
  while (next_line(file.get(), line) && (line.empty() || line[0] != '[')) {
    if (line.substr(0, 11) == wanted || line.substr(0, 8) == wanted)
      std::snprintf(answer, sizeof answer, "%s", quoted_value(line).c_str());
  }
  return answer;
}

int ini_browse(char* short_name) {
  ScopedApp app("ce", "ini_browse");
  LinkedList list{};
  list.data_size = sizeof(ShortNameEntry);
  list.mode = 'U';
  list.key_count = 1;
  list.key_length[0] = 3;
  list_create(&list);
  if (IniFile file = open_ini()) read_entries(file.get(), &list);

  if (list.record_count > 0) {
    ShortNameEntry record{};
    std::snprintf(record.short_name, sizeof record.short_name, "%-3.3s", short_name ? short_name : "");
    LinkBrowse browse{};
    linkbrow_init(&browse, &list, &record, "inibrowse", "shortname");
    linkbrow_add_column(&browse, record.short_name, "shortname");
    linkbrow_add_column(&browse, record.description, "description");
    *Getfnkey() = linkbrow_run(&browse);
    if (*Getfnkey() == fkey::accept && short_name) std::snprintf(short_name, 4, "%s", record.short_name);
  } else {
    fpopmsg("no_recs", 0);
    *Getfnkey() = 0;
  }
  list_free(&list);
  return *Getfnkey() == fkey::accept ? 1 : 0;
}
