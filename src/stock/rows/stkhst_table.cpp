// The dictionary definitions of stkhst.m (stock history rows in date order
// per warehouse and product), of the second queue set's schst.m and of the
// history's time and cost-of-sales rows.
#include "src/stock/rows/stkhst_table.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

dictionary::TableDefinition history_table(int file, const char* name, const char* table, const char* directory_key,
                                          const char* description) {
  return {file, name, table, directory_key, description, 'S', sizeof(stkhst_rec),
          {{"stock_key", 1, offsetof(stkhst_rec, stock_key), 22},
           {"day_number", 1, offsetof(stkhst_rec, day_number), 6},
           {"counter", 1, offsetof(stkhst_rec, counter), 6},
           {"reference", 1, offsetof(stkhst_rec, reference), 11},
           {"movement_date", 1, offsetof(stkhst_rec, movement_date), 9},
           {"history_type", 1, offsetof(stkhst_rec, history_type), 5},
           {"narrative", 1, offsetof(stkhst_rec, narrative), 61},
           {"bin_from", 1, offsetof(stkhst_rec, bin_from), 11},
           {"bin_to", 1, offsetof(stkhst_rec, bin_to), 11},
           {"batch", 1, offsetof(stkhst_rec, batch), 11},
           {"lot_no", 1, offsetof(stkhst_rec, lot_no), 11},
           {"expiry_date", 1, offsetof(stkhst_rec, expiry_date), 9},
           {"serial_no", 1, offsetof(stkhst_rec, serial_no), 21},
           {"user", 1, offsetof(stkhst_rec, user), 9},
           {"quantity", 5, offsetof(stkhst_rec, quantity), 8},
           {"unit_cost", 5, offsetof(stkhst_rec, unit_cost), 8},
           {"unit_labour", 5, offsetof(stkhst_rec, unit_labour), 8},
           {"unit_overhead", 5, offsetof(stkhst_rec, unit_overhead), 8},
           {"unit_outwork", 5, offsetof(stkhst_rec, unit_outwork), 8}},
          {{std::string(name) + "_key", {"stock_key", "day_number", "counter"}, true}},
          {}};
}

const dictionary::Registration stkhst_definition(
    history_table(stkhst_file, "stkhst", stkhst_table, stkhst_directory_key, "Stock history"));
const dictionary::Registration schst_definition(
    history_table(schst_file, "schst", "schst.m", "SCFILESDD", "Stock history of the second queue set"));

const dictionary::Registration stkhstt_definition({
    stkhstt_file, "stkhstt", "stkhstt.m", stkhst_directory_key, "Times of stock history rows", 'S',
    sizeof(stkhstt_rec),
    {{"history_key", 1, offsetof(stkhstt_rec, history_key), 35},
     {"txntime", 1, offsetof(stkhstt_rec, txntime), 11},
     {"pallet_number", 1, offsetof(stkhstt_rec, pallet_number), 20}},
    {{"stkhstt_key", {"history_key"}, true}},
    {}});

const dictionary::Registration stkhstc_definition({
    stkhstc_file, "stkhstc", "stkhstc.m", stkhst_directory_key, "Cost of sales of stock history rows", 'S',
    sizeof(stkhstc_rec),
    {{"history_key", 1, offsetof(stkhstc_rec, history_key), 35},
     {"company", 1, offsetof(stkhstc_rec, company), 9},
     {"transfer_price", 5, offsetof(stkhstc_rec, transfer_price), 8},
     {"transfer_price_loc", 5, offsetof(stkhstc_rec, transfer_price_loc), 8},
     {"currency", 1, offsetof(stkhstc_rec, currency), 4},
     {"invoice_status", 1, offsetof(stkhstc_rec, invoice_status), 2}},
    {{"stkhstc_key", {"history_key"}, true}},
    {}});

}  // namespace
