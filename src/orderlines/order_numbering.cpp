// The number series of sales documents.
#include "src/orderlines/order_numbering.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/series_records.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// The typed prefix (up to 2 characters) when prefixes are in use.
std::string prefix_of(const char* buffer) {
  const char* in_use = SysKeyValue("OPPREFIX", "10");
  if (!buffer || !in_use || !*in_use) return "";
  std::string prefix = trimmed_right(std::string_view(buffer));
  return prefix.substr(0, 2);
}

// "OPLAST" + prefix + suffix, or the plain name without a prefix.
std::string series_name(const char* plain, const std::string& prefix, const char* suffix) {
  return prefix.empty() ? plain : "OPLAST" + prefix + suffix;
}

// The first six characters of a series value read without lock ("" when
// the record is missing).
std::string last_number_of(int sysdir, const char* name) {
  char value[32] = "";
  t_rdsys(sysdir, name, value, 0, syskey_quiet);
  return std::string(value).substr(0, 6);
}

bool read_series(int sysdir, const std::string& name, sysdir_rec& row) {
  return read_number_series(sysdir, name, row, "system_key_locked", "system_key_missing");
}

bool order_exists(int ophead, const std::string& number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
  return ARead(ophead, readmode::exact, key, 1, lockflag::none, nullptr, 0) != dbstatus::missing;
}

std::string six_digits(long n) {
  char text[8];
  std::snprintf(text, sizeof text, "%06ld", n);
  return text;
}

// A number in its 10 characters: prefix, six digits, blanks; with "CN" first
// for a credit note's header key.
std::string number_text(const std::string& prefix, long n, bool credit_note) {
  std::string text = (credit_note ? "CN" : "") + prefix + six_digits(n);
  text.resize(10, ' ');
  return text;
}

// The search under the series record's lock and its rewrite: 0 with the
// number in the buffer, -1 (record unlocked, not rewritten) when every
// number is taken.
struct SeriesSearch {
  int sysdir;
  int ophead;
  std::string prefix;
  bool credit_note = false;
  std::string skip_number;   // a number of the other series passed over
  bool skip_plain = false;   // also pass over numbers in use without the prefix

  int take(sysdir_rec& row, char* buffer) const {
    const long n = next_free_series_number(series_number(row.value), [&](long candidate) {
      if (!skip_number.empty() && six_digits(candidate) == skip_number) return true;
      if (skip_plain && order_exists(ophead, number_text("", candidate, false))) return true;
      return order_exists(ophead, number_text(prefix, candidate, credit_note));
    });
    if (n == 0) {
      dbi_unlock(sysdir, 0);
      return -1;
    }
    std::memset(row.value, 0, sizeof row.value);
    std::snprintf(row.value, sizeof row.value, "%s", six_digits(n).c_str());
    // A number is handed out only once its series has moved past it.
    if (ARewrite(sysdir, &row, sizeof row, 1) < 0) {
      dbi_unlock(sysdir, 0);
      return -1;
    }
    std::snprintf(buffer, 11, "%s", number_text(prefix, n, false).c_str());
    return 0;
  }
};

}  // namespace

int next_order_number(int ophead, const char* kind, char* buffer) {
  const PathTable sysdir(sysdir_path(), 2);  // for the length of one numbering
  const char letter = kind ? kind[0] : '\0';
  SeriesSearch search{sysdir.handle(), ophead, prefix_of(buffer), false, "", false};
  std::string name;
  if (letter == 'Q') {
    name = series_name("OPLASTQUOT", search.prefix, "QU");
  } else if (letter == 'S') {
    name = series_name("OPLASTSORD", search.prefix, "SO");
  } else {
    search.skip_number = last_number_of(sysdir.handle(), "OPLASTINO");
    search.skip_plain = true;
    name = series_name("OPLASTORD", search.prefix, "OR");
  }
  sysdir_rec row{};
  if (!read_series(sysdir.handle(), name, row)) return -1;
  return search.take(row, buffer);
}

int GetTranNo(int ophead, int type, char* buffer) {
  const PathTable sysdir(sysdir_path(), 2);  // for the length of one numbering
  std::string prefix = prefix_of(buffer);
  if (type == tran_type::credit_note && !SysKeyYes("OPPSTPREFX", "10")) prefix.clear();
  SeriesSearch search{sysdir.handle(), ophead, prefix, false, "", false};
  std::string name;
  switch (type) {
    case tran_type::standard_order: name = series_name("OPLASTSORD", prefix, "SO"); break;
    case tran_type::quotation: name = series_name("OPLASTQUOT", prefix, "QU"); break;
    case tran_type::credit_reclaim: name = series_name("OPLASTCR", prefix, "CR"); break;
    case tran_type::order: name = series_name("OPLASTORD", prefix, "OR"); break;
    case tran_type::invoice:
      search.skip_number = last_number_of(sysdir.handle(), "OPLASTORD");
      search.skip_plain = true;
      name = series_name("OPLASTINO", prefix, "IN");
      break;
    case tran_type::credit_note:
      search.credit_note = true;
      name = series_name("OPLASTINO", prefix, "IN");
      break;
    default: fpopmsg("invalid_tran_type", 0); return -1;
  }
  sysdir_rec row{};
  if (!read_series(sysdir.handle(), name, row)) return -1;
  if ((type == tran_type::invoice || type == tran_type::credit_note) && blank_text(row.value, sizeof row.value)) {
    // A blank invoice series: invoices and credit notes take order numbers.
    dbi_unlock(sysdir.handle(), 0);
    if (!read_series(sysdir.handle(), series_name("OPLASTORD", prefix, "OR"), row)) return -1;
  }
  return search.take(row, buffer);
}

const char* doc_number_prefix(const char* number, const char* kind) {
  static char prefix[3];
  prefix[0] = '\0';
  const char* in_use = SysKeyValue("OPPREFIX", "10");
  if (!number || !in_use || !*in_use) return prefix;
  const char letter = kind ? kind[0] : '\0';
  const char* start = number;
  const char* suffix = "OR";
  if (letter == 'C') {
    if (!SysKeyYes("OPPSTPREFX", "10") || std::strlen(number) < 2) return prefix;
    start = number + 2, suffix = "IN";
  } else if (letter == 'I') {
    suffix = "IN";
  }
  for (int length = 2; length >= 1; --length) {
    if (static_cast<int>(std::strlen(start)) < length) continue;
    char name[16];
    std::snprintf(name, sizeof name, "OPLAST%.*s%s", length, start, suffix);
    if (SysKeyExists(name)) {
      std::snprintf(prefix, sizeof prefix, "%.*s", length, start);
      break;
    }
  }
  return prefix;
}
