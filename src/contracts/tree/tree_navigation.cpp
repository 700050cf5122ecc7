// The keys, heading and repositioning shared by the contract trees.
#include "src/contracts/tree/tree_navigation.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/records/contract_lookups.h"

// Puts the contract line and the extra keys on a tree's form, acts on those keys, and prepares the
// keys from which a tree's list starts again. TreeKeys offers F11 and F13 under the same
// conditions that TreeContractKey tests before acting on them, so the two must change together.
// For repositioning, LatestStoredKey picks one key out of several stores, StoredKeyPart cuts a
// cell out of such a key, and SetStartKeys writes cells into the list.
void TreeShowContract(const char* form, const contract_maint_ctx& context) {
  putfield(form, "contract_number", context.contract, "customer_name", CustomerName(context.header.customer, 0), 0);
}

bool TreeContractKey(const char* form, int key, contract_maint_ctx* context) {
  if (key == fkey::f11 && context->actuals_allowed) {
    charge_enquiry_browse(1, 0, nullptr, "", "C", "", context->contract, "", "", "", "", "", "");
    return true;
  }
  if (key == fkey::f13 && NotesInUse()) {
    NotesExistMark("A", form, 105, 2, context->contract);
    return true;
  }
  return false;
}

void TreeKeys(const char* form, const contract_maint_ctx& context, const char* other_tree, const char* eighth_caption,
              const char* enquiry_f4) {
  usekey(form, 0);
  usekey(form, fkey::lookup, fmsg(other_tree, 0), 0);
  usekey(form, fkey::f8, fmsg(eighth_caption, 0), 0);
  if (!context.enquiry) {
    usekey(form, fkey::f4, fmsg("f_add", 0), 0);
    usekey(form, fkey::f5, fmsg("5", 0), 0);
  } else if (enquiry_f4) {
    usekey(form, fkey::f4, fmsg(enquiry_f4, 0), 0);
  }
  if (context.actuals_allowed) usekey(form, fkey::f11, fmsg("f_contract_actuals", 0), 0);
  if (NotesInUse()) usekey(form, fkey::f13, fmsg("f_contract_notes", 0), 0);
}

// Asks each store for its row 0 key and keeps the one with the highest sequence. Sequences 4, 9
// and 9 give index 1, because the strict comparison leaves a tie with the earlier store.
int LatestStoredKey(std::initializer_list<LastKeyStore> stores, std::string* key) {
  int best = -1, best_sequence = -1, at = 0;
  for (LastKeyStore store : stores) {
    // Text and sequence start afresh for each store, so a store that fills in nothing cannot pass
    // on the answer of the one before.
    char text[121] = "";
    int sequence = -1;
    // The key is written only when a store wins, so the caller's string stays as it was when the
    // result is -1.
    if (store(text, "F", 0, &sequence) >= 0 && text[0] != '\0' && sequence > best_sequence) {
      best = at;
      best_sequence = sequence;
      *key = text;
    }
    // Skipped stores are counted too, so the index is the position in the caller's list.
    ++at;
  }
  return best;
}

std::string StoredKeyPart(const std::string& key, std::size_t at, int width) {
  // The size test comes first because substr throws when the start lies beyond the end. With a key
  // of 12 characters, at 8 and width 6, the four left over go to fit_text.
  return fit_text(key.size() > at ? key.substr(at, static_cast<std::size_t>(width)).c_str() : "", width);
}

void SetStartKeys(SelectionList* tree, std::initializer_list<std::string> cells) {
  // Everything is cleared first, since the loop writes only the columns it has cells for and old
  // keys would otherwise remain behind them.
  std::memset(tree->start_keys, 0, sizeof tree->start_keys);
  int column = 0;
  for (const std::string& cell : cells)
    std::snprintf(tree->start_keys[column++], sizeof tree->start_keys[0], "%s", cell.c_str());
}
