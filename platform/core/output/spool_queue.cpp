// The spool queue table.
#include "platform/core/output/spool_queue.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/files.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace {

#pragma pack(push, 1)
// Prints reports into spool files and lists the closed ones as rows of a queue table in the spool
// directory. sp_open makes a handle, printblk and printpg write through it, and sp_close turns it
// into a row that waits in process memory. awakensp then writes the waiting rows to the table in
// the order of closing, so a spool is not in the table until that call. spool_discard works the
// other way: from a name it erases the row and deletes the file. The packed struct is the stored
// record, which the dictionary definition describes field by field.
struct spool_queue_row {  // 102 bytes
  char spool_name[41];
  char paper[11];
  char title[31];
  char state[2];  // "R" released for printing, "H" held
  char module[3];
  std::int32_t pages;
  std::int16_t copies;
  std::int16_t page_length;
  char reserved[6];
};
#pragma pack(pop)
// The texts take 41 + 11 + 31 + 2 + 3 = 88 bytes, the numbers 8 and the reserve 6.
static_assert(sizeof(spool_queue_row) == 102);

dictionary::TableDefinition spool_queue_table(const char* name, const char* file) {
  using R = spool_queue_row;
  dictionary::TableDefinition d{-1, name, file, "", "Spool queue", 'S', sizeof(R),
                                {DICTIONARY_FIELD("spool_name", 1, R, spool_name),
                                 DICTIONARY_FIELD("paper", 1, R, paper), DICTIONARY_FIELD("title", 1, R, title),
                                 DICTIONARY_FIELD("state", 1, R, state), DICTIONARY_FIELD("module", 1, R, module),
                                 DICTIONARY_FIELD("pages", 3, R, pages), DICTIONARY_FIELD("copies", 51, R, copies),
                                 DICTIONARY_FIELD("page_length", 51, R, page_length)},
                                {{std::string(name) + "_key", {"spool_name"}, true}}, {}};
  // Goes with spool_queue_put and the key in spool_discard, which both fill the name with blanks
  // to 40 characters.
  d.blank_padded_keys = true;
  return d;
}

// Both tables have the same row layout; only the table name, its file and the index name built
// from it differ.
const dictionary::Registration spool_queue_single(spool_queue_table("spoolq", "spoolq.m"));
const dictionary::Registration spool_queue_multi(spool_queue_table("spoolqm", "spool.q"));

// Fills the column with blanks to N - 1 characters and a NUL, and cuts longer text: in the 3-byte
// module column "A" becomes "A ". Null gives all blanks.
template <std::size_t N>
void spool_queue_put(char (&column)[N], const char* text) {
  std::snprintf(column, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), text ? text : "");
}

// The queue table of the spool directory, made when missing.
int spool_queue_open() {
  const bool multi = Get_multico() != 0;
  const std::string path = spool_directory() + "/" + Get_sqfname();
  int handle = dbi_open(path.c_str(), 2, 0, 0);
  // Only a missing table is created; another open error goes back to the caller unchanged.
  if (handle == dbstatus::missing) {
    if (const int made = dictionary::create_table(multi ? "spoolqm" : "spoolq", path.c_str()); made < 0) return made;
    handle = dbi_open(path.c_str(), 2, 0, 0);
  }
  return handle;
}

// The spools closed and not yet listed in the queue.
std::vector<spool_queue_row>& spool_queue_waiting() {
  static std::vector<spool_queue_row> waiting;
  return waiting;
}

// Keeps the path that spool_discard deletes inside the spool directory.
bool spool_queue_plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

const char* Get_sqfname() { return Get_multico() ? "spool.q" : "spoolq.m"; }

std::string sp_getname(int number) {
  const std::string path = spool_path(number);
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

sp_handle* sp_open(const char* paper, const char* title) {
  auto* spool = new sp_handle;
  if (spoolopn(0, title, &spool->file, &spool->number, "") != 0 || !spool->file) {
    delete spool;
    return nullptr;
  }
  spool->paper = paper ? paper : "";
  spool->title = title ? title : "";
  // An empty paper name is refused here, but the spool stays open and its row gets a blank paper.
  sp_setpr(spool->file, spool->paper.c_str());
  return spool;
}

void sp_init(sp_handle*, sp_control& control) { control = sp_control{}; }

void printblk(sp_handle* spool, int lines) {
  for (int i = 0; i < lines; ++i) std::fputc('\n', spool->file);
}

// The count is of form feeds, so text printed after the last one adds no page.
void printpg(sp_handle* spool) {
  std::fputc('\f', spool->file);
  ++spool->pages;
}

int sp_close(sp_handle* spool, const sp_control& control) {
  // The row is filled before the close because the name and texts come from the handle, which is
  // freed below even when the close fails.
  const std::string name = sp_getname(spool->number);
  spool_queue_row row{};
  spool_queue_put(row.spool_name, name.c_str());
  spool_queue_put(row.paper, spool->paper.c_str());
  spool_queue_put(row.title, spool->title.c_str());
  spool_queue_put(row.state, control.flags & sp_released ? "R" : "H");
  spool_queue_put(row.module, Get_module());
  row.pages = spool->pages;
  row.copies = control.copies;
  row.page_length = control.page_length;
  const int closed = spoolcl(spool->file, spool->number);
  delete spool;
  if (closed != 0) return dbstatus::error;
  spool_queue_waiting().push_back(row);
  return 0;
}

int awakensp(int, const char* queue_file, int) {
  auto& waiting = spool_queue_waiting();
  if (waiting.empty()) return 0;
  // Tested only when something waits: with an empty list even a wrong queue name returns 0.
  if (!queue_file || std::strcmp(queue_file, Get_sqfname()) != 0) return dbstatus::error;
  const int handle = spool_queue_open();
  if (handle < 0) return handle;
  int status = 0;
  while (!waiting.empty() && status >= 0) {
    status = dbi_write(handle, &waiting.front(), sizeof waiting.front(), 0);
    // A row leaves the list only once written. If the second of three fails, two stay for the next
    // call.
    if (status >= 0) waiting.erase(waiting.begin());
  }
  dbi_close(handle, 0);
  return status < 0 ? status : 0;
}

int spool_discard(const char* name) {
  const int handle = spool_queue_open();
  if (handle < 0) return handle;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-40.40s", name);
  spool_queue_row row{};
  int status = dbi_read(handle, 1, key, 1, 1, &row, sizeof row);
  if (status >= 0) status = dbi_erase(handle, 0);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
  if (status < 0) return status;
  std::string file(row.spool_name, strnlen(row.spool_name, sizeof row.spool_name));
  // With a name of blanks only, find_last_not_of gives npos, npos + 1 is 0 and the whole string
  // goes; the empty name is then refused.
  file.erase(file.find_last_not_of(' ') + 1);
  if (!spool_queue_plain_name(file)) return dbstatus::error;
  const std::string path = spool_directory() + "/" + file;
  return ::unlink(path.c_str()) == 0 ? 0 : dbstatus::error;
}
