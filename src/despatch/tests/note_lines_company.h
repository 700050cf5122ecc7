// The company of the despatch-note line tests and the print of its
// notes: order 0000100 (awaiting despatch) on picking list 000007 with a
// batch-traced product line, a service line and two comments; order 0000200
// on list 000008 with four serials of a serial-numbered product.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/spool.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/run_company.h"

namespace note_lines_fixture {

// Order 0000100 (awaiting despatch) on picking list 000007: line 1 of
// product WIDGET (ordered 10, despatched 3) picked from batches B1 (3) and
// B2 (1), a finished row of 5 left out; a service line; comments for
// despatch documents ("d ") and not ("dx").
inline constexpr const char* lines_company = R"(
system ST_INSTAL "YES"
system STLIFOFIFO "NONE"
system STSNFORMAT "NNNN"
system STSNCHAR "AN"
table ophtxt
table opmem.m
table stshist.m
table slcust.m
row
  0 "ACME"
  20 "Acme Trading"
table opcustin.m
row
  0 "WIDGET              ACME     ACME-W1"
table stock.m
row
  0 "01WIDGET"
  332 "EA"
  602 "B"
row
  0 "01SERIAL"
  332 "EA"
  450 "S"
  602 "F"
table stque.m
row
  0 "01WIDGET              000001"
  72 "B1"
row
  0 "01WIDGET              000002"
  72 "B2"
row
  0 "01SERIAL              000011"
  50 "1001"
row
  0 "01SERIAL              000012"
  50 "1002"
row
  0 "01SERIAL              000013"
  50 "1003"
row
  0 "01SERIAL              000015"
  50 "1005"
table ophead.m
row
  0 "0000100"
  22 "ACME"
  32 "Acme Trading"
  338 "5"
table opdet.m
row
  0 "0000100"
  10 "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  44 "Blue widget"
  66 "EA"
  202 10.0
  210 99.0
  218 3.0
  226 2.5
  234 2.0
  274 0.5
  495 "0"
row
  0 "0000100"
  10 "   2"
  16 "S"
  22 "FITTING"
  44 "Fitting service"
  66 "HR"
  202 2.0
  210 2.0
  226 30.0
  234 30.0
  495 "0"
row
  0 "0000100"
  10 "   3"
  16 "C"
  18 "d "
  92 "Handle with care"
row
  0 "0000100"
  10 "   4"
  16 "C"
  18 "dx"
  92 "Internal only"
table oppick.m
row
  0 "000007"
  18 "WIDGET"
  38 "0001"
  44 "0000100      1"
  60 "000001"
  68 3.0
  92 "0"
  102 "01WIDGET"
  178 "O"
row
  0 "000007"
  18 "WIDGET"
  38 "0002"
  44 "0000100      1"
  60 "000002"
  68 1.0
  92 "0"
  102 "01WIDGET"
  178 "O"
row
  0 "000007"
  18 "WIDGET"
  38 "0003"
  44 "0000100      1"
  60 "000002"
  68 5.0
  92 "0"
  102 "01WIDGET"
  178 "X"
)";

// Order 0000200 on picking list 000008: four serials of a serial-numbered
// product.
inline constexpr const char* serial_order = R"(
row
  0 "0000200"
  22 "ACME"
  338 "5"
)";

inline std::string serial_rows() {
  std::string rows;
  const char* serials[] = {"000011", "000012", "000013", "000015"};
  for (int i = 0; i < 4; ++i) {
    char row[300];
    std::snprintf(row, sizeof row,
                  "row\n  0 \"000008\"\n  18 \"SERIAL\"\n  38 \"%04d\"\n  44 \"0000200      1\"\n  60 \"%s\"\n"
                  "  68 1.0\n  92 \"0\"\n  102 \"01SERIAL\"\n  178 \"O\"\n",
                  i, serials[i]);
    rows += row;
  }
  return rows;
}

inline std::string company_text(const std::string& own_keys = "") {
  std::string text = own_keys + std::string(ledger_currency) + note_fixture::note_keys + lines_company;
  text.insert(text.find("table opdet.m\n"), std::string(serial_order).substr(1));
  text.insert(text.find("table oppick.m\n"),
              "row\n  0 \"0000200\"\n  10 \"   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"SERIAL\"\n  66 \"EA\"\n"
              "  150 \"S\"\n  202 4.0\n  495 \"0\"\n");
  return text + serial_rows();
}

// A copy of the shipped resources in the company's "resources" folder for a
// test to change: the picking list forms' file in it and that file's text.
struct CopiedForms {
  std::string resources, form_file, forms;
};

inline CopiedForms copied_pick_forms(const fixture::RunCompany& company) {
  CopiedForms copy{company.file("resources"), "", ""};
  std::filesystem::copy(std::string(CYCLOR_SOURCE_DIR) + "/resources", copy.resources,
                        std::filesystem::copy_options::recursive);
  copy.form_file = copy.resources + "/prints/op/op_pick_list.prt";
  std::stringstream forms_text;
  forms_text << std::ifstream(copy.form_file).rdbuf();
  copy.forms = forms_text.str();
  return copy;
}

// The document, or with a product-label spool number the labels printed on it.
inline std::string printed(const fixture::RunCompany& company, const char* list_no, int mode, const char* pages = "",
                    int* label_spool = nullptr, int kind = 4) {
  setapp("op", "op_pick_list", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  const int pick = dbi_open(company.file("op/oppick.m").c_str(), 2, 0, 0);
  const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  std::snprintf(options.product_labels, sizeof options.product_labels, "N");
  std::snprintf(options.pagedef, sizeof options.pagedef, "%s", pages);
  options.shipform = -1;
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  options.doc_spool = options.doc_spool_no = number;
  FILE* labels = nullptr;
  if (label_spool) {
    options.product_labels[0] = 'Y';
    spoolopn(21, "labels", &labels, label_spool, "");
    options.product_label_spool = options.product_label_spool_no = *label_spool;
  }
  const char* from = mode == 1 ? "0000100" : "";
  despatch_note_print(list_no, pick, head, line, queue, 2, from, "", 'o', "", -1, mode, kind, &options);
  spoolcl(spool, number);
  if (labels) spoolcl(labels, *label_spool);
  for (int handle : {head, line, pick, queue}) dbi_close(handle, 0);
  return note_fixture::spool_text(number);
}

// The detail line of a product: its columns as the form lays them out.
inline std::string detail(const char* product, const char* description, const char* ordered, const char* quantity,
                   const char* back_order, const char* batch) {
  char line[160];
  std::snprintf(line, sizeof line, "%-20s %-20s %-12s %-12s %-10s %-10s", product, description, ordered, quantity,
                back_order, batch);
  return line;
}

// The printed line that holds the text, or "".
inline std::string line_with(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

// The text of a line's columns from (0-based), trailing blanks cut.
inline std::string column(const std::string& line, std::size_t from, std::size_t width) {
  std::string cut = line.size() > from ? line.substr(from, width) : "";
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

}  // namespace note_lines_fixture
