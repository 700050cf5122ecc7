// The line array of the configuration program: counting, paging and the
// line loop.
#include "src/discounts/configurations/config_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_program.h"

namespace {

// Runs the paged array in which a configuration's lines are viewed or maintained.
// config_lines_entry counts the lines, fills the first page and then handles one key at a time
// through line_key. ctx->row and ctx->page are the cursor, page_keys holds the key of each shown
// line from index 1, and the kept copy holds the current line as it was read. Counting has to come
// before filling, because it resets the cursor and the page keys. Paging goes forward only, and F3
// returns to the first page.
constexpr const char* config_lines_source = "configuration_maint";

// Tests the last row of the page. A full page need not have another line after it; the next page
// may be empty and ready for new lines.
bool page_full(const config_ctx& ctx) { return ctx.page_keys[ctx.rows][0] != '\0'; }

// Reads the current row's line by its page key; none makes it a new line.
void config_lines_row_read(config_ctx* ctx) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", ctx->page_keys[ctx->row]);
  // An empty page key skips the read. A line that can no longer be read is treated as new too, and
  // is cleared below so that nothing of a failed read remains.
  ctx->new_line = !key[0] || !config_line_read(config_line_instance, "D", key, 0, &ctx->line, &ctx->line_ext);
  if (ctx->new_line) {
    ctx->line = opdtcon_rec{};
    ctx->line_ext = opdtcon_xstruct{};
  }
  ctx->kept = ctx->line;
  ctx->kept_ext = ctx->line_ext;
}

void show_kept(config_ctx* ctx) {
  ctx->line = ctx->kept;
  ctx->line_ext = ctx->kept_ext;
  config_row_show(ctx);
}

void delete_row(config_ctx* ctx) {
  // Typed changes are discarded first, so the operator confirms the deletion while seeing the
  // stored line.
  show_kept(ctx);
  if (ctx->empty_page || ctx->new_line) return;
  if (!AConfDel(FileHandle(opdtcon_file, config_line_instance), 0, fmsg("configuration_line", 0))) return;
  if (!config_line_delete(ctx->page_keys[ctx->row])) return;
  putarray(config_form, "warehouse", ctx->row, "", "product", ctx->row, "", "short_desc", ctx->row, "", "long_desc",
           ctx->row, "", "quantity", ctx->row, "", "attach_comment_to", ctx->row, "", 0);
  // The deleted line's page key stays in place. If it was the last on the page, config_page_fill
  // can still continue from it, since config_line_next accepts a key whose row is gone.
  config_next_row(ctx);
}

void accept_row(config_ctx* ctx) {
  if (!config_line_validate(ctx)) return;
  // The expansion shows and stores its own lines, so the steps below are skipped.
  if (ctx->line.kind == 'X') {
    config_comment_expand(ctx);
    return;
  }
  if (!config_line_details(ctx)) {
    // The details window edits the line directly, so abandoning it needs the kept values put back.
    show_kept(ctx);
    return;
  }
  config_row_show(ctx);
  // After a failed store the cursor stays on the row with the typed values still in the line.
  if (!config_line_store(ctx)) return;
  ctx->empty_page = false;
  config_next_row(ctx);
}

// One key of the operator; true when the key moved the cursor or the page.
bool line_key(config_ctx* ctx, int key) {
  const int row = ctx->row, page = ctx->page;
  switch (key) {
    case fkey::lookup:
      // False keeps the main loop from reading the row again, which would replace the item just
      // looked up.
      if (config_line_lookup(ctx)) config_row_show(ctx);
      return false;
    case fkey::f3:
      config_lines_count(ctx);
      config_page_fill(ctx);
      return true;
    case fkey::f4:
      if (!ctx->settings.stock_installed || !config_alternatives(ctx))
        show_kept(ctx);
      else
        config_row_show(ctx);
      return false;
    case fkey::f5:
      delete_row(ctx);
      break;
    case fkey::f6:
      if (ctx->empty_page || !page_full(*ctx)) return false;
      ++ctx->page;
      // The page keys of the old page are still needed here to find where the new one starts. The
      // row is set afterwards because filling restores it.
      config_page_fill(ctx);
      ctx->row = 1;
      return true;
    case fkey::f7:
      // The cursor cannot go past a new line, which would leave an empty row behind it.
      if (ctx->new_line) return false;
      show_kept(ctx);
      config_next_row(ctx);
      break;
    case fkey::accept:
      accept_row(ctx);
      break;
    default:
      return false;
  }
  // Both are compared because a page turn can end on the same row number it started from.
  return ctx->row != row || ctx->page != page;
}

}  // namespace

void config_next_row(config_ctx* ctx) {
  // With 10 rows, moving on from row 10 gives 11, which turns the page. Row 1 is set last, since
  // config_page_fill would otherwise put 11 back.
  if (++ctx->row <= ctx->rows) return;
  ++ctx->page;
  config_page_fill(ctx);
  ctx->row = 1;
}

void config_array_clear(config_ctx* ctx) {
  for (const char* field : {"warehouse", "product", "short_desc", "long_desc", "quantity", "attach_comment_to"})
    clearsub(config_form, field);
  for (auto& key : ctx->page_keys) key[0] = '\0';
}

void config_lines_count(config_ctx* ctx) {
  ctx->line_count = 0;
  ctx->highest_line = 0;
  opdtcon_rec row{};
  opdtcon_xstruct ext{};
  for (bool found = config_line_first(config_line_instance, ctx->header.code, &row, &ext); found;
       found = config_line_next(config_line_instance, ctx->header.code, &row, &ext)) {
    ++ctx->line_count;
    // The number is taken from the four characters after the 20-character code. Deletions leave
    // gaps, so the highest number can be larger than the count.
    const int number = std::atoi(std::string(row.key + 20, 4).c_str());
    if (number > ctx->highest_line) ctx->highest_line = number;
  }
  config_read_failed("opdtcon.m");
  ctx->page = 1;
  ctx->row = 1;
  for (auto& key : ctx->page_keys) key[0] = '\0';
}

void config_page_numbers(config_ctx* ctx) {
  // With 10 rows, 20 lines give 19 / 10 + 1 = 2 pages and 21 lines give 3. A configuration without
  // lines still has one page.
  ctx->pages = ctx->line_count > 0 ? (ctx->line_count - 1) / ctx->rows + 1 : 1;
  char page[8], pages[8];
  std::snprintf(page, sizeof page, "%4d", ctx->page);
  std::snprintf(pages, sizeof pages, "%4d", ctx->pages);
  putfield(config_form, "page_number", page, "total_pages", pages, 0);
}

void config_page_fill(config_ctx* ctx) {
  char after[config_key_length + 1] = "";
  // The last filled key is looked for from the bottom up, before the clear below removes it.
  // Without one, the page starts at the configuration's first line.
  for (int row = ctx->rows; row >= 1 && !after[0]; --row)
    std::snprintf(after, sizeof after, "%s", ctx->page_keys[row]);
  config_array_clear(ctx);
  // config_row_show reads ctx->line and ctx->row, so both serve as working space while the page is
  // filled and are restored at the end.
  const opdtcon_rec kept_line = ctx->line;
  const opdtcon_xstruct kept_ext = ctx->line_ext;
  const int kept_row = ctx->row;
  opdtcon_rec& row = ctx->line;
  bool found;
  if (after[0]) {
    std::memcpy(row.key, after, sizeof after);
    found = config_line_next(config_line_instance, ctx->header.code, &row, &ctx->line_ext);
  } else {
    found = config_line_first(config_line_instance, ctx->header.code, &row, &ctx->line_ext);
  }
  ctx->empty_page = !found;
  for (ctx->row = 1; found && ctx->row <= ctx->rows; ++ctx->row) {
    config_row_show(ctx);
    std::snprintf(ctx->page_keys[ctx->row], sizeof ctx->page_keys[ctx->row], "%.24s", row.key);
    // Nothing is read beyond the last row; the next page finds its first line from that row's key.
    if (ctx->row < ctx->rows) found = config_line_next(config_line_instance, ctx->header.code, &row, &ctx->line_ext);
  }
  config_read_failed("opdtcon.m");
  ctx->line = kept_line;
  ctx->line_ext = kept_ext;
  ctx->row = kept_row;
}

int config_lines_entry(config_ctx* ctx) {
  config_lines_count(ctx);
  config_page_fill(ctx);
  bool moved = true;
  for (;;) {
    config_page_numbers(ctx);
    // The row is read only after a move, so values typed or looked up stay in the line while the
    // operator remains on it.
    if (moved) config_lines_row_read(ctx);
    int key;
    // Without maintenance only leaving, restarting and paging are allowed, and no field is open
    // for input.
    if (!ctx->maintenance) {
      fkeys(fmsg("f1_f3_f6", 0), 0);
      allowkey(fkey::abandon, fkey::f3, fkey::f6, 0);
      WRecordSourceLocation("GETKEY", config_lines_source, __LINE__);
      key = getkey(1);
    } else {
      fkeys(fmsg("f1_f9", 0), fmsg(ctx->settings.stock_installed ? "f2_f3_f4_f5_f6_f7" : "f2_f3_f5_f6_f7", 0), 0);
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f4, ctx->settings.stock_installed ? 1 : 0,
              fkey::f5, 1, fkey::f6, 1, fkey::f7, 1, fkey::accept, 1, 0);
      WRecordSourceLocation("GETARRAY", config_lines_source, __LINE__);
      // Input goes directly into ctx->line, and the kept copy is what undoes it.
      getarray(config_form, 1, 1, "warehouse", ctx->row, ctx->line.warehouse, "S2", "product", ctx->row,
               ctx->line.product, "S20", 0);
      setkeys(0);
      key = *Getfnkey();
    }
    if (key == fkey::abandon) break;
    moved = line_key(ctx, key);
  }
  config_array_clear(ctx);
  return ctx->maintenance ? 5 : -1;
}
