// The dictionary definition of slcust.m: customers by code and by alpha code.
#include "src/salesledger/tables/slcust_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

dictionary::TableDefinition slcust_table_definition() {
  return {
    slcust_file_no, "slcust", slcust_table, slcust_directory_key, "Customers", 'S',
    sizeof(slcust_rec),
    {{"customer", 1, offsetof(slcust_rec, customer), 8},
     {"alpha", 1, offsetof(slcust_rec, alpha), 8},
     DICTIONARY_FIELD("name", 1, slcust_rec, name),
     {"address1", 1, offsetof(slcust_rec, address), 34},
     {"address2", 1, offsetof(slcust_rec, address) + 34, 34},
     {"address3", 1, offsetof(slcust_rec, address) + 68, 34},
     {"address4", 1, offsetof(slcust_rec, address) + 102, 34},
     DICTIONARY_FIELD("telephone", 1, slcust_rec, telephone),
     DICTIONARY_FIELD("currency", 1, slcust_rec, currency),
     DICTIONARY_FIELD("territory", 1, slcust_rec, territory),
     DICTIONARY_FIELD("class", 1, slcust_rec, class_),
     DICTIONARY_FIELD("grid", 1, slcust_rec, grid),
     DICTIONARY_FIELD("customer_inv", 1, slcust_rec, customer_inv),
     DICTIONARY_FIELD("customer_stat", 1, slcust_rec, customer_stat),
     DICTIONARY_FIELD("sett_code", 1, slcust_rec, sett_code),
     DICTIONARY_FIELD("price_list", 1, slcust_rec, price_list),
     DICTIONARY_FIELD("credit_limit", 5, slcust_rec, credit_limit),
     DICTIONARY_FIELD("order_balance", 5, slcust_rec, order_balance),
     DICTIONARY_FIELD("warehouse", 1, slcust_rec, warehouse),
     DICTIONARY_FIELD("tax_class", 1, slcust_rec, tax_class),
     DICTIONARY_FIELD("postcode", 1, slcust_rec, postcode)},
    {{"slcust_key", {"customer"}, true},
     {"slcust_alpha", {"alpha"}, false}},
    {}};
}

const dictionary::Registration slcust_definition(slcust_table_definition());

// The same table under the name the transport-planning export asks for:
// outside the table directory, so that file 18 keeps one owner, and of the
// user kind, so that the look-up of a table by its file still finds one
// system definition of slcust.m.
const dictionary::Registration sales_customer_definition([] {
  dictionary::TableDefinition alias = slcust_table_definition();
  alias.file_number = -1;
  alias.kind = 'U';
  alias.name = "sales_customer";
  return alias;
}());

}  // namespace
