// The resource postings run. The whole file is one transaction: a file
// that fails leaves nothing posted and stays for another run.
#include "src/nominal/journals/resource_postings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_rows.h"
#include "src/assets/projects/resource_units.h"
#include "src/common/browses/project_browse.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/journals/resource_ledger_rows.h"
#include "src/pricing/nominal/nominal_structure.h"
#include "src/tables/projects/resource_rows.h"
#include "src/tables/projects/resource_tables.h"

namespace {

// Posts a file of fixed-width resource lines into the transaction table and the summaries, and
// holds the writer and reader of those lines. rl_post_file reads the whole file, then hands each
// line to rl_post_line, which checks the expense and resource codes, writes the transaction and
// adds the amounts to the summaries of the project and its parents. The groups found by the checks
// go into the keys, so the checks come first. The steps share rl_run, which carries the log, the
// rounding and the last resource name. A line that fails stops the run before the commit.
constexpr int rl_instance = 2;
constexpr int rl_number_width = 10;

struct rl_run {
  FILE* log = nullptr;
  int base_decimals = 2;
  std::string number;          // the transaction number held for the next line
  std::string resource_code;   // the resource whose name was read last
  std::string resource_name;
};

// Without a log the message is dropped; the failure itself travels in the caller's return value,
// so posting behaves the same with or without a log.
void rl_log_error(const rl_run& run, const std::string& text) {
  if (!run.log) return;
  useprint("rl_sys_form", run.log);
  printfld("errmess", "errline", text.c_str(), 0);
}

std::string rl_status_text(int status) { return std::to_string(status); }

// The next transaction number ("RLSEQNUM"), or the text of "rlseqnum_missing"
// when the counter cannot give one.
std::string rl_next_seqnum(rl_run& run) {
  // NextSeqKey reports success as -1. On failure the message text is fitted to the same 10
  // characters, so the keys built from the result keep their width.
  char number[rl_number_width + 1] = "";
  if (NextSeqKey("RLSEQNUM", number, rl_number_width) == -1)
    run.number = number;
  else
    run.number = fit_text(fmsg("rlseqnum_missing", 0), rl_number_width);
  return run.number;
}

// A row of the table by key 1 into row: true found; false missing; a
// storage failure logs the text and is reported through failed.
bool rl_read(int file, const std::string& key_text, void* row, bool* failed) {
  // failed is set here but not cleared, so the caller must start it at false. A missing row leaves
  // it alone, which is how callers choose between the "missing" and the "unread" message; they do
  // the logging.
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  if (FileRead(file, rl_instance, "D", 1, key, 0, row, 0)) return true;
  if (!dbstatus::no_row(*Geterrcode())) *failed = true;
  return false;
}

// Goes from the expense type's row to the group it names, and hands that group back for the keys.
// The group must have a row of its own as well, or the line is refused.
bool rl_check_expense(const rl_run& run, const rl_posting_rec& p, std::string* group) {
  const std::string code = trimmed_right(p.expense_code);
  // "LAB-01" gives "LAB". Without a "-" find returns npos and substr takes the whole code.
  const std::string type = code.substr(0, code.find('-'));
  prer_rec expense{};
  bool failed = false;
  if (!rl_read(prer_file, fit_text(type.c_str(), 20), &expense, &failed)) {
    rl_log_error(run, fmsg(failed ? "rl_file_unread" : "exp_type_missing", type.c_str(), 0));
    return false;
  }
  *group = trimmed_right(field_text(expense.group, 10));
  preg_rec expense_group{};
  if (!rl_read(preg_file, fit_text(group->c_str(), 10), &expense_group, &failed)) {
    rl_log_error(run, fmsg(failed ? "rl_file_unread" : "grp_type_missing", group->c_str(), 0));
    return false;
  }
  return true;
}

// The same two steps as rl_check_expense, for the resource side: the line carries only the
// resource type, and the group for the keys comes from that type's row.
bool rl_check_resource(const rl_run& run, const rl_posting_rec& p, std::string* group) {
  const std::string type = trimmed_right(p.resource_type);
  rlrt_rec resource_type{};
  bool failed = false;
  if (!rl_read(rlrt_file, fit_text(type.c_str(), 10), &resource_type, &failed)) {
    rl_log_error(run, fmsg(failed ? "rl_file_unread" : "res_type_missing", type.c_str(), 0));
    return false;
  }
  *group = trimmed_right(field_text(resource_type.group, 10));
  rlrg_rec resource_group{};
  if (!rl_read(rlrg_file, fit_text(group->c_str(), 10), &resource_group, &failed)) {
    rl_log_error(run, fmsg(failed ? "rl_file_unread" : "res_grp_missing", group->c_str(), 0));
    return false;
  }
  return true;
}

// The resource's name, kept for the last code; blank (logged) when the
// resource is not on file.
std::string rl_resource_name(rl_run& run, const std::string& code) {
  // The remembered code starts empty, so a line with a blank resource gets a blank name here
  // without a read or a log message, unless another code came before it.
  if (code == run.resource_code) return run.resource_name;
  rlrs_rec resource{};
  bool failed = false;
  // Remembered before the read, so that a resource without a row is looked up and logged once for
  // consecutive lines with the same code. The line is still posted, with a blank name.
  run.resource_code = code;
  run.resource_name.clear();
  if (rl_read(rlrs_file, fit_text(code.c_str(), 10), &resource, &failed))
    run.resource_name = field_text(resource.name, 40);
  else
    rl_log_error(run, fmsg("resource_missing", code.c_str(), 0));
  return run.resource_name;
}

// The four resource codes of the keys, 10 characters each.
std::string rl_resource_codes(const std::string& group, const rl_posting_rec& p) {
  return fit_text(group.c_str(), 10) + fit_text(p.resource_type, 10) + fit_text(p.resource, 10) +
         fit_text(p.unit, 10);
}

// Copies the line into a transaction row, builds its two keys around a fresh number and writes it,
// taking further numbers while the write reports a duplicate.
bool rl_write_transaction(rl_run& run, const rl_posting_rec& p, const std::string& expense_group,
                          const std::string& resource_group) {
  rlta_rec row{};
  std::snprintf(row.line_description, sizeof row.line_description, "%s", p.line_description);
  std::snprintf(row.code16, sizeof row.code16, "%s", p.code16);
  std::snprintf(row.nominal_code, sizeof row.nominal_code, "%s", p.nominal_code);
  std::snprintf(row.resource_name, sizeof row.resource_name, "%s",
                rl_resource_name(run, trimmed_right(p.resource)).c_str());
  for (int i = 0; i < 10; ++i) std::snprintf(row.texts[i], sizeof row.texts[i], "%s", p.texts[i]);
  // With day number 0 the date stays all NUL bytes, and so does the copy of it passed to the
  // write.
  if (p.day_number > 0) datconv(row.date, p.day_number);
  std::snprintf(row.posting_date, sizeof row.posting_date, "%s", Getsysdate());
  std::snprintf(row.calendar_period, sizeof row.calendar_period, "%s", p.calendar_period);
  std::snprintf(row.code10a, sizeof row.code10a, "%s", p.code10a);
  std::snprintf(row.code16b, sizeof row.code16b, "%s", p.code16b);
  std::snprintf(row.code10b, sizeof row.code10b, "%s", p.code10b);
  std::snprintf(row.code1, sizeof row.code1, "%s", p.code1);
  std::snprintf(row.further_code, sizeof row.further_code, "%s", p.further_code);
  row.quantity = p.quantity;
  row.second_amount = p.second_amount;
  row.value = p.value;
  char dated[resource_x_size] = {};
  std::memcpy(dated, row.date, std::min(sizeof dated, sizeof row.date));
  // The fixed part of key 1: 20 + 10 + 20 + 10 + 40 + 5 = 105 characters, to which each attempt
  // adds the 10 of the number.
  const std::string head = fit_text(p.project, 20) + fit_text(expense_group.c_str(), 10) +
                           fit_text(p.expense_code, 20) + fit_text(p.calendar, 10) +
                           rl_resource_codes(resource_group, p) + fit_text(p.period, 5);
  // A number already taken gives way to the next; all of them taken ends it.
  const std::string first = rl_next_seqnum(run);
  for (std::string number = first;;) {
    std::snprintf(row.key1, sizeof row.key1, "%s%s", head.c_str(), number.c_str());
    // Both keys carry the number and must be rebuilt together for each attempt.
    std::snprintf(row.key2, sizeof row.key2, "%-10.10s%s", p.page_text, number.c_str());
    // Key 2 takes only the first 10 of the page text's 11 characters.
    if (rlta_write(&row, rl_instance, 1, dated)) return true;
    // Only a duplicate is worth another number; any other status would fail again, so it is logged
    // and the line given up.
    if (*Geterrcode() != dbstatus::duplicate) {
      rl_log_error(run, fmsg("rlta_not_written", number.c_str(), rl_status_text(*Geterrcode()).c_str(), 0));
      return false;
    }
    number = rl_next_seqnum(run);
    // Coming back to the first number means the counter has gone right round. A counter that fails
    // from the start also ends here, since it gives the same message text twice.
    if (number == first) {
      rl_log_error(run, fmsg("no_next_rlseqnum", 0));
      return false;
    }
  }
}

// The text of a key part for the line.
std::string rl_key_part(resource_key_part part, int width, const rl_posting_rec& p, const std::string& project,
                        const std::string& expense_group, const std::string& resource_group) {
  // The project is a parameter of its own because it changes on the way up the parents, while
  // p.project stays that of the line. The other parts are the same at each level.
  switch (part) {
    case resource_key_part::project: return fit_text(project.c_str(), width);
    case resource_key_part::expense_group: return fit_text(expense_group.c_str(), width);
    case resource_key_part::expense_code: return fit_text(p.expense_code, width);
    case resource_key_part::calendar: return fit_text(p.calendar, width);
    case resource_key_part::resource_group: return fit_text(resource_group.c_str(), width);
    case resource_key_part::resource_type: return fit_text(p.resource_type, width);
    case resource_key_part::resource: return fit_text(p.resource, width);
    case resource_key_part::unit: return fit_text(p.unit, width);
    case resource_key_part::posting_period: return fit_text(p.period, width);
    // The line holds 4 characters of this period and the summary keys give it 6, so the key part
    // ends in blanks.
    case resource_key_part::calendar_period: return fit_text(p.calendar_period, width);
  }
  return "";
}

// The line's quantity and value added to the project's row of one summary,
// as own or sub-project amounts; a new row (with all its keys) when none.
bool rl_summary_update(const rl_run& run, const resource_summary_kind& kind, const rl_posting_rec& p,
                       const std::string& project, const std::string& expense_group,
                       const std::string& resource_group, bool own) {
  // All keys of the row are built up front: the first finds the row, and the others are needed
  // only when a new row is created.
  std::vector<std::string> keys;
  for (const auto& parts : kind.keys) {
    std::string key;
    for (const auto& [part, width] : parts) key += rl_key_part(part, width, p, project, expense_group, resource_group);
    keys.push_back(key);
  }
  std::vector<char> row(static_cast<std::size_t>(kind.row_size()), '\0');
  char key[121];
  // The longest first key, that of the summaries with a 20-character grouping and a calendar, has
  // 95 characters, so 121 bytes hold it with its end byte. A wider key would be cut here.
  std::snprintf(key, sizeof key, "%s", keys[0].c_str());
  LockWait wait(std::string("resource summary ") + keys[0]);
  // Only a locked row is tried again, until LockWait gives up. Found, missing and failed reads all
  // leave the loop and are told apart by the status below.
  while (!FileRead(kind.file, rl_instance, "D", 1, key, 1, row.data(), 0) && *Geterrcode() == dbstatus::locked) {
    if (!wait.again()) {
      rl_log_error(run, fmsg("rlsum_locked", trimmed_right(keys[0]).c_str(), kind.table, 0));
      return false;
    }
    // The key is laid out afresh so that the next try does not depend on what the last read left
    // in the buffer.
    std::snprintf(key, sizeof key, "%s", keys[0].c_str());
  }
  const int status = *Geterrcode();
  const bool created = status == dbstatus::missing;
  // A missing row is the normal start of a new summary and not an error; any other negative status
  // ends the line.
  if (!created && status < 0) {
    rl_log_error(run, fmsg("rlsum_not_written", trimmed_right(keys[0]).c_str(), kind.table,
                           rl_status_text(status).c_str(), 0));
    return false;
  }
  if (created) {
    // Clears whatever the failed read left. The zero bytes serve as the end byte of each key and
    // as 0.0 in the four amounts.
    std::fill(row.begin(), row.end(), '\0');
    for (std::size_t k = 0; k < keys.size(); ++k)
      std::memcpy(row.data() + kind.key_offset(k), keys[k].data(), keys[k].size());
  }
  double amounts[4];
  // Copied out and back instead of used in place, because the amounts need not be aligned for a
  // double: in rlpp.m they start at byte 181.
  std::memcpy(amounts, row.data() + kind.amounts_offset(), sizeof amounts);
  // Own amounts sit in slots 0 and 2, sub-project amounts in 1 and 3. A line of quantity 3 and
  // value 45 adds to slots 0 and 2 of its own project, and to 1 and 3 of each parent.
  const int slot = own ? 0 : 1;
  // The sum is rounded, not just the line's share, so binary remainders do not build up over many
  // postings. Quantities round by their unit, values by the base decimals.
  amounts[slot] = vemoround(amounts[slot] + p.quantity, rl_unit_type(0, p.unit), 0);
  amounts[2 + slot] = vemoround(amounts[2 + slot] + p.value, run.base_decimals, 0);
  std::memcpy(row.data() + kind.amounts_offset(), amounts, sizeof amounts);
  const bool stored = created ? FileWrite(kind.file, rl_instance, row.data(), 1) != 0
                              : FileRewrite(kind.file, rl_instance, row.data()) != 0;
  // Taken before the unlock, which could replace the status that the message below has to show.
  const int stored_status = *Geterrcode();
  // Runs whether or not the rewrite succeeded, so a failed rewrite does not leave the row locked.
  if (!created) FileUnlock(kind.file, rl_instance);
  if (!stored)
    rl_log_error(run, fmsg("rlsum_not_written", trimmed_right(keys[0]).c_str(), kind.table,
                           rl_status_text(stored_status).c_str(), 0));
  return stored;
}

// Walks from the line's project up through the parents and updates every summary at each level.
// For C under B under A, C gets own amounts, and B and A get sub-project amounts. A blank project
// updates no summary and counts as success.
bool rl_update_summaries(const rl_run& run, const rl_posting_rec& p, const std::string& expense_group,
                         const std::string& resource_group) {
  std::vector<std::string> seen;
  bool own = true;
  for (std::string project = trimmed_right(p.project); !project.empty(); own = false) {
    for (const resource_summary_kind& kind : resource_summary_kinds())
      if (!rl_summary_update(run, kind, p, project, expense_group, resource_group, own)) return false;
    seen.push_back(project);
    prpj_rec row{};
    bool failed = false;
    // The project's row is read after its summaries are updated, as it is needed only for the
    // parent. If it is missing, the false result keeps the surrounding transaction from being
    // committed, so those updates do not stand.
    if (!rl_read(prpj_file, fit_text(project.c_str(), 20), &row, &failed)) {
      rl_log_error(run, fmsg(failed ? "rl_file_unread" : "project_missing", project.c_str(), 0));
      return false;
    }
    project = trimmed_right(field_text(row.parent, 20));
    // A hierarchy that comes back to a project already passed has no top.
    if (std::find(seen.begin(), seen.end(), project) != seen.end()) {
      // Also reached when a project names itself as parent. A blank parent is never among the
      // projects seen, and ends the loop normally.
      rl_log_error(run, fmsg("project_missing", project.c_str(), 0));
      return false;
    }
  }
  return true;
}

bool rl_post_line(rl_run& run, const rl_posting_rec& p) {
  std::string expense_group, resource_group;
  // Both checks run before the results are combined, so a line with a bad expense type and a bad
  // resource type gets both messages in one run.
  const bool expense = rl_check_expense(run, p, &expense_group);
  const bool resource = rl_check_resource(run, p, &resource_group);
  return expense && resource && rl_write_transaction(run, p, expense_group, resource_group) &&
         rl_update_summaries(run, p, expense_group, resource_group);
}

// Opens the transaction table, waiting only while another user holds it.
bool rl_transactions_open(const rl_run& run) {
  LockWait wait("resource transactions");
  for (;;) {
    const int status = FileOpen(rlta_file, rl_instance, 0);
    if (status >= 0) return true;
    // wait.again() is asked only for a held or locked table; any other failure is logged at once.
    if ((status != dbstatus::table_held && status != dbstatus::locked) || !wait.again()) {
      rl_log_error(run, fmsg("rl_file_unread", "rlta.m", 0));
      return false;
    }
  }
}

}  // namespace

int write_rl_posting_line(std::FILE* file, rl_posting_rec* p) {
  // A NUL printed by %c would end the text early when it is appended to the line, losing what
  // follows it, including the newline.
  if (p->flag1 == '\0') p->flag1 = ' ';
  if (p->flag2 == '\0') p->flag2 = ' ';
  std::string line;
  // Fields go out without separators, so their order and widths must match the take calls of
  // read_rl_posting_line one for one.
  const auto put = [&line](const char* text, int width) { line += fit_text(text, width); };
  put(p->project, 20);
  put(p->expense_code, 20);
  put(p->period, 5);
  put(p->calendar_period, 4);
  put(p->calendar, 10);
  put(p->resource_type, 10);
  put(p->resource, 10);
  put(p->unit, 10);
  put(p->further_code, 10);
  put(p->code1, 1);
  put(p->code16, 16);
  put(p->nominal_code, 16);
  for (const auto& text : p->texts) put(text, 40);
  put(p->code10a, 10);
  put(p->code16b, 16);
  put(p->code10b, 10);
  put(p->page_text, 11);
  put(p->line_description, 10);
  char numbers[100];
  // These widths are minimums: a positive quantity fills its 20 characters at 13 digits before the
  // point, and a longer one would shift the fields after it. The texts take 589 characters and
  // this part 68, which makes the 657 of rl_posting_line_length.
  std::snprintf(numbers, sizeof numbers, "%6d%20.6f%20.6f%20.5f%c%c\n", p->day_number, p->quantity, p->second_amount,
                p->value, p->flag1, p->flag2);
  line += numbers;
  return std::fputs(line.c_str(), file) < 0 ? -1 : static_cast<int>(line.size());
}

// Cuts by position alone, in the order the writer used. A null or short line is accepted, and the
// fields it does not reach come out empty or 0.
void read_rl_posting_line(const char* line, rl_posting_rec* p) {
  *p = rl_posting_rec{};
  const std::string text = line ? line : "";
  std::size_t at = 0;
  const auto take = [&](char* field, std::size_t size, std::size_t width) {
    // substr throws when it starts beyond the end of the text, hence the test; at still moves on,
    // so later fields keep their places.
    const std::string part = at < text.size() ? text.substr(at, width) : "";
    std::snprintf(field, size, "%s", trimmed_right(part).c_str());
    at += width;
  };
  take(p->project, sizeof p->project, 20);
  take(p->expense_code, sizeof p->expense_code, 20);
  take(p->period, sizeof p->period, 5);
  take(p->calendar_period, sizeof p->calendar_period, 4);
  take(p->calendar, sizeof p->calendar, 10);
  take(p->resource_type, sizeof p->resource_type, 10);
  take(p->resource, sizeof p->resource, 10);
  take(p->unit, sizeof p->unit, 10);
  take(p->further_code, sizeof p->further_code, 10);
  take(p->code1, sizeof p->code1, 1);
  take(p->code16, sizeof p->code16, 16);
  take(p->nominal_code, sizeof p->nominal_code, 16);
  for (auto& field : p->texts) take(field, sizeof field, 40);
  take(p->code10a, sizeof p->code10a, 10);
  take(p->code16b, sizeof p->code16b, 16);
  take(p->code10b, sizeof p->code10b, 10);
  take(p->page_text, sizeof p->page_text, 11);
  take(p->line_description, sizeof p->line_description, 10);
  // The counterpart of take for numbers: atof gives 0 for a blank or absent field.
  const auto number = [&](std::size_t width) {
    const std::string part = at < text.size() ? text.substr(at, width) : "";
    at += width;
    return std::atof(part.c_str());
  };
  // The numbers start at position 589: the day number takes 589 to 594, the three amounts 595 to
  // 654, and the flags stand at 655 and 656.
  p->day_number = static_cast<int>(number(6));
  p->quantity = number(20);
  p->second_amount = number(20);
  p->value = number(20);
  p->flag1 = at < text.size() ? text[at] : ' ';
  p->flag2 = at + 1 < text.size() ? text[at + 1] : ' ';
}

int rl_post_file(const char* file_name) {
  const ScopedApp app("rl", "resource_postings");
  popup(fmsg("resource_posting", 0), nullptr);
  rl_run run;
  run.base_decimals = nl_base_decimals(0);
  // Must come before the lines are posted, because each transaction takes its posting date from
  // Getsysdate().
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  run.log = sysopen();
  if (run.log) {
    useprint("rl_sys_form", run.log);
    printfld("header", "sysdate", Getsysdate(), "systime", Getsystime(), 0);
  }
  const std::string current_period = trimmed_right(SysKeyValue("PRPERIOD", "11"));
  const std::string path = rmc(file_name ? file_name : "");
  std::vector<std::string> lines;
  bool read_whole = false;
  // The file is read to its end before anything is posted, so a read error cannot leave part of it
  // in the tables.
  if (std::ifstream in(path); in) {
    // Keeps at most 670 characters of a line, which is more than the 657 that the reader cuts up.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, rl_posting_line_buffer));
    read_whole = !in.bad();
  }
  if (!read_whole) rl_log_error(run, fmsg("rl_file_unread", path.c_str(), 0));
  // An empty file needs no table: it counts as posted and is deleted like any other.
  bool posted = read_whole && (lines.empty() || rl_transactions_open(run));
  bool last_in_period = false;
  if (posted) {
    // Lives until the end of this block, so the transaction is over before the file is deleted or
    // reported as kept.
    TransactionScope together;
    for (const std::string& line : lines) {
      rl_posting_rec p{};
      read_rl_posting_line(line.c_str(), &p);
      // The first line that fails ends the run; the lines after it are not checked, so the log may
      // not show every problem in the file.
      if (!rl_post_line(run, p)) {
        posted = false;
        break;
      }
      // Overwritten by each line, so only the last one decides: a file with periods 03 and then 04
      // sets the switches when 04 is current, but not in the reverse order.
      last_in_period = trimmed_right(p.period) == current_period;
    }
    // The posting switches stand or fall with the postings: unposted
    // transactions of the current period that the switches did not tell
    // would be taken as reconciled.
    if (posted && last_in_period && (!SysKeyPut("RLTRANPOST", "YES") || !SysKeyPut("RLGLRECON", "NO"))) {
      rl_log_error(run, fmsg("rl_switches_not_set", rl_status_text(*Geterrcode()).c_str(), 0));
      posted = false;
    }
    if (posted && !together.commit()) {
      rl_log_error(run, fmsg("rl_commit_failed", 0));
      posted = false;
    }
  }
  // The file goes only after the commit has succeeded; until then it is the only record of the
  // postings.
  if (posted) {
    std::error_code error;
    // A file that could not be read was already named in its own message, so this notice is only
    // for one that was read but not posted.
    std::filesystem::remove(path, error);
  } else if (read_whole && run.log) {
    useprint("rl_sys_form", run.log);
    printfld("file_kept", "file", path.c_str(), 0);
  }
  // Taken again so that the closing line shows the time the run ended.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (run.log) {
    useprint("rl_sys_form", run.log);
    printfld("sysend", "time", Getsystime(), 0);
    endprint("rl_sys_form");
    sysclose(run.log);
  }
  popdown();
  return posted ? -1 : 0;
}
