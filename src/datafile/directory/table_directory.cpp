// Look-ups in the table directory: validity of file numbers, names,
// directory keys, archive prefixes, message-key names and names to numbers.
#include "src/datafile/directory/table_directory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/output/messages.h"

namespace {

using NameIndex = std::unordered_map<std::string_view, std::vector<int>>;

// Table name to file numbers, built once; numbers ascend within a name.
const NameIndex& name_index() {
  // Built on the first call and never changed afterwards. The keys are views of the names in
  // filedef, not copies, so those names must stay in place for the whole run.
  static const NameIndex index = [] {
    NameIndex built;
    built.reserve(FILEDEF_COUNT);
    for (const FileDef& entry : filedef) built[entry.name].push_back(entry.file_no);
    return built;
  }();
  return index;
}

}  // namespace

void FileInit() { name_index(); }

int FileNoValid(int file) { return file >= 0 && file < FILEDEF_COUNT ? 1 : 0; }

void CheckFileNo(int file, const char* routine) {
  if (FileNoValid(file)) return;
  // A null routine becomes an empty text, since a std::string cannot be made from a null pointer.
  const std::string text = std::string("Invalid call of ") + (routine ? routine : "") +
                           " : file = " + std::to_string(file);
  aborterr(text.c_str());
}

const char* FileName(int file) {
  CheckFileNo(file, "FileName");
  return filedef[file].name;
}

const char* FileKeyDir(int file) {
  CheckFileNo(file, "FileKeyDir");
  return filedef[file].key_dir;
}

const char* ArchivePrefix(int file) {
  CheckFileNo(file, "ArchivePrefix");
  return filedef[file].archive_prefix;
}

const char* FileMsgName(int file, const char* kind) {
  constexpr std::size_t buffer_size = 21;
  constexpr int name_room = 15;  // kind and table name share this many characters
  static std::array<std::array<char, buffer_size>, 5> buffers;
  static std::size_t next = 0;

  CheckFileNo(file, "FileMsgName");
  char* out = buffers[next].data();
  next = (next + 1) % buffers.size();

  const char* name = filedef[file].name;
  if (kind == nullptr || *kind == '\0') {
    std::snprintf(out, buffer_size, "file_%.*s", name_room, name);
  } else {
    const int kind_length = static_cast<int>(std::string_view(kind).size());
    // A negative precision would make snprintf print the whole name, so a kind longer than 15
    // characters gives 0. Kind "abcd" leaves 11, and "slcust.m" gives "file_abcd_slcust.m".
    const int name_length = std::max(0, name_room - kind_length);
    std::snprintf(out, buffer_size, "file_%s_%.*s", kind, name_length, name);
  }
  return out;
}

std::string FileDescription(int file, const char* kind) {
  // Each call uses up one of FileMsgName's five buffers; the result is a string of its own.
  const char* key = FileMsgName(file, kind);
  return message_exists(key) ? fmsg(key, 0) : filedef[file].name;
}

std::span<const int> FileNosOfName(std::string_view table_name) {
  const NameIndex& index = name_index();
  const auto found = index.find(table_name);
  if (found == index.end()) return {};
  // The span views the vector inside the static index, so it stays valid for the run.
  return found->second;
}

int FileNoOfName(std::string_view table_name) {
  const std::span<const int> files = FileNosOfName(table_name);
  return files.empty() ? -1 : files.front();
}

std::string DottedTableName(std::string_view base_name) {
  std::string name(base_name);
  if (name.empty()) return name;
  // The size test keeps size() - 2 from wrapping below zero: "m" skips it and becomes ".m", while
  // "ophead.m" comes back unchanged.
  if (name.size() >= 2 && name[name.size() - 2] == '.') return name;
  name.insert(name.size() - 1, 1, '.');
  return name;
}
