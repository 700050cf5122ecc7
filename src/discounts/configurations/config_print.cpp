// The listing of a configuration: its header and every line, on a spool.
#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_lines.h"
#include "src/discounts/configurations/config_program.h"

namespace {

// Opens a spool file, prints the header of the configuration in the context and then walks its
// lines, giving each to print_line. The walk reads into the context's own line and extension,
// because print_line and config_line_decimals take the line from there. The line being worked on
// is therefore set aside before the walk and put back after it.
constexpr const char* print_form = "print_form";

void print_line(config_ctx* ctx) {
  const opdtcon_rec& line = ctx->line;
  const std::string warehouse(line.warehouse, 2);
  // Any other kind prints as a comment and leaves here, before decimals or a quantity are worked
  // out.
  if (line.kind != 'P' && line.kind != 'S') {
    const std::string attached = UsingDA0431() ? std::string(ctx->line_ext.attach_comment_to, 1) : "";
    printfld("detail_comment", "warehouse", warehouse.c_str(), "product", line.product, "long_desc", line.long_desc,
             "attach_comment_to", attached.c_str(), 0);
    return;
  }
  config_line_decimals(ctx);
  char quantity[40];
  // With 2 decimals a quantity of 12.5 prints as "12.50", right-aligned in 20 characters.
  std::snprintf(quantity, sizeof quantity, "%20.*f", ctx->line_decimals, line.quantity);
  printfld(line.kind == 'P' ? "detail_product" : "detail_service", "warehouse", warehouse.c_str(), "product",
           line.product, "long_desc", line.long_desc, "short_desc", line.short_desc, "quantity", quantity, 0);
}

}  // namespace

void config_print(config_ctx* ctx) {
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(4, getprog(), &spool, &number, "") != 0) return;
  useprint(print_form, spool);
  const ophdcon_rec& header = ctx->header;
  const std::string attach = UsingDA0431() ? fmsg("attach_comment_p", 0) : "";
  printfld("header", "config_code", header.code, "descind", header.description_indicator, "desc", header.description,
           "dp", header.decimals, "attach_comment_p", attach.c_str(), 0);
  const opdtcon_rec kept = ctx->line;
  const opdtcon_xstruct kept_ext = ctx->line_ext;
  for (bool found = config_line_first(config_search_instance, header.code, &ctx->line, &ctx->line_ext); found;
       found = config_line_next(config_search_instance, header.code, &ctx->line, &ctx->line_ext))
    print_line(ctx);
  // Called straight after the walk, which ends in the same way, with false, whether the lines ran
  // out or a read failed.
  config_read_failed("opdtcon.m");
  ctx->line = kept;
  ctx->line_ext = kept_ext;
  endprint(print_form);
  spoolcl(spool, number);
}
