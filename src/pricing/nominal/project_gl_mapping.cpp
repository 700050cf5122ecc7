// The nominal (G/L) code of a project posting: built step by step from the
// integration groups of the project, merged by masks, and its account
// checked.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/assets/projects/project_checks.h"
#include "src/assets/projects/project_messages.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/nominal_rows.h"
#include "src/datafile/code_structure_length.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/tables/projects/project_tables.h"

namespace {

namespace result = project_posting_result;
// Finds the nominal code for a project posting by trying the project's integration codes in turn.
// For each, the group's masks and detail rows give the parts of a code, which are merged step by
// step into one nominal code, and the finished code is then checked against its account row. A
// positive result is the number of the integration code that gave the account, counted from 1, and
// 0 means that none did. Failures send their message where they are found, so callers pass the
// result on without reporting it again.
constexpr int read_instance = 2;
constexpr int integration_codes = 5;
constexpr int nominal_width = 16;
constexpr int nominal_prx_size = 2;  // nlprx.m: its flag, "D" refuses mapped postings

}  // namespace

// Call this straight after the failed read, because the status in the message is whatever
// Geterrcode holds at that moment.
int project_table_not_read(const char* table) {
  const std::string status = std::to_string(*Geterrcode());
  dispatch_project_message(result::not_read, "table_not_read", table, status.c_str());
  return result::not_read;
}

namespace {

// The account's row and, with DA0567, its extension flag; 1 when found.
int read_account(const char* nominal, nlmast_rec* row, char* prx_flag) {
  char key[121];
  nominal_code_key(key, nominal);
  char extension[nominal_prx_size] = {};
  // Without DA0567 no extension is read and the flag comes back as '\0', so the "D" refusal in
  // mapped_gl_code_check cannot apply.
  const bool with_flag = UsingDA0567();
  if (with_flag) FXSelect(nlmast_file, nlprx_file);
  const int found = FileReadx(nlmast_file, read_instance, -1, "D", 1, key, 0, row, with_flag ? extension : nullptr, 0,
                              0, with_flag ? nominal_prx_size : 0);
  *prx_flag = with_flag ? extension[0] : '\0';
  return found;
}

}  // namespace

// Stops at the first integration code whose check does not ask for a skip. Blank codes and groups
// that map to nothing are passed over, but a group that is missing or cannot be read ends the
// search at once. The caller's nominal_out is written only when an account passes its checks.
int project_gl_mapping(const prpj_rec* project, const project_posting_block* block, char* nominal_out) {
  int outcome = 0;
  bool all_blank = true;
  for (int n = 0; n < integration_codes; ++n) {
    const std::string code = field_text(project->integration_codes[n], 4);
    if (code.empty()) continue;
    all_blank = false;
    prig_rec group{};
    char key[121];
    std::snprintf(key, sizeof key, "%-4.4s", code.c_str());
    if (!prig_read(&group, 0, read_instance, 'D', 1, key)) {
      if (read_failed(*Geterrcode())) return project_table_not_read("prig.m");
      dispatch_project_message(result::bad_group, "invalid_intg_code", code.c_str());
      return result::bad_group;
    }
    char nominal[nominal_width + 1] = {};
    const int built = gl_code_from_mapping(&group, block, nominal);
    // A negative answer comes from a detail read that failed and has already sent its message.
    if (built < 0) return result::not_read;
    if (built == 0) continue;
    int skip = 0;
    // The outcome of the last code checked is kept. If a refused account is skipped and the later
    // groups build no code, the refusal is returned and the closing warning is not sent.
    outcome = mapped_gl_code_check(nominal, SysKeyValue("PRPOSTMISS", "00"), project->pl_balance, n, &skip);
    if (outcome > 0) {
      std::snprintf(nominal_out, nominal_width + 1, "%s", nominal);
      if (!blank(project->warn_on_code)) project_warn_level_check(n + 1, project->warn_on_code);
    }
    if (!skip) break;
  }
  if (outcome == 0)
    dispatch_project_message(result::warning, all_blank ? "all_blank!" : "none_map_up!");
  return outcome;
}

// The message mode is set first because the mapping sends its messages while it runs; it is not
// set back here.
int gl_mapping_with_mode(const prpj_rec* project, const project_posting_block* block, char* nominal_out,
                         int log_flag, int popup_flag) {
  set_project_message_mode(log_flag, popup_flag);
  return project_gl_mapping(project, block, nominal_out);
}

// Gives 1 with a code, 0 when the group maps to nothing and -1 when a detail row could not be
// read. The code is built in a local buffer, so nominal_out keeps its old content unless the
// answer is 1.
int gl_code_from_mapping(const prig_rec* group, const project_posting_block* block, char* nominal_out) {
  char indicators[integration_steps + 1];
  integration_indicators(group, indicators);
  char nominal[nominal_width + 1] = {};
  // A group without indicators takes nothing from the posting: its first mask is itself the
  // nominal code.
  if (blank(indicators)) {
    std::snprintf(nominal, sizeof nominal, "%-16.16s", group->masks[0]);
  } else {
    // Steps run up to the first blank mask. One step without a detail row drops the whole code, so
    // a partly built one is never returned.
    for (int step = 0; step < integration_steps && !blank(group->masks[step]); ++step) {
      const int applied = mapping_step_apply(nominal, block, group, indicators, step);
      if (applied <= 0) return applied;
    }
  }
  if (blank(nominal)) return 0;
  std::snprintf(nominal_out, nominal_width + 1, "%s", nominal);
  return 1;
}

int mapping_step_apply(char* nominal, const project_posting_block* block, const prig_rec* group,
                       const char* indicators, int step) {
  char attributes[integration_steps + 1] = {};
  int count = 0;
  // An attribute belongs to the step whose number stands at its position. If the first two
  // indicators are "21", step 0 collects "2" and step 1 collects "1"; if they are "11", step 0
  // collects "12".
  for (int k = 0; k < integration_steps; ++k)
    if (indicators[k] == '1' + step) attributes[count++] = static_cast<char>('1' + k);
  char mapped[nominal_width + 1] = {};
  const int found = mapping_detail_value(mapped, attributes, block, group, step);
  if (found <= 0) return found;
  mask_merge(nominal, mapped, group->masks[step]);
  return 1;
}

int mapping_detail_value(char* value, const char* attributes, const project_posting_block* block,
                         const prig_rec* group, int step) {
  char first[64] = {}, second[64] = {};
  // Only the first two attributes of a step take part in the key; one that is absent leaves its
  // field blank.
  if (attributes[0]) posting_block_attribute(attributes[0] - '0', block, first);
  if (attributes[0] && attributes[1]) posting_block_attribute(attributes[1] - '0', block, second);
  char key[121];
  // The key is 45 characters: the group in 4, the step digit counted from 1, then two values of
  // 20. The padding matters, as a shorter value would shift the fields after it.
  std::snprintf(key, sizeof key, "%-4.4s%c%-20.20s%-20.20s", group->code, '1' + step, first, second);
  prid_rec detail{};
  if (!prid_read(&detail, 0, read_instance, 'D', 1, key)) {
    // A row that is not there is an ordinary "no mapping"; only a real read failure becomes -1.
    if (!read_failed(*Geterrcode())) return 0;
    project_table_not_read("prid.m");
    return -1;
  }
  std::snprintf(value, nominal_width + 1, "%.16s", detail.mapped);
  return 1;
}

// Lays the part's characters into the nominal code at the "X" positions of the mask and leaves the
// other positions as they are, so several calls can fill one code. With a structure of 3 and 4,
// merging "2000" under "***-XXXX" into a blank code gives "----2000", and then "100" under
// "XXX-****" gives "100-2000".
void nl_code_merge(char* nominal, const char* part, const char* mask) {
  const int length = code_structure_length(SysKeyValue("NLCODESTR", "01"));
  std::string text(part);
  text.erase(text.find_last_not_of(' ') + 1);
  // The first merge lays down hyphens over the full structure length, which supplies the
  // separators and marks places not yet filled. The buffer must hold that length plus the
  // terminator.
  if (blank(nominal)) {
    std::memset(nominal, '-', static_cast<std::size_t>(length));
    nominal[length] = '\0';
  }
  const int mask_length = static_cast<int>(std::strlen(mask));
  std::size_t next = 0;
  for (int at = 0; at < length && at < mask_length && next < text.size(); ++at) {
    // A mask character other than "X" that equals the next character of the part uses that
    // character up without writing it. Mask "1XX" with part "123" therefore writes only "2" and
    // "3", at the second and third positions.
    if (mask[at] == 'X')
      nominal[at] = text[next++];
    else if (mask[at] == text[next])
      ++next;
  }
}

// The mapped value loses its hyphens first, because an "X" would otherwise take one as a code
// character: "100-20" goes in as "10020" and fills "XXX-XX" correctly.
void mask_merge(char* nominal, const char* mapped, const char* mask) {
  std::string text;
  for (const char* c = mapped; *c; ++c)
    if (*c != '-') text += *c;
  nl_code_merge(nominal, text.c_str(), mask);
}

// An account that exists is tested for the refusal flag, the indicator and suspension, in that
// order, and the first failure is the one reported. PRPOSTMISS decides what happens to an account
// that is missing, and also whether a refused one may be skipped.
int mapped_gl_code_check(const char* nominal, const char* post_missing, const char* gl_indicator, int index,
                         int* skip) {
  *skip = 0;
  const std::string missing = post_missing ? post_missing : "";
  nlmast_rec account{};
  char prx_flag = '\0';
  if (read_account(nominal, &account, &prx_flag)) {
    if (prx_flag == 'D') {
      // The refusal is reported under each setting. SKIP and WARNSKIP also let the caller go on to
      // the next integration code, and WARNSKIP changes the message.
      const bool warn = missing == "WARNSKIP";
      dispatch_project_message(result::account_refused, warn ? "map_gl_inv_skip" : "map_gl_inv", nominal);
      *skip = missing == "SKIP" || warn;
      return result::account_refused;
    }
    // A blank indicator on the project accepts an account of either kind.
    if (!blank(gl_indicator) && gl_indicator[0] != account.account_indicator[0]) {
      dispatch_project_message(result::bad_indicator, "bad_ind", nominal);
      return result::bad_indicator;
    }
    if (account.suspended[0] == 'Y') {
      dispatch_project_message(result::account_suspended, "code_suspended", nominal);
      return result::account_suspended;
    }
    // Counting from 1 keeps the first integration code apart from 0, which means no account.
    return index + 1;
  }
  // Only an account that is not there may be skipped or warned of.
  if (read_failed(*Geterrcode())) return project_table_not_read("nlmast.m");
  if (missing == "SKIP") {
    *skip = 1;
    return 0;
  }
  if (missing == "WARNSKIP") {
    dispatch_project_message(result::warning, "warn_inv_nlcode", nominal);
    *skip = 1;
    return 0;
  }
  if (missing == "ERROR") {
    dispatch_project_message(result::missing_account, "invalid_nlcode", nominal);
    return result::missing_account;
  }
  // Any other value of the key, an empty one included, ends here, but only once an account turns
  // out to be missing.
  dispatch_project_message(result::bad_post_missing, "invalid_syskey", "PRPOSTMISS");
  return result::bad_post_missing;
}

int gl_code_check_with_mode(const char* nominal, const char* post_missing, const char* gl_indicator, int index,
                            int* skip, int log_flag, int popup_flag) {
  set_project_message_mode(log_flag, popup_flag);
  return mapped_gl_code_check(nominal, post_missing, gl_indicator, index, skip);
}
