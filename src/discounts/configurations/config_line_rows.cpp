// Reading, writing and deleting configuration lines (with their extension
// value when comment attachment is in use) and showing one in its row.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_lines.h"
#include "src/discounts/configurations/config_program.h"

// Reads, stores, deletes and shows configuration lines, whose key is a 20-character code followed
// by a four-digit number. Where comment attachment is in use, reads by key and writes go through
// the extension calls after FXSelect; otherwise the plain calls are used. config_line_first and
// config_line_next walk one configuration, with the caller's row carrying the key between calls.
// Both return false at the end and on an error alike, so callers follow a walk with
// config_read_failed. Changing or deleting an existing line first reads it under lock.
bool config_line_read(int instance, const char* mode, char* key, int lock, opdtcon_rec* row, opdtcon_xstruct* ext) {
  *ext = opdtcon_xstruct{};
  if (!UsingDA0431()) return FileRead(opdtcon_file, instance, mode, 1, key, lock, row, 0) != 0;
  FXSelect(opdtcon_file, opdtconc_file);
  return FileReadx(opdtcon_file, instance, -1, mode, 1, key, lock, row, ext, 0, 0, sizeof *ext) != 0;
}

bool config_line_first(int instance, const char* code, opdtcon_rec* row, opdtcon_xstruct* ext) {
  char key[121];
  // Four blanks stand in place of the line number. A blank sorts before a digit, so the read at or
  // after this key lands on the lowest number, such as 0001.
  std::snprintf(key, sizeof key, "%-20.20s    ", code);
  *ext = opdtcon_xstruct{};
  bool found;
  if (!UsingDA0431()) {
    found = FileReadFrom(opdtcon_file, instance, 1, key, row) != 0;
  } else {
    // The row at or after the key, then its extension value by its own key.
    found = FileReadFrom(opdtcon_file, instance, 1, key, row) != 0;
    if (found) {
      std::snprintf(key, sizeof key, "%.24s", row->key);
      found = config_line_read(instance, "D", key, 0, row, ext);
    }
  }
  // A read at or after a key can land on the next configuration when this one has no lines, so the
  // code part is compared as well.
  return found && std::strncmp(row->key, fit_text(code, 20).c_str(), 20) == 0;
}

bool config_line_next(int instance, const char* code, opdtcon_rec* row, opdtcon_xstruct* ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%.24s", row->key);
  // Positioned on that key first: other reads may have moved the handle. A
  // key whose row went positions just before where it stood.
  opdtcon_rec positioned{};
  // This read goes into a separate row, so that the key in the caller's row survives. A missing
  // row is accepted, which lets a walk go on from a line that has been deleted; any other failure
  // stops it.
  if (!FileRead(opdtcon_file, instance, "D", 1, key, 0, &positioned, 0) && config_read_failed("opdtcon.m"))
    return false;
  std::snprintf(key, sizeof key, "%.24s", row->key);
  // The read replaces the caller's row before the code is compared. After a false result the row
  // can therefore hold a line of the next configuration and must not be used.
  return config_line_read(instance, "N", key, 0, row, ext) &&
         std::strncmp(row->key, fit_text(code, 20).c_str(), 20) == 0;
}

bool config_read_failed(const char* table) {
  // The status is that of the last file call, so this has to run before another one is made.
  const int status = *Geterrcode();
  // An ok status is no failure either: a walk also ends after a good read that found another
  // configuration's line.
  if (status == dbstatus::ok || status == dbstatus::missing || status == dbstatus::end_of_file) return false;
  tell_after_transaction_list("file_error", {table, std::to_string(status)});
  return true;
}

bool config_line_delete(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.24s", line_key);
  opdtcon_rec row{};
  if (!FileRead(opdtcon_file, config_line_instance, "D", 1, key, 1, &row, 0)) {
    // A line that is already gone counts as deleted.
    if (*Geterrcode() == dbstatus::missing) return true;
    config_write_failed("opdtcon.m", key);
    return false;
  }
  bool deleted;
  if (UsingDA0431()) {
    FXSelect(opdtcon_file, opdtconc_file);
    deleted = FileDeletex(opdtcon_file, config_line_instance, -1, key, 1) != 0;
  } else {
    // The plain delete is given no key and relies on the locked read above having positioned this
    // instance on the row.
    deleted = FileDelete(opdtcon_file, config_line_instance) != 0;
  }
  if (!deleted) config_write_failed("opdtcon.m", key);
  return deleted;
}

bool config_line_store(config_ctx* ctx) {
  opdtcon_rec& line = ctx->line;
  char key[121];
  if (ctx->new_line) {
    std::snprintf(key, sizeof key, "%-20.20s%04d", ctx->header.code, ctx->highest_line + 1);
    std::memcpy(line.key, key, config_key_length + 1);
    const bool written =
        UsingDA0431() ? (FXSelect(opdtcon_file, opdtconc_file),
                         FileWritex(opdtcon_file, config_line_instance, -1, &line, &ctx->line_ext, 0, 0,
                                    sizeof ctx->line_ext) != 0)
                      : FileWrite(opdtcon_file, config_line_instance, &line, 0) != 0;
    if (!written) {
      config_write_failed("opdtcon.m", key);
      return false;
    }
    // The counters and the page key change only after a successful write. The page key lets the
    // row be read back later, and clearing new_line makes a second store of the same line a
    // rewrite.
    ++ctx->highest_line;
    ++ctx->line_count;
    std::snprintf(ctx->page_keys[ctx->row], sizeof ctx->page_keys[ctx->row], "%.24s", key);
    ctx->new_line = false;
    return true;
  }
  // The line is read again under lock: other reads have moved the table on.
  std::snprintf(key, sizeof key, "%.24s", line.key);
  // The stored version is read into its own row, since reading into ctx->line would lose the
  // operator's changes.
  opdtcon_rec current{};
  opdtcon_xstruct current_ext{};
  bool written = config_line_read(config_line_instance, "D", key, 1, &current, &current_ext);
  if (written) {
    written = UsingDA0431() ? (FXSelect(opdtcon_file, opdtconc_file),
                               FileRewritex(opdtcon_file, config_line_instance, -1, &line, &ctx->line_ext, key, 0,
                                            sizeof ctx->line_ext) != 0)
                            : FileRewrite(opdtcon_file, config_line_instance, &line) != 0;
  }
  if (!written) {
    config_write_failed("opdtcon.m", key);
    // The read may have taken the lock before the rewrite failed, so it is released here.
    FileUnlock(opdtcon_file, config_line_instance);
  }
  return written;
}

void config_row_show(config_ctx* ctx) {
  const opdtcon_rec& line = ctx->line;
  char quantity[32] = "";
  // Only products and services have a quantity; for other kinds the empty text clears the column.
  // The decimals are set first because the format uses them: 2.5 with two decimals shows as 2.50.
  if (line.kind == 'P' || line.kind == 'S') {
    config_line_decimals(ctx);
    std::snprintf(quantity, sizeof quantity, "%20.*f", ctx->line_decimals, line.quantity);
  }
  char attached[2] = "";
  if (UsingDA0431() && line.kind != 'P' && line.kind != 'S')
    std::snprintf(attached, sizeof attached, "%.1s", ctx->line_ext.attach_comment_to);
  putarray(config_form, "warehouse", ctx->row, line.warehouse, "product", ctx->row, line.product, "short_desc",
           ctx->row, line.short_desc, "long_desc", ctx->row, line.long_desc, "quantity", ctx->row, quantity,
           "attach_comment_to", ctx->row, attached, 0);
}
