// The checks of a configuration line: its kind from warehouse and product,
// duplicates, superseding products and alternatives, and the expansion of
// a standard comment into comment lines.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_lines.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Decides what an entered warehouse and product stand for and completes ctx->line to match.
// config_line_validate tries a stock product, then a service, then a plain comment, then a
// standard comment, and sets kind to 'P', 'S', 'C' or 'X'. The copy in ctx->kept shows whether the
// item was changed, so descriptions the operator edited earlier are not overwritten. Superseding
// and alternative products are offered in a window and taken into the line on acceptance. An 'X'
// line is an intermediate form that config_comment_expand turns into stored 'C' lines.
constexpr const char* config_line_checks_source = "configuration_maint";

// False covers both a missing row and a failed read; config_read_failed shows a message for the
// second case only.
bool stock_read(const std::string& key, stock_rec* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  if (FileRead(stock_file, 1, "D", 1, buffer, 0, row, 0)) return true;
  config_read_failed("stock.m");
  return false;
}

// On a new line the kept copy is blank, so any item typed there counts as changed.
bool item_changed(const config_ctx& ctx) {
  return stock_key(ctx.line.warehouse, ctx.line.product) != stock_key(ctx.kept.warehouse, ctx.kept.product);
}

// Moves only the item, not its texts. Callers then test item_changed, which needs the new product
// already in the line.
void take_product(config_ctx* ctx, const stock_rec& stock) {
  std::snprintf(ctx->line.warehouse, sizeof ctx->line.warehouse, "%.2s", stock.warehouse);
  std::snprintf(ctx->line.product, sizeof ctx->line.product, "%.20s", stock.product);
}

// Overwrites both descriptions, so it is called only once the item is known to differ from the
// kept one.
void take_stock_texts(config_ctx* ctx, const stock_rec& stock) {
  std::snprintf(ctx->line.short_desc, sizeof ctx->line.short_desc, "%.20s", stock.description);
  std::snprintf(ctx->line.long_desc, sizeof ctx->line.long_desc, "%.40s", stock.long_description);
}

// Shows an offered product on its form; the key the operator chose.
int offer(const char* form, const char* legend, const stock_rec& offered, const config_ctx& ctx, int line) {
  openform(form);
  putfield(form, "alt_wh", std::string(offered.warehouse, 2).c_str(), "alt_product", offered.product, "long_desc",
           offered.long_description, "short_desc", offered.description, "warehouse", ctx.line.warehouse, "product",
           ctx.line.product, 0);
  fkeys(fmsg(legend, 0), 0);
  // With the two-key legend the operator can only accept or refuse. The other legend also allows
  // F4, which config_alternatives takes as a request for the next product.
  if (std::strcmp(legend, "f1_f9") == 0)
    allowkey(fkey::abandon, fkey::accept, 0);
  else
    allowkey(fkey::abandon, fkey::f4, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", config_line_checks_source, line);
  const int key = getkey(1);
  closform(form);
  return key;
}

bool superseded_now(const stock_rec& stock) {
  // No date means the replacement applies at once.
  if (blank_text(stock.supersession_date, 8)) return true;
  const long day = datchk(fit_text(stock.supersession_date, 8).c_str());
  // The system date is refreshed just before the comparison. A replacement dated today already
  // applies, while a date that datchk does not turn into a positive day number does not.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return day > 0 && day <= datchk(Getsysdate());
}

}  // namespace

// Follows a chain of replacements for as long as the operator accepts them. With A replaced by B
// and B by C, accepting B and refusing C leaves B in both the stock row and the line and returns
// -1. The result is 0 when nothing was taken.
int config_superseded(stock_rec* stock, config_ctx* ctx) {
  int taken = 0;
  while (!blank_text(stock->superseding_key, 22) && superseded_now(*stock)) {
    const std::string key = fit_text(stock->superseding_key, 22);
    stock_rec superseding{};
    if (!stock_read(key, &superseding)) {
      std::string shown = key;
      // Trailing blanks of the padded key are cut so that the message shows the bare key.
      shown.erase(shown.find_last_not_of(' ') + 1);
      fpopmsg("missing_super", shown.c_str(), 0);
      break;
    }
    if (offer("super_form", "f1_f9", superseding, *ctx, __LINE__) != fkey::accept) break;
    *stock = superseding;
    take_product(ctx, superseding);
    taken = -1;
  }
  return taken;
}

// Returns 0 when the item is already in the configuration and -1 when it is not. The scan does not
// leave out the line being edited, so the caller asks only for new lines or changed items.
int config_line_duplicate(config_ctx* ctx) {
  opdtcon_rec row{};
  opdtcon_xstruct ext{};
  const std::string wanted = stock_key(ctx->line.warehouse, ctx->line.product);
  for (bool found = config_line_first(config_search_instance, ctx->header.code, &row, &ext); found;
       found = config_line_next(config_search_instance, ctx->header.code, &row, &ext))
    if (stock_key(row.warehouse, row.product) == wanted) return 0;
  return -1;
}

int config_alternatives(config_ctx* ctx) {
  const std::string key = stock_key(ctx->line.warehouse, ctx->line.product);
  stock_rec stock{};
  if (!stock_read(key, &stock)) {
    fpopmsg("no_alternatives", key.c_str(), 0);
    return 0;
  }
  // Finds the first filled slot. With slots 0 and 1 blank and slot 2 filled, first is 2; with all
  // ten blank it is 10, and the test below stops before that index is used.
  int first = 0;
  while (first < 10 && blank_text(stock.alternative_keys[first], 22)) ++first;
  stock_rec alternative{};
  if (first == 10 || !stock_read(fit_text(stock.alternative_keys[first], 22), &alternative)) {
    fpopmsg("no_alternatives", key.c_str(), 0);
    return 0;
  }
  for (int slot = first; slot < 10; ++slot) {
    if (blank_text(stock.alternative_keys[slot], 22) ||
        !stock_read(fit_text(stock.alternative_keys[slot], 22), &alternative))
      continue;
    const int chosen = offer("alt_form", "f1_f4_f9", alternative, *ctx, __LINE__);
    // Abandoning leaves the line as it was. F4 goes on to the next filled slot, and running out of
    // slots ends with a message and 0.
    if (chosen == fkey::abandon) return 0;
    if (chosen != fkey::accept) continue;
    take_product(ctx, alternative);
    if (item_changed(*ctx)) take_stock_texts(ctx, alternative);
    return -1;
  }
  fpopmsg("no_more", key.c_str(), 0);
  return 0;
}

int config_line_validate(config_ctx* ctx) {
  opdtcon_rec& line = ctx->line;
  bool valid = false;
  if (ctx->settings.stock_installed && stock_read(stock_key(line.warehouse, line.product), &ctx->stock)) {
    // Replacements are settled before the duplicate check, so that the check sees the product that
    // will really be stored.
    config_superseded(&ctx->stock, ctx);
    if ((ctx->new_line || item_changed(*ctx)) && config_line_duplicate(ctx) == 0) {
      fpopmsg("dup_product", 0);
      return 0;
    }
    line.kind = 'P';
    if (item_changed(*ctx)) take_stock_texts(ctx, ctx->stock);
    valid = true;
  }
  const bool document = is_despatch_doc_code(fit_text(line.warehouse, 2).c_str()) != 0;
  // A service is looked for only when the warehouse is blank. Its key is padded to 20 characters,
  // so "LAB" is read as those letters followed by 17 blanks.
  if (!valid && blank_text(line.warehouse, 2)) {
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s", line.product);
    opserv_rec service{};
    if (FileRead(opserv_file, 1, "D", 1, key, 0, &service, 0)) {
      line.kind = 'S';
      if (item_changed(*ctx)) {
        std::snprintf(line.short_desc, sizeof line.short_desc, "%.20s", service.description);
        std::snprintf(line.long_desc, sizeof line.long_desc, "%.40s", service.description2);
      }
      valid = true;
    } else {
      config_read_failed("opserv.m");
    }
  }
  // A document code with no product is a free comment, whose text is typed later in the details
  // window.
  if (!valid && document && blank_text(line.product, 20)) {
    line.kind = 'C';
    valid = true;
  }
  if (!valid && document) {
    char key[121];
    std::snprintf(key, sizeof key, "%-6.6s", line.product);
    opcomm_rec comment{};
    if (FileRead(opcomm_file, 1, "D", 1, key, 0, &comment, 0)) {
      line.kind = 'X';
      line.short_desc[0] = '\0';
      // The first text stands in the line only for the moment; the other texts are read again when
      // the comment is expanded.
      if (item_changed(*ctx)) std::snprintf(line.long_desc, sizeof line.long_desc, "%.40s", comment.comment[0]);
      valid = true;
    } else {
      config_read_failed("opcomm.m");
    }
    // Standard comments are added only as new lines on the last page.
    if (!ctx->new_line || ctx->page < ctx->pages) {
      fpopmsg("cant_change", 0);
      return 0;
    }
  }
  if (!valid) {
    fpopmsg("invalid_line", 0);
    return 0;
  }
  return -1;
}

void config_comment_expand(config_ctx* ctx) {
  char key[121];
  std::snprintf(key, sizeof key, "%-6.6s", ctx->line.product);
  opcomm_rec comment{};
  if (!FileRead(opcomm_file, 1, "D", 1, key, 0, &comment, 0)) return;
  // The document code is copied out first, because the loop clears ctx->line before each new
  // comment line.
  const std::string document(ctx->line.warehouse, 2);
  bool made = false;
  for (const auto& text : comment.comment) {
    // Blank texts make no line: with texts 1, 2 and 4 filled, three lines are stored.
    if (blank_text(text, 41)) continue;
    ctx->line = opdtcon_rec{};
    ctx->line_ext = opdtcon_xstruct{};
    ctx->line.kind = 'C';
    std::snprintf(ctx->line.warehouse, sizeof ctx->line.warehouse, "%s", document.c_str());
    std::snprintf(ctx->line.long_desc, sizeof ctx->line.long_desc, "%.40s", text);
    // config_line_store clears this flag after a successful write. It is set again for each text,
    // or the second text would go down the rewrite path.
    ctx->new_line = true;
    config_row_show(ctx);
    // A failed store ends the expansion, and the comment lines stored before it remain.
    if (!config_line_store(ctx)) return;
    made = true;
    ctx->empty_page = false;
    config_next_row(ctx);
  }
  if (!made) return;
  // The cursor now stands on a later row, so the line starts blank and the kept copy is made equal
  // to it.
  ctx->line = opdtcon_rec{};
  ctx->line_ext = opdtcon_xstruct{};
  ctx->new_line = true;
  ctx->kept = ctx->line;
  ctx->kept_ext = ctx->line_ext;
}
