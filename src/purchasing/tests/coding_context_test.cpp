// The code of a purchase line through the coding context: defaulting,
// filling and validating it, writing the line's only coding, and moving,
// copying, keeping and restoring a line's codings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/line_code_moves.h"
#include "src/purchasing/coding/line_code_write.h"
#include "src/purchasing/coding/line_codings.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Codes of a 4- and a 3-character segment; a split line PO1 2.
constexpr const char* coding_context_ledger = R"(
system POFILESDD "po/"
system PR_INSTAL "YES"
system NL_INSTAL "YES"
system NLCODESTR "4-3"
system NLCCSTR ""
system NLACSTR ""
system PONLACCRAW "4?00-1?0"
system PONLACC "9999-999"
system POANAL2 "2"
table nlcode.m
table nlmast.m
row
code "4100-100"
row
code "4100-120"
row
code "9999-999"
table ponlext.m
table ponlcode.m
row
type "O"
reference "PO1          2"
sequence "000000"
nominal_code "4100-100"
row
type "O"
reference "PO1          2"
sequence "000001"
nominal_code "9999-999"
)";

// Transaction codes A, B and C of a line, 11 bytes each.
const char analysis[33] = "A         \0002         \0C         ";

struct coding_row {
  ponlcode_rec row{};
  ponlcode_xstruct extension{};
  bool found = false;
};

coding_row read_coding(const std::string& key) {
  coding_row result;
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  FXSelect(ponlcode_file, ponlcodg_file);
  FXSelect(ponlcode_file, ponlcodrx_file);
  result.found = FileReadx(ponlcode_file, 1, -1, "D", 1, text, 0, &result.row, &result.extension, 0,
                           unsigned(ponlcode_size), unsigned(ponlcode_xstruct_size)) != 0;
  return result;
}

ponlext_rec read_link(const std::string& key) {
  ponlext_rec row{};
  char text[121];
  std::snprintf(text, sizeof text, "%-29.29s", key.c_str());
  // A line without a link reads as an empty one; anything but "missing" is a fault.
  if (!FileRead(ponlext_file, 1, "D", 1, text, 0, &row, 0)) {
    EXPECT_EQ(*Geterrcode(), -2) << key;
  }
  return row;
}

TEST(CodingContext, DefaultingAndWritingTheCodeOfALine) {
  std::string answers;
  for (int i = 0; i < 8; ++i) answers += "<ENTER>\n";
  fixture::RunCompany company(coding_context_ledger, "po_coding_write", std::vector<std::string>{}, answers);
  po_nl_codes_open("", 2);
  ASSERT_TRUE(po_nl_context_of_run().nominal);

  // No coding yet: the category's default, segment 1 from the text and the
  // segment "POANAL2" names from transaction code B.
  char code[17] = "";
  EXPECT_STREQ(po_nl_code_get("PO1          1", "RAW", analysis, "1", code, 'O', nullptr, nullptr), "4100-120");
  EXPECT_STREQ(code, "4100-120");
  EXPECT_STREQ(po_nl_code_get("PO1          1", "ZZZ", analysis, "1", nullptr, 'O', nullptr, nullptr), "9999-999");

  char vat[4] = "";
  ASSERT_EQ(po_nl_code_write("PO1          1", code, 37.499, analysis, "1", 2, 0, 'O', 0, "P3", "MAT-01", vat), -1);
  const std::string key = "OPO1          1        000000";
  coding_row written = read_coding(key);
  ASSERT_TRUE(written.found);
  EXPECT_STREQ(written.row.nominal_code, "4100-120");
  EXPECT_DOUBLE_EQ(written.row.value, 37.50);
  EXPECT_DOUBLE_EQ(written.row.base_value, 18.75);  // rate 2
  EXPECT_STREQ(read_link(key).project, "P3");
  EXPECT_STREQ(read_link(key).exprev, "MAT-01");

  // Written again: the one coding takes the new value.
  ASSERT_EQ(po_nl_code_write("PO1          1", code, 50, analysis, "1", 2, 0, 'O', 0, "", "", vat), -1);
  EXPECT_DOUBLE_EQ(read_coding(key).row.value, 50);
  EXPECT_FALSE(read_coding("OPO1          1        000001").found);
  char project[21] = "", exprev[21] = "";
  EXPECT_STREQ(po_nl_code_get("PO1          1", "RAW", analysis, "1", nullptr, 'O', project, exprev), "4100-120");
  EXPECT_STREQ(project, "P3");  // an empty project leaves the row as it was
  EXPECT_STREQ(exprev, "MAT-01");

  // A split line keeps its codings.
  char other[17] = "9999-999";
  EXPECT_EQ(po_nl_code_write("PO1          2", other, 80, analysis, "1", 2, 0, 'O', 0, "", "", vat), -1);
  EXPECT_DOUBLE_EQ(read_coding("OPO1          2        000000").row.value, 0);
  EXPECT_STREQ(po_nl_code_get("PO1          2", "RAW", analysis, "1", nullptr, 'O', nullptr, nullptr),
               "Several codes");

  // Refusals write nothing: an empty code without a project, an invalid code.
  char blank[17] = "";
  EXPECT_EQ(po_nl_code_write("PO1          3", blank, 10, analysis, "1", 2, 0, 'O', 0, "", "", vat), 0);
  EXPECT_NE(company.capture().find("Enter a nominal code"), std::string::npos);
  char invalid[17] = "8888-888";
  EXPECT_EQ(po_nl_code_write("PO1          3", invalid, 10, analysis, "1", 2, 0, 'O', 0, "", "", vat), 0);
  EXPECT_FALSE(read_coding("OPO1          3        000000").found);
  // Unchecked, the same code is written.
  EXPECT_EQ(po_nl_code_write("PO1          3", invalid, 10, analysis, "1", 2, 1, 'O', 0, "", "", vat), -1);
  EXPECT_STREQ(read_coding("OPO1          3        000000").row.nominal_code, "8888-888");
  po_nl_codes_close();
}

// Line PO1 1 of two codings with VAT amounts, the first with a project;
// line PO1 3 of three codings.
void write_codings() {
  struct {
    const char* key;
    const char* code;
  } rows[] = {{"OPO1          1        000000", "4000"},
              {"OPO1          1        000001", "5000"},
              {"OPO1          3        000000", "7000"},
              {"OPO1          3        000001", "7001"},
              {"OPO1          3        000002", "7002"}};
  for (const auto& entry : rows) {
    ponlcode_rec row{};
    std::memcpy(row.type, entry.key, ponlcode_key_length);
    std::snprintf(row.nominal_code, sizeof row.nominal_code, "%s", entry.code);
    row.value = 30;
    ponlcode_xstruct extension{};
    extension.non_recov_vat = 1.5;
    extension.recovvat = 4.5;
    FXSelect(ponlcode_file, ponlcodg_file);
    FXSelect(ponlcode_file, ponlcodrx_file);
    ASSERT_TRUE(FileWritex(ponlcode_file, 2, -1, &row, &extension, 1, unsigned(ponlcode_size),
                           unsigned(ponlcode_xstruct_size)));
  }
  ponlext_rec link{};
  std::snprintf(link.type, 30, "%s", "OPO1          1        000000");
  std::snprintf(link.project, sizeof link.project, "P1");
  std::snprintf(link.period, sizeof link.period, "2501");
  ASSERT_TRUE(FileWrite(ponlext_file, 2, &link, 0));
}

std::vector<std::string> codes_of(const char* line_prefix) {
  std::vector<std::string> codes;
  for (int sequence = 0; sequence < 4; ++sequence) {
    char key[30];
    std::snprintf(key, sizeof key, "%-23.23s%06d", line_prefix, sequence);
    const coding_row coding = read_coding(key);
    if (coding.found) codes.push_back(coding.row.nominal_code);
  }
  return codes;
}

// A split line whose second coding cannot be read is not taken for a line
// of one coding: its first share is not overwritten with the whole value.
TEST(CodingContext, ASplitLineWithAnUnreadableCodingIsNotRewritten) {
  fixture::RunCompany company(coding_context_ledger, "po_coding_unreadable", std::vector<std::string>{}, "<ENTER>\n");
  po_nl_codes_open("", 2);
  ASSERT_EQ(fixture::damage_rows(company.file("po/ponlcode.m"),
                                 "WHERE substr(CAST(k1 AS TEXT), 1, 29) = 'OPO1          2        000001'"),
            1);
  char code[17] = "9999-999";
  char vat[4] = "";
  EXPECT_EQ(po_nl_code_write("PO1          2", code, 80, analysis, "1", 2, 0, 'O', 0, "", "", vat), 0);
  const coding_row first = read_coding("OPO1          2        000000");
  ASSERT_TRUE(first.found);
  EXPECT_DOUBLE_EQ(first.row.value, 0);
  EXPECT_STREQ(first.row.nominal_code, "4100-100");
  po_nl_codes_close();

  // Copied or deleted short of that coding: the document in hand fails.
  for (const bool copy : {true, false}) {
    ASSERT_GE(dbi_beginx(), 0);
    if (copy)
      po_nl_codes_copy('O', "PO1          2", 'I', "PI1          2");
    else
      po_nl_codes_delete("PO1          2", 'O', 0, nullptr);
    EXPECT_NE(dbi_failedx(), nullptr) << copy;
    dbi_abortx();
  }
}

// A coding's project link another user holds past the wait: the coding is
// not reported written without it, inside a document (which fails) or
// outside one.
TEST(CodingContext, AHeldProjectLinkIsNoCodingWritten) {
  fixture::RunCompany company(coding_context_ledger, "po_coding_link_held", std::vector<std::string>{}, "<ENTER>\n");
  po_nl_codes_open("", 2);
  char code[17] = "4100-120";
  char vat[4] = "";
  ASSERT_EQ(po_nl_code_write("PO1          1", code, 10, analysis, "1", 2, 0, 'O', 0, "P3", "MAT-01", vat), -1);
  const std::string key = "OPO1          1        000000";
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("po/ponlext.m"), key, [&] {
    for (const bool in_document : {true, false}) {
      SCOPED_TRACE(in_document ? "in a document" : "alone");
      if (in_document) {
        ASSERT_GE(dbi_beginx(), 0);
      }
      EXPECT_EQ(po_nl_code_write("PO1          1", code, 20, analysis, "1", 2, 0, 'O', 0, "P4", "MAT-02", vat), 0);
      if (in_document) {
        EXPECT_NE(dbi_failedx(), nullptr);
        dbi_abortx();
      }
    }
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_STREQ(read_link(key).project, "P3");
  po_nl_codes_close();
}

TEST(CodingContext, MovingCopyingKeepingAndRestoring) {
  fixture::RunCompany company(
      "system POFILESDD \"po/\"\nsystem PR_INSTAL \"YES\"\ntable ponlext.m\ntable ponlcode.m\ntable ponlcodg.m\n"
      "table ponlcodrx.m\n",
      "po_coding_moves", {"DA0370", "DA0361"});
  write_codings();
  EXPECT_DOUBLE_EQ(read_coding("OPO1          1        000001").extension.non_recov_vat, 1.5);
  ASSERT_DOUBLE_EQ(read_coding("OPO1          1        000001").extension.recovvat, 4.5);

  // An order line's codings copied to an invoice line: VAT amounts cleared,
  // the project row copied with the current period.
  po_nl_codes_copy('O', "PO1          1", 'I', "INV1              1");
  EXPECT_EQ(codes_of("IINV1              1"), (std::vector<std::string>{"4000", "5000"}));
  const coding_row copied = read_coding("IINV1              1   000000");
  EXPECT_DOUBLE_EQ(copied.row.value, 30);
  EXPECT_DOUBLE_EQ(copied.extension.non_recov_vat, 0);
  EXPECT_DOUBLE_EQ(copied.extension.recovvat, 0);
  EXPECT_STREQ(read_link("IINV1              1   000000").project, "P1");
  EXPECT_STREQ(read_link("IINV1              1   000000").period, "0000");
  // Copied within the orders, the VAT amounts stay.
  po_nl_codes_copy('O', "PO1          1", 'O', "PO2          1");
  EXPECT_DOUBLE_EQ(read_coding("OPO2          1        000001").extension.recovvat, 4.5);

  // Moved onto line 3: its third coding goes, the project row follows.
  po_nl_codes_move("PO1          1", "PO1          3", 'O');
  EXPECT_EQ(codes_of("OPO1          1"), std::vector<std::string>{});
  EXPECT_EQ(codes_of("OPO1          3"), (std::vector<std::string>{"4000", "5000"}));
  EXPECT_DOUBLE_EQ(read_coding("OPO1          3        000001").extension.non_recov_vat, 1.5);
  EXPECT_STREQ(read_link("OPO1          3        000000").project, "P1");
  EXPECT_STREQ(read_link("OPO1          3        000000").period, "2501");
  EXPECT_STREQ(read_link("OPO1          1        000000").project, "");

  // Kept, deleted, restored.
  po_nl_codes_save("PO1          3", 'O');
  po_nl_codes_delete("PO1          3", 'O', 0, nullptr);
  EXPECT_EQ(codes_of("OPO1          3"), std::vector<std::string>{});
  po_nl_codes_restore("PO1          3", 'O');
  EXPECT_EQ(codes_of("OPO1          3"), (std::vector<std::string>{"4000", "5000"}));
  po_nl_codes_forget();
}

// With legal paper every coding has its legal-paper record under its own
// 29-character key: a line of two codings copied keeps both records (the
// second was once refused as the first's, the table keying 20 characters).
TEST(CodingContext, EachCodingCopiedKeepsItsLegalPaperRecord) {
  fixture::RunCompany company(
      "system POFILESDD \"po/\"\nsystem LEGALPAPER \"INVOICE\"\ntable ponlcode.m\ntable ponlcol.m\ntable ponlext.m\n"
      "table ponlcodg.m\ntable ponlcodrx.m\n",
      "po_coding_legal_copy");
  write_codings();
  for (const char* key : {"OPO1          1        000000", "OPO1          1        000001"}) {
    ponlcol_rec legal{};
    std::snprintf(legal.key, sizeof legal.key, "%s", key);
    std::snprintf(legal.flag, sizeof legal.flag, "n");
    legal.amount = 7;
    ASSERT_EQ(lp_write(lp_write_new, 1, &legal, lp_record::purchase_commitment), -1) << key;
  }
  ASSERT_GE(dbi_beginx(), 0);
  po_nl_codes_copy('O', "PO1          1", 'O', "PO2          1");
  EXPECT_EQ(dbi_failedx(), nullptr) << dbi_failedx();
  ASSERT_GE(dbi_commitx(), 0);
  for (const char* key : {"OPO2          1        000000", "OPO2          1        000001"}) {
    ponlcol_rec legal{};
    char text[30];
    std::snprintf(text, sizeof text, "%s", key);
    ASSERT_EQ(lp_read(1, 1, text, 0, &legal, lp_record::purchase_commitment), -1) << key;
    EXPECT_DOUBLE_EQ(legal.amount, 7) << key;
  }
}

// A coding whose legal-paper record cannot be written (here a record
// already holds its key) is refused with the document it belongs to: the
// write answers 0 and nothing of it stays.
TEST(CodingContext, ACodingWhoseLegalPaperRecordIsRefusedIsNotWritten) {
  std::string answers;
  for (int i = 0; i < 4; ++i) answers += "<ENTER>\n";
  fixture::RunCompany company(std::string(coding_context_ledger) + "system LEGALPAPER \"INVOICE\"\ntable ponlcol.m\n",
                              "po_coding_legal_refused", std::vector<std::string>{}, answers);
  ponlcol_rec stale{};
  std::snprintf(stale.key, sizeof stale.key, "%s", "OPO1          1        000000");
  ASSERT_EQ(lp_write(lp_write_new, 1, &stale, lp_record::purchase_commitment), -1);
  po_nl_codes_open("", 2);
  char code[17] = "4100-100";
  char vat[4] = "";
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(po_nl_code_write("PO1          1", code, 10, analysis, "1", 2, 0, 'O', 5, "", "", vat), 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_FALSE(read_coding("OPO1          1        000000").found);
  po_nl_codes_close();
}

}  // namespace
