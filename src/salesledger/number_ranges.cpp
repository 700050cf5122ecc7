// The next number of a document number range.
#include "src/salesledger/number_ranges.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/salesledger/tables/number_range_tables.h"

namespace {

// A read that places a walk: a row of the key or none both do.
bool placed_before(int status) { return status >= 0 || status == dbstatus::missing || status == dbstatus::end_of_file; }

constexpr int pass_on_status = 3;
constexpr int stop_status = 4;
constexpr int stop_counting_status = 5;

TableHandle open_range_table(const char* name, int mode) {
  return TableHandle(dbi_open(buildpath("CEFILESDD", name), mode, 0, 0));
}

bool alphanumeric(const ceirang_rec& header) {
  const std::string mask = field_text(header.mask, sizeof header.mask);
  return mask.substr(0, static_cast<std::size_t>(header.number_length) + 1).find('@') != std::string::npos;
}

// The counting part of a whole number: the number-length characters after
// the prefix, without trailing blanks.
std::string counting_part(const std::string& number, const ceirang_rec& header) {
  if (number.size() <= static_cast<std::size_t>(header.prefix_length)) return "";
  return trimmed_right(number.substr(static_cast<std::size_t>(header.prefix_length),
                                     static_cast<std::size_t>(header.number_length)));
}

// True when the sub-range is in force on the day.
bool effective(const ceirand_rec& detail, long day) {
  if (std::atol(field_text(detail.effective_from, sizeof detail.effective_from).c_str()) > day) return false;
  const std::string until = field_text(detail.effective_to, sizeof detail.effective_to);
  return until.empty() || std::atol(until.c_str()) >= day;
}

// The number after the given one: its counting part plus one, in digits
// with leading zeros up to the number length, after the sub-range's prefix.
std::string following_number(const std::string& number, const ceirand_rec& detail, const ceirang_rec& header) {
  const long long next = std::atoll(counting_part(number, header).c_str()) + 1;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", header.number_length, next);
  return field_text(detail.prefix, sizeof detail.prefix) + digits;
}

}  // namespace

int next_range_number(const char* series, const char* sub_code, char* detail_text, const char* application,
                      char* number, const char* date, const char*, const char*) {
  ScopedApp app("sy", "system");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", series ? series : "", sub_code ? sub_code : "");
  const TableHandle headers = open_range_table("ceirang.m", 0);
  ceirang_rec header{};
  if (headers.handle() < 0 || dbi_read(headers.handle(), readmode::exact, key, 1, lockflag::none, &header,
                                       sizeof header) < 0)
    return 0;
  if (alphanumeric(header)) return 0;
  const TableHandle details = open_range_table("ceirand.m", 1);
  if (details.handle() < 0) return 0;
  const long day = datchk(date ? date : "");
  char position[121];
  std::snprintf(position, sizeof position, "%s", key);
  // Places the walk before the range's first detail (the range key alone
  // is no detail's key, so "no row" is the usual answer).
  if (!placed_before(dbi_read(details.handle(), readmode::exact, position, 1, lockflag::none, nullptr, 0))) return 0;
  ceirand_rec detail{};
  for (;;) {
    if (dbi_read(details.handle(), readmode::next, position, 1, lockflag::lock, &detail, sizeof detail) < 0) return 0;
    if (std::memcmp(detail.range_key, key, sizeof detail.range_key) != 0) return 0;
    const std::string counted = counting_part(field_text(detail.last_number, sizeof detail.last_number), header);
    const bool used_up = !counted.empty() && counted == field_text(detail.end_number, sizeof detail.end_number);
    if (!effective(detail, day) || (used_up && detail.status == pass_on_status)) {
      dbi_unlock(details.handle(), 0);
      continue;
    }
    if (used_up && (detail.status == stop_status || detail.status == stop_counting_status)) return 0;
    break;
  }
  const std::string given = field_text(detail.next_number, sizeof detail.next_number);
  std::snprintf(detail.last_number, sizeof detail.last_number, "%s", given.c_str());
  std::snprintf(detail.next_number, sizeof detail.next_number, "%s", following_number(given, detail, header).c_str());
  std::snprintf(detail.last_date, sizeof detail.last_date, "%s", date ? date : "");
  std::snprintf(detail.application, sizeof detail.application, "%.2s", application ? application : "");
  std::snprintf(detail.user, sizeof detail.user, "%s", ch_getuser());
  std::snprintf(detail.time, sizeof detail.time, "%s", Getsystime());
  if (dbi_rewrt(details.handle(), &detail, sizeof detail, 1) < 0) return 0;
  std::snprintf(number, 22, "%s", given.c_str());
  if (detail_text)
    std::snprintf(detail_text, 22, "%s", field_text(detail.detail_text, sizeof detail.detail_text).c_str());
  return 1;
}

int check_range_numbers(const char* series, const char* sub_code, const char* date, int count) {
  ScopedApp app("sy", "system");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", series ? series : "", sub_code ? sub_code : "");
  const TableHandle headers = open_range_table("ceirang.m", 0);
  ceirang_rec header{};
  int found = 0;
  if (headers.handle() >= 0 &&
      dbi_read(headers.handle(), readmode::exact, key, 1, lockflag::none, &header, sizeof header) >= 0 &&
      !alphanumeric(header)) {
    const TableHandle details = open_range_table("ceirand.m", 0);
    const long day = datchk(date ? date : "");
    char position[121];
    std::snprintf(position, sizeof position, "%s", key);
    const bool walk = details.handle() >= 0 &&
                      placed_before(dbi_read(details.handle(), readmode::exact, position, 1, lockflag::none, nullptr, 0));
    ceirand_rec detail{};
    while (found < count && walk &&
           dbi_read(details.handle(), readmode::next, position, 1, lockflag::none, &detail, sizeof detail) >= 0 &&
           std::memcmp(detail.range_key, key, sizeof detail.range_key) == 0) {
      if (!effective(detail, day)) continue;
      const std::string end = field_text(detail.end_number, sizeof detail.end_number);
      const std::string counted = counting_part(field_text(detail.last_number, sizeof detail.last_number), header);
      const bool used_up = !counted.empty() && counted == end;
      if (used_up && detail.status == stop_status) break;
      if (used_up) continue;
      // Every number from the next one up to the end number.
      std::string number = field_text(detail.next_number, sizeof detail.next_number);
      while (found < count) {
        char padded[32];
        std::snprintf(padded, sizeof padded, "%0*lld", header.number_length,
                      std::atoll(counting_part(number, header).c_str()));
        if (!end.empty() && std::string(padded) > end) break;
        ++found;
        if (end.empty()) found = count;
        number = following_number(number, detail, header);
      }
      if (found < count && detail.status == stop_status) break;
    }
  }
  if (found >= count) return 1;
  char have[16], need[16];
  std::snprintf(have, sizeof have, "%d", found);
  std::snprintf(need, sizeof need, "%d", count);
  fpopmsg("not_enough_refnos", have, need, 0);
  return 0;
}
