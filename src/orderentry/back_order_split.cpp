// The back order split off an order's back-ordered lines.
#include "src/orderentry/back_order_split.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/orderlines/order_number_suffix.h"
#include "src/orderentry/plain_order_numbers.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int plain_tries = 100;  // part numbers tried before plain numbers only
constexpr int legal_paper_line = 9;

// The next candidate after the current one: the part suffix plus 1 while it
// stays below the limit, else a plain order number ("" when none is left).
std::string next_candidate(int ophead, const std::string& current, int limit, int tries) {
  const int length = static_cast<int>(current.size());
  const int suffix = order_suffix_length(current.c_str());
  if (limit > 0 && tries <= plain_tries && length >= 3 && suffix > 0) {
    const int value = std::atoi(current.c_str() + length - suffix);
    if (value < limit) return current.substr(0, length - suffix) + std::to_string(value + 1);
  }
  char plain[16] = "";
  if (next_plain_order_number(ophead, "O", plain) != 0) return "";
  return trimmed_right(plain);
}

void set_line_key(opdet_rec* line, const char* order_no, const char* line_no) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", order_no, line_no);
  std::memcpy(line->order_no, key, sizeof key - 1);
  line->key_end[0] = '\0';
}

// The comment line that tells the order a back order follows. It starts
// from an empty row: the buffer holds the last line read, which may be the
// next order's, and none of its columns belong on a comment.
void back_order_comment(opdet_rec* line, const char* order_no, int line_no, const char* back_order) {
  *line = opdet_new();
  auto blank = [](char* field, int width) {
    std::memset(field, ' ', width);
    field[width] = '\0';
  };
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order_no, line_no % 10000);
  std::memcpy(line->order_no, key, sizeof key - 1);
  line->key_end[0] = '\0';
  std::snprintf(line->warehouse, sizeof line->warehouse, "di");
  line->line_type[0] = 'C', line->line_type[1] = '\0';
  blank(line->order_line_status, 1);
  blank(line->serial_ind, 1);
  blank(line->product, 20);
  blank(line->description, 20);
  for (char* field : {line->unit, line->bin, line->analysis_a, line->analysis_b, line->analysis_c,
                      line->dt_vehicle_ref})
    blank(field, 10);
  blank(line->disc_code, 4);
  blank(line->nl_cat, 3);
  blank(line->vat_code, 3);
  std::snprintf(line->description2, sizeof line->description2, "%-40.40s",
                fmsg("back_order_to_follow", trimmed_right(back_order).c_str(), 0));
}

// Moves the back-ordered lines (and comments with move_comments) to the back
// order with their extension rows (a line's customer order number, its
// tax and partial-release columns go with it); the order keeps what is
// allocated. False when a line could not be read, stored or erased.
bool move_lines(opdet_rec* line, const char* order_no, const char* back_order, int opdet, int move_comments,
                int decimals, back_order_split_result* out) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  // The order number is no whole line key: the exact read only places the
  // walk before the order's first line.
  if (const int placed = dbi_read(opdet, readmode::exact, key, 1, lockflag::none, nullptr, 0);
      placed < 0 && placed != dbstatus::missing)
    return false;
  opdet_xstruct extension{};
  for (;;) {
    FXSelect(opdet_file, -1);
    if (!readx(opdet_file, opdet, "N", 1, key, lockflag::lock, line, &extension, 0, sizeof *line, sizeof extension)) {
      const int status = *Geterrcode();
      if (status != dbstatus::end_of_file && status != dbstatus::missing) return false;
      break;
    }
    if (std::strncmp(line->order_no, order, 10) != 0) break;
    out->last_line = std::atoi(std::string(line->lineno, 4).c_str());
    out->all_value += line->value;
    const bool comment = line->line_type[0] == 'C';
    if (comment ? !move_comments : line->order_line_status[0] != 'B') continue;
    char remembered[121];
    std::snprintf(remembered, sizeof remembered, "%.14s", line->order_no);
    if (!comment) {
      if (line->qty_allocated > 0) {
        opdet_rec kept = *line;
        opdet_xstruct kept_extension = extension;
        kept.order_line_status[0] = ' ';
        // The order keeps only what is allocated; the rest is ordered on the
        // back order.
        kept.qty_ordered = kept.qty_allocated;
        kept.unit_qty_ordered = kept.unit_qty_allocated;
        kept.value = vemoround(kept.qty_allocated * kept.net_price, decimals, 0);
        FXSelect(opdet_file, -1);
        if (!rewritex(opdet_file, opdet, &kept, &kept_extension, remembered, sizeof kept, sizeof kept_extension))
          return false;
      } else {
        FXSelect(opdet_file, -1);
        if (!deletex(opdet_file, opdet, remembered, 1)) return false;
        if (!legal_paper_done(lp_delete(1, remembered, legal_paper_line))) return false;
      }
    }
    char line_no[5];
    std::snprintf(line_no, sizeof line_no, "%.4s", line->lineno);
    set_line_key(line, back_order, line_no);
    if (!comment) {
      line->qty_ordered -= line->qty_allocated;
      line->qty_allocated = 0;
      line->unit_qty_ordered -= line->unit_qty_allocated;
      line->unit_qty_allocated = 0;
      line->value = vemoround(line->qty_ordered * line->net_price, decimals, 0);
      out->moved_value += line->value;
      line->order_line_status[0] = 'B';
    }
    FXSelect(opdet_file, -1);
    if (!writex(opdet_file, opdet, line, &extension, 0, sizeof *line, sizeof extension)) return false;
    std::snprintf(key, sizeof key, "%s", remembered);
    if (const int placed = dbi_read(opdet, readmode::exact, key, 1, lockflag::none, nullptr, 0);
        placed < 0 && placed != dbstatus::missing)
      return false;
  }
  dbi_unlock(opdet, 0);
  return true;
}

// The back order's share of the order discount put on its header; false
// when the header could not be had or stored.
bool back_order_discount(int ophead, const char* back_order, double discount) {
  char key[121];
  ophead_rec back{};
  std::snprintf(key, sizeof key, "%-10.10s", back_order);
  if (ARead(ophead, readmode::exact, key, 1, lockflag::lock, &back, sizeof back) < 0) return false;
  AuditHeaderBefore(0, audit_kind_header, &back);
  back.order_discount = discount;
  if (ARewrite(ophead, &back, sizeof back, 0) < 0) return false;
  AuditHeaderAmend(0, audit_kind_header, &back);
  dbi_unlock(ophead, 0);
  return true;
}

}  // namespace

void split_back_order(ophead_rec* header, opdet_rec* line, char* saved_flag, const char* number_given,
                      const order_status_texts& texts, int ophead, int opdet, int cut_long, int suffix_limit,
                      int move_comments, int value_decimals, back_order_split_result* out) {
  *out = back_order_split_result{};
  // A split that fails leaves the buffer as it came, as the rows are.
  const ophead_rec given = *header;
  // The number is kept apart: the caller may pass the header's own field,
  // which takes the back order's number for a while.
  char order_no[11];
  std::snprintf(order_no, sizeof order_no, "%.10s", number_given);
  // The order's header, the back order with its lines and both discounts
  // stand or fall together.
  TransactionScope split;
  auto fail = [&](const char* message, const char* text = "") {
    split.fail("the back order could not be made");
    *header = given;
    tell_after_transaction(message, text, 0);
    out->result = -1;
  };
  // The order's header stored as the buffer holds it, its row (read with
  // its lock) made the handle's current row first.
  char header_key[121];
  std::snprintf(header_key, sizeof header_key, "%-10.10s", order_no);
  ophead_rec stored{};
  if (ARead(ophead, readmode::exact, header_key, 1, lockflag::lock, &stored, sizeof stored) < 0 ||
      ARewrite(ophead, header, sizeof *header, 0) < 0)
    return fail("back_order_not_written");
  AuditHeaderAmend(0, audit_kind_header, header);
  const char flag = header->ack_sent_indicator[0];
  std::snprintf(saved_flag, 2, "%c", flag ? flag : ' ');

  const std::string number = trimmed_right(std::string(order_no).substr(0, 10));
  const int length = static_cast<int>(number.size());
  out->suffix_length = order_suffix_length(number.c_str());

  std::string candidate;
  if (suffix_limit > 0 && length >= 3 && out->suffix_length > 0) {
    candidate = next_candidate(ophead, number, suffix_limit, 0);
  } else if (suffix_limit > 0) {
    if (length > 8 && !cut_long) return fail("ord_no_too_big");
    candidate = trimmed_right(number.substr(0, 8)) + "/1";
  } else {
    candidate = next_candidate(ophead, number, 0, 0);
  }
  for (int tries = 1;; ++tries) {
    if (candidate.empty()) return fail("no_more_numbers", "OPLASTORD");
    if (candidate.size() > 10 && !cut_long) return fail("ord_no_too_big");
    std::snprintf(header->order_no, sizeof header->order_no, "%-10.10s", candidate.c_str());
    header->ack_sent_indicator[0] = ' ';
    header->hold_indicator[0] = ' ';
    const int written = AWrite(ophead, header, sizeof *header, 0);
    AuditHeaderCreate(audit_kind_header, header);
    if (written >= 0) break;
    // Only a number in use tries the next; any other failure ends the split.
    if (written != dbstatus::duplicate) return fail("back_order_not_written");
    candidate = next_candidate(ophead, trimmed_right(std::string(header->order_no, 10)), suffix_limit, tries);
  }
  char back_order[11];
  std::snprintf(back_order, sizeof back_order, "%.10s", header->order_no);
  std::snprintf(header->order_no, sizeof header->order_no, "%-10.10s", order_no);

  if (!move_lines(line, order_no, back_order, opdet, move_comments, value_decimals, out))
    return fail("back_order_not_written");
  back_order_comment(line, order_no, out->last_line + 1, back_order);
  if (AWrite(opdet, line, sizeof *line, 0) < 0) return fail("back_order_not_written");

  const double share = vemoround(out->all_value, 6, 0) == 0 ? 0 : 100 * header->order_discount / out->all_value;
  out->back_discount = out->moved_value * share / 100;
  const double remainder = header->order_discount - out->back_discount;
  if (!back_order_discount(ophead, back_order, out->back_discount)) return fail("back_order_not_written");
  if (!split.commit()) {
    *header = given;
    out->result = -1;
    tell_after_transaction("back_order_not_written", 0);
    return;
  }

  // The order's header, locked, for the caller to store.
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  if (const int status = ARead(ophead, readmode::exact, key, 1, lockflag::lock, header, sizeof *header); status < 0) {
    tell_system_error_after_transaction(status);
    out->result = -1;
    return;
  }
  AuditHeaderBefore(0, audit_kind_header, header);
  header->ack_sent_indicator[0] = saved_flag[0];
  header->order_discount = remainder;

  fkeys(0);
  tell_after_transaction("back_order_created", trimmed_right(back_order).c_str(), 0);
  scrflush(1);
  show_status_and_hold(header, texts, &out->status_number);
}
