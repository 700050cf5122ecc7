// The orders a release run handles: by ranges over the order headers, or up
// to 20 single orders, written to the run's work file.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/range_filter.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/backorders/stopped_orders/release_run.h"

namespace {

constexpr const char* selection_main_form = "main";
constexpr const char* select_form = "select_orders";
constexpr int most_single_orders = 20;

// Whether the text lies in the range (an empty lower end is the lowest).
bool within(const std::string& text, const char* from, const std::string& to) {
  return text >= fit_text(from, static_cast<int>(text.size())) && text <= to;
}

// A header with its extension record (no lock): false at the end or when
// there is none.
bool read_header(const release_run& run, const char* mode, char* key, ophead_rec* header, ophead_xstruct* ext) {
  FXSelect(ophead_file, -1);
  return readx(ophead_file, run.ophead, mode, 1, key, lockflag::none, header, ext, 0, 0, sizeof *ext) != 0;
}

void show_read(const release_run& run) {
  char count[16];
  std::snprintf(count, sizeof count, "%10d", run.read);
  putfield(selection_main_form, "number_read", count, 0);
  scrflush(0);
}

// The header passes the ranges of the run.
bool header_selected(const release_run& run, const ophead_rec& header) {
  const std::string alpha = fit_text(header.cust_alpha, 8);
  if (!within(alpha, run.alpha1, run.alpha_to)) return false;
  if (run.customised) {
    const std::string statement = fit_text(header.customer_stat, 8);
    if (!within(statement, run.cusno1, run.cusno_to)) return false;
  }
  const long day = datchk(header.date_required);
  return day >= run.day1 && day <= run.day2;
}

// On a server table the walk reads by a condition of the ranges that pass
// over a header before it counts as read (the order and alpha ranges; the
// customised release's stopped orders and statement customers), so that the
// server passes over those headers; every header read is still tested, and
// the count of orders read stays what it is on table files. Cleared when the
// walk ends.
class release_walk_condition {
 public:
  explicit release_walk_condition(const release_run& run) : handle_(run.ophead) {
    if (!DBIsTablefd(handle_)) {
      handle_ = -1;
      return;
    }
    std::string condition = range_condition("order_no", 10, run.order1, run.order_to) + " AND " +
                            range_condition("cust_alpha", 8, run.alpha1, run.alpha_to);
    if (run.customised)
      condition += " AND (substr(status, 1, 1) >= '1' AND substr(status, 1, 1) <= '4') AND " +
                   range_condition("customer_stat", 8, run.cusno1, run.cusno_to);
    if (DBFilter(handle_, condition.c_str()) != 0) aborterr(fmsg("syntax_error", 0));
  }
  ~release_walk_condition() {
    if (handle_ >= 0) (void)DBFilter(handle_, "");
  }
  release_walk_condition(const release_walk_condition&) = delete;
  release_walk_condition& operator=(const release_walk_condition&) = delete;

 private:
  int handle_;
};

// Ranges over the order headers in key order: false when the headers could
// not be read to the end of the range.
bool all_orders(release_run& run, FILE* work) {
  putfield(selection_main_form, "msg_1", fmsg("run_in_progress", 0), "read_message", fmsg("orders_read", 0), 0);
  const release_walk_condition narrowed(run);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.order1);
  ophead_rec header{};
  ophead_xstruct ext{};
  bool found = read_header(run, "D", key, &header, &ext);
  if (!found && *Geterrcode() == dbstatus::missing) found = read_header(run, "N", key, &header, &ext);
  for (; found; found = read_header(run, "N", key, &header, &ext)) {
    if (fit_text(header.order_no, 10) > run.order_to) return true;
    const char status = header.status[0];
    // The customised release reads stopped orders only.
    if (run.customised && (status < '1' || status > '4')) continue;
    if (!header_selected(run, header)) continue;
    if (run.transport && transport_refusal(run, header, ext)) continue;
    if (status >= run.status_from && status <= run.status_to)
      std::fprintf(work, "%s\n", trimmed_right(fit_text(header.order_no, 10)).c_str());
    ++run.read;
    show_read(run);
  }
  const int status = *Geterrcode();
  return status == dbstatus::end_of_file || status == dbstatus::missing;
}

// The message of the first single order that cannot be released, or null.
// A header that cannot be read is not "not on file": *unreadable is set.
const char* single_order_refusal(const release_run& run, const char* entry, bool* unreadable) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", entry);
  ophead_rec header{};
  ophead_xstruct ext{};
  *unreadable = false;
  if (!read_header(run, "D", key, &header, &ext)) {
    *unreadable = !dbstatus::no_row(*Geterrcode());
    return *unreadable ? "order_unreadable" : "not_on_file";
  }
  const char status = header.status[0];
  if (status > '4' && header.hold_indicator[0] != 'H') return "not_stopped";
  if (status < run.status_from || status > run.status_to) return "not_in_range";
  return run.transport ? transport_refusal(run, header, ext) : nullptr;
}

// Up to 20 orders chosen on the form "select_orders": false after F1.
bool single_orders(release_run& run, FILE* work) {
  openform(select_form);
  useform(select_form);
  int low = 1, high = most_single_orders;
  arraylim(select_form, "order", &low, &high);
  if (high > most_single_orders) high = most_single_orders;
  std::vector<std::array<char, 11>> entries(high + 1);
  for (auto& entry : entries) entry.fill('\0');
  int start = 1;
  for (;;) {
    int count = 0;
    for (int row = 1; row <= high; ++row)
      AccessScreen(bindkind::input, nullptr, nullptr, ++count, "order", row, entries[row].data(), "S10", 0, 0);
    const int key = release_input(count, start, "GET", 2);
    if (key == fkey::abandon) {
      closform(select_form);
      useform(selection_main_form);
      return false;
    }
    if (key != fkey::accept) continue;
    start = 0;
    for (int row = 1; row <= high && start == 0; ++row) {
      if (blank_text(entries[row].data(), 10)) continue;
      const std::string order = trimmed_right(entries[row].data());
      bool unreadable = false;
      if (const char* refusal = single_order_refusal(run, order.c_str(), &unreadable)) {
        fpopmsg(refusal, unreadable ? dbi_error_text() : order.c_str(), 0);
        start = row;
      }
    }
    if (start == 0) break;
  }
  closform(select_form);
  useform(selection_main_form);
  putfield(selection_main_form, "msg_1", fmsg("run_in_progress", 0), 0);
  for (int row = 1; row <= high; ++row) {
    if (blank_text(entries[row].data(), 10)) continue;
    std::fprintf(work, "%s\n", trimmed_right(entries[row].data()).c_str());
    ++run.read;
  }
  return true;
}

}  // namespace

int release_select_orders(release_run& run, FILE* work) {
  if (run.select[0] == 'y') return single_orders(run, work) ? 1 : 0;
  return all_orders(run, work) ? 1 : -1;
}
