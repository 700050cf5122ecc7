// The trial kitting enquiry as other programs call it: settings, tables and
// the work file of one kitting, and the level screen of the product.
#include "src/mrp/trial_kit_enquiry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/trial_kit_run.h"
#include "src/orderlines/upper_calls.h"
#include "src/pricing/work_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The options are read once per enquiry. BMSHORT counts by its first character alone, in upper
// case, because the later code compares it with 'R' and 'S'.
void read_settings(trial_kit_run& run) {
  run.shortage_mode = static_cast<char>(std::toupper(static_cast<unsigned char>(SysKeyValue("BMSHORT", "10")[0])));
  const int levels = SysKeyInt("BMLEVELS", "10");
  // Held within 1 to 99: a setting of 0 gives 1, and 250 gives 99.
  run.plain_levels = levels < 1 ? 1 : levels >= 100 ? 99 : levels;
  run.multi_unit = SysKeyYes("BMMULTUNIT", "10") != 0;
}

// The tables and the work file of one kitting, closed and the work file
// dropped on every way out.
class kitting_files {
 public:
  explicit kitting_files(trial_kit_run& run) : run_(run) {}
  ~kitting_files() {
    // The run keeps plain copies of the handles, so they are set to -1 before the tables behind
    // them close.
    run_.headers = run_.lines = run_.stock = run_.work = -1;
    work_.close();  // before the work file is dropped
    // An empty work_path means that no work file was created by this holder, so there is nothing
    // to drop.
    if (!run_.work_path.empty()) dbi_drop(run_.work_path.c_str(), 0, 0);
    run_.work_path.clear();
  }
  kitting_files(const kitting_files&) = delete;
  kitting_files& operator=(const kitting_files&) = delete;

  bool open() {
    // The tables open in turn and the first failure ends the chain with its message already shown.
    // The destructor then closes whatever had been opened.
    return open_table(bmassh_file, headers_, &run_.headers) && open_table(bmassd_file, lines_, &run_.lines) &&
           open_table(stock_file, stock_, &run_.stock) && create_work_file();
  }

 private:
  bool open_table(int file, TableHandle& table, int* handle) {
    const std::string path = std::string(FilePrefix(file)) + FileName(file);
    *handle = -1;
    if (AOpen(path.c_str(), nullptr, 0, handle, 0, 0) >= 0 && *handle >= 0) {
      table = TableHandle(*handle);
      return true;
    }
    *handle = -1;
    fpopmsg("table_not_open", FileName(file), 0);
    return false;
  }

  // Made exclusively: a table of the same name is never taken over.
  bool create_work_file() {
    char name[32];
    // The unique number fills five digits: 42 gives "bm00042.t".
    std::snprintf(name, sizeof name, "bm%05d.t", uniqueno());
    const std::string path = work_directory_path(name);
    // Rows are found by two keys: key 1 is the level and component together (24 characters), key 2
    // the component alone (22 characters).
    if (dbi_create(path.c_str(), 0, static_cast<int>(sizeof(trial_kit_work_rec)), 0, 1, 0, 24, 2, 22, 0, 0) < 0) {
      fpopmsg("no_work_file", path.c_str(), 0);
      return false;
    }
    // Noted only after the create succeeded, so a table that was already there is not dropped, and
    // before the open, so a file that fails to open still is.
    run_.work_path = path;
    run_.work = dbi_open(path.c_str(), 2, 0, 0);
    if (run_.work >= 0) {
      work_ = TableHandle(run_.work);
      return true;
    }
    run_.work = -1;
    fpopmsg("no_work_file", path.c_str(), 0);
    return false;
  }

  trial_kit_run& run_;
  TableHandle headers_, lines_, stock_, work_;  // the run's handles, closed with this holder
};

}  // namespace

int trial_kit_enquiry(const char* application, const char* program, const char* product_key,
                      const char* quantity_text) {
  ScopedApp app("bm", "trial_kit_enquiry");
  const bool on_its_own = blank(application);
  if (!on_its_own && (blank(program) || blank(product_key))) {
    fpopmsg("illegal_param", 0);
    return 0;
  }
  // A blank quantity, or text that does not start with a number, gives 0, which trial_kit_level
  // takes at level 1 as the sign to ask the operator.
  const double quantity = blank(quantity_text) ? 0 : std::strtod(quantity_text, nullptr);
  if (!SysKeyYes("ST_INSTAL", "10")) {
    fpopmsg("no_stock", 0);
    return 0;
  }
  trial_kit_run run;
  read_settings(run);
  // Declared after run and so destroyed before it: the destructor still writes to run and reads
  // its work_path.
  kitting_files files(run);
  if (!files.open()) return 0;
  if (on_its_own) {
    blkscn();
    header("6.23", Get_wdname(), fmsg("title", 0), "");
    openform(trial_kit_list_form);
    arraylim(trial_kit_list_form, "product_code", &run.first_row, &run.last_row);
    openform(trial_kit_head_form);
    trial_kit_standalone(run);
    closform(trial_kit_head_form);
    closform(trial_kit_list_form);
    return 1;
  }
  popup(fmsg("kitting", 0), nullptr);
  openform(trial_kit_list_form);
  // Sets the first and last screen row of the list, from which the page size is worked out.
  arraylim(trial_kit_list_form, "product_code", &run.first_row, &run.last_row);
  // Set before the call: work rows are keyed by this level, and each return from trial_kit_level
  // lowers it by one.
  run.level = 1;
  openform(trial_kit_head_form);
  putarray(trial_kit_list_form, "product_code", 1, "", 0);
  char key[23];
  // Padded or cut to exactly 22 characters, since the BOM lines are matched on the first 22 bytes
  // of their key.
  std::snprintf(key, sizeof key, "%-22.22s", product_key);
  trial_kit_level(run, key, quantity, trial_kit_today());
  closform(trial_kit_head_form);
  closform(trial_kit_list_form);
  popdown();
  return 1;
}

namespace {
// F4 of an order line's details shows the kit availability through this.
[[maybe_unused]] const bool trial_kit_registered =
    orderlines_upper_calls().trial_kit_enquiry.provide(trial_kit_enquiry);
}  // namespace
