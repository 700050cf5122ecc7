// The order load on storage that cannot be written (a file size limit, as a
// full disk): the run stops at the first order that cannot be kept, with
// status 1, its report whole and ending in its footer, the failure said, and
// every order either made whole or left due for the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/file_size_limit.h"
#include "tools/recurring_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

using fixture::FileSizeLimit;

std::string text_of_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The largest file of the company, its dictionary included.
std::uintmax_t largest_file(const std::string& directory) {
  std::uintmax_t largest = 0;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_regular_file()) largest = std::max(largest, entry.file_size());
  return largest;
}

// Orders of many lines of a product each, so that the company database's
// write-ahead log (the pages of as many stock rows as lines, an order at a
// time) soon outgrows the limit while the work file and the report do not.
// The limit lets every file the company has be read and written where it
// is.
TEST(FullDisk, TheLoadStopsAtTheFirstOrderThatCannotBeKept) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 3;
  shape.stock_lines = 400;
  shape.products = 400;
  fixture::TestCompany company(fixture::recurring_company(shape), "full-disk");
  // The dictionary is made by a first run, which finds nothing due.
  ASSERT_EQ(wait_for(start_generate(company.path(), "dictionary", "31/12/24")), 0);
  pid_t pid = 0;
  {
    const FileSizeLimit limit(largest_file(company.path()) + 64 * 1024);
    pid = start_generate(company.path(), "limited");
  }
  const int status = wait_for(pid);
  const std::string output = output_of(company.path(), "limited");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("Order load stopped"), std::string::npos) << output;
  EXPECT_NE(output.find("cannot commit to the company database"), std::string::npos) << output;

  const std::string report = text_of_file(company.file("spool/order_load-" + std::to_string(pid) + "-1.spl"));
  EXPECT_NE(report.find("Order load stopped"), std::string::npos) << report;
  EXPECT_EQ(count_of(report, "Order no."), 1) << report;  // the one order rolled back
  const std::size_t footer = report.rfind("Orders loaded:");
  ASSERT_NE(footer, std::string::npos) << report;
  EXPECT_NE(report.find("Errors:", footer), std::string::npos) << report;
  EXPECT_EQ(report.back(), '\n');

  // What the run made is whole; what it did not is still due, and a run
  // with room makes it.
  const Findings stopped = examine(company, lines_per_order(shape));
  EXPECT_TRUE(stopped.faults.empty()) << stopped.faults.front();
  EXPECT_LT(stopped.orders, shape.templates);
  EXPECT_EQ(generate(company.path(), "room"), 0) << output_of(company.path(), "room");
  const Findings after = examine(company, lines_per_order(shape));
  EXPECT_TRUE(after.faults.empty()) << after.faults.front();
  EXPECT_EQ(after.orders, shape.templates);
}

}  // namespace
