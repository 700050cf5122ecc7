// The acknowledgement and quotation programs run as an operator would on a
// test company dated 15/03/21, and the spools they write.
#pragma once

#include <filesystem>
#include <string>

#include "tools/fixture.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace order_docs_test {

inline fixture::ProgramRun run_program(const fixture::RunCompany& company, const char* command,
                                       const std::string& keys, const std::string& tag = "",
                                       const std::string& environment = "") {
  return fixture::run_suite(company.path(), command, keys,
                            environment + " CYCLOR_NOW='2021-03-15 10:00:00' CYCLOR_RESOURCES='" +
                                std::string(CYCLOR_SOURCE_DIR) + "/resources'",
                            tag);
}

// Every spool file of the company, each followed by a line "=====".
inline std::string spools(const std::string& directory) {
  std::string text;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory + "/spool", ignored))
    text += fixture::read_file(entry.path().string()) + "\n=====\n";
  return text;
}

inline bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace order_docs_test
