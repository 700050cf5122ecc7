// The numbers of document number ranges.
#include "src/salesledger/number_ranges.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/common/numbers/masked_number.h"
#include "src/salesledger/tables/number_range_tables.h"
#include "src/tax/upper_calls.h"

namespace {

// A read that places a walk: a row of the key or none both do.
bool placed_before(int status) { return status >= 0 || status == dbstatus::missing || status == dbstatus::end_of_file; }

constexpr int pass_on_status = 3;
constexpr int stop_status = 4;
constexpr int stop_counting_status = 5;
constexpr std::size_t audit_detail_part = 33;

TableHandle open_range_table(const char* name, int mode) {
  return TableHandle(dbi_open(buildpath("CEFILESDD", name), mode, 0, 0));
}

bool alphanumeric(const ceirang_rec& header) {
  const std::string mask = field_text(header.mask, sizeof header.mask);
  return mask.substr(0, static_cast<std::size_t>(header.number_length) + 1).find('@') != std::string::npos;
}

bool audited() { return !UsingDA0838() && !UsingDA0789(); }

// The counting part of a whole number: the number-length characters after
// the prefix, without trailing blanks.
std::string counting_part(const std::string& number, const ceirang_rec& header) {
  if (number.size() <= static_cast<std::size_t>(header.prefix_length)) return "";
  return trimmed_right(number.substr(static_cast<std::size_t>(header.prefix_length),
                                     static_cast<std::size_t>(header.number_length)));
}

long day_of(const char* field, std::size_t width) { return std::atol(field_text(field, width).c_str()); }

// True when the sub-range is in force on the day.
bool effective(const ceirand_rec& detail, long day) {
  if (day_of(detail.effective_from, sizeof detail.effective_from) > day) return false;
  const std::string until = field_text(detail.effective_to, sizeof detail.effective_to);
  return until.empty() || std::atol(until.c_str()) >= day;
}

bool used_up(const ceirand_rec& detail, const ceirang_rec& header) {
  const std::string counted = counting_part(field_text(detail.last_number, sizeof detail.last_number), header);
  return !counted.empty() && counted == field_text(detail.end_number, sizeof detail.end_number);
}

// The number after the given one: for a numeric range its counting part plus
// one, in digits with leading zeros up to the number length, after the
// sub-range's prefix; for an alphanumeric range the masked step.
std::string following_number(const std::string& number, const ceirand_rec& detail, const ceirang_rec& header) {
  if (alphanumeric(header)) {
    char work[sizeof detail.next_number];
    std::snprintf(work, sizeof work, "%s", number.c_str());
    increment_range_number(work, header, detail);
    return work;
  }
  const long long next = std::atoll(counting_part(number, header).c_str()) + 1;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", header.number_length, next);
  return field_text(detail.prefix, sizeof detail.prefix) + digits;
}

// Whether the number lies beyond the sub-range's end number.
bool past_end(const std::string& number, const ceirand_rec& detail, const ceirang_rec& header) {
  const std::string end = field_text(detail.end_number, sizeof detail.end_number);
  if (end.empty()) return false;
  if (alphanumeric(header)) return number > trimmed_right(field_text(detail.prefix, sizeof detail.prefix)) + end;
  char padded[32];
  std::snprintf(padded, sizeof padded, "%0*lld", header.number_length,
                std::atoll(counting_part(number, header).c_str()));
  return std::string(padded) > end;
}

// The date-sequence question: true when the operator goes on with F9.
bool date_confirmed(const ceirand_rec& detail, const char* date) {
  const std::string last = field_text(detail.last_date, sizeof detail.last_date);
  const std::string question = fmsg("date_out_sequence", 0);
  const std::string last_line = fmsg("end_date", last.c_str(), 0);
  const std::string date_line = fmsg("date", date, 0);
  const std::string keys = join_msgs("1", "9", nullptr);
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = poplist(question.c_str(), last_line.c_str(), date_line.c_str(), keys.c_str(), nullptr);
  allowkey(0);
  return key == fkey::accept;
}

// An answer to the date-sequence question, kept while a scope of answers
// stands: for the sub-range (its key), the document date and the
// sub-range's last date the operator saw. An F9 stays (a number taken moves
// the last date on, so it serves only the same dates); a refusal given for
// a document run again stands for that run (every line of it that meets the
// question) and goes with the run's scope.
struct date_answer_kept {
  std::string sub_range;
  std::string date;
  std::string last_date;
  bool go_on = false;
};

std::vector<date_answer_kept>& kept_answers() {
  static std::vector<date_answer_kept> kept;
  return kept;
}

// The question put off inside a document's transaction.
struct date_question_put_off {
  ceirand_rec detail{};
  std::string date;
};

std::optional<date_question_put_off>& waiting_question() {
  static std::optional<date_question_put_off> waiting;
  return waiting;
}

int answer_scopes = 0;
int rerun_scopes = 0;

std::string sub_range_key(const ceirand_rec& detail) {
  char key[31];
  std::snprintf(key, sizeof key, "%-20.20s%-10.10s", detail.range_key, detail.effective_from);
  return key;
}

void keep_answer(const ceirand_rec& detail, const std::string& date, bool go_on) {
  if (answer_scopes == 0) return;
  const std::string key = sub_range_key(detail), last = field_text(detail.last_date, sizeof detail.last_date);
  std::vector<date_answer_kept>& kept = kept_answers();
  std::erase_if(kept, [&](const date_answer_kept& answer) { return answer.sub_range == key && answer.date == date; });
  kept.push_back({key, date, last, go_on});
}

// The answer kept for the sub-range and a document of the date (true for
// F9), while the sub-range's last date is the one the operator saw; none
// when there is none or the last date moved meanwhile.
std::optional<bool> kept_date_answer(const ceirand_rec& detail, const char* date) {
  const std::string key = sub_range_key(detail), last = field_text(detail.last_date, sizeof detail.last_date);
  for (const date_answer_kept& answer : kept_answers())
    if (answer.sub_range == key && answer.date == date) {
      if (answer.last_date != last) return std::nullopt;
      return answer.go_on;
    }
  return std::nullopt;
}

// The date-sequence question asked now: true for F9, which is kept.
bool date_asked(const ceirand_rec& detail, const char* date) {
  const bool go_on = date_confirmed(detail, date);
  if (go_on) keep_answer(detail, date, true);
  return go_on;
}

// A refusal on the system log.
void range_refusal_log(const char* last_date, const char* date_field, const char* date, const std::string& reason) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form", log);
  printfld("header", "date_s", Getsysdate(), "time_s", Getsystime(), "last_date_s", last_date, date_field, date,
           "username", ch_getuser(), "warning_msg", reason.c_str(), 0);
  endprint("sys_form");
  sysclose(log);
}

// The range's header; false when there is none, and then logged unless the
// range is simply not on file.
bool range_header_read(const char* key, ceirang_rec* header, const char* date_field, const char* date) {
  const TableHandle headers = open_range_table("ceirang.m", 0);
  int status = headers.handle();
  if (status >= 0) {
    char position[121];
    std::snprintf(position, sizeof position, "%s", key);
    status = dbi_read(headers.handle(), readmode::exact, position, 1, lockflag::none, header, sizeof *header);
  }
  if (status >= 0) return true;
  if (status != dbstatus::missing) range_refusal_log("", date_field, date, "Error reading ceirang.m");
  return false;
}

// The checks of the sub-range just read under its lock, for a document of
// the day: false when it is passed over (not in force, or used up and
// passing on; then unlocked); true when the walk stops, with the reason set
// when no number is given, refused_early set for a date out of order
// without audit, or put_off for a date question left for the document's
// run again. When the operator is asked about an earlier date nothing is
// held, so the sub-range is read again and every check runs again on it as
// it stands; its last date, unless moved meanwhile, is not asked again.
bool sub_range_checked(int handle, const ceirang_rec& header, long day, const char* date, ceirand_rec* detail,
                       std::string* reason, bool* refused_early, bool* put_off) {
  std::string confirmed_last;
  for (;;) {
    const bool spent = used_up(*detail, header);
    if (!effective(*detail, day) || (spent && detail->status == pass_on_status)) {
      dbi_unlock(handle, 0);
      return false;
    }
    if (spent && (detail->status == stop_status || detail->status == stop_counting_status)) {
      tell_after_transaction("end_of_range_reached", 0);
      *reason = fmsg("end_of_range_reached", 0);
      return true;
    }
    const std::string last_date = field_text(detail->last_date, sizeof detail->last_date);
    if (last_date.empty() || day >= datchk(last_date.c_str())) return true;
    if (!audited()) {
      dbi_unlock(handle, 0);
      tell_after_transaction("eff_out_of_order", date, last_date.c_str(), 0);
      *refused_early = true;
      return true;
    }
    if (std::toupper(static_cast<unsigned char>(header.date_warning[0])) != 'Y' || last_date == confirmed_last)
      return true;
    std::optional<bool> go_on = kept_date_answer(*detail, date);
    const bool kept = go_on.has_value();
    if (!kept) {
      // No row of the range is held while the operator answers.
      dbi_unlock(handle, 0);
      if (rerun_scopes > 0 && dbi_in_transaction()) {
        // Inside a document that can be run again: asked once it is rolled back.
        if (!waiting_question()) waiting_question() = date_question_put_off{*detail, date};
        *put_off = true;
        return true;
      }
      go_on = date_asked(*detail, date);
    }
    if (!*go_on) {
      *reason = fmsg("date_warning", 0);
      return true;
    }
    if (kept) return true;
    confirmed_last = last_date;
    char row_key[31];
    std::snprintf(row_key, sizeof row_key, "%s", sub_range_key(*detail).c_str());
    LockWait wait(std::string("number range ") + row_key);
    char again[121];
    int status;
    do std::snprintf(again, sizeof again, "%s", row_key);
    while ((status = dbi_read(handle, readmode::exact, again, 1, lockflag::lock, detail, sizeof *detail)) ==
               dbstatus::locked &&
           wait.again());
    if (status < 0) {
      *reason = "Error reading ceirand.m";
      return true;
    }
  }
}

cerefa_rec audit_row(const ceirand_rec& detail, const ceirang_rec& header, const std::string& given, long day,
                     const char* date, const char* application, const char* first_reference,
                     const char* second_reference) {
  cerefa_rec audit{};
  std::snprintf(audit.key, sizeof audit.key, "%-33.33s%s",
                std::string(reinterpret_cast<const char*>(&detail), audit_detail_part).c_str(), given.c_str());
  std::snprintf(audit.document_day, sizeof audit.document_day, "%08ld", day);
  std::snprintf(audit.description, sizeof audit.description, "%s", header.description);
  audit.status = detail.status;
  std::snprintf(audit.date_warning, sizeof audit.date_warning, "%.1s", header.date_warning);
  std::snprintf(audit.effective_to, sizeof audit.effective_to, "%.9s", detail.effective_to);
  std::snprintf(audit.document_date, sizeof audit.document_date, "%.9s", date);
  std::snprintf(audit.application, sizeof audit.application, "%.2s", application ? application : "");
  std::snprintf(audit.second_reference, sizeof audit.second_reference, "%.11s",
                second_reference ? second_reference : "");
  std::snprintf(audit.first_reference, sizeof audit.first_reference, "%.9s", first_reference ? first_reference : "");
  std::snprintf(audit.user, sizeof audit.user, "%.11s", ch_getuser());
  std::snprintf(audit.system_date, sizeof audit.system_date, "%.11s", Getsysdate());
  std::snprintf(audit.system_time, sizeof audit.system_time, "%.11s", Getsystime());
  return audit;
}

}  // namespace

void increment_range_number(char* work_number, const ceirang_rec& header, const ceirand_rec& detail) {
  static const std::string markers = field_text(SysKeyValue("STSNCHAR", "10"), 2);  // held for the run
  char counting[sizeof detail.next_number];
  std::snprintf(counting, sizeof counting, "%s", counting_part(work_number, header).c_str());
  const std::string mask = trimmed_right(field_text(header.mask, sizeof header.mask));
  increment_masked_number(mask.c_str(), markers.c_str(), counting);
  const std::string prefix = trimmed_right(field_text(detail.prefix, sizeof detail.prefix));
  std::snprintf(work_number, sizeof detail.next_number, "%s%s", prefix.c_str(), counting);
}

int next_range_number(const char* series, const char* sub_code, char* detail_text, const char* application,
                      char* number, const char* date, const char* first_reference, const char* second_reference) {
  ScopedApp app("sy", "system");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", series ? series : "", sub_code ? sub_code : "");
  const std::string document_date = date ? date : "";
  ceirang_rec header{};
  if (!range_header_read(key, &header, "new_date_s", document_date.c_str())) return 0;
  const TableHandle details = open_range_table("ceirand.m", 1);
  if (details.handle() < 0) {
    range_refusal_log("", "new_date_s", document_date.c_str(), "Error reading ceirand.m");
    return 0;
  }
  const long day = datchk(document_date.c_str());
  char position[121];
  std::snprintf(position, sizeof position, "%s", key);
  ceirand_rec detail{};
  std::string reason;
  bool refused_early = false;
  bool put_off = false;
  // Places the walk before the range's first detail (the range key alone
  // is no detail's key, so "no row" is the usual answer).
  if (!placed_before(dbi_read(details.handle(), readmode::exact, position, 1, lockflag::none, nullptr, 0)))
    reason = "Error reading ceirand.m";
  while (reason.empty()) {
    LockWait wait(std::string("number range ") + key);
    int status;
    char from[121];
    std::snprintf(from, sizeof from, "%s", position);
    while ((status = dbi_read(details.handle(), readmode::next, position, 1, lockflag::lock, &detail,
                              sizeof detail)) == dbstatus::locked &&
           wait.again())
      std::snprintf(position, sizeof position, "%s", from);
    if (status < 0 && !dbstatus::no_row(status)) {
      reason = "Error reading ceirand.m";
      break;
    }
    if (status < 0 || std::memcmp(detail.range_key, key, sizeof detail.range_key) != 0) {
      reason = fmsg("end_of_range_reached", 0);
      break;
    }
    if (!sub_range_checked(details.handle(), header, day, document_date.c_str(), &detail, &reason, &refused_early,
                           &put_off))
      continue;
    break;
  }
  if (refused_early) return -1;
  if (put_off) {
    dbi_unlock(details.handle(), 0);
    return 0;
  }
  if (!reason.empty()) {
    dbi_unlock(details.handle(), 0);
    range_refusal_log(detail.last_date, "new_date_s", document_date.c_str(), reason);
    return 0;
  }
  const std::string given = field_text(detail.next_number, sizeof detail.next_number);
  std::snprintf(detail.next_number, sizeof detail.next_number, "%s", following_number(given, detail, header).c_str());
  std::snprintf(detail.last_number, sizeof detail.last_number, "%s", given.c_str());
  std::snprintf(detail.last_date, sizeof detail.last_date, "%s", document_date.c_str());
  std::snprintf(detail.application, sizeof detail.application, "%.2s", application ? application : "");
  std::snprintf(detail.user, sizeof detail.user, "%s", ch_getuser());
  std::snprintf(detail.time, sizeof detail.time, "%s", Getsystime());
  // The sub-range and the audit of its number stand together.
  TransactionScope taken;
  bool stored = dbi_rewrt(details.handle(), &detail, sizeof detail, 1) >= 0;
  if (stored && audited()) {
    const TableHandle audits = open_range_table("cerefa.m", 1);
    const cerefa_rec audit =
        audit_row(detail, header, given, day, document_date.c_str(), application, first_reference, second_reference);
    stored = audits.handle() >= 0 && dbi_write(audits.handle(), &audit, sizeof audit, 1) >= 0;
  }
  if (stored)
    stored = taken.commit();
  else
    taken.fail("a number range's sub-range and its audit row");
  dbi_unlock(details.handle(), 0);
  if (!stored) {
    range_refusal_log(detail.last_date, "new_date_s", document_date.c_str(), "Error writing ceirand.m");
    return 0;
  }
  std::snprintf(number, 22, "%s", given.c_str());
  if (detail_text)
    std::snprintf(detail_text, 22, "%s", field_text(detail.detail_text, sizeof detail.detail_text).c_str());
  return 1;
}

int check_range_numbers(const char* series, const char* sub_code, const char* date, int count) {
  ScopedApp app("sy", "system");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", series ? series : "", sub_code ? sub_code : "");
  const std::string document_date = date ? date : "";
  ceirang_rec header{};
  if (!range_header_read(key, &header, "new_date", document_date.c_str())) return 0;
  int found = 0;
  std::string reason;
  ceirand_rec detail{};
  const TableHandle details = open_range_table("ceirand.m", 0);
  const long day = datchk(document_date.c_str());
  char position[121];
  std::snprintf(position, sizeof position, "%s", key);
  bool walk = details.handle() >= 0 &&
              placed_before(dbi_read(details.handle(), readmode::exact, position, 1, lockflag::none, nullptr, 0));
  while (found < count && walk) {
    if (dbi_read(details.handle(), readmode::next, position, 1, lockflag::none, &detail, sizeof detail) < 0 ||
        std::memcmp(detail.range_key, key, sizeof detail.range_key) != 0)
      break;
    if (!effective(detail, day)) continue;
    const bool spent = used_up(detail, header);
    if (spent && detail.status == stop_status) break;
    if (spent) continue;
    const std::string last_date = field_text(detail.last_date, sizeof detail.last_date);
    if (!last_date.empty() && day < datchk(last_date.c_str()) &&
        std::toupper(static_cast<unsigned char>(header.date_warning[0])) == 'Y') {
      const std::optional<bool> kept = kept_date_answer(detail, document_date.c_str());
      if (!(kept ? *kept : date_asked(detail, document_date.c_str()))) {
        reason = fmsg("date_warning", 0);
        break;
      }
    }
    // Every number from the next one up to the end number.
    std::string number = field_text(detail.next_number, sizeof detail.next_number);
    while (found < count) {
      if (past_end(number, detail, header)) break;
      ++found;
      if (field_text(detail.end_number, sizeof detail.end_number).empty()) found = count;
      number = following_number(number, detail, header);
    }
    if (found < count && detail.status == stop_status) break;
  }
  if (found >= count) return 1;
  char have[16], need[16];
  std::snprintf(have, sizeof have, "%d", found);
  std::snprintf(need, sizeof need, "%d", count);
  fpopmsg("not_enough_refnos", have, need, 0);
  if (reason.empty())
    reason = found > 0 ? std::string(have) + " numbers available instead of " + need : fmsg("end_of_range_reached", 0);
  range_refusal_log(detail.last_date, "new_date", document_date.c_str(), reason.substr(0, 69));
  return 0;
}

range_date_answers_scope::range_date_answers_scope() { ++answer_scopes; }

range_date_answers_scope::~range_date_answers_scope() {
  if (--answer_scopes == 0) kept_answers().clear();
}

range_date_rerun_scope::range_date_rerun_scope() { ++rerun_scopes; }

range_date_rerun_scope::~range_date_rerun_scope() {
  if (--rerun_scopes > 0) return;
  waiting_question().reset();
  std::erase_if(kept_answers(), [](const date_answer_kept& answer) { return !answer.go_on; });
}

bool range_date_question_waiting() { return waiting_question().has_value(); }

bool range_date_ask_waiting() {
  std::optional<date_question_put_off>& waiting = waiting_question();
  if (!waiting) return false;
  const date_question_put_off question = *waiting;
  waiting.reset();
  ScopedApp app("sy", "system");
  keep_answer(question.detail, question.date, date_confirmed(question.detail, question.date.c_str()));
  return true;
}

namespace {
// Provided to tax: the next number of a number range; the earlier-date question
// of a number range.
[[maybe_unused]] const bool next_range_number_provided_to_tax =
    tax_upper_calls().next_range_number.provide(next_range_number) &&
    tax_upper_calls().range_date_question_waiting.provide(range_date_question_waiting);
}  // namespace
