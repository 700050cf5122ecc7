// The stock-roll work file: its key, its entries, opening and dropping it,
// and loading and erasing the entries of one product.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/datafile/access/file_open.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/module_switches.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_mrp.h"
#include "src/pricing/work_tables.h"
#include "src/stock/rows/stock_table.h"

// Keeps a temporary table of dated entries for the products being rolled, sorted by product and
// day. mr_roll_open_files creates it, mr_roll_load fills it once per product through the loaders
// of the installed modules, and mr_settings_reset closes and drops it; the handles are shared
// through mr_roll_files. The key is warehouse 2, product 20, day 6, class 1 and sequence 4, which
// is 33 characters plus a terminator. Zero-padded days make text order the same as day order, so
// day 730 is stored as "000730".
void stock_roll_key(char* key, const char* warehouse, const char* product, int day, char entry_class,
                    int sequence) {
  const char class_text[2] = {entry_class, '\0'};
  fill_fixed_field(key, 34, "%-2.2s%-20.20s%06d%-1.1s%04d", warehouse, product, day, class_text, sequence);
}

// Builds a full key and cuts it after the product, so the padding blanks stay in the prefix and
// product "AB" cannot match "ABC". With several warehouses the warehouse part is blank, which puts
// the entries of them all under one prefix.
std::string stock_roll_prefix(const mr_settings& settings, const char* warehouse, const char* product) {
  char key[34];
  stock_roll_key(key, settings.multi_warehouse ? "" : warehouse, product, 0, ' ', 0);
  return std::string(key, stock_roll_prefix_length);
}

// The six digits are copied out first because the class character follows them without a
// terminator, and atoi would run on into a class that is a digit.
int stock_roll_day(const mr_roll_entry& entry) {
  char digits[7];
  std::memcpy(digits, entry.key + stock_roll_prefix_length, 6);
  digits[6] = '\0';
  return std::atoi(digits);
}

// The key gets sequence 0 as a placeholder, which mr_roll_write_entry replaces. The record is
// zeroed before the text fields are filled with blanks, so whatever a loader does not set is zero,
// not leftover memory.
mr_roll_entry mr_roll_new_entry(const mr_roll_load_state& state, const char* warehouse, const char* product, int day,
                                char entry_class, char source) {
  mr_roll_entry entry;
  std::memset(&entry, 0, sizeof entry);
  stock_roll_key(entry.key, state.settings.multi_warehouse ? "" : warehouse, product, day, entry_class, 0);
  entry.source = source;
  entry.flag = 'N';
  std::snprintf(entry.reference, sizeof entry.reference, "%-11.11s", "");
  std::snprintf(entry.line, sizeof entry.line, "%-5.5s", "");
  std::snprintf(entry.party, sizeof entry.party, "%-9.9s", "");
  std::snprintf(entry.text, sizeof entry.text, "%-35.35s", "");
  return entry;
}

// The sequence counts through the whole load, not per day or class, and settles the order of
// entries with the same day and class. Once the last sequence is reached, further entries are
// refused with false and the message appears once.
bool mr_roll_write_entry(int work_handle, mr_roll_load_state& state, mr_roll_entry& entry) {
  if (state.sequence >= stock_roll_last_sequence) {
    if (!state.full_reported) fpopmsg("roll_full", std::string(entry.key + 2, 20).c_str(), 0);
    state.full_reported = true;
    return false;
  }
  char sequence[12];
  fill_fixed_field(sequence, sizeof sequence, "%04d", ++state.sequence);
  // Position 29 is 2 + 20 + 6 + 1, just after the class. Exactly four characters are copied, so a
  // sequence of 42 becomes "0042" and the byte after the key stays as it was.
  std::memcpy(entry.key + 29, sequence, 4);
  // A key met again leaves the earlier entry, as the loaders expect; any
  // other failure leaves a hole in the roll, so it is told (once a load).
  const int status = dbi_write(work_handle, &entry, sizeof entry, 0);
  if (status >= 0 || status == dbstatus::duplicate) return true;
  if (!state.write_failure_reported)
    fpopmsg("roll_not_written", trimmed_right(std::string(entry.key + 2, 20)).c_str(),
            std::to_string(status).c_str(), 0);
  state.write_failure_reported = true;
  return false;
}

// Leaves the popup open and counts it; mr_roll_load closes as many as were counted when it is
// done.
void mr_roll_loading(mr_roll_load_state& state, const char* message) {
  popup(fmsg(message, 0), nullptr);
  ++state.loading_popups;
}

mr_roll_handles& mr_roll_files() {
  static mr_roll_handles handles;
  return handles;
}

namespace {

void roll_finish_reset() { mr_settings_reset(); }

}  // namespace

// Opens only what is not open yet: a handle of 0 or more is kept, so the call can be repeated. If
// creating the work table fails, the stock table stays open for the next attempt.
bool mr_roll_open_files(int* stock_handle, int* work_handle) {
  mr_roll_handles& files = mr_roll_files();
  if (*stock_handle < 0) {
    const std::string path = std::string(FilePrefix(stock_file)) + FileName(stock_file);
    if (AOpen(path.c_str(), nullptr, 0, stock_handle, 0, 0) < 0 || *stock_handle < 0) {
      *stock_handle = -1;
      fpopmsg("cannot_open_st", FilePrefix(stock_file), FileName(stock_file), 0);
      return false;
    }
    files.stock = *stock_handle;
  }
  if (*work_handle < 0) {
    const mr_settings* settings = mr_get_settings(0);
    const std::string path = work_directory_path(settings->work_file_name);
    if (dbi_create(path.c_str(), 0, static_cast<int>(sizeof(mr_roll_entry)), 1, 1, 0, stock_roll_key_length, 0,
                   0) < 0) {
      fpopmsg("no_work_file", path.c_str(), 0);
      return false;
    }
    // The path is recorded before the table is opened, since mr_settings_reset drops only a table
    // whose path it finds here. A failed open then still removes the table just created.
    files.work_path = path;
    onfinish(1, roll_finish_reset);
    *work_handle = dbi_open(path.c_str(), 2, 0, 0);
    // A second handle on the same table, opened in another mode than the work handle; both have to
    // be closed before the table is dropped.
    files.reading = dbi_open(path.c_str(), 0, 0, 0);
    if (*work_handle < 0 || files.reading < 0) {
      fpopmsg("no_work_file", path.c_str(), 0);
      mr_settings_reset();
      *work_handle = -1;
      return false;
    }
    files.work = *work_handle;
  }
  return true;
}

// Closes the handles before dropping the table, then puts the shared record back to its starting
// state so that a second call finds nothing to close or drop. The settings are forgotten last, so
// the next mr_get_settings has to supply them anew.
void mr_settings_reset() {
  mr_roll_handles& files = mr_roll_files();
  if (files.work >= 0) dbi_close(files.work, 0);
  if (files.reading >= 0) dbi_close(files.reading, 0);
  if (files.stock >= 0) dbi_close(files.stock, 0);
  if (!files.work_path.empty()) dbi_drop(files.work_path.c_str(), 0, 0);
  files = mr_roll_handles{};
  onfinish(0, roll_finish_reset);
  mr_settings_forget();
}

// Does nothing when the product already has entries, so changed options take effect only after
// mr_roll_erase_product. A product for which no loader wrote an entry is loaded again on each
// call.
void mr_roll_load(int work_handle, const char* warehouse, const char* product, const mr_roll_options& options,
                  const stock_rec& stock) {
  mr_roll_load_state state;
  state.settings = *mr_get_settings(0);
  const mr_settings& s = state.settings;
  char key[121];
  // Day 0, a blank class and sequence 0 sort ahead of the product's real entries, so the read that
  // follows lands on its first one, or on another product's when it has none.
  stock_roll_key(key, s.multi_warehouse ? "" : warehouse, product, 0, ' ', 0);
  mr_roll_entry entry;
  const std::string prefix = stock_roll_prefix(s, warehouse, product);
  (void)dbi_read(work_handle, 1, key, 1, 0, nullptr, 0);  // positions at the product's lowest key
  if (dbi_read(work_handle, 2, key, 1, 0, &entry, sizeof entry) >= 0 &&
      std::memcmp(entry.key, prefix.data(), stock_roll_prefix_length) == 0)
    return;  // loaded already
  if (s.op_installed) mr_roll_load_sales(work_handle, state, warehouse, product, options);
  if (s.po_installed) {
    mr_roll_load_purchases(work_handle, state, warehouse, product, stock, options);
    // Requisitions are loaded only along with purchases, and only when the settings name a
    // requisition status.
    if (!blank(s.requisition_status)) mr_roll_load_requisitions(work_handle, state, warehouse, stock);
  }
  if (s.bm_installed) mr_roll_load_works(work_handle, state, warehouse, product, options);
  // Forecasts and MRP entries are left out when the context is 0, even if the module is installed.
  if (s.context != 0 && s.mr_installed) {
    mr_roll_load_forecasts(work_handle, state, warehouse, product, options.include_groups, options.include_mps);
    mr_roll_load_mrp(work_handle, state, warehouse, product, options.include_mrp, stock);
  }
  for (; state.loading_popups > 0; --state.loading_popups) popdown();
}

// Needed before mr_roll_load when the project choice changed, because the load would otherwise
// keep the entries picked under the old choice. With an unchanged choice the entries stay and the
// load is skipped.
void mr_roll_erase_product(int work_handle, const char* warehouse, const char* product,
                           const mr_roll_options& options) {
  if (!UsingDA0558() || options.projects_changed == 0) return;
  const std::string prefix = stock_roll_prefix(*mr_get_settings(0), warehouse, product);
  char key[121];
  // The bare prefix is shorter than any full key that begins with it, so it sorts before them.
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  (void)dbi_read(work_handle, 1, key, 1, 0, nullptr, 0);  // positions before the product's first entry
  mr_roll_entry entry;
  // The entries left by a failed read or erase would be shown as the new
  // choice's, so either is told.
  int status = 0;
  while ((status = dbi_read(work_handle, 2, key, 1, 0, &entry, sizeof entry)) >= 0 &&
         std::memcmp(entry.key, prefix.data(), stock_roll_prefix_length) == 0) {
    // Erases the entry just read; the next read goes on from that position until a key with
    // another prefix turns up.
    status = dbi_erase(work_handle, 0);
    if (status < 0) break;
  }
  // Running out of rows is the normal end when the product is the last one in the table, so it is
  // not told.
  if (status < 0 && !dbstatus::no_row(status))
    fpopmsg("roll_not_erased", trimmed_right(product).c_str(), std::to_string(status).c_str(), 0);
}
