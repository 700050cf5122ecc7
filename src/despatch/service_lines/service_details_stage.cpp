// The details stage of a service line added during a despatch: quantity,
// texts, cost, VAT code or taxability, transaction codes, package, the
// Indian excise and use codes and the sales-tax order type.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/despatch/service_lines/service_stages.h"
#include "src/orderlines/coding/transaction_codes.h"
#include "src/orderlines/line_checks/line_geocode.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/prices/discount_display.h"
#include "src/pricing/vat/vat_code_browse.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_codes.h"
#include "src/tax/excise/excise_rows.h"

namespace {

// Runs the entry loop for the details of a service line and moves typed texts between the screen
// and the line being built. The stage copies the line into a details_input, builds a field list
// pointing into its buffers, and reads keys until F1 or an accepted F9. Accepting goes through
// details_accepted, which checks the fields in turn and answers the number of the one to enter
// again, so list positions must match the screen. EC rows are stored in the course of entry, apart
// from the line, which is why abandoning has to delete them.
constexpr const char* service_details_stage_form = "add_service";
constexpr const char* package_type = "019";
constexpr const char* taxability_type = "005";
constexpr const char* order_type_type = "064";
constexpr int ec_item_service = 3;
constexpr int ec_sales_order_line = 11;
constexpr int ec_write_instance = 2;

// The texts of the details screen.
struct details_input {
  // Each typed field's buffer is one longer than its screen format, for the terminator: an S20
  // text needs 21 and an S3 code needs 4.
  char quantity[21] = {};
  char short_desc[21] = {};
  char long_desc[41] = {};
  char cost[21] = {};
  char vat_code[4] = {};
  char taxability[11] = {};
  char tran_code[3][11] = {};
  char package[11] = {};
  char excise_code[4] = {};
  char use_code[11] = {};
  char order_type[11] = {};
  // The formats are built at run time because their decimals come from the settings; the field
  // list points at them, so they are kept with the texts.
  char quantity_format[16] = {};
  char cost_format[16] = {};
};

// One entry field: its name on the form, the buffer the typed text comes back in and its format.
// It holds pointers only, so the details_input behind them has to outlive the list.
struct details_field {
  const char* name;
  char* buffer;
  const char* format;
};

// Decides both which tax fields are on the screen and which typed values are checked and taken, so
// the two sides must go on asking the same switch.
bool vat_amend() { return SysKeyYes("OPVATAMEND", "01") != 0; }

// The fields typed on the screen, in order, as the switches make them.
std::vector<details_field> input_fields(details_input& in) {
  // The position in this list is the field number that getfield_list and the refusals use. It
  // moves with the switches: package is field 9 when VAT may be amended and 8 when it may not, so
  // numbers are looked up by name. The quantity has to stay first, as details_accepted answers a
  // plain 1 for it.
  std::vector<details_field> fields = {{"quantity", in.quantity, in.quantity_format},
                                       {"short_desc", in.short_desc, "S20"},
                                       {"long_desc", in.long_desc, "S40"},
                                       {"cost", in.cost, in.cost_format}};
  if (vat_amend()) {
    // Sales tax works from a taxability where VAT works from a code, so just one of the two is
    // entered.
    if (UsingDA0263())
      fields.push_back({"taxability", in.taxability, "S10"});
    else
      fields.push_back({"vat_code", in.vat_code, "S3"});
  }
  fields.push_back({"tran_code1", in.tran_code[0], "S10"});
  fields.push_back({"tran_code2", in.tran_code[1], "S10"});
  fields.push_back({"tran_code3", in.tran_code[2], "S10"});
  fields.push_back({"package", in.package, "S10"});
  // excise_accepted checks these two under the same pair of switches; change both places together.
  if (LegalPaperIndia() && vat_amend()) {
    fields.push_back({"excise_code", in.excise_code, "S3"});
    fields.push_back({"use_code", in.use_code, "S10"});
  }
  if (UsingDA0263()) fields.push_back({"order_type", in.order_type, "S10"});
  return fields;
}

// Turns a field name into its 1-based position. A name the switches have left out answers 1, so
// the cursor falls back to the quantity.
int field_number(const std::vector<details_field>& fields, const char* name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (std::strcmp(fields[i].name, name) == 0) return int(i) + 1;
  return 1;
}

void details_from_line(const service_add_ctx& ctx, details_input& in) {
  // The buffers start from what the line holds now. Text columns are read through field_text with
  // their width, since a code can fill its column without a terminator.
  const opdet_rec& line = *ctx.line;
  const opdet_xstruct& ext = *ctx.line_ext;
  std::snprintf(in.quantity, sizeof in.quantity, "%s", encnum(line.unit_qty_ordered));
  std::snprintf(in.short_desc, sizeof in.short_desc, "%s", field_text(line.description, 20).c_str());
  std::snprintf(in.long_desc, sizeof in.long_desc, "%s", field_text(line.description2, 40).c_str());
  std::snprintf(in.cost, sizeof in.cost, "%s", encnum(line.cost));
  std::snprintf(in.vat_code, sizeof in.vat_code, "%s", field_text(line.vat_code, 3).c_str());
  std::snprintf(in.taxability, sizeof in.taxability, "%s", field_text(ext.product_tax_ind, 10).c_str());
  std::snprintf(in.tran_code[0], 11, "%s", field_text(line.analysis_code_1, 10).c_str());
  std::snprintf(in.tran_code[1], 11, "%s", field_text(line.analysis_code_2, 10).c_str());
  std::snprintf(in.tran_code[2], 11, "%s", field_text(line.analysis_code_3, 10).c_str());
  std::snprintf(in.package, sizeof in.package, "%s", field_text(line.package_code, 10).c_str());
  std::snprintf(in.excise_code, sizeof in.excise_code, "%s", field_text(ext.excise_code, 3).c_str());
  std::snprintf(in.use_code, sizeof in.use_code, "%s", field_text(ext.use_code, 10).c_str());
  std::snprintf(in.order_type, sizeof in.order_type, "%s", field_text(ext.order_type, 10).c_str());
}

void show_geocode(const opdet_xstruct& ext) {
  putfield(service_details_stage_form, "geocode", ext.ship_from, "in_city_ind", ext.ship_from_ici, 0);
}

// Offers the browse for the field the cursor is in and leaves the choice in the buffer that typed
// text uses, so it is checked on accept like typed input. Fields without a browse, and tran_code1
// while "OPTRANCO1" is off, end at the no_browse message.
void lookup(details_input& in, const std::string& name) {
  if (name == "package") {
    char description[61] = {};
    if (narrative_pick(package_type, in.package, description)) putfield(service_details_stage_form, "package_desc", description, 0);
  } else if (name == "taxability") {
    narrative_pick(taxability_type, in.taxability, nullptr);
  } else if (name == "order_type") {
    narrative_pick(order_type_type, in.order_type, nullptr);
  } else if (name == "tran_code1" && SysKeyYes("OPTRANCO1", "01")) {
    tranco_browse(NLFilesDir(), in.tran_code[0], "");
  } else if (name == "vat_code") {
    // The browse works on a row, so the typed code is put into one first and copied back only when
    // a code was picked; otherwise the typed text stays.
    cevat_rec row{};
    std::snprintf(row.vat_code, sizeof row.vat_code, "%s", in.vat_code);
    if (FileHandle(cevat_file, 1) < 0) FileOpen(cevat_file, 1, 0);
    if (vat_code_browse(FileHandle(cevat_file, 1), &row, "", "", UsingDA0370() ? "R " : ""))
      std::snprintf(in.vat_code, sizeof in.vat_code, "%s", field_text(row.vat_code, 3).c_str());
  } else if (name == "excise_code") {
    // A negative handle means the file is not open yet, so it is opened at the first look-up that
    // needs it.
    if (FileHandle(ceexcod_file, 1) < 0) FileOpen(ceexcod_file, 1, 0);
    excise_code_browse(FileHandle(ceexcod_file, 1), in.excise_code);
  } else if (name == "use_code") {
    if (FileHandle(ceusecod_file, 1) < 0) FileOpen(ceusecod_file, 1, 0);
    use_code_browse(FileHandle(ceusecod_file, 1), in.use_code);
  } else {
    fpopmsg("no_browse", 0);
  }
}

// The line's EC trade details: mode 0 edits them on the EC form (kept on
// F9), mode 1 writes their defaults when the line has none.
void ec_details(service_add_ctx& ctx, int mode) {
  if (ec_trade_active() != -1) return;
  opdet_rec& line = *ctx.line;
  const std::string item = field_text(line.product, 20);
  // ctx.line_key has to be filled before this runs: the details are kept under it and
  // ec_details_drop finds them by it. An order without a rate block counts as rate 1.
  ec_detail_update(ctx.line_key, ctx.header->customer, item.c_str(), ec_item_service, line.vat_code,
                   ec_sales_order_line, mode, ctx.value_decimals, ctx.value_decimals,
                   ctx.rate ? ctx.rate->rate : 1, line.weight, 0, 0, "", 0, "");
}

void ec_details_drop(const service_add_ctx& ctx) {
  if (ec_trade_active() != -1) return;
  // The instance the EC rows are written through: the look-up instance is
  // opened for reading only.
  if (FileHandle(opdete_file, ec_write_instance) < 0) FileOpen(opdete_file, ec_write_instance, 0);
  // The EC row's key is the line key blank-padded to the whole key column.
  char key[121];
  // Width and precision are both the column's size, so a short key is padded and a longer one is
  // cut to the column.
  std::snprintf(key, sizeof key, "%-*.*s", int(sizeof(opdete_rec::line_key)), int(sizeof(opdete_rec::line_key)),
                ctx.line_key);
  opdete_rec row{};
  // Read under lock first, because FileDelete is given no key of its own and depends on this read.
  const bool found = FileRead(opdete_file, ec_write_instance, "D", 1, key, lockflag::lock, &row, 0) != 0;
  // No row is a normal outcome, as the details may never have been written, so it ends quietly.
  // Another read failure or a failed delete is reported with its status, since a row may be left
  // behind.
  if (!found && *Geterrcode() == dbstatus::missing) return;
  if (!found || !FileDelete(opdete_file, ec_write_instance))
    fpopmsg("ec_details_not_dropped", field_text(ctx.line_key, 14).c_str(), std::to_string(*Geterrcode()).c_str(), 0);
}

// The Indian excise and use codes typed; the field to enter again, or 0.
int excise_accepted(service_add_ctx& ctx, const details_input& in, const std::vector<details_field>& fields) {
  if (!LegalPaperIndia()) return 0;
  opdet_xstruct& ext = *ctx.line_ext;
  // With amendment off the two fields are not on the screen, so the buffers are ignored and the
  // codes already on the line stand.
  if (vat_amend()) {
    ceexcod_rec row{};
    if (!excise_code_check(in.excise_code, &row, 1, 0)) return field_number(fields, "excise_code");
    if (!use_code_check(in.use_code, 1, 0)) return field_number(fields, "use_code");
    std::snprintf(ext.excise_code, sizeof ext.excise_code, "%s", in.excise_code);
    std::snprintf(ext.use_code, sizeof ext.use_code, "%s", in.use_code);
  }
  ceexcod_rec code{};
  // Rate and exemption follow the code the line has now, typed or defaulted, so they are read
  // again at each accept. When the code has no row the earlier figures stay.
  if (excise_code_read(ext.excise_code, &code, 0)) {
    ext.excise_rate = code.excise_pct;
    // toupper is undefined for negative char values, hence the step through unsigned char.
    ext.excise_exempt[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(code.excise_disc_flag[0])));
    ext.excise_exempt[1] = '\0';
  }
  return 0;
}

// The sales-tax taxability and order type typed; the field to enter again,
// or 0.
int sales_tax_accepted(service_add_ctx& ctx, const details_input& in, const std::vector<details_field>& fields) {
  if (!UsingDA0263()) return 0;
  opdet_xstruct& ext = *ctx.line_ext;
  if (vat_amend()) {
    if (!narrative_check(taxability_type, in.taxability, 1, 0)) return field_number(fields, "taxability");
    std::snprintf(ext.product_tax_ind, sizeof ext.product_tax_ind, "%s", in.taxability);
  }
  // The order type is entered whenever sales tax is used, so unlike the taxability it is checked
  // outside the amendment switch.
  if (!narrative_check(order_type_type, in.order_type, 1, 1)) return field_number(fields, "order_type");
  std::snprintf(ext.order_type, sizeof ext.order_type, "%s", in.order_type);
  return 0;
}

// The details checked and taken into the line; the field to enter again, or
// 0 when they are accepted.
int details_accepted(service_add_ctx& ctx, const details_input& in, const std::vector<details_field>& fields) {
  opdet_rec& line = *ctx.line;
  // The default EC details are written before the fields are checked, so they can exist although a
  // field is then refused; clear_details removes them on F1.
  ec_details(ctx, 1);
  const double quantity = std::atof(in.quantity);
  // atof gives 0 for blank or non-numeric text, and the negated test refuses that together with
  // negatives and NaN.
  if (!(quantity > 0)) {
    fpopmsg("quantity_invalid", 0);
    return 1;
  }
  cevat_rec vat{};
  // The typed VAT code counts only when its field is on the screen. Otherwise the line's own code
  // is checked, and with no VAT field to return to, a refusal leads to the first field.
  const char* vat_code = vat_amend() && !UsingDA0263() ? in.vat_code : line.vat_code;
  if (!vat_code_read(vat_code, &vat, -1, 0, "", nullptr)) return vat_amend() ? field_number(fields, "vat_code") : 1;
  if (SysKeyYes("OPTRANCO1", "01") && !tranco_valid(NLFilesDir(), in.tran_code[0])) {
    fpopmsg("tranco1_invalid", 0);
    return field_number(fields, "tran_code1");
  }
  // The package is optional: blank passes, and other text has to pass the narrative check.
  if (!blank_text(in.package, 10) && !narrative_check(package_type, in.package, 1, 1))
    return field_number(fields, "package");
  if (const int refused = excise_accepted(ctx, in, fields)) return refused;
  if (const int refused = sales_tax_accepted(ctx, in, fields)) return refused;
  // The columns below change only after the last possible refusal. The supplementary code is
  // worked out again only when the VAT code differs from the line's.
  if (std::strcmp(vat_code, field_text(line.vat_code, 3).c_str()) != 0) {
    std::snprintf(line.vat_code, sizeof line.vat_code, "%s", vat_code);
    std::memset(line.supp_vat_code, 0, sizeof line.supp_vat_code);
    if (SysKeyYes("OPSUPPVAT", "01")) {
      char replaced[4] = {};
      char code[4] = {};
      // vat_code_substitute changes the code it is given, so it gets a copy and the line keeps its
      // main code.
      std::snprintf(code, sizeof code, "%s", vat_code);
      if (vat_code_substitute(code, replaced, "")) std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "%s", code);
    }
    // Without a supplementary code, an amount left from the earlier one would still be added to
    // the gross in the VAT window.
    if (blank_text(line.supp_vat_code, 3)) line.svat_amount = line.supp_vat_rate = 0;
  }
  // service_line_defaults set the conversion factors to 1, so a typed 3 is 3 in both units, and it
  // counts as allocated at once.
  line.qty_ordered = line.qty_allocated = line.unit_qty_ordered = line.unit_qty_allocated = quantity;
  // A negative cost is stored as typed; the price stage turns it into a real cost once the net
  // price is known.
  line.cost = line.unit_cost = std::atof(in.cost);
  std::snprintf(line.description, sizeof line.description, "%s", in.short_desc);
  std::snprintf(line.description2, sizeof line.description2, "%s", in.long_desc);
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "%s", in.tran_code[0]);
  std::snprintf(line.analysis_code_2, sizeof line.analysis_code_2, "%s", in.tran_code[1]);
  std::snprintf(line.analysis_code_3, sizeof line.analysis_code_3, "%s", in.tran_code[2]);
  // The field holds all ten characters of a code, without a terminator.
  std::memset(line.package_code, 0, sizeof line.package_code);
  // strnlen stops at the terminator or the column's end, so a ten-character code fits whole and a
  // shorter one is followed by the zeros set above.
  std::memcpy(line.package_code, in.package, strnlen(in.package, sizeof line.package_code));
  return 0;
}

void show_details_prompts(service_add_ctx& ctx) {
  const bool ec = ec_trade_active() == -1;
  std::string legend = fmsg(ec ? "list_en_2_ec" : "list_en_2", nullptr);
  if (UsingDA0263()) legend += std::string(" ") + fmsg("tax_fnkey_msg", nullptr);
  fkeys(legend.c_str(), 0);
  putfield(service_details_stage_form, "unit", field_text(ctx.line->unit, 10).c_str(), 0);
  const opdet_xstruct& ext = *ctx.line_ext;
  if (UsingDA0263()) {
    putfield(service_details_stage_form, "order_type_prompt", fmsg("order_type_prompt", nullptr), 0);
    putfield(service_details_stage_form, "order_type", field_text(ext.order_type, 10).c_str(), 0);
    putfield(service_details_stage_form, "taxability_prompt", fmsg("taxability_prompt", nullptr), 0);
    putfield(service_details_stage_form, "taxability", field_text(ext.product_tax_ind, 10).c_str(), 0);
  }
  if (LegalPaperIndia() && vat_amend())
    putfield(service_details_stage_form, "excise_code_prompt", fmsg("excise_code_prompt", nullptr), "use_code_prompt",
             fmsg("use_code_prompt", nullptr), 0);
  // Without amendment the VAT code is not an entry field, so it has to be put on the form here to
  // be seen.
  if (vat_amend())
    putfield(service_details_stage_form, "svat_code", field_text(ctx.line->supp_vat_code, 3).c_str(), 0);
  else
    putfield(service_details_stage_form, "vat_code", field_text(ctx.line->vat_code, 3).c_str(), 0);
}

void clear_details(service_add_ctx& ctx) {
  // Names are cleared whether or not the switches put them on the screen, so a field added to
  // input_fields belongs here too.
  for (const char* name : {"quantity", "short_desc", "long_desc", "cost", "vat_code", "svat_code", "taxability",
                           "tran_code1", "tran_code2", "tran_code3", "package", "package_desc", "excise_code",
                           "use_code", "order_type"})
    putfield(service_details_stage_form, name, "", 0);
  discount_display_close();
  ec_details_drop(ctx);
}

}  // namespace

int service_details_stage(service_add_ctx& ctx) {
  // Has to come before the cost format is built. The change stays in the context, so the price
  // stage rounds alike: with value decimals of 0, costs and prices are both typed without
  // decimals.
  if (ctx.currency_decimals) ctx.price_decimals = ctx.value_decimals;
  details_input in;
  details_from_line(ctx, in);
  std::snprintf(in.quantity_format, sizeof in.quantity_format, "N20.%d", SysKeyInt("STQTYDEC", "10"));
  std::snprintf(in.cost_format, sizeof in.cost_format, "N20.%d", ctx.price_decimals);
  service_discount_breaks_show(ctx);
  show_details_prompts(ctx);
  // The list points into in, so in must stay in place for the whole loop.
  const std::vector<details_field> fields = input_fields(in);
  const bool sales_tax = UsingDA0263() != 0;
  const bool ec = ec_trade_active() == -1;
  int start = 1;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f8, 1, fkey::accept, 1, fkey::f11, sales_tax ? 1 : 0,
            fkey::f12, sales_tax ? 1 : 0, fkey::f14, ec ? 1 : 0, 0);
    // getfield_list takes one flat list of name, buffer and format triples ended by a null, as the
    // number of fields is known only at run time.
    std::vector<screen_detail::Arg> args;
    for (const details_field& f : fields)
      args.insert(args.end(), {screen_detail::to_arg(f.name), screen_detail::to_arg(f.buffer),
                               screen_detail::to_arg(f.format)});
    args.push_back(screen_detail::to_arg(nullptr));
    getfield_list(service_details_stage_form, start, 1, args);
    const int key = *Getfnkey();
    const int field = *Getfieldnum();
    // Remembered so that the cursor returns to the field it left after a look-up or an address
    // choice.
    start = field > 0 ? field : 1;
    if (key == fkey::abandon) {
      clear_details(ctx);
      return 0;
    }
    if (key == fkey::lookup) {
      // A field number outside the list gives an empty name, which lookup answers with its
      // no_browse message.
      lookup(in, field >= 1 && field <= int(fields.size()) ? fields[field - 1].name : "");
      continue;
    }
    if (sales_tax && (key == fkey::f11 || key == fkey::f12)) {
      if (key == fkey::f11)
        line_geocode_other_address(ctx.line_ext, ctx.header_ext);
      else
        line_geocode_choose(ctx.line_ext);
      show_geocode(*ctx.line_ext);
      continue;
    }
    if (key == fkey::f14) {
      if (ec) ec_details(ctx, 0);
      continue;
    }
    if (key != fkey::accept && key != fkey::f8) continue;
    // F8 and F9 both check and take the details; F8 then stays on the screen, while F9 ends the
    // stage with -1.
    const int refused = details_accepted(ctx, in, fields);
    if (refused) {
      start = refused;
      continue;
    }
    if (!blank_text(in.package, 10))
      putfield(service_details_stage_form, "package_desc", field_text(package_type_desc(in.package), 25).c_str(), 0);
    if (key == fkey::accept) return -1;
  }
}
