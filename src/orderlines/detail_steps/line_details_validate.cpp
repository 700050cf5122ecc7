// The checks of a whole order line on its details form.
#include "src/datafile/access/told_after.h"
#include "src/orderlines/detail_steps/line_details_validate.h"

#include <cctype>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/contracts/line_contract_check.h"
#include "src/orderlines/detail_steps/line_quantities.h"
#include "src/orderlines/detail_steps/line_unit_validate.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_checks/line_label_check.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/stock/line_free_stock.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/lookups/company_supplier.h"
#include "src/orderlines/value_step/value_surcharge.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_codes.h"

namespace {

bool serial_handled(const line_ctx& line) { return UsingDA0729() && line.product_tax_flag; }

bool line_details_validate_order_document(const order_ctx& order) {
  return (order.mode & (order_mode::allocates | order_mode::standard_order)) != 0;
}

// The VAT code (or the tax indicator under sales tax by jurisdiction); a
// changed code takes its supplementary code again.
bool vat_ok(line_ctx* line, const char* previous_vat) {
  opdet_rec& l = line->line;
  if (UsingDA0263()) return narrative_check("005", line->line_ext.product_tax_ind, 1, 1) != 0;
  cevat_rec row{};
  cevat_xstruct extension{};
  if (!vat_code_read(l.vat_code, &row, -1, 0, UsingDA0370() ? "R " : "", &extension)) return false;
  if (std::strncmp(previous_vat, l.vat_code, 3) != 0 && (SysKeyYes("OPSUPPVAT", "00") || UsingDA0483())) {
    line_supp_vat_code(&l);
    if (blank_text(l.supp_vat_code, 3)) l.svat_amount = l.supp_vat_rate = 0;
  }
  if (!serial_handled(*line)) putfield(oi_details_form(line), "vat_code", l.vat_code, "svat_code", l.supp_vat_code, 0);
  return true;
}

bool demand_flag_ok(const opdet_rec& l) {
  const char flag = static_cast<char>(std::tolower(static_cast<unsigned char>(l.dt_make_wo[0])));
  return l.dt_make_wo[1] == '\0' && (flag == 'y' || flag == 'n' || flag == 'c');
}

// The supplier of a back-to-back stock line of an order: 1 on file (or not
// asked for), 0 not on file, -1 when it could not be read.
int supplier_ok(const order_ctx& order, const opdet_rec& l) {
  if (!line_details_validate_order_document(order) || !opdet_stock(l) || !SysKeyYes("PL_INSTAL", "00") ||
      ophead_back_to_back(*order.header) != 'c')
    return 1;
  return read_company_supplier("", fit_text(l.bundle_text, 8).c_str(), nullptr);
}

// The contract fields of a line outside invoices, unless its serial numbers
// are handled apart; 0 when they pass, else the field to return to (a
// refused coverage choice keeps the current field).
int contract_fields_field(order_ctx* order, line_ctx* line, stock_context* work, const line_detail_fields& fields) {
  if (!RBInstalled() || (order->mode & order_mode::invoice) || serial_handled(*line)) return 0;
  static const std::vector<line_entry_field> none;
  int resume = work->return_field > 0 ? work->return_field : 1;
  if (line_contract_check(order, line, fields.declared ? *fields.declared : none, oi_details_form(line), &resume))
    return 0;
  return resume;
}

// The excise and use codes of a line in India's legal-paper mode; with
// surcharges the excise code's surcharge percentage is shown.
int fiscal_codes_field(line_ctx* line, const line_detail_fields& fields) {
  if (!LegalPaperIndia()) return 0;
  ceexcod_rec excise{};
  if (!excise_code_check(line->line_ext.excise_code, &excise, 1, 1)) return fields.excise;
  if (UsingDA0690()) line_surcharge_show(line, oi_details_form(line));
  if (!use_code_check(line->line_ext.use_code, 1, 1)) return fields.use;
  return 0;
}

// The update-stock flag of a line of a document made from another, and the
// customer's return code of a credited stock line.
int return_fields(const order_ctx& order, line_ctx* line, const line_detail_fields& fields) {
  if (!UsingProject("DA0611") && !UsingDA0263()) return 0;
  const opdet_rec& l = line->line;
  if (!opdet_stock(l)) return 0;
  if (order.mode & (order_mode::credits_invoice | order_mode::names_document)) {
    const char flag = line->line_ext.update_stk[0];
    if (flag != 'y' && flag != 'n') {
      fpopmsg("update_stock_err", 0);
      return fields.return_code;
    }
    if (flag == 'y' && std::strncmp(l.unit, "*value", 6) == 0) {
      fpopmsg("update_stock_err2", 0);
      return fields.return_code;
    }
  }
  if (order.mode & order_mode::credit_note) {
    if (!narrative_check("070", line->line_ext.return_reason, 1, 1)) return fields.return_code;
    putfield(oi_details_form(line), "cust_rtn_code_desc",
             narrative_description("070", line->line_ext.return_reason), 0);
  }
  return 0;
}

// The cost per stock unit from the cost in the line's unit, when the line
// has one.
void line_details_validate_stock_unit_cost(const order_ctx& order, opdet_rec& l) {
  if (l.unit_cost == 0) return;
  const currency_ctx& currency = *order.currency;
  const bool foreign = currency.currency_code[0] != '\0' &&
                       std::strncmp(currency.currency_code, SysKeyValue("BASECURR", "10"), 3) != 0;
  line_cost_to_stock_units(l, foreign ? currency.value_decimals : currency.local_decimals);
}

}  // namespace

int line_details_validate(order_ctx* order, line_ctx* line, stock_context* work, const line_detail_fields& fields,
                          const char* previous_vat) {
  opdet_rec& l = line->line;
  if (!vat_ok(line, previous_vat)) return fields.vat;
  if (!demand_flag_ok(l)) {
    fpopmsg("dwo_flag_bad", 0);
    return fields.make;
  }
  int failing = 0;
  if (!oi_tran_codes_valid(order->header, &l, fields.tran[0], fields.tran[1], fields.tran[2], &failing, 0,
                           order->tranco_kinds))
    return failing;
  // A supplier that could not be read is not taken for one on file.
  if (const int supplier = supplier_ok(*order, l); supplier != 1) {
    if (supplier == 0) fpopmsg("invalid_supplier", 0);
    else tell_system_error_after_transaction(*Geterrcode());
    return fields.supplier;
  }
  if (!narrative_check("019", l.package_code, 1, 1)) return fields.package;
  if (order->unit_mode >= 1 && !line_unit_validate(order, line, work, -1)) return fields.unit;
  if (line_details_validate_order_document(*order) && opdet_stock(l)) {
    const bool queued = order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
    int field = 0;
    if (!line_label_check(&l, queued, &field, fields.label, fields.labels)) return field;
  }
  if (order->mode & order_mode::sales_order) {
    if (!order_quantity_validate(order, line, work)) return work->return_field;
    line_free_stock_check(order, line, work);
  } else if (!invoice_quantity_validate(order, line, work)) {
    return 1;
  }
  if (const int field = contract_fields_field(order, line, work, fields)) return field;
  if (const int field = fiscal_codes_field(line, fields)) return field;
  if (const int field = return_fields(*order, line, fields)) return field;
  line_details_validate_stock_unit_cost(*order, l);
  oi_line_price_show(order, line);
  if (!serial_handled(*line)) oi_line_value_show(order, line, work);
  return 0;
}

int line_validate_all(order_ctx* order, line_ctx* line, stock_context* work) {
  return line_details_validate(order, line, work, line_detail_fields{}, "");
}
