// Lot detail and product group tables: definitions and keys.
#include "src/stock/traced/lot_tables.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Two static objects describe the lot detail and product group tables to the dictionary at program
// start, and LotKey builds the text that finds a lot row by its unique key. Both key parts are cut
// or padded with blanks to fixed widths: item "01ABC" and lot "L7" give 22 + 10 = 32 characters.
// The key buffer must hold 121 bytes; a null lot number counts as blank.
const dictionary::Registration stlot_definition({
    stlot_file, kLotTable, "stlot.m", "STFILESDD", "Lot details of stock items", 'S', sizeof(stlot_rec),
    {DICTIONARY_FIELD("warehouse", 1, stlot_rec, warehouse),
     DICTIONARY_FIELD("product", 1, stlot_rec, product),
     DICTIONARY_FIELD("lot_number", 1, stlot_rec, lot_number),
     DICTIONARY_FIELD("product_group", 1, stlot_rec, product_group),
     DICTIONARY_FIELD("in_time", 1, stlot_rec, in_time),
     DICTIONARY_FIELD("description", 1, stlot_rec, description)},
    {{"by_item_lot", {"warehouse", "product", "lot_number"}, true}, {"by_lot", {"lot_number"}, false}},
    {}});

const dictionary::Registration stkpg_definition({
    stkpg_file, "stkpg", "stkpg.m", "STFILESDD", "Product groups", 'S', sizeof(stkpg_rec),
    {DICTIONARY_FIELD("group", 1, stkpg_rec, group), DICTIONARY_FIELD("description", 1, stkpg_rec, description)},
    {{"stkpg_key", {"group"}, true}},
    {}});

}  // namespace

void LotKey(char* key, const char* stock_key, const char* lot_no) {
  std::snprintf(key, 121, "%-22.22s%-*.*s", stock_key, kLotNumberWidth, kLotNumberWidth, lot_no ? lot_no : "");
}
