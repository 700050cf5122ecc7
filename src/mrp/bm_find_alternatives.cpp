// The alternatives finder of the bill-of-materials screens.
#include "src/mrp/bm_find_alternatives.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Builds a fixed list of 18 slots and lets the operator pick one. bm_find_alternatives has the
// first nine filled from stock rows and, given a BOM line, the last nine from the lines of its
// assembly. It shows each slot it can describe at the same position of the form and writes the
// choice back into the caller's keys. A slot's position therefore tells its kind, so the list must
// not be sorted or closed up. Read failures gather in one flag, checked after the searches and
// before the list is shown.
constexpr std::size_t stock_entries = 9, all_entries = 18;

struct entry {
  std::string key;       // 22 characters, empty when unused
  std::string line_key;  // the alternative line's key (entries 10 to 18)
};

// A read of the search that failed other than by a missing row or the end
// of the table: the list would be short unseen.
bool search_failed(int status) { return status < 0 && !dbstatus::no_row(status); }

// The search's read of a row; *failed is set when the table failed.
bool search_read(int handle, int mode, char* key, void* row, int length, bool* failed) {
  // A negative handle counts as no row and sets no failure, so the search goes on without that
  // table.
  if (handle < 0) return false;
  const int status = ARead(handle, mode, key, 1, lockflag::none, row, length);
  // The flag is set here but never cleared, so one failure outlasts the successful reads that
  // follow it.
  if (search_failed(status)) *failed = true;
  return status >= 0;
}

bool search_exact(int handle, const std::string& key, void* row, int length, bool* failed) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return search_read(handle, readmode::exact, buffer, row, length, failed);
}

// An exact read that tells no failure apart from a missing row.
bool read_exact(int handle, const std::string& key, void* row, int length) {
  bool failed = false;
  return search_exact(handle, key, row, length, &failed);
}

// Entries 1 to 9: the alternatives the item's stock row names, then those
// their rows name (not the item, not twice), up to nine.
void stock_alternatives(std::array<entry, all_entries>& list, const std::string& item, int stock_handle,
                        bool* failed) {
  stock_rec stock{};
  if (!search_exact(stock_handle, item, &stock, sizeof stock, failed)) return;
  std::size_t listed = 0;
  for (const auto& key : stock.alternative_keys) {
    if (listed == stock_entries) break;
    const std::string alternative = fit_text(key, 22);
    if (!blank_text(alternative.c_str(), 22)) list[listed++].key = alternative;
  }
  // The list grows while it is walked, so alternatives of alternatives are followed in turn. If
  // the item A names B and C, and B names A, C and D, then A and C are skipped, D becomes the
  // third entry and its own row is read later in the same loop.
  for (std::size_t taken = 0; taken < listed && listed < stock_entries; ++taken) {
    stock_rec row{};
    // A named item without a stock row adds nothing here but keeps its slot until its description
    // is looked up.
    if (!search_exact(stock_handle, list[taken].key, &row, sizeof row, failed)) continue;
    for (const auto& key : row.alternative_keys) {
      if (listed == stock_entries) break;
      const std::string alternative = fit_text(key, 22);
      const bool known = std::any_of(list.begin(), list.begin() + static_cast<long>(listed),
                                     [&](const entry& e) { return e.key == alternative; });
      if (!blank_text(alternative.c_str(), 22) && alternative != item && !known) list[listed++].key = alternative;
    }
  }
}

// Entries 10 to 18: the lines after the item's main line of its position.
void line_alternatives(std::array<entry, all_entries>& list, const std::string& item, const std::string& line_key,
                       int line_handle, bool* failed) {
  const std::string assembly = line_key.substr(0, 22);
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", assembly.c_str());
  bmassd_rec line{};
  bool more = search_read(line_handle, readmode::exact, buffer, &line, sizeof line, failed);
  // The key holds the assembly alone, without a line's sequence, so when the exact read finds no
  // row the next read supplies the first line from that place on.
  if (!more && !*failed) more = search_read(line_handle, readmode::next, buffer, &line, sizeof line, failed);
  std::size_t listed = stock_entries;
  while (more && std::memcmp(line.bundle_key, assembly.data(), 22) == 0 && listed < all_entries) {
    const bool main_line = fit_text(line.component, 22) == item && line.alternative[0] == '0';
    // The sequence is copied out before the next read overwrites the line; the inner loop compares
    // against this copy.
    const std::string sequence(line.sequence, 3);
    more = search_read(line_handle, readmode::next, buffer, &line, sizeof line, failed);
    if (!main_line) continue;
    // With the item as line '0' of sequence 010, followed by two more lines of 010 and then 020,
    // those two fill entries 10 and 11. The line of 020 is already in hand when this loop ends, so
    // the outer loop tests it without another read.
    while (more && std::memcmp(line.bundle_key, assembly.data(), 22) == 0 &&
           std::string(line.sequence, 3) == sequence && listed < all_entries) {
      list[listed++] = {fit_text(line.component, 22), std::string(line.bundle_key, bmassd_key_length)};
      more = search_read(line_handle, readmode::next, buffer, &line, sizeof line, failed);
    }
  }
}

// The description of an entry, false when its row cannot be read.
bool description_of(const entry& e, std::size_t index, int stock_handle, int line_handle, std::string* text) {
  // A line alternative whose key starts with two blanks is described from its own BOM line; all
  // other entries take the description of their stock row.
  if (index >= stock_entries && blank_text(e.key.c_str(), 2)) {
    bmassd_rec line{};
    if (!read_exact(line_handle, e.line_key, &line, sizeof line)) return false;
    *text = fit_text(line.description, 41);
    return true;
  }
  stock_rec stock{};
  if (!read_exact(stock_handle, e.key, &stock, sizeof stock)) return false;
  *text = fit_text(stock.long_description, 45);
  return true;
}

}  // namespace

int bm_find_alternatives(const char* program, char* item_key, char* line_key, int stock_handle, int line_handle) {
  ScopedApp app("bm", "system");
  popup(fmsg("searching", 0), nullptr);
  const std::string item = fit_text(item_key, 22);
  const std::string line = fit_text(line_key, bmassd_key_length);
  const bool with_line = line_handle >= 0 && !blank_text(line.c_str(), bmassd_key_length);
  std::array<entry, all_entries> list{};
  bool failed = false;
  stock_alternatives(list, item, stock_handle, &failed);
  if (with_line && !failed) line_alternatives(list, item, line, line_handle, &failed);
  const char* form = with_line ? "full_alternatives" : "alternatives";
  popdown();
  if (failed) {
    fpopmsg("rows_not_read", dbi_error_text(), 0);
    return 1;
  }
  // Both halves are filled from their first slot without gaps, so these two slots alone show
  // whether anything was found.
  if (list[0].key.empty() && list[stock_entries].key.empty()) {
    fpopmsg("no_alternatives", 0);
    return 1;
  }
  openform(form);
  for (std::size_t i = 0; i < all_entries; ++i) {
    std::string description;
    // An entry that cannot be described is emptied, not just left off the form, so that the choice
    // loop below refuses its row.
    if (list[i].key.empty() || !description_of(list[i], i, stock_handle, line_handle, &description)) {
      list[i].key.clear();
      continue;
    }
    putarray(form, "alt_stock", static_cast<int>(i + 1), list[i].key.c_str(), "alt_stock_desc",
             static_cast<int>(i + 1), description.c_str(), 0);
  }
  putfield(form, "stock_code", item.c_str(), "ass_code", with_line ? line.c_str() : "", 0);
  // The assembly enquiry takes its choice with F2, every other caller with F9.
  const bool assembly_enquiry = with_line && std::strcmp(program, "assembly_enquiry") == 0;
  // The program name is compared only when there is a line; without one the F9 legend list_19UD is
  // shown whatever the caller.
  const bool trial_kit = with_line && std::strcmp(program, "trial_kit_enquiry") == 0;
  const int accept_key = assembly_enquiry ? fkey::lookup : fkey::accept;
  fkeys(fmsg(assembly_enquiry ? "list_12UD" : trial_kit ? "list_19TUD" : "list_19UD", 0), 0);
  int low = 1, high = 0;
  arraylim(form, "alt_stock", &low, &high);
  int chosen = low, key = fkey::abandon;
  for (;;) {
    allowkey(fkey::abandon, accept_key, 0);
    WRecordSourceLocation("CHOOSE", "bm_find_alternatives", 0);
    key = choose(form, "alt_stock", low, high, &chosen);
    allowkey(0);
    // The confirm key counts as the accepting key, so the caller sees just one key for a choice.
    if (key == fkey::confirm) key = accept_key;
    if (key != accept_key) break;
    // Form rows count from 1: row 10 gives index 9, the first line alternative. A row of 0 would
    // wrap to a huge index and fail the range test. Accepting an empty row changes nothing and
    // asks again.
    const std::size_t index = static_cast<std::size_t>(chosen - 1);
    if (index < all_entries && !list[index].key.empty()) {
      std::snprintf(item_key, 23, "%s", list[index].key.c_str());
      // The line key is written for a stock alternative too, as 33 blanks, so the caller does not
      // keep the line of the former item.
      if (line_key)
        std::snprintf(line_key, 34, "%-33.33s", index >= stock_entries ? list[index].line_key.c_str() : "");
      break;
    }
  }
  *Getfnkey() = 0;
  closform(form);
  popdown();
  scrflush(1);
  return key == accept_key ? accept_key : fkey::abandon;
}
