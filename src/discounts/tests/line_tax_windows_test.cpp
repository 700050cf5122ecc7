// The VAT details window of a line in the layout the settings ask for, and
// the cost of a stock movement by its element letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/discounts/cost_by_elements.h"
#include "src/discounts/tax/vat_details.h"
#include "src/stock/stock_settings.h"
#include "tools/run_company.h"

namespace {

struct Layout {
  const char* what;
  const char* supp_vat;  // "OPSUPPVAT"
  const char* feature;   // installed feature, or ""
  std::vector<std::string> shown, hidden;
};

// The window of one line's texts as the settings lay it out: each text
// shown is on the screen, each hidden one is not.
void check_layout(const Layout& c) {
  SCOPED_TRACE(c.what);
  std::vector<std::string> features;
  if (*c.feature) features.push_back(c.feature);
  std::string settings(ledger_currency);
  settings.append("system LEGALPAPER \"NONE\"\nsystem OPSUPPVAT \"").append(c.supp_vat).append("\"\n");
  fixture::RunCompany company(settings, "vat_details", features, "<F1>\n");
  show_svat_details("S", "4.50", "36.00", "15.00", "1.50", "5.00", "", "", "", "", "12.00", "3.00", "Y", "40.00",
                    "30.00");
  getkey(0);
  const std::string screen = company.capture();
  for (const std::string& text : c.shown) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  for (const std::string& text : c.hidden) EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << screen;
  // Excise belongs to Indian legal paper only.
  EXPECT_EQ(screen.find("12.00"), std::string::npos) << screen;
  closform("svat_details");
  closform("vat_details");
}

}  // namespace

// Feature switches are held for the run once asked: one layout with a
// feature per test.
TEST(VatDetails, SupplementaryVatOrVatAlone) {
  const Layout cases[] = {
      {"supplementary VAT", "YES", "", {"Supple", "1.50", "Gross", "36.00"}, {"Assessable", "40.00"}},
      {"VAT alone", "NO", "", {"VAT", "4.50", "Gross", "36.00"}, {"1.50", "Supple"}},
  };
  for (const Layout& c : cases) check_layout(c);
}

TEST(VatDetails, VatOnTheCoreValueShowsTheAssessableValue) {
  check_layout({"VAT on the core value", "NO", "DA0483", {"VAT on", "1.50", "Assessable val", "40.00", "30.00"}, {}});
}

TEST(VatDetails, ASurchargeOnTheVat) {
  check_layout({"a surcharge on the VAT", "NO", "DA0691", {"Tax su", "1.50"}, {"Assessable"}});
}

TEST(CostByElements, TheLettersChooseTheElementsOfTheCost) {
  const stock_settings_rec saved = stock_settings;
  stock_settings.move_value = 100;
  stock_settings.move_labour = 10;
  stock_settings.move_overhead = 5;
  stock_settings.move_outwork = 3;
  const struct {
    const char* letters;
    double cost;
  } cases[] = {
      {"", 100},      // no letters: the total
      {"LOM", 97},    // material is what labour, overhead and subcontract leave
      {"LOMS", 100},  // every element: the total again
      {"S", 3},
      {"LX", 10},     // other letters add nothing
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(cost_by_elements(c.letters), c.cost) << c.letters;
  stock_settings = saved;
}
