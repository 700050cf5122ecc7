// The VAT code browse: the ledger and zero-rate filters, the chosen row, and
// the caller's row left alone when the operator leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/datafile/file_open.h"
#include "src/pricing/tests/pricing_fixture.h"
#include "src/pricing/vat_code_browse.h"

namespace {

void add_code(pricing_fixture::Company& company, const char* code, const char* description,
              double rate, char io_type) {
  cevat_rec row{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
  std::snprintf(row.description, sizeof row.description, "%s", description);
  row.vat_rate = rate;
  row.io_type[0] = io_type;
  pricing_fixture::write_row(company.path_of("cevat"), &row, sizeof row);
}

struct Browsed {
  bool chosen;
  std::string code, shown;
};

Browsed browse_codes(const char* name, const char* keys, const char* ledger, const char* zero) {
  pricing_fixture::Company company(name);
  company.build();
  add_code(company, "A", "Input standard", 20, 'I');
  add_code(company, "S", "Output standard", 20, 'O');
  add_code(company, "Z", "Output zero", 0.0001, 'O');  // 0 at 3 decimals
  add_code(company, "R", "Output reduced", 5, 'O');
  const std::string capture = pricing_fixture::start_screen(company, "cevat", keys);
  cevat_rec row{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "   ");
  row.vat_rate = -1;
  Browsed out;
  out.chosen = vat_code_browse(FileHandle(cevat_file, 1), &row, ledger, zero, "");
  out.code = row.vat_code;
  out.shown = pricing_fixture::file_text(capture);
  if (!out.chosen) {
    EXPECT_DOUBLE_EQ(row.vat_rate, -1) << name;
  }
  return out;
}

TEST(VatCodeBrowse, FiltersAndChoice) {
  const struct {
    const char* name;
    const char* keys;
    const char *ledger, *zero;
    bool chosen;
    const char* code;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {"vat_all", "<F9>\n", " ", " ", true, "A  ", {"Input standard", "Output zero"}, {}},
      {"vat_output", "<F9>\n", "O", " ", true, "R  ", {"Output standard"}, {"Input standard"}},
      {"vat_input", "<F9>\n", "I", " ", true, "A  ", {"Input standard"}, {"Output standard"}},
      {"vat_zero", "<F9>\n", "O", "Z", true, "Z  ", {"Output zero"}, {"Output reduced", "Input standard"}},
      {"vat_left", "<F1>\n", " ", " ", false, "   ", {"Input standard"}, {}},
  };
  for (const auto& c : cases) {
    const Browsed b = browse_codes(c.name, c.keys, c.ledger, c.zero);
    EXPECT_EQ(b.chosen, c.chosen) << c.name;
    EXPECT_EQ(b.code, c.code) << c.name;
    for (const char* text : c.shown) EXPECT_NE(b.shown.find(text), std::string::npos) << c.name << ": " << text;
    for (const char* text : c.hidden) EXPECT_EQ(b.shown.find(text), std::string::npos) << c.name << ": " << text;
  }
}

TEST(TransitBrowse, EachFirstLetterOnce) {
  char rows[][8] = {"AB1", "AC2", "BA1", "BB2", "CA1"};
  std::string shown;
  for (auto& row : rows)
    if (transit_first_letter_break(row)) {
      char text[4];
      transit_first_letter_text(text, row);
      shown += text;
    }
  EXPECT_EQ(shown, "ABC");
}

}  // namespace
