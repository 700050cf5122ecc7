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
     {"name", 1, offsetof(slcust_rec, name), 34},
     {"address1", 1, offsetof(slcust_rec, address), 34},
     {"address2", 1, offsetof(slcust_rec, address) + 34, 34},
     {"address3", 1, offsetof(slcust_rec, address) + 68, 34},
     {"address4", 1, offsetof(slcust_rec, address) + 102, 34},
     {"telephone", 1, offsetof(slcust_rec, telephone), 34},
     {"currency", 1, offsetof(slcust_rec, currency), 4},
     {"territory", 1, offsetof(slcust_rec, territory), 8},
     {"class", 1, offsetof(slcust_rec, class_), 8},
     {"grid", 1, offsetof(slcust_rec, grid), 8},
     {"customer_inv", 1, offsetof(slcust_rec, customer_inv), 10},
     {"customer_stat", 1, offsetof(slcust_rec, customer_stat), 10},
     {"sett_code", 1, offsetof(slcust_rec, sett_code), 5},
     {"price_list", 1, offsetof(slcust_rec, price_list), 4},
     {"credit_limit", 5, offsetof(slcust_rec, credit_limit), 8},
     {"order_balance", 5, offsetof(slcust_rec, order_balance), 8},
     {"warehouse", 1, offsetof(slcust_rec, warehouse), 3},
     {"tax_class", 1, offsetof(slcust_rec, tax_class), 11},
     {"postcode", 1, offsetof(slcust_rec, postcode), 34}},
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
