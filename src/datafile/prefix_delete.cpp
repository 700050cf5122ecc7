// Deleting rows by key prefix.
#include "src/datafile/prefix_delete.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dbi.h"
#include "platform/core/paths.h"
#include "src/datafile/sleeping.h"

int TableDeleteByPrefix(const char* directory_key, const char* table, const char* prefix, int length) {
  const int handle = dbi_open(buildpath(directory_key, table), 2, 0, 0);
  if (handle < 0) return 0;
  int deleted = 0;
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", length, prefix);
    // Rows are only positioned on: the key is all that is looked at.
    if (dbi_read(handle, 1, key, 1, 0, nullptr, 0) < 0 && dbi_read(handle, 2, key, 1, 0, nullptr, 0) < 0)
      break;
    if (std::strncmp(key, prefix, static_cast<std::size_t>(length)) != 0) break;
    // Read again under the lock; a row held by another user is waited for.
    int status;
    while ((status = dbi_read(handle, 1, key, 1, 1, nullptr, 0)) == -8) sleep_ms(200);
    if (status < 0 || dbi_erase(handle, 1) < 0) break;
    ++deleted;
  }
  dbi_close(handle, 0);
  return deleted;
}
