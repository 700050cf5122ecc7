// The offline stock roll program: the version choice, its settings, the
// product selection with the stock header and options, and the building of
// a product's entries in the run's work file.
#include "src/mrp/offline_roll/offline_roll.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/charges/close_all_tables.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/roll/mr_locker.h"
#include "src/mrp/roll/mr_settings.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/mrp/roll/stock_roll_online.h"
#include "src/orderlines/upper_calls.h"
#include "src/pricing/work_tables.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Runs the offline roll from start to finish, either on its own with a product selection or called
// by another program for one stock key. Both ways end in offline_roll_of_product, which has
// offline_build fill the work file through the loaders and then shows the pages. The loaders come
// back into offline_write, which gives each entry a key that sorts by product, day, direction and
// sequence. One offline_run carries product, settings and work file handle through all of this,
// and offline_close_work has to run at the end to close and drop the file.
constexpr const char* offline_main_form = "main";
constexpr const char* offline_options_form = "mr_gr_option";

// A yes/no key read by its first letter, as this roll reads them.
bool offline_first_letter(const char* name, char letter) {
  // The cast is needed because tolower is not defined for negative character values.
  return std::tolower(static_cast<unsigned char>(GetSysKeyQuiet(name)[0])) == letter;
}

// The keys are not all read alike. Three take a first letter in either case, MRINCREJ must be
// exactly "YES", and MRTRIALWO and MRSOPDATES need a capital 'Y'. The value "yes" therefore turns
// on MRREJECT but not MRINCREJ.
offline_settings offline_read_settings(const mr_settings& s) {
  offline_settings o;
  o.multi_warehouse = s.multi_warehouse != 0;
  o.yield = offline_first_letter("MRP&RYIELD", 'y');
  o.inspection = offline_first_letter("MRINSPECT", 'y');
  o.rejects = offline_first_letter("MRREJECT", 'y');
  o.include_rejected = std::strcmp(GetSysKeyQuiet("MRINCREJ"), "YES") == 0;
  o.trial_works_orders = GetSysKeyQuiet("MRTRIALWO")[0] == 'Y';
  o.so_line_dates = GetSysKeyQuiet("MRSOPDATES")[0] == 'Y';
  o.today = s.today;
  return o;
}

// The path is kept outside the run because offline_drop_work, as a handler for the program's end,
// takes no arguments and could not reach it there.
std::string& offline_work_path() {
  static std::string path;
  return path;
}

// Drops the work file (also when the program ends another way).
void offline_drop_work() {
  std::string& path = offline_work_path();
  if (!path.empty()) dbi_drop(path.c_str(), 0, 0);
  // With the path cleared, a second call drops nothing, so it does not matter whether the normal
  // close or the program's end comes first.
  path.clear();
  onfinish(0, offline_drop_work);
}

void offline_close_work(offline_run& run) {
  if (run.work >= 0) dbi_close(run.work, 0);
  // A negative handle means that there is no work file, and offline_open_work would then create a
  // new one.
  run.work = -1;
  offline_drop_work();
}

// Creates the work file on first use; false (said) when it cannot be had.
bool offline_open_work(offline_run& run) {
  if (run.work >= 0) return true;
  const std::string path = work_directory_path(mr_get_settings(0)->work_file_name);
  // Records have the size of mr_offline_roll_entry and a key of offline_key_length, so a change to
  // the entry's layout must keep the key in step.
  if (dbi_create(path.c_str(), 0, static_cast<int>(sizeof(mr_offline_roll_entry)), 1, 1, 0, offline_key_length, 0,
                 0) < 0) {
    fpopmsg("no_work_file", path.c_str(), 0);
    return false;
  }
  // The path is noted as soon as the file exists and before it is opened, so a failed open can
  // still drop it.
  offline_work_path() = path;
  onfinish(1, offline_drop_work);
  run.work = dbi_open(path.c_str(), 2, 0, 0);
  if (run.work < 0) {
    fpopmsg("no_work_file", path.c_str(), 0);
    offline_drop_work();
    return false;
  }
  return true;
}

// Loads the product's entries once per run, whatever the options.
void offline_build(offline_run& run) {
  if (!offline_open_work(run)) return;
  const std::string prefix = offline_prefix(run);
  char key[121] = {};
  // Looks for an entry of this product before loading. A first entry with the same prefix means
  // the product was loaded earlier in the run, and it is shown again with the quantities of that
  // time. A product without entries goes through the loaders each time.
  std::memcpy(key, prefix.data(), prefix.size());
  (void)dbi_read(run.work, 1, key, 1, 0, nullptr, 0);
  mr_offline_roll_entry entry;
  if (dbi_read(run.work, 2, key, 1, 0, &entry, sizeof entry) >= 0 &&
      std::memcmp(entry.key, prefix.data(), offline_prefix_length) == 0)
    return;
  const mr_settings s = *mr_get_settings(0);
  // The sequence may start again for each product because the product is part of the key. The flag
  // for a full roll is reset with it, while the one for write failures lasts for the whole run.
  run.sequence = 0;
  run.full_reported = false;
  bool shown = false;
  // Each loader runs under its "loading_..." pop-up (the next one replaces it).
  const auto load = [&](const char* message, void (*loader)(offline_run&)) {
    popup(fmsg(message, 0), nullptr);
    shown = true;
    loader(run);
  };
  if (s.op_installed) load("loading_so", offline_load_sales);
  if (s.po_installed) load("loading_po", offline_load_purchases);
  if (s.bm_installed) load("loading_bm", offline_load_works);
  // Groups and planned records are loaded only when the roll runs on its own; a roll called for an
  // order line leaves them out.
  if (run.stand_alone && s.mr_installed) {
    load("loading_gr", offline_load_groups);
    load("loading_mr", offline_load_mrp);
  }
  // The pop-up is taken down only if a loader put one up, as with none of the modules installed
  // there is nothing to remove.
  if (shown) popdown();
}

// Warehouse and product have to be set in the run first, since both the prefix and the loaders are
// built on them.
void offline_roll_of_product(offline_run& run) {
  mr_roll_set_product(run.stock, run.warehouse, run.product);
  offline_build(run);
  // Without a work file there is nothing to show, and offline_open_work has already said so.
  if (run.work < 0) return;
  openform("details");
  putfield("details", "stock_text",
           fmsg("stock_text", trimmed_right(stock_key(run.warehouse, run.product)).c_str(), 0), 0);
  offline_show_roll(run);
  closform("details");
}

// The two options, "y" or "n"; true on F9.
bool offline_ask_options(offline_run& run) {
  openform(offline_options_form);
  // The fields start with the options of the product before, so an answer holds until it is
  // changed.
  char groups[2] = {run.group_option ? 'y' : 'n', '\0'}, mrp[2] = {run.mrp_option ? 'y' : 'n', '\0'};
  bool accepted = false;
  for (;;) {
    fkeys(fmsg("list_19", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(offline_options_form, 1, 1, "gr_option", groups, "L1", "mr_option", mrp, "L1", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) {
      bell();
      continue;
    }
    // Only a small "y" or "n" is accepted; anything else is reported and asked again with the
    // typed text still in place.
    const auto answer = [](const char* text) { return std::strcmp(text, "y") == 0 || std::strcmp(text, "n") == 0; };
    if (!answer(groups) || !answer(mrp)) {
      fpopmsg("bad_mr_gr_option", 0);
      continue;
    }
    // The run takes the answers only here, so abandoning the form leaves the earlier options as
    // they were.
    run.group_option = groups[0] == 'y';
    run.mrp_option = mrp[0] == 'y';
    accepted = true;
    break;
  }
  fkeys(0);
  closform(offline_options_form);
  return accepted;
}

// Repeats selection, options and roll until the selection is abandoned, then ends the program. It
// does not return, so the caller needs no branch around the code for a single key.
[[noreturn]] void offline_stand_alone(offline_run& run, int stock_handle) {
  const mr_settings s = *mr_get_settings(0);
  blkscn();
  openform(offline_main_form);
  header("6.13", "", "", "");
  if (mr_locker("TEST", "st", "mr_stock_roll") != 0) finish(0);
  bool positioned = false;
  for (;;) {
    char warehouse[3] = {}, product[21] = {};
    // Each round offers the default warehouse again, not the one chosen last.
    std::snprintf(warehouse, sizeof warehouse, "%.2s", s.default_warehouse);
    fkeys(fmsg("list_129", 0), 0);
    // A negative result leaves the program and zero asks again; only a positive one goes on to the
    // roll with a stock row.
    const int chosen = mr_roll_choose_stock(offline_main_form, 1, stock_handle, positioned, warehouse, product, run.stock);
    if (chosen < 0) break;
    if (chosen == 0) continue;
    mr_roll_set_product(run.stock, run.warehouse, run.product);
    // Pooling replaces the figures in run.stock, so it comes before the stock is shown and the
    // opening balance is worked out.
    if (run.settings.multi_warehouse) offline_pool_stock(stock_handle, run.stock);
    mr_roll_options unused;
    mr_roll_show_stock(run.stock, unused, 1);
    if (offline_ask_options(run)) offline_roll_of_product(run);
    clearsub(offline_main_form, "description");
    clearsub(offline_main_form, "lead_time");
  }
  fkeys(0);
  // The work file is closed and dropped while the run still has its handle, before all tables are
  // closed.
  offline_close_work(run);
  close_all_tables();
  finish(0);
}

}  // namespace

// Always 22 characters: warehouse "01" with product "ABC" gives "01ABC" and 17 blanks. With pooled
// warehouses the first two are blanks, as in offline_write. The two must agree, or the pages would
// not find the entries.
std::string offline_prefix(const offline_run& run) {
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "%-2.2s%-20.20s", run.settings.multi_warehouse ? "" : run.warehouse,
                run.product);
  return prefix;
}

// Gives the entry its place in the roll. Day 12345, direction '+' and sequence 7 make the key end
// in "012345+0007". As '+' has a lower character code than '-', the '+' entries of a day come
// before its '-' entries, and the sequence keeps entries of the same day and direction in the
// order they were loaded.
void offline_write(offline_run& run, const char* warehouse, int day, char direction, char source, double quantity,
                   const char* reference) {
  // The key has four digits for the sequence, so 9999 is the last that fits. Further entries of
  // the product are dropped with a single message.
  if (run.sequence >= 9999) {
    if (!run.full_reported) fpopmsg("roll_full", trimmed_right(stock_key(run.warehouse, run.product)).c_str(), 0);
    run.full_reported = true;
    return;
  }
  mr_offline_roll_entry entry{};
  char key[64];
  // The remainder keeps the day to six digits; a longer one would push direction and sequence out
  // of their places in the key.
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s%06d%c%04d", run.settings.multi_warehouse ? "" : warehouse,
                run.product, day % 1000000, direction, ++run.sequence);
  std::memcpy(entry.key, key, offline_key_length);
  entry.source = source;
  entry.quantity = quantity;
  std::snprintf(entry.reference, sizeof entry.reference, "%-11.11s", reference);
  // A key met again leaves the earlier entry, as in the online roll; any
  // other failure leaves a hole in the roll: told, once a run.
  const int status = dbi_write(run.work, &entry, sizeof entry, 0);
  if (status >= 0 || status == dbstatus::duplicate || run.write_failure_reported) return;
  fpopmsg("roll_not_written", trimmed_right(stock_key(warehouse, run.product)).c_str(), std::to_string(status).c_str(),
          0);
  run.write_failure_reported = true;
}

// The sums are taken from the row as passed in, then that row is read again, and the sums are
// stored last so the fresh row cannot overwrite them. If the read fails, the message is shown and
// the old row takes the sums.
void offline_pool_stock(int stock_handle, stock_rec& stock) {
  const mr_roll_pooled sums = mr_roll_pool_sums(stock_handle, stock);
  // The selected warehouse's row as it stands now takes the sums.
  const std::string key = stock_key(stock.warehouse, stock.product);
  char read_key[121] = {};
  std::memcpy(read_key, key.c_str(), key.size());
  stock_rec current;
  const int read = dbi_read(stock_handle, readmode::exact, read_key, 1, 0, &current, sizeof current);
  if (read >= 0) stock = current;
  else if (dbstatus::no_row(read)) fpopmsg("stock_vanished", trimmed_right(key).c_str(), 0);
  else fpopmsg("entry_unreadable", "stock.m", std::to_string(read).c_str(), 0);
  mr_roll_pool_store(stock, sums);
}

// Without the MRP module the version counts as "1", which is the online roll. With it, any
// MRVERSION other than "1" leads to the offline roll.
void mr_stock_roll_choose(const char* application, const char* program, const char* stock_key_text) {
  const bool mrp = std::strcmp(GetSysKeyQuiet("MR_INSTAL"), "YES") == 0;
  const std::string version = mrp ? GetSysKeyQuiet("MRVERSION") : "1";
  if (version == "1") mr_stock_roll_online(application, program, stock_key_text, 0, 0);
  else mr_stock_roll_offline(application, program, stock_key_text);
}

void mr_stock_roll_offline(const char* application, const char* program, const char* stock_key_text) {
  // An empty application name marks a start on its own. A call from another program must also give
  // its program name, which is restored at the end, and a stock key.
  const bool stand_alone = blank(application);
  if (!stand_alone && (blank(program) || blank(stock_key_text))) {
    fpopmsg("bad_func_call", 0);
    return;
  }
  setapp("st", "mr_stock_roll", 10);
  const MrSettingsFresh fresh(stand_alone ? -1 : 0);
  const mr_settings s = *mr_get_settings(0);
  if (!mr_stock_installed()) aborterr(fmsg("no_stock", 0));
  offline_run run;
  run.stand_alone = stand_alone;
  run.settings = offline_read_settings(s);
  TableHandle stock;
  if (!roll_open_table(stock_file, stock)) {
    roll_cannot_open("cannot_open_st", s.st_directory, stock_file);
    if (stand_alone) finish(0);
    setapp(application, program, 10);
    return;
  }
  // This call does not come back, so everything below serves only a call from another program.
  if (stand_alone) offline_stand_alone(run, stock.handle());
  char read_key[121] = {};
  // The stock key is the two-character warehouse followed by the product, padded with blanks to 22
  // characters.
  std::snprintf(read_key, sizeof read_key, "%-22.22s", stock_key_text);
  const int read = dbi_read(stock.handle(), 1, read_key, 1, 0, &run.stock, sizeof run.stock);
  if (read >= 0) {
    mr_roll_set_product(run.stock, run.warehouse, run.product);
    if (run.settings.multi_warehouse) offline_pool_stock(stock.handle(), run.stock);
    offline_roll_of_product(run);
  } else if (!dbstatus::no_row(read)) {
    // A row that cannot be read is not a product without one.
    fpopmsg("entry_unreadable", "stock.m", std::to_string(read).c_str(), 0);
  }
  // Runs whether or not a stock row was found; without a work file it finds nothing to close or
  // drop. The caller's application and program are put back after it.
  offline_close_work(run);
  setapp(application, program, 10);
}

namespace {
// F8 of an order line's details shows the stock roll through this.
[[maybe_unused]] const bool stock_roll_registered =
    orderlines_upper_calls().stock_roll.provide(mr_stock_roll_choose);
}  // namespace
