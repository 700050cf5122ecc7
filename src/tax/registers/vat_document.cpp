// VAT totals by code of a ledger document, the check of its VAT slots and
// their rebuild from the goods slots.
#include "src/tax/registers/vat_document.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tax/registers/vat_document_internal.h"

namespace {

// vat_document_check passes 2 instead; the code below compares only with this value, so a mode
// other than 1 leaves the document's rows as they are.
constexpr int rebuild_mode = 1;

bool supplier_codes_in_use() { return SysKeyYes("OPSUPPVAT", "10") != 0; }

// An empty result means the code has no linked code, and callers then leave out the second
// calculation.
std::string linked_supplier_code(const cevat_rec& row) { return field_text(row.replacement_code, 3); }

// A code that is not on file gives 0, the same as a real zero rate, so callers that divide by the
// result must test it first.
double rate_of(const std::string& code, int vat_handle) {
  cevat_rec row{};
  cevat_xstruct extension{};
  return vat_document_code(code.c_str(), vat_handle, &row, &extension) ? row.vat_rate : 0;
}

bool blank_field(const char* field, std::size_t width) { return field_text(field, width).empty(); }

// Slots are taken lowest first. The -1 of a full row makes vat_totals_write save that row and go
// on to the next one.
int free_slot(const vat_doc_row& row) {
  for (int slot = 0; slot < vat_document_slots; ++slot)
    if (!vat_slot_in_use(row, slot)) return slot;
  return -1;
}

// Without UsingDA0370 a kind starting with "C" is treated like any other kind, in the totals as
// well as in the report.
bool contra_kind(const char* kind) { return UsingDA0370() && kind && kind[0] == 'C'; }

}  // namespace

// One list serves the whole process, so only one document can be in work at a time.
// vat_totals_collect fills it, and vat_totals_report or vat_totals_write empties it. A std::list
// keeps the address of an entry valid while others are inserted, which the entry pointers in
// vat_total_add and vat_total_find rely on.
std::list<vat_total>& vat_totals_list() {
  static std::list<vat_total> list;
  return list;
}

// The key is padded to three characters, so "A" is looked up as "A" and two spaces. The error code
// is saved before the read and put back after it, so that a lookup in the middle of other file
// work does not change the status its caller may still test.
bool vat_document_code(const char* code, int vat_handle, cevat_rec* row, cevat_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  FXSelect(cevat_file, -1);
  const int status = *Geterrcode();
  const int found = FileReadx(cevat_file, 1, vat_handle >= 0 ? vat_handle : -1, "D", 1, key, 0, row, extension, 0,
                              sizeof *row, sizeof *extension);
  // Only a code that is not there is unknown: a table that fails ends the
  // run, and the document's open transaction with it.
  const bool known = file_row_or_stop(found, "cevat.m");
  *Geterrcode() = status;
  return known;
}

// The nominal alone decides. A slot with an amount but a blank nominal counts as free, is passed
// over in the totals and can be overwritten by vat_totals_write.
bool vat_slot_in_use(const vat_doc_row& row, int slot) {
  return !blank_field(row.slot_nominal[slot], sizeof row.slot_nominal[slot]);
}

void vat_document_position(int handle, const char* document_key) {
  // The document's key alone matches no row: the failed exact read places
  // the handle before the document's first row.
  const char* table = DBTableNamefd(handle);
  row_or_stop(dbi_read(handle, readmode::exact, document_key, 1, lockflag::none, nullptr, 0),
              table ? table : "VAT document rows");
}

void vat_document_row_changed(int handle, int status) {
  const char* table = DBTableNamefd(handle);
  row_changed(status, (std::string("VAT lines of ") + (table ? table : "the document")).c_str());
}

// Must run again after each change of a slot's amount or non-recoverable part, because the base
// values are stored and not derived on reading. With UsingDA0659 it converts by the global
// current_conversion, so vat_document_conversion has to have loaded the document's record
// beforehand.
void vat_slot_bases(vat_doc_row* row, int slot) {
  // A rate that is zero at nine decimals is taken as 1, which keeps the division below defined. An
  // amount of 120 at a rate of 1.25 becomes 96 in base currency.
  double rate = vemoround(row->exchange_rate, 9, 0);
  if (rate == 0) rate = 1;
  const bool base_currency = blank_field(row->currency, sizeof row->currency);
  // With the shared conversion in use the document's own record converts.
  const auto in_base = [&](double amount) {
    if (base_currency) return amount;
    return UsingDA0659() ? currency_convert(amount, &current_conversion, -5) : amount / rate;
  };
  row->slot_amount_base[slot] = in_base(row->slot_amount[slot]);
  row->slot_nonrec_base[slot] = in_base(row->slot_nonrec[slot]);
}

// A raw byte copy: the row's conversion field must hold at least the size of current_conversion,
// in the same layout.
void vat_document_conversion(const vat_doc_row& row) {
  if (UsingDA0659()) std::memcpy(&current_conversion, row.conversion, sizeof current_conversion);
}

// The result is not rounded; callers sum it first. With an option starting "NO" the amount is
// first reduced by its share of the discount: 200 with a discount of 50 on a total of 1000 becomes
// 190, and at a rate of 20 gives 38. Any other option, or a null one, taxes the full 200 and gives
// 40.
double vat_on_amount(double amount, double rate, double discount_total, double discount_amount,
                     const char* discount_option) {
  if (rate == 0) return 0;
  // The test of discount_total also guards the division below against zero.
  if (discount_option && std::strncmp(discount_option, "NO", 2) == 0 && vemoround(discount_total, 9, 0) != 0 &&
      vemoround(amount, 9, 0) != 0)
    amount -= (discount_amount / discount_total) * amount;
  return amount * rate / 100;
}

void vat_total_init(const char* code, vat_total* entry, int vat_handle, const char* default_nominal) {
  *entry = vat_total{};
  std::snprintf(entry->code, sizeof entry->code, "%.3s", code);
  cevat_rec row{};
  cevat_xstruct extension{};
  if (!vat_document_code(code, vat_handle, &row, &extension)) {
    // The nominal stays blank here, and vat_totals_write recognises an unknown code by that. With
    // a rate of 0 the goods would give a zero total, which is skipped before the message about the
    // missing code is reached.
    entry->rate = 1;
    return;
  }
  copy_text(entry->nominal, field_text(row.nominal_account, 16));
  entry->rate = row.vat_rate;
  if (!UsingDA0370()) return;
  entry->nonrec_pct = extension.non_recov_rate;
  cerrule_rec rule{};
  // The rule is stored only when it is found for the code. A filled rounding_rule is what switches
  // on the acc_ sums in vat_total_add.
  if (vat_rounding_rule(code, &rule, 0)) copy_text(entry->rounding_rule, field_text(extension.round_rule, 3));
  copy_text(entry->nominal_purchase, field_text(extension.pending_account, 16));
  copy_text(entry->nominal_other, field_text(extension.contra_account, 16));
  // A blank nominal falls back to the caller's default and, without one, to the code's own
  // nominal. Inside the loop the pointer has lost the array size, so nominal_other's size serves
  // both fields and they must be equally long.
  for (char* nominal : {entry->nominal_purchase, entry->nominal_other}) {
    if (nominal[0] != '\0') continue;
    std::snprintf(nominal, sizeof entry->nominal_other, "%.16s",
                  default_nominal && default_nominal[0] ? default_nominal : entry->nominal);
  }
  if (UsingDA0370And0361()) {
    copy_text(entry->contra_debit_nominal, field_text(extension.podebit, 16));
    copy_text(entry->contra_credit_nominal, field_text(extension.pocredit, 16));
  }
}

// Mode "N" searches from the front. Any other mode, null included, goes on after *entry, which is
// located by address and so must be set by the caller; this reaches further entries with the same
// code. On failure *entry becomes the last entry, or null for an empty list, so the return value
// must be tested before it is used.
int vat_total_find(const char* code, vat_total** entry, const char* mode) {
  auto& list = vat_totals_list();
  auto it = list.begin();
  if (!(mode && mode[0] == 'N')) {
    it = list.end();
    for (auto at = list.begin(); at != list.end(); ++at)
      if (&*at == *entry) it = std::next(at);
  }
  char wanted[4];
  std::snprintf(wanted, sizeof wanted, "%.3s", code);
  for (; it != list.end(); ++it) {
    if (std::strcmp(it->code, wanted) == 0) {
      *entry = &*it;
      return -1;
    }
  }
  *entry = list.empty() ? nullptr : &list.back();
  return 0;
}

// Adds one slot to the entry of its code, creating the entry on first use. VAT slots go into the
// posted sums and goods slots into the computed ones, and vat_totals_report later compares the
// two. nonrec_part receives the slot's unrounded non-recoverable VAT, or 0 where none is worked
// out.
int vat_total_add(const char* first_flag, const char* code, const char* slot_type, double amount, int decimals,
                  int vat_handle, double discount_total, double discount_amount, const char* discount_option,
                  int nonrec_flag, double slot_nonrec, double* nonrec_part, const char* default_nominal,
                  const char* kind, int mode) {
  if (nonrec_part) *nonrec_part = 0;
  auto& list = vat_totals_list();
  // Only the first slot of a document may carry "F"; on a later one it would drop the totals
  // gathered so far.
  if (first_flag && first_flag[0] == 'F') list.clear();
  vat_total* entry = nullptr;
  if (!vat_total_find(code, &entry, "N")) {
    vat_total fresh{};
    vat_total_init(code, &fresh, vat_handle, default_nominal);
    list.push_back(fresh);
    entry = &list.back();
  }
  const bool extended = UsingDA0370() != 0;
  const char type = slot_type ? slot_type[0] : ' ';
  if (type == 'V') {
    double posted = amount;
    cevat_rec row{};
    cevat_xstruct extension{};
    if (supplier_codes_in_use() && UsingDA0691() && vat_document_code(code, vat_handle, &row, &extension)) {
      const std::string linked = linked_supplier_code(row);
      const double linked_rate = linked.empty() ? 0 : rate_of(linked, vat_handle);
      // Reverses the scaling that vat_totals_collect applies when UsingDA0483 is off: at a linked
      // rate of 20 a slot of 100 arrives as 20, and 100 / 20 * 20 gives 100 again.
      if (linked_rate != 0) posted = 100 / linked_rate * amount;
    }
    // For contra kinds the two signs are kept apart, because they would cancel out in one sum. The
    // report expects the positive side to equal the computed VAT and the negative side to be its
    // opposite.
    if (contra_kind(kind) && vemoround(amount, 6, 0) < 0)
      entry->contra_negative += amount;
    else
      entry->posted_vat += contra_kind(kind) ? amount : posted;
    if (extended) entry->nonrec_posted += slot_nonrec;
    return -1;
  }
  // Without the extension every slot type other than "V" is taxed as goods; with it only "G" is,
  // so the "C" and "D" slots add nothing.
  if (!extended) {
    entry->computed_vat += vat_on_amount(amount, entry->rate, discount_total, discount_amount, discount_option);
    return -1;
  }
  if (type != 'G') return -1;
  // A goods amount already contains its non-recoverable VAT, which must not be taxed again: 110
  // with 10 non-recoverable is taxed on 100.
  const double base = nonrec_flag ? vemoround(amount - slot_nonrec, decimals, 0) : amount;
  double vat = vat_on_amount(base, entry->rate, discount_total, discount_amount, discount_option);
  double part = 0;
  if (nonrec_flag) {
    // These sums stay unrounded except for the bases, and are split by the sign of the base. A
    // negative base adds to the overall sums and to acc_base_neg only.
    if (entry->rounding_rule[0] != '\0') {
      const double recoverable = vat - vat * entry->nonrec_pct / 100;
      entry->acc_recoverable_all += recoverable;
      entry->acc_vat_all += vat;
      if (base > 0) {
        entry->acc_recoverable_pos += recoverable;
        entry->acc_vat_pos += vat;
        entry->acc_base_pos += vemoround(base, decimals, 0);
      } else {
        entry->acc_base_neg += vemoround(base, decimals, 0);
      }
    }
    // At a rate of 20 and 50 percent non-recoverable, a base of 100 gives VAT of 20: 10 goes to
    // nonrec_vat and the remaining 10 to computed_vat.
    part = entry->nonrec_pct / 100 * vat;
    if (nonrec_part) *nonrec_part = part;
    vat -= part;
    entry->nonrec_vat += part;
  }
  entry->computed_vat += vat;
  // The non-recoverable part is also carried by a debit and a credit companion that cancel each
  // other out. With a part of 10 the debit gets 10 computed and -10 non-recoverable, the credit
  // -10 and 10. Posted and computed move together, so their difference stays the same.
  if (UsingDA0370And0361() && entry->contra_debit_nominal[0] != '\0' && mode == rebuild_mode) {
    vat_total* debit = entry;
    vat_total_split(&debit, entry->contra_debit_nominal, "D");
    debit->computed_vat += part;
    debit->posted_vat += part;
    debit->nonrec_posted -= part;
    debit->nonrec_vat -= part;
    vat_total* credit = debit;
    vat_total_split(&credit, entry->contra_credit_nominal, "C");
    credit->computed_vat -= part;
    credit->posted_vat -= part;
    credit->nonrec_posted += part;
    credit->nonrec_vat += part;
  }
  return -1;
}

// Clearing the nominal is what frees the slot; the other fields are cleared so that nothing of the
// old line is left when the slot is filled again.
void vat_slot_clear(vat_doc_row* row, int slot) {
  std::memset(row->slot_nominal[slot], 0, sizeof row->slot_nominal[slot]);
  std::memset(row->slot_text[slot], 0, sizeof row->slot_text[slot]);
  std::memset(row->slot_type[slot], 0, sizeof row->slot_type[slot]);
  std::memset(row->slot_vat_code[slot], 0, sizeof row->slot_vat_code[slot]);
  std::memset(row->slot_text2[slot], 0, sizeof row->slot_text2[slot]);
  std::memset(row->slot_text3[slot], 0, sizeof row->slot_text3[slot]);
  row->slot_amount[slot] = row->slot_amount_base[slot] = 0;
  row->slot_rate[slot] = row->slot_nonrec[slot] = row->slot_nonrec_base[slot] = row->slot_gross[slot] = 0;
}

void vat_slots_clear(vat_doc_row* row) {
  for (int slot = 0; slot < vat_document_slots; ++slot) vat_slot_clear(row, slot);
}

// Reads the document's rows once and builds the totals by code. In rebuild mode only goods slots
// are counted, the "V", "C" and "D" slots are cleared and each row is rewritten, which makes room
// for vat_totals_write. In any other mode all used slots are counted and no row is rewritten here.
void vat_totals_collect(int handle, int decimals, int vat_handle, int mode, const char* document_key,
                        double discount_total, double discount_amount, const char* discount_option, int nonrec_flag,
                        int base_decimals, const char* rounding_mode, const char* default_nominal,
                        const char* kind, const vat_doc_ops* ops) {
  vat_document_position(handle, document_key);
  // Keeps a copy of the last row read for the rounding after the loop; for a document without rows
  // it stays filled with zeros.
  std::vector<char> last_row(vat_document_row_size);
  const char* flag = "F";
  vat_totals_list().clear();
  std::vector<char> buffer(vat_document_row_size);
  vat_doc_row* row = reinterpret_cast<vat_doc_row*>(buffer.data());
  const bool supplier_codes = supplier_codes_in_use();
  while (ops->read_next(handle, buffer.data(), document_key)) {
    // Has to come before the slots are handled, since vat_slot_bases converts with the record
    // loaded here.
    vat_document_conversion(*row);
    for (int slot = 0; slot < vat_document_slots; ++slot) {
      if (!vat_slot_in_use(*row, slot)) continue;
      const char type = row->slot_type[slot][0];
      // Taken as a copy, so it does not depend on the slot, which may be cleared further down.
      const std::string code = field_text(row->slot_vat_code[slot], 4);
      if (mode != rebuild_mode || type == 'G') {
        double amount = row->slot_amount[slot];
        cevat_rec vat{};
        cevat_xstruct extension{};
        const bool known = vat_document_code(code.c_str(), vat_handle, &vat, &extension);
        const std::string linked = known ? linked_supplier_code(vat) : "";
        if (UsingDA0483()) {
          // With UsingDA0483 the linked rate is not applied to the amount at all; goods of a code
          // with vat_type "C" count with their gross instead.
          if (type == 'G' && known && extension.vat_type[0] == 'C') amount = row->slot_gross[slot];
        } else if (supplier_codes && UsingDA0691() && !linked.empty()) {
          // Goods of 100 with a linked rate of 20 count as 20 under their own code.
          amount = rate_of(linked, vat_handle) / 100 * amount;
        }
        double nonrec = 0, linked_nonrec = 0;
        vat_total_add(flag, code.c_str(), row->slot_type[slot], amount, decimals, vat_handle, discount_total,
                      discount_amount, discount_option, nonrec_flag, row->slot_nonrec[slot], &nonrec,
                      default_nominal, kind, mode);
        // Set outside the row loop's scope, so the totals run on over all rows of the document.
        flag = "C";
        // The same goods are counted a second time under the linked code, with the slot's own
        // amount and not the scaled one.
        if (supplier_codes && type == 'G' && !linked.empty())
          vat_total_add(flag, linked.c_str(), row->slot_type[slot], row->slot_amount[slot], decimals, vat_handle,
                        discount_total, discount_amount, discount_option, nonrec_flag, row->slot_nonrec[slot],
                        &linked_nonrec, default_nominal, kind, mode);
        // The goods slot carries its non-recoverable VAT in its amount.
        if (UsingDA0370() && mode == rebuild_mode && nonrec_flag && type == 'G') {
          const double parts = nonrec + linked_nonrec;
          // Only the change in non-recoverable VAT is added: a slot of 110 containing 10 becomes
          // 112 when the new part is 12. The amount must be set before slot_nonrec, whose old
          // value it needs, and the base values after both.
          row->slot_amount[slot] += vemoround(parts - row->slot_nonrec[slot], decimals, 0);
          row->slot_nonrec[slot] = vemoround(parts, decimals, 0);
          vat_slot_bases(row, slot);
        }
      }
      // Runs after the counting above and outside its condition, because in rebuild mode these
      // slot types are not counted but must still go.
      if (mode == rebuild_mode && (type == 'C' || type == 'D' || type == 'V')) vat_slot_clear(row, slot);
    }
    if (mode == rebuild_mode) vat_document_row_changed(handle, ops->rewrite(handle, buffer.data()));
    last_row = buffer;
  }
  if (!UsingDA0370()) return;
  // Rounding needs the sums of the whole document, so it waits until the last row is read.
  vat_totals_round(reinterpret_cast<vat_doc_row*>(last_row.data()), handle, decimals, mode, nonrec_flag,
                   base_decimals, rounding_mode, document_key, ops);
  if (!contra_kind(kind) || mode != rebuild_mode) return;
  auto& list = vat_totals_list();
  for (auto it = list.begin(); it != list.end(); ++it) {
    vat_total twin{};
    vat_total_contra_copy(&twin, &*it);
    // Moving the iterator onto the new twin makes the loop's step pass over it. Otherwise each
    // twin would get a twin of its own and the loop would not end.
    it = list.insert(std::next(it), twin);
  }
}

// Shows a popup for a code whose posted and computed sums differ and empties the list, so the
// totals cannot be used afterwards. The result is -1 when nothing was shown, else 0.
int vat_totals_report(int decimals, int nonrec_flag, const char* kind) {
  bool shown = false;
  const std::string press = fmsg("press_return", 0);
  auto amount = [&](double value, int width) {
    char text[48];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return std::string(text);
  };
  for (vat_total& entry : vat_totals_list()) {
    // The computed VAT is rounded only here, after summing: 20.004 at two decimals agrees with a
    // posted 20.00, while a posted 20.01 is reported.
    entry.computed_vat = vemoround(entry.computed_vat, decimals, 0);
    if (!contra_kind(kind)) {
      if (vemoround(entry.posted_vat - entry.computed_vat, 6, 0) != 0) {
        const std::string title = fmsg("vat_check_incorrect", entry.code, 0);
        const std::string amounts =
            fmsg("vat_check_amts", amount(entry.posted_vat, 10).c_str(), amount(entry.computed_vat, 10).c_str(), 0);
        poplist(title.c_str(), amounts.c_str(), press.c_str(), nullptr);
        shown = true;
      }
    } else if (vemoround(entry.posted_vat - entry.computed_vat, 6, 0) != 0 ||
               vemoround(entry.contra_negative + entry.computed_vat, 6, 0) != 0) {
      const std::string title = fmsg("contra_vat_incorrect", entry.code, 0);
      const std::string amounts =
          fmsg("vat_contra_amts", amount(entry.posted_vat, 20).c_str(), amount(entry.computed_vat, 20).c_str(),
               amount(entry.contra_negative, 20).c_str(), 0);
      poplist(title.c_str(), amounts.c_str(), press.c_str(), nullptr);
      shown = true;
    }
    if (UsingDA0370() && nonrec_flag && !shown && vemoround(entry.nonrec_posted - entry.nonrec_vat, 6, 0) != 0) {
      const std::string title = fmsg("non_rec_check_fail", entry.code, 0);
      const std::string amounts = fmsg("non_rec_check_amts", amount(entry.nonrec_posted, 20).c_str(),
                                       amount(entry.nonrec_vat, 20).c_str(), 0);
      poplist(title.c_str(), amounts.c_str(), press.c_str(), nullptr);
      shown = true;
    }
  }
  vat_totals_list().clear();
  if (shown) return 0;
  fpopmsg("vat_check_success", 0);
  return -1;
}

// Hands the entries over in list order, so a contra twin comes directly after its original. On an
// empty list it returns 0 and leaves the result as it was. The copies take the size of the
// result's fields, so the entry's fields must be at least as long.
int vat_total_pop(vat_total_result* result) {
  auto& list = vat_totals_list();
  if (list.empty()) return 0;
  const vat_total& entry = list.front();
  *result = vat_total_result{};
  std::memcpy(result->code, entry.code, sizeof result->code);
  std::memcpy(result->nominal, entry.nominal, sizeof result->nominal);
  result->computed_vat = entry.computed_vat;
  result->rate = entry.rate;
  result->nonrec_vat = entry.nonrec_vat;
  result->computed_vat_base = entry.computed_vat_base;
  std::memcpy(result->nominal_purchase, entry.nominal_purchase, sizeof result->nominal_purchase);
  std::memcpy(result->nominal_other, entry.nominal_other, sizeof result->nominal_other);
  std::memcpy(result->contra_debit_nominal, entry.contra_debit_nominal, sizeof result->contra_debit_nominal);
  std::memcpy(result->contra_credit_nominal, entry.contra_credit_nominal, sizeof result->contra_credit_nominal);
  // Must stay after the copying, since entry refers to the element removed here.
  list.pop_front();
  return -1;
}

// Overwrites whatever the slot held. The row's currency and exchange rate must already be set,
// because the base amounts are worked out from them.
void vat_slot_fill(vat_doc_row* row, const vat_total_result* result, int slot, const char* nominal_prefix,
                   const char* kind, int decimals) {
  vat_slot_clear(row, slot);
  const bool extended = UsingDA0370() != 0;
  const char* nominal = extended && kind && kind[0] == 'P' ? result->nominal_purchase : result->nominal;
  std::snprintf(row->slot_nominal[slot], sizeof row->slot_nominal[slot], "%.16s", nominal);
  // The prefix replaces the first character and is not put in front: "4000" with prefix "X"
  // becomes "X000". An empty nominal is left alone, or the prefix alone would make the slot count
  // as in use.
  if (nominal_prefix && nominal_prefix[0] != '\0' && nominal_prefix[0] != ' ' && row->slot_nominal[slot][0])
    row->slot_nominal[slot][0] = nominal_prefix[0];
  char type = 'V';
  if (UsingDA0370And0361()) {
    // The companion entries carry the marks "D" and "C" in these fields; a
    // code's own contra nominals are account codes.
    if (std::strcmp(result->contra_debit_nominal, "D") == 0)
      type = 'D';
    else if (std::strcmp(result->contra_credit_nominal, "C") == 0)
      type = 'C';
  }
  row->slot_type[slot][0] = type;
  std::snprintf(row->slot_vat_code[slot], sizeof row->slot_vat_code[slot], "%.3s", result->code);
  row->slot_amount[slot] = vemoround(result->computed_vat, decimals, 0);
  row->slot_rate[slot] = result->rate;
  if (extended) row->slot_nonrec[slot] = result->nonrec_vat;
  vat_slot_bases(row, slot);
  if (!extended) row->slot_nonrec_base[slot] = 0;
  cerrule_rec rule{};
  // For a code with a rounding rule the base amount comes from the totals and replaces the one
  // just converted, so this has to follow vat_slot_bases.
  if (extended && vat_rounding_rule(result->code, &rule, 0) && rule.round_rule[0] != '\0')
    row->slot_amount_base[slot] = result->computed_vat_base;
}

// Puts the collected totals into free slots, first in the document's existing rows and then in new
// ones, and leaves the list empty. The buffer always holds one row not yet saved; existing tells
// whether it must be rewritten or inserted.
void vat_totals_write(int handle, const char* nominal_prefix, const char* document_key,
                      const char* /*default_nominal*/, const vat_doc_ops* ops, int decimals, const char* kind) {
  vat_document_position(handle, document_key);
  std::vector<char> buffer(vat_document_row_size);
  vat_doc_row* row = reinterpret_cast<vat_doc_row*>(buffer.data());
  bool existing = ops->read_next(handle, buffer.data(), document_key) != 0;
  // A new row takes its key and its other fields from an existing one, so without any row there is
  // nothing to build on and the totals are dropped.
  if (!existing) {
    vat_totals_list().clear();
    return;
  }
  char key_part[121] = "";
  int line_number = 0;
  ops->key_part(buffer.data(), key_part);
  ops->line_number(buffer.data(), &line_number);
  vat_total_result result{};
  while (vat_total_pop(&result)) {
    // A zero VAT total still gets a slot when it has non-recoverable VAT and UsingDA0370 is on.
    if (vemoround(result.computed_vat, 6, 0) == 0 && (!UsingDA0370() || vemoround(result.nonrec_vat, 6, 0) == 0))
      continue;
    // A code not on file has no nominal: its slot would not count as in use.
    if (result.nominal[0] == '\0') {
      tell_after_transaction("vat_code_missing", result.code, 0);
      continue;
    }
    int slot = free_slot(*row);
    // Saves the full row before the buffer is used again, then tries the next one. It repeats
    // because that row may be full as well.
    while (slot < 0) {
      if (existing) {
        vat_document_row_changed(handle, ops->rewrite(handle, buffer.data()));
        existing = ops->read_next(handle, buffer.data(), document_key) != 0;
      } else {
        vat_document_row_changed(handle, ops->write(handle, buffer.data(), document_key));
      }
      if (existing) {
        ops->line_number(buffer.data(), &line_number);
      } else {
        vat_slots_clear(row);
        ops->set_key(buffer.data(), key_part, ++line_number);
      }
      slot = free_slot(*row);
    }
    vat_slot_fill(row, &result, slot, nominal_prefix, kind, decimals);
  }
  // Saves the row still in the buffer. A new row is begun only when a total is waiting for a slot,
  // so no empty row is inserted here.
  if (existing)
    vat_document_row_changed(handle, ops->rewrite(handle, buffer.data()));
  else
    vat_document_row_changed(handle, ops->write(handle, buffer.data(), document_key));
}

// The outcome appears only on the screen: the result is 0 whether the totals agree or not.
int vat_document_check(int handle, int decimals, int vat_handle, const char* document_key, double discount_total,
                       double discount_amount, const char* discount_option, int nonrec_flag, int base_decimals,
                       const char* rounding_mode, const char* kind, const char* default_nominal,
                       const vat_doc_ops* ops) {
  vat_totals_collect(handle, decimals, vat_handle, 2, document_key, discount_total, discount_amount,
                     discount_option, nonrec_flag, base_decimals, rounding_mode, default_nominal, kind, ops);
  vat_totals_report(decimals, nonrec_flag, kind);
  return 0;
}

// The order matters: collecting fills the list and clears the old VAT slots, and writing uses
// both. In between the stored document has no VAT slots, so the two steps belong in one
// transaction.
int vat_document_rebuild(int handle, int decimals, int vat_handle, const char* nominal_prefix,
                         const char* document_key, double discount_total, double discount_amount,
                         const char* discount_option, int nonrec_flag, int base_decimals, const char* rounding_mode,
                         const char* default_nominal, const char* kind, const vat_doc_ops* ops) {
  vat_totals_collect(handle, decimals, vat_handle, rebuild_mode, document_key, discount_total, discount_amount,
                     discount_option, nonrec_flag, base_decimals, rounding_mode, default_nominal, kind, ops);
  vat_totals_write(handle, nominal_prefix, document_key, default_nominal, ops, decimals, kind);
  return 0;
}

// An inclusive code at a rate of 20 turns 100 into 120. An unknown code or one not marked
// inclusive returns the amount unchanged, and the result is not rounded.
double gross_up_if_inclusive(double amount, const char* vat_code) {
  cevat_rec row{};
  cevat_xstruct extension{};
  if (!vat_document_code(vat_code, -1, &row, &extension) || (extension.inclusive[0] != 'y' && extension.inclusive[0] != 'Y'))
    return amount;
  return amount + amount * row.vat_rate / 100;
}

// Takes the VAT back out of a gross amount: 120 at a rate of 20 gives 120 - 120 * 100 / 120 = 20.
// It returns 0 in the cases where gross_up_if_inclusive adds nothing for want of an inclusive
// code.
double vat_in_gross(double amount, const char* vat_code) {
  cevat_rec row{};
  cevat_xstruct extension{};
  if (!vat_document_code(vat_code, -1, &row, &extension) || (extension.inclusive[0] != 'y' && extension.inclusive[0] != 'Y'))
    return 0;
  return amount - amount * 100 / (100 + row.vat_rate);
}
