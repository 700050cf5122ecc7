// The checks of F9 on the line details form.
#include "src/orderlines/detail_steps/details_accept.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/detail_steps/details_fields.h"
#include "src/orderlines/detail_steps/line_details_validate.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_codes.h"
#include "src/orderlines/sections/order_sections_screen.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Decides whether the line details can be accepted, returning 0 when they can or the number of the
// field to go back to. The checks run in a fixed order and the first refusal ends them, so later
// ones neither run nor change the line. The order, the line and the form's fields travel through
// them in one context. Several checks also write to the line as they pass: they store the number
// in the package, turn flags to upper case and fill in blank planning values.
struct accept_context {
  order_ctx* order;
  line_ctx* line;
  const std::vector<line_entry_field>& fields;
  // A name that is not among the form's fields gives 1, because 0 would be taken for a passed
  // check.
  int field(const char* name) const {
    const int number = details_field_number(fields, name);
    return number ? number : 1;
  }
  std::string key() const { return opdet_key_of(line->line); }
};

// Shows the message and returns the field's number, so a check can refuse in a single return.
int details_accept_refuse(const accept_context& c, const char* message, const char* field, const char* text = nullptr) {
  fpopmsg(message, text, 0);
  return c.field(field);
}

// The allocation typed differs from the quantity the line was fetched with.
bool allocation_reduced(line_ctx& line) {
  const char* text = line_price_texts(line).qty[1];
  if (blank_text(text, static_cast<int>(std::strlen(text)))) return false;
  const double allocated = std::strtod(text, nullptr);
  // Any difference counts, a larger quantity as well as a smaller one: fetched with 10, both 8 and
  // 12 give true. A blank text or a zero was ruled out before.
  return allocated != 0 && allocated != line.summary.unit_qty_ordered;
}

int section_checks(const accept_context& c) {
  order_ctx& order = *c.order;
  line_ctx& line = *c.line;
  if (!order.sections) return 0;
  const int oporigx = order.files->oporigx;
  const std::string key = c.key();
  // The section is padded to ten characters, the form in which the lookups below receive it.
  char code[11 + 1] = {};
  std::snprintf(code, sizeof code, "%-10.10s", line.section);
  const bool split_part = is_split_order_part(oporigx, order.header->order_no) != 0;
  // The comparison gets a copy, so the code stays as entered for the checks that follow.
  char changed_code[12];
  std::snprintf(changed_code, sizeof changed_code, "%s", code);
  const bool changed = line_section_changed(changed_code, oporigx, key.c_str(), 0) != 0;
  if (split_part && changed) return details_accept_refuse(c, "os_no_change", "section");
  // With "OPSECTSPLT" off, a line with a section in a part of a split order must keep its
  // quantity.
  if (!SysKeyYes("OPSECTSPLT", "10") && !blank_text(code, 10) && allocation_reduced(line) && split_part)
    return details_accept_refuse(c, "os_no_reduction", "all_quantity");
  // A changed section gets this far only when the order is not part of a split one. It is still
  // refused when the section already has a split line or this line has been split itself.
  if (changed) {
    char first_line[16] = {};
    if (section_split_line(oporigx, code, order.header->order_no, first_line) ||
        orig_line_is_split(oporigx, key.c_str()))
      return details_accept_refuse(c, "os_no_change_desp", "section", fit_text(order.header->order_no, 10).c_str());
  }
  // An unknown section opens its entry, and the cursor returns to the section whatever the
  // outcome. The details must then be accepted again, and the new section is found on that pass.
  if (!section_exists(order.files->opsect, code, order.header->order_no)) {
    section_entry(order.files->opsect, oporigx, code, key.c_str(), &line.line);
    return c.field("section");
  }
  return 0;
}

int number_in_pack_check(const accept_context& c, details_texts* texts) {
  if (!LegalPaperMode()) return 0;
  line_ctx& line = *c.line;
  // Lines without stock keep 1 and pass. For stock lines the text counts: blank reads as 0 and is
  // refused, as is 0.5, while 2.7 passes and is stored as 2.
  double number = 1;
  if (opdet_stock(line.line)) number = std::strtod(texts->number_in_pack, nullptr);
  if (number < 1) return details_accept_refuse(c, "no_in_pack_err", "no_in_package");
  line.line_ext.number_in_pack = static_cast<std::int32_t>(number);
  return 0;
}

int partial_release_check(const accept_context& c) {
  if (!OPPartRelease() || !(c.order->mode & order_mode::sales_order)) return 0;
  // The reference points into the line, so a "y" typed in lower case is stored as "Y". "D" is
  // accepted only with the DA0683 switch on.
  char& flag = c.line->line_ext.partial_release[0];
  flag = static_cast<char>(std::toupper(static_cast<unsigned char>(flag)));
  if (flag == 'Y' || flag == 'N' || (flag == 'D' && UsingDA0683())) return 0;
  return details_accept_refuse(c, UsingDA0683() ? "bad_part_rel_flag2" : "bad_part_rel_flag", "partial_rel_flag");
}

int order_type_checks(const accept_context& c) {
  const opdet_xstruct& ext = c.line->line_ext;
  // With DA0263 the order type is checked on every order, with DA0476 alone on all but credit
  // notes.
  if (((UsingDA0476() && !(c.order->mode & order_mode::credit_note)) || UsingDA0263()) &&
      !narrative_check("064", ext.order_type, 0, 1))
    return details_accept_refuse(c, "invalid_ordertype", "order_type");
  // No message is given here, unlike for the order type; only the field is returned.
  if (UsingDA0263() && !narrative_check("005", ext.product_tax_ind, 1, 1)) return c.field("product_tax_ind");
  return 0;
}

int transport_plan_check(const accept_context& c) {
  if (!UsingDA0746() || !UsingDA0820() || !(c.order->mode & order_mode::sales_order)) return 0;
  opdet_xstruct& ext = c.line->line_ext;
  char& flag = ext.planning_required[0];
  // A blank flag becomes "N" with status "0", so lines where nothing was entered pass.
  if (flag == ' ' || flag == '\0') {
    set_row_text(ext.planning_required, "N");
    set_row_text(ext.planning_status, "0");
  }
  flag = static_cast<char>(std::toupper(static_cast<unsigned char>(flag)));
  if (flag != 'Y' && flag != 'N') return details_accept_refuse(c, "invalid_planreq", "tplan_flag");
  // A line flagged "Y" whose status is still blank gets its starting status here.
  if (ext.planning_status[0] == ' ' || ext.planning_status[0] == '\0') set_row_text(ext.planning_status, "0");
  return 0;
}

line_detail_fields validate_fields(const accept_context& c) {
  line_detail_fields f;
  // The same slot stands for a different field depending on the switch, so that a refusal leads to
  // the one in use.
  f.vat = c.field(UsingDA0263() ? "product_tax_ind" : "vat_code");
  f.make = c.field("dwo_make");
  f.tran[0] = c.field("tran_code1");
  f.tran[1] = c.field("tran_code2");
  f.tran[2] = c.field("tran_code3");
  f.unit = c.field("unit");
  f.label = c.field("label_type");
  f.supplier = c.field("supplier_code");
  f.package = c.field("package");
  f.labels = c.field("no_of_labels");
  f.excise = c.field("excise_code");
  f.use = c.field("use_code");
  f.return_code = c.field(c.order->mode & order_mode::credit_note ? "cust_rtn_code" : "update_stock");
  // Only a pointer to the caller's list is kept, so the result must not outlive that list. Here it
  // is used within a single call.
  f.declared = &c.fields;
  return f;
}

}  // namespace

int details_accept_check(order_ctx* order, line_ctx* line, stock_context* work,
                         const std::vector<line_entry_field>& fields, details_texts* texts, const char* previous_vat) {
  const accept_context c{order, line, fields};
  // The section is checked first, and its entry may open before any other detail is looked at.
  if (const int field = section_checks(c)) return field;
  if (const int field = line_details_validate(order, line, work, validate_fields(c), previous_vat)) return field;
  if (const int field = number_in_pack_check(c, texts)) return field;
  // The format is tested only for a section that is filled in, and after the check that it exists.
  if (order->sections && !blank_text(line->section, 10) &&
      !section_code_matches(order->section_format, order->section_chars, line->section))
    return details_accept_refuse(c, "os_bad_section", "section");
  if (const int field = partial_release_check(c)) return field;
  if (const int field = order_type_checks(c)) return field;
  if (const int field = transport_plan_check(c)) return field;
  return 0;
}
