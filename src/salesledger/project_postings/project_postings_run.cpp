// The project postings run.
#include "src/salesledger/project_postings/project_postings_run.h"

#include <algorithm>
#include <cstdio>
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
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_actuals.h"
#include "src/assets/projects/project_rows.h"
#include "src/assets/projects/resource_units.h"
#include "src/common/browses/project_browse.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/journals/journal_texts.h"
#include "src/pricing/nominal/nominal_structure.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/salesledger/posting_files/posting_file_cut.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "src/salesledger/tables/project_transaction_table.h"
#include "src/tables/projects/project_tables.h"

namespace {

constexpr int project_instance = 2;
constexpr int project_number_width = 10;

// One of the four summaries: where its keys and amounts lie.
struct project_summary_kind {
  int file;
  int row_size;
  int code_width;      // of the summary code between project and period; 0 for none
  int key2_at;         // -1 for none
  int own_at;
  const char* lock_message;
  const char* error_message;
};
// The own amount is the first of a summary row's amounts, the sub-project
// amount the second.
constexpr project_summary_kind project_summary = {prsj_file, sizeof(prsj_rec), 0, -1, offsetof(prsj_rec, amounts),
                                                  "prsjsum_locked", "projsum_err2"};
constexpr project_summary_kind expense_group_summary = {prsg_file, sizeof(prsg_rec), 10, offsetof(prsg_rec, key2),
                                                        offsetof(prsg_rec, amounts), "prsgsum_locked",
                                                        "prsgsum_err2"};
constexpr project_summary_kind expense_type_summary = {prst_file, sizeof(prse_rec), 20, offsetof(prse_rec, key2),
                                                       offsetof(prse_rec, amounts), "prstsum_locked",
                                                       "prstsum_err2"};
constexpr project_summary_kind expense_code_summary = {prse_file, sizeof(prse_rec), 20, offsetof(prse_rec, key2),
                                                       offsetof(prse_rec, amounts), "prsesum_locked",
                                                       "prsesum_err2"};

struct project_run {
  FILE* log = nullptr;
  int base_decimals = 2;
  int rate_decimals = 2;
  std::string current_period;  // "PRPERIOD" in the key form
  bool bom_failed = false;     // a line's bill-of-materials posting failed
};

void project_log(const project_run& run, const char* block, const char* name, const char* value) {
  if (!run.log) return;
  useprint("pr_sys_form", run.log);
  printfld(block, name, value, 0);
}

void project_error_line(const project_run& run, const std::string& text) {
  project_log(run, "errmess", "errline", text.c_str());
}

// The value into the own or the sub-project amount of the summary row of
// the key; a new row when there is none.
bool project_summary_update(const project_run& run, const project_summary_kind& kind, const std::string& project,
                            const std::string& code, const std::string& period, double value, bool own) {
  const std::string key1 = fit_text(project.c_str(), 20) + fit_text(code.c_str(), kind.code_width) + period;
  char key[121];
  std::snprintf(key, sizeof key, "%s", key1.c_str());
  std::vector<char> row(static_cast<std::size_t>(kind.row_size), '\0');
  LockWait wait(std::string("project summary ") + key1);
  int status;
  while (!FileRead(kind.file, project_instance, "D", 1, key, 1, row.data(), 0) &&
         (status = *Geterrcode()) == dbstatus::locked) {
    if (!wait.again()) {
      project_error_line(run, fmsg(kind.lock_message, key1.c_str(), 0));
      return false;
    }
  }
  status = *Geterrcode();
  const int amount_at = kind.own_at + (own ? 0 : static_cast<int>(sizeof(double)));
  double amount = 0;
  bool done;
  if (status == dbstatus::missing) {
    std::fill(row.begin(), row.end(), '\0');
    std::memcpy(row.data(), key1.data(), key1.size());
    if (kind.key2_at >= 0) {
      const std::string key2 = fit_text(code.c_str(), kind.code_width) + fit_text(project.c_str(), 20) + period;
      std::memcpy(row.data() + kind.key2_at, key2.data(), key2.size());
    }
    amount = vemoround(value, run.base_decimals, 0);
    std::memcpy(row.data() + amount_at, &amount, sizeof amount);
    done = FileWrite(kind.file, project_instance, row.data(), 1) != 0;
  } else if (status >= 0) {
    std::memcpy(&amount, row.data() + amount_at, sizeof amount);
    amount = vemoround(amount + value, run.base_decimals, 0);
    std::memcpy(row.data() + amount_at, &amount, sizeof amount);
    done = FileRewrite(kind.file, project_instance, row.data()) != 0;
    FileUnlock(kind.file, project_instance);
  } else {
    done = false;
  }
  if (!done) project_error_line(run, fmsg(kind.error_message, key1.c_str(), 0));
  return done;
}

// The four summaries of one project for the line.
bool project_summaries_update(const project_run& run, const project_posting_rec& p, const std::string& project,
                              const std::string& group, const std::string& type, bool own) {
  const std::string code = trimmed_right(p.expense_code);
  return project_summary_update(run, project_summary, project, "", p.period, p.value, own) &&
         project_summary_update(run, expense_group_summary, project, group, p.period, p.value, own) &&
         project_summary_update(run, expense_type_summary, project, type, p.period, p.value, own) &&
         project_summary_update(run, expense_code_summary, project, code, p.period, p.value, own);
}

// The general text the line names gets the transaction's number (its
// note is then found from the transaction); true when there is no such
// text, false (told) when it could not be read or rewritten.
bool project_text_link(const project_run& run, const project_posting_rec& p, const char* number) {
  const int opened = FileOpen(cegtext_file, project_instance, 0);
  if (dbstatus::no_row(opened)) return true;  // the company keeps no general texts
  if (opened < 0) {
    project_error_line(run, std::string(fmsg("trans_err", 0)) + " cegtext.m");
    return false;
  }
  const int handle = FileHandle(cegtext_file, project_instance);
  char text_key[47];
  std::snprintf(text_key, sizeof text_key, "%-6.6s%-40.40s", "NL001 ", p.text_key);
  char key[121];
  cegtext_rec text{};
  LockWait wait(std::string("general text ") + trimmed_right(text_key));
  int status;
  do {
    std::snprintf(key, sizeof key, "%s", text_key);
    status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &text, sizeof text);
  } while (status == dbstatus::locked && wait.again());
  if (dbstatus::no_row(status)) return true;
  if (status == dbstatus::locked) {
    project_error_line(run, fmsg("locked", trimmed_right(text_key).c_str(), 0));
    return false;
  }
  bool linked = status >= 0;
  if (linked) {
    std::snprintf(text.filler_74, sizeof text.filler_74, "%-10.10s", number);
    linked = ARewrite(handle, &text, sizeof text, 0) >= 0;
    dbi_unlock(handle, 0);
  }
  if (!linked) project_error_line(run, std::string(fmsg("trans_err", 0)) + " " + trimmed_right(text_key));
  return linked;
}

// The kind of the line's whole expense code ('\0' when the code has no
// type row); false (told) when its type could not be read.
bool project_expense_kind(const project_run& run, const project_posting_rec& p, char* kind) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", p.expense_code);
  prer_rec expense_type{};
  if (FileRead(prer_file, project_instance, "D", 1, key, 0, &expense_type, 0)) {
    *kind = expense_type.kind[0];
    return true;
  }
  *kind = '\0';
  if (*Geterrcode() == dbstatus::missing) return true;
  project_error_line(run, std::string(fmsg("trans_err", 0)) + " " + trimmed_right(p.expense_code));
  return false;
}

bool project_transaction_write(const project_run& run, const project_posting_rec& p, const std::string& group,
                               const char* number) {
  prtr_rec row{};
  std::snprintf(row.key1, sizeof row.key1, "%-20.20s%-10.10s%-20.20s%-6.6s%-10.10s", p.project, group.c_str(),
                p.expense_code, p.period, number);
  std::snprintf(row.key2, sizeof row.key2, "%-10.10s%-10.10s", p.document_reference, number);
  std::snprintf(row.key3, sizeof row.key3, "%-10.10s", p.reference1);
  std::snprintf(row.key4, sizeof row.key4, "%-10.10s", p.reference3);
  std::snprintf(row.expense_code, sizeof row.expense_code, "%s", p.expense_code);
  std::snprintf(row.nominal_code, sizeof row.nominal_code, "%s", p.nominal_code);
  std::snprintf(row.reference2, sizeof row.reference2, "%s", p.reference2);
  std::snprintf(row.description, sizeof row.description, "%s", p.description);
  std::snprintf(row.reference, sizeof row.reference, "%s", p.reference);
  std::snprintf(row.source_ledger, sizeof row.source_ledger, "%s", p.source_ledger);
  for (int i = 0; i < 3; ++i) std::snprintf(row.analysis[i], sizeof row.analysis[i], "%s", p.analysis[i]);
  row.flag1[0] = p.flag1;
  row.flag2[0] = p.flag2;
  std::snprintf(row.transaction_date, sizeof row.transaction_date, "%s", p.date);
  std::snprintf(row.posting_date, sizeof row.posting_date, "%s", Getsysdate());
  std::snprintf(row.further_code, sizeof row.further_code, "%s", p.further_code);
  std::snprintf(row.unit, sizeof row.unit, "%s", p.unit);
  row.quantity = p.quantity;
  row.rate = p.rate;
  row.value = p.value;
  // Writers fill the document fields and the extra code only where their
  // features are on; otherwise they are empty here too.
  std::snprintf(row.document_kind, sizeof row.document_kind, "%s", p.document_kind);
  std::snprintf(row.document_number, sizeof row.document_number, "%s", p.document_number);
  std::snprintf(row.document_text1, sizeof row.document_text1, "%s", p.document_text1);
  std::snprintf(row.document_text2, sizeof row.document_text2, "%s", p.document_text2);
  std::snprintf(row.text_key, sizeof row.text_key, "%s", p.text_key);
  std::snprintf(row.extra_code, sizeof row.extra_code, "%s", p.extra_code);
  // The transaction's kind follows the type of its whole expense code:
  // work for expense types, resource for resource types, else none.
  if (UsingDA0715()) {
    char kind = '\0';
    if (!project_expense_kind(run, p, &kind)) return false;
    if (kind == 'E') row.kind[0] = 'W';
    if (kind == 'R') row.kind[0] = 'R';
  }
  if (UsingDA0552()) std::snprintf(row.bom_reference, sizeof row.bom_reference, "%.9s", p.bom_reference1);
  // A text key names a general text to be linked, and goes no further.
  if (UsingProject("DA0583") && !blank(p.text_key, sizeof p.text_key - 1)) {
    if (!project_text_link(run, p, number)) return false;
    std::memset(row.text_key, 0, sizeof row.text_key);
  }
  // Through the table's family, so that the extension tables in use take
  // their columns.
  if (prtr_write(&row, project_instance, 1)) return true;
  project_error_line(run, std::string(fmsg("trans_err", 0)) + " " + trimmed_right(row.key1));
  return false;
}

// The project row of the code; false (after the error line) when missing
// or unreadable.
bool project_read(const project_run& run, const std::string& code, prpj_rec* project) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code.c_str());
  if (FileRead(prpj_file, project_instance, "D", 1, key, 0, project, 0)) return true;
  project_error_line(run, fmsg("missing_project", trimmed_right(code).c_str(), 0));
  return false;
}

// A ledger's lines reach the project bills of materials only through its
// posting key ("PBPOST" and the ledger); false (told) when it has none.
bool project_bom_key_set(const project_run& run, const project_posting_rec& p) {
  const std::string ledger = trimmed_right(field_text(p.source_ledger, 2));
  if (!ledger.empty() && !blank(SysKeyValue(pb_posting_key_name(ledger.c_str()).c_str(), "00"))) return true;
  project_error_line(run, fmsg("pb_post_key_err", ledger.c_str(), 0));
  return false;
}

// The line's amounts posted to its project's bill of materials when its
// expense type is of expenses or both; the first reference then names the
// link that took them, else it is blank (a failed posting is remembered
// and the line posted without it). False (told) when the type could not
// be read.
bool project_bom_post(project_run& run, project_posting_rec& p) {
  char kind = '\0';
  if (!project_expense_kind(run, p, &kind)) return false;
  std::string reference;
  if (kind == 'E' || kind == 'B') {
    const double amount = std::strncmp(p.source_ledger, "PL", 2) == 0 ? p.alternative_amount : p.quantity;
    if (pb_actuals_posting(p.project, p.expense_code, p.source_ledger, field_text(p.bom_reference1, 9).c_str(),
                           field_text(p.bom_reference2, 9).c_str(), amount, p.value) == -1)
      reference = pb_last_posted_link();
    else
      run.bom_failed = true;
  }
  std::snprintf(p.bom_reference1, sizeof p.bom_reference1, "%.9s", reference.c_str());
  return true;
}

// Posts one line whole: its bill-of-materials posting, its number, its
// transaction and the summaries of its project and of every project above
// it.
bool project_post_line(project_run& run, project_posting_rec p) {
  TransactionScope line;
  if (UsingDA0552() && !project_bom_post(run, p)) return false;
  char number[project_number_width + 1] = "";
  if (NextSeqKey("PRSEQNUM", number, project_number_width) != -1) {
    project_error_line(run, fmsg("error_prseqnum", 0));
    return false;
  }
  prpj_rec project{};
  if (!project_read(run, p.project, &project)) return false;
  const std::string code = trimmed_right(p.expense_code);
  const std::string type = code.substr(0, code.find('-'));
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", type.c_str());
  prer_rec expense_type{};
  std::string group;
  if (FileRead(prer_file, project_instance, "D", 1, key, 0, &expense_type, 0))
    group = field_text(expense_type.group, 10);
  else if (*Geterrcode() != dbstatus::missing) {
    project_error_line(run, std::string(fmsg("trans_err", 0)) + " " + type);
    return false;
  }
  if (!project_transaction_write(run, p, group, number)) return false;
  if (!project_summaries_update(run, p, p.project, group, type, true)) return false;
  // Every project above it gets the value as a sub-project amount.
  std::vector<std::string> seen{trimmed_right(p.project)};
  for (std::string parent = trimmed_right(field_text(project.parent, 20)); !parent.empty();
       parent = trimmed_right(field_text(project.parent, 20))) {
    // A hierarchy that leads back to a project already passed has no top.
    if (std::find(seen.begin(), seen.end(), parent) != seen.end()) {
      project_error_line(run, fmsg("projsum_err2", parent.c_str(), 0));
      return false;
    }
    seen.push_back(parent);
    if (!project_read(run, parent, &project)) return false;
    if (!project_summaries_update(run, p, parent, group, type, false)) return false;
  }
  if (line.commit()) return true;
  project_error_line(run, std::string(fmsg("trans_err", 0)) + " " + trimmed_right(p.project));
  return false;
}

// The record of a line, its period widened and its amounts rounded.
project_posting_rec project_line_record(const project_run& run, const std::string& line) {
  project_posting_rec p{};
  read_cbe_line(line.c_str(), &p);
  const std::string year(p.period, 2), period(p.period + 2, 2);
  std::snprintf(p.period, sizeof p.period, "%04d%-2.2s", full_year(std::atoi(year.c_str())), period.c_str());
  const int quantity_decimals = std::strncmp(p.source_ledger, "ST", 2) == 0
                                    ? unit_decimals(1, p.unit, nullptr, nullptr, 2)
                                    : rl_unit_type(0, p.unit);
  p.quantity = vemoround(p.quantity, quantity_decimals, 0);
  p.rate = vemoround(p.rate, run.rate_decimals, 0);
  p.value = vemoround(p.value, run.base_decimals, 0);
  p.alternative_amount = vemoround(p.alternative_amount, unit_decimals(1, p.unit, nullptr, nullptr, 2), 0);
  return p;
}

// Opens the transaction table, waiting while another user holds it.
bool project_transactions_open(const project_run& run) {
  LockWait wait("project transactions");
  for (;;) {
    const int status = FileOpen(prtr_file, project_instance, -1);
    if (status >= 0) return true;
    if (status != dbstatus::table_held || !wait.again()) {
      project_error_line(run, std::string(fmsg("trans_err", 0)) + " prtr.m");
      return false;
    }
  }
}

// Keeps the lines from the failing one on in the file, without the ones
// posted before it; false (told) when the file could not be rewritten, for
// then it still holds the posted lines too.
bool project_file_keep(const project_run& run, const std::string& path, const std::vector<std::string>& lines,
                       std::size_t failed) {
  const std::vector<std::string> unposted(lines.begin() + static_cast<std::ptrdiff_t>(failed), lines.end());
  if (!posting_file_cut(path, unposted)) {
    project_error_line(run, fmsg("pr_file_not_kept", path.c_str(), 0));
    return false;
  }
  project_log(run, "file_kept", "file", path.c_str());
  return true;
}

}  // namespace

int project_postings(const char* file_name) {
  ScopedApp app("pr", "project_postings");
  project_run run;
  run.base_decimals = nl_base_decimals(0);
  run.rate_decimals = SysKeyInt("RLRATEDEC", "00");
  run.current_period = year_period_key(field_text(SysKeyValue("PRPERIOD", "11"), 4).c_str());
  run.log = sysopen();
  if (run.log) {
    useprint("pr_sys_form", run.log);
    printfld("header", "sysdate", Getsysdate(), "systime", Getsystime(), 0);
  }
  const std::string path = rmc(file_name ? file_name : "");
  std::vector<std::string> lines;
  bool read_whole = false;
  if (std::ifstream in(path); in) {
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, project_posting_line_buffer));
    read_whole = !in.bad();
  }
  bool posted = read_whole && (lines.empty() || project_transactions_open(run));
  if (!read_whole) project_error_line(run, std::string(fmsg("trans_err", 0)) + " " + path);
  bool last_in_period = false;
  std::size_t failed = lines.size();
  for (std::size_t i = 0; posted && i < lines.size(); ++i) {
    const project_posting_rec p = project_line_record(run, lines[i]);
    if ((UsingDA0552() && !project_bom_key_set(run, p)) || !project_post_line(run, p)) {
      posted = false;
      failed = i;
      break;
    }
    last_in_period = run.current_period == p.period;
  }
  if (UsingDA0552() && run.bom_failed) project_error_line(run, fmsg("pb_post_err", 0));
  bool switches_set = true;
  if (posted) {
    // A file left behind would post its lines a second time.
    std::error_code error;
    if (!std::filesystem::remove(path, error) && std::filesystem::exists(path)) {
      project_error_line(run, fmsg("pr_file_not_removed", path.c_str(), 0));
      posted = false;
    }
    // The lines stand, each committed with its summaries; switches that
    // cannot be set would let the period's postings pass as reconciled, so
    // the run says so and ends failed.
    if (last_in_period && !lines.empty() && (!SysKeyPut("PRTRANPOST", "YES") || !SysKeyPut("PRGLRECON", "NO"))) {
      project_error_line(run, fmsg("pr_switches_not_set", 0));
      switches_set = false;
    }
  } else if (read_whole) {
    project_file_keep(run, path, lines, failed);
  }
  project_log(run, "sysend", "systime", Getsystime());
  if (run.log) {
    endprint("pr_sys_form");
    sysclose(run.log);
  }
  return posted && switches_set ? -1 : 0;
}
