// Dictionary definition of the supplier table: its seven look-up keys.
#include "src/purchasing/supplier_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Hands the layout of plsupp.m to the dictionary while static objects are constructed, before any
// look-up runs. Each of the seven keys covers one field, and their order here matches the key
// numbers noted beside the row's members, so inserting one in the middle would shift those after
// it. The supplier and alpha fields are declared with 8 characters although their members hold 10,
// matching the "%-8.8s" form in which the codes are stored.
const dictionary::Registration plsupp_definition({
    plsupp_file, "plsupp", "plsupp.m", "PLFILESDD", "Suppliers", 'S', sizeof(plsupp_rec),
    {{"supplier", 1, offsetof(plsupp_rec, supplier), 8},
     {"alpha", 1, offsetof(plsupp_rec, alpha), 8},
     DICTIONARY_FIELD_CHARS("name", 1, plsupp_rec, name),
     DICTIONARY_FIELD("address1", 1, plsupp_rec, address[0]),
     DICTIONARY_FIELD("address2", 1, plsupp_rec, address[1]),
     DICTIONARY_FIELD("address3", 1, plsupp_rec, address[2]),
     DICTIONARY_FIELD_CHARS("address4", 1, plsupp_rec, address[3]),
     DICTIONARY_FIELD_CHARS("address5", 1, plsupp_rec, address[4]),
     DICTIONARY_FIELD("currency", 1, plsupp_rec, currency),
     DICTIONARY_FIELD("order_bar", 1, plsupp_rec, order_bar),
     DICTIONARY_FIELD("pay_type", 1, plsupp_rec, pay_type),
     DICTIONARY_FIELD_CHARS("bank_account", 1, plsupp_rec, bank_account),
     DICTIONARY_FIELD_CHARS("postcode", 1, plsupp_rec, postcode),
     DICTIONARY_FIELD("vat_register", 1, plsupp_rec, vat_register)},
    {{"plsupp_key", {"supplier"}, true},
     {"plsupp_alpha", {"alpha"}, false},
     {"plsupp_bank", {"bank_account"}, false},
     {"plsupp_addr4", {"address4"}, false},
     {"plsupp_addr5", {"address5"}, false},
     {"plsupp_post", {"postcode"}, false},
     {"plsupp_name", {"name"}, false}},
    {}});

}  // namespace
