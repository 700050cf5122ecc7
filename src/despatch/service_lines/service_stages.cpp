// The stages of a service line added during a despatch.
#include "src/despatch/service_lines/service_stages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/browses/service_browse.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/despatch/service_lines/service_price_stage.h"
#include "src/despatch/service_lines/service_tax_operations.h"
#include "src/orderlines/coding/line_nl_codes.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/orderlines/coding/transaction_codes.h"
#include "src/datafile/settings/syskey_getters.h"

namespace {

constexpr const char* form = "add_service";
constexpr int instance = 3;  // the service reads of the added lines
constexpr const char* package_type = "019";

void show_text(const char* field, const std::string& text) { putfield(form, field, text.c_str(), 0); }

bool read_service(const char* code, opserv_rec* service) {
  if (FileHandle(opserv_file, instance) < 0) FileOpen(opserv_file, instance, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code);
  return FileRead(opserv_file, instance, "D", 1, key, lockflag::none, service, 0) != 0;
}

// With legal paper the service's legal-paper row must be on file and its tax
// operations must decide the line's taxes.
bool service_legal_paper_ok(const service_add_ctx& ctx, const char* code) {
  if (!LegalPaperMode()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code);
  servl_rec service_lp{};
  return lp_read(1, 0, key, 0, &service_lp, lp_record::sales_service) && service_tax_operations(ctx, service_lp);
}

// The texts of the details screen and their formats.
struct details_input {
  char quantity[21] = {};
  char short_desc[21] = {};
  char long_desc[41] = {};
  char cost[21] = {};
  char vat_code[4] = {};
  char tran_code[3][11] = {};
  char package[11] = {};
  char quantity_format[16] = {};
  char cost_format[16] = {};
};

void details_from_line(const service_add_ctx& ctx, details_input& in) {
  const opdet_rec& line = *ctx.line;
  std::snprintf(in.quantity, sizeof in.quantity, "%s", encnum(line.unit_qty_ordered));
  std::snprintf(in.short_desc, sizeof in.short_desc, "%s", field_text(line.description, 20).c_str());
  std::snprintf(in.long_desc, sizeof in.long_desc, "%s", field_text(line.description2, 40).c_str());
  std::snprintf(in.cost, sizeof in.cost, "%s", encnum(line.cost));
  std::snprintf(in.vat_code, sizeof in.vat_code, "%s", field_text(line.vat_code, 3).c_str());
  std::snprintf(in.tran_code[0], 11, "%s", field_text(line.analysis_code_1, 10).c_str());
  std::snprintf(in.tran_code[1], 11, "%s", field_text(line.analysis_code_2, 10).c_str());
  std::snprintf(in.tran_code[2], 11, "%s", field_text(line.analysis_code_3, 10).c_str());
  std::snprintf(in.package, sizeof in.package, "%s", field_text(line.package_code, 10).c_str());
}

// The details checked and taken into the line; the field to enter again, or
// 0 when they are accepted.
int details_accepted(service_add_ctx& ctx, const details_input& in) {
  opdet_rec& line = *ctx.line;
  const double quantity = std::atof(in.quantity);
  if (!(quantity > 0)) {
    fpopmsg("quantity_invalid", 0);
    return 1;
  }
  cevat_rec vat{};
  if (!vat_code_read(in.vat_code, &vat, -1, 0, "", nullptr)) return 5;
  if (SysKeyYes("OPTRANCO1", "01") && !tranco_valid(SysKeyValue("OPFILESDD", "10"), in.tran_code[0])) {
    fpopmsg("tranco1_invalid", 0);
    return 6;
  }
  if (!blank_text(in.package, 10) && !narrative_check(package_type, in.package, 1, 1)) return 9;
  if (std::strcmp(in.vat_code, field_text(line.vat_code, 3).c_str()) != 0) {
    std::snprintf(line.vat_code, sizeof line.vat_code, "%s", in.vat_code);
    std::memset(line.supp_vat_code, 0, sizeof line.supp_vat_code);
    if (SysKeyYes("OPSUPPVAT", "01")) {
      char replaced[4] = {};
      char code[4] = {};
      std::snprintf(code, sizeof code, "%s", in.vat_code);
      if (vat_code_substitute(code, replaced, "")) std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "%s", code);
    }
    if (blank_text(line.supp_vat_code, 3)) line.svat_amount = line.supp_vat_rate = 0;
  }
  line.qty_ordered = line.qty_allocated = line.unit_qty_ordered = line.unit_qty_allocated = quantity;
  line.cost = line.unit_cost = std::atof(in.cost);
  std::snprintf(line.description, sizeof line.description, "%s", in.short_desc);
  std::snprintf(line.description2, sizeof line.description2, "%s", in.long_desc);
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "%s", in.tran_code[0]);
  std::snprintf(line.analysis_code_2, sizeof line.analysis_code_2, "%s", in.tran_code[1]);
  std::snprintf(line.analysis_code_3, sizeof line.analysis_code_3, "%s", in.tran_code[2]);
  std::snprintf(line.package_code, sizeof line.package_code, "%s", in.package);
  return 0;
}

}  // namespace

int service_code_lookup(char* code) { return sales_service_browse(code, 0) == -1 ? -1 : 0; }

int service_code_stage(service_add_ctx& ctx) {
  fkeys(fmsg("list_en_1", nullptr), 0);
  char code[21] = {};
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "service_code", code, "S20", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      service_code_lookup(code);
      show_text("service_code", code);
      continue;
    }
    if (key != fkey::accept) continue;
    if (!read_service(code, ctx.service) || !service_legal_paper_ok(ctx, code)) {
      fpopmsg("service_missing", code, 0);
      continue;
    }
    service_line_defaults(ctx);
    service_price_search(ctx);
    return -1;
  }
}

int service_details_stage(service_add_ctx& ctx) {
  if (ctx.currency_decimals) ctx.price_decimals = ctx.value_decimals;
  details_input in;
  details_from_line(ctx, in);
  std::snprintf(in.quantity_format, sizeof in.quantity_format, "N20.%d", SysKeyInt("STQTYDEC", "10"));
  std::snprintf(in.cost_format, sizeof in.cost_format, "N20.%d", ctx.price_decimals);
  fkeys(fmsg("list_en_2", nullptr), 0);
  show_text("unit", field_text(ctx.line->unit, 10));
  int start = 1;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(form, start, 1, "quantity", in.quantity, in.quantity_format, "short_desc", in.short_desc, "S20",
             "long_desc", in.long_desc, "S40", "cost", in.cost, in.cost_format, "vat_code", in.vat_code, "S3",
             "tran_code1", in.tran_code[0], "S10", "tran_code2", in.tran_code[1], "S10", "tran_code3",
             in.tran_code[2], "S10", "package", in.package, "S10", 0);
    const int key = *Getfnkey();
    const int field = *Getfieldnum();
    start = field > 0 ? field : 1;
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      if (field == 9) {
        char description[61] = {};
        if (narrative_pick(package_type, in.package, description)) show_text("package_desc", field_text(description, 25));
      } else {
        fpopmsg("no_browse", 0);
      }
      continue;
    }
    if (key != fkey::accept && key != fkey::f8) continue;
    const int refused = details_accepted(ctx, in);
    if (refused) {
      start = refused;
      continue;
    }
    if (key == fkey::accept) return -1;
  }
}

int service_ledger_codes_stage(service_add_ctx& ctx) {
  despatch_cost_settings& settings = *ctx.cost_settings;
  const ophead_rec& header = *ctx.header;
  const int mode = !settings.ledger_access ? nl_codes_mode::no_screen
                   : settings.ledger_screen_choice ? nl_codes_mode::screen_when_invalid
                                                   : nl_codes_mode::screen;
  const std::string posting_date =
      blank_text(header.effective_date, 8) ? fit_text(header.date_required, 8) : fit_text(header.effective_date, 8);
  char ledger_field[5] = {};
  std::memcpy(ledger_field, &ctx.ledger_codes_field, sizeof ctx.ledger_codes_field);
  const int line_no = std::atoi(std::string(ctx.line->lineno, 4).c_str());
  return line_nl_codes_entry(-1, settings.sales_codes_handle, NLInstalled(), settings.cost_of_sales, mode,
                             settings.sales_code, settings.goods_code, settings.cost_code, settings.stock_code, 0,
                             ctx.line, ledger_field, settings.coding, settings.cost_of_sales, settings.job_costing,
                             settings.job_master_handle, settings.job_expenses_handle, &header, line_no,
                             fit_text(header.orig_order_no, 10).c_str(), posting_date.c_str(),
                             UsingDA0558() ? 0 : -1, "") == 1;
}

int run_service_stages(service_add_ctx& ctx) {
  int (*const stages[])(service_add_ctx&) = {service_code_stage, service_details_stage, service_price_stage,
                                             service_ledger_codes_stage};
  int index = 0;
  int step = 1;
  while (index >= 0 && index < 4) {
    // An internal customer's price stage is passed over forwards, also
    // when the ledger codes go back.
    if (index == 2 && ctx.internal_customer) {
      index = 3;
      continue;
    }
    step = stages[index](ctx) ? 1 : -1;
    index += step;
  }
  return index == 4 ? -1 : 0;
}
