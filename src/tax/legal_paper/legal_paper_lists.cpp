// The payment, comment-line and package lists of a legal-paper despatch note.
#include "src/tax/legal_paper/legal_paper_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cheques/details/order_payment_row.h"
#include "src/cyclor/oi/standard_comment_row.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/text_fitting.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/document_line_cursor.h"

namespace {

// Gathers what a despatch note prints beside its lines in one pass over the order.
// lp_document_lists drives it: it creates the lists, reads the two headers, hands the payment key
// to lp_payment_lines, then walks the document lines and passes their comments to lp_comment_lines
// and their package numbers to lp_package_count. The comment and package lists fold repeats
// through their first key. A counter for each list, kept by the driver and raised through a
// pointer, numbers the entries in the order they were added.
constexpr const char* kPackageNarrative = "019";

// The entry's sequence; three digits number at most 999 entries.
void sequence_text(char (&out)[4], int* counter) {
  // The counter is raised before printing, so the first entry gets "001". Past 999 the counter
  // itself goes on while the text stays "999", within the four bytes.
  std::snprintf(out, sizeof out, "%03d", std::clamp(++*counter, 0, 999));
}

// An empty list of the entry size with its keys: (offset, length) pairs.
void create_list(LinkedList* list, int entry_size, std::initializer_list<std::pair<int, int>> keys) {
  // A list left from an earlier call is released before the reset below drops its pointers, so the
  // caller's structure must be initialised before its first use.
  if (list_created(list)) list_free(list);
  *list = LinkedList{};
  list->data_size = entry_size;
  list->mode = 'U';
  list->key_count = static_cast<int>(keys.size());
  int key = 0;
  for (const auto& [offset, length] : keys) {
    list->key_offset[key] = offset;
    list->key_length[key] = length;
    ++key;
  }
  list_create(list);
}

// The table's name for a read that failed.
const char* table_of(int handle) {
  const char* name = DBTableNamefd(handle);
  return name ? name : "of the legal-paper lists";
}

// A row that cannot be read ends the run, here and in the payment rows: the
// note would otherwise print without the lines, comments or payments that
// the row stands for, as if they were not there.
bool read_exact(int handle, int key_no, const char* key_text, void* row, int length) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  return row_or_stop(ARead(handle, readmode::exact, key, key_no, lockflag::none, row, length), table_of(handle));
}

// Pours the comment's text lines into lines of the width, breaking at blanks.
std::vector<std::string> wrapped_lines(const opcomm_rec& comment, int width) {
  std::vector<std::string> lines;
  std::vector<char> line(static_cast<std::size_t>(width) + 1, '\0');
  for (const auto& text_line : comment.comment) {
    std::string pending = trimmed_right(std::string(text_line, strnlen(text_line, sizeof text_line)));
    // Text that leaves no remainder stays in the unfinished line, and the next text line goes on
    // there; only a remainder shows the line to be full and sends it to the result. A blank text
    // line adds nothing.
    while (!pending.empty()) {
      std::vector<char> remainder(pending.size() + 1, '\0');
      fit_text(line.data(), pending.c_str(), remainder.data(), " ", width);
      pending = trimmed_left(remainder.data());
      if (pending.empty()) break;
      lines.emplace_back(line.data());
      line[0] = '\0';
    }
  }
  if (line[0] != '\0') lines.emplace_back(line.data());
  return lines;
}

// The source of a line's comment: the delivery state, the customer, or the
// warehouse and product, by the comment's object.
std::string comment_source(char object, const opheadl_rec& header_lp, const ophead_rec& header,
                           const opdet_rec& line) {
  // Any other object leaves the source empty, so such a comment is listed once for the whole
  // document.
  char source[23] = "";
  if (object == '1') std::snprintf(source, sizeof source, "%.2s", header_lp.del_state);
  if (object == '2') std::snprintf(source, sizeof source, "%.8s", header.customer);
  if (object == '3') set_stock_key(source, line.warehouse, line.product);
  return source;
}

}  // namespace

void lp_payment_lines(int payment_handle, const char* key, LinkedList* list, int* counter,
                      const char* text_when_none) {
  char wanted[order_payment_key2_length + 1];
  std::snprintf(wanted, sizeof wanted, "%s", key);
  char found[121];
  std::snprintf(found, sizeof found, "%s", wanted);
  order_payment_rec row{};
  bool any = false;
  int mode = readmode::exact;
  // The first read is exact and the later ones step along key 2, which runs on into other orders,
  // so the comparison ends the loop. It spans adjoining fields from customer onwards; they must
  // stay together in the row.
  while (row_or_stop(ARead(payment_handle, mode, found, order_payment_key2, lockflag::none, &row, sizeof row),
                     table_of(payment_handle)) &&
         std::memcmp(row.customer, wanted, order_payment_key2_length) == 0) {
    lp_payment_entry entry{};
    sequence_text(entry.sequence, counter);
    std::snprintf(entry.date, sizeof entry.date, "%.8s", row.date);
    entry.amount = row.amount;
    std::snprintf(entry.code, sizeof entry.code, "%.3s", row.code);
    list_write(list, &entry);
    any = true;
    mode = readmode::next;
  }
  if (any) return;
  // With no payment rows the text goes into the date field, cut to eight characters, with a zero
  // amount and an empty code.
  lp_payment_entry entry{};
  sequence_text(entry.sequence, counter);
  std::snprintf(entry.date, sizeof entry.date, "%.8s", text_when_none ? text_when_none : "");
  list_write(list, &entry);
}

int lp_comment_lines(int comment_handle, const char* code, LinkedList* list, int* counter, int width,
                     const char* source) {
  char key[8];
  std::snprintf(key, sizeof key, "%-6.6s", code);
  opcomm_rec comment{};
  if (!read_exact(comment_handle, 1, key, &comment, sizeof comment)) return 0;
  int line_no = 0;
  for (const std::string& text : wrapped_lines(comment, width)) {
    lp_comment_entry entry{};
    // The key has two digits for the line. A hundredth line would meet the key of the 99th and end
    // the loop, so at most 99 are listed.
    line_no = std::clamp(line_no + 1, 1, 99);
    // Code "AB" with source "SP" gives "AB" and four blanks, "SP" and twenty blanks, then "01".
    // The same comment met again for that state finds this key and stops before writing anything.
    std::snprintf(entry.key, sizeof entry.key, "%-6.6s%-22.22s%02d", code, source, line_no);
    // A comment already listed with this source is listed once.
    lp_comment_entry existing{};
    if (list_read(list, "D", 0, entry.key, &existing)) break;
    sequence_text(entry.sequence, counter);
    std::snprintf(entry.source, sizeof entry.source, "%s", source);
    std::snprintf(entry.text, sizeof entry.text, "%s", text.c_str());
    list_write(list, &entry);
  }
  // Also given when the comment was listed before or has no text: the result tells only that the
  // code is on file.
  return -1;
}

void lp_package_count(int narrative_handle, const char* type, LinkedList* list, int* counter, int count) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s%-10.10s", kPackageNarrative, type);
  cenacode_rec narrative{};
  if (!read_exact(narrative_handle, 1, key, &narrative, sizeof narrative)) return;
  lp_package_entry entry{};
  std::snprintf(entry.type, sizeof entry.type, "%-10.10s", type);
  // A hit fills the entry with the total so far: 3 packages and then 2 more are rewritten as 5,
  // under the first sequence and description.
  if (list_read(list, "D", 0, entry.type, &entry)) {
    entry.count += count;
    list_rewrite(list, &entry);
    return;
  }
  sequence_text(entry.sequence, counter);
  std::snprintf(entry.description, sizeof entry.description, "%s", narrative.description);
  entry.count = count;
  list_write(list, &entry);
}

void lp_document_lists(const char* order_no, int comment_handle, int narrative_handle, int payment_handle,
                       int header_handle, int header_lp_handle, int line_handle, int line_lp_handle,
                       LinkedList* comments, LinkedList* packages, LinkedList* payments, int width) {
  // With "YES" the source stays empty, so a comment is listed once for the document instead of
  // once for each state, customer or product.
  const bool by_object = std::string(GetSysKeyQuiet("LPOBJCOMMS")) != "YES";
  create_list(payments, sizeof(lp_payment_entry), {{0, 3}});
  create_list(comments, sizeof(lp_comment_entry), {{0, 30}, {31, 3}});
  create_list(packages, sizeof(lp_package_entry), {{0, 10}, {11, 3}});
  int payment_count = 0, comment_count = 0, package_count = 0;

  char order_key[121];
  std::snprintf(order_key, sizeof order_key, "%-10.10s", order_no);
  ophead_rec header{};
  opheadl_rec header_lp{};
  if (read_exact(header_handle, 1, order_key, &header, sizeof header) &&
      read_exact(header_lp_handle, 1, order_key, &header_lp, sizeof header_lp)) {
    char payment_key[order_payment_key2_length + 1];
    std::snprintf(payment_key, sizeof payment_key, "%-8.8s%-10.10s", header.customer, header.invoice_no);
    char text_when_none[10];
    std::snprintf(text_when_none, sizeof text_when_none, "%.9s", header.due_date);
    lp_payment_lines(payment_handle, payment_key, payments, &payment_count, text_when_none);
  } else {
    // The first header may have been read before the second was found missing. Emptied, they give
    // no payment entry, and update_mark 0 sends the loop below to the lines' own comments.
    header = ophead_rec{};
    header_lp = opheadl_rec{};
  }

  DocumentLineCursor lines(line_handle, order_no, 10);
  opdet_rec line{};
  while (lines.next(&line, sizeof line)) {
    const char type = line.line_type[0];
    if (type == 'C' || type == 'c' || type == 'b' || line.bundle_link[0] == 'B') continue;
    char line_key[121] = {};
    // One copy takes the order number and the line number behind it, so the two fields must
    // adjoin; the zeroed buffer ends the key.
    std::memcpy(line_key, line.order_no, sizeof line.order_no + sizeof line.lineno);
    opdetl_rec line_lp{};
    if (!read_exact(line_lp_handle, 1, line_key, &line_lp, sizeof line_lp)) continue;

    if (header_lp.update_mark != 0) {
      // The header's comments are offered again for each line that gets here, and the empty source
      // keeps them to one listing. An order without such a line lists none.
      for (const char* code : {header_lp.comment1, header_lp.comment2})
        if (!blank(code, 6)) lp_comment_lines(comment_handle, code, comments, &comment_count, width, "");
    } else {
      const struct {
        const char* code;
        char object;
      } line_comments[] = {{line_lp.icms_tax_comment, line_lp.icms_object[0]},
                           {line_lp.ipi_tax_comment, line_lp.ipi_object[0]}};
      for (const auto& comment : line_comments) {
        if (blank(comment.code, 6)) continue;
        const std::string source = by_object ? comment_source(comment.object, header_lp, header, line) : "";
        lp_comment_lines(comment_handle, comment.code, comments, &comment_count, width, source.c_str());
      }
    }

    // Tested after the comments, which service lines still contribute. The zero test also guards
    // the division below.
    if (type == 'S' || type == 's' || line_lp.units_per_package == 0) continue;
    // A part-filled package counts as a whole one: 25 units at 10 a package give 3.
    const int count = static_cast<int>(std::ceil(line.unit_qty_despatched / line_lp.units_per_package));
    if (!blank(line.package_code, sizeof line.package_code)) {
      char package_type[11];
      std::snprintf(package_type, sizeof package_type, "%.10s", line.package_code);
      lp_package_count(narrative_handle, package_type, packages, &package_count, count);
    }
  }
}
