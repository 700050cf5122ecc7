// Dictionary definition of the supplier table: its seven look-up keys.
#include "src/purchasing/supplier_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration plsupp_definition({
    plsupp_file, "plsupp", "plsupp.m", "PLFILESDD", "Suppliers", 'S', sizeof(plsupp_rec),
    {{"supplier", 1, offsetof(plsupp_rec, supplier), 8},
     {"alpha", 1, offsetof(plsupp_rec, alpha), 8},
     {"name", 1, offsetof(plsupp_rec, name), 33},
     {"address1", 1, offsetof(plsupp_rec, address[0]), 34},
     {"address2", 1, offsetof(plsupp_rec, address[1]), 34},
     {"address3", 1, offsetof(plsupp_rec, address[2]), 34},
     {"address4", 1, offsetof(plsupp_rec, address[3]), 33},
     {"address5", 1, offsetof(plsupp_rec, address[4]), 33},
     {"currency", 1, offsetof(plsupp_rec, currency), 4},
     {"order_bar", 1, offsetof(plsupp_rec, order_bar), 2},
     {"pay_type", 1, offsetof(plsupp_rec, pay_type), 2},
     {"bank_account", 1, offsetof(plsupp_rec, bank_account), 20},
     {"postcode", 1, offsetof(plsupp_rec, postcode), 32},
     {"vat_register", 1, offsetof(plsupp_rec, vat_register), 4}},
    {{"plsupp_key", {"supplier"}, true},
     {"plsupp_alpha", {"alpha"}, false},
     {"plsupp_bank", {"bank_account"}, false},
     {"plsupp_addr4", {"address4"}, false},
     {"plsupp_addr5", {"address5"}, false},
     {"plsupp_post", {"postcode"}, false},
     {"plsupp_name", {"name"}, false}},
    {}});

}  // namespace
