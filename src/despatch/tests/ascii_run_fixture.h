// For the end-to-end tests of the ASCII despatch file run: a company with
// orders of untraced stock, the file's lines, the suite's program run on the
// file, and the run's log read back.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/tests/temp_dir.h"
#include "src/cyclor/rows/order_header.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace ascii_run {

using despatch_fixture::DespatchCompany;

// An order number and its customer (C1 unless another is named).
struct order_spec {
  order_spec(const char* number, const char* customer = "C1") : number(number), customer(customer) {}
  const char* number;
  const char* customer;
};

// Orders in the status given, each with line 1 a product of untraced stock
// 01/P1 ordered and allocated the quantity.
inline std::string order_rows(std::initializer_list<order_spec> orders, const char* status = "6",
                              double quantity = 5) {
  std::string headers = "table ophead.m\n", lines = "table opdet.m\n";
  for (const order_spec& spec : orders) {
    const char* order = spec.number;
    char text[400];
    std::snprintf(text, sizeof text, "row\n  0 \"%s\"\n  22 \"%s\"\n  338 \"%s\"\n  747 \"N\"\n", order,
                  spec.customer, status);
    headers += text;
    std::snprintf(text, sizeof text,
                  "row\n  0 \"%s   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 %.1f\n  210 %.1f\n  234 10.0\n"
                  "  507 %.1f\n  515 %.1f\n  539 10.0\n",
                  order, quantity, quantity, quantity, quantity);
    lines += text;
  }
  return headers + lines;
}

// The settings, customers C1 and C2 and stock 01/P1 (in stock and allocated
// as given) of such a company; its orders' rows follow.
inline std::string base_rows(double in_stock = 20, double allocated = 5) {
  char stock[200];
  std::snprintf(stock, sizeof stock, "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 %.1f\n  626 %.1f\n",
                in_stock, allocated);
  return std::string("system OPALLOCSER \"IN\"\nsystem WORKDD \"work\"\n") +
         "table slcust.m\nrow\n  0 \"C1\"\n  20 \"Acme Ltd\"\nrow\n  0 \"C2\"\n  20 \"Bolt Ltd\"\n" + stock;
}

// Order 100 in the status given with its one line of 5.
inline std::string order_company(const char* status) { return base_rows() + order_rows({"0000000100"}, status); }

// A field line: the name in columns 1-18, the value from column 20.
inline std::string field(const char* name, const std::string& value) {
  char text[200];
  std::snprintf(text, sizeof text, "%-19s%s\n", name, value.c_str());
  return text;
}

// The HEADER and one DETAIL of line 1 of the order with its quantity.
inline std::string order_block(const char* order, const char* quantity, const std::string& header_fields = "") {
  return "HEADER\n" + field("order_number", order) + header_fields + "DETAIL\n" + field("order_line_no", "   1") +
         field("despatched_qty", quantity);
}

// The run logs ("opdent<number>.tmp") in the company's work directory.
inline std::set<std::string> run_logs(const DespatchCompany& company) {
  std::set<std::string> logs;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("work"), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("opdent", 0) == 0 && entry.path().extension() == ".tmp") logs.insert(entry.path().string());
  }
  return logs;
}

struct file_run {
  int result = 0;     // the run's exit status: 0, or 4 when its log holds a refusal
  std::string log;    // the run's own log file
  std::string output;
  int logs_made = 0;  // log files the run made
};

inline std::string resources_environment() {
  return "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'";
}

// Runs "op:despatch_confirm A,,FILE" on the text as the file, with the
// environment given (and keys for what a routine it calls still asks).
inline file_run run_file(const DespatchCompany& company, const std::string& text, const std::string& environment = "",
                         const std::string& file_name = "despatch.txt", const std::string& keys = "") {
  const std::string path = company.file(file_name);
  std::ofstream(path, std::ios::binary) << text;
  std::filesystem::create_directories(company.file("work"));
  const std::set<std::string> before = run_logs(company);
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:despatch_confirm 'A,," + path + "'", keys,
                                                     resources_environment() + " " + environment);
  file_run result{run.status, "", run.output + run.capture, 0};
  for (const std::string& log : run_logs(company)) {
    if (before.count(log)) continue;
    ++result.logs_made;
    result.log = read_file(log);
  }
  return result;
}

// The end block: the last "ASCII despatch ended" and what follows it.
inline std::string end_block(const std::string& log) {
  const std::size_t at = log.rfind("ASCII despatch ended");
  return at == std::string::npos ? "" : log.substr(at);
}

inline bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The end block's count after its label ("Orders rejected:"), as printed.
inline std::string count_of(const std::string& log, const std::string& label) {
  const std::string block = end_block(log);
  std::size_t at = block.find(label);
  if (at == std::string::npos) return "";
  at = block.find_first_not_of(' ', at + label.size());
  return block.substr(at, block.find_first_of(" \n", at) - at);
}

inline ophead_rec order_header(const DespatchCompany& company, const char* order = "0000000100") {
  ophead_rec header{};
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), order, &header, sizeof header));
  return header;
}

}  // namespace ascii_run
