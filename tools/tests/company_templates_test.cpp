// Test companies copied from the program's template of their fixture: each
// copy is a company of its own, the template is the fixture's alone, and a
// faulty fixture is refused as when it is built.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/run/sysrec.h"
#include "tools/fixture.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace fs = std::filesystem;

namespace {

// A fixture no other test gives, so its template is made by this process.
std::string own_fixture(const std::string& name) {
  return "system CO \"" + name + " " + std::to_string(::getpid()) + "\"\n";
}

// The templates whose fixture text is this one.
int templates_of(const std::string& text) {
  int found = 0;
  const char* root = std::getenv("CYCLOR_TEST_COMPANIES");
  if (!root) return 0;
  for (const auto& program : fs::directory_iterator(root))
    for (const auto& kept : fs::directory_iterator(program.path())) {
      std::stringstream stored;
      stored << std::ifstream(kept.path() / "fixture").rdbuf();
      if (stored.str() == text) ++found;
    }
  return found;
}

sysdir_rec key_row(const char* name, const char* value) {
  sysdir_rec row{};
  std::snprintf(row.key_name, sizeof row.key_name, "%s", name);
  std::snprintf(row.value, sizeof row.value, "%s", value);
  return row;
}

}  // namespace

TEST(CompanyTemplates, EachCompanyOfOneFixtureIsACopyOfItsOwn) {
  ASSERT_NE(std::getenv("CYCLOR_TEST_COMPANIES"), nullptr) << "the test main keeps templates";
  const std::string text = own_fixture("Copied");
  const fixture::TestCompany first(text, "template-first");
  const fixture::TestCompany second(text, "template-second");
  EXPECT_EQ(templates_of(text), 1);

  // A row added to one company reaches neither the other nor the template.
  const sysdir_rec added = key_row("ADDED", "first only");
  ASSERT_TRUE(fixture::write_row(first.file("sysdir.m"), &added, sizeof added));
  const fixture::TestCompany third(text, "template-third");
  for (const auto* company : {&first, &second, &third}) {
    const auto rows = fixture::rows_of<sysdir_rec>(company->file("sysdir.m"));
    EXPECT_EQ(rows.size(), company == &first ? 3u : 2u) << company->path();  // CO, TESTCOMPANY (+ ADDED)
  }
}

TEST(CompanyTemplates, AFaultyFixtureIsRefusedEveryTimeAndLeavesNoTemplate) {
  const std::string text = own_fixture("Faulty") + "table no_such_table\n";
  for (const char* tag : {"faulty-first", "faulty-again"}) {
    try {
      const fixture::TestCompany company(text, tag);
      ADD_FAILURE() << "a fixture naming an unknown table was built";
    } catch (const fixture::Error& e) {
      EXPECT_EQ(e.line(), 2);
    }
  }
  EXPECT_EQ(templates_of(text), 0);
}
