// The journal defaults dialogue and its validation.
#include "src/nominal/intercompany/journal_defaults_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/common/exprev_codes.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/intercompany/journal_details_rules.h"
#include "src/nominal/journals/journal_authorisation.h"
#include "src/nominal/journals/user_activity.h"
#include "src/nominal/journals/user_browses.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting_code_browse.h"
#include "src/nominal/upper_calls.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

// Runs the dialogue for a journal's default authoriser, project, expense type, posting code and
// target project. ie_defaults_entry first proposes an authoriser, then loops: show the form, take
// input, and act on the key, until the entries validate or the operator abandons. Input goes
// straight into the caller's extension record, so abandoning does not undo what was typed; the
// result 0 is the only sign of it. Module switches decide which fields exist, and an authorised
// journal stays closed to changes until its authorisation is taken back.
constexpr const char* journal_defaults_form = "pr_defaults";

// The width is passed each time because the record fields are read as fixed-width text with
// trailing blanks.
std::string defaults_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

bool defaults_authorisation() { return UsingProject("DA0594") != 0; }
bool defaults_projects() { return SysKeyYes("PR_INSTAL", "10") != 0; }

// The nominal master row of the code: true when there.
bool defaults_master(nl_coding* context, const std::string& code, nlmast_rec* row) {
  // Without a context or an open master file every code counts as not found, so validation then
  // rejects any posting code entered.
  if (!context || context->master_handle < 0) return false;
  char key[121];
  nominal_code_key(key, code.c_str());
  return row_or_stop(ARead(context->master_handle, readmode::exact, key, 1, 0, row, sizeof *row), "nlmast.m");
}

// The authoriser for the journal's value: the user when he may authorise
// it, else his default authoriser for it.
std::string defaults_authoriser_for(const char* user, double value) {
  if (nl_authoriser_valid(user, value)) return trimmed_right(field_text(user, 8));
  return nl_default_authoriser(user, value);
}

// Writes code and name together so that the two cannot drift apart. The code comes in as a string
// of its own, because callers may take it from the very field that is overwritten here.
void defaults_set_authoriser(nljrn_ext_rec* ext, const std::string& user) {
  std::snprintf(ext->authoriser, sizeof ext->authoriser, "%-8.8s", user.c_str());
  std::snprintf(ext->authoriser_name, sizeof ext->authoriser_name, "%-30.30s", nl_user_name(user.c_str()).c_str());
}

// One input field of the form; buffer points into the caller's extension record, so typing changes
// the record directly.
struct defaults_field {
  const char* name;
  char* buffer;
  const char* format;
};

// The position in this list is the field number the screen reports. With projects and DA0582 but
// no authorisation, def_project is 1, def_expense 2 and def_post_code 3; with authorisation each
// moves up by one. The list is empty when both DA0594 and DA0582 are off.
std::vector<defaults_field> defaults_fields(nljrn_ext_rec* ext) {
  std::vector<defaults_field> fields;
  if (defaults_authorisation()) fields.push_back({"authoriser", ext->authoriser, "S8"});
  if (UsingDA0582()) {
    if (defaults_projects()) {
      fields.push_back({"def_project", ext->def_project, "S20"});
      fields.push_back({"def_expense", ext->def_expense, "S20"});
    }
    fields.push_back({"def_post_code", ext->def_post_code, "S16"});
    // A target project can be entered only when a target company is set and the journal's status
    // is 'S'.
    if (defaults_projects() && !blank(ext->orig_target_co, 3) && ext->ie_status[0] == 'S')
      fields.push_back({"def_target_project", ext->def_target_project, "S20"});
  }
  return fields;
}

// Acts on the field's name and not its number, since numbers shift with the switches. The target
// project, and the posting code when there is no context, end in the "no_browse" message.
void ie_defaults_lookup(const std::string& field, nljrn_ext_rec* ext, nl_coding* context, double value) {
  if (field == "authoriser") {
    nl_eligible_authoriser_browse(ext->authoriser, value);
  } else if (field == "def_project") {
    project_browse(ext->def_project, "");
  } else if (field == "def_expense") {
    // Both filters have to be set before the browse they narrow.
    exprev_type_filter(1, 'B');
    exprev_level_filter(1, 2);
    exprev_browse(ext->def_expense);
  } else if (field == "def_post_code" && context) {
    nlmast_rec row{};
    if (posting_code_browse(context->master_handle, &row, 0, "D", "D", "", "") == fkey::accept)
      std::snprintf(ext->def_post_code, sizeof ext->def_post_code, "%.16s", row.code);
  } else {
    fpopmsg("no_browse", 0);
  }
}

// Takes back the authorisation of the journal when the user may.
void defaults_deauthorise(nljrn_ext_rec* ext, const char* user, double value) {
  // A refusal leaves the record as it was. Otherwise authorised_by is cleared, which is what the
  // entry loop tests to open the fields again; the authoriser stays, and the user is recorded as
  // the last to modify the journal.
  if (!nl_may_authorise(user, ext->authoriser, value)) {
    fpopmsg("cannot_deauth", 0);
    return;
  }
  std::memset(ext->authorised_by, 0, sizeof ext->authorised_by);
  std::memset(ext->authorised_name, 0, sizeof ext->authorised_name);
  std::memset(ext->auth_date, 0, sizeof ext->auth_date);
  std::snprintf(ext->modifier, sizeof ext->modifier, "%-8.8s", user);
  std::snprintf(ext->modifier_name, sizeof ext->modifier_name, "%-30.30s", nl_user_name(user).c_str());
  std::snprintf(ext->modify_date, sizeof ext->modify_date, "%-8.8s", Getsysdate());
}

}  // namespace

// The larger of the page's two totals, so a journal with debit 100 and credit 80 needs an
// authoriser good for 100. The totals are copied from bytes 72 and 80 of the record: a change to
// the layout before byte 88 must be carried over here.
double ie_journal_value(const nljrn_rec& page) {
  double debit = 0, credit = 0;
  std::memcpy(&debit, reinterpret_cast<const char*>(&page) + 72, sizeof debit);
  std::memcpy(&credit, reinterpret_cast<const char*>(&page) + 80, sizeof credit);
  return std::max(debit, credit);
}

// Descriptions start empty and are filled only when a look-up succeeds, so clearing or mistyping a
// code also wipes the old description from the form. Each putfield list must end with 0.
void ie_defaults_show(const nljrn_ext_rec& ext, nl_coding* context) {
  if (defaults_authorisation())
    putfield(journal_defaults_form, "authoriser_txt", fmsg("authoriser", 0), "authoriser", ext.authoriser, 0);
  if (!UsingDA0582()) return;
  std::string post_description, project_description, expense_description;
  nlmast_rec master{};
  if (!blank(ext.def_post_code, 16) && defaults_master(context, defaults_text(ext.def_post_code, 16), &master))
    post_description = defaults_text(master.description, 30);
  prpj_rec project{};
  if (!blank(ext.def_project, 20) && nominal_upper_calls().show_project_desc(&project, ext.def_project, 0, 0) == 1)
    project_description = defaults_text(project.description, 40);
  prer_rec expense{};
  if (!blank(ext.def_expense, 20) && nominal_upper_calls().show_expense_desc(&expense, ext.def_expense, 0, 0) == 1)
    expense_description = defaults_text(expense.description, 40);
  // Shown on the strength of this switch alone, while entry has stricter conditions in
  // defaults_fields; the target project may therefore be visible without being open to input.
  if (SysKeyYes("IE_INSTAL", "10")) {
    std::string target_description;
    prpj_rec group_row{};
    if (!blank(ext.def_target_project, 20) &&
        nominal_upper_calls().show_target_project_desc(&group_row, ext.def_target_project, 0, 0) == 1)
      target_description = defaults_text(group_row.description, 40);
    putfield(journal_defaults_form, "target_proj_txt", fmsg("target_proj", 0), "def_target_project", ext.def_target_project,
             "target_proj_desc", target_description.c_str(), 0);
  }
  putfield(journal_defaults_form, "post_code_txt", fmsg("posting_code", 0), "def_post_code", ext.def_post_code,
           "post_code_desc", post_description.c_str(), "project_txt", fmsg("project", 0), "def_project",
           ext.def_project, "proj_desc", project_description.c_str(), "expense_txt", fmsg("expense", 0),
           "def_expense", ext.def_expense, "exp_desc", expense_description.c_str(), 0);
}

// Does not stop at the first error: each failed check shows its message and the next ones still
// run. Codes that are not on file are cleared from the record, whereas a forbidden combination, a
// wrong owner or an invalid authoriser leaves the entry in place for correction.
int ie_defaults_validate(nljrn_rec* page, nljrn_ext_rec* ext, nl_coding* context) {
  int result = 1;
  const auto fail = [&](const char* message, const std::string& text) {
    fpopmsg(message, text.c_str(), 0);
    result = 0;
  };
  if (UsingDA0582()) {
    const std::string project = defaults_text(ext->def_project, 20);
    const std::string expense = defaults_text(ext->def_expense, 20);
    const std::string post_code = defaults_text(ext->def_post_code, 16);
    prpj_rec project_row{};
    // Only 0 means not on file. The form shows a description only on 1, so another result would
    // pass here with the description left blank.
    if (!project.empty() && nominal_upper_calls().show_project_desc(&project_row, project.c_str(), 0, 0) == 0) {
      fail("project_not_on_file", project);
      std::memset(ext->def_project, 0, sizeof ext->def_project);
    }
    prer_rec expense_row{};
    if (!expense.empty() && nominal_upper_calls().show_expense_desc(&expense_row, expense.c_str(), 0, 0) == 0) {
      fail("exp_not_on_file", expense);
      std::memset(ext->def_expense, 0, sizeof ext->def_expense);
    }
    nlmast_rec master{};
    if (!post_code.empty() && !defaults_master(context, post_code, &master)) {
      fail("account_not_found", post_code);
      std::memset(ext->def_post_code, 0, sizeof ext->def_post_code);
    }
    // A posting code excludes a project or expense. The test uses the copies taken at the start,
    // so an unknown project that was just cleared still counts, and the operator sees both
    // messages.
    if (!post_code.empty() && (!project.empty() || !expense.empty())) fail("error_proj_exp", post_code);
    const std::string target_project = defaults_text(ext->def_target_project, 20);
    prpj_rec group_row{};
    if (!target_project.empty() && ie_target_project_wanted(*ext)) {
      if (nominal_upper_calls().show_target_project_desc(&group_row, target_project.c_str(), 0, 0) == 0) {
        fail("project_not_on_file", target_project);
        std::memset(ext->def_target_project, 0, sizeof ext->def_target_project);
      } else {
        const std::string owner = defaults_text(group_row.owning_company, 3);
        const std::string target = defaults_text(ext->orig_target_co, 3);
        // Ownership is checked only while nothing earlier has failed, and a blank owner or target
        // company skips it. Owner "A01" against target "B02" fails.
        if (result && !owner.empty() && !target.empty() && owner != target)
          fail("not_owning_company", owner);
      }
    }
  }
  // Stands outside the DA0582 block because authorisation has its own switch.
  if (defaults_authorisation() && !nl_authoriser_valid(ext->authoriser, ie_journal_value(*page)))
    fail("invalid_auth", defaults_text(ext->authoriser, 8));
  return result;
}

// 1 when the entries were accepted, 0 when abandoned. A form that cannot be opened also gives 1,
// so the journal goes on without the dialogue and without validation, though with any proposed
// authoriser already set.
int ie_defaults_entry(const char* caller_form, nljrn_rec* page, nljrn_ext_rec* ext, nl_coding* context,
                      const char* user, int mode) {
  const double value = ie_journal_value(*page);
  // Proposes an authoriser only where none is named and the journal is not yet authorised, so an
  // earlier choice is kept.
  if (defaults_authorisation() && blank(ext->authorised_by, 8) && blank(ext->authoriser, 8))
    defaults_set_authoriser(ext, defaults_authoriser_for(user, value));
  if (openform(journal_defaults_form) < 0) return 1;
  // In this mode the form's initial values are fetched into the four default codes; the authoriser
  // is left out, having been settled above.
  if (mode == -1) {
    getinitval(journal_defaults_form, "def_project", ext->def_project, sizeof ext->def_project);
    getinitval(journal_defaults_form, "def_expense", ext->def_expense, sizeof ext->def_expense);
    getinitval(journal_defaults_form, "def_post_code", ext->def_post_code, sizeof ext->def_post_code);
    getinitval(journal_defaults_form, "def_target_project", ext->def_target_project, sizeof ext->def_target_project);
  }
  int result = 1;
  int start = 1;
  for (;;) {
    // Worked out anew in each round, because F8 can change it while the dialogue is open.
    const bool authorised = defaults_authorisation() && !blank(ext->authorised_by, 8);
    setallow(fmsg(authorised ? "ie_defaults_keys_auth" : "ie_defaults_keys", fmsg("f8_deauth", 0), 0));
    ie_defaults_show(*ext, context);
    const std::vector<defaults_field> fields = defaults_fields(ext);
    // getfield_list takes one flat list: name, buffer and format for each field, then a closing 0.
    std::vector<screen_detail::Arg> args;
    for (const defaults_field& f : fields) {
      const std::vector<screen_detail::Arg> one = screen_detail::arg_list(f.name, f.buffer, f.format);
      args.insert(args.end(), one.begin(), one.end());
    }
    args.push_back(screen_detail::to_arg(0));
    getfield_list(journal_defaults_form, start, 1, args);
    const int key = *Getgotkey();
    const int number = *Getfieldnum();
    // Keeps the cursor on the field last used. A number outside the current list falls back to 1,
    // which also keeps start - 1 a valid index for the look-up below.
    start = number >= 1 && number <= static_cast<int>(fields.size()) ? number : 1;
    if (key == fkey::abandon) {
      result = 0;
      break;
    }
    // While the journal is authorised only F8 and abandon have an effect; accept is passed over,
    // so validation is never reached in this state.
    if (authorised) {
      if (key == fkey::f8) defaults_deauthorise(ext, user, value);
      continue;
    }
    if (key == fkey::lookup && !fields.empty()) {
      ie_defaults_lookup(fields[static_cast<std::size_t>(start - 1)].name, ext, context, value);
      continue;
    }
    if (key != fkey::accept) continue;
    const bool valid = ie_defaults_validate(page, ext, context);
    // Done after validation and even when it failed, so that the next display shows the name
    // belonging to the code just typed.
    if (defaults_authorisation()) defaults_set_authoriser(ext, defaults_text(ext->authoriser, 8));
    if (valid) break;
  }
  // Both ways out of the loop pass here, so the caller's form and the key settings are restored
  // after abandoning too.
  closform(journal_defaults_form);
  if (caller_form && *caller_form) useform(caller_form);
  setkeys(0);
  return result;
}
