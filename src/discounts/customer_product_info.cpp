// The customer product information table and its look-up by the customer's
// own product code.
#include "src/discounts/customer_product_info.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/file_open.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Describes the opcustin rows to the dictionary and lets the operator pick one of a customer's
// rows in a browse window. The browse walks the table in customer product code order, a row filter
// drops the other customers' rows, and the chosen row's product goes back to the caller. The
// customer reaches the filter through a file-level buffer, which must therefore be set before the
// browse runs. Static initialisation hands the look-up to the order-input library.
const dictionary::Registration opcustin_table(
    {opcustin_file, "opcustin", "opcustin.m", "OPFILESDD", "Customer product information", 'S', int(opcustin_size),
     {{"product", 1, 0, 20},
      {"customer", 1, 20, 8},
      {"blank", 1, 28, 1},
      {"customer_product", 1, 29, 20},
      {"short_description", 1, 50, 20},
      {"long_description", 1, 71, 40},
      {"prices_to_hold", 5, 112, 8},
      {"prices_held", 5, 120, 8}},
     {{"opcustin_key", {"product", "customer", "blank", "customer_product"}, true},
      {"opcustin_product", {"product"}, false},
      {"opcustin_customer", {"customer", "blank", "customer_product"}, false},
      {"opcustin_cu_code", {"customer_product"}, false}},
     {}});

constexpr int customer_product_info_browse_instance = 2;
constexpr int by_customer_product = 4;

char browsed_customer[9];

// Key 4 holds no customer, so the rows of different customers lie mixed in it and have to be
// tested here; an empty buffer lets every row through.
int customer_rows(char* row) {
  return browsed_customer[0] == '\0' ||
         std::strncmp(reinterpret_cast<const opcustin_rec*>(row)->customer, browsed_customer, 8) == 0;
}

}  // namespace

int customer_product_browse(const char* customer, char* product) {
  const int handle = FileHandle(opcustin_file, customer_product_info_browse_instance);
  if (handle < 0) return 0;
  ScopedApp app("op", "cust_info_browse");
  // Padded to eight characters for the filter's fixed-width comparison: "AB1" is compared as "AB1"
  // and five blanks.
  std::snprintf(browsed_customer, sizeof browsed_customer, "%-8.8s", customer ? customer : "");
  opcustin_rec shown{};
  const std::string code = fmsg("cu_prod_code", 0), product_heading = fmsg("product_code", 0),
                    short_heading = fmsg("cu_short_des", 0), long_heading = fmsg("cu_long_desc", 0);
  BrFormat(1, code.c_str(), 'S', 20, 0, shown.customer_product, 0);
  BrFormat(2, product_heading.c_str(), 'S', 20, 0, shown.product, 0);
  BrFormat(3, short_heading.c_str(), 'S', 20, 0, shown.short_description, 0);
  BrFormat(4, long_heading.c_str(), 'S', 40, 0, shown.long_description, 0);
  BrSelrec(customer_rows, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product ? product : "");
  browse(4, handle, key, 21, by_customer_product, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  // The row's product can fill all 20 characters with no terminator, hence the string of bounded
  // length; the caller's buffer needs 21 bytes.
  std::snprintf(product, 21, "%-20.20s", std::string(shown.product, sizeof shown.product).c_str());
  return 1;
}

namespace {
// Provided to the order-input library: the look-up by the customer's product code.
[[maybe_unused]] const bool customer_product_browse_provided_to_oi =
    oi_upper_calls().customer_product_browse.provide(customer_product_browse);
}  // namespace
