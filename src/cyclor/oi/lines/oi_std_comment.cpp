// A standard comment typed on a comment line, expanded into comment lines.
#include "src/cyclor/oi/lines/oi_std_comment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/oi_section_entry.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderlines/original_orders/original_order_link_rows.h"

namespace {

constexpr int opcommc_file = 308;
constexpr int line_instance = 2;

void show_comment(int row, const opdet_rec& line, const opdet_xstruct& ext) {
  const char* form = oi_line_form();
  const std::string attached = UsingDA0431() ? field_text_untrimmed(ext.attach_comment_to) : "";
  putarray(form, "warehouse", row, field_text_untrimmed(line.warehouse).c_str(), "product", row, "", "description2",
           row, field_text_untrimmed(line.description2).c_str(), "attach_comment_to", row, attached.c_str(), 0);
}

// Writes a new comment line after the order's lines; with inserted lines it
// goes in under the order's next key (or fills the pending insert). 1 done;
// 0 when it could not be written (the open transaction marked failed).
int write_comment_line(order_ctx* order, line_ctx* line_ctx) {
  opdet_rec& line = line_ctx->line;
  if (UsingDA0619()) {
    // A pending insert with no line of the order to fill is no stored line either.
    if (!oi_upper_calls().line_insert_write(order, line_ctx)) {
      document_failed("a comment line could not be written");
      return 0;
    }
    line_ctx->last_line = std::max(line_ctx->last_line, opdet_lineno(line));
    return 1;
  }
  const int number =
      UsingDA0514() ? oi_upper_calls().last_line_number(order->header->order_no) + 1 : line_ctx->last_line + 1;
  opdet_set_key(line, field_text_untrimmed(order->header->order_no, 10), number);
  FXSelect(opdet_file, -1);
  if (!row_changed(file_status(FileWritex(opdet_file, line_instance, order->files->opdet, &line, &line_ctx->line_ext,
                                          0, 0, sizeof line_ctx->line_ext)),
                   "comment line"))
    return 0;
  line_ctx->last_line = number;
  return 1;
}

// The order's line shown at the row, read with lock (waiting while another
// user holds it); the status: a line that could not be read, held past the
// wait included, has marked the open transaction failed.
int oi_std_comment_read_row_line(int handle, const char* key, opdet_rec* found, opdet_xstruct* found_ext) {
  const int status = read_while_held({"record_locked", key, std::string("order line ") + key, true}, [&] {
    char read_key[17];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    FXSelect(opdet_file, -1);
    (void)readx(opdet_file, handle, "D", 1, read_key, 1, found, found_ext, 0, 0,
                sizeof *found_ext);  // the status code tells
    return *Geterrcode();
  });
  row_read(status, "comment line");
  return status;
}

// The cross-reference row of a comment line written or replaced: false when
// it could not be kept (the line must not stand without it), the open
// transaction then failed. No row to amend, or no cross reference in use,
// is no failure.
bool comment_link_stored(const order_ctx* order, const line_ctx& line_ctx, bool existing) {
  *Geterrcode() = dbstatus::ok;
  if (oi_upper_calls().orig_link_store(order, line_ctx.line, line_ctx.section,
                                       existing ? orig_link::amended_line : orig_link::new_line) == -1)
    return true;
  const int status = *Geterrcode();
  if (!read_failed(status)) return true;
  char key[17];
  std::snprintf(key, sizeof key, "%.14s", line_ctx.line.order_no);
  document_failed(std::string("the cross reference of comment line ") + key + " could not be written");
  *Geterrcode() = status;
  return false;
}

}  // namespace

bool oi_std_comment_section(order_ctx* order, line_ctx* line_ctx) {
  if (!order->sections) return false;
  char code[121];
  std::snprintf(code, sizeof code, "%-6.6s", line_ctx->line.product);
  opcomm_rec comment{};
  if (!FileRead(opcomm_file, 1, "D", 1, code, 0, &comment, 0)) return false;
  oi_section_entry(order, line_ctx);
  return true;
}

void oi_insert_std_comment(order_ctx* order, line_ctx* line_ctx, bool ask_section) {
  opdet_rec& line = line_ctx->line;
  char code[121];
  std::snprintf(code, sizeof code, "%-6.6s", line.product);
  opcomm_rec comment{};
  char comment_ext[64] = {};
  if (UsingDA0431()) FXSelect(opcomm_file, opcommc_file);
  if (!FileReadx(opcomm_file, 1, -1, "D", 1, code, 0, &comment, comment_ext, 0, 0, 0)) {
    // A table that could not be read is said as such, never as no comment;
    // inside the row's transaction, once it has ended.
    if (read_failed(*Geterrcode()))
      tell_system_error_after_transaction(*Geterrcode());
    else
      tell_after_transaction("no_such_comment", 0);
    *Geterrcode() = -2;
    return;
  }
  if (order->sections && ask_section) oi_section_entry(order, line_ctx);
  set_row_text(line.product, "");
  const std::string kind = field_text_untrimmed(line.warehouse);
  const int handle = order->files->opdet;
  bool first = true;
  for (const auto& text : comment.comment) {
    if (blank(text, sizeof text)) continue;
    // A comment attached to a pending insert fills that one line only.
    if (!first && UsingDA0619() && line_ctx->insert_pending == -1) break;
    if (!first) oi_next_row(order, line_ctx);
    first = false;

    bool existing = false;
    if (line_ctx->reading == -1) {
      char key[17] = {};
      oi_saved_fields(line_ctx->row, key, 1);
      opdet_rec found{};
      opdet_xstruct found_ext{};
      const int status = key[0] ? oi_std_comment_read_row_line(handle, key, &found, &found_ext) : dbstatus::missing;
      if (read_failed(status)) return;
      if (status >= 0 && opdet_of_order(found, order->header->order_no)) {
        if (found.line_type[0] != 'C') {
          FileUnlock(opdet_file, line_instance);
          return;
        }
        line = found;
        line_ctx->line_ext = found_ext;
        lp_read(1, 1, key, 1, &line_ctx->line_lp.row, lp_record::order_line);
        existing = true;
      }
    }

    set_row_text(line.warehouse, kind);
    set_row_text(line.description2, field_text_untrimmed(text));
    if (UsingDA0431()) std::memcpy(line_ctx->line_ext.attach_comment_to, comment_ext, 2);
    if (existing) {
      set_row_text(line.description, "");
      FXSelect(opdet_file, -1);
      if (row_changed(file_status(FileRewritex(opdet_file, line_instance, handle, &line, &line_ctx->line_ext, nullptr,
                                               0, sizeof line_ctx->line_ext)),
                      "comment line"))
        lp_write(lp_write_rewrite, 1, &line_ctx->line_lp.row, lp_record::order_line);
    } else {
      line_ctx->reading = 0;
      const opdet_rec kept = line;
      line = opdet_new();
      set_row_text(line.line_type, "C");
      set_row_text(line.warehouse, kind);
      std::memcpy(line.description2, kept.description2, sizeof line.description2);
      if (!write_comment_line(order, line_ctx)) return;
      char key[17];
      std::snprintf(key, sizeof key, "%.14s", line.order_no);
      if ((UsingDA0514() || UsingDA0619()) && !row_changed(file_status(opdeth_add_line(key)), "line history"))
        return;
      oi_saved_fields(line_ctx->row, key, 2);
      std::memcpy(line_ctx->line_lp.row.key, line.order_no, sizeof line_ctx->line_lp.row.key);
      lp_write(lp_write_new, 1, &line_ctx->line_lp.row, lp_record::order_line);
    }
    if (order->orig_orders && !comment_link_stored(order, *line_ctx, existing)) return;
    show_comment(line_ctx->row, line, line_ctx->line_ext);
  }
}
