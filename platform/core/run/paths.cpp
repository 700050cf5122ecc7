// Path mapping for files and tables.
#include "platform/core/run/paths.h"

#include <cctype>
#include <cstring>

#include "platform/core/run/sysrec.h"

namespace {

// "C:\data\x" becomes "/data/x". Without a "/" right after the colon, as in "C:x", or with one
// before it, the prefix stays.
std::string map_path(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  // "C:/dir" or "node:/dir": the prefix names a machine or drive, not a folder here.
  std::size_t colon = p.find(':');
  if (colon != std::string::npos && p.find('/') > colon && colon + 1 < p.size() && p[colon + 1] == '/')
    p.erase(0, colon + 1);
  return p;
}

// An absolute name replaces the directory. A "/" is added only between two parts, so an empty
// directory leaves the name relative.
void join(std::string& into, const std::string& directory, const std::string& name) {
  if (!name.empty() && name[0] == '/') {
    into = name;
    return;
  }
  into = directory;
  if (!into.empty() && into.back() != '/') into += '/';
  into += name;
}

}  // namespace

// One static text serves all calls, so a caller that needs the path longer must copy it.
char* rmc(const char* path) {
  static std::string mapped;
  mapped = map_path(path);
  return mapped.data();
}

std::string table_path(const char* path) {
  std::string p = map_path(path);
  std::size_t base = p.rfind('/');
  base = base == std::string::npos ? 0 : base + 1;
  // Only the base name is lowered; directories keep their case.
  for (std::size_t i = base; i < p.size(); ++i)
    p[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
  // A base name of one character has nothing to put before the dot and stays as it is.
  if (p.size() - base >= 2 && p.find('.', base) == std::string::npos) {
    char last = p.back();
    p.back() = '.';
    p += last;
  }
  return p;
}

char* evalpath(char* destination, const char* directory, const char* name) {
  std::string full;
  join(full, map_path(directory), map_path(name));
  std::strcpy(destination, full.c_str());
  return destination;
}

char* buildpath(const char* directory_key, const char* name) {
  static std::string built;
  join(built, map_path(system_directory(directory_key).c_str()), map_path(name));
  return built.data();
}
