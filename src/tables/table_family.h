// The family of seven access routines of a table: thin routines named after
// the table that fix its file number and hand everything else to the row
// routines by file number. They return 1 on success and 0 on failure, the
// detail in the status code (handle returns the handle).
#pragma once

// Whether read, rewrite and write select every active extension table first.
enum class TableExtensions { none, all };

namespace table_family {
// Kind 3: the instance's handle, opened on first use; any other kind -1,
// opening nothing.
int handle(int file, int kind, int instance);
[[nodiscard]] int remove(int file, int instance);
[[nodiscard]] int findkey(int file, char* key, int instance, char mode, int key_no);
[[nodiscard]] int read(int file, TableExtensions extensions, void* record, int lock, int instance, char mode, int key_no,
         char* key);
[[nodiscard]] int rewrite(int file, TableExtensions extensions, const void* record, int instance);
// Releases the instance's row lock with the platform's unlock (opening the
// instance first when it was never used); its status goes into the status code.
int unlock(int file, int instance);
[[nodiscard]] int write(int file, TableExtensions extensions, const void* record, int instance, int write_flag);
}  // namespace table_family

// The handle, delete and unlock members of a table, then with findkey.
#define DECLARE_TABLE_HANDLES(name)              \
  int name##_handle(int kind, int instance);     \
  [[nodiscard]] int name##_delete(int instance); \
  int name##_unlock(int instance);
#define DECLARE_TABLE_KEEPING(name) \
  DECLARE_TABLE_HANDLES(name)       \
  [[nodiscard]] int name##_findkey(char* key, int instance, char mode, int key_no);
// The read, rewrite and write members of a table.
#define DECLARE_TABLE_ROWS(name)                                                                \
  [[nodiscard]] int name##_read(void* record, int lock, int instance, char mode, int key_no, char* key); \
  [[nodiscard]] int name##_rewrite(const void* record, int instance);                          \
  [[nodiscard]] int name##_write(const void* record, int instance, int write_flag);
#define DECLARE_TABLE_FAMILY(name) DECLARE_TABLE_KEEPING(name) DECLARE_TABLE_ROWS(name)

#define DEFINE_TABLE_HANDLES(name, file)                                                           \
  int name##_handle(int kind, int instance) { return table_family::handle(file, kind, instance); } \
  int name##_delete(int instance) { return table_family::remove(file, instance); }                 \
  int name##_unlock(int instance) { return table_family::unlock(file, instance); }
#define DEFINE_TABLE_KEEPING(name, file)                                     \
  DEFINE_TABLE_HANDLES(name, file)                                           \
  int name##_findkey(char* key, int instance, char mode, int key_no) {       \
    return table_family::findkey(file, key, instance, mode, key_no);         \
  }
#define DEFINE_TABLE_ROWS(name, file, extensions)                                                               \
  int name##_read(void* record, int lock, int instance, char mode, int key_no, char* key) {                    \
    return table_family::read(file, TableExtensions::extensions, record, lock, instance, mode, key_no, key);    \
  }                                                                                                             \
  int name##_rewrite(const void* record, int instance) {                                                        \
    return table_family::rewrite(file, TableExtensions::extensions, record, instance);                          \
  }                                                                                                             \
  int name##_write(const void* record, int instance, int write_flag) {                                          \
    return table_family::write(file, TableExtensions::extensions, record, instance, write_flag);                \
  }
#define DEFINE_TABLE_FAMILY(name, file, extensions) \
  DEFINE_TABLE_KEEPING(name, file) DEFINE_TABLE_ROWS(name, file, extensions)
