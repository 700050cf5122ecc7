// Test companies in unique temporary directories.
#include "tools/test_company.h"

#include "tools/company_builder.h"
#include "tools/fixture.h"

namespace fixture {

TestCompany::TestCompany(std::string_view fixture_text, const std::string& tag)
    : base_(tag), path_(base_.file("company")) {
  build_company(parse(fixture_text), path_);
}

}  // namespace fixture
