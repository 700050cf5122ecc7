// The configuration program: code entry, the header read or created, the
// header fields with copy, print and delete, then the lines.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_table_handles.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_lines.h"
#include "src/discounts/configurations/config_program.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"

namespace {

// Runs configurations as a small state machine: config_maint opens the form and calls step until a
// state is negative, and each state function returns the number of the next state. One config_ctx
// carries the header, the mode and the paging between them. Without a code the program is in
// maintenance, where read_header locks the header row, the lock covers the header fields and the
// lines, and a refusal returns to code entry. With a code it is an enquiry: nothing is locked and
// a refusal ends the loop.
constexpr const char* config_maint_source = "configuration_maint";

void show_header(const config_ctx& ctx) {
  putfield(config_form, "config_code", ctx.header.code, "desc_ind", ctx.header.description_indicator, "description",
           ctx.header.description, "dp", ctx.header.decimals, 0);
}

// The header fields and the lines cleared from the screen.
void clear_header(config_ctx* ctx) {
  // The screen alone is cleared here; ctx->header keeps its values, so code entry offers the last
  // code again.
  putfield(config_form, "desc_ind", "", "description", "", "dp", "", "page_number", "", "total_pages", "", 0);
  config_array_clear(ctx);
}

// Returns 1 when there is a code to work with, 0 to ask again and -1 to end the program. An
// enquiry never asks: it pads the given code to the 20 characters of the key and goes on.
int code_entry(config_ctx* ctx) {
  if (!ctx->maintenance) {
    std::snprintf(ctx->header.code, sizeof ctx->header.code, "%-20.20s", ctx->given_code);
    return 1;
  }
  char code[21];
  // The field works on a copy, so the header's code changes only on accept or through the look-up.
  std::snprintf(code, sizeof code, "%s", ctx->header.code);
  fkeys(fmsg("f1_f2_f9", 0), 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  WRecordSourceLocation("GETFIELD", config_maint_source, __LINE__);
  getfield(config_form, 1, 1, "config_code", code, "S20", 0);
  setkeys(0);
  const int key = *Getfnkey();
  if (key == fkey::abandon) return -1;
  if (key == fkey::lookup) {
    ophdcon_rec chosen{};
    if (!config_browse(&chosen, code)) return 0;
    // The chosen row is only for display at this point: read_header reads it again by its code,
    // this time under lock.
    ctx->header = chosen;
    show_header(*ctx);
    return 1;
  }
  if (key != fkey::accept) return 0;
  std::snprintf(ctx->header.code, sizeof ctx->header.code, "%s", code);
  return 1;
}

// A code that is already a service may not become a configuration, so this runs before read_header
// can create one. The failed read is the good case: when config_read_failed finds no real error
// behind it, the code is free and state 2 follows.
int service_check(config_ctx* ctx) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", ctx->header.code);
  opserv_rec service{};
  if (!FileRead(opserv_file, 1, "D", 1, key, 0, &service, 0)) {
    if (config_read_failed("opserv.m")) return ctx->maintenance ? 0 : -1;
    return 2;
  }
  fpopmsg("service_exists", 0);
  return ctx->maintenance ? 0 : -1;
}

// An empty code steps to the next configuration after the last one read.
bool next_code(config_ctx* ctx) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", ctx->last_read);
  ophdcon_rec row{};
  // With nothing read yet the search starts from the blank key, otherwise it takes the row after
  // last_read. At the end last_read is emptied, so the next blank entry starts over: with codes A
  // and B on file, blank entries give A, B, the end message, then A again.
  const bool found = ctx->last_read[0] ? FileRead(ophdcon_file, config_header_instance, "N", 1, key, 0, &row, 0)
                                       : FileReadFrom(ophdcon_file, config_header_instance, 1, key, &row);
  if (!found) {
    if (!config_read_failed("ophdcon.m")) fpopmsg("eof", 0);
    ctx->last_read[0] = '\0';
    return false;
  }
  std::snprintf(ctx->last_read, sizeof ctx->last_read, "%.20s", row.code);
  std::snprintf(ctx->header.code, sizeof ctx->header.code, "%s", row.code);
  return true;
}

// Gives 3 with the header in ctx and its first page of lines shown, or the refused state: code
// entry in maintenance, the end of the program in an enquiry. A blank code is first replaced by
// next_code.
int read_header(config_ctx* ctx) {
  const int refused = ctx->maintenance ? 0 : -1;
  if (blank_text(ctx->header.code, 20) && !next_code(ctx)) return refused;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", ctx->header.code);
  ctx->new_header = false;
  const int lock = ctx->maintenance ? 1 : 0;
  if (!FileRead(ophdcon_file, config_header_instance, "D", 1, key, lock, &ctx->header, 0)) {
    // The lock is tested before config_read_failed, so a row held by another user gets its own
    // message and is not taken for a code to create.
    if (*Geterrcode() == dbstatus::locked) {
      fpopmsg("record_locked", key, 0);
      return refused;
    }
    if (config_read_failed("ophdcon.m")) return refused;
    if (!ctx->maintenance) {
      fpopmsg("not_found", trimmed_right(std::string(ctx->header.code)).c_str(), 0);
      return refused;
    }
    // A code not on file is created at once, so its lines have a header.
    ophdcon_rec created{};
    std::snprintf(created.code, sizeof created.code, "%-20.20s", key);
    std::snprintf(created.decimals, sizeof created.decimals, "0");
    if (!FileWrite(ophdcon_file, config_header_instance, &created, 0)) {
      config_write_failed("ophdcon.m", key);
      return refused;
    }
    // The new row is read back under lock, because the later rewrite and delete name no key and
    // work on the row this instance holds.
    if (!FileRead(ophdcon_file, config_header_instance, "D", 1, key, 1, &ctx->header, 0)) {
      fpopmsg("read_error", 0);
      return refused;
    }
    ctx->new_header = true;
  }
  // An enquiry's return value depends on this flag: config_maint gives 0 once a header was shown,
  // else -1.
  ctx->shown = true;
  show_header(*ctx);
  // The order matters: the count resets the paging to page 1, and the page numbers and the fill
  // work from that.
  config_lines_count(ctx);
  config_page_numbers(ctx);
  config_page_fill(ctx);
  return 3;
}

bool valid_indicator(const char* indicator) {
  return blank_text(indicator, 2) || is_despatch_doc_code(fit_text(indicator, 2).c_str());
}

// One digit from 0 to 6, alone or followed by a blank: "3" passes, "7" and an empty field do not.
bool valid_decimals(const char* dp) { return dp[0] >= '0' && dp[0] <= '6' && (dp[1] == '\0' || dp[1] == ' '); }

// Leaves the header: a new one is erased again, an existing one unlocked.
void leave_header(config_ctx* ctx) {
  // A header created by read_header exists only to carry lines, so leaving before it is accepted
  // must not keep it on file.
  if (ctx->new_header) {
    if (!FileDelete(ophdcon_file, config_header_instance)) config_write_failed("ophdcon.m", ctx->header.code);
  }
  FileUnlock(ophdcon_file, config_header_instance);
  ctx->new_header = false;
  clear_header(ctx);
}

// Returns 4 to go on to the lines or 0 to go back to code entry. Edits are made in local copies
// and reach ctx->header only when both checks have passed. An enquiry shows the header and passes
// straight through.
int header_fields(config_ctx* ctx) {
  if (!ctx->maintenance) {
    show_header(*ctx);
    return 4;
  }
  char indicator[3], description[41], dp[2];
  std::snprintf(indicator, sizeof indicator, "%s", ctx->header.description_indicator);
  std::snprintf(description, sizeof description, "%s", ctx->header.description);
  std::snprintf(dp, sizeof dp, "%s", ctx->header.decimals);
  int start = 1;
  for (;;) {
    // Delete, copy and print need a configuration that was already on file, so a new header offers
    // only F1 and F9.
    if (ctx->new_header) {
      fkeys(fmsg("f1_f9", 0), 0);
      setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    } else {
      fkeys(fmsg("f1_f5_f8_f9_f10", 0), 0);
      setkeys(fkey::abandon, 1, fkey::f5, 1, fkey::f8, 1, fkey::accept, 1, fkey::f10, 1, 0);
    }
    WRecordSourceLocation("GETFIELD", config_maint_source, __LINE__);
    getfield(config_form, start, 1, "desc_ind", indicator, "S2", "description", description, "S40", "dp", dp, "S1",
             0);
    setkeys(0);
    const int key = *Getfnkey();
    start = 1;
    if (key == fkey::abandon) {
      leave_header(ctx);
      return 0;
    }
    if (key == fkey::f5 && !ctx->new_header) {
      // Whether the deletion was carried out or not, the header is left and the program returns to
      // code entry.
      if (AConfDel(FileHandle(ophdcon_file, config_header_instance), 0, fmsg("configuration", 0)) &&
          config_delete(ctx)) {
        clear_header(ctx);
        return 0;
      }
      FileUnlock(ophdcon_file, config_header_instance);
      clear_header(ctx);
      return 0;
    }
    if (key != fkey::accept && key != fkey::f8 && key != fkey::f10) continue;
    if (!valid_indicator(indicator)) {
      fpopmsg("invalid_ind", 0);
      continue;
    }
    if (!valid_decimals(dp)) {
      fpopmsg("invalid_dp", 0);
      // The cursor goes to the third field, the decimals; start is set back to 1 after the next
      // entry.
      start = 3;
      continue;
    }
    // The checked values go into ctx before copy and print, so both work from what is on the
    // screen although this function rewrites the row only on F9.
    std::snprintf(ctx->header.description_indicator, sizeof ctx->header.description_indicator, "%s", indicator);
    std::snprintf(ctx->header.description, sizeof ctx->header.description, "%s", description);
    std::snprintf(ctx->header.decimals, sizeof ctx->header.decimals, "%s", dp);
    if (key == fkey::f8 && !ctx->new_header) {
      config_copy(ctx);
      leave_header(ctx);
      return 0;
    }
    if (key == fkey::f10 && !ctx->new_header) {
      config_print(ctx);
      continue;
    }
    if (key != fkey::accept) continue;
    char code[121];
    std::snprintf(code, sizeof code, "%-20.20s", ctx->header.code);
    if (!FileRewrite(ophdcon_file, config_header_instance, &ctx->header)) {
      config_write_failed("ophdcon.m", code);
      FileUnlock(ophdcon_file, config_header_instance);
      clear_header(ctx);
      return 0;
    }
    // The row is read again with a lock, so the header stays held while its lines are worked;
    // release gives it up.
    if (!FileRead(ophdcon_file, config_header_instance, "D", 1, code, 1, &ctx->header, 0)) {
      fpopmsg("read_error", 0);
      clear_header(ctx);
      return 0;
    }
    // From here the header is an accepted one and leave_header would no longer erase it.
    ctx->new_header = false;
    return 4;
  }
}

int release(config_ctx* ctx) {
  if (ctx->maintenance) FileUnlock(ophdcon_file, config_header_instance);
  clear_header(ctx);
  return 0;
}

// Any number outside 0 to 5 gives -1, which ends the loop in config_maint.
int step(config_ctx* ctx, int state) {
  switch (state) {
    case 0: return code_entry(ctx);
    case 1: return service_check(ctx);
    case 2: return read_header(ctx);
    case 3: return header_fields(ctx);
    case 4: return config_lines_entry(ctx);
    case 5: return release(ctx);
    default: return -1;
  }
}

}  // namespace

// Must be called straight after the failed write, since it takes the error code from the last file
// operation. The 24 characters kept of the key are enough for a whole line key, code and line
// number.
void config_write_failed(const char* table, const char* key) {
  tell_after_transaction_list("write_error", {table, fit_text(key, 24), std::to_string(*Geterrcode())});
}

int config_maint(const char* code) {
  ScopedApp app("op", "configuration_maint");
  config_ctx ctx;
  ctx.maintenance = code == nullptr || blank_text(code, 20);
  if (!ctx.maintenance) std::snprintf(ctx.given_code, sizeof ctx.given_code, "%.20s", code);
  config_settings_read(&ctx.settings);
  if (ctx.maintenance) {
    blkscn();
    header("1.29", Get_wdname(), fmsg("configuration_title", 0), "");
  }
  openform(config_form);
  // The form's line array holds one page of lines: a form without it, or
  // with more rows than a page keeps keys for, cannot be worked.
  int low = 0, high = 0;
  const bool has_array = arraylim(config_form, "warehouse", &low, &high) != 0;
  // The limits are both inclusive: an array from 1 to 10 has 10 rows.
  ctx.rows = high - low + 1;
  if (!has_array || ctx.rows > config_max_rows || ctx.rows < 1) {
    fpopmsg("invalid_setup", 0);
  } else {
    for (int state = 0; state >= 0;) state = step(&ctx, state);
  }
  closform(config_form);
  // An enquiry returns to its caller here; the exit hooks and finish belong to maintenance, which
  // ran as a program of its own.
  if (!ctx.maintenance) return ctx.shown ? 0 : -1;
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  finish(0);
  return 0;
}
