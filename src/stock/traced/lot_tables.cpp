// Lot detail and product group tables: definitions and keys.
#include "src/stock/traced/lot_tables.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration stlot_definition({
    stlot_file, kLotTable, "stlot.m", "STFILESDD", "Lot details of stock items", 'S', sizeof(stlot_rec),
    {{"warehouse", 1, offsetof(stlot_rec, warehouse), 2},
     {"product", 1, offsetof(stlot_rec, product), 20},
     {"lot_number", 1, offsetof(stlot_rec, lot_number), 10},
     {"product_group", 1, offsetof(stlot_rec, product_group), 11},
     {"in_time", 1, offsetof(stlot_rec, in_time), 9},
     {"description", 1, offsetof(stlot_rec, description), 31}},
    {{"by_item_lot", {"warehouse", "product", "lot_number"}, true}, {"by_lot", {"lot_number"}, false}},
    {}});

const dictionary::Registration stkpg_definition({
    stkpg_file, "stkpg", "stkpg.m", "STFILESDD", "Product groups", 'S', sizeof(stkpg_rec),
    {{"group", 1, offsetof(stkpg_rec, group), 11}, {"description", 1, offsetof(stkpg_rec, description), 31}},
    {{"stkpg_key", {"group"}, true}},
    {}});

}  // namespace

void LotKey(char* key, const char* stock_key, const char* lot_no) {
  std::snprintf(key, 121, "%-22.22s%-*.*s", stock_key, kLotNumberWidth, kLotNumberWidth, lot_no ? lot_no : "");
}
