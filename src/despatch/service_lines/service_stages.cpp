// The stages of a service line added during a despatch.
#include "src/despatch/service_lines/service_stages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/browses/service_browse.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/despatch/service_lines/service_price_stage.h"
#include "src/despatch/service_lines/service_tax_operations.h"
#include "src/orderlines/coding/line_nl_codes.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/prices/price_list_browse.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/orderlines/coding/transaction_codes.h"
#include "src/datafile/settings/syskey_getters.h"

namespace {

// Takes a service line through four stage functions that share one service_add_ctx, each answering
// non-zero to go on or zero to go back. The code stage has to come first: it reads the service
// into the context and calls the defaults and the price search before the later stages run. The
// helpers ahead of it read the service row, check its legal paper and tie the code to the order's
// price list.
constexpr const char* service_stages_form = "add_service";
constexpr int service_stages_instance = 3;  // the service reads of the added lines
constexpr int opservt_file = 195;   // Indian excise classes
constexpr int opservpg_file = 504;  // sales-tax analysis

void show_text(const char* field, const std::string& text) { putfield(service_stages_form, field, text.c_str(), 0); }

// The service row with the extension tables a service line takes from:
// the Indian excise classes and the sales-tax analysis.
bool read_service(const char* code, opserv_rec* service, opserv_xstruct* ext) {
  // The handle is opened on first use and left open, so later codes read through the same one.
  if (FileHandle(opserv_file, service_stages_instance) < 0) FileOpen(opserv_file, service_stages_instance, 0);
  char key[121];
  // Keys are fixed width: "AB" becomes AB and 18 blanks, and a longer code is cut at 20.
  std::snprintf(key, sizeof key, "%-20.20s", code);
  *ext = opserv_xstruct{};
  // The extension tables have to be selected before the read that fills ext. ext was cleared
  // first, so a table not selected leaves no values of an earlier service behind.
  if (LegalPaperIndia()) FXSelect(opserv_file, opservt_file);
  FXSelect(opserv_file, opservpg_file);
  return FileReadx(opserv_file, service_stages_instance, -1, "D", 1, key, lockflag::none, service, ext, 0, 0, sizeof *ext) != 0;
}

// With legal paper the service's legal-paper row must be on file and its tax
// operations must decide the line's taxes.
bool service_legal_paper_ok(const service_add_ctx& ctx, const char* code) {
  if (!LegalPaperMode()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code);
  servl_rec service_lp{};
  // The tax operations are tried only once the legal-paper row has been read, as they take their
  // codes from it. They also write to the line's legal-paper row, so this is more than a check.
  return lp_read(1, 0, key, 0, &service_lp, lp_record::sales_service) && service_tax_operations(ctx, service_lp);
}

// The look-up of the order's price list for its customer; a chosen entry's
// service code goes into code (21 bytes).
void folio_lookup(const ophead_rec& header, int price_decimals, char* code) {
  price_list_rec entry{};
  // The key is list (3), service code (20), two blanks and customer (8), 33 characters in all.
  std::snprintf(entry.key, sizeof entry.key, "%-3.3s%-20.20s%-2.2s%-8.8s", header.price_list, code, "",
                header.customer);
  const std::string title = fmsg("product_folio", nullptr);
  const std::string list = fit_text(header.price_list, 3);
  const std::string customer = fit_text(header.customer, 8);
  // Only -1 changes code; otherwise the code typed before stays. Twenty characters and the
  // terminator just fill its 21 bytes.
  if (price_list_browse(SysKeyValue("OPFILESDD", "10"), &entry, list.c_str(), price_decimals, customer.c_str(),
                        "~", "~", title.c_str(), 0) == -1)
    std::snprintf(code, 21, "%s", field_text(entry.key + sales_list_layout.product, 20).c_str());
}

// With a product folio only the services on the order's price list for its
// customer at the price date are taken ("not_on_list" otherwise).
bool on_order_price_list(const ophead_rec& header, const char* code) {
  if (FileHandle(oplist_file_no, 1) < 0) FileOpen(oplist_file_no, 1, 0);
  return price_list_check(0, header.price_list, code, header.customer, FileHandle(oplist_file_no, 1),
                          fit_text(header.price_date, 8).c_str()) != 0;
}

}  // namespace

int service_code_lookup(char* code) { return sales_service_browse(code, 0) == -1 ? -1 : 0; }

int service_code_stage(service_add_ctx& ctx) {
  const bool folio = SysKeyYes("OPFOLIO", "01") != 0;
  fkeys(fmsg(folio ? "list_en_folio" : "list_en_1", nullptr), 0);
  // Each entry to the stage starts with an empty code, also when F1 comes back from the details;
  // within the loop a refused code is kept.
  char code[21] = {};
  for (;;) {
    // Set on every pass, so that the field does not depend on the keys a look-up or a message left
    // behind.
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(service_stages_form, 1, 1, "service_code", code, "S20", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      if (folio)
        folio_lookup(*ctx.header, ctx.price_decimals, code);
      else
        service_code_lookup(code);
      // A look-up only fills the field. The loop goes round again, so a chosen code still needs F9
      // and passes the same checks as a typed one.
      show_text("service_code", code);
      continue;
    }
    if (key != fkey::accept) continue;
    if (folio && !on_order_price_list(*ctx.header, code)) continue;
    // A refused tax operation ends in "service_missing" too, after its own message. ctx.service
    // may by then hold the refused service, so the context counts only when the stage returns -1.
    if (!read_service(code, ctx.service, ctx.service_ext) || !service_legal_paper_ok(ctx, code)) {
      fpopmsg("service_missing", code, 0);
      continue;
    }
    // Called only for a service that passed the checks, and again each time a code is accepted,
    // also after coming back from the details.
    service_line_defaults(ctx);
    service_line_tax_defaults(ctx);
    service_price_search(ctx);
    if (UsingDA0263())
      putfield(service_stages_form, "geocode", ctx.line_ext->ship_from, "in_city_ind", ctx.line_ext->ship_from_ici, 0);
    return -1;
  }
}

int service_ledger_codes_stage(service_add_ctx& ctx) {
  despatch_cost_settings& settings = *ctx.cost_settings;
  const ophead_rec& header = *ctx.header;
  // Lack of ledger access decides first, whatever the screen choice says; with access, the choice
  // limits the screen to invalid codes.
  const int mode = !settings.ledger_access ? nl_codes_mode::no_screen
                   : settings.ledger_screen_choice ? nl_codes_mode::screen_when_invalid
                                                   : nl_codes_mode::screen;
  const std::string posting_date =
      blank_text(header.effective_date, 8) ? fit_text(header.date_required, 8) : fit_text(header.effective_date, 8);
  // The buffer is zeroed so that the copied bytes end in a terminator, which holds while the field
  // has at most four bytes.
  char ledger_field[5] = {};
  std::memcpy(ledger_field, &ctx.ledger_codes_field, sizeof ctx.ledger_codes_field);
  // The four characters are copied out first, so no terminator is needed in the row; "  10" gives
  // 10.
  const int line_no = std::atoi(std::string(ctx.line->lineno, 4).c_str());
  return line_nl_codes_entry(-1, settings.sales_codes_handle, NLInstalled(), settings.cost_of_sales, mode,
                             settings.sales_code, settings.goods_code, settings.cost_code, settings.stock_code, 0,
                             ctx.line, ledger_field, settings.coding, settings.cost_of_sales, settings.job_costing,
                             settings.job_master_handle, settings.job_expenses_handle, &header, line_no,
                             fit_text(header.orig_order_no, 10).c_str(), posting_date.c_str(),
                             UsingDA0558() ? 0 : -1, "") == 1;
}

int run_service_stages(service_add_ctx& ctx) {
  // The order here is the order of entry. The tests on index 2, 3 and 4 below count on it and must
  // change with the table.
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
    // Any non-zero answer counts as forward, so the -1 of the code stage and the 1 of the ledger
    // codes both add one.
    step = stages[index](ctx) ? 1 : -1;
    index += step;
  }
  // The index falls to -1 only when the first stage answers 0, so 0 here means the service code
  // was abandoned.
  return index == 4 ? -1 : 0;
}
