// A scan of the rows whose key begins with a given prefix, one per table at
// a time, by that table's family routines.
#pragma once

struct PrefixScan {
  using Find = int (*)(char* key, int instance, char mode, int key_no);
  using Read = int (*)(void* record, int lock, int instance, char mode, int key_no, char* key);

  // Positions the table at the key (mode D, key 1, whatever the outcome) and
  // keeps the key's first width characters, the lock flag and the instance.
  // -1.
  int start(Find find, const char* key, int width, int lock, int instance);
  // Reads the next row by key 1 into the record, the record serving as its
  // own key buffer: 1 while its key begins with the prefix, 0 at another
  // prefix, at the end or when the read fails.
  int next(Read read, void* record) const;

  char prefix[9] = "";
  int width = 0;
  int lock = 0;
  int instance = 0;
};
