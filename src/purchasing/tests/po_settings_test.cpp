// The purchasing settings of the run: each setting from its system keys,
// loaded once, and the combination of settings that ends the command.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/department_code.h"
#include "src/purchasing/settings/po_settings.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Runs the check on the settings of a company of these keys in a process of
// its own, as the settings are loaded once a run; true when it held.
bool holds(const std::string& keys, const std::vector<std::string>& features,
           const std::function<bool(const po_settings&)>& check) {
  // The child hands back 0 for a check that held, and the comparison turns that into the bool. The
  // company is built inside the child too, so the settings loaded there never reach this process
  // and the next case loads its own.
  return fixture::in_child([&] {
           fixture::RunCompany company(keys, "po_settings_case", features);
           return check(*load_po_settings()) ? 0 : 1;
         }) == 0;
}

// Builds one line of company text, such as system POPRICING "P". The closing newline lets calls be
// joined with + into a longer text. The value goes in unescaped, so it must hold no double quote.
std::string key(const char* name, const char* value) {
  return std::string("system ") + name + " \"" + value + "\"\n";
}

// Each case gets a child process through holds, so a setting left over from one case cannot
// satisfy the next. A missing key is tested by leaving it out of the text, which is not the same
// as giving it an empty value.
TEST(PurchasingSettings, EachSettingFromItsKeys) {
  using Check = std::function<bool(const po_settings&)>;
  // Related cases mark out one rule between them. Multiple units need ST_INSTAL as well as a
  // POMULTUNIT other than BUY. An empty POLASTREQ gives 'N' even with POREQSEQ set, a number gives
  // 'Y', and a number with POREQSEQ gives 'C'. Pricing is case-sensitive, so "p" falls back to 'S'
  // like a missing key. The default service is exactly 20 characters: the 24 given are cut, and
  // "SERV" is filled up with 16 blanks.
  const struct {
    const char* name;
    std::string keys;
    Check check;
  } cases[] = {
      {"multiple units", key("POMULTUNIT", "MULTIPLE") + key("ST_INSTAL", "YES"),
       [](const po_settings& s) { return s.multi_unit == 'Y' && s.st_installed == 'Y'; }},
      {"units bought", key("POMULTUNIT", "BUY") + key("ST_INSTAL", "YES"),
       [](const po_settings& s) { return s.multi_unit == 'N'; }},
      {"no stock", key("POMULTUNIT", "YES") + key("ST_INSTAL", "NO"),
       [](const po_settings& s) { return s.multi_unit == 'N'; }},
      {"numbers asked", key("POLASTREQ", "") + key("POREQSEQ", "YES"),
       [](const po_settings& s) { return s.req_numbering == 'N'; }},
      {"numbers of the series", key("POLASTREQ", "R0001"),
       [](const po_settings& s) { return s.req_numbering == 'Y'; }},
      {"numbers in sequence", key("POLASTREQ", "R0001") + key("POREQSEQ", "YES"),
       [](const po_settings& s) { return s.req_numbering == 'C'; }},
      {"pricing missing", "", [](const po_settings& s) { return s.pricing == 'S' && s.copy_si == 0; }},
      {"pricing by product", key("POPRICING", "P") + key("POCOPYSI", "YES"),
       [](const po_settings& s) { return s.pricing == 'P' && s.copy_si == 1; }},
      {"pricing lower case", key("POPRICING", "p"), [](const po_settings& s) { return s.pricing == 'S'; }},
      {"format characters missing", "",
       [](const po_settings& s) { return std::string(s.format_chars) == "@#"; }},
      {"format character", key("POFMTCHAR", "X"), [](const po_settings& s) { return std::string(s.format_chars) == "X"; }},
      {"default service cut", key("PODEFSERV", "SERVICE-CODE-OF-25-CHARS"),
       [](const po_settings& s) { return std::string(s.default_service) == "SERVICE-CODE-OF-25-C"; }},
      {"default service padded", key("PODEFSERV", "SERV"),
       [](const po_settings& s) { return std::string(s.default_service) == "SERV" + std::string(16, ' '); }},
      {"default service missing", "",
       [](const po_settings& s) { return std::string(s.default_service) == std::string(20, ' '); }},
      {"decimals and texts",
       key("STQTYDEC", "3") + key("STVALDEC", "x") + key("POSTLEDGER", "LEDGER123") + key("POURGENT", "URGENT") +
           key("POCOSTTYPE", "Average") + key("PONEGREQ", "YES") + key("POFILESDD", "po/"),
       [](const po_settings& s) {
         // A text that is no number gives 0 decimals, the nine characters of "LEDGER123" are cut
         // to eight, and only the first letter of "Average" is kept.
         return s.qty_decimals == 3 && s.value_decimals == 0 && std::string(s.st_ledger) == "LEDGER12" &&
                std::string(s.urgent_code) == "URGENT" && s.po_cost_type == 'A' && s.negative_reqs == 1 &&
                std::string(s.po_data_dir) == "po/";
       }},
      {"without DA0269", key("NLBASECURR", "GBP") + key("POPERIOD", "4"),
       [](const po_settings& s) { return s.ce_data_dir[0] == '\0' && s.base_currency[0] == '\0' && s.po_period == 0; }},
  };
  // EXPECT rather than ASSERT, so one failing case does not hide those after it; the name tells
  // which one failed.
  for (const auto& c : cases) EXPECT_TRUE(holds(c.keys, {}, c.check)) << c.name;
  // The company's directory keys give "CEFILESDD" "ce/".
  EXPECT_TRUE(holds(key("NLBASECURR", "GBP") + key("POPERIOD", "4") + key("POYEAR", "26"),
                    {"DA0269"}, [](const po_settings& s) {
                      // The same currency and period keys left these fields empty or zero in the
                      // last case of the table, so it is the feature that makes them count.
                      return std::string(s.ce_data_dir) == "ce/" && std::string(s.base_currency) == "GBP" &&
                             s.po_period == 4 && s.po_year == 26;
                    }));
}

// Loads in the test's own process, not through holds, because the pointers of two loads are
// compared.
TEST(PurchasingSettings, LoadedOnceForTheRun) {
  fixture::RunCompany company(key("POPRICING", "P"), "po_settings_once");
  const po_settings* first = load_po_settings();
  // If the key were not really changed, the checks below would pass without proving anything.
  ASSERT_NE(SysKeySet("POPRICING", "S"), 0);
  EXPECT_EQ(load_po_settings(), first);
  // The same pointer could still lead to settings filled again in place; pricing staying 'P' while
  // the key now says "S" rules that out.
  EXPECT_EQ(load_po_settings()->pricing, 'P');
}

TEST(PurchasingSettings, ProductConversionsWithoutMultipleUnitsEndTheCommand) {
  // EXPECT_EXIT runs the block in a process of its own, so the exit does not end the test program.
  // BUY turns multiple units off although ST_INSTAL is YES, and STPRODCONV then makes the
  // combination that is refused. The empty pattern accepts whatever is written to the error
  // output.
  EXPECT_EXIT(
      {
        fixture::RunCompany company(key("POMULTUNIT", "BUY") + key("ST_INSTAL", "YES") + key("STPRODCONV", "YES"),
                                    "po_settings_conversions", std::vector<std::string>{}, "<ENTER>\n");
        load_po_settings();
      },
      testing::ExitedWithCode(1), "");
}

TEST(PurchasingSettings, RequisitionsInUseAndTheDepartmentCode) {
  // Codes "1" to "3" give the code less one; anything else, the empty code included, gives -1.
  const struct {
    const char* code;
    int index;
  } cases[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"0", -1}, {"4", -1}, {"", -1}, {"x", -1}};
  for (const auto& c : cases) {
    // One number carries both results out of the child. Adding 1 keeps the index of -1 from
    // becoming a negative exit status, and the tens digit is the requisitions flag: code "3" gives
    // 2 + 1 + 10 = 13, code "x" gives 0 + 10 = 10. An index of 9 or more would run into the tens.
    EXPECT_EQ(fixture::in_child([&] {
                fixture::RunCompany company(key("PODEPTCODE", c.code) + key("POREQS", "YES"), "po_dept_code");
                return po_dept_code_index() + 1 + 10 * po_reqs_in_use();
              }),
              c.index + 11)
        << c.code;
  }
}

}  // namespace
