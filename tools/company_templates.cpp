// Test companies built once per program file and copied for every test.
#include "tools/company_templates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/company_builder.h"

namespace fs = std::filesystem;

namespace fixture {
namespace {

constexpr const char* kTemplatesVariable = "CYCLOR_TEST_COMPANIES";

std::string hex(std::uint64_t n) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
  return text;
}

std::uint64_t text_hash(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The running program's file and its identity (size, inode, time of its
// last change): a relinked program is another program to its templates.
struct Program {
  std::string name;
  std::string identity;
};

Program running_program() {
  std::error_code ec;
  const fs::path file = fs::read_symlink("/proc/self/exe", ec);
  struct stat st;
  if (ec || ::stat(file.c_str(), &st) != 0) return {};
  const std::uint64_t changed = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000ull +
                                static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  return {file.filename().string(), hex(changed) + "-" + hex(st.st_ino) + "-" + hex(st.st_size)};
}

// Removes the templates that earlier builds of the program left.
void forget_earlier_builds(const fs::path& root, const Program& program) {
  std::error_code ec;
  const std::string prefix = program.name + "-";
  const std::string own = prefix + program.identity;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name != own) fs::remove_all(entry.path(), ec);
  }
}

// The folder of this program's templates; empty when none are kept.
const fs::path& templates_folder() {
  static const fs::path folder = [] {
    const char* root = std::getenv(kTemplatesVariable);
    const Program program = running_program();
    if (!root || !*root || program.name.empty()) return fs::path();
    const fs::path made = fs::path(root) / (program.name + "-" + program.identity);
    std::error_code ec;
    if (fs::create_directories(made, ec)) forget_earlier_builds(root, program);
    return ec ? fs::path() : made;
  }();
  return folder;
}

// A template is a folder holding the fixture text it was built from and the
// company it built; it is renamed into place whole, so one that is found is
// complete.
bool holds(const fs::path& kept, const std::string& text) {
  std::ifstream file(kept / "fixture", std::ios::binary);
  if (!file) return false;
  std::stringstream stored;
  stored << file.rdbuf();
  std::error_code ec;
  return stored.str() == text && fs::is_directory(kept / "company", ec);
}

// Builds the template of a fixture beside the others and renames it into
// place; when another process was first, its template stands. A fault in
// the fixture is thrown; a failure of the folder leaves no template.
void keep(const Fixture& fixture, const std::string& text, const fs::path& kept) {
  std::string pattern = (kept.parent_path() / ".new-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  const fs::path work(pattern);
  std::error_code ec;
  try {
    build_company(fixture, (work / "company").string());
    std::ofstream(work / "fixture", std::ios::binary) << text;
    fs::rename(work, kept, ec);
  } catch (...) {
    fs::remove_all(work, ec);
    throw;
  }
  if (ec) fs::remove_all(work, ec);
}

bool copied(const fs::path& company, const std::string& target) {
  std::error_code ec;
  fs::copy(company, target, fs::copy_options::recursive, ec);
  if (!ec) return true;
  fs::remove_all(target, ec);
  return false;
}

// Most fixture texts belong to one test: a template is kept for a text met
// before (in this run or an earlier one), which a mark records.
bool met_before(const fs::path& kept) {
  fs::path mark = kept;
  mark += ".met";
  std::error_code ec;
  if (fs::exists(mark, ec)) return true;
  std::ofstream{mark};
  return false;
}

}  // namespace

void make_company(const Fixture& fixture, const std::string& text, const std::string& target) {
  const fs::path& folder = templates_folder();
  if (!folder.empty()) {
    const fs::path kept = folder / hex(text_hash(text));
    if (!holds(kept, text) && met_before(kept)) keep(fixture, text, kept);
    // Two fixture texts of one hash: the second is built every time.
    if (holds(kept, text) && copied(kept / "company", target)) return;
  }
  build_company(fixture, target);
}

}  // namespace fixture
