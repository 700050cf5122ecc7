// The small routines of line entry and the price-entry switch.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "tools/run_company.h"

// A letter counts as absent only when the mode bit is set and the text lacks it: bit 0x10 with
// "CI" has no 'O' and gives true, while bit 0 gives false even for an empty text.
TEST(LineEntrySmall, ModeLettersAndContracts) {
  struct Letter {
    unsigned bit;
    const char* text;
    char letter;
    bool absent;
  } letters[] = {{0x10, "OCI", 'O', false}, {0x10, "CI", 'O', true}, {0, "", 'O', false}, {0x04, "", 'I', true}};
  for (const Letter& t : letters) EXPECT_EQ(order_mode_letter_absent(t.bit, t.text, t.letter), t.absent) << t.text;
  const std::pair<const char*, bool> contracts[] = {{"C", true}, {"E", true}, {"N", false}, {" ", false}, {"", false}};
  for (const auto& [code, has] : contracts) EXPECT_EQ(line_has_contract(code), has) << '"' << code << '"';
}

TEST(LineEntrySmall, SupplementaryVatTextsAreKeptAndGivenBack) {
  // The pointer starts out non-null and both texts filled, so the first fetch has to overwrite all
  // three to pass. It expects nothing kept yet, so it must run before the store below.
  void* pointer = &pointer;
  char first[25] = "x";
  char second[25] = "y";
  svat_details_cache(1, &pointer, first, second);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "");
  int target = 0;
  void* kept = &target;
  // 26 letters against buffers of 25 bytes: the text comes back cut to 24, A to X, with its
  // terminator.
  char long_text[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char short_text[] = "vat";
  svat_details_cache(2, &kept, long_text, short_text);
  // Both texts are empty here, so if this call stored them the next fetch would lose the kept
  // ones.
  svat_details_cache(3, &kept, first, second);  // any other action does nothing
  svat_details_cache(1, &pointer, first, second);
  EXPECT_EQ(pointer, &target);
  EXPECT_STREQ(first, "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_STREQ(second, "vat");
}

TEST(LineEntrySmall, PricesAreFixedWhereTheModesLetterIsSet) {
  struct Case {
    const char* name;
    const char* setting;  // null: no "OPFIXPRICE" row
    unsigned mode;
    int allowed;
  } cases[] = {
      {"no setting", nullptr, order_mode::sales_order | order_mode::allocates, 1},
      {"empty setting", "", order_mode::sales_order | order_mode::allocates, 1},
      {"sales order fixed", "O", order_mode::sales_order | order_mode::allocates, 0},
      {"invoice free under O", "O", order_mode::direct_invoice | order_mode::invoice, 1},
      {"credit note fixed", "OCI", order_mode::direct_invoice | order_mode::credit_note, 0},
      {"standard order has no letter", "C", order_mode::sales_order | order_mode::standard_order, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // A null setting writes no row at all, while "" writes a row with an empty value; both must
    // leave the price open.
    const std::string setting = t.setting ? std::string("system OPFIXPRICE \"") + t.setting + "\"\n" : "";
    // The case's index, 0 to 5, gives each company its own name.
    fixture::RunCompany company(setting, std::string("fix_price_") + std::to_string(&t - cases));
    EXPECT_EQ(price_entry_allowed(t.mode), t.allowed);
  }
}
