// The makeco tool: a company from a fixture file, and a clear refusal of a
// faulty one.
#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/fixture.h"
#include "tools/program_run.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace {

fixture::ToolRun run(const std::string& arguments) {
  return fixture::run_tool(std::string(MAKECO_PROGRAM) + " " + arguments);
}

}  // namespace

TEST(Makeco, CreatesTheCompanyOrRefusesWithTheLine) {
  const fixture::TempDir scratch("makeco");
  std::ofstream(scratch.file("good.fix")) << "system SLFILESDD \"sl/\"\ntable slcust.m\nrow\ncustomer \"C1\"\n";
  std::ofstream(scratch.file("bad.fix")) << "system SLFILESDD \"sl/\"\n\ntable slcust.m\nrow\ncustomer 12\n";

  fixture::ToolRun good = run(scratch.file("good.fix") + " " + scratch.file("good"));
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_TRUE(fixture::table_exists(scratch.file("good/sysdir.m")));
  EXPECT_TRUE(fixture::table_exists(scratch.file("good/sl/slcust.m")));

  fixture::ToolRun bad = run(scratch.file("bad.fix") + " " + scratch.file("bad"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("makeco: " + scratch.file("bad.fix") + ":5: column customer holds a text"),
            std::string::npos)
      << bad.output;
  EXPECT_FALSE(std::filesystem::exists(scratch.file("bad")));

  fixture::ToolRun again = run(scratch.file("good.fix") + " " + scratch.file("good"));
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.output.find("makeco: " + scratch.file("good") + " already exists and is not an empty directory: nothing changed"),
            std::string::npos)
      << again.output;

  fixture::ToolRun missing = run(scratch.file("none.fix") + " " + scratch.file("none"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;

  EXPECT_EQ(run(scratch.file("good.fix")).status, 2);
}

// A password is never taken on the command line (it would be kept in the
// company's file "postgresql" and shown to every process list): refused
// before anything is made, with where it belongs. The options are refused
// out of their place.
TEST(Makeco, RefusesAPasswordAndOptionsOutOfPlace) {
  const fixture::TempDir scratch("makeco_refusals");
  std::ofstream(scratch.file("good.fix")) << "system SLFILESDD \"sl/\"\ntable slcust.m\nrow\ncustomer \"C1\"\n";
  const std::string fix = scratch.file("good.fix") + " " + scratch.file("co");
  struct Case {
    std::string options;
    std::string says;
  } cases[] = {
      {"--postgresql 'host=db1 dbname=acme password=secret'",
       "makeco: the connection holds a password: refused (keep it in ~/.pgpass, or the file PGPASSFILE names"},
      {"--postgresql 'postgresql://cyclor:secret@db1/acme'", "the connection holds a password: refused"},
      {"--postgresql \"host='db1\"", "the connection does not read as a libpq connection string"},
      {"--replace-schema acme", "usage: makeco"},
      {"--postgresql 'host=db1' --replace-schema ''", "usage: makeco"},
      {"--postgresql 'host=db1' --postgresql 'host=db2'", "usage: makeco"},
  };
  for (const auto& c : cases) {
    const fixture::ToolRun r = run(c.options + " " + fix);
    EXPECT_EQ(r.status, 2) << c.options;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.options << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(scratch.file("co"))) << c.options;
  }
}
