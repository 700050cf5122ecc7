// The details window and the look-ups of a configuration line.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/comment_browse.h"
#include "src/common/general_text.h"
#include "src/stock/browses/product_browse.h"
#include "src/common/browses/service_browse.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/configurations/config_lines.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

// Edits a line's details in a window and finds its item through browses. config_line_details picks
// the form by the line's kind and repeats details_round until the input is accepted or abandoned.
// config_line_lookup fills the line from a chosen row but neither checks nor stores it. Both
// return -1 on success and 0 otherwise. They write straight into ctx->line, so a caller that wants
// the old values back has to restore them from the kept copy.
constexpr const char* config_line_windows_source = "configuration_maint";

const char* details_form(const opdtcon_rec& line) {
  // The choice has to agree with the fields details_round asks for: a comment has no quantity, and
  // its attachment field is asked for only when that setting is in use.
  if (line.kind == 'C') return UsingDA0431() ? "details3" : "details2";
  return "details";
}

// One round of the details window; the key that ended it.
int details_round(config_ctx* ctx, const char* form, char* quantity, char* attached, int start) {
  opdtcon_rec& line = ctx->line;
  fkeys(fmsg("f1_f9", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  WRecordSourceLocation("GETFIELD", config_line_windows_source, __LINE__);
  if (line.kind != 'C') {
    // The input format follows the line's decimals, so with 2 decimals it is "N20.2".
    const std::string format = "N20." + std::to_string(ctx->line_decimals);
    getfield(form, start, 1, "quantity", quantity, format.c_str(), "long_desc", line.long_desc, "S40", "short_desc",
             line.short_desc, "S20", 0);
  } else if (UsingDA0431()) {
    getfield(form, start, 1, "long_desc", line.long_desc, "S40", "attach_comment_to", attached, "L1", 0);
  } else {
    getfield(form, start, 1, "long_desc", line.long_desc, "S40", 0);
  }
  // Clears the keys set for this round before the window's caller carries on.
  setkeys(0);
  return *Getfnkey();
}

}  // namespace

int config_line_details(config_ctx* ctx) {
  const char* form = details_form(ctx->line);
  openform(form);
  putfield(form, "warehouse", ctx->line.warehouse, "product", ctx->line.product, 0);
  // Sets ctx->line_decimals, which the quantity text, the input format and the final number check
  // all use.
  config_line_decimals(ctx);
  char quantity[32];
  std::snprintf(quantity, sizeof quantity, "%20.*f", ctx->line_decimals, ctx->line.quantity);
  char attached[2] = "";
  // A new line starts with the form's own initial value, while an existing line shows what was
  // stored with it.
  if (ctx->new_line)
    getinitval(form, "attach_comment_to", attached, sizeof attached);
  else
    std::snprintf(attached, sizeof attached, "%.1s", ctx->line_ext.attach_comment_to);
  int result = 0, start = 1;
  for (;;) {
    const int key = details_round(ctx, form, quantity, attached, start);
    // Each round starts at the first field unless the check below sends the cursor to the second,
    // the attachment field.
    start = 1;
    if (key == fkey::abandon) break;
    // Keys other than accept and abandon just start another round, with the texts typed so far
    // kept.
    if (key != fkey::accept) continue;
    if (ctx->line.kind == 'C' && UsingDA0431()) {
      // Empty, blank, 'p' and 'n' are accepted. An empty entry is stored as a blank.
      if (attached[0] != '\0' && attached[0] != ' ' && attached[0] != 'p' && attached[0] != 'n') {
        fpopmsg("invalid_attach_to", 0);
        start = 2;
        continue;
      }
      std::snprintf(ctx->line_ext.attach_comment_to, sizeof ctx->line_ext.attach_comment_to, "%s",
                    attached[0] ? attached : " ");
    }
    if (ctx->line.kind != 'C') {
      double value = 0;
      // The quantity must be a valid number above zero. It is kept as text until then, so
      // ctx->line.quantity holds its old value while the input is refused.
      if (numchk(quantity, &value, ctx->line_decimals) != 0 || value <= 0) {
        fpopmsg("invalid_qty", 0);
        continue;
      }
      ctx->line.quantity = value;
    }
    result = -1;
    break;
  }
  closform(form);
  return result;
}

int config_line_lookup(config_ctx* ctx) {
  // Lives until the function returns, so it covers all the browses below and each early return.
  ScopedApp app("op", "order_entry");
  opdtcon_rec& line = ctx->line;
  const bool stock = ctx->settings.stock_installed;
  // Field 1 is the warehouse column. Choosing a warehouse does not end the look-up: the menu
  // follows, and the product browse then starts from that warehouse.
  if (stock && Getfieldnum() && *Getfieldnum() == 1) {
    stkwh_rec warehouse{};
    if (!warehouse_browse(FileHandle(stkwh_file, 1), line.warehouse, &warehouse)) return 0;
    std::snprintf(line.warehouse, sizeof line.warehouse, "%.2s", warehouse.warehouse);
  }
  const std::string product_text = fmsg("product_browse", 0), alpha_text = fmsg("alpha_browse", 0),
                    service_text = fmsg("service_browse", 0), comment_text = fmsg("comment_browse", 0);
  int choice = stock ? pcselbrw(product_text.c_str(), alpha_text.c_str(), service_text.c_str(), comment_text.c_str(),
                                nullptr)
                     : pcselbrw(service_text.c_str(), comment_text.c_str(), nullptr);
  if (choice == 0) return 0;
  // Without stock the menu lacks its first two entries, so the answer is moved up by two. Services
  // are then 4 in both menus, and comments are what remains after the branches below.
  if (!stock) choice += 2;
  if (choice == 2 || choice == 3) {
    stock_rec row{};
    char start[64];
    set_stock_key(start, line.warehouse, line.product);
    // The product browse starts at the full key of warehouse and product, the alphabetical one at
    // the first ten characters typed as the product.
    const bool chosen = choice == 2 ? product_browse(start, &row) != 0
                                    : product_alpha_browse(fit_text(line.product, 10).c_str(), &row) != 0;
    if (!chosen) return 0;
    std::snprintf(line.warehouse, sizeof line.warehouse, "%.2s", row.warehouse);
    std::snprintf(line.product, sizeof line.product, "%.20s", row.product);
    std::snprintf(line.short_desc, sizeof line.short_desc, "%.20s", row.description);
    std::snprintf(line.long_desc, sizeof line.long_desc, "%.40s", row.long_description);
    return -1;
  }
  if (choice == 4) {
    opserv_rec row{};
    if (!service_browse(FileHandle(opserv_file, 1), line.product, &row)) return 0;
    // The warehouse is blanked because config_line_validate looks for a service only when it is
    // blank.
    std::snprintf(line.warehouse, sizeof line.warehouse, "  ");
    std::snprintf(line.product, sizeof line.product, "%.20s", row.service);
    std::snprintf(line.short_desc, sizeof line.short_desc, "%.20s", row.description);
    std::snprintf(line.long_desc, sizeof line.long_desc, "%.40s", row.description2);
    return -1;
  }
  opcomm_rec row{};
  if (!comment_browse(FileHandle(opcomm_file, 1), fit_text(line.product, 6).c_str(), &row)) return 0;
  // The warehouse is left alone here, since for a comment it holds the document code that the
  // validation tests.
  std::snprintf(line.product, sizeof line.product, "%.6s", row.comment_code);
  line.short_desc[0] = '\0';
  // Only the first text is shown at this point; accepting the line makes a separate line of each
  // filled text.
  std::snprintf(line.long_desc, sizeof line.long_desc, "%.40s", row.comment[0]);
  return -1;
}
