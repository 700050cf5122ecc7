// Dictionary definitions of the EC trade extension tables and the state file.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/tax/ec/ec_rows.h"

namespace {

using dictionary::ColumnDef;

// Each EC table's definition is built while the static constants are initialised, and the
// Registration constant that receives it hands it to the dictionary. Tables sharing a record
// layout go through a common builder, and these builders and the single-layout tables end in
// ec_table, which takes the key from the first column. The state file alone has two keys and
// spells out its definition. Columns are named from the record structs of ec_rows.h, and the row
// length is the struct's sizeof, so a struct, its column list and the stored rows have to change
// together.
constexpr int ec_tables_text_type = 1;
// Weights, supplementary units and process values have this type; their column entries also pass a
// last argument of 5, which the text columns leave out.
constexpr int ec_tables_double_type = 5;

// A table keyed by its first column.
dictionary::TableDefinition ec_table(int file, const std::string& name, const std::string& table,
                                     const char* directory, const char* description, int row_bytes,
                                     std::vector<ColumnDef> columns) {
  // The name is copied before the return because the braced list is evaluated left to right: once
  // the columns are moved, front() would read an emptied vector. At least one column is required,
  // and its place matters: putting another column first changes the table's key.
  const std::string key_column = columns.front().name;
  // The key's name is built from the dictionary name, not from the file name: "slcuste" gives
  // "slcuste_key", while the order header's extension gets "sop_header_ec_key" although its file
  // is opheade.m.
  return {file, name, table, directory, description, 'S', row_bytes, std::move(columns),
          {{name + "_key", {key_column}, true}}, {}};
}

// Customers and suppliers share one row layout.
dictionary::TableDefinition party_ec_table(int file, const char* name, const char* directory,
                                           const char* description) {
  // Supplier rows also take their length and columns from slcuste_rec, so a change to that struct
  // alters both tables. The account column is written with the literal numbers 0 and 8 instead of
  // a struct member; it does not follow when the front of the record is rearranged. The file name
  // is the dictionary name with ".m" added.
  return ec_table(file, name, std::string(name) + ".m", directory, description, sizeof(slcuste_rec),
                  {{"account", ec_tables_text_type, 0, 8},
                   DICTIONARY_FIELD("vat_reg", ec_tables_text_type, slcuste_rec, vat_reg),
                   DICTIONARY_FIELD("vat_reg_state", ec_tables_text_type, slcuste_rec, vat_reg_state),
                   DICTIONARY_FIELD("party_state", ec_tables_text_type, slcuste_rec, party_state),
                   DICTIONARY_FIELD("deliv_terms", ec_tables_text_type, slcuste_rec, deliv_terms),
                   DICTIONARY_FIELD("nat_of_tranac", ec_tables_text_type, slcuste_rec, nat_of_tranac),
                   DICTIONARY_FIELD("mode_of_transp", ec_tables_text_type, slcuste_rec, mode_of_transp)});
}

// Products and services share one row layout.
dictionary::TableDefinition item_ec_table(int file, const char* name, const char* directory,
                                          const char* description) {
  // One change to stocke_rec reaches three tables: products, sales services and purchase services.
  // The item column comes first and so becomes the key of each. Statistics posting relies on the
  // shared layout, since it receives a product's or a service's details in the same stocke_rec.
  return ec_table(file, name, std::string(name) + ".m", directory, description, sizeof(stocke_rec),
                  {DICTIONARY_FIELD_CHARS("item", ec_tables_text_type, stocke_rec, item),
                   DICTIONARY_FIELD("commodity_code", ec_tables_text_type, stocke_rec, commodity_code),
                   DICTIONARY_FIELD("country_of_origin", ec_tables_text_type, stocke_rec, country_of_origin),
                   DICTIONARY_FIELD("our_ssd_state", ec_tables_text_type, stocke_rec, our_ssd_state),
                   DICTIONARY_FIELD("stat_ind", ec_tables_text_type, stocke_rec, stat_ind),
                   DICTIONARY_FIELD("process_ind", ec_tables_text_type, stocke_rec, process_ind),
                   DICTIONARY_FIELD("weight", ec_tables_double_type, stocke_rec, weight, 5),
                   DICTIONARY_FIELD("su_scalar", ec_tables_double_type, stocke_rec, su_scalar, 5)});
}

// Unlike the other shared builders, this one takes the file name as an argument. The order
// header's dictionary name differs from its file, and adding ".m" to it would give
// "sop_header_ec.m" instead of "opheade.m".
dictionary::TableDefinition header_ec_table(int file, const char* name, const char* table, const char* directory,
                                            const char* description) {
  // The document key leads the list and becomes the table's key. Sales statistics look up the
  // order header with the first ten characters of the order line key and take the partner state
  // from client_ssd_state.
  return ec_table(file, name, table, directory, description, sizeof(opheade_rec),
                  {DICTIONARY_FIELD_CHARS("doc_key", ec_tables_text_type, opheade_rec, doc_key),
                   DICTIONARY_FIELD("our_vat_state", ec_tables_text_type, opheade_rec, our_vat_state),
                   DICTIONARY_FIELD("client_vat_state", ec_tables_text_type, opheade_rec, client_vat_state),
                   DICTIONARY_FIELD("client_vat_reg", ec_tables_text_type, opheade_rec, client_vat_reg),
                   DICTIONARY_FIELD("client_ssd_state", ec_tables_text_type, opheade_rec, client_ssd_state)});
}

// Order, invoice, purchase invoice and stock transfer lines are all laid out as opdete_rec, which
// lets the statistics code handle a line without regard to the table it came from. A new column
// for one of them therefore lengthens the rows of all four.
dictionary::TableDefinition line_ec_table(int file, const char* name, const char* directory,
                                          const char* description) {
  // The item_filled column governs how later columns are used: when it holds "1", statistics take
  // commodity code, weight, supplementary units and our state from this row instead of looking at
  // the item. The stat_ind column can keep a line out of the statistics.
  return ec_table(file, name, std::string(name) + ".m", directory, description, sizeof(opdete_rec),
                  {DICTIONARY_FIELD("line_key", ec_tables_text_type, opdete_rec, line_key),
                   DICTIONARY_FIELD("stat_ind", ec_tables_text_type, opdete_rec, stat_ind),
                   DICTIONARY_FIELD("process_ind", ec_tables_text_type, opdete_rec, process_ind),
                   DICTIONARY_FIELD("client_ssd_state", ec_tables_text_type, opdete_rec, client_ssd_state),
                   DICTIONARY_FIELD("deliv_terms", ec_tables_text_type, opdete_rec, deliv_terms),
                   DICTIONARY_FIELD("nat_of_tranac", ec_tables_text_type, opdete_rec, nat_of_tranac),
                   DICTIONARY_FIELD("mode_of_transp", ec_tables_text_type, opdete_rec, mode_of_transp),
                   DICTIONARY_FIELD("item_filled", ec_tables_text_type, opdete_rec, item_filled),
                   DICTIONARY_FIELD("process_value", ec_tables_double_type, opdete_rec, process_value, 5),
                   DICTIONARY_FIELD("process_value_base", ec_tables_double_type, opdete_rec, process_value_base, 5),
                   DICTIONARY_FIELD("weight", ec_tables_double_type, opdete_rec, weight, 5),
                   DICTIONARY_FIELD("supp_units", ec_tables_double_type, opdete_rec, supp_units, 5),
                   DICTIONARY_FIELD("commodity_code", ec_tables_text_type, opdete_rec, commodity_code),
                   DICTIONARY_FIELD("our_ssd_state", ec_tables_text_type, opdete_rec, our_ssd_state),
                   DICTIONARY_FIELD("country_of_origin", ec_tables_text_type, opdete_rec, country_of_origin),
                   DICTIONARY_FIELD("gfp_warehouse", ec_tables_text_type, opdete_rec, gfp_warehouse),
                   DICTIONARY_FIELD("gfp_item", ec_tables_text_type, opdete_rec, gfp_item)});
}

// Nothing here refers to the constant again; constructing it is its whole purpose, so it has to
// stay although it looks unused. Whether this table opens is one of the tests that switch EC trade
// on, when "SL_INSTAL" is "YES".
const dictionary::Registration slcuste_table(
    party_ec_table(slcuste_file, "slcuste", "SLFILESDD", "Customer EC details"));
// The purchase ledger's counterpart in the EC trade switch, tested when "PL_INSTAL" is "YES".
const dictionary::Registration plsuppe_table(
    party_ec_table(plsuppe_file, "plsuppe", "PLFILESDD", "Supplier EC details"));
// The table behind the "ST_INSTAL" test of the EC trade switch. Its item key also has to hold a
// warehouse and product together, since statistics look up stock with a key made of both.
const dictionary::Registration stocke_table(
    item_ec_table(stocke_file, "stocke", "STFILESDD", "Product EC details"));
// The directory argument is the name of a system key, not a path; ec_settings_load reads the same
// "OPFILESDD" to fill op_dir.
const dictionary::Registration opserve_table(
    item_ec_table(opserve_file, "opserve", "OPFILESDD", "Service EC details"));
// Kept apart from the sales services, so the same service code can carry different EC details when
// bought and when sold.
const dictionary::Registration poserve_table(
    item_ec_table(poserve_file, "poserve", "POFILESDD", "Purchase service EC details"));

// This layout is used by one table, so the columns are listed here. Transfers compare the
// our_ssd_state of two warehouses, and a blank one counts as our own state.
const dictionary::Registration stkwhe_table(ec_table(stkwhe_file, "stkwhe", "stkwhe.m", "STFILESDD",
                                                     "Warehouse EC details", sizeof(stkwhe_rec),
                                                     {DICTIONARY_FIELD_CHARS("warehouse", ec_tables_text_type, stkwhe_rec, warehouse),
                                                      DICTIONARY_FIELD("our_ssd_state", ec_tables_text_type, stkwhe_rec, our_ssd_state),
                                                      DICTIONARY_FIELD("our_vat_state", ec_tables_text_type, stkwhe_rec, our_vat_state),
                                                      DICTIONARY_FIELD("vat_state_set", ec_tables_text_type, stkwhe_rec, vat_state_set)}));
// Holds our state for the whole purchase order; weights and units are kept per order line in
// podete.
const dictionary::Registration poheade_table(ec_table(poheade_file, "poheade", "poheade.m", "POFILESDD",
                                                      "Purchase order EC details", sizeof(poheade_rec),
                                                      {DICTIONARY_FIELD_CHARS("po_number", ec_tables_text_type, poheade_rec, po_number),
                                                       DICTIONARY_FIELD("our_state", ec_tables_text_type, poheade_rec, our_state)}));
// Weight and supp_units are per unit of quantity: purchase statistics multiply them by the
// invoiced quantity when the invoice line has no item details of its own.
const dictionary::Registration podete_table(ec_table(podete_file, "podete", "podete.m", "POFILESDD",
                                                     "Purchase order line EC details", sizeof(podete_rec),
                                                     {DICTIONARY_FIELD_CHARS("po_line", ec_tables_text_type, podete_rec, po_line),
                                                      DICTIONARY_FIELD("weight", ec_tables_double_type, podete_rec, weight, 5),
                                                      DICTIONARY_FIELD("supp_units", ec_tables_double_type, podete_rec, supp_units, 5)}));

// The order header's extension is audited under the name "sop_header_ec".
const dictionary::Registration opheade_table(header_ec_table(opheade_file, "sop_header_ec", "opheade.m", "OPFILESDD",
                                                             "Order header EC details"));
// Dictionary and file name agree here, but the file name is still passed because header_ec_table
// does not derive it.
const dictionary::Registration slinvhe_table(
    header_ec_table(slinvhe_file, "slinvhe", "slinvhe.m", "SLFILESDD", "Invoice header EC details"));

// Sales statistics start from the order line's details, so this is the line table that matters
// when an order is invoiced.
const dictionary::Registration opdete_table(
    line_ec_table(opdete_file, "opdete", "OPFILESDD", "Order line EC details"));
// Has the order line's columns under the sales ledger's directory key, so details can pass between
// the two without conversion.
const dictionary::Registration slinvde_table(
    line_ec_table(slinvde_file, "slinvde", "SLFILESDD", "Invoice line EC details"));
// Purchase statistics take the partner state from the line's client_ssd_state, whereas sales take
// it from the order header.
const dictionary::Registration poide_table(
    line_ec_table(poide_file, "poide", "POFILESDD", "Purchase invoice line EC details"));
// Transfers use the exclusion flag and the delivery, transport and transaction codes of such a
// line; commodity and weight come from the product instead.
const dictionary::Registration stkaude_table(
    line_ec_table(stkaude_file, "stkaude", "STFILESDD", "Stock transfer line EC details"));

// Built without ec_table, which can give a table just one key: states are looked up both by state
// and by country code. The state key carries true, as the keys of ec_table do, and the country key
// false. The ec_country column is the flag that makes a state non-EC when it holds "N".
const dictionary::Registration ecvreg_table({ecvreg_file, "ecvreg", "ecvreg.m", "CEFILESDD", "EC states", 'S',
                                             sizeof(ecvreg_rec),
                                             {DICTIONARY_FIELD_CHARS("state", ec_tables_text_type, ecvreg_rec, state),
                                              DICTIONARY_FIELD_CHARS("intra_country", ec_tables_text_type, ecvreg_rec, intra_country),
                                              DICTIONARY_FIELD("description", ec_tables_text_type, ecvreg_rec, description),
                                              DICTIONARY_FIELD("ec_country", ec_tables_text_type, ecvreg_rec, ec_country),
                                              DICTIONARY_FIELD("vat_reg_no", ec_tables_text_type, ecvreg_rec, vat_reg_no)},
                                             {{"ecvreg_state", {"state"}, true},
                                              {"ecvreg_country", {"intra_country"}, false}},
                                             {}});

}  // namespace
