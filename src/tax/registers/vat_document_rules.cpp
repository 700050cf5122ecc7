// The totals of a ledger document's VAT under DA0370: rounding by the codes'
// rules, the non-recoverable VAT spread over the goods slots, and the
// companion and twin entries of contra VAT.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/tax/registers/vat_document_internal.h"

namespace {

// Rounds a document's VAT totals and works out the non-recoverable part that goes back into its
// goods slots. The entries are walked in list order, and each passes its result on to the
// companions behind it, so a companion has to stay directly after its owner, where the split
// inserts it. In rebuild mode a changed non-recoverable total starts another pass over the
// document's rows, and rounding remainders start a further one. Each pass positions the caller's
// handle anew, so a read in progress on that handle does not survive the call.
constexpr int vat_document_rules_rebuild_mode = 1;

// A companion carries its mark as the whole text of a contra nominal field; a longer nominal that
// merely begins with D or C does not count.
char companion_mark(const vat_total& entry) {
  if (std::strcmp(entry.contra_debit_nominal, "D") == 0) return 'D';
  if (std::strcmp(entry.contra_credit_nominal, "C") == 0) return 'C';
  return ' ';
}

// The identity of a document row: its key part and line number.
std::string row_identity(const void* row, const vat_doc_ops* ops) {
  // The caller's key_part routine must fit its text and the ending NUL into these 121 bytes.
  char part[121] = "";
  int line = 0;
  ops->key_part(row, part);
  ops->line_number(row, &line);
  return std::string(part) + "|" + std::to_string(line);
}

// The pop-up list of a document row not found again, with its key.
void row_not_found_shown(const char* title, const std::vector<const char*>& texts) {
  poplist(title, texts.empty() ? "" : texts[0], nullptr);
}

// The rule and mode are borrowed pointers, the rule into the list entry itself, so an object is
// built for each entry and must not outlive it.
struct rounding {
  double rate;
  const char* rule;
  int base_decimals, decimals;
  const char* mode;
  std::string currency;
  void apply(double* value, double* base) const {
    apply_rounding_rule(value, base, rule, rate, base_decimals, decimals, mode, currency.c_str());
  }
};

}  // namespace

void vat_total_split(vat_total** entry, const char* nominal, const char* mark) {
  auto& list = vat_totals_list();
  // The entry is found by address, not by code, because companions share their owner's code. A
  // pointer from outside the list changes nothing.
  auto it = list.begin();
  while (it != list.end() && &*it != *entry) ++it;
  if (it == list.end()) return;
  const vat_total& owner = *it;
  // Companions follow their owner without a gap, so the first different code ends the search.
  for (auto next = std::next(it); next != list.end() && std::strcmp(next->code, owner.code) == 0; ++next) {
    if (companion_mark(*next) == mark[0]) {
      *entry = &*next;
      return;
    }
  }
  // Starting from zeros leaves all amounts empty; the copied code is what lets the next call find
  // this companion again.
  vat_total companion{};
  std::memcpy(companion.code, owner.code, sizeof companion.code);
  companion.rate = owner.rate;
  companion.nonrec_pct = owner.nonrec_pct;
  std::memcpy(companion.rounding_rule, owner.rounding_rule, sizeof companion.rounding_rule);
  std::snprintf(companion.nominal, sizeof companion.nominal, "%.16s", nominal ? nominal : "");
  std::snprintf(mark[0] == 'D' ? companion.contra_debit_nominal : companion.contra_credit_nominal,
                sizeof companion.contra_debit_nominal, "%c", mark[0]);
  *entry = &*list.insert(std::next(it), companion);
}

void vat_total_contra_copy(vat_total* twin, const vat_total* entry) {
  *twin = *entry;
  std::memcpy(twin->nominal, entry->nominal_other, sizeof twin->nominal);
  twin->computed_vat = -entry->computed_vat;
  twin->computed_vat_base = -entry->computed_vat_base;
  twin->posted_vat = 0;
  twin->nonrec_vat = twin->nonrec_posted = 0;
}

void vat_totals_round(vat_doc_row* row, int handle, int decimals, int mode, int nonrec_flag, int base_decimals,
                      const char* rounding_mode, const char* document_key, const vat_doc_ops* ops) {
  vat_document_conversion(*row);
  const double rate = vemoround(row->exchange_rate, 9, 0) == 0 ? 1 : row->exchange_rate;
  const std::string currency = field_text(row->currency, sizeof row->currency);
  // These two carry an owner's result to the companions that follow it; only entries that reach
  // the end of the loop body set them.
  char last_code = '\0';
  double last_nonrec = 0;
  for (vat_total& entry : vat_totals_list()) {
    const rounding by_rule{rate, entry.rounding_rule, base_decimals, decimals, rounding_mode, currency};
    const char mark = companion_mark(entry);
    if (mark != ' ') {
      if (entry.code[0] != last_code) continue;
      // With 3.50 non-recoverable, the debit companion gets VAT 3.50 and non-recoverable -3.50,
      // the credit companion the reverse, so the pair cancels out. Posted equals computed, which
      // leaves no difference between them.
      const double n = vemoround(mark == 'D' ? last_nonrec : -last_nonrec, decimals, 0);
      entry.computed_vat = entry.posted_vat = n;
      entry.nonrec_posted = entry.nonrec_vat = -n;
      continue;
    }
    if (!nonrec_flag || entry.rounding_rule[0] == '\0') {
      by_rule.apply(&entry.computed_vat, &entry.computed_vat_base);
      continue;
    }
    // Only computed_vat has a base amount to keep; the accumulators' base results are dropped
    // here.
    double ignored_base = 0;
    // Rounding to nine decimals first removes floating-point noise, so that a sum like
    // 2.4999999999999 reaches the rule as 2.5.
    for (double* value : {&entry.acc_recoverable_all, &entry.acc_recoverable_pos, &entry.acc_vat_all,
                          &entry.acc_vat_pos, &entry.computed_vat}) {
      *value = vemoround(*value, 9, 0);
      by_rule.apply(value, value == &entry.computed_vat ? &entry.computed_vat_base : &ignored_base);
    }
    // Taken from figures already rounded: VAT 20.00 less recoverable 15.00 gives 5.00. With
    // positive parts of 24.00 and 18.00, positive is 6.00 and negative -1.00; deriving the
    // negative by subtraction makes the two add up to n exactly.
    const double n = vemoround(entry.acc_vat_all - entry.acc_recoverable_all, decimals, 0);
    const double positive = vemoround(entry.acc_vat_pos - entry.acc_recoverable_pos, decimals, 0);
    const double negative = vemoround(n - positive, decimals, 0);
    // The slots need new shares only when the rounded figure differs from the total collected so
    // far; check mode corrects the total and leaves the rows alone.
    if (vemoround(n - entry.nonrec_vat, decimals, 0) != 0) {
      if (mode == vat_document_rules_rebuild_mode)
        vat_nonrec_spread(&entry, handle, document_key, positive, entry.acc_base_pos, negative, entry.acc_base_neg,
                          decimals, ops);
      entry.nonrec_vat = n;
    }
    // The computed VAT must equal the rounded recoverable VAT; the rule is applied again so that
    // the base amount follows the new value.
    if (vemoround(entry.acc_recoverable_all - entry.computed_vat, decimals, 0) != 0) {
      entry.computed_vat = entry.acc_recoverable_all;
      by_rule.apply(&entry.computed_vat, &entry.computed_vat_base);
    }
    last_code = entry.code[0];
    last_nonrec = n;
  }
}

void vat_nonrec_spread(const vat_total* entry, int handle, const char* document_key, double positive_part,
                       double positive_bases, double negative_part, double negative_bases, int decimals,
                       const vat_doc_ops* ops) {
  vat_document_position(handle, document_key);
  vat_row_buffer buffer;
  vat_doc_row* row = buffer.row();
  double left_positive = positive_part, left_negative = negative_part;
  std::string last_positive, last_negative;
  int last_positive_slot = -1, last_negative_slot = -1;
  while (ops->read_next(handle, buffer.data(), document_key)) {
    bool changed = false;
    for (int slot = 0; slot < vat_document_slots; ++slot) {
      if (!vat_slot_in_use(*row, slot) || row->slot_type[slot][0] != 'G' ||
          field_text(row->slot_vat_code[slot], 4) != entry->code)
        continue;
      // The slot amount includes its non-recoverable VAT, so the net is what remains without it.
      // It stays the same throughout the spread.
      const double net = vemoround(row->slot_amount[slot] - row->slot_nonrec[slot], decimals, 0);
      // The sign of the old share decides which part the slot draws on; a slot with no share yet
      // counts as positive.
      const bool negative = row->slot_nonrec[slot] < 0;
      const double bases = negative ? negative_bases : positive_bases;
      // Avoids a division by zero; the slot keeps its share and is not noted as a taker of the
      // remainder.
      if (bases == 0) continue;
      // A part of 10.00 over three nets of 100 gives 3.33 each; the 0.01 left over makes the last
      // slot 3.34.
      const double share = vemoround(net / bases * (negative ? negative_part : positive_part), decimals, 0);
      (negative ? left_negative : left_positive) -= share;
      (negative ? last_negative : last_positive) = row_identity(buffer.data(), ops);
      (negative ? last_negative_slot : last_positive_slot) = slot;
      // Tested only after the share has been deducted and the slot noted, since an unchanged slot
      // still uses up its part and may be the last one.
      if (share == row->slot_nonrec[slot]) continue;
      row->slot_nonrec[slot] = share;
      row->slot_amount[slot] = net + share;
      vat_slot_bases(row, slot);
      changed = true;
    }
    if (changed) vat_document_row_changed(handle, ops->rewrite(handle, buffer.data()));
  }
  // The last slot is known only once all rows are read, and by then its row has left the buffer,
  // so it is looked up again. Slot -1 means no slot of that sign took a share.
  if (last_positive_slot >= 0 && vemoround(left_positive, decimals, 0) != 0)
    vat_nonrec_remainder(handle, document_key, last_positive.c_str(), last_positive_slot, left_positive, decimals,
                         ops);
  if (last_negative_slot >= 0 && vemoround(left_negative, decimals, 0) != 0)
    vat_nonrec_remainder(handle, document_key, last_negative.c_str(), last_negative_slot, left_negative, decimals,
                         ops);
}

void vat_nonrec_remainder(int handle, const char* document_key, const char* row_key, int slot, double remainder,
                          int decimals, const vat_doc_ops* ops) {
  vat_document_position(handle, document_key);
  vat_row_buffer buffer;
  vat_doc_row* row = buffer.row();
  // The rows are read afresh, so the remainder is added to the share the spread has just written.
  // Share and amount grow alike, which keeps the net.
  while (ops->read_next(handle, buffer.data(), document_key)) {
    if (row_identity(buffer.data(), ops) != row_key) continue;
    row->slot_nonrec[slot] = vemoround(row->slot_nonrec[slot] + remainder, decimals, 0);
    row->slot_amount[slot] = vemoround(row->slot_amount[slot] + remainder, decimals, 0);
    vat_slot_bases(row, slot);
    vat_document_row_changed(handle, ops->rewrite(handle, buffer.data()));
    return;
  }
  // Met while the rebuild's transaction holds the document: told once it is
  // over.
  tell_after_transaction_list("Can't find", {row_key}, row_not_found_shown);
}
