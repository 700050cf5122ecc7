// The coverage group screen: fields, checks, save under another code when
// the code is taken, copy from another group, deletion outside a contract,
// and the private copy of a shared group.
#include "src/contracts/coverage_groups/coverage_group_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/coverage_groups/contract_cg.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/usage/maximum_usage.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/access/file_open.h"
#include "src/contracts/records/display_texts.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/validation.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// Runs the coverage group screen for new and stored groups, inside a contract or outside one.
// coverage_group_entry has start_group lock and load the group, open_forms build the display,
// group_input collect and check the fields, and coverage_group_entry_save write the group with its
// link, before the forms close and the lock goes. GroupScreen holds the state of one run, while
// GroupModule is one object shared by all runs and must be set again by each. A blank
// coverage_contract in the context means a shared group; the save may fill it, and may change the
// code when that is taken.
constexpr const char* group_form = "enter_coverage_group";
constexpr const char* mix_form = "enter_cg_mix";
constexpr const char* coverage_group_entry_activities_form = "explode_activities";
constexpr const char* coverage_group_entry_allowed_form = "explode_allowed_pcs";
constexpr int coverage_group_entry_write_instance = 2;

// Kept between the routines of one run: the private/shared answer, whether
// the currency is entered, and the form of the charges explosion.
struct GroupModule {
  char answer[2] = "";
  int currency_entry = 0;
  std::string charges_form;
};

// The single instance outlives a run, so old values would show through if start_group did not
// reset the answer and the currency flag, and open_forms the charges form.
GroupModule& group_module() {
  static GroupModule state;
  return state;
}

// What one run of the screen works with; the bound buffers stay in place
// while the form shows them.
struct GroupScreen {
  contract_maint_ctx* context = nullptr;
  std::string form;
  bool own_form = false;
  // Cleared by a copy or a save, after which the group's row exists and has to be rewritten
  // instead of added.
  bool is_new = false;
  // Separate from is_new, because a stored group can still lack a link to this contract.
  bool link_new = false;
  bool from_locked = false;  // the effective-from date is only shown
  // Remembers that F8 has already made the group, which matters at the end of coverage_group_entry
  // when the operator leaves with F1.
  bool copied = false;
  char effective_from[9] = "", effective_to[9] = "", available_from[9] = "", available_to[9] = "";
  char maximum_usage[21] = "";
  char prompt[41] = "", shown_contract[16] = "", shown_shared[2] = "S";
  CoverageGroupLists lists;
  BoundFields fields;
};

bool with_contract(const contract_maint_ctx* c) { return !blank_text(c->contract, keywidth::contract); }
// Tests the owner in the context, which stays blank for a new group of undecided kind until the
// save fills it from the answer.
bool private_owner(const contract_maint_ctx* c) { return !blank_text(c->coverage_contract, keywidth::contract); }

int coverage_group_entry_field(const char* name) { return getfieldno(name, 0); }

// The three explosions of the group, built or shown again in the mode.
void explode(GroupScreen& s, const char* mode) {
  contract_maint_ctx* c = s.context;
  ExplodeCoverageGroupCharges(s.lists.charges_form.c_str(), c, &s.lists.charges, mode);
  ExplodeActivities(coverage_group_entry_activities_form, c, &s.lists.activities, mode);
  ExplodeAllowedPriceCategories(coverage_group_entry_allowed_form, c, &s.lists.allowed, mode);
}

EntryKeys coverage_group_entry_screen_keys(const GroupScreen& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)}, {fkey::accept, fmsg("f_accept", 0)},
                   {fkey::f3, ""}, {fkey::f6, ""}, {fkey::f7, ""}};
  // A copy fills a group that does not exist yet, so F8 disappears once the group is stored.
  if (s.is_new) keys.emplace_back(fkey::f8, fmsg("f_copy", 0));
  if (!c->group_read_only) keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
  // Inside a contract F5 removes the link, so a stored link is needed; outside a contract it
  // deletes the group itself and the stored group is enough.
  if (!s.is_new && !c->group_read_only && (!with_contract(c) || !s.link_new))
    keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
  if (c->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f_notes", 0));
  return keys;
}

int coverage_group_entry_bind(GroupScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcovgp_rec& g = c->coverage_group_row;
  rbcontc_rec& link = c->contract_coverage_row;
  GroupModule& state = group_module();
  const bool shown = c->group_read_only != 0;
  // Static so that the characters stay valid while the form shows the field; set anew on every
  // pass, since the usage type may have been changed.
  static std::string usage_format;
  usage_format = UsageInputFormat(link.maximum_usage_type);
  useform(s.form.c_str());
  s.fields = BoundFields{};
  BoundFields& f = s.fields;
  static char group_code[11];
  std::snprintf(group_code, sizeof group_code, "%s", c->coverage_group);
  f.add("coverage_group", group_code, "S10", 0, true);
  // The operator is asked for private or shared only for a new group inside a contract that has no
  // owner yet. In the other cases the kind is already settled: the owner's contract or a fixed S
  // is shown instead.
  const bool asks_kind = s.is_new && with_contract(c) && !private_owner(c);
  if (private_owner(c)) {
    std::snprintf(s.prompt, sizeof s.prompt, "%s", fmsg("prompt_contract", 0));
    std::snprintf(s.shown_contract, sizeof s.shown_contract, "%s", c->coverage_contract);
    f.add("prompt_1", s.prompt, "S40", 0, true);
    f.add("contract_number", s.shown_contract, "S15", 0, true);
  } else if (!asks_kind) {
    std::snprintf(s.prompt, sizeof s.prompt, "%s", fmsg("prompt_ps", 0));
    f.add("prompt_1", s.prompt, "S40", 0, true);
    f.add("private_shared", s.shown_shared, "U1", 0, true);
  }
  // The currency is bound once per pass, either here for display or further down for entry,
  // depending on the flag.
  if (!state.currency_entry) f.add("currency", g.currency, "S3", 0, true);
  f.add("effective_from", s.effective_from, "D8", 0, shown || s.from_locked);
  if (asks_kind) {
    std::snprintf(s.prompt, sizeof s.prompt, "%s", fmsg("prompt_ps", 0));
    f.add("prompt_1", s.prompt, "S40", 0, true);
    // Bound to the module's state, so the typed answer is at once there for the check, the notes
    // and the save.
    f.add("private_shared", state.answer, "U1", 0, shown);
  }
  f.add("short_description", g.short_description, "S20", 0, shown);
  f.add("description", g.description, "S40", 0, shown);
  f.add("effective_to", s.effective_to, "D8", 0, shown);
  // Availability concerns the contracts that may link a shared group, so a private group does not
  // show these dates.
  if (!private_owner(c)) {
    f.add("available_from", s.available_from, "D8", 0, shown);
    f.add("available_to", s.available_to, "D8", 0, shown);
  }
  if (state.currency_entry) f.add("currency", g.currency, "S3", 0, shown);
  // The maximum usage belongs to the contract's link and not to the group, so outside a contract
  // there is no row for it.
  if (with_contract(c)) {
    f.add("maximum_usage", s.maximum_usage, usage_format.c_str(), 0, shown);
    f.add("maximum_usage_type", link.maximum_usage_type, "S10", 0, shown);
    f.add("maximum_usage_ind", link.maximum_usage_ind, "U1", 0, shown);
  }
  return f.count();
}

// The field check; -1 when it passes, else the field to go back to.
int coverage_group_entry_check(GroupScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcovgp_rec& g = c->coverage_group_row;
  GroupModule& state = group_module();
  // The kind is checked only when it was asked for, by the same conditions under which the form
  // binds it.
  if (with_contract(c) && s.is_new && !private_owner(c) && !CharCheck("PS", state.answer[0], "private_shared", 0))
    return coverage_group_entry_field("private_shared");
  // The dates go into the group's row before the checks. They are converted from the texts again
  // on each F9, so a failed attempt is simply overwritten by the next.
  g.effective_from = static_cast<int>(DayOfText(s.effective_from));
  g.effective_to = static_cast<int>(DayOfText(s.effective_to));
  g.available_from = static_cast<int>(DayOfText(s.available_from));
  g.available_to = static_cast<int>(DayOfText(s.available_to));
  int focus = 0;
  // The field reported by the range check is used when there is one, otherwise the cursor goes to
  // the end date.
  if (!valid_date_range(g.effective_from, g.effective_to, "", "", &focus, 0)) return focus ? focus : coverage_group_entry_field("effective_to");
  if (!valid_date_range(g.available_from, g.available_to, "", "available_from", &focus, 0))
    return focus ? focus : coverage_group_entry_field("available_from");
  const std::string currency = fit_text(g.currency, 3);
  if (!blank_text(currency.c_str(), 3) && !currency_exists(currency.c_str())) {
    fpopmsg("currency_invalid", currency.c_str(), 0);
    return coverage_group_entry_field("currency");
  }
  // What follows compares the group with the contract and its link, so outside a contract the
  // check ends here.
  if (!with_contract(c)) return -1;
  const std::string contract_currency = fit_text(c->header.currency, 3);
  // A contract with a currency needs exactly that currency in the group: EUR accepts EUR and
  // refuses both USD and a blank. A contract without one accepts what passed above.
  if (!blank_text(contract_currency.c_str(), 3) && contract_currency != currency) {
    fpopmsg("diff_contract_curr", contract_currency.c_str(), 0);
    return coverage_group_entry_field("currency");
  }
  rbcontc_rec& link = c->contract_coverage_row;
  if (const int failed =
          MaximumUsageCheck(s.maximum_usage, &link.maximum_usage, link.maximum_usage_ind, link.maximum_usage_type,
                            g.currency);
      failed != -1)
    return failed;
  // The availability fields are still on the form when the operator answers P to the question, so
  // typed dates are refused and not silently dropped.
  if (s.is_new && state.answer[0] == 'P') {
    if (g.available_from != 0) {
      fpopmsg("available_redundant", 0);
      return coverage_group_entry_field("available_from");
    }
    if (g.available_to != 0) {
      fpopmsg("available_redundant", 0);
      return coverage_group_entry_field("available_to");
    }
  }
  return -1;
}

// F2 by the field under the cursor.
void coverage_group_entry_lookup(GroupScreen& s, const std::string& name) {
  contract_maint_ctx* c = s.context;
  if (name == "maximum_usage_type" && private_owner(c))
    usage_type_browse(c->contract_coverage_row.maximum_usage_type);
  else if (name == "currency")
    contract_currency_pick(c->coverage_group_row.currency);
  else
    fpopmsg("no_browse", 0);
}

// The field input until F1, F9, F8 or a loss; the key.
int group_input(GroupScreen& s) {
  contract_maint_ctx* c = s.context;
  int start = 1;
  for (;;) {
    const EntryKeys keys = coverage_group_entry_screen_keys(s);
    EntryKeysOffer(s.form.c_str(), keys);
    const int count = coverage_group_entry_bind(s);
    // A read-only group only waits for an offered key, while an editable one takes input from the
    // field where the last pass stopped.
    const int key = c->group_read_only ? EntryKeysWait(keys, count) : newget(count, start, 1);
    start = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    // A loss during the input is returned as F1, so nothing is saved after the lock has gone.
    if (c->lost) return fkey::abandon;
    if (key == fkey::abandon || (key == fkey::f8 && EntryKeysOffered(keys, key))) return key;
    // A key that is not offered in the present state leads to a new pass without any effect.
    if (!EntryKeysOffered(keys, key)) continue;
    if (key == fkey::lookup) {
      coverage_group_entry_lookup(s, s.fields.name(start));
    } else if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      explode(s, "P");
    } else if (key == fkey::f5) {
      // Inside a contract the link is removed, together with a private group's rows; outside, the
      // group is deleted.
      const int done = with_contract(c) ? contract_cg_delete_confirm("", c) : coverage_group_delete(c);
      // Leaving with F1 keeps the save from writing the deleted row back.
      if (done) return fkey::abandon;
    } else if (key == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, " ", "C", "", contract_id_for_lock(c, c->coverage_contract), "",
                            c->coverage_group, "", "", "", "");
    } else if (key == fkey::f14) {
      // The notes hang on the group's key, which contains the owner, so a new group needs its
      // answer before notes can be attached.
      const char answer = group_module().answer[0];
      if (s.is_new && answer != 'P' && answer != 'S') {
        fpopmsg("private_or_shared", 0);
        continue;
      }
      NotesExistMark("A", s.form.c_str(), rbcovgp_file, coverage_group_entry_write_instance,
                     CoverageGroupKey(answer == 'S' ? "" : c->coverage_contract, c->coverage_group));
    } else if (key == fkey::accept) {
      // Nothing can have been changed in a read-only group, so F9 is accepted without a check.
      if (c->group_read_only) return key;
      // A negative result means that everything passed. Otherwise it is the field to return to,
      // with field 1 standing in for 0.
      const int failed = coverage_group_entry_check(s);
      if (failed < 0) return key;
      start = failed > 0 ? failed : 1;
    }
  }
}

// "another_cov_group": a code not yet used under the coverage contract; false on F1.
bool another_code(contract_maint_ctx* c) {
  openform("another_cov_group");
  char code[11] = "";
  bool chosen = false;
  for (;;) {
    usekey("another_cov_group", 0);
    usekey("another_cov_group", fkey::abandon, fmsg("f_abandon", 0), fkey::accept, fmsg("f_accept", 0), 0);
    useform("another_cov_group");
    BoundFields fields;
    fields.add("coverage_group", code, "S10");
    const int key = newget(fields.count(), 1, 1);
    if (key == fkey::abandon) break;
    if (key != fkey::accept || blank_text(code, 10)) continue;
    rbcovgp_rec existing{};
    // The code is looked up under the same owner, so the same code under another owner is no
    // obstacle. The write that follows still decides, and brings the operator back here if the
    // code has been taken meanwhile.
    if (FileGetRow(rbcovgp_file, 1, CoverageGroupKey(c->coverage_contract, code), &existing, nullptr, 0, 0)) {
      fpopmsg("coverage_group_used", 0);
      continue;
    }
    // The context's code changes only once a free one was accepted; F1 leaves the old code in
    // place.
    std::snprintf(c->coverage_group, sizeof c->coverage_group, "%s", fit_text(code, 10).c_str());
    chosen = true;
    break;
  }
  usekey("another_cov_group", 0);
  closform("another_cov_group");
  return chosen;
}

// A taken code is kept apart from a failure because it is the one result the operator can cure, by
// giving another code.
enum class GroupWrite { written, code_taken, failed };

// The group and, with a contract, its link to it: both or neither. A new
// group whose code is taken writes nothing; any other failure is said.
GroupWrite write_group_and_link(GroupScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcovgp_rec& g = c->coverage_group_row;
  TransactionScope rows;
  // The key is built on every call and not once, because another_code may have changed the code
  // since the last attempt.
  std::snprintf(g.key, sizeof g.key, "%s", CoverageGroupKey(c->coverage_contract, c->coverage_group));
  const bool group_written = s.is_new ? FileWrite(rbcovgp_file, coverage_group_entry_write_instance, &g, 1) != 0
                                      : rewrite_contract_row(rbcovgp_file, std::string(g.key, 25).c_str(), &g);
  if (!group_written) {
    // The error code is read before the transaction is failed, so that ending it cannot replace
    // the code being tested.
    const bool taken = s.is_new && *Geterrcode() == dbstatus::duplicate;
    rows.fail("the coverage group could not be written");
    if (taken) return GroupWrite::code_taken;
    fpopmsg("cov_group_not_written", trimmed_right(fit_text(c->coverage_group, 10)).c_str(), 0);
    return GroupWrite::failed;
  }
  if (with_contract(c)) {
    rbcontc_rec& link = c->contract_coverage_row;
    // The link follows the group's current code and owner, so its key and owner are set again here
    // as well.
    std::snprintf(link.key, sizeof link.key, "%s", ContractCoverageKey(c->contract, c->coverage_group));
    std::snprintf(link.coverage_contract, sizeof link.coverage_contract, "%s",
                  fit_text(c->coverage_contract, keywidth::contract).c_str());
    // Whether the link is added or rewritten depends on its own flag: a stored group with a first
    // link to this contract is rewritten while the link is added.
    const bool written = s.link_new ? FileWrite(rbcontc_file, coverage_group_entry_write_instance, &link, 1) != 0
                                    : rewrite_contract_row(rbcontc_file, std::string(link.key, 25).c_str(), &link);
    // The commit is tried only when the link was written. If either fails, the group's row is not
    // kept without its link.
    if (!written || !rows.commit()) {
      rows.fail("the contract's link to the coverage group could not be written");
      fpopmsg("cont_cg_not_written", trimmed_right(fit_text(c->coverage_group, 10)).c_str(), 0);
      return GroupWrite::failed;
    }
  } else if (!rows.commit()) {
    fpopmsg("cov_group_not_written", trimmed_right(fit_text(c->coverage_group, 10)).c_str(), 0);
    return GroupWrite::failed;
  }
  return GroupWrite::written;
}

// F9: the group (new under another code when its code is taken) and the
// contract's link to it.
void coverage_group_entry_save(GroupScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcovgp_rec& g = c->coverage_group_row;
  rbcontc_rec& link = c->contract_coverage_row;
  GroupModule& state = group_module();
  if (with_contract(c)) {
    // The screen has one pair of effective dates, and the link takes the same dates as the group.
    link.effective_from = g.effective_from;
    link.effective_to = g.effective_to;
    // The answer decides the owner: P puts the contract there, S leaves it blank. This has to come
    // before the write, which builds the group's key from the owner.
    if (s.is_new && !private_owner(c))
      std::snprintf(c->coverage_contract, sizeof c->coverage_contract, "%s",
                    state.answer[0] == 'P' ? c->contract : "");
  }
  // Runs after the owner is set, so it also covers a group that has just become private through
  // the answer.
  if (s.is_new && private_owner(c)) g.available_from = g.available_to = 0;
  // Only a taken code comes round again, with the new code from another_code; success goes on
  // below and a failure leaves at once.
  for (;;) {
    const GroupWrite result = write_group_and_link(s);
    if (result == GroupWrite::written) break;
    if (result == GroupWrite::failed) return;
    if (!another_code(c)) {
      // Giving up on another code is reported as a loss, so that the calling loops end and the
      // lists are not opened for a group that was not written.
      c->lost = 1;
      c->lock_failure = -2;
      return;
    }
  }
  if (with_contract(c)) {
    s.link_new = false;
    char key[121];
    std::snprintf(key, sizeof key, "%.25s", link.key);
    // The store gets the contract and group from the link's key, which may carry the code chosen
    // in another_code.
    int sequence = 0;
    RBCCKeyStore(key, "S", 0, &sequence);
  }
  s.is_new = false;
  // The code or the owner may have changed during the save, so the locks are released and taken
  // again for the context as it now stands.
  RBContractMaintLock('U', c, -1);
  RBContractMaintLock('L', c, -1);
}

// The group's dates as the form edits them.
void take_dates(GroupScreen& s) {
  const rbcovgp_rec& g = s.context->coverage_group_row;
  std::snprintf(s.effective_from, sizeof s.effective_from, "%s", DayText(g.effective_from).c_str());
  std::snprintf(s.effective_to, sizeof s.effective_to, "%s", DayText(g.effective_to).c_str());
  std::snprintf(s.available_from, sizeof s.available_from, "%s", DayText(g.available_from).c_str());
  std::snprintf(s.available_to, sizeof s.available_to, "%s", DayText(g.available_to).c_str());
}

// The lock, the group or its defaults, the contract's link.
bool start_group(GroupScreen& s) {
  contract_maint_ctx* c = s.context;
  GroupModule& state = group_module();
  // These switches are set in the context before the lock is asked for, since RBContractMaintLock
  // is given nothing else about how to treat the group.
  c->lock_group = 1;
  c->group_wait = 1;
  c->group_missing = 0;
  // The lock also brings the group's row into the context, for no other read of a stored group
  // follows. A refusal does not yet mean a new group: the error code tells a row locked by someone
  // else, an absent row and a failing table apart.
  s.is_new = !RBContractMaintLock('L', c, rbcovgp_file);
  if (s.is_new) {
    if (*Geterrcode() == dbstatus::locked) {
      c->lock_group = 0;
      return false;
    }
    // A table that fails is not a new group.
    if (!dbstatus::no_row(*Geterrcode())) {
      c->lock_group = 0;
      fpopmsg("cov_group_not_read", trimmed_right(fit_text(c->coverage_group, 10)).c_str(), 0);
      return false;
    }
    // A private group can be made only from inside a contract.
    if (!with_contract(c) && private_owner(c)) {
      fpopmsg("new_private_group_na", 0);
      return false;
    }
    // The failed lock on an absent row is no loss here, and a lost flag left standing would end
    // the screen before any input.
    c->lost = 0;
    // The row is filled with defaults first; inside a contract the currency is then replaced by
    // the contract's, which the check requires if it is filled.
    CoverageGroupDefaults(c->coverage_contract, c->coverage_group, &c->coverage_group_row, group_form);
    if (with_contract(c))
      std::snprintf(c->coverage_group_row.currency, sizeof c->coverage_group_row.currency, "%s",
                    c->header.currency);
  }
  c->group_wait = 3;
  c->group_missing = -1;
  // Outside a contract a private group can only be looked at, so its lock is given back at once.
  // The same condition makes the group read-only below.
  if (!with_contract(c) && private_owner(c)) {
    c->lock_group = 0;
    RBContractMaintLock('U', c, rbcovgp_file);
  }
  // A stored group's currency is fixed and only shown; a new group's can be typed.
  state.currency_entry = s.is_new;
  state.answer[0] = '\0';
  if (private_owner(c)) {
    std::snprintf(state.answer, sizeof state.answer, "P");
    // A new private group that already has the contract's currency does not ask for it, as no
    // other would pass the check.
    if (s.is_new && !blank_text(c->coverage_group_row.currency, 3)) state.currency_entry = 0;
  }
  c->group_read_only = c->enquiry || (!with_contract(c) && private_owner(c));
  if (with_contract(c)) {
    // The link is looked up whether or not the group is new, because a stored group may have no
    // link to this contract yet.
    s.link_new = !FileGetRow(rbcontc_file, 1, ContractCoverageKey(c->contract, c->coverage_group),
                             &c->contract_coverage_row, nullptr, 0, 0);
    // Only an absent link leads to defaults. A table that fails ends the run, or an existing link
    // could be taken for a new one.
    if (s.link_new && !dbstatus::no_row(*Geterrcode())) {
      fpopmsg("cov_group_not_read", trimmed_right(fit_text(c->coverage_group, 10)).c_str(), 0);
      return false;
    }
    if (s.link_new)
      ContractCoverageDefaults(c->contract, c->coverage_group, &c->contract_coverage_row, &c->coverage_group_row,
                               "enter_contract_cg");
    // The text is made after the link or its defaults are in place, because the format depends on
    // the link's usage type.
    std::snprintf(s.maximum_usage, sizeof s.maximum_usage, "%s",
                  FormatBlankZero(UsageFormat(c->contract_coverage_row.maximum_usage_type),
                                  c->contract_coverage_row.maximum_usage, 1));
  }
  // Comes last, when the row holds either the stored dates or the defaults.
  take_dates(s);
  return true;
}

void open_forms(GroupScreen& s, const char* form) {
  contract_maint_ctx* c = s.context;
  GroupModule& state = group_module();
  // A form named by the caller is used as it is and stays open at the end. Otherwise the screen
  // with the link's fields is taken inside a contract and the plain group screen outside one.
  s.own_form = !(form && *form);
  s.form = s.own_form ? (with_contract(c) ? mix_form : group_form) : form;
  openform(s.form.c_str());
  if (s.form != group_form) closform(group_form);
  // The charges explosion goes with the main form: enter_coverage_group takes explode_charges3,
  // enter_cg_mix takes explode_charges, and a form such as enter_contract_cg takes
  // explode_charges2.
  state.charges_form = s.form == group_form ? "explode_charges3" : s.form == mix_form ? "explode_charges" : "explode_charges2";
  openform(coverage_group_entry_activities_form);
  openform(coverage_group_entry_allowed_form);
  s.lists.charges_form = state.charges_form;
  openform(state.charges_form.c_str());
  // The explosions are built only after their three forms are open.
  explode(s, "I");
  if (!s.is_new) putfield(s.form.c_str(), "currency", c->coverage_group_row.currency, 0);
  char empty[2] = "";
  int sequence = 0;
  RBCHKeyStore(empty, "I", 1, &sequence);
  RBPCKeyStore(empty, "I", 1, &sequence);
  RBPBKeyStore(empty, "I", 1, &sequence);
  RBACKeyStore(empty, "I", 0, &sequence);
}

void close_forms(GroupScreen& s) {
  // The name comes from the module's state, where open_forms stored it, so both must run within
  // the same use of the screen.
  closform(group_module().charges_form.c_str());
  closform(coverage_group_entry_allowed_form);
  closform(coverage_group_entry_activities_form);
  clearsub(s.form.c_str(), "description");
  usekey(s.form.c_str(), 0);
  // The keys and the description area of a caller's form are cleared as well, but the form itself
  // is left open.
  if (s.own_form) closform(s.form.c_str());
  setkeys(0);
}

}  // namespace

void coverage_group_entry(const char* form, contract_maint_ctx* context) {
  GroupScreen s;
  s.context = context;
  // No form is open yet at this point, so the early return has nothing to close.
  if (!start_group(s)) return;
  open_forms(s, form);
  // Only a stored group that can be edited is tested for use; in a group already in use the start
  // date may no longer be moved.
  s.from_locked = !s.is_new && !context->group_read_only && !context->enquiry &&
                  group_in_use(context->coverage_contract, context->coverage_group, nullptr, 0);
  NotesExistMark("N", s.form.c_str(), rbcovgp_file, coverage_group_entry_write_instance,
                 CoverageGroupKey(context->coverage_contract, context->coverage_group));
  int key = -1;
  while (key != fkey::accept && key != fkey::abandon && !context->lost) {
    key = group_input(s);
    // After a copy the group exists with the copied rows, so the lists are rebuilt, the dates
    // taken again and the group treated as stored. F8 does not end the loop, so the operator goes
    // on editing the result.
    if (key == fkey::f8 && coverage_group_copy(context) && !context->lost) {
      explode(s, "I");
      s.is_new = false;
      take_dates(s);
      group_module().currency_entry = 0;
      // The copy screen chose the kind of the new group inside a contract.
      if (with_contract(context))
        std::snprintf(group_module().answer, sizeof group_module().answer, "%s",
                      private_owner(context) ? "P" : "S");
      putfield(s.form.c_str(), "currency", context->coverage_group_row.currency, 0);
      s.copied = true;
    }
  }
  // Kept apart from key because the next line may turn F1 into F9 for the save. The lists further
  // down must follow what the operator really pressed.
  int remembered = key;
  // A private group made by the copy is saved even after F1. For example, F8 and then F1 gives key
  // F9 and remembered F1: the group and link are written, but the lists stay closed.
  if (s.copied && group_module().answer[0] == 'P') key = fkey::accept;
  if (key == fkey::accept && !context->group_read_only && !context->lost) coverage_group_entry_save(s);
  // An enquiry on a group without charges has nothing to list, so it says so and drops the step
  // into the lists.
  if (context->enquiry && HowManyCharges("N", context->coverage_contract, context->coverage_group) == 0) {
    fpopmsg("no_charges", 0);
    remembered = fkey::abandon;
  }
  // Runs after the save, so the lists work under the code and owner the group finally got, and
  // before the forms they use are closed.
  if (remembered == fkey::accept && !context->lost) coverage_group_lists(context, &s.lists);
  close_forms(s);
  // The release keeps a loss of this screen for its caller.
  const int lost = context->lost, failure = context->lock_failure;
  RBContractMaintLock('U', context, rbcovgp_file);
  context->lock_group = 0;
  if (lost) {
    context->lost = lost;
    context->lock_failure = failure;
  }
}
