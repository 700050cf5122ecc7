// The dictionary definitions of stkhst.m (stock history rows in date order
// per warehouse and product), of the second queue set's schst.m and of the
// history's time and cost-of-sales rows.
#include "src/stock/rows/stkhst_table.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Defines the stock history tables of both queue sets through one function, since their rows share
// a layout, and then two extension tables for the time and pallet and for the cost of sales. An
// extension row repeats the key of its history row, and that is the link between them. The
// definitions are registered during static initialisation. Columns follow the packed structs in
// the header, so moving a struct field moves its column too.
dictionary::TableDefinition history_table(int file, const char* name, const char* table, const char* directory_key,
                                          const char* description) {
  // The key name is made from the table name, giving "stkhst_key" and "schst_key". Its parts are
  // 22 + 6 + 6 = 34 characters. Day and counter are zero-padded text, so text order is also number
  // order: day 987 is stored as "000987" and sorts before "001024". The reserved, blank and filler
  // bytes get no column.
  return {file, name, table, directory_key, description, 'S', sizeof(stkhst_rec),
          {DICTIONARY_FIELD("stock_key", 1, stkhst_rec, stock_key),
           DICTIONARY_FIELD("day_number", 1, stkhst_rec, day_number),
           DICTIONARY_FIELD("counter", 1, stkhst_rec, counter),
           DICTIONARY_FIELD("reference", 1, stkhst_rec, reference),
           DICTIONARY_FIELD("movement_date", 1, stkhst_rec, movement_date),
           DICTIONARY_FIELD("history_type", 1, stkhst_rec, history_type),
           DICTIONARY_FIELD("narrative", 1, stkhst_rec, narrative),
           DICTIONARY_FIELD("bin_from", 1, stkhst_rec, bin_from),
           DICTIONARY_FIELD("bin_to", 1, stkhst_rec, bin_to),
           DICTIONARY_FIELD("batch", 1, stkhst_rec, batch),
           DICTIONARY_FIELD("lot_no", 1, stkhst_rec, lot_no),
           DICTIONARY_FIELD("expiry_date", 1, stkhst_rec, expiry_date),
           DICTIONARY_FIELD("serial_no", 1, stkhst_rec, serial_no),
           DICTIONARY_FIELD("user", 1, stkhst_rec, user),
           DICTIONARY_FIELD("quantity", 5, stkhst_rec, quantity),
           DICTIONARY_FIELD("unit_cost", 5, stkhst_rec, unit_cost),
           DICTIONARY_FIELD("unit_labour", 5, stkhst_rec, unit_labour),
           DICTIONARY_FIELD("unit_overhead", 5, stkhst_rec, unit_overhead),
           DICTIONARY_FIELD("unit_outwork", 5, stkhst_rec, unit_outwork)},
          {{std::string(name) + "_key", {"stock_key", "day_number", "counter"}, true}},
          {}};
}

const dictionary::Registration stkhst_definition(
    history_table(stkhst_file, "stkhst", stkhst_table, stkhst_directory_key, "Stock history"));
// The second set differs in file number, file name and directory key, so a change to the shared
// columns affects both histories.
const dictionary::Registration schst_definition(
    history_table(schst_file, "schst", "schst.m", "SCFILESDD", "Stock history of the second queue set"));

// The history key field is 35 bytes, the 34 key characters and an end byte, and has to hold the
// same padded text as the history row for the two to match.
const dictionary::Registration stkhstt_definition({
    stkhstt_file, "stkhstt", "stkhstt.m", stkhst_directory_key, "Times of stock history rows", 'S',
    sizeof(stkhstt_rec),
    {DICTIONARY_FIELD("history_key", 1, stkhstt_rec, history_key),
     DICTIONARY_FIELD_CHARS("txntime", 1, stkhstt_rec, txntime),
     DICTIONARY_FIELD_CHARS("pallet_number", 1, stkhstt_rec, pallet_number)},
    {{"stkhstt_key", {"history_key"}, true}},
    {}});

// Both transfer prices are per unit, the first in the supplier's currency and the second in the
// base currency, so a value for the whole movement needs the quantity from the history row.
const dictionary::Registration stkhstc_definition({
    stkhstc_file, "stkhstc", "stkhstc.m", stkhst_directory_key, "Cost of sales of stock history rows", 'S',
    sizeof(stkhstc_rec),
    {DICTIONARY_FIELD("history_key", 1, stkhstc_rec, history_key),
     DICTIONARY_FIELD("company", 1, stkhstc_rec, company),
     DICTIONARY_FIELD("transfer_price", 5, stkhstc_rec, transfer_price),
     DICTIONARY_FIELD("transfer_price_loc", 5, stkhstc_rec, transfer_price_loc),
     DICTIONARY_FIELD("currency", 1, stkhstc_rec, currency),
     DICTIONARY_FIELD("invoice_status", 1, stkhstc_rec, invoice_status)},
    {{"stkhstc_key", {"history_key"}, true}},
    {}});

}  // namespace
