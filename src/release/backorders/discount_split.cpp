// The stored discounts of an order divided between it and its back order.
// Of a repository row: the first amount is its quantity (or amount) shared
// out, the second the discount value, the third the per-unit amount times
// the first, the fourth the value the discount applies to.
#include "src/release/backorders/discount_split.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/discounts/charges/order_discounts.h"
#include "src/discounts/charges/section_charge_rows.h"
#include "src/discounts/line_history.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/release/backorders/back_order_comments.h"
#include "src/release/backorders/back_order_ec.h"
#include "src/release/backorders/back_order_line_rows.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/release/backorders/back_order_side_tables.h"
#include "src/release/backorders/back_order_stock.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Divides stored discount rows between a source order and its back order, at line level and at
// order level. Both levels read an entity's rows into a vector, then rewrite, erase or copy them
// one by one; stored rows are changed under a lock, and failures are reported to the open
// document. Percentage rows of a line are divided by value and its other rows by a quantity
// carried from row to row. Order rows follow stored shares or else the ratio of the values.
// Free-of-charge rows move whole, together with their order line.
constexpr int discount_split_write_instance = 2;
constexpr int amount_decimals = 6;
// The 54 characters are the 10 of the prefix, 40 for the entity padded with blanks, and 4 for the
// sequence.
constexpr std::size_t key1_length = 54;
constexpr std::size_t prefix_length = 10;  // active flag, class, qualifier
// Five characters of qualifier and 40 of entity come before the scheme, hence 45.
constexpr std::size_t scheme_offset = 45;  // in key 3, after qualifier and entity
constexpr int share_by_scheme = 2;         // opheadsc.m: scheme, order, line, sequence

bool is_type(const cgrepos_rec& row, const char* type) { return std::strncmp(row.chg_type, type, 3) == 0; }

// The rows of an entity in key order (read first, changed afterwards). A
// walk ended by a failed table fails the document.
std::vector<cgrepos_rec> discount_rows(const std::string& entity) {
  std::vector<cgrepos_rec> rows;
  cgrepos_rec row{};
  for (int first = 1; CGRepReadNext(cgrepos_scan_instance, 'Y', "DISC", "OPORD", entity.c_str(), &row, &first);)
    rows.push_back(row);
  // Running out of rows also leaves a negative code, which is the normal end. After any other
  // failure the rows read so far are still returned, with the document marked failed.
  if (*Geterrcode() < 0 && !dbstatus::no_row(*Geterrcode()))
    document_failed("the discounts of " + trimmed_right(entity) + " could not be read");
  return rows;
}

// The stored row of the row's key read under lock (waited for while another
// user holds it), changed, and unlocked. False when it failed (the document
// failed).
bool change_stored_row(const cgrepos_rec& row, const char* change_name, const std::function<int()>& change) {
  const std::string key_text(row.repos_key1, strnlen(row.repos_key1, key1_length));
  cgrepos_rec stored{};
  const int status = read_while_held({"record_locked", trimmed_right(key_text), "discount " + key_text, true}, [&] {
    // The read may be tried several times, so the buffer is filled anew for each try, whatever the
    // last one left in it.
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    (void)FileRead(cgrepos_file, discount_split_write_instance, "D", 1, key, lockflag::lock, &stored, 0);  // the status code tells
    return *Geterrcode();
  });
  // Nothing was read under lock here, so the change is not attempted.
  if (status < 0) return document_failed("discount " + trimmed_right(key_text) + " could not be read");
  const bool done = change() != 0;
  // The unlock comes before the result is looked at, so a failed change does not keep the row
  // locked.
  FileUnlock(cgrepos_file, discount_split_write_instance);
  return done || document_failed("discount " + trimmed_right(key_text) + " could not be " + change_name);
}

bool rewrite_row(const cgrepos_rec& row) {
  // The caller's row replaces the stored one whole; the copy read under lock only makes the record
  // current at this instance. The row's key 1 must therefore still be the stored one.
  return change_stored_row(row, "rewritten", [&] { return FileRewrite(cgrepos_file, discount_split_write_instance, &row); });
}

bool erase_row(const cgrepos_rec& row) {
  // The delete names no key: it takes the record that the locked read made current at this
  // instance.
  return change_stored_row(row, "erased", [&] { return FileDelete(cgrepos_file, discount_split_write_instance); });
}

// Writes the row under another entity with the next free sequence there,
// its scheme reference rebuilt for that entity.
bool write_for_entity(cgrepos_rec row, const std::string& entity) {
  // The row came in by value, so the caller's own row keeps its old key and can still be rewritten
  // or erased.
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%.*s%-40.40s", static_cast<int>(prefix_length), row.repos_key1,
                entity.c_str());
  const int sequence = CGRepNextSequence(prefix, discount_split_write_instance);
  if (sequence < 0) return document_failed("no discount could be numbered for " + trimmed_right(entity));
  // The first 50 characters are fixed by the prefix, and the copy below takes 54, so the sequence
  // text has to supply the last four.
  const std::string key = std::string(prefix, 50) + CGRepSequenceText(sequence);
  std::memcpy(row.repos_key1, key.c_str(), key1_length);
  row.repos_key1[key1_length] = '\0';
  // Scheme and qualifier are copied out first, because the print below overwrites the key 3 they
  // are read from.
  const std::string scheme(row.repos_key3 + scheme_offset, 4);
  const std::string qualifier(row.repos_key3, 5);
  std::snprintf(row.repos_key3, sizeof row.repos_key3, "%s",
                CGEntitySchemeKey(qualifier.c_str(), entity.c_str(), scheme.c_str()));
  return FileWrite(cgrepos_file, discount_split_write_instance, &row, 0) ||
         document_failed("a discount of " + trimmed_right(entity) + " could not be written");
}

void set_amount_text(cgrepos_rec* row, double amount) {
  // The text is right-aligned in 20 characters: 12.5 becomes "12.500000" after 11 blanks, which
  // atof skips when the amount is read back.
  std::snprintf(row->rateval, sizeof row->rateval, "%20.*f", amount_decimals, amount);
}

// The source keeps `keep` of the first, third and fourth amounts (first and
// fourth rounded); the back-order row gets the rest.
void divide_row(cgrepos_rec* source, cgrepos_rec* back, double keep, int decimals, double* running_total) {
  // The back-order part is worked out before the source changes, and as a difference, so that both
  // parts add up to the old amount: 100 with two thirds kept at two decimals gives 66.67 and
  // 33.33.
  back->baseval = source->baseval - vemoround(source->baseval * keep, decimals, 0);
  back->basecurrval = source->basecurrval * (1 - keep);
  back->trancurrval = source->trancurrval - vemoround(source->trancurrval * keep, decimals, 0);
  source->baseval = vemoround(source->baseval * keep, decimals, 0);
  source->basecurrval *= keep;
  source->trancurrval = vemoround(source->trancurrval * keep, decimals, 0);
  if (running_total) *running_total += source->trancurrval;
}

// Divides one row by quantity: `remaining` is what is still to be shared
// out of the quantity that stays in the source.
void split_by_quantity(cgrepos_rec* row, const line_discount_split& split, double* remaining, double* running_total,
                       bool write) {
  // The entity of a line is its order number and line number read as one run of characters
  // starting at order_no.
  const std::string back_entity = field_text_untrimmed(split.back_line->order_no, opdet_key_length);
  cgrepos_rec back = *row;
  const double per_unit = std::atof(row->rateval);
  // Here whole rows are used up in key order. With 7 to keep and rows of 5, 4 and 3, the first
  // stays, the second is divided into 2 and 2, and the third moves whole.
  if (split.discount_base != 0 || split.quantity_before == 0 || *remaining <= 0) {
    if (*remaining > 0 && row->baseval <= *remaining) {
      *remaining -= row->baseval;
      return;
    }
    // This row straddles the boundary: the source keeps just what is still to be shared out, and
    // the charge value of each part is the per-unit amount times its own quantity.
    if (*remaining > 0) {
      const double kept = *remaining;
      const double share = row->baseval == 0 ? 0 : kept / row->baseval;
      back.baseval = row->baseval - kept;
      back.chg_value = per_unit * back.baseval;
      back.basecurrval = row->basecurrval * (1 - share);
      row->baseval = kept;
      row->chg_value = per_unit * kept;
      row->basecurrval *= share;
      rewrite_row(*row);
      write_for_entity(back, back_entity);
      *remaining = 0;
      return;
    }
    // Nothing is left to keep, so the row leaves the source and goes to the back order with its
    // amounts unchanged.
    erase_row(*row);
    write_for_entity(back, back_entity);
    return;
  }
  // With 10 before and 6 to keep the factor is 0.6. This row takes all of the remaining quantity,
  // so later rows of the same reference find none left and move whole.
  const double keep = *remaining / split.quantity_before;
  back.baseval = row->baseval - *remaining;
  back.basecurrval = row->basecurrval * (1 - keep);
  back.trancurrval = row->trancurrval - vemoround(row->trancurrval * keep, split.decimals, 0);
  row->baseval = *remaining;
  row->basecurrval *= keep;
  row->trancurrval = vemoround(row->trancurrval * keep, split.decimals, 0);
  if (running_total) *running_total += row->trancurrval;
  if (write) rewrite_row(*row);
  write_for_entity(back, back_entity);
  *remaining = 0;
}

// The last row of an entity gets the difference between the value it
// should show and the total of the fourth amounts.
void correct_last_row(const std::string& entity, double target, double total) {
  // The rows are read again because the split has rewritten them since. With a target of 100.00
  // and a total of 99.99, the last row gains 0.01.
  const std::vector<cgrepos_rec> rows = discount_rows(entity);
  if (rows.empty() || total == 0) return;
  cgrepos_rec last = rows.back();
  last.trancurrval += target - total;
  (void)rewrite_row(last);  // a failure fails the document
}

// The share rows of the scheme in the order (key 2), read first.
std::vector<opheadsc_rec> share_rows(const std::string& scheme, const std::string& order) {
  std::vector<opheadsc_rec> rows;
  char prefix[16], key[121] = {};
  std::snprintf(prefix, sizeof prefix, "%-4.4s%-10.10s", scheme.c_str(), order.c_str());
  std::snprintf(key, sizeof key, "%s", prefix);
  opheadsc_rec row{};
  int found = FileReadFrom(opheadsc_file, 1, share_by_scheme, key, &row);
  // The 14 characters compared are scheme and order together; the first row with another pair ends
  // the walk.
  for (; found && std::strncmp(row.scheme_code, prefix, 14) == 0;
       found = FileRead(opheadsc_file, 1, "N", share_by_scheme, key, 0, &row, 0))
    rows.push_back(row);
  // A walk stopped by a row of another scheme or order is complete; only one that found no further
  // row has its status checked.
  if (!found && !no_row_of(opheadsc_file, 1))
    document_failed(std::string("the discount shares of ") + prefix + " could not be read");
  return rows;
}

// Divides an order-level row by the moved part of its scheme's share rows;
// the back order's part of the discount value.
double split_by_share(const std::vector<opheadsc_rec>& shares, cgrepos_rec* row, int numbering,
                      const std::string& back_entity) {
  double total = 0, moved = 0;
  for (const opheadsc_rec& share : shares) {
    total += share.line_value;
    moved += share.moved_value;
    char key[121];
    std::snprintf(key, sizeof key, "%.23s", share.scheme_code);
    const std::string shown = key;
    opheadsc_rec stored{};
    const int status = read_while_held({"record_locked", shown, "discount share " + shown, true}, [&] {
      std::snprintf(key, sizeof key, "%s", shown.c_str());
      (void)FileRead(opheadsc_file, discount_split_write_instance, "D", 1, key, lockflag::lock, &stored, 0);  // the status code tells
      return *Geterrcode();
    });
    // A share row that has gone since it was listed is passed over; its values are already in both
    // sums, so the ratio does not change.
    if (status < 0 && no_row_of(opheadsc_file, discount_split_write_instance)) continue;
    if (status < 0) {
      document_failed("discount share " + shown + " could not be read");
      // The 0 still counts as an answer for the caller, which goes on to the next row and does not
      // divide this one by value.
      return 0;
    }
    bool done;
    // The choice rests on the row just read under lock, not on the earlier copy.
    if (stored.moved_value != 0) {
      stored.moved_value = 0;
      done = FileRewrite(opheadsc_file, discount_split_write_instance, &stored) != 0;
    } else {
      done = FileDelete(opheadsc_file, discount_split_write_instance) != 0;
    }
    FileUnlock(opheadsc_file, discount_split_write_instance);
    if (!done) {
      document_failed("discount share " + shown + " could not be changed");
      return 0;
    }
  }
  // Shares that add up to nothing give no ratio, so the discount row stays whole with the source.
  if (total == 0) return 0;
  cgrepos_rec back = *row;
  // Line values of 60 and 40 with 20 and 10 moved give 30 / 100 = 0.3: of a charge of 50, the back
  // order gets 15 and the source keeps 35.
  const double share = moved / total;
  back.baseval = row->baseval * share;
  back.chg_value = row->chg_value * share;
  back.basecurrval = row->basecurrval * share;
  back.trancurrval = row->trancurrval * share;
  row->baseval -= back.baseval;
  row->chg_value -= back.chg_value;
  row->basecurrval -= back.basecurrval;
  row->trancurrval -= back.trancurrval;
  // An "AMT" row carries its amount as text in rateval, so that is divided too; other types keep
  // the same rate text on both sides.
  if (is_type(*row, "AMT")) {
    const double amount = std::atof(row->rateval);
    set_amount_text(&back, amount * share);
    set_amount_text(row, amount - amount * share);
  }
  rewrite_row(*row);
  // With a numbering of 0 the source row is still reduced and the moved value still returned, but
  // no back-order row is written.
  if (numbering != 0) write_for_entity(back, back_entity);
  return back.chg_value;
}

}  // namespace

// No value means that the scheme has no share rows in this order, and the caller then divides by
// value; a returned 0 means that shares exist but moved nothing.
std::optional<double> back_order_discount_split(const std::string& scheme, cgrepos_rec* row, int numbering,
                                                const std::string& source_entity, const std::string& back_entity) {
  const std::vector<opheadsc_rec> shares = share_rows(scheme, source_entity);
  if (shares.empty()) return std::nullopt;
  return split_by_share(shares, row, numbering, back_entity);
}

void split_by_value(cgrepos_rec* row, const line_discount_split& split, double* running_total, bool write) {
  const opdet_rec& line = *split.back_line;
  const std::string back_entity = field_text_untrimmed(line.order_no, opdet_key_length);
  cgrepos_rec back = *row;
  if (split.discount_base != 0 || split.quantity_before == 0 || line.qty_ordered == 0) {
    // The moved line accounts for the whole base once both are rounded, so the row moves whole and
    // no empty row stays behind.
    if (vemoround(split.discount_base, split.decimals, 0) == vemoround(line.value, split.decimals, 0)) {
      erase_row(*row);
      write_for_entity(back, back_entity);
      return;
    }
    // A base of zero cannot be divided by; the row stays with the source.
    if (split.discount_base == 0) return;
    // A line value of 25 on a base of 100 leaves 0.75 with the source. No running total is kept,
    // since the last rows are not corrected when there is a discount base.
    divide_row(row, &back, 1 - line.value / split.discount_base, split.decimals, nullptr);
    rewrite_row(*row);
    write_for_entity(back, back_entity);
    return;
  }
  // With 10 before and 4 on the back-order line the source keeps 0.6, so a first amount of 200
  // becomes 120 and 80.
  const double keep = (split.quantity_before - line.qty_ordered) / split.quantity_before;
  divide_row(row, &back, keep, split.decimals, running_total);
  // When `write` is false the reduced source row is handed back only through the pointer. This
  // holds on this path alone: the one above rewrites or erases regardless.
  if (write) rewrite_row(*row);
  write_for_entity(back, back_entity);
}

void split_line_discounts(const line_discount_split& split) {
  // The key is taken at its fixed length, so source_key must hold that many characters.
  const std::string source_entity(split.source_key, opdet_key_length);
  const std::string back_entity = field_text_untrimmed(split.back_line->order_no, opdet_key_length);
  double running_total = 0, remaining = 0;
  // None before the first row shared by quantity: an empty reference (as the
  // charge calculation leaves it) starts its share like any other.
  std::optional<std::string> reference;
  for (cgrepos_rec row : discount_rows(source_entity)) {
    if (is_type(row, "FOC")) {
      move_foc_line(*split.pass, row, source_entity.c_str(), back_entity.c_str(), false);
    } else if (std::strncmp(row.ratequal, "PERCENTAGE", 10) == 0) {
      split_by_value(&row, split, &running_total, true);
    } else {
      const std::string this_reference = field_text_untrimmed(row.tran_group, 10);
      // Each run of rows with one reference shares out the kept quantity afresh: with 10 before
      // and 4 moved, every run starts from 6. Percentage and free-of-charge rows in between do not
      // break a run.
      if (this_reference != reference) {
        reference = this_reference;
        remaining = split.quantity_before - split.back_line->qty_ordered;
      }
      split_by_quantity(&row, split, &remaining, &running_total, true);
    }
  }
  // The total is fed only by divisions by quantity ratio, so without it there are no rounding
  // differences to settle.
  if (split.discount_base != 0 || running_total == 0) return;
  correct_last_row(source_entity, split.source_value_base, running_total);
  double back_total = 0;
  // The divisions total only the source's part, so the back order's is added up from its stored
  // rows.
  for (const cgrepos_rec& row : discount_rows(back_entity)) back_total += row.trancurrval;
  const opdet_rec& line = *split.back_line;
  // The back order should show its own quantity at list price, for example 4 at 2.50 = 10.00.
  correct_last_row(back_entity, vemoround(line.qty_ordered * line.list_price, split.decimals, 0), back_total);
}

int move_foc_line(const back_order_pass& pass, const cgrepos_rec& row, const char* source_key, const char* new_key,
                  bool order_level) {
  // The discount row changes entity first, and a failure ends the move before the line is touched.
  // All later steps likewise return 0 as soon as one fails.
  if (!erase_row(row) || !write_for_entity(row, new_key)) return 0;
  // The history row that leads to the free line is filed under what earned it: the whole order, or
  // one line by its 14-character key.
  const std::string earning = order_level ? order_earning_key(source_key) : std::string(source_key, 14);
  opdeth_rec history{};
  std::string line_key;
  {
    generated_line_rows rows(earning.c_str());
    if (!rows.next(&history)) return 0;
    line_key.assign(history.line_key, opdet_key_length);
    rows.erase();
  }
  line_row moved;
  if (!read_line(pass, line_key, &moved)) return 0;
  // The line is kept as it stood, because moved.line gets a new key and loses its allocation
  // below, while stock, comment and tax steps need the old values.
  const opdet_rec gone = moved.line;
  const bool product = is_product(gone);
  // From the despatch kind on, the batches held by a product line are released while the line
  // still exists.
  if (pass.kind >= back_order_kind::despatch && product && cost_queues_in_use() && !deallocate_batches(gone))
    return 0;
  const bool erased = delete_line(pass, line_key);
  // The unlock comes before the result of the deletion is tested, so it also happens when the
  // deletion failed.
  dbi_unlock(pass.opdet, 0);
  if (!erased) return 0;
  if (SysKeyYes("OPBCKQTY", "00") && pass.full_comments) full_backorder_comment(pass, gone);
  if (dbi_failedx()) return 0;
  if (SysKeyYes("OPBACKORD", "00") && SysKeyYes("ST_INSTAL", "00") && product) {
    const int decimals = SysKeyInt("STQTYDEC", "00");
    const bool changed =
        change_back_order_stock(gone.warehouse, gone.product, pass.operator_present, [&](stock_rec& stock) {
          // Only what is allocated and not yet despatched changes sides: 10 allocated with 4
          // despatched moves 6 from the allocated to the back-order figure. Kinds other than
          // despatch and order entry leave both figures as they are.
          if (pass.kind == back_order_kind::despatch) {
            const double quantity = gone.qty_allocated - gone.qty_despatched;
            stock.allocated_qty = vemoround(stock.allocated_qty - quantity, decimals, 0);
            stock.back_order_qty = vemoround(stock.back_order_qty + quantity, decimals, 0);
          } else if (pass.kind == back_order_kind::order_entry) {
            // The line goes to the back order with nothing allocated: what
            // it held leaves the allocated figure for the back-ordered one.
            stock.allocated_qty = vemoround(stock.allocated_qty - gone.qty_allocated, decimals, 0);
            stock.back_order_qty = vemoround(stock.back_order_qty + gone.qty_allocated, decimals, 0);
          }
        });
    if (!changed) return 0;
  }
  char key[opdet_key_length + 1];
  // Only the first ten characters of new_key are used, so an order number and a line key both
  // work; the free line keeps its line number in the new order.
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", new_key, gone.lineno);
  std::memcpy(moved.line.order_no, key, opdet_key_length);
  moved.line.order_line_status[0] = 'B';
  moved.line.qty_allocated = moved.line.unit_qty_allocated = 0;
  if (!write_line(pass, moved)) {
    // The message is added only when no database failure is already on record.
    if (!dbi_failedx()) document_failed(std::string("free line ") + key + " could not be written");
    return 0;
  }
  if (!ec_back_order_line(line_key.c_str(), key) || !ec_line_gone(line_key.c_str())) return 0;
  copy_australian_line_tax(gone, moved.line);
  // This row takes the place of the history row erased above and ties the free line to what earns
  // it in the back order.
  const std::string new_earning = order_level ? order_earning_key(new_key) : std::string(new_key, 14);
  if (!line_history_add(new_earning.c_str(), key)) {
    document_failed(std::string("the history row of free line ") + key + " could not be written");
    return 0;
  }
  return 1;
}

double split_order_discounts(const back_order_pass& pass, double source_value, double moved_value) {
  char source_entity[11], back_entity[11];
  std::snprintf(source_entity, sizeof source_entity, "%-10.10s", pass.source_no.c_str());
  std::snprintf(back_entity, sizeof back_entity, "%-10.10s", pass.new_no.c_str());
  const int numbering = pass.numbering;
  double moved_discount = 0;
  const bool shares = UsingDA0514And0864() != 0;
  for (cgrepos_rec row : discount_rows(source_entity)) {
    if (is_type(row, "FOC")) {
      // Without numbering the free line and its discount row stay in the source order.
      if (numbering != 0) move_foc_line(pass, row, source_entity, back_entity, true);
      continue;
    }
    if (shares) {
      const std::optional<double> moved = back_order_discount_split(
          CGExtractChargeScheme(row.repos_key2, cgrepos_file), &row, numbering, source_entity, back_entity);
      // When the scheme has no share rows, the row falls through to the division by value below.
      if (moved) {
        moved_discount += *moved;
        continue;
      }
    }
    // A source value that rounds to zero at six decimals gives no usable ratio, so the row stays
    // whole and adds nothing to the moved discount.
    if (vemoround(source_value, amount_decimals, 0) == 0) continue;
    // With 250 moved out of 1000 the share is 0.25: an "AMT" row of 20 becomes 5 on the back order
    // and 15 on the source.
    const double share = moved_value / source_value;
    cgrepos_rec back = row;
    back.baseval = row.baseval * share;
    back.chg_value = row.chg_value * share;
    back.basecurrval = row.basecurrval * share;
    back.trancurrval = row.trancurrval * share;
    moved_discount += back.chg_value;
    // The source keeps the difference, not a product of its own, so both parts add up to the
    // former amounts.
    row.baseval -= back.baseval;
    row.chg_value -= back.chg_value;
    row.basecurrval -= back.basecurrval;
    row.trancurrval -= back.trancurrval;
    if (is_type(row, "AMT")) {
      const double amount = std::atof(row.rateval);
      set_amount_text(&back, amount * share);
      set_amount_text(&row, amount - amount * share);
    }
    rewrite_row(row);
    if (numbering != 0) write_for_entity(back, back_entity);
  }
  // Charge values are turned into a discount amount by the sign: 15 moved comes back as -15.
  return -moved_discount;
}
