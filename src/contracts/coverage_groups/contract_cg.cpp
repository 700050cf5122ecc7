// The coverage groups of a contract: adding links (a shared group, or the
// contract's own group), maintaining a link, and deleting it.
#include "src/contracts/coverage_groups/contract_cg.h"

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
#include "src/contracts/browses/coverage_browses.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/coverage_groups/contract_group_remove.h"
#include "src/contracts/coverage_groups/coverage_group_entry.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/usage/maximum_usage.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/datafile/access/file_open.h"
#include "src/contracts/records/display_texts.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/validation.h"

namespace {

// Links coverage groups to a contract and carries those links through entry, change and removal.
// contract_cg_entry asks for a code, contract_cg_check decides whether it may be linked, and
// contract_cg_maintain reads the link and sends private groups to coverage_group_entry and shared
// ones to shared_link. The codes, the link row, the group row and the lost flag travel in the
// context, and a loss ends both input loops. A blank coverage_contract means a shared group, a
// filled one names the private group's owner, so it must be right before the group screen is
// called.
constexpr const char* link_form = "enter_contract_cg";
constexpr const char* activities_form = "explode_activities";
constexpr const char* allowed_form = "explode_allowed_pcs";
// New links, notes and the delete confirmation use this instance, while the plain reads here use
// instance 1.
constexpr int contract_cg_write_instance = 2;

bool has_links(const contract_maint_ctx* c) { return HowManyContractCoverages("N", c->contract) > 0; }

// Whether the typed code may be linked as it stands: an existing link, no
// shared group of that code (the group is then created), or a shared group
// available today in the contract's currency.
bool contract_cg_check(contract_maint_ctx* c) {
  rbcontc_rec link{};
  // The link is read into a local row, so the check leaves the context's row alone. An existing
  // link passes before the availability and currency tests, so it can be maintained even when the
  // shared group would no longer qualify.
  if (FileGetRow(rbcontc_file, 1, ContractCoverageKey(c->contract, c->coverage_group), &link, nullptr, 0, 0))
    return true;
  if (blank_text(c->coverage_group, keywidth::group)) {
    fpopmsg("cov_grp_not_entered", 0);
    return false;
  }
  rbcovgp_rec group{};
  // A failed read passes here for whatever cause, because contract_cg_maintain reads the group
  // again and there separates an absent row from a failing table.
  if (!FileGetRow(rbcovgp_file, 1, CoverageGroupKey("", c->coverage_group), &group, nullptr, 0, 0)) return true;
  if (!CoverageGroupAvailable("", c->coverage_group, -1)) return false;
  // A contract without a currency takes a group of any currency. Otherwise the padded codes must
  // be equal: a contract in EUR refuses a group in USD, and also one whose currency is blank.
  const std::string currency = fit_text(c->header.currency, 3);
  if (!blank_text(currency.c_str(), 3) && fit_text(group.currency, 3) != currency) {
    fpopmsg("covgp_diff_currency", fit_text(group.currency, 3).c_str(), currency.c_str(), 0);
    return false;
  }
  return true;
}

// The texts of a link on the form; they stay in place while it shows them.
struct LinkTexts {
  // Each buffer holds its form field plus a terminator, such as 11 bytes for S10, 41 for S40 and 9
  // for D8.
  char group[11] = "", description[41] = "", currency[4] = "", group_from[9] = "", group_to[9] = "";
  char effective_from[9] = "", effective_to[9] = "", maximum_usage[21] = "";
};

// Fills the caller's buffers and binds them as display-only fields, so the texts belong to the
// caller and not to this routine. Without a group just the code is shown, since the row in the
// context would then not describe it.
void summary_show(const char* form, const contract_maint_ctx* c, LinkTexts& t, bool group_exists) {
  const rbcovgp_rec& g = c->coverage_group_row;
  std::snprintf(t.group, sizeof t.group, "%s", c->coverage_group);
  useform(form);
  BoundFields f;
  f.add("coverage_group", t.group, "S10", 0, true);
  if (group_exists) {
    std::snprintf(t.description, sizeof t.description, "%s", g.description);
    std::snprintf(t.currency, sizeof t.currency, "%s", g.currency);
    std::snprintf(t.group_from, sizeof t.group_from, "%s", DayText(g.effective_from).c_str());
    std::snprintf(t.group_to, sizeof t.group_to, "%s", DayText(g.effective_to).c_str());
    f.add("description", t.description, "S40", 0, true);
    f.add("currency", t.currency, "S3", 0, true);
    f.add("cg_effective_from", t.group_from, "D8", 0, true);
    f.add("cg_effective_to", t.group_to, "D8", 0, true);
  }
  newput(f.count());
}

// What the link screen shows and takes.
struct LinkScreen {
  contract_maint_ctx* context = nullptr;
  std::string form;
  bool is_new = false;
  // Set when actual charges exist for a stored link; the effective-from date is then shown but
  // cannot be typed over.
  bool is_protected = false;
  LinkTexts texts;
  CoverageGroupLists lists;
  // Rebuilt by contract_cg_bind on every pass and kept here, so that F2 can turn the cursor's
  // field number back into a field name.
  BoundFields fields;
};

int contract_cg_bind(LinkScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcontc_rec& link = c->contract_coverage_row;
  // Static because the form keeps using the format's characters after this routine returns. It is
  // worked out again on each pass, as the operator may have changed the usage type in between.
  static std::string usage_format;
  usage_format = UsageInputFormat(link.maximum_usage_type);
  const bool shown = c->enquiry != 0;
  useform(s.form.c_str());
  s.fields = BoundFields{};
  BoundFields& f = s.fields;
  // An enquiry locks all the fields, while a protected link locks this date alone and leaves its
  // end date and maximum usage open.
  f.add("effective_from", s.texts.effective_from, "D8", 0, shown || s.is_protected);
  f.add("effective_to", s.texts.effective_to, "D8", 0, shown);
  f.add("maximum_usage", s.texts.maximum_usage, usage_format.c_str(), 0, shown);
  f.add("maximum_usage_type", link.maximum_usage_type, "S10", 0, shown);
  f.add("maximum_usage_ind", link.maximum_usage_ind, "U1", 0, shown);
  return f.count();
}

EntryKeys link_keys(const LinkScreen& s) {
  const contract_maint_ctx* c = s.context;
  // F3, F6 and F7 have no text of their own but must be in the list, because contract_cg_fields
  // ignores a key that was not offered.
  EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)}, {fkey::accept, fmsg("f_accept", 0)},
                   {fkey::f3, ""}, {fkey::f6, ""}, {fkey::f7, ""}};
  // In an enquiry none of the changing keys is offered. A new link can still become the contract's
  // own group (F4), whereas only a stored link can be deleted (F5).
  if (!c->enquiry) {
    if (s.is_new)
      keys.emplace_back(fkey::f4, fmsg("f_make_private_cg", 0));
    else
      keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
    keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
    keys.emplace_back(fkey::f8, fmsg("f_make_cov_grp_priv", 0));
  }
  if (c->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f_notes", 0));
  return keys;
}

// The dates and maximum usage; -1 when they pass, else the field number.
int link_validate(LinkScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcontc_rec& link = c->contract_coverage_row;
  // The typed dates go into the link row before they are checked. After a failure the texts stay
  // on the form and are converted again at the next F9, so the row holds a checked range only once
  // this routine has returned -1.
  link.effective_from = static_cast<int>(DayOfText(s.texts.effective_from));
  link.effective_to = static_cast<int>(DayOfText(s.texts.effective_to));
  int focus = 0;
  if (!valid_date_range(link.effective_from, link.effective_to, "", "effective_from", &focus, 0)) {
    // The cursor goes to the effective-from field, or to effective_to when the form gives no
    // number for the first.
    const int from = getfieldno("effective_from", 0);
    return from ? from : getfieldno("effective_to", 0);
  }
  return MaximumUsageCheck(s.texts.maximum_usage, &link.maximum_usage, link.maximum_usage_ind,
                           link.maximum_usage_type, c->coverage_group_row.currency);
}

// One pass of the link's fields; the key (-1 to go on).
int contract_cg_fields(LinkScreen& s, int* start) {
  contract_maint_ctx* c = s.context;
  const EntryKeys keys = link_keys(s);
  EntryKeysOffer(s.form.c_str(), keys);
  const int count = contract_cg_bind(s);
  // An enquiry has nothing to type, so it only waits for one of the offered keys. The cursor's
  // field is carried in and out through start, which lets the next pass resume where the operator
  // was.
  int key = c->enquiry ? EntryKeysWait(keys, count) : newget(count, *start, 1);
  *start = *Getfieldnum() > 0 ? *Getfieldnum() : *start;
  if (key == fkey::abandon) return key;
  // A result of -1 keeps the loop in shared_link running, which offers the keys and binds the
  // fields again.
  if (!EntryKeysOffered(keys, key)) return -1;
  switch (key) {
    case fkey::lookup:
      if (s.fields.name(*start) == "maximum_usage_type")
        usage_type_browse(c->contract_coverage_row.maximum_usage_type);
      else
        fpopmsg("no_browse", 0);
      return -1;
    case fkey::f3:
    case fkey::f6:
    case fkey::f7:
      ExplodeCoverageGroupCharges(s.lists.charges_form.c_str(), c, &s.lists.charges, "P");
      ExplodeActivities(activities_form, c, &s.lists.activities, "P");
      ExplodeAllowedPriceCategories(allowed_form, c, &s.lists.allowed, "P");
      return -1;
    case fkey::f4:
    case fkey::f8:
      // A refusal sets the local key to -1, an acceptance leaves F4 or F8 in it. The key only ends
      // the loop here; contract_cg_maintain acts on it once the forms are closed.
      return make_private_confirm(&key) ? key : -1;
    case fkey::f5:
      // The blank form tells the confirmation that the link is already on the screen. A deletion
      // comes back as F1, so that shared_link does not write the removed link again.
      return contract_cg_delete_confirm("", c) ? fkey::abandon : -1;
    case fkey::f12:
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, "", c->coverage_group, "", "", "", "");
      return -1;
    case fkey::f14:
      NotesExistMark("A", s.form.c_str(), rbcontc_file, contract_cg_write_instance, c->contract_coverage_row.key);
      return -1;
    case fkey::accept: {
      if (c->enquiry) return key;
      // A negative result passes. A result of 3 puts the cursor on field 3, and 0, where no field
      // number was found, puts it on field 1.
      const int failed = link_validate(s);
      if (failed < 0) return key;
      *start = failed > 0 ? failed : 1;
      return -1;
    }
    default:
      return -1;
  }
}

// F9 outside enquiry: the link written new or over the stored one, and the
// locks taken again.
bool link_save(LinkScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcontc_rec& link = c->contract_coverage_row;
  bool written;
  if (s.is_new) {
    // A coverage contract of blanks in the link is what marks the group as shared;
    // contract_cg_maintain tests exactly this when the link is opened later.
    std::memset(link.coverage_contract, ' ', keywidth::contract);
    link.coverage_contract[keywidth::contract] = '\0';
    written = FileWrite(rbcontc_file, contract_cg_write_instance, &link, 1) != 0;
  } else {
    // The first 25 characters of the key are the contract and the group, the whole key of a link.
    written = rewrite_contract_row(rbcontc_file, std::string(link.key, 25).c_str(), &link);
  }
  if (!written) {
    fpopmsg("cont_cg_not_written", trimmed_right(fit_text(c->coverage_group, 10)).c_str(), 0);
    return false;
  }
  // The link is already written when the locks are renewed. If they cannot be taken again the
  // result is still false, and shared_link then leaves without opening the group's lists.
  RBContractMaintLock('U', c, -1);
  if (!RBContractMaintLock('L', c, -1)) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%.25s", link.key);
  // The last-key store gets 1 for a new link and 0 for a changed one.
  int sequence = s.is_new ? 1 : 0;
  RBCCKeyStore(key, "S", s.is_new ? 1 : 0, &sequence);
  return true;
}

// A new link or the link of a shared group: its fields, then the group's
// lists for navigation; the key it ended with.
int shared_link(LinkScreen& s, const char* form) {
  contract_maint_ctx* c = s.context;
  // A form named by the caller stays open for the caller; only the default form is opened and
  // closed here.
  const bool own_form = !(form && *form);
  s.form = own_form ? link_form : form;
  if (own_form) openform(link_form);
  // The group is a shared one on this path, so an owner left from an earlier group must be blanked
  // before the explosions read the context.
  c->coverage_contract[0] = '\0';
  s.lists.charges_form = s.form == "enter_coverage_group" ? "explode_charges3"
                         : s.form == "enter_cg_mix"       ? "explode_charges"
                                                          : "explode_charges2";
  openform(s.lists.charges_form.c_str());
  // The lists must be built on open forms and before the key loop, since F3, F6 and F7 only show
  // them again and coverage_group_lists works on them after F9.
  ExplodeCoverageGroupCharges(s.lists.charges_form.c_str(), c, &s.lists.charges, "I");
  openform(activities_form);
  ExplodeActivities(activities_form, c, &s.lists.activities, "I");
  openform(allowed_form);
  ExplodeAllowedPriceCategories(allowed_form, c, &s.lists.allowed, "I");
  summary_show(s.form.c_str(), c, s.texts, true);
  ContextKeyFields(s.form.c_str(), c);
  rbcontc_rec& link = c->contract_coverage_row;
  std::snprintf(s.texts.effective_from, sizeof s.texts.effective_from, "%s", DayText(link.effective_from).c_str());
  std::snprintf(s.texts.effective_to, sizeof s.texts.effective_to, "%s", DayText(link.effective_to).c_str());
  std::snprintf(s.texts.maximum_usage, sizeof s.texts.maximum_usage, "%s",
                FormatBlankZero(UsageFormat(link.maximum_usage_type), link.maximum_usage, 1));
  NotesExistMark("N", s.form.c_str(), rbcontc_file, contract_cg_write_instance, link.key);
  // Only a stored link outside an enquiry is tested for actual charges: a new link is left
  // unprotected, and an enquiry shows its fields without input anyway.
  s.is_protected = !s.is_new && !c->enquiry &&
                   ActualChargesExist(c->contract, "", c->coverage_group, "", "", "", "", 0, 0);
  int key = -1, start = 1;
  // F4 and F8 end the loop without a save, because the group is then replaced by a private one. A
  // loss ends it whatever the last key was.
  while (key != fkey::accept && key != fkey::abandon && key != fkey::f8 && key != fkey::f4 && !c->lost)
    key = contract_cg_fields(s, &start);
  if (key == fkey::accept && !c->lost) {
    // A failed save is turned into F1, which skips the lists and also tells the caller that
    // nothing was accepted.
    if (!c->enquiry && !link_save(s)) key = fkey::abandon;
    if (key == fkey::accept) {
      // Set before the lists open, as they get the same context: a shared group is not to be
      // changed from inside one contract.
      c->group_read_only = 1;
      // Without charges the lists are not opened. An enquiry says so, while maintenance returns
      // without a message.
      if (c->enquiry && HowManyCharges("N", "", c->coverage_group) == 0)
        fpopmsg("no_charges", 0);
      else if (HowManyCharges("N", "", c->coverage_group) > 0)
        coverage_group_lists(c, &s.lists);
    }
  }
  clearsub(s.form.c_str(), "description");
  usekey(s.form.c_str(), 0);
  setkeys(0);
  // The forms close in the reverse of the order in which they were opened.
  closform(allowed_form);
  closform(activities_form);
  closform(s.lists.charges_form.c_str());
  if (own_form) closform(link_form);
  return key;
}

}  // namespace

int make_private_confirm(int* key) {
  // The key is read before it can be overwritten. F8 asks about making the shared group private;
  // F4, which own_group_offer also passes, asks about a group of the contract's own.
  const std::string question = fmsg(*key == fkey::f8 ? "f9_conf_make_private" : "f9_conf_own_group", 0);
  const std::string abandon = fmsg("f1_abandon", 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  if (poplist(question.c_str(), "", abandon.c_str()) == fkey::accept) return 1;
  *key = -1;
  return 0;
}

int own_group_offer(contract_maint_ctx* context) {
  const std::string abandon = fmsg("f_abandon", 0), create = fmsg("f_create_own_group", 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  if (poplist(create.c_str(), "", abandon.c_str()) != fkey::accept) return 0;
  int key = fkey::f4;
  if (!make_private_confirm(&key)) return 0;
  // Naming the contract as owner makes the group private, so the group screen does not ask for the
  // kind. The result is 1 once that screen has run, whichever key ended it.
  std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", context->contract);
  coverage_group_entry("", context);
  return 1;
}

void contract_cg_maintain(const char* form, contract_maint_ctx* context) {
  rbcontc_rec& link = context->contract_coverage_row;
  const bool exists = FileGetRow(rbcontc_file, 1, ContractCoverageKey(context->contract, context->coverage_group),
                                 &link, nullptr, 0, 0) != 0;
  // A table that fails is neither a new link nor a group to make.
  const auto unreadable = [&] {
    if (dbstatus::no_row(*Geterrcode())) return false;
    fpopmsg("cov_group_not_read", trimmed_right(fit_text(context->coverage_group, 10)).c_str(), 0);
    return true;
  };
  if (!exists && unreadable()) return;
  // A filled owner in the link means a private group, whose link and group are edited together on
  // the group screen. The owner has to be copied first, since it is part of the group's key.
  if (exists && !blank_text(link.coverage_contract, keywidth::contract)) {
    std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s",
                  fit_text(link.coverage_contract, keywidth::contract).c_str());
    coverage_group_entry("", context);
    return;
  }
  if (!exists) {
    context->coverage_contract[0] = '\0';
    // With neither a link nor a shared group of this code, the group itself has to be made. The
    // owner is blank here, so the group screen asks whether it is to be private or shared.
    if (!FileGetRow(rbcovgp_file, 1, CoverageGroupKey("", context->coverage_group), &context->coverage_group_row,
                    nullptr, 0, 0)) {
      if (unreadable()) return;
      coverage_group_entry("", context);
      // The group screen's save puts the chosen owner into the link row, and the context takes it
      // from there.
      std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", link.coverage_contract);
      return;
    }
    // The defaults of the new link are given the shared group's row, so that row has to be read
    // before this call.
    ContractCoverageDefaults(context->contract, context->coverage_group, &link, &context->coverage_group_row,
                             link_form);
  } else if (!FileGetRow(rbcovgp_file, 1, CoverageGroupKey("", context->coverage_group),
                         &context->coverage_group_row, nullptr, 0, 0) &&
             unreadable()) {
    // A stored link whose group row is merely absent still goes on to the screen; only a table
    // that fails stops it.
    return;
  }
  LinkScreen s;
  s.context = context;
  s.is_new = !exists;
  const int key = shared_link(s, form);
  if (context->lost) return;
  // F8 and F4 are carried out only here, after shared_link has closed its forms. F8 goes to the
  // private copy, F4 makes a group of the same code with the contract as its owner.
  if (key == fkey::f8) {
    private_group_copy(form, context, 0);
  } else if (key == fkey::f4) {
    std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", context->contract);
    coverage_group_entry("", context);
  }
}

void contract_cg_entry(contract_maint_ctx* context) {
  // Stays open for the whole loop; contract_cg_maintain gets its name and therefore neither opens
  // nor closes it.
  openform(link_form);
  context->coverage_group[0] = '\0';
  int key = -1;
  while (key != fkey::abandon && !context->lost) {
    const EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)},
                           {fkey::accept, fmsg("f_accept", 0)},
                           {fkey::lookup, fmsg("f_public_cov_groups", 0)}};
    EntryKeysOffer(link_form, keys);
    useform(link_form);
    BoundFields fields;
    fields.add("coverage_group", context->coverage_group, "S10");
    key = newget(fields.count(), 1, 1);
    if (key == fkey::lookup) {
      // Leaving the browse without a choice asks for the code again. A chosen group is treated as
      // if its code had been typed and accepted with F9.
      if (!coverage_group_browse(context->coverage_group, "", nullptr, context->header.currency, 1, 0, 0)) continue;
      key = fkey::accept;
    }
    if (key != fkey::accept) continue;
    // The code is padded to its full width, the form in which it stands in the keys.
    std::snprintf(context->coverage_group, sizeof context->coverage_group, "%s",
                  fit_text(context->coverage_group, keywidth::group).c_str());
    if (contract_cg_check(context)) {
      contract_cg_maintain(link_form, context);
      if (context->lost) break;
      context->coverage_group[0] = '\0';
      // The count decides, not the key that ended the link screen: when the operator gave up and
      // the contract still has no link, the next code is asked for.
      if (has_links(context)) key = fkey::abandon;
    } else if (!blank_text(context->coverage_group, keywidth::group) && own_group_offer(context)) {
      key = fkey::abandon;
    }
  }
  usekey(link_form, 0);
  setkeys(0);
  closform(link_form);
}

int contract_cg_delete_confirm(const char* form, contract_maint_ctx* context) {
  // With a blank form the caller already shows the link, so nothing is read, opened or closed
  // here.
  const bool opened = form && *form;
  if (opened) {
    openform(form);
    rbcontc_rec& link = context->contract_coverage_row;
    // A link or group that fails on the read is not shown for confirming.
    bool unread = !FileGetRow(rbcontc_file, 1, ContractCoverageKey(context->contract, context->coverage_group),
                              &link, nullptr, 0, 0) &&
                  !dbstatus::no_row(*Geterrcode());
    // The group's key needs the owner from the link, so the link must be read first. A row that is
    // merely absent is no obstacle here, since contract_group_remove refuses a link that is gone.
    unread = unread || (!FileGetRow(rbcovgp_file, 1, CoverageGroupKey(link.coverage_contract, context->coverage_group),
                                    &context->coverage_group_row, nullptr, 0, 0) &&
                        !dbstatus::no_row(*Geterrcode()));
    if (unread) {
      fpopmsg("cov_group_not_read", trimmed_right(fit_text(context->coverage_group, 10)).c_str(), 0);
      closform(form);
      return 0;
    }
    LinkTexts texts;
    summary_show(form, context, texts, true);
  }
  int deleted = 0;
  // The removal runs only after the operator has confirmed, and it can still refuse; only when
  // both succeed are the locks renewed and 1 returned.
  if (AConfDel(FileHandle(rbcontc_file, contract_cg_write_instance), 0, "") && contract_group_remove(context)) {
    deleted = 1;
    RBContractMaintLock('U', context, -1);
    RBContractMaintLock('L', context, -1);
  }
  if (opened) closform(form);
  return deleted;
}
