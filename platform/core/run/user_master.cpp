// The user master table's dictionary registration.
#include "platform/core/run/user_master.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"

namespace {

// Registers the layout of the user master rows in the dictionary during static initialization, and
// reads one user's row through the table's first key.
dictionary::TableDefinition user_master_table() {
  using R = usermast_rec;
  dictionary::TableDefinition d{-1, "usermast", "usermast.m", "", "Users", 'S', sizeof(R),
                                {DICTIONARY_FIELD("user_name", 1, R, user_name),
                                 DICTIONARY_FIELD("paper_slots", 1, R, paper_slots)},
                                {{"usermast_key", {"user_name"}, true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

const dictionary::Registration user_master_registration(user_master_table());

}  // namespace

int usermast_read(int handle, const char* user, usermast_rec& row) {
  // The name is padded or cut to exactly 10 characters, as the table's blank-padded key needs:
  // "ann" is sought as "ann" and seven blanks.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", user);
  return dbi_read(handle, 1, key, 1, 0, &row, sizeof row);
}
