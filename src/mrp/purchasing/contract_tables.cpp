// The definitions of the purchase-contract tables.
#include "src/mrp/purchasing/contract_tables.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes four purchase-contract tables to the dictionary through objects constructed during
// static initialisation, and builds the key text of a contract line. Each definition ties a file
// number to its row size, its named fields and the fields that make up its keys. In the field
// entries char members carry 1, int members 3 and double members 5, the doubles with their
// decimals after the member. A change to a record struct has to be carried into its definition
// here.
const dictionary::Registration posched_definition({
    posched_file, "posched", "posched.m", "POFILESDD", "Purchase contracts and schedules", 'S', int(posched_size),
    {DICTIONARY_FIELD("contract", 1, posched_rec, contract),
     DICTIONARY_FIELD("type", 1, posched_rec, type),
     DICTIONARY_FIELD("suspended", 1, posched_rec, suspended),
     DICTIONARY_FIELD("company", 1, posched_rec, company),
     DICTIONARY_FIELD("reference", 1, posched_rec, reference),
     DICTIONARY_FIELD("supplier", 1, posched_rec, supplier),
     DICTIONARY_FIELD("description", 1, posched_rec, description),
     DICTIONARY_FIELD("buyer", 1, posched_rec, buyer),
     DICTIONARY_FIELD("contract_value", 5, posched_rec, contract_value, 2),
     DICTIONARY_FIELD("calloff_value_limit", 5, posched_rec, calloff_value_limit, 2),
     DICTIONARY_FIELD("value_called_off", 5, posched_rec, value_called_off, 2),
     DICTIONARY_FIELD("expiry_day", 3, posched_rec, expiry_day),
     DICTIONARY_FIELD("contract_day", 3, posched_rec, contract_day)},
    {{"posched_key", {"contract"}, true}},
    {}});

// The key's parts are 10 + 6 + 4 characters and lie together at the start of the row;
// contract_line_key builds the same 20 characters.
const dictionary::Registration poschedd_definition({
    poschedd_file, "poschedd", "poschedd.m", "POFILESDD", "Purchase contract and schedule lines", 'S',
    int(poschedd_size),
    {DICTIONARY_FIELD("contract", 1, poschedd_rec, contract),
     DICTIONARY_FIELD("day", 1, poschedd_rec, day),
     DICTIONARY_FIELD("line_no", 1, poschedd_rec, line_no),
     DICTIONARY_FIELD("line_type", 1, poschedd_rec, line_type),
     DICTIONARY_FIELD("module", 1, poschedd_rec, module),
     DICTIONARY_FIELD("nominal_code", 1, poschedd_rec, nominal_code),
     DICTIONARY_FIELD("qty_decimals", 1, poschedd_rec, qty_decimals),
     DICTIONARY_FIELD("contract_qty", 5, poschedd_rec, contract_qty, 4),
     DICTIONARY_FIELD("calloff_qty_limit", 5, poschedd_rec, calloff_qty_limit, 4),
     DICTIONARY_FIELD("discount", 5, poschedd_rec, discount, 2),
     DICTIONARY_FIELD("qty_called_off", 5, poschedd_rec, qty_called_off, 4),
     DICTIONARY_FIELD("price", 5, poschedd_rec, price, 4)},
    {{"poschedd_key", {"contract", "day", "line_no"}, true}},
    {}});

// The first key answers whether a product is on a contract, as schedule_has_product asks. The
// second starts at the contract, so contract_comments_to_po can walk one contract's lines of one
// type without knowing their products.
const dictionary::Registration poschddm_definition({
    poschddm_file, "poschddm", "poschddm.m", "POFILESDD", "Products of purchase contract lines", 'S',
    int(poschddm_size),
    {DICTIONARY_FIELD("warehouse", 1, poschddm_rec, warehouse),
     DICTIONARY_FIELD("product", 1, poschddm_rec, product),
     DICTIONARY_FIELD("contract", 1, poschddm_rec, contract),
     DICTIONARY_FIELD("line_type", 1, poschddm_rec, line_type),
     DICTIONARY_FIELD("line_no", 1, poschddm_rec, line_no)},
    {{"poschddm_key", {"warehouse", "product", "contract", "line_type", "line_no"}, true},
     {"poschddm_contract", {"contract", "line_type", "line_no"}, false}},
    {}});

// The first key lists the order lines of a contract line from a 14-character prefix; the second
// leads from an order line back to its contract line.
const dictionary::Registration poconpo_definition({
    poconpo_file, "poconpo", "poconpo.m", "POFILESDD", "Purchase-order lines of contract lines", 'S',
    int(poconpo_size),
    {DICTIONARY_FIELD("contract", 1, poconpo_rec, contract),
     DICTIONARY_FIELD("contract_line", 1, poconpo_rec, contract_line),
     DICTIONARY_FIELD("order", 1, poconpo_rec, order),
     DICTIONARY_FIELD("order_line", 1, poconpo_rec, order_line)},
    {{"poconpo_key", {"contract", "contract_line", "order", "order_line"}, true},
     {"poconpo_order", {"order", "order_line"}, false}},
    {}});

}  // namespace

// The buffer must hold 121 bytes, as the size is not passed. The contract is left-aligned and the
// line right-aligned: C100 and 7 give C100, six blanks, 000000, three blanks and 7, 20 characters
// in all. The precisions cut longer text and let unterminated record fields be passed.
void contract_line_key(char* key, const char* contract, const char* line) {
  std::snprintf(key, 121, "%-10.10s000000%4.4s", contract, line);
}
