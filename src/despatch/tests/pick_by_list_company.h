// A company for despatch by pick list: order 200 on pick list "000042" with
// one untraced product line ordered and allocated 6 (one allocation row of
// 6, on a queue row of 10 with 4 free), and its pick rows picked 2 + 2 and 1 + 0 marked "X"; its own rows
// follow. Features: DA0627.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/rows/stock_key.h"
#include "tools/program_run.h"

namespace pick_by_list_fixture {

inline constexpr const char* pick_list_number = "000042";

// A pick row of the list for the order line of the product, with its two
// quantities.
inline std::string pick_row(const char* line_key, const char* sequence, double quantity, double back_quantity,
                            const char* status, const char* product = "P1") {
  char key[64];
  std::snprintf(key, sizeof key, "%s%-2.2s%-10.10s%-20.20s%-4.4s", pick_list_number, "01", "", product, sequence);
  char text[400];
  std::snprintf(text, sizeof text, "row\n  0 \"%s\"\n  44 \"%s\"\n  68 %.1f\n  84 %.1f\n  178 \"%s\"\n", key, line_key,
                quantity, back_quantity, status);
  return text;
}

inline std::string order_header(const char* order, const char* status, const char* hold) {
  return std::string("row\n  0 \"") + order + "\"\n  22 \"C1\"\n  338 \"" + status + "\"\n  340 \"" + hold +
         "\"\n  436 \"" + pick_list_number + "\"\n  747 \"N\"\n";
}

inline std::string product_line(const char* order, double ordered, double allocated) {
  char text[300];
  std::snprintf(text, sizeof text,
                "row\n  0 \"%s   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 %.1f\n  210 %.1f\n  234 10.0\n"
                "  507 %.1f\n  515 %.1f\n  539 10.0\n",
                order, ordered, allocated, ordered, allocated);
  return text;
}

// Rows a test adds to the tables of the base company (pick rows may simply
// follow base_rows, whose last table is oppick.m).
struct extra_rows {
  std::string headers, stock, lines, queue;
};

inline std::string base_rows(const extra_rows& extra = {}) {
  const std::string alloc_key = stock_allocation_key("01", "P1", "000001", "S0000000200   1");
  return "system WORKDD \"work/\"\nsystem OPPARTREL \"NO\"\n"
         "table ophead.m\n" +
         order_header("0000000200", "6", "") + extra.headers +
         "table slcust.m\nrow\n  0 \"C1\"\n  20 \"Acme Ltd\"\n"
         "table stock.m\nrow\n  0 \"01P1\"\n  602 \"N\"\n  618 10.0\n  626 6.0\n" +
         extra.stock + "table opdet.m\n" + product_line("0000000200", 6, 6) + extra.lines +
         "table stalloc.m\nrow\n  0 \"" + alloc_key +
         "\"\n  44 6.0\n"
         "table stque.m\nrow\n  0 \"" +
         alloc_key.substr(0, 28) + "\"\n  30 \"P1\"\n  180 10.0\n  188 4.0\n" + extra.queue + "table oppick.m\n" +
         pick_row("0000000200   1", "0000", 2, 2, "") + pick_row("0000000200   1", "0001", 1, 0, "X");
}

// Order 200 with bundle header line 2 (picked 2) and its component line 3
// (picked as given) of product P3, whose queue holds 10 free.
inline std::string bundle_rows(double component_picked) {
  extra_rows extra;
  char queue_key[40];
  std::snprintf(queue_key, sizeof queue_key, "01%-20.20s000001", "P3");
  extra.queue = "row\n  0 \"" + std::string(queue_key) + "\"\n  30 \"P3\"\n  180 10.0\n  188 10.0\n";
  extra.stock = "row\n  0 \"01P3\"\n  602 \"N\"\n  618 10.0\n";
  extra.lines =
      "row\n  0 \"0000000200   2\"\n  16 \"B\"\n  18 \"01\"\n  22 \"BUN\"\n  202 2.0\n  507 2.0\n"
      "row\n  0 \"0000000200   3\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P3\"\n  202 4.0\n  507 4.0\n"
      "  732 \"B   2\"\n";
  return base_rows(extra) + pick_row("0000000200   2", "0006", 2, 0, "") +
         pick_row("0000000200   3", "0007", component_picked, 0, "");
}

class PickByListCompany : public despatch_fixture::DespatchCompany {
 public:
  explicit PickByListCompany(const std::string& rows, const std::string& tag,
                             const std::vector<std::string>& features = {"DA0627"})
      : despatch_fixture::DespatchCompany(rows, tag, features) {}

  // The suite's program run on this company from the keys.
  fixture::ProgramRun run(const std::string& keys) const {
    return fixture::run_suite(path(), "op:op_pick_by_list", keys,
                              "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  }

  // The EDI pick file's run log ("opdent<number>.tmp" in the work
  // directory; the runs of these tests each make one).
  std::string run_log() const {
    std::string text;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file("work"), ec)) {
      if (entry.path().filename().string().rfind("opdent", 0) != 0) continue;
      std::stringstream log;
      log << std::ifstream(entry.path()).rdbuf();
      text += log.str();
    }
    return text;
  }
};

}  // namespace pick_by_list_fixture
