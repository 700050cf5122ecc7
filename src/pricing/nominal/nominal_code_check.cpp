// Validating a nominal code against the company's coding rules: structure,
// master row, cost centre and account, suspension, direct posting, the
// user's access and the project rule of DA0567; and the failure messages.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/dictionary/row_security.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/datafile/code_structure.h"
#include "src/pricing/upper_calls.h"

namespace {

// Message keys by failure number; 10 is never produced.
constexpr const char* failure_messages[] = {
    nullptr,           "invalid_code_struct", "post_code_missing",   "cannot_create",    "acc_not_direct_post",
    "cost_code_missing", "account_not_found", "cost_centre_susp",    "account_code_susp", "posting_code_susp",
    nullptr,           "access_denied",       "access_error",        "account_req_project", "account_inv_project"};
// Counts the empty entries too, so valid indexes run from 0 to 14 and nl_code_message can test a
// number against it.
constexpr int failure_count = sizeof failure_messages / sizeof failure_messages[0];

constexpr int code_width = 16;
constexpr int project_width = 20;

// The cost centre is the leading part of the code, its length set by the context.
std::string cost_centre_of(const char* code, const nl_coding& context) {
  return std::string(code).substr(0, static_cast<std::size_t>(context.cost_centre_length));
}

// One separating character after the cost centre is skipped. With lengths 4 and 6, "1000-200000"
// starts the account at 5 and gives "200000". A code that ends before the account gives an empty
// text; the size test also keeps substr from throwing on a start past the end.
std::string account_of(const char* code, const nl_coding& context) {
  const std::string text(code);
  const std::size_t start = static_cast<std::size_t>(context.cost_centre_length) + 1;
  return start < text.size() ? text.substr(start, static_cast<std::size_t>(context.account_length)) : "";
}

// Reads a code table row on the context's handle by the blank-padded code.
int read_by_code(int handle, const std::string& code, void* row, int length) {
  char key[121];
  nominal_code_key(key, code.c_str());
  return ARead(handle, readmode::exact, key, 1, 0, row, length);
}

// Step 2: a posting code of nlcode.m stands for its group. -1 when the code is
// no posting code, else 0 or failure 12.
int posting_code_check(const char* code, nlmast_rec* master, const nl_coding& context) {
  // A posting code has at most 10 characters: a longer code is never one,
  // whatever its first 10 are.
  std::string typed(code);
  // Trailing blanks don't count towards the length. For an all-blank code find_last_not_of gives
  // npos, which plus 1 wraps to 0, so the whole text is erased.
  typed.erase(typed.find_last_not_of(' ') + 1);
  if (typed.size() > 10) return -1;
  char key[121];
  // The key is the code padded to 10 characters and the number 1 right-aligned in 4: "ABC", seven
  // blanks, then "   1".
  std::snprintf(key, sizeof key, "%-10.10s%4d", code, 1);
  nlcode_rec row{};
  // A company without posting codes (no nlcode.m) has none.
  if (!optional_row_or_stop(ARead(context.posting_code_handle, readmode::exact, key, 1, 0, &row, sizeof row),
                            context.posting_code_handle, "nlcode.m"))
    return -1;
  char short_code[11];
  std::snprintf(short_code, sizeof short_code, "%-10.10s", code);
  if (std::strncmp(row.key, short_code, 10) != 0) return -1;
  // Failure 12 is final: being no negative answer, it keeps nl_validate_code from going on to the
  // master checks.
  if (!SecAccessCode(0, 0)) return 12;
  // Only the description is taken over; the other master fields stay zeroed as nl_validate_code
  // left them.
  std::snprintf(master->description, sizeof master->description, "%s", row.description);
  return 0;
}

// Steps 3 to 6 for a code that is not a posting code.
int master_checks(char* code, nlmast_rec* master, nl_coding* context) {
  // The structure is checked before any table is read, so a malformed code answers 1 and not 2.
  if (code_structure_check(code, context->code_structure, code_width) != 0) return 1;
  const int status = read_by_code(context->master_handle, code, master, sizeof *master);
  // A master that cannot be read is neither missing nor created: the run
  // ends. A company without the nominal master has no code on it.
  const bool found = optional_row_or_stop(status, context->master_handle, "nlmast.m");
  if (!SecAccessCode(0, 0)) return 12;
  int created = 0;
  if (!found) {
    // Creation needs a plain "missing" status: a company without the master table also arrives
    // here as not found, but with another status, and gets 2. It also needs a cost centre length,
    // since the new master is built from the cost centre and account parts.
    if (status != dbstatus::missing || context->no_creation || context->cost_centre_length == 0) return 2;
    nlcost_rec cost_centre{};
    nlacc_rec account{};
    if (pricing_upper_calls().nl_auto_create_check(code, context->cost_centre_length, context->account_length,
                                                   &cost_centre, &account, context->directory) != 0)
      return 3;
    // Tells nl_check_centre_account to fill the master from the account row, as none was read. A
    // created code always reaches that call, because creation was refused above for a zero cost
    // centre length.
    created = 1;
  }
  if (context->cost_centre_length != 0) {
    const int failure = nl_check_centre_account(code, context, master, created);
    if (failure) return failure;
  }
  // These tests must follow the cost centre and account check, which is what fills posting_type
  // and suspended for a created master. A code that fails both answers 4.
  if (context->direct_posting_check && master->posting_type[0] == 'N') return 4;
  if (master->suspended[0] == 'Y') return 9;
  return 0;
}

// Step 8: the project indicator of the master's extension nlprx.m.
int project_rule(const char* code, const nl_coding& context, const char* project) {
  char key[121];
  nominal_code_key(key, code);
  // Read into a row of its own so that the caller's master, possibly one just built, is not
  // overwritten; only the indicator is wanted.
  nlmast_rec again{};
  char indicator[2] = {};
  FXSelect(nlmast_file, nlprx_file);
  // A master without its extension row has no project rule.
  file_row_or_stop(FileReadx(nlmast_file, -1, context.master_handle, "D", 1, key, 0, &again, indicator, 0,
                             sizeof again, sizeof indicator),
                   FileName(nlmast_file));
  // "P" demands a project and "D" forbids one. Any other indicator, including the zero bytes left
  // when there is no extension row, sets no rule.
  if (indicator[0] == 'P' && blank_text(project, project_width)) return 13;
  if (indicator[0] == 'D' && !blank_text(project, project_width)) return 14;
  return 0;
}

}  // namespace

// Runs the checks in order and stops at the first failure, whose number it returns; 0 means the
// code is valid. The master row is cleared first and then filled by whichever check accepts the
// code, so later steps read it from there.
int nl_validate_code(char* code, void* master_row, nl_coding* context, const char* project) {
  auto* master = static_cast<nlmast_rec*>(master_row);
  std::memset(master, 0, sizeof *master);
  // -1 means "not settled yet": with the lookup off, or for a code that is no posting code, the
  // master checks decide. An accepted posting code (0) skips them but still goes through the
  // access grade and project rule.
  int failure = context->posting_lookup ? posting_code_check(code, master, *context) : -1;
  if (failure < 0) failure = master_checks(code, master, context);
  if (failure == 0) {
    const int grade = pricing_upper_calls().nl_code_security(master->access_code);
    if (grade == 0 || grade == 2) failure = 11;
  }
  // A null project switches the project rule off, while a blank one is still checked and can fail
  // with 13.
  if (failure == 0 && UsingDA0567() && project) failure = project_rule(code, *context, project);
  // The context's message is written only on failure; after a valid code it still holds its
  // earlier text.
  if (failure) nl_code_message(code, context, failure);
  return failure;
}

// The cost centre is settled before the account is read, so a code with both parts wrong reports
// the cost centre: 5 missing or 7 suspended, then 6 or 8 for the account. The master is touched
// only when created is set and both parts pass.
int nl_check_centre_account(const char* code, nl_coding* context, void* master, int created) {
  const std::string centre = cost_centre_of(code, *context);
  nlcost_rec cost_centre{};
  if (!row_or_stop(read_by_code(context->cost_centre_handle, centre, &cost_centre, sizeof cost_centre), "nlcost.m"))
    return 5;
  if (cost_centre.suspended[0] == 'Y') return 7;
  const std::string account_code = account_of(code, *context);
  nlacc_rec account{};
  if (!row_or_stop(read_by_code(context->account_handle, account_code, &account, sizeof account), "nlacc.m"))
    return 6;
  if (account.suspended[0] == 'Y') return 8;
  if (created) {
    auto* row = static_cast<nlmast_rec*>(master);
    // This call clears the whole master row, so the code, description and currency must be set
    // after it. The description joins those of the cost centre and account; the currency is the
    // cost centre's.
    nl_master_from_account(&account, row);
    nominal_code_key(row->code, code);
    s_joinstr(row->description, sizeof row->description, 2, cost_centre.description, account.description);
    std::snprintf(row->currency, sizeof row->currency, "%s", cost_centre.currency);
  }
  return 0;
}

void nl_master_from_account(const void* account_row, void* master_row) {
  const auto* account = static_cast<const nlacc_rec*>(account_row);
  auto* master = static_cast<nlmast_rec*>(master_row);
  std::memset(master, 0, sizeof *master);
  // The order pairs each field with the account attribute of the same index: attribute[1] becomes
  // posting_type, which master_checks compares with 'N'.
  char* indicators[] = {master->account_indicator, master->posting_type, master->indicator_124,
                        master->indicator_126};
  for (int i = 0; i < 4; ++i) std::snprintf(indicators[i], 2, "%s", account->attribute[i]);
  std::snprintf(master->text_128, sizeof master->text_128, "%s", account->text_146);
  std::snprintf(master->text_140, sizeof master->text_140, "%s", account->text_158);
  std::snprintf(master->text_152, sizeof master->text_152, "%s", account->text_170);
  std::snprintf(master->suspended, sizeof master->suspended, "%s", account->suspended);
  // nl_validate_code grades the user's access by this field, so a created master is judged by its
  // account's access code.
  std::snprintf(master->access_code, sizeof master->access_code, "%s", account->access_code);
}

void nl_code_message(const char* code, nl_coding* context, int number) {
  // A number without a message, such as 0 or 10, leaves the context's message untouched and shows
  // nothing.
  if (number <= 0 || number >= failure_count || failure_messages[number] == nullptr) return;
  ScopedApp nominal_ledger("nl", "system");
  std::string subject = code;
  // The message names the part at fault: for "1000-200000" with lengths 4 and 6, failure 5 shows
  // "1000", 6 shows "200000" and 9 the whole code.
  if (number == 5 || number == 7) subject = cost_centre_of(code, *context);
  if (number == 6 || number == 8) subject = account_of(code, *context);
  // Failure 12 alone takes two values, the user and then the whole code; the pop-up below passes
  // them in the same order.
  const char* text = number == 12 ? fmsg(failure_messages[number], ch_getuser(), code, 0)
                                  : fmsg(failure_messages[number], subject.c_str(), 0);
  // The text is kept in the context even when no pop-up is wanted, so the caller can still show
  // it.
  std::snprintf(context->message, sizeof context->message, "%s", text);
  if (context->popup) fpopmsg(failure_messages[number], number == 12 ? ch_getuser() : subject.c_str(),
                              number == 12 ? code : nullptr, 0);
}
