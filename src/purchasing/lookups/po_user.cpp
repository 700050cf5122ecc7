// The purchasing user's row and authorities.
#include "src/purchasing/lookups/po_user.h"

#include <cstdio>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"

namespace {

// Looks up a purchasing user by code and answers whether that user holds a given authority. Both
// readers build the same 8-character key and clear the output before reading, so a failed read
// leaves zeros, not old data. po_user_allows works on the full read, since one authority lives in
// the extension.
constexpr int po_user_read_instance = 1;
constexpr int pouserx1_file = 452;
constexpr int pouserx2_file = 556;

bool is_yes(char flag) { return flag == 'y' || flag == 'Y'; }

}  // namespace

bool read_po_user(const char* user_code, pouser_rec* buffer) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", user_code ? user_code : "");
  pouser_rec scratch{};
  pouser_rec* row = buffer ? buffer : &scratch;
  *row = pouser_rec{};
  return FileRead(pouser_file, po_user_read_instance, "D", 1, key, 0, row, 0) != 0;
}

bool read_po_user_full(const char* user_code, pouser_rec* buffer, pouser_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", user_code ? user_code : "");
  pouser_rec row_scratch{};
  pouser_xstruct extension_scratch{};
  pouser_rec* row = buffer ? buffer : &row_scratch;
  pouser_xstruct* columns = extension ? extension : &extension_scratch;
  *row = pouser_rec{};
  *columns = pouser_xstruct{};
  FXSelect(pouser_file, pouserx1_file);
  FXSelect(pouser_file, pouserx2_file);
  return FileReadx(pouser_file, po_user_read_instance, -1, "D", 1, key, 0, row, columns, 0, unsigned(pouser_size),
                   unsigned(pouser_xstruct_size)) != 0;
}

// The row and its extension are read afresh on each call, so a changed authority counts at once.
// An unknown user and an unknown authority letter both give 0.
int po_user_allows(const char* user_code, char authority) {
  pouser_rec row{};
  pouser_xstruct extension{};
  if (!read_po_user_full(user_code, &row, &extension)) return 0;
  switch (authority) {
    // Authority "2" has no flag, so the later digits sit one slot lower: "3" tests authorities[2]
    // and "4" tests authorities[3].
    case '0': return is_yes(row.authorities[0]) ? 1 : 0;
    case '1': return is_yes(row.authorities[1]) ? 1 : 0;
    case '3': return is_yes(row.authorities[2]) ? 1 : 0;
    case '4': return is_yes(row.authorities[3]) ? 1 : 0;
    case '2': return row.authority_amount > 0 ? 1 : 0;
    case '5': return is_yes(extension.allow_contract[0]) ? 1 : 0;
    case 'E':
    case 'P':
    case 'R': return 1;
    default: return 0;
  }
}

bool is_space_n_t_or_v(char letter) { return letter == ' ' || letter == 'N' || letter == 'T' || letter == 'V'; }

// A lone "d" is refused, because its second character is the terminator.
bool is_d_pair_code(const char* text) {
  if (!text || text[0] != 'd') return false;
  return text[1] == ' ' || text[1] == 'd' || text[1] == 'r' || text[1] == 'x';
}
