// The tax detail texts of an order line in the VAT details window: the
// assessable value by the quantity the entry mode counts, the Indian excise
// in the gross value, and an invoice line's VAT rounded by its code's rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/totals/oi_tax_texts.h"
#include "src/cyclor/tests/test_resources.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/vat/vat_tables.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// Both layouts of the window, one field a screen line.
const char* const kWindowFields[] = {"vatind",        "vat",           "gross",           "vatpc",
                                     "icms_tax_rate", "icms_disc_rate", "icms_tax_amt",   "icms_disc_amt",
                                     "excise_rate",   "excise_amount", "excise_included", "svat",
                                     "svatpc",        "supp_core_prompt", "assess_value_prompt",
                                     "assess_value",  "sec_goods_value"};

std::string window_forms() {
  std::string text;
  for (const char* form : {"vat_details", "svat_details"}) {
    text += std::string("form ") + form + "\n";
    int line = 0;
    for (const char* field : kWindowFields) text += "  field " + std::string(field) + " " + std::to_string(++line) + " 1 30\n";
    text += "end\n";
  }
  return text;
}

// The text the window shows in a field, blanks trimmed.
std::string shown(const char* field) {
  int line = 0;
  for (const char* f : kWindowFields) {
    ++line;
    if (std::strcmp(f, field) != 0) continue;
    std::string text = screen_line(line);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
  }
  ADD_FAILURE() << "no field " << field;
  return "";
}

opdet_rec taxed_line() {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 1);
  set_row_text(line.line_type, "P");
  set_row_text(line.vat_code, "S");
  set_row_text(line.vat_ind, "N");
  line.value = 100;
  line.vat_amount = 17.51;
  line.vat_rate = 17.5;
  line.qty_ordered = 5;
  line.qty_allocated = 3;
  line.qty_despatched = 4;
  return line;
}

struct Window {
  Window(const std::string& fixture, const std::string& tag, const std::vector<std::string>& features)
      : company(fixture, tag, features), resources(company.path() + "/resources", window_forms()) {}
  void show(unsigned mode, const opdet_xstruct& ext, int show_flag = -1) {
    OrderContexts c(mode);
    c.currency.local_decimals = 2;
    const opdet_rec line = taxed_line();
    oi_line_value_texts(&line, show_flag, 2, &c.order, nullptr, nullptr, &ext);
  }
  fixture::RunCompany company;
  TestResources resources;
};

}  // namespace

TEST(LineTaxTexts, AssessableValueCountsTheQuantityOfTheEntryMode) {
  Window window("", "tax_texts_assessable", {"DA0483"});
  opdet_xstruct ext{};
  ext.assess_value = 2.5;
  const struct {
    const char* name;
    unsigned mode;
    const char* assessable;
  } cases[] = {
      {"invoice: despatched", order_mode::load_invoices, "10.00"},
      {"credit note: despatched", order_mode::direct_invoice | order_mode::credit_note, "10.00"},
      {"standard order: ordered", order_mode::standard_order, "12.50"},
      {"quotation: ordered", order_mode::quotation, "12.50"},
      {"sales order: allocated", order_mode::load_orders, "7.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.show(c.mode, ext);
    EXPECT_EQ(shown("assess_value"), c.assessable);
    EXPECT_EQ(shown("sec_goods_value"), "100.00");
    EXPECT_EQ(shown("gross"), "117.51");
  }
}

// The legal-paper setting is read once a run: each is shown by a run of its
// own (a death-test child), which exits with the number of fields shown wrong.
TEST(LineTaxTexts, IndianExciseGoesIntoTheGrossValue) {
  Window window("", "tax_texts_excise", {});
  opdet_xstruct ext{};
  ext.excise_amount = 12.34;
  ext.excise_rate = 12.5;
  set_row_text(ext.excise_included, "Y");
  const struct {
    const char* legal_paper;
    const char* gross;
    const char* excise_rate;
    const char* excise_amount;
    const char* excise_included;
  } cases[] = {
      {"INDIA", "129.85", "12.500000", "12.34", "Y"},
      {"NONE", "117.51", "", "", ""},
  };
  // The number of fields shown wrong for the case.
  const auto wrong_fields = [&](const auto& c) {
    if (SysKeyPut("LEGALPAPER", c.legal_paper) != -1) return 100;
    window.show(order_mode::load_orders, ext);
    const std::pair<const char*, const char*> expected[] = {
        {"gross", c.gross},
        {"vat", "17.51"},
        {"vatpc", "17.500"},
        {"excise_rate", c.excise_rate},
        {"excise_amount", c.excise_amount},
        {"excise_included", c.excise_included}};
    int wrong = 0;
    for (const auto& [field, value] : expected) {
      if (shown(field) == value) continue;
      std::fprintf(stderr, "%s shows \"%s\", not \"%s\"\n", field, shown(field).c_str(), value);
      ++wrong;
    }
    return wrong;
  };
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legal_paper);
    EXPECT_EXIT(std::_Exit(wrong_fields(c)), testing::ExitedWithCode(0), "");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(LineTaxTexts, NothingShownWithoutTheShowFlag) {
  Window window("", "tax_texts_hidden", {});
  window.show(order_mode::load_orders, opdet_xstruct{}, 0);
  EXPECT_EQ(shown("vat"), "");
  EXPECT_EQ(shown("gross"), "");
}

// Rule R1 rounds up to 0.05 in the transaction's currency: an invoice
// line's VAT of 17.51 shows as 17.55, alone and in the gross value.
TEST(LineTaxTexts, InvoiceVatRoundedByItsCodesRule) {
  Window window(R"(
system CEVATROUND "TRANSACTION"
table cevat.m
row
  vat_code "S"
  vat_rate 17.5
table cevatg.m
table cerrule.m
row
  round_rule "R1"
  round_method "0"
  smallest_unit 0.05
)",
                "tax_texts_rounding", {"DA0370"});
  // The code's rule, written beside it as the VAT code maintenance does.
  char key[121] = "S  ";
  cevat_rec code{};
  cevat_xstruct code_ext{};
  FXSelect(cevat_file, cevatg_file);
  ASSERT_EQ(FileReadx(cevat_file, 2, -1, "D", 1, key, 1, &code, &code_ext, 0, 0, sizeof code_ext), 1);
  set_row_text(code_ext.round_rule, "R1");
  FXSelect(cevat_file, cevatg_file);
  ASSERT_EQ(FileRewritex(cevat_file, 2, -1, &code, &code_ext, key, 0, sizeof code_ext), 1);
  FileUnlock(cevat_file, 2);
  window.show(order_mode::load_invoices, opdet_xstruct{});
  EXPECT_EQ(shown("vat"), "17.55");
  EXPECT_EQ(shown("gross"), "117.55");
  // Not an invoice: the VAT as the line holds it.
  window.show(order_mode::load_orders, opdet_xstruct{});
  EXPECT_EQ(shown("vat"), "17.51");
  EXPECT_EQ(shown("gross"), "117.51");
  // "OPVATROUND" set: a local-currency invoice keeps its VAT too.
  ASSERT_EQ(SysKeyPut("OPVATROUND", "YES"), -1);
  window.show(order_mode::load_invoices, opdet_xstruct{});
  EXPECT_EQ(shown("vat"), "17.51");
}
