// The feature-table rows an order or line carries over to its back order.
#include "src/release/backorders/back_order_side_tables.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/lines/line_texts.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/section_charge_rows.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/tax/australian/australian_tax_rows.h"

namespace {

// Carries the rows that hang on an order or line over to its back order. Notes, template links and
// discount shares are first gathered into a vector on the read instance and then changed on the
// write instance, so new or erased rows cannot disturb the walk. The tax functions instead pass
// values through the tax routines, a get followed by a write. The note and template functions
// return counts, so a failure in them shows on the document and not in the result.
constexpr int back_order_side_tables_read_instance = 1;
constexpr int write_instance = 2;
constexpr int share_by_line = 3;

// The rows of a table whose key 1 begins with the first `width` characters
// of the owner key, in key order. A walk that fails fails the document.
template <class Row>
std::vector<Row> rows_of_owner(int file, const char* owner, int width) {
  std::vector<Row> rows;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.*s", width, owner);
  Row row{};
  int found = FileReadFrom(file, back_order_side_tables_read_instance, 1, key, &row);
  // The comparison reads the row from its first byte, so this works for row types that begin with
  // the fields of key 1, in key order.
  for (; found && std::strncmp(reinterpret_cast<const char*>(&row), owner, width) == 0;
       found = FileRead(file, back_order_side_tables_read_instance, "N", 1, key, 0, &row, 0))
    rows.push_back(row);
  // When the walk stops at another owner's row, found is still set. Only a failed read has to be
  // told apart from the end of the table, and the rows read until then are returned even so.
  if (!found && !no_row_of(file, back_order_side_tables_read_instance))
    document_failed(std::string("the rows of ") + FileName(file) + " of " + std::string(owner, width) + " could not be read");
  return rows;
}

// Writes each row again under the new owner with its counter from 1.
template <class Row>
int copy_text_rows(int file, const char* new_owner, const char* source_owner, int width) {
  int written = 0;
  for (Row row : rows_of_owner<Row>(file, source_owner, width)) {
    char key[24];
    // The counter is right-aligned in three characters, so text order is number order: "  2" sorts
    // before " 10". For a line key of 14 characters the whole key takes 17.
    fill_fixed_field(key, sizeof key, "%-*.*s%3d", width, width, new_owner, written + 1);
    // Overwrites the owner and counter in place without a terminator, so the field behind them
    // keeps its first byte and the rest of the row stays as it was read.
    std::memcpy(&row, key, width + 3);
    if (!FileWrite(file, write_instance, &row, 0)) {
      document_failed(std::string("a row of ") + FileName(file) + " of " + key + " could not be written");
      break;
    }
    ++written;
  }
  return written;
}

// Gives the template row of the code to the new line; the row is waited for
// while another user holds it ("template_locked" to an operator).
bool template_to_line(const char* template_no, const char* new_line_key) {
  char code[16];
  std::snprintf(code, sizeof code, "%-10.8s", template_no);
  fatemp_rec row{};
  fatempa_xstruct ext{};
  // The read is repeated while the row is held, and the key is built afresh for each try so that
  // it does not depend on what the last one left in the buffer.
  const int status = read_while_held({"template_locked", code, std::string("template ") + code, true}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", code);
    FXSelect(fatemp_file, fatempa_file);
    (void)FileReadx(fatemp_file, write_instance, -1, "D", 1, key, lockflag::lock, &row, &ext, 0, 0,
                    sizeof ext);  // the status code tells
    return *Geterrcode();
  });
  // A link may name a template that has no row; there is nothing to give to the new line then, and
  // the copy goes on.
  if (status < 0 && no_row_of(fatemp_file, write_instance)) return true;
  if (status < 0) return document_failed(std::string("template ") + code + " could not be read");
  // The 14-character line key is order number (10) and line number (4): "123456/1  0003" is split
  // into "123456/1  " and "0003", while the extension row takes it whole.
  std::snprintf(row.order_no, sizeof row.order_no, "%.10s", new_line_key);
  std::snprintf(row.lineno, sizeof row.lineno, "%.4s", new_line_key + 10);
  std::snprintf(ext.line_key, sizeof ext.line_key, "%.14s", new_line_key);
  // The tables are selected again for the extended rewrite, as they were before the extended read.
  FXSelect(fatemp_file, fatempa_file);
  char key[121];
  std::snprintf(key, sizeof key, "%s", code);
  const bool rewritten = FileRewritex(fatemp_file, write_instance, -1, &row, &ext, key, 0, sizeof ext) != 0;
  // The lock is given up whether or not the rewrite worked; the result was kept beforehand.
  FileUnlock(fatemp_file, write_instance);
  return rewritten || document_failed(std::string("template ") + code + " could not be rewritten");
}

}  // namespace

int copy_order_notes(const char* new_order_no, const char* source_order_no) {
  // The order number stands right-aligned in the keys of the order's texts.
  char source[11], target[11];
  // Trimming comes first because a number padded with blanks on the right would already fill the
  // 10 characters and not move: "1234" must end up behind six blanks.
  std::snprintf(source, sizeof source, "%10.10s", trimmed_right(source_order_no).c_str());
  std::snprintf(target, sizeof target, "%10.10s", trimmed_right(new_order_no).c_str());
  return copy_text_rows<order_text_rec>(ophtxt_file, target, source, 10);
}

int copy_line_notes(const char* new_line_key, const char* source_line_key) {
  // Only the source is padded here, since it is compared with the rows; the new key gets its
  // padding when copy_text_rows builds each row key.
  char source[15];
  std::snprintf(source, sizeof source, "%-14.14s", source_line_key);
  return copy_text_rows<opxtxt_rec>(opxtxt_file, new_line_key, source, 14);
}

int copy_line_templates(const char* source_line_key, int kept, int held, const char* new_line_key) {
  // kept and held are positions in key order: with kept 2 and held 5, the links at places 2, 3 and
  // 4 move and the first two stay. A shorter list ends the move early.
  if (kept >= held) return 0;
  char source[15], target[15];
  std::snprintf(source, sizeof source, "%-14.14s", source_line_key);
  std::snprintf(target, sizeof target, "%-14.14s", new_line_key);
  // The list is complete before the first link is erased, so the places counted from kept do not
  // shift during the loop.
  const std::vector<opdettp_rec> links = rows_of_owner<opdettp_rec>(opdettp_file, source, 14);
  int moved = 0;
  for (int place = kept; place < held && place < static_cast<int>(links.size()); ++place) {
    const opdettp_rec& link = links[place];
    char key[121];
    std::snprintf(key, sizeof key, "%-14.14s%-8.8s", source, link.template_no);
    // The buffer is handed to the read and later reused for the new line's key, so the messages
    // need their own copy.
    const std::string link_key = key;
    opdettp_rec row{};
    if (FileRead(opdettp_file, write_instance, "D", 1, key, lockflag::lock, &row, 0)) {
      const bool erased = FileDelete(opdettp_file, write_instance) != 0;
      FileUnlock(opdettp_file, write_instance);
      if (!erased) {
        document_failed("template link " + link_key + " could not be erased");
        return moved;
      }
    } else if (!no_row_of(opdettp_file, write_instance)) {
      // A link that has vanished since the list was read is no error: its row in the list is still
      // written to the new line. Any other failed read ends the move.
      document_failed("template link " + link_key + " could not be read");
      return moved;
    }
    opdettp_rec copy = link;
    std::memcpy(copy.line_key, target, sizeof copy.line_key);
    std::snprintf(key, sizeof key, "%-14.14s%-8.8s", target, link.template_no);
    // The probe runs on the read instance. A link found here is not counted in the result, but its
    // template row is still given to the new line below.
    if (FileFindKey(opdettp_file, back_order_side_tables_read_instance, "D", 1, key)) {
      // the new line has this template already
    } else if (!no_row_of(opdettp_file, back_order_side_tables_read_instance)) {
      document_failed(std::string("template link ") + key + " could not be read");
      return moved;
    } else if (FileWrite(opdettp_file, write_instance, &copy, 0)) {
      ++moved;
    } else {
      document_failed(std::string("template link ") + key + " could not be written");
      return moved;
    }
    // The link was counted before this step, so when the template fails the result includes a link
    // whose template was not changed.
    if (!template_to_line(link.template_no, target)) return moved;
  }
  return moved;
}

bool line_discount_share(const char* line_key, const char* new_order_no, double amount, int set_flag,
                         int numbering) {
  char prefix[15], key[121] = {};
  std::snprintf(prefix, sizeof prefix, "%-14.14s", line_key);
  std::snprintf(key, sizeof key, "%s", prefix);
  std::vector<opheadsc_rec> rows;
  opheadsc_rec row{};
  int found = FileReadFrom(opheadsc_file, back_order_side_tables_read_instance, share_by_line, key, &row);
  // This table's rows begin with the scheme code, not the owner, so the walk follows the by-line
  // key and compares 14 characters from order_no, which run on into the line number.
  for (; found && std::strncmp(row.order_no, prefix, 14) == 0;
       found = FileRead(opheadsc_file, back_order_side_tables_read_instance, "N", share_by_line, key, 0, &row, 0))
    rows.push_back(row);
  if (!found && !no_row_of(opheadsc_file, back_order_side_tables_read_instance))
    return document_failed(std::string("the discount shares of line ") + prefix + " could not be read");
  for (const opheadsc_rec& old : rows) {
    char own_key[121];
    // The row's own key is 23 characters from the scheme code on: scheme (4), order (10), line (4)
    // and sequence (5). Each row is read again by it, under lock, before its amounts change.
    std::snprintf(own_key, sizeof own_key, "%.23s", old.scheme_code);
    const std::string shown = own_key;
    opheadsc_rec locked{};
    const int status = read_while_held({"record_locked", shown, "discount share " + shown, true}, [&] {
      std::snprintf(own_key, sizeof own_key, "%s", shown.c_str());
      (void)FileRead(opheadsc_file, write_instance, "D", 1, own_key, lockflag::lock, &locked, 0);  // the status code tells
      return *Geterrcode();
    });
    if (status < 0 && no_row_of(opheadsc_file, write_instance)) continue;  // gone since it was read
    if (status < 0) return document_failed("discount share " + shown + " could not be read");
    // With a stored line_value of 50, amount 50 counts as the whole share and stays in line_value,
    // while amount 20 goes to moved_value. An amount of 0 is not taken as a match even if the row
    // holds 0; set_flag overrides both tests.
    const bool whole = set_flag || (amount != 0 && amount == locked.line_value);
    (whole ? locked.line_value : locked.moved_value) = amount;
    const bool rewritten = FileRewrite(opheadsc_file, write_instance, &locked) != 0;
    FileUnlock(opheadsc_file, write_instance);
    if (!rewritten) return document_failed("discount share " + shown + " could not be rewritten");
    // A whole share stays with the source line, so it gets no row under the new order number.
    if (whole || !numbering) continue;
    opheadsc_rec back{};
    char text[24];
    // Same 23-character key layout as above, with the order number exchanged; the rest of the row
    // stays cleared.
    std::snprintf(text, sizeof text, "%-4.4s%-10.10s%-4.4s%-5.5s", old.scheme_code, new_order_no, old.line_no,
                  old.sequence);
    std::memcpy(&back, text, sizeof text);
    if (!FileWrite(opheadsc_file, write_instance, &back, 0))
      return document_failed(std::string("discount share ") + text + " could not be written");
  }
  return true;
}

void copy_australian_registration(const ophead_rec& source, const char* new_order_no) {
  if (!UsingDA0418()) return;
  // The write below is handed no registration values: it stores what this get left with the tax
  // routines, so the get must come first.
  aus_header_reg(&source, aus_row::get, nullptr, 0, "");
  ophead_rec back = source;
  std::snprintf(back.order_no, sizeof back.order_no, "%s", new_order_no);
  aus_header_reg(&back, aus_row::write, nullptr, 0, "");
  // The tax routines go on with the source order.
  aus_header_reg(&source, aus_row::get, nullptr, 0, "");
}

void copy_australian_line_tax(const opdet_rec& source, const opdet_rec& back_line) {
  if (!UsingDA0418()) return;
  // As with the registration, the write that follows gets only the back-order line and relies on
  // the value fetched here for the source line.
  aus_line_tax_amount(&source, aus_row::get, 0);
  aus_line_tax_row(&back_line, aus_row::write);
}
