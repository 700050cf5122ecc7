// The document print record of an order loaded and declared to print forms.
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/common/screens/form_field_checks.h"
#include "src/common/tables/general_address_table.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderentry/invoice/entry_fields.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/excise/excise_codes.h"

namespace {

// Loads what a document prints about an order into a print record and declares it to the print
// form entry by entry. The load routines read customer, site, payment and shipper details into the
// record; the declare routines then pass the header's, line's and record's texts to usefield. All
// of them share the caller's counter, which holds the number of the last entry declared. Loading
// therefore comes before declaring, and the form name must be set through use_print_field before a
// field is declared with that routine.
constexpr int slpaym_file = 60;
constexpr int customer_file = 18;
constexpr int stock_row_file = 8;

// Set by use_print_field when it is called with a null counter and read by its later calls. It is
// shared by the whole program, so a program that changes forms has to set it again; until the
// first setting it is empty.
std::string print_form_name;

// The array is taken by reference so that its size comes from the type; a description longer than
// the field is cut to N - 1 characters.
template <std::size_t N>
void describe(char (&to)[N], const char* type, const char* code) {
  std::snprintf(to, N, "%s", narrative_description(type, code));
}

// Every declaration: the next entry of the field list.
void declare(int* counter, const char* name, int element, const char* value) {
  // The counter holds the last entry used: with 4 in it the field becomes entry 5 and the counter
  // moves to 5.
  usefield(*counter + 1, name, element, value, "");
  ++*counter;
}

// The lines must be six rows of 33 characters: row 0 is the name, declared as a plain field, and
// rows 1 to 5 become elements 1 to 5 of the address field.
void declare_block(int* counter, const char* code_name, const char* code, const char* name_field,
                   const char* address_field, const char (*lines)[33]) {
  declare(counter, code_name, 0, code);
  declare(counter, name_field, 0, lines[0]);
  for (int line = 1; line <= 5; ++line) declare(counter, address_field, line, lines[line]);
}

void declare_shipper(int* counter, int number, const char* code, const shipper_lines& lines) {
  char code_name[32], name_field[32], address_field[32];
  // The number is part of the field names: 2 gives "shipper2", "shipper2_name" and
  // "shipper2_address".
  std::snprintf(code_name, sizeof code_name, "shipper%d", number);
  std::snprintf(name_field, sizeof name_field, "shipper%d_name", number);
  std::snprintf(address_field, sizeof address_field, "shipper%d_address", number);
  declare(counter, code_name, 0, code);
  declare(counter, name_field, 0, lines[0]);
  for (int line = 1; line <= 5; ++line) declare(counter, address_field, line, lines[line]);
}

// Whether a file-number read found its row. One that failed rather than
// found none is told (the document in hand fails, or the run's log says so
// outside one): a document never prints it as if it were not on file.
bool row_on_file(int done, const char* what) {
  if (done) return true;
  // The error code is that of the read just made, so no other file access may come between that
  // read and this call.
  row_read(*Geterrcode(), what);
  return false;
}

bool doc_print_fields_wanted(const doc_print_mask* mask, int use_mask, int switch_value) {
  // A group is left out in one case: the mask is in use, it exists and its switch is 0.
  return use_mask == 0 || !mask || switch_value != 0;
}

}  // namespace

void doc_addresses_load(const ophead_rec* header, doc_print_rec* record) {
  char key[121];
  // The order customer is read on request; otherwise the record keeps the customer it already
  // holds.
  if (record->read_customer) {
    std::snprintf(key, sizeof key, "%-8.8s", header->customer);
    // A customer that cannot be read prints blank.
    if (!row_on_file(FileRead(customer_file, 1, "D", 1, key, 0, &record->customer, 0), "order customer (slcust.m)"))
      record->customer = slcust_rec{};
  }
  std::snprintf(key, sizeof key, "%-8.8s", header->customer_grp);
  slcust_rec group{};
  // The blank test comes first, so an empty reference causes no read and no message. Blank or not
  // found, the group lines stay as they were in the record.
  if (!blank(header->customer_grp, sizeof header->customer_grp) &&
      row_on_file(FileRead(customer_file, 1, "D", 1, key, 0, &group, 0), "group-reference customer (slcust.m)")) {
    copy_field(record->group_ref[0], group.name, 32);
    // The customer's four address lines go to rows 1 to 4, which leaves row 5, the last of the
    // six, for the postcode.
    for (int line = 0; line < 4; ++line) copy_field(record->group_ref[line + 1], group.address[line], 32);
    copy_field(record->group_ref[5], group.postcode, 32);
  }
  std::snprintf(key, sizeof key, "%-10.10s", header->ship_site);
  ceaddr_rec site{};
  if (!blank(header->ship_site, sizeof header->ship_site) &&
      row_on_file(FileRead(ceaddr_file, 1, "D", 1, key, 0, &site, 0), "ship site (ceaddr.m)")) {
    copy_field(record->ship_site[0], site.name, 32);
    // A site row has five address lines, so they fill rows 1 to 5 and no postcode is added as for
    // the group customer.
    for (int line = 0; line < 5; ++line) copy_field(record->ship_site[line + 1], site.address[line], 32);
  }
  if (!record->no_shipping_details) doc_shipping_details_load(header, record);
}

void doc_shipping_details_load(const ophead_rec* header, doc_print_rec* record) {
  // The payment method needs both the caller's request and the system key; without either the
  // record's text is left alone.
  if (record->read_payment_method && SysKeyYes("CM_INSTAL", "10")) {
    char key[121];
    std::snprintf(key, sizeof key, "%-2.2s", header->unused_591);
    // The row is read straight into the text buffer. A failed read clears it, so the description
    // taken from byte 3 is empty too.
    if (!FileRead(slpaym_file, 1, "D", 1, key, 0, record->payment_method, 0))
      std::memset(record->payment_method, 0, sizeof record->payment_method);
  }
  for (int shipper = 0; shipper < 3; ++shipper) {
    // Code 0 of the header is the delivery reason, so the shippers start one further on: shipper 0
    // takes code 1 and shipper 2 takes code 3.
    const char* code = header->customer_codes[shipper + 1];
    // A blank code is not looked up, and the shipper keeps the lines already in the record.
    if (!blank(code, 11)) ShipperNameAddress(code, &record->shippers[shipper]);
  }
  // Both figures are right-aligned in 20 characters: 12 packages print as 18 spaces and "12", a
  // weight of 12.5 as 12 spaces and "12.50000".
  std::snprintf(record->total_packages, sizeof record->total_packages, "%20ld",
                static_cast<long>(header->shipping_figure));
  std::snprintf(record->shipping_weight, sizeof record->shipping_weight, "%20.5f", header->shipping_amount);
}

void doc_header_print_fields(const ophead_rec* header, doc_print_rec* record, int* counter,
                             const doc_print_mask* mask, int use_mask) {
  // The descriptions are put into the record, not into local buffers, because the declared texts
  // have to last while the form prints.
  describe(record->payer_ref_desc, "017", header->customer_code_901);
  describe(record->payer_resp_desc, "018", header->customer_code_912);
  describe(record->delreason_desc, "004", header->customer_codes[0]);
  declare(counter, "payer_reference", 0, header->customer_code_901);
  declare(counter, "payer_ref_desc", 0, record->payer_ref_desc);
  declare(counter, "payer_response", 0, header->customer_code_912);
  declare(counter, "payer_resp_desc", 0, record->payer_resp_desc);
  declare(counter, "shipdept", 0, record->ship_department);
  declare(counter, "pay_meth", 0, header->unused_591);
  // The description starts at byte 3 of the payment row, after the two-character code and one more
  // byte.
  declare(counter, "pay_meth_desc", 0, record->payment_method + 3);
  declare(counter, "tel", 0, record->customer.telephone);
  declare(counter, "fax", 0, record->customer.fax);
  declare(counter, "delreason", 0, header->customer_codes[0]);
  declare(counter, "delreason_desc", 0, record->delreason_desc);
  // Under any legal paper mode other than 0 just the first shipper is declared, even when the mask
  // asks for the others.
  const int shippers = LegalPaperMode() == 0 ? 3 : 1;
  for (int shipper = 0; shipper < shippers; ++shipper)
    if (doc_print_fields_wanted(mask, use_mask, mask ? mask->shipper[shipper] : 1))
      declare_shipper(counter, shipper + 1, header->customer_codes[shipper + 1], record->shippers[shipper]);
  declare(counter, "shiptext", 0, header->text_793);
  declare(counter, "appear", 0, header->unused_854);
  declare(counter, "totpack", 0, record->total_packages);
  declare(counter, "shipwt", 0, record->shipping_weight);
  if (doc_print_fields_wanted(mask, use_mask, mask ? mask->group_ref : 1))
    declare_block(counter, "group_ref", header->customer_grp, "group_ref_name", "groupref_address",
                  record->group_ref);
  if (doc_print_fields_wanted(mask, use_mask, mask ? mask->ship_site : 1))
    declare_block(counter, "ship_site", header->ship_site, "ship_site_name", "shipsite_address",
                  record->ship_site);
  if (LegalPaperIndia()) {
    // A document without excise codes leaves this pointer null, and the item fields are skipped;
    // packages, tax address and totals below are still declared.
    if (record->excise_codes) {
      for (int item = 0; item < 4; ++item) {
        if (record->excise_codes[item][0] == '}') continue;
        // The element follows the slot, not the number of filled slots: with slots 0 and 2 filled,
        // elements 1 and 3 are declared and 2 stays free.
        const int element = item + 1;
        declare(counter, "excise_code", element, record->excise_codes[item]);
        declare(counter, "excise_rate", element, record->excise_rates[item]);
        declare(counter, "excise_amount", element, record->excise_amounts[item]);
        declare(counter, "excisable_value", element, record->excisable_values[item]);
        // The alternative-currency amounts go through use_print_field, so a form without these
        // fields takes no entry for them and the counter stays put.
        use_print_field(counter, "excise_amount_alt", element,
                        alt_curr_print_list(record->excise_amounts[item], 'T', -1), "");
        use_print_field(counter, "excisable_value_alt", element,
                        alt_curr_print_list(record->excisable_values[item], 'T', -1), "");
      }
    }
    for (int item = 0; item < 4; ++item) {
      if (record->package_codes[item][0] == '}') continue;
      declare(counter, "package_code", item + 1, record->package_codes[item]);
      declare(counter, "package_desc", item + 1, record->package_descriptions[item]);
      declare(counter, "number_in_pack", item + 1, record->numbers_in_pack[item]);
    }
    declare(counter, "line3", 0, record->line3);
    declare(counter, "line4", 0, record->line4);
    for (int line = 0; line < 6; ++line) {
      char name[32];
      // The six tax address lines are separate plain fields, "tax_address1" to "tax_address6", not
      // elements of one field as in the other addresses.
      std::snprintf(name, sizeof name, "tax_address%d", line + 1);
      declare(counter, name, 0, record->tax_address[line]);
    }
    declare(counter, "total_excise", 0, record->total_excise);
    declare(counter, "total_excisable", 0, record->total_excisable);
    use_print_field(counter, "total_excise_alt", 0, alt_curr_print_list(record->total_excise, 'T', -1), "");
    use_print_field(counter, "total_excisable_alt", 0, alt_curr_print_list(record->total_excisable, 'T', -1), "");
  }
  if (UsingDA0431()) {
    // The three arrays run in parallel: code 1 is described under type "011" and declared as
    // "hr_tran_code_1_desc", and so on to "013".
    const char* codes[3] = {header->tran_code1, header->tran_code2, header->tran_code3};
    const char* types[3] = {"011", "012", "013"};
    const char* names[3] = {"hr_tran_code_1_desc", "hr_tran_code_2_desc", "hr_tran_code_3_desc"};
    for (int code = 0; code < 3; ++code) {
      describe(record->tran_code_desc[code], types[code], codes[code]);
      declare(counter, names[code], 0, record->tran_code_desc[code]);
    }
  }
  if (UsingDA0399()) declare(counter, "alpha_code_1", 0, header->cust_alpha);
}

void doc_line_print_fields(const opdet_rec* line, doc_stock_print_rec* stock, int* counter,
                           const opdet_xstruct* extension) {
  declare(counter, "warehouse", 0, line->warehouse);
  const char* codes[3] = {line->analysis_code_1, line->analysis_code_2, line->analysis_code_3};
  // Either switch brings the three descriptions; the codes themselves are declared below in both
  // cases. The descriptions come first, so the switches shift the entry numbers of what follows by
  // three.
  if (UsingDA0431() || UsingDA0399()) {
    const char* types[3] = {"011", "012", "013"};
    const char* names[3] = {"analysis_1_desc", "analysis_2_desc", "analysis_3_desc"};
    for (int code = 0; code < 3; ++code) {
      describe(stock->analysis_desc[code], types[code], codes[code]);
      declare(counter, names[code], 0, stock->analysis_desc[code]);
    }
  }
  declare(counter, "analysis_1", 0, codes[0]);
  declare(counter, "analysis_2", 0, codes[1]);
  declare(counter, "analysis_3", 0, codes[2]);
  declare(counter, "package", 0, line->package_code);
  declare(counter, "shipcat", 0, stock->stock.shipping_category);
  // The extension is read from here on without a null test, so a caller must pass one when this
  // module or Indian legal paper is on.
  if (RBInstalled()) {
    declare(counter, "contract_number", 0, extension->contract_number);
    declare(counter, "coverage_group", 0, extension->coverage_group);
    declare(counter, "tmp_system_number", 0, extension->temp_system_number);
    // The machine details are declared only for a line marked "C"; for other lines their entries
    // are not used up.
    if (extension->contracted[0] == 'C') {
      declare(counter, "model_number", 0, extension->model_number);
      declare(counter, "ser_no", 0, extension->serial_number);
      declare(counter, "usage_type", 0, extension->usage_type);
    }
  }
  // These texts are the ones line_excise_print_values formats, so that routine has to run for the
  // line before this one.
  if (LegalPaperIndia()) {
    declare(counter, "excise_code", 0, extension->excise_code);
    declare(counter, "excise_description", 0, stock->excise_description);
    declare(counter, "excise_amount", 0, stock->excise_amount);
    declare(counter, "excise_rate", 0, stock->excise_rate);
    declare(counter, "excisable_value", 0, stock->excisable_value);
    declare(counter, "use_code", 0, extension->use_code);
    declare(counter, "use_description", 0, stock->use_description);
  }
}

void line_excise_print_values(const opdet_rec* line, doc_stock_print_rec* stock, const opdet_xstruct* extension,
                              const char* number_format) {
  const char type = line->line_type[0];
  // Only line types "P", "B" and "b" fetch a stock row, and only when the caller asks for it;
  // otherwise the row already in the buffer is used, whichever line it came from.
  if (stock->reread && (type == 'P' || type == 'B' || type == 'b')) {
    char key[121];
    set_stock_key(key, line->warehouse, line->product);
    // A row that cannot be read is cleared, so the shipping category of the line before is not
    // printed for this one.
    if (!row_on_file(FileRead(stock_row_file, 1, "D", 1, key, 0, &stock->stock, 0), "stock row (stock.m)"))
      stock->stock = stock_rec{};
  }
  if (!LegalPaperIndia()) return;
  // The caller's format is applied to three values in turn, so it must hold a single conversion
  // that fits all of them. Results over 20 characters are cut.
  std::snprintf(stock->excise_rate, sizeof stock->excise_rate, number_format, extension->excise_rate);
  std::snprintf(stock->excise_amount, sizeof stock->excise_amount, number_format, extension->excise_amount);
  std::snprintf(stock->excisable_value, sizeof stock->excisable_value, number_format, extension->assessed_value);
  // The description is looked up for a filled code only; a blank one leaves the text in the buffer
  // as it was, and the same holds for the use code.
  if (!blank(extension->excise_code, sizeof extension->excise_code))
    std::snprintf(stock->excise_description, sizeof stock->excise_description, "%s",
                  excise_code_desc(extension->excise_code));
  if (!blank(extension->use_code, sizeof extension->use_code))
    std::snprintf(stock->use_description, sizeof stock->use_description, "%s", use_code_desc(extension->use_code));
}

void use_print_field(int* counter, const char* name, int element, const char* value, const char* type) {
  // With no counter this call declares nothing: it just names the form the later calls are checked
  // against, and a null name clears it.
  if (!counter) {
    print_form_name = name ? name : "";
    return;
  }
  if (element != 0) {
    int field_no = 0, line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
    char field[32];
    // The enquiry takes the field name as a writable buffer, so the constant name is copied first.
    std::snprintf(field, sizeof field, "%s", name);
    if (PFieldenq(print_form_name.c_str(), &field_no, field, &line, &column, &width, &block, &elements, &right,
                  &page) != 1)
      return;
    // Elements run from 1 to the number the form has: on a field with 4 elements, 4 is declared
    // and 5 is dropped without a message.
    if (element < 1 || element > elements) return;
  } else if (!print_field_exists(print_form_name.c_str(), name)) {
    return;
  }
  // The counter moves only for a field that was declared, so skipped ones leave no gap in the
  // entry numbers.
  usefield(*counter + 1, name, element, value, type ? type : "");
  ++*counter;
}
