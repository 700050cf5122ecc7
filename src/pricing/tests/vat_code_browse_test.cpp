// The VAT code browse: the ledger and zero-rate filters, the chosen row, and
// the caller's row left alone when the operator leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/vat/vat_code_browse.h"
#include "tools/pricing_fixture.h"

namespace {

// The code is cut or padded to three characters, which is why the tests expect "A  " and not "A".
void add_code(pricing_fixture::Company& company, const char* code, const char* description,
              double rate, char io_type) {
  cevat_rec row{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
  std::snprintf(row.description, sizeof row.description, "%s", description);
  row.vat_rate = rate;
  row.io_type[0] = io_type;
  pricing_fixture::write_row(company.path_of("cevat"), &row, sizeof row);
}

// Holds copies as strings, since the company and the row end with browse_codes.
struct Browsed {
  bool chosen;
  std::string code, shown;
};

// The codes are added out of order on purpose of the key: the browse shows them by code, so R
// comes before S and Z. All rows must be written before the screen starts.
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
  // No code has the rate -1, so a row the browse has written to can be told from one left alone.
  row.vat_rate = -1;
  Browsed out;
  out.chosen = vat_code_browse(FileHandle(cevat_file, 1), &row, ledger, zero, "");
  out.code = row.vat_code;
  out.shown = pricing_fixture::file_text(capture);
  // After leaving, the blank code alone would not prove the row untouched; the rate must still be
  // -1 too.
  if (!out.chosen) {
    EXPECT_DOUBLE_EQ(row.vat_rate, -1) << name;
  }
  return out;
}

// F9 is pressed at once and takes the first row offered, so the chosen code shows what the filter
// let through. For "O" that is R, the lowest output code; with "Z" added, R at 5 percent drops out
// and Z is first.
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
    // The whole capture is searched, so a hidden description may not appear on any screen of the
    // run.
    for (const char* text : c.hidden) EXPECT_EQ(b.shown.find(text), std::string::npos) << c.name << ": " << text;
  }
}

// Rows are passed one at a time with equal first letters together. AC2 and BB2 follow a row of the
// same letter and give no break, leaving A, B and C.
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

namespace {

// With DA0370 only codes whose ledger letter is allowed are offered.
TEST(VatCodeBrowse, AllowedLedgerLetters) {
  // Code X has a blank ledger letter and is offered in both cases; P is held back when only "R" is
  // allowed.
  const struct {
    const char* name;
    const char* allowed;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {"vat_ledgers_r", "R ", {"Sales code", "Any ledger"}, {"Purchase code"}},
      {"vat_ledgers_all", "  ", {"Sales code", "Any ledger", "Purchase code"}, {}},
  };
  for (const auto& c : cases) {
    pricing_fixture::Company company(c.name);
    company.build({}, {"DA0370"});
    // The loop comes here twice in one process, so the table is registered only if an earlier pass
    // has not done it.
    if (!dictionary::registered_file(cevatg_file))  // the code's row key, then its columns
      dictionary::register_table({cevatg_file, "cevatg", "cevatg.m", "CEFILESDD",
                                  "General columns of VAT codes", 'S', 55,
                                  {{"base_key", 1, 0, 3}, {"ledger", 1, 12, 1}},
                                  {{"cevatg_key", {"base_key"}, true}},
                                  {}});
    ASSERT_GE(dictionary::create_table("cevatg", company.path_of("cevatg").c_str()), 0);
    const struct {
      const char *code, *description;
      char ledger;
    } codes[] = {{"P", "Purchase code", 'P'}, {"R", "Sales code", 'R'}, {"X", "Any ledger", ' '}};
    for (const auto& code : codes) {
      cevat_rec row{};
      std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code.code);
      std::snprintf(row.description, sizeof row.description, "%s", code.description);
      // The ledger letter belongs to the extension, not to the main row. FXSelect names the pair
      // of files before FileWritex writes both parts in one call.
      cevat_xstruct extension{};
      extension.ledger[0] = code.ledger;
      FXSelect(cevat_file, cevatg_file);
      ASSERT_EQ(FileWritex(cevat_file, 2, -1, &row, &extension, 0, cevat_size, cevat_xstruct_size), 1);
    }
    const std::string capture = pricing_fixture::start_screen(company, "cevat", "<F9>\n");
    cevat_rec chosen{};
    EXPECT_TRUE(vat_code_browse(FileHandle(cevat_file, 1), &chosen, " ", " ", c.allowed));
    // F9 takes the first code offered: P when nothing is hidden, otherwise R, the next in code
    // order.
    EXPECT_STREQ(chosen.vat_code, c.hidden.empty() ? "P  " : "R  ") << c.name;
    const std::string shown = pricing_fixture::file_text(capture);
    for (const char* text : c.shown) EXPECT_NE(shown.find(text), std::string::npos) << c.name << ": " << text;
    for (const char* text : c.hidden) EXPECT_EQ(shown.find(text), std::string::npos) << c.name << ": " << text;
  }
}

}  // namespace
