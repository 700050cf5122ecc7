// The vote-ledger code of a nominal code.
#include "src/nominal/vote_code_map.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/vote_mapping.h"

namespace {

const dictionary::Registration gcmaph_definition({
    gcmaph_file, "gcmaph", "gcmaph.m", "GCFILESDD", "Vote-ledger mapping codes", 'S', sizeof(gcmaph_rec),
    {DICTIONARY_FIELD("code", 1, gcmaph_rec, code), DICTIONARY_FIELD("default_code", 1, gcmaph_rec, default_code)},
    {{"gcmaph_key", {"code"}, true}},
    {}});

struct MappingSettings {
  bool read = false;
  std::string plan, code, company, directory;
  std::string last_code, last_result;
  bool has_last = false;
};
MappingSettings settings;

// Opens the mapping list, again while another user holds the whole table.
int open_mapping_list() {
  const std::string path = settings.directory + "gclist.m";
  LockWait wait("vote-ledger mapping list");
  for (;;) {
    int handle = -1;
    const int status = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
    if (status != dbstatus::table_held) return handle;
    if (!run_attended()) {
      if (!wait.again()) return -1;
      continue;
    }
    fpopmsg("file_in_use", "gclist.m", 0);
  }
}

std::string mapped_code(const char* nominal_code) {
  const int list = open_mapping_list();
  gclist_rec row{};
  if (list >= 0 && vl_mapping_read(list, settings.plan.c_str(), settings.code.c_str(), settings.company.c_str(),
                                   nominal_code, &row)) {
    dbi_close(list, 0);
    return std::string(row.mapped, strnlen(row.mapped, 16));
  }
  if (list >= 0) dbi_close(list, 0);
  int header = -1;
  AOpen((settings.directory + "gcmaph.m").c_str(), nullptr, 0, &header, 0, 0);
  if (header < 0) return "";
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", settings.code.c_str());
  gcmaph_rec map{};
  const bool found = ARead(header, readmode::exact, key, 1, 0, &map, sizeof map) >= 0;
  dbi_close(header, 0);
  return found ? std::string(map.default_code, strnlen(map.default_code, 16)) : "";
}

}  // namespace

const char* vl_map_code(const char* nominal_code) {
  static char result[17];
  if (!settings.read) {
    settings.plan = SysKeyValue("VLMAPPLAN", "10");
    settings.code = SysKeyValue("VLMAPCODE", "10");
    settings.company = SysKeyValue("VLMAPCOMP", "10");
    settings.directory = SysKeyValue("GCFILESDD", "10");
    settings.read = true;
  }
  const std::string code(nominal_code ? nominal_code : "", nominal_code ? strnlen(nominal_code, 16) : 0);
  if (!settings.has_last || code != settings.last_code) {
    settings.last_result = mapped_code(code.c_str());
    settings.last_code = code;
    settings.has_last = true;
  }
  std::snprintf(result, sizeof result, "%s", settings.last_result.c_str());
  return result;
}
