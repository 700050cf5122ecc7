// Detail text rows: copying a parent's lines and deleting them.
#include "src/mrp/works_orders/detail_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"

namespace {

// A kind's parent key width, text width (with its terminator), row size and
// the text's place in the row (separate tables).
struct detail_text_kind {
  char letter;
  int key_width, text_width, row_size, text_at;
};
constexpr detail_text_kind kDetailTextKinds[] = {
    {'C', 28, 21, 54, 32}, {'D', 16, 21, 42, 20}, {'O', 11, 51, 68, 16}, {'R', 27, 51, 84, 32}, {'W', 15, 51, 72, 20}};

const detail_text_kind* detail_text_kind_of(char letter) {
  for (const detail_text_kind& kind : kDetailTextKinds)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

std::string detail_text_parent(const detail_text_kind& kind, const char* parent_key) {
  char key[64];
  std::snprintf(key, sizeof key, "%-*.*s", kind.key_width, kind.key_width, parent_key);
  return key;
}

// The next row of the parent at or after the key buffer; false at its end.
bool detail_text_next(int handle, const detail_text_kind& kind, const std::string& parent, char* key, bool first,
                      char* row, int* status) {
  *status = first ? ARead(handle, readmode::exact, key, 1, lockflag::none, row, kind.row_size) : -2;
  if (*status == -2) *status = ARead(handle, readmode::next, key, 1, lockflag::none, row, kind.row_size);
  if (*status < 0) {
    if (dbstatus::no_row(*status)) *status = 0;
    return false;
  }
  return std::memcmp(row, parent.data(), parent.size()) == 0;
}

const dictionary::Registration bmassc_definition({
    bmassc_file, "bmassc", "bmassc.m", "BMFILESDD", "BOM line circuit references", 'S', sizeof(bmassc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmassc_rec, key), DICTIONARY_FIELD("text", 1, bmassc_rec, text)},
    {{"bmassc_key", {"key"}, true}},
    {}});

const dictionary::Registration bmaltc_definition({
    bmaltc_file, "bmaltc", "bmaltc.m", "BMFILESDD", "Alternative BOM line circuit references", 'S',
    sizeof(bmassc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmassc_rec, key), DICTIONARY_FIELD("text", 1, bmassc_rec, text)},
    {{"bmaltc_key", {"key"}, true}},
    {}});

const dictionary::Registration bmwoc_definition({
    bmwoc_file, "bmwoc", "bmwoc.m", "BMFILESDD", "Works order line circuit references", 'S', sizeof(bmwoc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmwoc_rec, key), DICTIONARY_FIELD("text", 1, bmwoc_rec, text)},
    {{"bmwoc_key", {"key"}, true}},
    {}});

}  // namespace

int copy_circuit_refs(int source_handle, char source_kind, const char* source_key, int target_handle,
                      char target_kind, const char* target_key) {
  const detail_text_kind* source = detail_text_kind_of(source_kind);
  const detail_text_kind* target = detail_text_kind_of(target_kind);
  if (!source || !target) return -1;
  const bool truncating = target->text_width < source->text_width;
  if (truncating) popup(fmsg("truncating", 0), nullptr);
  const std::string parent = detail_text_parent(*source, source_key);
  const std::string target_parent = detail_text_parent(*target, target_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", parent.c_str());
  char row[128];
  int status = 0;
  for (bool first = true; detail_text_next(source_handle, *source, parent, key, first, row, &status); first = false) {
    const int line = std::atoi(std::string(row + source->key_width, 3).c_str());
    char copy[128] = {};
    std::snprintf(copy, sizeof copy, "%s%03d", target_parent.c_str(), line % 1000);
    std::memcpy(copy + target->text_at, row + source->text_at,
                static_cast<std::size_t>(std::min(source->text_width, target->text_width) - 1));
    // A line the target already holds is left as it is.
    const int written = AWrite(target_handle, copy, target->row_size, 0);
    if (written < 0 && written != dbstatus::duplicate && status == 0) status = written;
  }
  if (truncating) popdown();
  return status < 0 ? status : -1;
}

int detail_text_delete(int handle, char kind_letter, const char* parent_key) {
  const detail_text_kind* kind = detail_text_kind_of(kind_letter);
  if (!kind) return -1;
  const std::string parent = detail_text_parent(*kind, parent_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", parent.c_str());
  char row[128];
  int status = 0;
  for (bool first = true; detail_text_next(handle, *kind, parent, key, first, row, &status); first = false) {
    const int erased = AErase(handle);
    if (erased < 0) return erased;
  }
  return status;
}
