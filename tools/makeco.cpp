// makeco: creates a company directory from a fixture file.
//   makeco [--postgresql CONNECTION] FIXTURE DIRECTORY
//   makeco --convert DIRECTORY
// The directory must not exist or be empty. With --postgresql the company
// keeps its tables on that server (an empty schema: the connection's search
// path), which its file "postgresql" names. --convert moves a company kept
// in table files of the earlier form into one company database. Exit 0
// done, 1 a fault in the fixture or in building or converting (nothing is
// left behind), 2 a faulty command line.
#include <cstdio>
#include <string>

#include "tools/company_builder.h"
#include "tools/company_convert.h"
#include "tools/fixture.h"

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
  std::string server;
  if (argc == 5 && std::string(argv[1]) == "--postgresql") {
    server = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 3 || (argc == 3 && std::string(argv[1]) == "--postgresql")) {
    std::fprintf(stderr, "usage: makeco [--postgresql CONNECTION] FIXTURE DIRECTORY\n       makeco --convert DIRECTORY\n");
    return 2;
  }
  const std::string source = argv[1];
  try {
    fixture::build_company(fixture::parse_file(source), argv[2], server);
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
  std::printf("company created in %s\n", argv[2]);
  return 0;
}
