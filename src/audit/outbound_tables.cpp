// Dictionary definitions of the outbound change tables and the published locations.
#include "src/audit/outbound_tables.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"

namespace {

using dictionary::ColumnDef;
using dictionary::TableDefinition;

// Describes the outbound change tables and the table of published locations to the dictionary.
// Each change table goes through change_table, which puts the shared sequence and kind columns in
// front of the table's own fields and adds the key; the locations table is written out in full
// because it has neither column. Offsets and record lengths come from the packed structs through
// offsetof and sizeof, so the definitions follow the layout that the records are filled with. The
// only product is the registrations array, built at start-up.
constexpr const char* kOutboundTablesDirectory = "OUFILESDD";

// Type 1 marks a text column. For the change tables the length includes the terminator: customer
// is 15 for 14 characters. The casts are needed because a braced initializer does not let a size_t
// variable narrow to int.
ColumnDef outbound_tables_text(const char* name, std::size_t offset, std::size_t length) {
  return {name, 1, static_cast<int>(offset), static_cast<int>(length)};
}
// The type must match the member behind the offset: in this file 7 goes with the 4-byte day
// numbers and 5 with the 8-byte doubles.
ColumnDef number(const char* name, int type, std::size_t offset, std::size_t length) {
  return {name, type, static_cast<int>(offset), static_cast<int>(length)};
}

// A change table: the sequence number (the key) and kind letter, then its fields.
TableDefinition change_table(int file, const char* name, const char* file_name, const char* description,
                             std::size_t length, std::vector<ColumnDef> fields) {
  // These take bytes 0 to 10 and 11 to 12, the same in every change struct, so a table's own
  // fields start at 13. The sequence column has to keep its name, since the key below refers to
  // it.
  std::vector<ColumnDef> columns{outbound_tables_text("sequence", 0, 11), outbound_tables_text("kind", 11, 2)};
  for (ColumnDef& field : fields) columns.push_back(std::move(field));
  // The length is that of the whole struct, tail included, and not the sum of the columns: members
  // without a column, such as the address lines of the customer record, still take their space.
  // The key on the sequence is the only one defined, and numbering finds the last record through
  // it.
  return {file,    name, file_name, kOutboundTablesDirectory, description, 'S', static_cast<int>(length), std::move(columns),
          {{"by_sequence", {"sequence"}, true}}, {}};
}

// Nothing reads this array; constructing its elements is what matters. Offsets follow the structs,
// but the column lengths are typed by hand and have to be changed with the member: postcode is 11
// here because it is char[11] there. In the locations entry the warehouse takes bytes 0 to 1 and
// the bin 2 to 13, without terminators, and the key joins both, so one warehouse can have many
// bins. The last two of its 16 bytes have no column.
const dictionary::Registration registrations[] = {
    dictionary::Registration(change_table(
        ouppl_file, "oup_customer", "ouppl.m", "Outbound customer details", sizeof(ouppl_rec),
        {outbound_tables_text("customer", offsetof(ouppl_rec, customer), 15), outbound_tables_text("name", offsetof(ouppl_rec, name), 51),
         outbound_tables_text("postcode", offsetof(ouppl_rec, postcode), 11), outbound_tables_text("telephone", offsetof(ouppl_rec, telephone), 19),
         outbound_tables_text("fax", offsetof(ouppl_rec, fax), 19), outbound_tables_text("currency", offsetof(ouppl_rec, currency), 4),
         outbound_tables_text("credit_stopped", offsetof(ouppl_rec, credit_stopped), 2),
         outbound_tables_text("credit_limit", offsetof(ouppl_rec, credit_limit), 21),
         outbound_tables_text("account_invoiced", offsetof(ouppl_rec, account_invoiced), 15),
         number("created", 7, offsetof(ouppl_rec, created), 4)})),
    dictionary::Registration(change_table(oupcr_file, "oup_credit", "oupcr.m", "Outbound credit stops",
                                          sizeof(oupcr_rec),
                                          {outbound_tables_text("customer", offsetof(oupcr_rec, customer), 15),
                                           outbound_tables_text("credit_stopped", offsetof(oupcr_rec, credit_stopped), 2)})),
    dictionary::Registration(change_table(
        ouppm_file, "oup_memo_alloc", "ouppm.m", "Outbound memo allocations", sizeof(ouppm_rec),
        {outbound_tables_text("account", offsetof(ouppm_rec, account), 15), number("quantity", 5, offsetof(ouppm_rec, quantity), 8),
         outbound_tables_text("stock_key", offsetof(ouppm_rec, stock_key), 23), outbound_tables_text("serial_no", offsetof(ouppm_rec, serial_no), 21),
         outbound_tables_text("product", offsetof(ouppm_rec, product), 21),
         outbound_tables_text("description", offsetof(ouppm_rec, description), 61)})),
    dictionary::Registration(change_table(
        ouppt_file, "oup_product", "ouppt.m", "Outbound stock items", sizeof(ouppt_rec),
        {outbound_tables_text("stock_key", offsetof(ouppt_rec, stock_key), 27),
         outbound_tables_text("description", offsetof(ouppt_rec, description), 61),
         number("published", 7, offsetof(ouppt_rec, published), 4),
         outbound_tables_text("serial_flag", offsetof(ouppt_rec, serial_flag), 2)})),
    dictionary::Registration(change_table(oupprep_file, "oup_prep", "oupprep.m", "Outbound warehouse rows",
                                          sizeof(oupprep_rec),
                                          {outbound_tables_text("text_13", offsetof(oupprep_rec, text_13), 27),
                                           outbound_tables_text("text_40", offsetof(oupprep_rec, text_40), 27),
                                           number("day", 7, offsetof(oupprep_rec, day), 4)})),
    dictionary::Registration(change_table(oupline_file, "oup_line", "oupline.m", "Outbound coded rows",
                                          sizeof(oupline_rec),
                                          {outbound_tables_text("code", offsetof(oupline_rec, code), 5),
                                           outbound_tables_text("text", offsetof(oupline_rec, text), 25),
                                           outbound_tables_text("code_43", offsetof(oupline_rec, code_43), 5)})),
    dictionary::Registration(change_table(
        oupste_file, "oup_stock_move", "oupste.m", "Outbound cost-queue movements", sizeof(oupste_rec),
        {outbound_tables_text("stock_key", offsetof(oupste_rec, stock_key), 27), outbound_tables_text("warehouse", offsetof(oupste_rec, warehouse), 15),
         outbound_tables_text("bin", offsetof(oupste_rec, bin), 13), number("quantity", 5, offsetof(oupste_rec, quantity), 8),
         outbound_tables_text("serial_no", offsetof(oupste_rec, serial_no), 21)})),
    dictionary::Registration(change_table(ouprma_file, "oup_invoice", "ouprma.m", "Outbound sales invoices",
                                          sizeof(ouprma_rec),
                                          {outbound_tables_text("number", offsetof(ouprma_rec, number), 11),
                                           outbound_tables_text("text_24", offsetof(ouprma_rec, text_24), 11)})),
    dictionary::Registration(TableDefinition{oupwhb_file,
                                             "oup_location",
                                             "oupwhb.m",
                                             kOutboundTablesDirectory,
                                             "Published warehouses and bins",
                                             'S',
                                             sizeof(oupwhb_rec),
                                             {outbound_tables_text("warehouse", 0, 2), outbound_tables_text("bin", 2, 12)},
                                             {{"by_location", {"warehouse", "bin"}, true}},
                                             {}}),
};

}  // namespace
