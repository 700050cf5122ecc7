#include "src/salesledger/posting_files/posting_file_cut.h"

#include <filesystem>
#include <fstream>

bool posting_file_cut(const std::string& path, const std::vector<std::string>& lines) {
  std::error_code error;
  if (lines.empty()) return std::filesystem::remove(path, error) || !std::filesystem::exists(path);
  const std::string kept = path + ".kept";
  std::ofstream out(kept, std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  // The close is the last write: a file it cuts short never takes the
  // place of the whole one.
  out.close();
  const bool written = !out.fail();
  if (written) std::filesystem::rename(kept, path, error);
  if (written && !error) return true;
  std::filesystem::remove(kept, error);
  return false;
}
