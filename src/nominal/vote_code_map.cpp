// The vote-ledger code of a nominal code.
#include "src/nominal/vote_code_map.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/vote/vote_messages.h"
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

// Opens the mapping list, again while another user holds the whole table:
// the handle, -2 when the company has no list, else the failure. At a
// terminal with one pop-up a try; unattended, or inside a caller's
// transaction (whose rows a pop-up would keep held), within the bound of an
// unattended wait, the held table then the answer.
int open_mapping_list() {
  const std::string path = settings.directory + "gclist.m";
  LockWait wait("vote-ledger mapping list");
  for (;;) {
    int handle = -1;
    const int status = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
    if (status != dbstatus::table_held) return status >= 0 ? handle : status;
    if (run_attended() && !dbi_in_transaction())
      fpopmsg("file_in_use", "gclist.m", 0);
    else if (!wait.again())
      return status;
  }
}

// A mapping table that failed is named; its answer is none, never the
// plan's default, which would post the line to another vote code. A
// caller's document in hand would be stored under no vote code: it fails,
// and the table is told once its transaction is over.
std::optional<std::string> mapping_failed(const char* table) {
  if (dbi_in_transaction()) {
    dbi_failx((std::string("the vote-ledger mapping table ") + table + " could not be read").c_str());
    if (run_attended()) {
      tell_after_transaction("rows_not_read", table, 0);
      return std::nullopt;
    }
  }
  vl_message("rows_not_read", table);
  return std::nullopt;
}

// The vote code of the nominal code; nothing when a table failed (told).
std::optional<std::string> mapped_code(const char* nominal_code) {
  const int list = open_mapping_list();
  if (list < 0 && list != dbstatus::missing) return mapping_failed("gclist.m");
  if (list >= 0) {
    gclist_rec row{};
    const bool found = vl_mapping_read(list, settings.plan.c_str(), settings.code.c_str(), settings.company.c_str(),
                                       nominal_code, &row);
    const int status = *Geterrcode();
    dbi_close(list, 0);
    if (found) return std::string(row.mapped, strnlen(row.mapped, 16));
    if (!dbstatus::no_row(status)) return mapping_failed("gclist.m");
  }
  int header = -1;
  const int opened = AOpen((settings.directory + "gcmaph.m").c_str(), nullptr, 0, &header, 0, 0);
  if (opened < 0) return opened == dbstatus::missing ? std::optional<std::string>("") : mapping_failed("gcmaph.m");
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", settings.code.c_str());
  gcmaph_rec map{};
  const int status = ARead(header, readmode::exact, key, 1, 0, &map, sizeof map);
  dbi_close(header, 0);
  if (status >= 0) return std::string(map.default_code, strnlen(map.default_code, 16));
  if (!dbstatus::no_row(status)) return mapping_failed("gcmaph.m");
  return "";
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
    const std::optional<std::string> mapped = mapped_code(code.c_str());
    // A failed answer is not kept: the next line asks the tables again.
    settings.has_last = mapped.has_value();
    settings.last_result = mapped.value_or("");
    settings.last_code = code;
  }
  std::snprintf(result, sizeof result, "%s", settings.last_result.c_str());
  return result;
}
