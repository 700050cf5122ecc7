// The load's order numbers: the series record is held from its read until
// the new number is written back, and the free-number search runs under that
// lock, so two loads never hand out one number.
#include "src/cyclor/load/order_load_numbering.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/cyclor/load/order_load_order.h"
#include "src/cyclor/load/order_load_waits.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_access.h"

const char* order_series_key(char load_mode) { return load_mode == 'I' ? "OPLASTINO" : "OPLASTORD"; }

std::string order_number_text(long n, bool credit_note) {
  char text[16];
  if (credit_note) {
    std::snprintf(text, sizeof text, "CN%6ld  ", n);
    for (int i = 0; i < 8; ++i)
      if (text[i] == ' ') text[i] = '0';
  } else {
    std::snprintf(text, sizeof text, "%6ld    ", n);
    for (int i = 0; i < 6; ++i)
      if (text[i] == ' ') text[i] = '0';
  }
  return text;
}

std::string series_value_of(const std::string& number_text) {
  return number_text.compare(0, 2, "CN") == 0 ? number_text.substr(2, 6) : number_text;
}

std::string next_free_order_number(long last, bool credit_note,
                                   const std::function<bool(const std::string&)>& in_use, long series_max) {
  const long n = next_free_series_number(
      last, [&](long candidate) { return in_use(order_number_text(candidate, credit_note)); }, series_max);
  return n == 0 ? "" : order_number_text(n, credit_note);
}

namespace {

// A pop-up of a text as it stands, followed by its texts.
void show_literal(const char* text, const std::vector<const char*>& texts) {
  std::vector<const char*> lines{text};
  lines.insert(lines.end(), texts.begin(), texts.end());
  poplist_list(lines);
}

bool begins_cn(const char* text) { return std::strncmp(text, "CN", 2) == 0; }

// The status of the look-up of a number in ophead.m.
int order_lookup(int ophead, const std::string& number) {
  ophead_rec found{};
  std::string key = ophead_key(number);
  return ARead(ophead, readmode::exact, key.data(), 1, lockflag::none, &found, sizeof found);
}

// Reads the series record with its lock, waiting while another user holds
// it (on the operator at a terminal). The read's status.
int read_series_locked(int sysdir, const char* key_name, sysdir_rec& row) {
  return load_read_locked(sysdir, key_name, &row, sizeof row, std::string("system key ") + key_name, [&] {
    poplist("System key in use.", key_name, nullptr);
    return true;
  });
}

}  // namespace

void NextOrderNo(order_load_state& run) {
  run.gosub.enter("NextOrderNo");
  run.number_taken = run.number_free = false;
  const char* key_name = order_series_key(run.load_mode);
  const int sysdir = load_line_table(run, load_table::system);
  sysdir_rec row{};
  const int status = sysdir < 0 ? sysdir : read_series_locked(sysdir, key_name, row);
  if (status < 0) {
    // Held too long, or the file failed: the order is refused and rolled back.
    // Told once the order's transaction has ended: no pop-up waits inside it.
    if (status == dbstatus::missing && run_attended())
      tell_after_transaction_list("System key not found.", {key_name}, show_literal);
    return;
  }

  int looked_up = dbstatus::missing;
  const std::string number =
      next_free_order_number(series_number(row.value), begins_cn(run.order_no), [&](const std::string& candidate) {
        looked_up = order_lookup(run.files.ophead, candidate);
        return looked_up >= 0;
      });
  if (number.empty()) {
    dbi_unlock(sysdir, 0);
    return;
  }

  std::memset(row.value, 0, sizeof row.value);
  std::snprintf(row.value, sizeof row.value, "%s", series_value_of(number).c_str());
  const bool stored = ARewrite(sysdir, &row, sizeof row, 1) >= 0;
  dbi_unlock(sysdir, 0);
  if (!stored) return;
  std::snprintf(run.order_no, sizeof run.order_no, "%s", number.c_str());
  run.number_taken = true;
  run.number_free = looked_up == dbstatus::missing;
}
