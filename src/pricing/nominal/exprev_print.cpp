// The print of the expense and revenue codes.
#include "src/pricing/nominal/exprev_print.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/exprev_codes.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Prints expense and revenue codes to a spool file: the one row given, or the codes in the table
// that pass exprev_filter, followed by their number. For each line bind_detail fills a
// DetailValues and binds its texts to the report's fields, and newprintout then prints what is
// bound. The spool must be open before useprint names it for the report, and bind_detail relies on
// the application set by exprev_print for its message text.
constexpr int spool_class = 2;
constexpr int exprev_print_read_instance = 3;

// The values one detail line binds; they stay put until it is printed.
struct DetailValues {
  std::string code, description, start, end, chargeable, integration, include, group_integration;
};

void bind_detail(const prer_rec& row, DetailValues& v) {
  auto text = [](const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); };
  v.code = text(row.code, sizeof row.code);
  v.description = text(row.description, sizeof row.description);
  v.start = text(row.start_period, sizeof row.start_period);
  v.end = text(row.end_period, sizeof row.end_period);
  v.chargeable = text(row.chargeable, sizeof row.chargeable);
  v.integration = fmsg("integration", 0);
  v.include = text(row.include, sizeof row.include);
  // A hyphen in the code marks a detail code, which shows its first integration code in the format
  // of narrative type 049. A code without one shows the group unpacked from row.group, as "S10".
  const bool detail = std::strchr(row.code, '-') != nullptr;
  std::string format = "S10";
  if (detail) {
    v.group_integration = text(row.integration_codes[0], sizeof row.integration_codes[0]);
    format = narrative_format("049");
  } else {
    char group[11] = {};
    prer_key2_unpack(row.group, group);
    v.group_integration = group;
  }
  // The strings are all filled before the first usefield, because assigning to one afterwards
  // could move its text away from the bound pointer.
  int n = 0;
  usefield(++n, "code", 0, v.code.c_str(), exprev_full_format());
  usefield(++n, "description", 0, v.description.c_str(), "S40");
  usefield(++n, "start_period", 0, v.start.c_str(), "S4");
  usefield(++n, "end_period", 0, v.end.c_str(), "S4");
  usefield(++n, "chargeable", 0, v.chargeable.c_str(), "S1");
  usefield(++n, "intg_desc", 0, v.integration.c_str(), "S20");
  // The include column shifts the next one: grp_intg is field 8 with it and 7 without.
  if (UsingDA0715()) usefield(++n, "exprev_include", 0, v.include.c_str(), "Y1");
  usefield(++n, "grp_intg", 0, v.group_integration.c_str(), format.c_str());
}

}  // namespace

void exprev_print(const prer_rec* row) {
  ScopedApp app("pr", "pa_exprev_maint");
  popup(fmsg("printing", 0), nullptr);
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(spool_class, getprog(), &spool, &number, "") != 0) {
    popdown();
    return;
  }
  useprint("report", spool);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  printfld("header", "code_desc", exprev_title_word(), "date", Getsysdate(), "time", Getsystime(), 0);
  DetailValues values;
  // A single row is printed without the filter and without a totals line.
  if (row) {
    bind_detail(*row, values);
    newprintout("detail");
  } else {
    int printed = 0;
    char key[121] = "";
    prer_rec code{};
    for (bool found = prer_read(&code, 0, exprev_print_read_instance, 'F', 1, key); found;
         found = prer_read(&code, 0, exprev_print_read_instance, 'N', 1, key)) {
      // Codes the filter turns down are not counted, so the total matches the lines printed; it
      // reads 0 when none pass.
      if (!exprev_filter(reinterpret_cast<char*>(&code))) continue;
      bind_detail(code, values);
      newprintout("detail");
      ++printed;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d", printed);
    printfld("totals", "no_of_records", count, 0);
  }
  popdown();
  // The report is ended while its spool file is still open; only then is the file closed.
  endprint("report");
  spoolcl(spool, number);
}
