// Look-ups around the installed base: component history, products, models,
// service codes and serial numbers.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/contracts/browses/installed_browses.h"
#include "tools/run_company.h"

namespace {

// Checks that the look-ups narrow, fold and return their rows correctly, using scripted keys and
// the captured screens. K1 has a closed and an open history row, with K2 beside it in the same
// system as the row that must stay out. PRODUCT-A is stocked in two warehouses, so a list by
// product has to fold two rows into one line.
constexpr const char* installed_rows = R"(
system RBFILESDD "rb/"
table rbcomph.m
row
  system_number "S1"
  component_number "K1"
  effective_date "043830"
  history_sequence "     1"
  model_serial "M1        SERIAL-OLD"
  component_status "A"
  effective_to 44000
row
  system_number "S1"
  component_number "K1"
  effective_date "044001"
  history_sequence "     2"
  model_serial "M2        SERIAL-NEW"
  component_status "A"
row
  system_number "S1"
  component_number "K2"
  effective_date "044001"
  history_sequence "     1"
  model_serial "M9        OTHER"
table rbmod.m
row
  model_number "M1"
  description "First model"
table stock.m
row
  warehouse "01"
  product "PRODUCT-A"
  description "Widget"
row
  warehouse "02"
  product "PRODUCT-A"
  description "Widget"
row
  warehouse "01"
  product "PRODUCT-B"
  description "Gadget"
)";

}  // namespace

TEST(InstalledBrowses, ComponentHistoryShowsTheComponentsRowsOnly) {
  fixture::RunCompany company(installed_rows, "installed_browses_history");
  ScopedApp app("rb", "contract_entry");
  company.script("<F9>\n");
  // The closed row's stored day number 44000 is what appears on the screen as 19/06/20.
  EXPECT_EQ(component_history_browse("S1", "K1"), 1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("SERIAL-OLD"), std::string::npos) << capture;
  EXPECT_NE(capture.find("SERIAL-NEW"), std::string::npos);
  EXPECT_EQ(capture.find("OTHER"), std::string::npos);
  // The open row has no end date: the only end date shown is the old row's.
  EXPECT_NE(capture.find("19/06/20"), std::string::npos) << capture;
}

TEST(InstalledBrowses, ProductsAreListedOnceAndModelsCopied) {
  fixture::RunCompany company(installed_rows, "installed_browses_products");
  ScopedApp app("rb", "contract_entry");
  // The first two keys serve the product list, moving to PRODUCT-B and choosing it; <F8> is left
  // for the model list.
  company.script("<DOWN>\n<F9>\n<F8>\n");
  char product[21] = "";
  EXPECT_EQ(contract_product_browse(product, 2), 1);
  EXPECT_STREQ(product, "PRODUCT-B           ");
  char model[11] = "";
  // The quick exit still copies the model under the cursor, so a caller has to treat -1 as a
  // choice made.
  EXPECT_EQ(model_browse(model, 1), -1);  // quick exit
  EXPECT_STREQ(model, "M1        ");
  const std::string capture = company.capture();
  // Cutting at the second wait keeps the redraw after <DOWN> from being counted as a repeat.
  const std::string first_window = capture.substr(0, capture.find("--- wait 2"));
  EXPECT_EQ(first_window.find("PRODUCT-A"), first_window.rfind("PRODUCT-A")) << first_window;
}
