// Resource file look-up by module and program.
#include "platform/core/output/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/core/output/language.h"

#ifndef CYCLOR_RESOURCE_DIR
#define CYCLOR_RESOURCE_DIR "resources"
#endif

namespace {
// Module and program names become file names: refuse anything that could
// leave the resource tree.
bool plain_name(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::string resource_root() {
  const char* env = std::getenv("CYCLOR_RESOURCES");
  return std::string(env && *env ? env : CYCLOR_RESOURCE_DIR);
}

namespace {

std::map<std::string, std::vector<std::string>>& looked_up_files() {
  static std::map<std::string, std::vector<std::string>> files;
  return files;
}

std::vector<std::string> find_resource_files(const std::string& base, const char* module, const char* program,
                                             const std::string& language, const char* extension) {
  std::vector<std::string> found;
  auto add = [&](const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) found.push_back(path);
  };
  if (plain_name(module) && plain_name(program) && plain_name(language.c_str()))
    add(base + module + "/" + program + "." + language + extension);
  if (plain_name(module) && plain_name(program))
    add(base + module + "/" + program + extension);
  if (plain_name(module)) add(base + module + "/" + module + extension);
  add(base + "sy/sy" + extension);
  // Shared files of single layers ("sy/datafile.msg"), after sy's own, by name.
  std::vector<std::string> shared;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base + "sy", ec)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file(ec) && entry.path().extension() == extension &&
        entry.path().stem() != "sy")
      shared.push_back(path);
  }
  std::sort(shared.begin(), shared.end());
  found.insert(found.end(), shared.begin(), shared.end());
  return found;
}

}  // namespace

std::vector<std::string> resource_files(const char* kind, const char* module,
                                        const char* program, const char* extension) {
  const std::string base = resource_root() + "/" + kind + "/";
  const std::string& language = current_language();
  // The resource tree does not change while a program runs: each look-up is
  // made once (every message of a run would otherwise list the shared folder).
  std::map<std::string, std::vector<std::string>>& looked_up = looked_up_files();
  std::string key = base;
  for (const char* part : {module, program, language.c_str(), extension}) {
    key += '\0';
    if (part) key += part;
  }
  auto found = looked_up.find(key);
  if (found == looked_up.end())
    found = looked_up.emplace(key, find_resource_files(base, module, program, language, extension)).first;
  return found->second;
}

void resource_files_forget() { looked_up_files().clear(); }
