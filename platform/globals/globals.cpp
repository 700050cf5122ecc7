// The shared state block and its getters.
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Holds the process-wide state in one block that is built on first use and then lives until the
// program ends. The getters hand out addresses inside it, so callers read and write the same
// storage directly and a change is seen by everyone at once. appstate_save and appstate_restore
// copy the application's part to and from a flat buffer, leaving status codes, scratch texts,
// dates and paths alone.
struct SharedState {
  int errcode = 0;
  int fnkey = 0;
  int gotkey = 0;
  int fieldnum = 0;
  int printerr = 0;
  int bkgflag = 0;
  bool attended = false;
  int setapp_n = 0;
  char str[SCRATCH_TEXT_SIZE] = {};
  char st2[SCRATCH_TEXT_SIZE] = {};
  char syrec[SYSREC_SIZE] = {};
  char sysdate[12] = {};
  char systime[12] = {};
  char syspdate[16] = {};
  char appid[32] = {};
  char module[10] = {};
  char useform[32] = {};
  char language[12] = {};
  char timfmt[10] = ":99";
  char datfmt[10] = "D8";
  char strfmt[10] = "";
  char numfmt[10] = "";
  char wdname[16] = {};
  char mdpath[PATH_TEXT_SIZE] = {};
  char wdpath[PATH_TEXT_SIZE] = {};
  char ugroup[16] = {};
  char brskey[121] = {};

  // Runs once, when the block is first reached, so later changes to these environment variables
  // have no effect on the stored texts.
  SharedState() {
    const char* md = std::getenv("CYCLOR_MDPATH");
    std::snprintf(mdpath, sizeof mdpath, "%s", md && *md ? md : ".");
    const char* wd = std::getenv("CYCLOR_WDPATH");
    // The work directory falls back to the master directory, which is why mdpath must be filled
    // first. With neither variable set, both are ".".
    std::snprintf(wdpath, sizeof wdpath, "%s", wd && *wd ? wd : mdpath);
    const char* co = std::getenv("CYCLOR_COMPANY");
    if (co) std::snprintf(wdname, sizeof wdname, "%s", co);
  }
};

SharedState& globals_state() {
  // A local static is constructed at the first call, so initializers in other source files can use
  // the getters whatever order they run in.
  static SharedState s;
  return s;
}

void globals_put_text(char* buffer, std::size_t offset, std::size_t size, const char* text) {
  // Clearing the whole field first leaves no remains of a longer earlier text, and it supplies the
  // end byte. A 10-byte field takes at most 9 characters.
  std::memset(buffer + offset, 0, size);
  std::memcpy(buffer + offset, text, strnlen(text, size - 1));
}

void globals_get_text(char* dest, std::size_t dest_size, const char* buffer, std::size_t offset,
              std::size_t size) {
  // The search stays inside the field, so a field without an end byte does not draw in its
  // neighbour. The destination needs at least one byte for its own.
  std::size_t n = strnlen(buffer + offset, size);
  if (n >= dest_size) n = dest_size - 1;
  std::memcpy(dest, buffer + offset, n);
  dest[n] = '\0';
}

}  // namespace

double D0 = 0.0;
// The four digits are a minimum with leading zeros: 12 and 3 give "00120003", while a number of
// five digits would make the text longer.
const char wkformat[] = "%04d%04d";

const char dbtablename[] = "dbtable.m";
const char dbcolumnname[] = "dbcolumn.m";
const char dbkeyname[] = "dbkey.m";
const char dbjoinname[] = "dbjoin.m";

// This and the getters like it return the address of the live field, not a copy. The pointer stays
// valid for the whole run, but what it points to changes with the next writer.
int* Geterrcode() { return &globals_state().errcode; }
int* Getfnkey() { return &globals_state().fnkey; }
int* Getgotkey() { return &globals_state().gotkey; }
int* Getfieldnum() { return &globals_state().fieldnum; }
int* Getprinterr() { return &globals_state().printerr; }
int* Get_bkgflag() { return &globals_state().bkgflag; }
bool run_attended() { return globals_state().attended; }
void set_run_attended(bool attended) { globals_state().attended = attended; }
char* Getbrsptr() { return globals_state().brskey; }
int* Get_setapp_n() { return &globals_state().setapp_n; }
char* Get_str() { return globals_state().str; }
char* Get_st2() { return globals_state().st2; }
char* Getsyrec() { return globals_state().syrec; }
char* Getsysdate() { return globals_state().sysdate; }
char* Getsystime() { return globals_state().systime; }
char* Getsyspdate() { return globals_state().syspdate; }
char* Getc_appid() { return globals_state().appid; }
char* Get_module() { return globals_state().module; }
char* Get_useform() { return globals_state().useform; }
char* Get_timfmt() { return globals_state().timfmt; }
char* Get_datfmt() { return globals_state().datfmt; }
char* Get_strfmt() { return globals_state().strfmt; }
char* Get_numfmt() { return globals_state().numfmt; }
char* Get_language() { return globals_state().language; }
char* Get_wdname() { return globals_state().wdname; }
char* Get_mdpath() { return globals_state().mdpath; }
char* Get_wdpath() { return globals_state().wdpath; }
char* Get_ugroup() { return globals_state().ugroup; }

int Get_testing() {
  const char* t = std::getenv("TESTING");
  // Any text that is not empty switches testing on, even "0". The environment is read at each
  // call, so a change during the run is noticed.
  return t && *t ? 1 : 0;
}

int Get_multico() { return 0; }

void appstate_save(char* buffer) {
  SharedState& s = globals_state();
  // The named fields end at offset 130, so the clear also gives the remaining bytes up to
  // APPSTATE_SIZE a defined value.
  std::memset(buffer, 0, APPSTATE_SIZE);
  globals_put_text(buffer, appstate_offset::module, 10, s.module);
  globals_put_text(buffer, appstate_offset::program, 32, s.appid);
  globals_put_text(buffer, appstate_offset::useform, 32, s.useform);
  // Copied as four bytes through a fixed-size integer, because offset 74 is no multiple of 4 and
  // an int pointer there could be misaligned.
  std::int32_t n = s.setapp_n;
  std::memcpy(buffer + appstate_offset::setapp_n, &n, sizeof n);
  globals_put_text(buffer, appstate_offset::language, 12, s.language);
  globals_put_text(buffer, appstate_offset::strfmt, 10, s.strfmt);
  globals_put_text(buffer, appstate_offset::numfmt, 10, s.numfmt);
  globals_put_text(buffer, appstate_offset::datfmt, 10, s.datfmt);
  globals_put_text(buffer, appstate_offset::timfmt, 10, s.timfmt);
}

void appstate_restore(const char* buffer) {
  SharedState& s = globals_state();
  const char* b = buffer;
  // Offsets and field sizes must mirror appstate_save exactly; changing one side alone would load
  // bytes of a neighbouring field. Texts are overwritten in place, so pointers already obtained
  // from the getters show the restored values.
  globals_get_text(s.module, sizeof s.module, b, appstate_offset::module, 10);
  globals_get_text(s.appid, sizeof s.appid, b, appstate_offset::program, 32);
  globals_get_text(s.useform, sizeof s.useform, b, appstate_offset::useform, 32);
  std::int32_t n = 0;
  std::memcpy(&n, buffer + appstate_offset::setapp_n, sizeof n);
  s.setapp_n = n;
  globals_get_text(s.language, sizeof s.language, b, appstate_offset::language, 12);
  globals_get_text(s.strfmt, sizeof s.strfmt, b, appstate_offset::strfmt, 10);
  globals_get_text(s.numfmt, sizeof s.numfmt, b, appstate_offset::numfmt, 10);
  globals_get_text(s.datfmt, sizeof s.datfmt, b, appstate_offset::datfmt, 10);
  globals_get_text(s.timfmt, sizeof s.timfmt, b, appstate_offset::timfmt, 10);
}

const char* status_name(int status) {
  switch (status) {
    case dbstatus::missing: return "MISSING";
    case dbstatus::duplicate: return "DUPLICATE";
    case dbstatus::end_of_file: return "ENDFILE";
    case dbstatus::table_held: return "FLOCKED";
    case dbstatus::locked: return "LOCKED";
    case dbstatus::damaged: return "DAMAGED";
    // Codes with a case of their own are matched before the sign counts; only the rest are split
    // into "NOERROR" for zero and above and "ERROR" below.
    default: return status >= 0 ? "NOERROR" : "ERROR";
  }
}
