// makeco: creates a company directory from a fixture file.
//   makeco [--postgresql CONNECTION [--replace-schema SCHEMA]] FIXTURE DIRECTORY
//   makeco --convert DIRECTORY
// The directory must not exist or be empty. With --postgresql the company
// keeps its tables on that server, in the connection's schema (its search
// path), which must hold no table unless --replace-schema names it: its
// tables are then replaced by the company's. The company's file
// "postgresql" names the server; a password goes in libpq's password file,
// never in the connection string. --convert moves a company kept in table
// files of the earlier form into one company database. Exit 0 done, 1 a
// fault in the fixture or in building or converting (nothing is left
// behind), 2 a faulty command line or a refusal of what it names (a
// directory or schema that holds something, a password): nothing changed.
#include <cstdio>
#include <string>

#include "tools/company_builder.h"
#include "tools/company_convert.h"
#include "tools/fixture.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: makeco [--postgresql CONNECTION [--replace-schema SCHEMA]] FIXTURE DIRECTORY\n"
               "       makeco --convert DIRECTORY\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--convert") {
    const company_convert::Outcome out = company_convert::convert(argv[2]);
    if (!out.failure.empty()) {
      std::fprintf(stderr, "makeco: %s\n", out.failure.c_str());
      return 1;
    }
    std::printf("company converted in %s: %d tables, %lld rows; the earlier files are in %s\n", argv[2], out.tables,
                out.rows, out.kept.c_str());
    // The company works without them; they are only in the way.
    for (const std::string& left : out.not_moved) std::fprintf(stderr, "makeco: not moved aside: %s\n", left.c_str());
    return 0;
  }
  std::string server, replace_schema;
  int next = 1;
  for (; next < argc && std::string(argv[next]).rfind("--", 0) == 0; next += 2) {
    const std::string option = argv[next];
    std::string* const value = option == "--postgresql" ? &server : option == "--replace-schema" ? &replace_schema : nullptr;
    if (!value || !value->empty() || next + 1 >= argc || !*argv[next + 1]) return usage();
    *value = argv[next + 1];
  }
  if (argc - next != 2 || (!replace_schema.empty() && server.empty())) return usage();
  const std::string source = argv[next];
  const char* const target = argv[next + 1];
  try {
    fixture::build_company(fixture::parse_file(source), target, server, replace_schema);
  } catch (const fixture::Refused& e) {
    std::fprintf(stderr, "makeco: %s\n", e.message().c_str());
    return 2;
  } catch (const fixture::Error& e) {
    if (e.line() > 0)
      std::fprintf(stderr, "makeco: %s:%d: %s\n", source.c_str(), e.line(), e.message().c_str());
    else
      std::fprintf(stderr, "makeco: %s\n", e.message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "makeco: %s\n", e.what());
    return 1;
  }
  std::printf("company created in %s\n", target);
  return 0;
}
