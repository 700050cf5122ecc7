// The run-wide audit switches and the enclosing audit references.
#include "src/datafile/audit/audit_switches.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "src/datafile/directory/filedef.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/xalloc.h"

namespace {

#pragma pack(push, 1)
// Keeps two on/off switches for the run and, per table or for the run as a whole, one heap block
// with the open enclosing reference and its sub-notes flag. A null pointer means that none is
// open, so SetSuperAuditRef has to come before SetSubAuditNotes, which otherwise does nothing.
struct SuperReference {  // 17 bytes
  char reference[13];
  std::int32_t sub_notes;
};
#pragma pack(pop)
static_assert(sizeof(SuperReference) == 17);

// Plain flags, not counters: one Off ends any number of Ons.
int suppressed = 0;
int dummy = 0;
char* run_reference = nullptr;

// Where the reference of a table, or of the run for -1, is kept.
char*& kept(int file) {
  if (file == -1) return run_reference;
  CheckFileNo(file, "SuperAuditRef");
  return filedef_state[file].super_audit_ref;
}

SuperReference* slot(int file) { return reinterpret_cast<SuperReference*>(kept(file)); }

}  // namespace

void AuditSuppressOn() { suppressed = 1; }
void AuditSuppressOff() { suppressed = 0; }
int AuditSuppressed() { return suppressed; }

void AuditDummyOn() { dummy = 1; }
void AuditDummyOff() { dummy = 0; }
int AuditDummy() { return dummy; }

void SetSuperAuditRef(int file, const char* reference) {
  char*& block = kept(file);
  if (reference == nullptr) {
    std::free(block);
    block = nullptr;
    return;
  }
  if (block == nullptr)
    block = static_cast<char*>(xalloc(1, sizeof(SuperReference), "SetSuperAuditRef"));
  SuperReference* open = slot(file);
  // Reopening reuses the block, so clearing it drops the old sub-notes flag and leaves byte 13 as
  // the terminator after the 12 copied.
  std::memset(open, 0, sizeof *open);
  std::strncpy(open->reference, reference, 12);
}

// The pointer leads into the kept block and is dead once the reference is closed.
const char* SuperAuditRef(int file) {
  const SuperReference* open = slot(file);
  return open ? open->reference : nullptr;
}

void SetSubAuditNotes(int file, int flag) {
  if (SuperReference* open = slot(file)) open->sub_notes = flag;
}

int SubAuditNotes(int file) {
  const SuperReference* open = slot(file);
  return open != nullptr && open->sub_notes ? 1 : 0;
}
