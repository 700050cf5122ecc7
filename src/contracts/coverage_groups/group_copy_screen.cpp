// Copying another coverage group into a new one, and the private copy of a
// shared group for a contract.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/contract_browses.h"
#include "src/contracts/browses/coverage_browses.h"
#include "src/contracts/coverage_groups/coverage_group_entry.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/coverage_group_copy.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Runs the form that fills a new coverage group from an existing one, and makes a contract's
// private copy of a shared group. The copy screen loops: bind the fields, read a key, look up or
// check, confirm, copy; it ends on F1 or after a successful copy. One CopyTexts holds what the
// form shows and what the lookup and checks change, while the target key lives in the context. The
// private copy needs no form: it copies under the same code, moves the lock, runs the group's
// entry screen and last of all writes the contract's link.
constexpr const char* copy_form = "copy_coverage_group";
constexpr int group_copy_screen_write_instance = 2;

// The texts of the copy form; they stay in place while the form shows them.
struct CopyTexts {
  // Each buffer is one longer than the width of its bound field, as with S40 in 41 characters, to
  // leave room for the closing null.
  char group_description[41] = "", user_name[33] = "", contract_description[41] = "";
  char prompt[41] = "", answer[2] = "", from_group[11] = "", from_contract[16] = "";
};

// Binds from scratch on each call, so it runs before every read and again to show texts the checks
// filled in. The prompt and answer exist only with a contract, so the source group is the fourth
// field added without one and the sixth with one; other code must therefore find fields by name.
int group_copy_screen_bind(CopyTexts& t, bool with_contract, BoundFields& f) {
  useform(copy_form);
  f = BoundFields{};
  f.add("covgp_description", t.group_description, "S40", 0, true);
  f.add("user_name", t.user_name, "S32", 0, true);
  f.add("contract_description", t.contract_description, "S40", 0, true);
  if (with_contract) {
    f.add("prompt_1", t.prompt, "S40", 0, true);
    f.add("private_shared", t.answer, "U1");
  }
  f.add("from_coverage_group", t.from_group, "S10");
  f.add("from_contract", t.from_contract, "S15");
  return f.count();
}

// F2 on the group or the source contract; true when a choice was made.
bool group_copy_screen_lookup(CopyTexts& t, const std::string& field) {
  if (field == "from_coverage_group") {
    char contract[16] = "";
    // The browse gets its own buffer for the contract, which is copied over the source contract
    // only once a choice is reported.
    if (!coverage_group_browse(t.from_group, t.from_contract, contract, "", 0, 0, 0)) return false;
    std::snprintf(t.from_contract, sizeof t.from_contract, "%s", contract);
    return true;
  }
  if (field == "from_contract") {
    char contract[16];
    std::snprintf(contract, sizeof contract, "%s", t.from_contract);
    if (!contract_browse(contract, "", 0)) return false;
    rbcontc_rec link{};
    // A chosen contract counts only if it links the group already entered and that link names a
    // coverage contract. A blank one there means the contract uses the shared group, so it has no
    // private group to copy from. Until then the choice stays in the local buffer and the form
    // keeps its old value.
    if (!FileGetRow(rbcontc_file, 1, ContractCoverageKey(contract, t.from_group), &link, nullptr, 0, 0) ||
        blank_text(link.coverage_contract, keywidth::contract))
      return false;
    std::snprintf(t.from_contract, sizeof t.from_contract, "%s", contract);
    return true;
  }
  fpopmsg("no_browse", 0);
  return false;
}

// The F9 checks; the field to go back to, or empty when they pass.
std::string copy_check(contract_maint_ctx* c, CopyTexts& t, rbcovgp_rec* source) {
  const bool with_contract = !blank_text(c->contract, keywidth::contract);
  if (with_contract) {
    if (t.answer[0] != 'S' && t.answer[0] != 'P') {
      fpopmsg("must_enter_ps", 0);
      return "private_shared";
    }
    // P keys the new group under the contract, S leaves the coverage contract blank, which makes
    // it shared. This is half of the target key for the copy, so it has to be set before the copy
    // starts; each accept sets it again from the current answer.
    std::snprintf(c->coverage_contract, sizeof c->coverage_contract, "%s", t.answer[0] == 'P' ? c->contract : "");
  }
  // A blank source contract means a shared source group, which has no contract header to read.
  if (!blank_text(t.from_contract, keywidth::contract)) {
    rbconth_rec header{};
    if (!FileGetRow(rbconth_file, 1, fit_text(t.from_contract, 15).c_str(), &header, nullptr, -1, 0))
      return "from_contract";
    std::snprintf(t.user_name, sizeof t.user_name, "%s", CustomerName(header.customer, 0));
    std::snprintf(t.contract_description, sizeof t.contract_description, "%s", header.description);
  }
  if (!FileGetRow(rbcovgp_file, 1, CoverageGroupKey(t.from_contract, t.from_group), source, nullptr, -1, 0))
    return "from_coverage_group";
  const std::string currency = fit_text(c->header.currency, 3);
  // Currencies are compared only inside a contract that has one: a EUR group is refused for a USD
  // contract, but accepted when the contract's currency is blank. Both go through the same fitting
  // to three characters, so padding makes no difference.
  if (with_contract && !blank_text(currency.c_str(), 3) && fit_text(source->currency, 3) != currency) {
    fpopmsg("diff_covgp_currency", fit_text(source->currency, 3).c_str(), currency.c_str(), 0);
    return "from_coverage_group";
  }
  std::snprintf(t.group_description, sizeof t.group_description, "%s", source->description);
  return "";
}

}  // namespace

int coverage_group_copy(contract_maint_ctx* context) {
  const bool with_contract = !blank_text(context->contract, keywidth::contract);
  CopyTexts t;
  if (with_contract) std::snprintf(t.prompt, sizeof t.prompt, "%s", fmsg("prompt_ps", 0));
  openform(copy_form);
  int start = 1;
  int copied = 0;
  for (;;) {
    const EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)},
                           {fkey::lookup, fmsg("f_lookup", 0)},
                           {fkey::accept, fmsg("f_accept", 0)}};
    EntryKeysOffer(copy_form, keys);
    BoundFields fields;
    const int count = group_copy_screen_bind(t, with_contract, fields);
    int key = newget(count, start, 1);
    // Remembers the field the user was on, so the next pass starts there; without a positive
    // number the former start stays.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      if (!group_copy_screen_lookup(t, fields.name(start))) continue;
      // A successful lookup is treated as F9, so the choice is checked at once and leads on to the
      // confirmation.
      key = fkey::accept;
    }
    if (key != fkey::accept) continue;
    rbcovgp_rec source{};
    const std::string failed = copy_check(context, t, &source);
    if (!failed.empty()) {
      // The failed field's name is turned into its number on the bound form; anything below 1
      // falls back to the first field.
      start = std::max(1, getfieldno(failed.c_str(), 0));
      continue;
    }
    // Shows the descriptions found by the checks before the user confirms.
    newput(group_copy_screen_bind(t, with_contract, fields));
    if (ConfirmReenter() != fkey::accept) continue;
    popup(fmsg("copy_coverage_group", 0), nullptr);
    // A zero result keeps the form open with its entries for another try.
    copied = CoverageGroupCopy(t.from_contract, t.from_group, context->coverage_contract, context->coverage_group) != 0;
    popdown();
    if (!copied) continue;
    // Loads the new row into the context, so the caller goes on with the copied values.
    FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->coverage_contract, context->coverage_group),
               &context->coverage_group_row, nullptr, 0, 0);
    RBContractMaintLock('U', context, -1);
    RBContractMaintLock('L', context, -1);
    break;
  }
  usekey(copy_form, 0);
  closform(copy_form);
  return copied;
}

void private_group_copy(const char* form, contract_maint_ctx* context, int position) {
  if (!CoverageGroupCopy("", context->coverage_group, context->contract, context->coverage_group)) return;
  // The lock is renewed before the context switches to the private copy; if it can't be had, the
  // context still names the shared group.
  RBContractMaintLock('U', context, -1);
  if (!RBContractMaintLock('L', context, -1)) return;
  std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", context->contract);
  coverage_group_entry("", context);
  if (context->lost) return;
  rbcontc_rec& link = context->contract_coverage_row;
  const std::string key = ContractCoverageKey(context->contract, context->coverage_group);
  bool written;
  // An existing link keeps its other values and is only pointed at the private copy. A new one
  // takes the defaults first and the coverage contract after them, since both fill the same
  // record.
  if (FileGetRow(rbcontc_file, 1, key.c_str(), &link, nullptr, 0, 0)) {
    std::snprintf(link.coverage_contract, sizeof link.coverage_contract, "%s",
                  fit_text(context->contract, keywidth::contract).c_str());
    written = rewrite_contract_row(rbcontc_file, key.c_str(), &link);
  } else {
    ContractCoverageDefaults(context->contract, context->coverage_group, &link, &context->coverage_group_row, form);
    std::snprintf(link.coverage_contract, sizeof link.coverage_contract, "%s",
                  fit_text(context->contract, keywidth::contract).c_str());
    written = FileWrite(rbcontc_file, group_copy_screen_write_instance, &link, 1) != 0;
  }
  // On failure the key is not stored, so the last-key store never points to a link that was not
  // written.
  if (!written) {
    fpopmsg("cont_cg_not_written", trimmed_right(fit_text(context->coverage_group, 10)).c_str(), 0);
    return;
  }
  char stored[121];
  std::snprintf(stored, sizeof stored, "%s", key.c_str());
  int sequence = position;
  RBCCKeyStore(stored, "S", position, &sequence);
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
}
