// An operation's expense codes and resources after its resources change:
// taken from the new resource's project extension, kept while the resource
// stays, completed from the keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/costing/operation_resource_codes.h"
#include "src/mrp/works_orders/route_tables.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

const std::string resource_codes_fixture = R"(
system WSFILESDD "ws/"
system PR_INSTAL "YES"
system BM_INSTAL "YES"
system BMPRPOST "YES"
system WS_INSTAL "YES"
system WSPRPOST "YES"
system WSRLPOST "YES"
system WSPROPANAL "RESOURCE"
system WSPRMWOVR "KOVR"
system WSPRMWSET "KSET"
system WSPRMWRUN "KRUN"
system WSPRMWDEL "KDEL"
system WSPROSSET "KLSET"
system WSPROSRUN "KLRUN"
system WSPROSLAB "KLAB"
system WSRLMWRES "KMRES"
system WSRLOSRES "KLRES"
table wswc.m
table wswcpr.m
table wsem.m
table wsempr.m
)";

// A resource row with its extension, written as the system writes them.
template <class Row>
void op_resource_row(int file, const char* code, std::initializer_list<const char*> codes, const char* resource) {
  Row row{};
  std::snprintf(row.code, sizeof row.code, "%s", code);
  char extension[78] = {};
  int at = 0;
  for (const char* text : codes) std::snprintf(extension + 22 * at++, 22, "%s", text);
  std::snprintf(extension + 22 * at, ws_op_resource_width, "%s", resource);
  const unsigned size = file == wswc_file ? 78 : 56;
  FXSelect(file, -1);
  if (!FileWritex(file, 2, -1, &row, codes.size() ? extension : nullptr, 1, 0, codes.size() ? size : 0)) _exit(3);
}

// Work centres WC1 and WC2 with three codes and a resource, WC3 without an
// extension row; employee E1 with set-up and run codes.
void op_resources_write() {
  op_resource_row<wswc_rec>(wswc_file, "WC1", {"A1", "A2", "A3"}, "RWC1");
  op_resource_row<wswc_rec>(wswc_file, "WC2", {"B1", "B2", "B3"}, "RWC2");
  op_resource_row<wswc_rec>(wswc_file, "WC3", {}, "");
  op_resource_row<wsem_rec>(wsem_file, "E1", {"ESET", "ERUN"}, "RE1");
}

struct OpCodes {
  char codes[ws_op_code_count][ws_op_code_width] = {};
  char machine[ws_op_resource_width] = {}, setup[ws_op_resource_width] = {}, run[ws_op_resource_width] = {};

  OpCodes(const char* code0, const char* code1, const char* code2, const char* machine_resource) {
    std::snprintf(codes[0], ws_op_code_width, "%s", code0);
    std::snprintf(codes[1], ws_op_code_width, "%s", code1);
    std::snprintf(codes[2], ws_op_code_width, "%s", code2);
    std::snprintf(machine, sizeof machine, "%s", machine_resource);
  }
  std::string text() const {
    std::string joined;
    for (const auto& code : codes) joined += std::string(code) + "|";
    return joined + machine + "|" + setup + "|" + run;
  }
};

struct OpCase {
  const char* name;
  const char* breakdown;  // WSPROVRBRK
  char old_kind;
  const char* old_code;
  char new_kind;
  const char* new_code;
  const char* expected;
};

// Switches are held for the run: each company is tried in a process of its
// own, which reports what it found when that is not what was expected.
template <class Run>
void op_codes_in_fresh_run(const std::string& fixture_text, const std::string& tag, const std::string& expected,
                           Run run) {
  EXPECT_EXIT(
      {
        const fixture::RunCompany company(fixture_text, tag, {"DA0550"});
        op_resources_write();
        const std::string found = run();
        FileCloseAll();
        if (found != expected) std::fprintf(stderr, "found %s\n", found.c_str());
        _exit(found == expected ? 0 : 1);
      },
      testing::ExitedWithCode(0), "")
      << tag;
}

}  // namespace

TEST(OperationResourceCodes, MachineSideByChangeAndBreakdown) {
  const OpCase cases[] = {
      {"another work centre replaces the codes", "", 'W', "WC1", 'W', "WC2", "B1|B2|B3|||RWC2||"},
      {"the same one, case aside, keeps them", "", 'w', "wc1", 'W', "WC1", "H0|H1|H2|||HRES||"},
      {"the same one fills only blanks", "", 'W', "WC1", 'W', "WC1", "H0|A2|H2|||HRES||"},
      {"TOTAL: code 0 alone", "TOTAL", 'W', "WC1", 'W', "WC2", "B1|||||RWC2||"},
      {"TOTAL blanks kept codes 1 and 2", "TOTAL", 'W', "WC1", 'W', "WC1", "H0|||||HRES||"},
      {"no extension: the keys", "", 'W', "WC1", 'W', "WC3", "KSET|KRUN|KDEL|||KMRES||"},
      {"a kind of neither side", "", 'W', "WC1", 'X', "WC1", "KSET|KRUN|KDEL|||KMRES||"},
  };
  for (const OpCase& c : cases) {
    op_codes_in_fresh_run(resource_codes_fixture + "system WSPROVRBRK \"" + c.breakdown + "\"\n", c.name,
                          c.expected, [&c] {
                            const bool blanks = std::string(c.name) == "the same one fills only blanks";
                            OpCodes op("H0", blanks ? "" : "H1", "H2", "HRES");
                            ws_op_expense_codes(c.old_kind, c.old_code, c.new_kind, c.new_code, ' ', "", ' ', "",
                                                ' ', "", ' ', "", op.codes, op.machine, op.setup, op.run);
                            return op.text();
                          });
  }
}

TEST(OperationResourceCodes, LabourSidesAndOperationAnalysis) {
  const auto labour_only = [] {
    OpCodes op("", "", "", "");
    ws_op_expense_codes(' ', "", ' ', "", ' ', "", 'O', "E1", ' ', "", 'O', "E1", op.codes, op.machine, op.setup,
                        op.run);
    return op.text();
  };
  // Set-up from the extension's first code, run from its second; with
  // "TOTAL" the run code too from the first.
  op_codes_in_fresh_run(resource_codes_fixture, "labour", "|||ESET|ERUN||RE1|RE1", labour_only);
  op_codes_in_fresh_run(resource_codes_fixture + "system WSPRLABBRK \"TOTAL\"\n", "labour total",
                        "|||ESET|ESET||RE1|RE1", labour_only);

  // Analysis by operation: the operation keys and no labour codes, while the
  // resources still follow their rows.
  std::string by_operation = resource_codes_fixture;
  by_operation.replace(by_operation.find("\"RESOURCE\""), 10, "\"OPERATION\"");
  by_operation += "system WSPROPSET \"OSET\"\nsystem WSPROPRUN \"ORUN\"\nsystem WSPROPDEL \"ODEL\"\n";
  op_codes_in_fresh_run(by_operation, "by operation", "OSET|ORUN|ODEL|||RWC2|RE1|", [] {
    OpCodes op("", "", "", "");
    std::snprintf(op.codes[3], ws_op_code_width, "OLD");
    ws_op_expense_codes('W', "WC1", 'W', "WC2", ' ', "", 'O', "E1", ' ', "", ' ', "", op.codes, op.machine,
                        op.setup, op.run);
    return op.text();
  });
}

// A resource table that cannot be read (its rows gone from under the open
// table) is not taken for a resource without an extension: the run ends
// rather than give the operation the keys' codes.
TEST(OperationResourceCodes, AnUnreadableResourceTableEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const fixture::RunCompany company(resource_codes_fixture, "op_codes_unreadable", {"DA0550"});
        op_resources_write();
        OpCodes op("", "", "", "");
        ws_op_expense_codes('W', "WC1", 'W', "WC2", ' ', "", ' ', "", ' ', "", ' ', "", op.codes, op.machine,
                            op.setup, op.run);
        if (op.text() != "B1|B2|B3|||RWC2||") _exit(2);
        if (!(fixture::damage_table(company.file("ws/wswc.m")))) _exit(3);
        ws_op_expense_codes('W', "WC2", 'W', "WC1", ' ', "", ' ', "", ' ', "", ' ', "", op.codes, op.machine,
                            op.setup, op.run);
        _exit(0);
      },
      testing::ExitedWithCode(1), "wswc.m cannot be read");
}
