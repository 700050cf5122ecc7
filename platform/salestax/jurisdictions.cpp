// The sales-tax library's jurisdictions of tax charges: state, county and
// city codes with their descriptions, from a table the caller installs.
#include <map>
#include <string>
#include <utility>

#include "platform/core/values/strings.h"
#include "platform/salestax/salestax.h"

namespace {

using salestax::Jurisdiction;

// Answers code and description lookups for tax charges from one in-process table keyed by kind and
// code together, so the same code can name both a state and a county. Codes lose their trailing
// blanks when stored and when looked up, so padding makes no difference. Each Get routine keeps
// its answer in a static string of its own, which is what the returned pointer refers to.
std::map<std::pair<Jurisdiction, std::string>, std::string>& jurisdictions_table() {
  static std::map<std::pair<Jurisdiction, std::string>, std::string> jurisdictions;
  return jurisdictions;
}

const char* code_of(std::string& kept, const char* code) {
  kept = trimmed_right(code);
  return kept.c_str();
}

const char* description_of(std::string& kept, Jurisdiction kind, const char* code) {
  const auto found = jurisdictions_table().find({kind, trimmed_right(code)});
  // The description is copied out of the table, so changing or clearing the table later leaves a
  // text already returned intact.
  kept = found == jurisdictions_table().end() ? "" : found->second;
  return kept.c_str();
}

}  // namespace

namespace salestax {

void set_jurisdiction(Jurisdiction kind, const std::string& code, const std::string& description) {
  jurisdictions_table()[{kind, trimmed_right(code)}] = description;
}

void clear_jurisdictions() { jurisdictions_table().clear(); }

}  // namespace salestax

const char* GetChgStateCode(const char* code) {
  static std::string kept;
  return code_of(kept, code);
}

const char* GetChgCountyCode(const char* code) {
  static std::string kept;
  return code_of(kept, code);
}

const char* GetChgCityCode(const char* code) {
  static std::string kept;
  return code_of(kept, code);
}

const char* GetChgStateDesc(const char* code) {
  static std::string kept;
  return description_of(kept, Jurisdiction::state, code);
}

const char* GetChgCountyDesc(const char* code) {
  static std::string kept;
  return description_of(kept, Jurisdiction::county, code);
}

const char* GetChgCityDesc(const char* code) {
  static std::string kept;
  return description_of(kept, Jurisdiction::city, code);
}
