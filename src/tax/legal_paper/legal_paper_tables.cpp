// Dictionary definitions of the seventeen legal-paper tables: the columns the
// legal-paper routines use and key 1 of each.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

using dictionary::ColumnDef;

// Builds the dictionary definitions of the legal-paper tables while static objects are
// initialised: constructing the array at the end creates one dictionary::Registration per table.
// Two small helpers turn a name and a byte position into a column, and lp_table adds the file name
// and a key on the first column. ceopcod is written out in full instead, because it has a
// two-column key and a second key. The offsets address raw row bytes, so they have to agree with
// the records the legal-paper routines read and write.
constexpr int legal_paper_tables_text_type = 1;
// Passed only to DICTIONARY_FIELD, which is given the record and its member rather than a number,
// so units_per_package, lp_line_flags, lp_flags and update_mark carry no hand-written offset.
constexpr int integer_type = 3;
// Type given to the columns that number() builds, all of them eight bytes long; it ends up in the
// stored definition, so it has to be the value the dictionary knows for a double.
constexpr int legal_paper_tables_double_type = 5;

// A table keyed by its first column.
dictionary::TableDefinition lp_table(int file, const char* name, const char* directory, const char* description,
                                     int row_bytes, std::vector<ColumnDef> columns) {
  // The name is copied first because the braces below are evaluated from left to right: columns
  // has already been moved from when the key list is built. front() needs at least one column, so
  // an empty list must not be passed. Whichever column stands first becomes the key, and putting
  // another one ahead of it changes the key of the table.
  const std::string key_column = columns.front().name;
  // For the name cetaxop this gives the file name cetaxop.m and a single key, cetaxop_key, on
  // tax_op_code. The true is the same flag that ceopcod sets on its key 1 and clears on its key 2.
  // A table that needs a key of several columns, or several keys, has to spell out its definition
  // as ceopcod does.
  return {file, name, std::string(name) + ".m", directory, description, 'S', row_bytes, std::move(columns),
          {{std::string(name) + "_key", {key_column}, true}}, {}};
}

// Offset and length are in bytes from the start of the row. A key column such as customer leaves
// out the byte after its text: it covers bytes 0 to 7 and state starts at 9. Other columns take
// the whole field: description in cetaxop starts at 4 with 31 bytes, and ipi_tax follows at 35.
ColumnDef legal_paper_tables_text(const char* name, std::size_t offset, std::size_t length) {
  // The casts are needed because initialisation in braces refuses an implicit narrowing from
  // std::size_t to int.
  return {name, legal_paper_tables_text_type, static_cast<int>(offset), static_cast<int>(length)};
}

// The length is fixed at 8, so icms_rate in cestate, at 42, ends where icms_disc_rate starts at
// 50. Offsets need not be multiples of eight: opdetl has a double at 91. This is why the tax
// routines read and write such fields through load_unaligned and store_unaligned when they hold
// only a pointer.
ColumnDef number(const char* name, std::size_t offset) {
  return {name, legal_paper_tables_double_type, static_cast<int>(offset), 8, 2};
}

// The order of initialisation between source files is not fixed by the language, so a static
// initialiser elsewhere must not count on these tables being registered. The row length is that of
// the whole record even where few columns are listed; sodetl, for one, lists its key alone.
// opservl and poservl share servl_rec, so a change to that record has to be carried into both
// column lists. Key widths are relied on elsewhere: the tax routines build keys of 3 characters
// for cetaxop, 2 for cestate, 10 for opheadl and 19 for sodetl.
const dictionary::Registration registrations[] = {
    dictionary::Registration(lp_table(slcustl_file, "slcustl", "SLFILESDD", "Customer legal paper",
                                      sizeof(slcustl_rec),
                                      {legal_paper_tables_text("customer", 0, 8), legal_paper_tables_text("state", 9, 3), legal_paper_tables_text("icms_taxop", 52, 4),
                                       legal_paper_tables_text("ipi_taxop", 56, 4)})),
    dictionary::Registration(lp_table(cetaxop_file, "cetaxop", "SLFILESDD", "Tax operation codes",
                                      sizeof(cetaxop_rec),
                                      {legal_paper_tables_text("tax_op_code", 0, 3), legal_paper_tables_text("description", 4, 31), legal_paper_tables_text("ipi_tax", 35, 2),
                                       legal_paper_tables_text("icms_tax", 37, 2), legal_paper_tables_text("icms_a_code", 39, 2),
                                       legal_paper_tables_text("icms_b_code", 41, 2), legal_paper_tables_text("tax_op_exempt", 43, 7)})),
    // Key 1 is the transit digit and use code; key 2 the use code alone.
    dictionary::Registration({ceopcod_file, "ceopcod", "ceopcod.m", "CEFILESDD", "Operation codes", 'S',
                              sizeof(ceopcod_rec),
                              {legal_paper_tables_text("transit_digit", 0, 1), legal_paper_tables_text("use_code", 1, 2), legal_paper_tables_text("description", 4, 76),
                               legal_paper_tables_text("nature_of_op", 80, 76)},
                              {{"ceopcod_key", {"transit_digit", "use_code"}, true},
                               {"ceopcod_use_code", {"use_code"}, false}},
                              {}}),
    dictionary::Registration(lp_table(cestate_file, "cestate", "CEFILESDD", "States", sizeof(cestate_rec),
                                      {legal_paper_tables_text("statcode", 0, 2), legal_paper_tables_text("state_name", 3, 31), legal_paper_tables_text("ipi_taxop", 34, 4),
                                       legal_paper_tables_text("icms_taxop", 38, 4), number("icms_rate", 42),
                                       number("icms_disc_rate", 50), legal_paper_tables_text("state_text1", 58, 17),
                                       legal_paper_tables_text("state_text2", 75, 17), number("reduced_icms_rate", 113),
                                       number("icms_base_pct", 121)})),
    dictionary::Registration(lp_table(opservl_file, "opservl", "OPFILESDD", "Sales service legal paper",
                                      sizeof(servl_rec),
                                      {legal_paper_tables_text("service", 0, 20), legal_paper_tables_text("icms_taxop", 24, 4), legal_paper_tables_text("ipi_taxop", 28, 4)})),
    dictionary::Registration(lp_table(stockl_file, "stockl", "STFILESDD", "Stock item legal paper",
                                      sizeof(stockl_rec),
                                      {legal_paper_tables_text("item", 0, 22), legal_paper_tables_text("icms_taxop", 62, 4), legal_paper_tables_text("ipi_taxop", 66, 4)})),
    dictionary::Registration(lp_table(opdetl_file, "opdetl", "OPFILESDD", "Order line legal paper",
                                      sizeof(opdetl_rec),
                                      {legal_paper_tables_text("order_line", 0, 14),
                                       DICTIONARY_FIELD("units_per_package", integer_type, opdetl_rec, units_per_package),
                                       legal_paper_tables_text("icms_taxop", 55, 4), legal_paper_tables_text("ipi_taxop", 61, 4),
                                       legal_paper_tables_text("ipi_object", 69, 2), legal_paper_tables_text("ipi_tax_type", 71, 2),
                                       legal_paper_tables_text("ipi_tax_comment", 73, 7), legal_paper_tables_text("icms_object", 80, 2),
                                       legal_paper_tables_text("icms_tax_type", 82, 2), legal_paper_tables_text("icms_tax_comment", 84, 7),
                                       number("icms_value", 91), number("icms_disc_value", 99),
                                       number("last_value", 107), legal_paper_tables_text("last_warehouse", 115, 3),
                                       legal_paper_tables_text("last_product", 118, 21), number("last_reference", 139),
                                       DICTIONARY_FIELD("lp_line_flags", integer_type, opdetl_rec, lp_line_flags)})),
    dictionary::Registration(lp_table(opheadl_file, "opheadl", "OPFILESDD", "Order header legal paper",
                                      sizeof(opheadl_rec),
                                      {legal_paper_tables_text("order_no", 0, 10), legal_paper_tables_text("doc_type", 11, 11), legal_paper_tables_text("doc_layout", 22, 11),
                                       legal_paper_tables_text("comments", 33, 31), legal_paper_tables_text("transit_code", 64, 2),
                                       legal_paper_tables_text("use_code", 66, 3), legal_paper_tables_text("del_state", 69, 3),
                                       legal_paper_tables_text("state_ipi_taxop", 72, 4), legal_paper_tables_text("state_ipi_code", 76, 2),
                                       legal_paper_tables_text("cust_ipi_taxop", 78, 4), legal_paper_tables_text("cust_ipi_code", 82, 2),
                                       number("ipi_tax_tot", 84), legal_paper_tables_text("ipi_in_base", 92, 2),
                                       legal_paper_tables_text("state_icms_taxop", 94, 4), legal_paper_tables_text("state_icms_code", 98, 2),
                                       legal_paper_tables_text("cust_icms_taxop", 100, 4), legal_paper_tables_text("cust_icms_code", 104, 2),
                                       number("icms_rate", 142), number("icms_disc_rate", 150),
                                       number("icms_tax_tot", 158), number("icms_disc_tot", 166),
                                       number("icms_base_val", 174), legal_paper_tables_text("hour_of_ship", 198, 3),
                                       legal_paper_tables_text("min_of_ship", 201, 3), number("freight_val", 204),
                                       legal_paper_tables_text("surcharge", 212, 2), number("insurance_val", 214),
                                       number("other_expenses", 222), legal_paper_tables_text("label_no", 272, 11),
                                       DICTIONARY_FIELD("lp_flags", integer_type, opheadl_rec, lp_flags), legal_paper_tables_text("reduced_base", 300, 2),
                                       legal_paper_tables_text("lp2_transit_code", 355, 2), legal_paper_tables_text("lp2_use_code", 357, 3),
                                       legal_paper_tables_text("lp2_freight_comp", 360, 9), legal_paper_tables_text("del_state2", 369, 3),
                                       legal_paper_tables_text("third_party", 475, 9), legal_paper_tables_text("comment1", 485, 7),
                                       legal_paper_tables_text("comment2", 492, 7), DICTIONARY_FIELD("update_mark", integer_type, opheadl_rec, update_mark)})),
    dictionary::Registration(lp_table(sodetl_file, "sodetl", "SOFILESDD", "Sales document line legal paper",
                                      sizeof(sodetl_rec), {legal_paper_tables_text("document_line", 0, 19)})),
    dictionary::Registration(lp_table(soheadl_file, "soheadl", "SOFILESDD", "Sales document legal paper",
                                      sizeof(soheadl_rec), {legal_paper_tables_text("document", 0, 15)})),
    dictionary::Registration(lp_table(plsuppl_file, "plsuppl", "PLFILESDD", "Supplier legal paper",
                                      sizeof(plsuppl_rec), {legal_paper_tables_text("supplier", 0, 8), legal_paper_tables_text("state", 9, 3)})),
    dictionary::Registration(lp_table(poservl_file, "poservl", "POFILESDD", "Purchase service legal paper",
                                      sizeof(servl_rec),
                                      {legal_paper_tables_text("service", 0, 20), legal_paper_tables_text("icms_taxop", 24, 4), legal_paper_tables_text("ipi_taxop", 28, 4)})),
    dictionary::Registration(lp_table(poheadl_file, "poheadl", "POFILESDD", "Purchase order legal paper",
                                      poheadl_size, {legal_paper_tables_text("order_no", 0, 10)})),
    dictionary::Registration(lp_table(podetl_file, "podetl", "POFILESDD", "Purchase order line legal paper",
                                      podetl_size, {legal_paper_tables_text("order_line", 0, 14)})),
    dictionary::Registration(lp_table(poinvhl_file, "poinvhl", "POFILESDD", "Purchase invoice legal paper",
                                      poinvhl_size, {legal_paper_tables_text("invoice", 0, 22)})),
    dictionary::Registration(lp_table(poinvdl_file, "poinvdl", "POFILESDD", "Purchase invoice line legal paper",
                                      poinvdl_size, {legal_paper_tables_text("invoice_line", 0, 24)})),
    dictionary::Registration(lp_table(ponlcol_file, "ponlcol", "POFILESDD", "Purchase commitment legal paper",
                                      ponlcol_size, {legal_paper_tables_text("commitment", 0, 29)})),
};

}  // namespace
