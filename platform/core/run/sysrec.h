// System records: the rows of sysdir.m (file 0, in the master data
// directory), read by name, and the cross-process sequence numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct sysdir_rec {
  char key_name[12];  // NUL-terminated, upper case; key 1
  char value[32];     // up to 31 characters and NUL
  char text[52];      // description or a second value
};
#pragma pack(pop)
static_assert(sizeof(sysdir_rec) == 96);
static_assert(offsetof(sysdir_rec, value) == 12);
static_assert(offsetof(sysdir_rec, text) == 44);

constexpr int SYSDIR_FILE_NUMBER = 0;
constexpr const char* SYSDIR_TABLE = "sysdir.m";

// syskey flags: 1 the usual read, 4 quiet (a missing key is no complaint),
// 0x10 the option string's second mark (no effect on the read).
constexpr int syskey_read = 1;
constexpr int syskey_quiet = 4;

// Reads a system key through a sysdir.m handle: the value text (at most 31
// characters) goes into destination; a missing key leaves "" and -2.
int t_rdsys(int handle, const char* key_name, char* destination, int lock, int flag);
// The same for a run-wide setting: while a SysKeysHeld lives, answered from
// the key's first read as syskey answers it.
int t_rdsys_held(int handle, const char* key_name, char* destination);
// The value of a system key of the company's sysdir.m, "" when
// missing (reported unless quiet). The text is the library's until the next
// call. With a row buffer, the 96-byte row is copied there; with a status
// pointer, the status is stored.
char* syskey(const char* key_name, int flags, char* row, int* status);
// While one lives, syskey answers each key from its first read (value, row
// and status) until this process changes a row of sysdir.m: the run-wide
// settings of a long run, read once. Begun and ended with nothing held, so
// a key changed between two runs is read again.
class SysKeysHeld {
 public:
  SysKeysHeld();
  ~SysKeysHeld();
  SysKeysHeld(const SysKeysHeld&) = delete;
  SysKeysHeld& operator=(const SysKeysHeld&) = delete;
};
// While a SysKeysHeld lives: a number of its own (the outermost one's), for
// the reference rows held with the keys (held_rows.h); 0 when none lives.
std::uint64_t held_reads_scope();
// The value, or null when the key is missing.
char* getsyskey(const char* key_name, int flag);
// Reads a system key of the company's sysdir.m for the platform's own
// settings, from inside any other call: it leaves the status code, the
// shared handle, syskey's text and the held reads alone. The status (0,
// -2 missing key or no sysdir.m, or the file's failure) and the value.
int peek_system_key(const char* key_name, std::string& value);
// The next number of the process-wide counter "SEQNO", 12 digits, into the
// buffer (13 bytes). Unique across processes. 0 or a negative status.
int seqno(char* buffer, int flag);
// The directory a system key names, "" when the key is missing. A relative
// value lies under the company directory, the working directory of the run.
std::string system_directory(const char* key_name);
// The path of the company's sysdir.m: in the working directory of the run.
const char* sysdir_path();
// The file that stands for the company of the run's working directory: its
// database company.db, or - for a company on a PostgreSQL server, which has
// none - the file "postgresql" naming the server; null when neither is there.
const char* company_file();
