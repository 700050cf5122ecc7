// The template details print.
#include "src/assets/integration/fa_template_print.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_fields.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_nominal_categories.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Gathers what the print needs before a spool file is opened: the asset of a used template, the
// depreciation code, the supplier or customer and the category. Two forms then go to the same
// spool file, first the origin of the template, then its values. The sales flag chooses the
// account table and the layout of the first form. The used flag, set once the asset is found,
// decides in the second form which figures come from the asset and which stay empty.
constexpr int fa_print_spool_class = 2;
// The name and first two address lines of a supplier or customer row.
constexpr int fa_account_lines_at[3] = {20, 42, 64};

// The context's format is handed to snprintf with one double, so it must hold exactly one
// floating-point conversion. An empty format falls back to two decimals in a width of 20.
std::string fa_money(const fa_context& context, double value) {
  char text[64];
  std::snprintf(text, sizeof text, context.money_format[0] ? context.money_format : "%20.2f", value);
  return text;
}

// Reads by byte offset because supplier and customer rows are passed through the same untyped
// pointer; both must keep these lines at the same places. The offsets lie 22 bytes apart and at
// most 21 are taken, so a line without a terminator does not run into the next.
std::string fa_account_line(const void* row, int line) {
  const char* text = static_cast<const char*>(row) + fa_account_lines_at[line];
  return std::string(text, strnlen(text, 21));
}

}  // namespace

int fa_template_print(const char* form, const fatemp_rec& row, const fatempa_xstruct& extension,
                      const fa_context& context) {
  ScopedApp app("fa", "fa_integration");
  famast_rec asset{};
  bool used = false;
  // Status 1 is the one case in which an asset is looked up; with any other status the print works
  // from the template alone.
  if (row.template_status[0] == '1') {
    const std::string asset_no = field_text(row.asset_no, 14);
    const FaLookUp read = fa_asset_read(asset_no.c_str(), &asset);
    // A used template's values are the asset's: without them nothing is printed.
    if (read == FaLookUp::failed) {
      fpopmsg("read_err_asset", asset_no.c_str(), nullptr);
      return 0;
    }
    // An asset that is not on file does not stop the print: used stays false and the template's
    // own values are shown, though the status text still reads history.
    used = read == FaLookUp::found;
  }
  fadep_rec code{};
  fa_depcode_read(row.code, &code);
  const std::string module = field_text(extension.module);
  // The customer field holds a supplier number unless the setting is on and the module is op or
  // sl, so this flag must be settled before the account is read.
  const bool sales = UsingDA0476() && (module == "op" || module == "sl");
  // These stay empty when the account is not found, and the form then prints blank lines.
  std::string account_lines[3];
  if (sales) {
    slcust_rec customer{};
    if (fa_customer_read(row.customer, &customer, context))
      for (int i = 0; i < 3; ++i) account_lines[i] = fa_account_line(&customer, i);
  } else {
    plsupp_rec supplier{};
    if (fa_supplier_read(row.customer, &supplier, context))
      for (int i = 0; i < 3; ++i) account_lines[i] = fa_account_line(&supplier, i);
  }
  char category_key[8];
  fill_fixed_field(category_key, sizeof category_key, "%-4.4s", row.nlcat);
  fanlcat_rec category{};
  const std::string category_text =
      fa_nlcat_read(category_key, &category) ? field_text(category.description) : std::string();

  FILE* spool = nullptr;
  int spool_no = 0;
  // Opened after the lookups, so a failed asset read leaves no spool file behind. Below this point
  // there is no early return, which keeps the pop-up, both forms and the spool file properly
  // ended.
  if (spoolopn(fa_print_spool_class, getprog(), &spool, &spool_no, "") != 0) {
    fpopmsg("spool_not_opened", nullptr);
    return 0;
  }
  popup(fmsg("printing_in_progress", nullptr), nullptr);

  // Where the template comes from.
  useprint("template_details", spool);
  const std::string status = row.template_status[0] == '0' ? "TEMPLATE PENDING" : "TEMPLATE HISTORY";
  const std::string number = fa_template_number_text(row);
  if (!sales) {
    // Names and values alternate up to the closing 0, so a value left out would shift all that
    // follow. The temporary strings behind c_str() last until the call has returned.
    printfld("td_sub1", "tempno", number.c_str(), "date", Getsysdate(), "time", Getsystime(), "status",
             status.c_str(), "type", row.status[0] == '0' ? "     P/L Invoice Header" : "     P/L Invoice Detail",
             "batch", field_text(row.lineno).c_str(), "invoice", field_text(row.order_no).c_str(), "supp",
             field_text(row.customer).c_str(), "ref", field_text(row.reference).c_str(), "supp_ln1",
             account_lines[0].c_str(), "supp_ln2", account_lines[1].c_str(), "supp_ln3", account_lines[2].c_str(),
             "batch_p", fmsg("batch_no", nullptr), "supplier_p", fmsg("supp_no", nullptr), "invoice_p",
             fmsg("plinv_no", nullptr), 0);
  } else {
    // The sales layout is collected field by field because its fields vary with the module and the
    // template type; each carries its own type and width.
    PrintFields fields;
    fields.add("tempno", number, "S8");
    fields.add("date", Getsysdate(), "S8");
    fields.add("time", Getsystime(), "S10");
    fields.add("status", status, "S16");
    fields.add("type", fmsg(module == "op" ? "sales_order_det" : "slinv_det", nullptr), "S78");
    fields.add("temp_type", fa_template_type_text(extension.template_type[0]), "S78");
    fields.add("supp", field_text(row.customer), "S8");
    fields.add("ref", field_text(row.reference), "S10");
    for (int i = 0; i < 3; ++i)
      fields.add(i == 0 ? "supp_ln1" : i == 1 ? "supp_ln2" : "supp_ln3", account_lines[i], "S32");
    fields.add("supplier_p", fmsg("cust_no", nullptr), "S78");
    if (module == "op") {
      fields.add("invoice_p", fmsg("order_no", nullptr), "S78");
      fields.add("batch_p", fmsg("order_line_no", nullptr), "S78");
      fields.add("batch", std::string(extension.line_key + 10, strnlen(extension.line_key + 10, 4)), "S4");
      fields.add("invoice", std::string(extension.line_key, strnlen(extension.line_key, 10)), "S10");
    } else {
      fields.add("invoice_p", fmsg("slinv_no", nullptr), "S78");
      fields.add("batch_p", fmsg("batch_no", nullptr), "S78");
      fields.add("batch", field_text(row.lineno), "S6");
      fields.add("invoice", field_text(row.order_no), "S10");
    }
    // Proceeds and the disposal date are added for type D alone; 1250.5 is shown as 1250.50,
    // right-aligned in 10 characters.
    if (extension.template_type[0] == 'D') {
      char proceeds[32];
      fill_fixed_field(proceeds, sizeof proceeds, "%10.2f", extension.proceeds);
      fields.add("proceeds_p", fmsg("proceeds_p", nullptr), "S78");
      fields.add("proceeds", proceeds, "N10.2");
      fields.add("dispdate_p", fmsg("dispdate_p", nullptr), "S78");
      fields.add("disp_date", field_text(extension.disposal_date), "S8");
    }
    fields.print("td_sub1");
  }

  // The asset's values: the template's while pending, the asset's once used.
  useprint("F10_print", spool);
  char life[80] = {};
  fa_depcode_life_show(&row, form, life);
  const std::string key = blank(row.asset_no, 14) ? fmsg("not_allocated", nullptr) : field_text(row.asset_no, 14);
  // Left empty unless the asset was found, so that a pending template does not show a misleading
  // 0.
  char periods[24] = {};
  if (used) fill_fixed_field(periods, sizeof periods, "%.0f", asset.periods_depreciated);
  const std::string none;
  // The description, alpha, cap, tdat and tper are the template's in both cases. The two
  // depreciation figures exist only on the asset and print empty without one.
  printfld("sub1", "date", Getsysdate(), "time", Getsystime(), "key", key.c_str(), "description",
           field_text(row.description).c_str(), "alpha", field_text(row.alpha).c_str(), "cap",
           fa_money(context, row.cap).c_str(), "tdat", field_text(row.tdat).c_str(), "tper",
           field_text(row.tper).c_str(), "depp", used ? fa_money(context, asset.period_depreciation).c_str() : "",
           "depy", used ? fa_money(context, asset.year_depreciation).c_str() : "", 0);
  char category_shown[8];
  fill_fixed_field(category_shown, sizeof category_shown, "%-4.4s", used ? asset.nlcat : row.nlcat);
  // The indicator is cut to one character through a bounded string because the field need not end
  // in a terminator.
  printfld("sub2", "depc", used ? fa_money(context, asset.cumulative_depreciation).c_str() : "", "depdisp",
           std::string(code.indicator, strnlen(code.indicator, 1)).c_str(), "wdv_str", fmsg("final", nullptr), "code",
           field_text(row.code).c_str(), "life", life, "wdv", used ? fa_money(context, asset.wdv).c_str() : "",
           "nlcat", category_shown, "nlcat_desc", category_text.c_str(), "insure",
           fa_money(context, row.insure).c_str(), "wdva", used ? fa_money(context, asset.value_totals[2]).c_str() : "",
           "rval", fa_money(context, used ? asset.rval : row.rval).c_str(), "periods", periods, 0);
  // Of the nine analysis fields the first five have a memo and use sub5; the last four, 5 to 8,
  // have none and use sub6.
  for (int i = 0; i < 9; ++i) {
    const std::string heading = context.analysis_headings[i];
    const std::string analysis = used ? field_text(asset.anal[i]) : field_text(row.anal[i]);
    if (i < 5) {
      const std::string memo = used ? field_text(asset.memo[i]) : field_text(row.memo[i]);
      printfld("sub5", "anal_title", heading.c_str(), "anal_field", analysis.c_str(), "memo", memo.c_str(), 0);
    } else {
      printfld("sub6", "anal_title1", heading.c_str(), "anal_field1", analysis.c_str(), 0);
    }
  }
  popdown();
  // Both forms chosen with useprint are ended before the spool file they write to is closed.
  endprint("template_details");
  endprint("F10_print");
  spoolcl(spool, spool_no);
  *Getgotkey() = 0;
  return 1;
}
