// The BOM-line work file of the maintenance programs and the copy of a
// route under a new key.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/alternatives/alternative_upkeep.h"
#include "src/mrp/bom_routes/route_subcontract_rows.h"
#include "src/mrp/subcontract/route_cross_refs.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/mrp/works_orders/route_tables.h"

namespace {

// Set by mode 1 of bm_alt_work_file and used again by modes 2 and 0, so one work file is tracked
// at a time.
std::string copies_work_name;
bool copies_work_made = false;
constexpr int copies_source_instance = 3;
constexpr int copies_update_instance = 2;

// False when the row could not be written (its status in the status code).
bool copies_write_work(int handle, char kind, const char* assembly, const bmassd_rec& line, const char* alternative) {
  bm_alt_work_rec row;
  std::memset(&row, 0, sizeof row);
  row.kind = kind;
  // One format fills assembly and line_key, which must adjoin: 22 characters, then the 10 bytes at
  // offset 22 of the line. The closing zero can land just past line_key, so the other fields are
  // written afterwards.
  std::snprintf(row.assembly, sizeof row.assembly + sizeof row.line_key + 1, "%-22.22s%-10.10s", assembly,
                reinterpret_cast<const char*>(&line) + 22);
  std::snprintf(row.component, sizeof row.component, "%-23.23s", line.component);
  std::snprintf(row.line_type, sizeof row.line_type, "%.1s", line.component_type);
  std::snprintf(row.alternative, sizeof row.alternative + 1, "%-22.22s", alternative);
  return AWrite(handle, &row, sizeof row, 0) >= 0;
}

// The rows of a detail table from the key on while they belong to it.
template <typename Visit>
bool copies_each_row(int file, int instance, const char* key22, std::size_t row_bytes, Visit visit) {
  std::vector<char> row(row_bytes);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key22);
  // The first read finds the place, the "N" reads go on from there, and the first row whose
  // leading 22 bytes differ ends the walk. A key without rows counts as success.
  for (bool found = FileReadFrom(file, instance, 1, key, row.data()) != 0;
       found && std::memcmp(row.data(), key22, 22) == 0;
       found = FileRead(file, instance, "N", 1, key, 0, row.data(), 0) != 0)
    if (!visit(row.data())) return false;
  return true;
}

// The detail rows of the old key written under the new one.
bool copies_detail(int source_file, int target_handle, std::size_t row_bytes, const char* old22, const char* new22,
                   bool subcontract_file_of_operations, bool subcontract_file_of_resources) {
  // Rows already under the new key are removed first, so copying over an existing route leaves
  // none of its former lines among the new ones.
  if (!route_detail_clear(target_handle, new22, row_bytes)) return false;
  return copies_each_row(source_file, copies_source_instance, old22, row_bytes, [&](char* row) {
    // The subcontract copies need the old row key after the row has changed, so its 31 bytes are
    // saved first. Only the leading 22 are replaced; the 9 behind them are the same in both keys.
    char old_row_key[32];
    std::memcpy(old_row_key, row, 31);
    old_row_key[31] = '\0';
    std::memcpy(row, new22, 22);
    if (AWrite(target_handle, row, static_cast<int>(row_bytes), 0) < 0) return false;
    if (subcontract_file_of_operations && !scrd_copy(old_row_key, row)) return false;
    return !subcontract_file_of_resources || scrx_copy(old_row_key, row);
  });
}

}  // namespace

// Mode 1 creates, opens and fills the work file, mode 2 opens it once more, and mode 0 closes and
// drops it.
void bm_alt_work_file(int* handle, int mode) {
  if (mode == 1) {
    char name[16];
    std::snprintf(name, sizeof name, "mr%05d.t", uniqueno());
    copies_work_name = std::string(WorkDir()) + name;
    // Key 1 runs on to the alternative key: two alternatives of one assembly
    // may have a line at the same position, and both rows must stand.
    const int created = dbi_create(copies_work_name.c_str(), -1, 84, -1, 1, 0, 82, 34, 22, 0, 0);
    *handle = dbi_open(copies_work_name.c_str(), 1, 1, 1);
    *Geterrcode() = created < 0 ? created : (*handle < 0 ? *handle : 0);
    // Set even when the creation failed, so mode 0 still drops what there is. Mode 0 clears it,
    // which makes a second call do nothing.
    copies_work_made = true;
    // The fill comes after the status code was set, so the status of a failed write is left for
    // the caller.
    if (*handle >= 0) bm_alt_work_fill(*handle);
  } else if (mode == 2) {
    *handle = dbi_open(copies_work_name.c_str(), 1, 1, 1);
    *Geterrcode() = *handle < 0 ? *handle : 0;
  } else if (mode == 0 && copies_work_made) {
    if (*handle >= 0) dbi_close(*handle, 0);
    *handle = -1;
    dbi_drop(copies_work_name.c_str(), 0, 1);
    copies_work_made = false;
  }
}

// Stops at the first row that cannot be written.
void bm_alt_work_fill(int handle) {
  bmassd_rec line;
  char key[121] = {};
  for (const char* mode = "F"; FileRead(bmassd_file, 1, mode, 1, key, 0, &line, 0); mode = "N")
    if (!copies_write_work(handle, 'M', line.bundle_key, line, "")) return;
  std::memset(key, 0, sizeof key);
  // A line of an alternative is written once for each product tied to it: 3 lines and 2 products
  // give 6 rows, and an alternative tied to no product gives none.
  for (const char* mode = "F"; FileRead(bmaltd_file, 1, mode, 1, key, 0, &line, 0); mode = "N") {
    char alternative[23];
    std::snprintf(alternative, sizeof alternative, "%-22.22s", line.bundle_key);
    char xref_key[121];
    std::snprintf(xref_key, sizeof xref_key, "%s", alternative);
    bom_alt_xref_rec xref;
    for (bool found = FileReadFrom(bmaltx_file, 2, 3, xref_key, &xref) != 0;
         found && std::memcmp(xref.alternative_key, alternative, 22) == 0;
         found = FileRead(bmaltx_file, 2, "N", 3, xref_key, 0, &xref, 0) != 0)
      if (!copies_write_work(handle, 'A', xref.finished_key, line, alternative)) return;
  }
}

// Returns 1, or 0 after giving the reason to dbi_failx. Rows written before a failure are not
// taken back here; that is left to the caller's transaction. exists chooses between rewriting and
// adding the header, and is -1 once the header stands.
int route_copy(const char* new_key, const char* old_key, void* header, const void* source_header, int* exists,
               int header_handle, int operation_handle, int e_handle, int m_handle, int t_handle, int master) {
  char new22[23], old22[23];
  std::snprintf(new22, sizeof new22, "%-22.22s", new_key);
  std::snprintf(old22, sizeof old22, "%-22.22s", old_key);
  std::memcpy(header, source_header, sizeof(wsrouth_rec));
  std::memcpy(header, new22, 22);
  const int stored = *exists ? ARewrite(header_handle, header, sizeof(wsrouth_rec), 0)
                             : AWrite(header_handle, header, sizeof(wsrouth_rec), 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", new22);
  // The header is read back under a lock, so the caller's buffer ends with the row as stored.
  if (stored < 0 || ARead(header_handle, readmode::exact, key, 1, lockflag::lock, header, sizeof(wsrouth_rec)) < 0) {
    dbi_failx("the route header could not be copied");
    return 0;
  }
  *exists = -1;
  // The chain below stops at the first failure. The new route's subcontract rows are deleted
  // before copies_detail writes fresh ones; in the other order the deletion would remove the
  // copies.
  const bool subcontracts = UsingDA0553() != 0;
  const bool copied =
      (!subcontracts || scrd_delete_route(new22, 22)) &&
      copies_detail(master ? wsroutd_file : wsaltrd_file, operation_handle, sizeof(wsroutd_rec), old22, new22,
                    subcontracts, false) &&
      copies_detail(master ? wsroute_file : wsaltre_file, e_handle, sizeof(wsroute_rec), old22, new22, false, false) &&
      (!subcontracts || scrx_delete_route(new22, 22)) &&
      copies_detail(master ? wsroutm_file : wsaltrm_file, m_handle, sizeof(wsroutm_rec), old22, new22, false,
                    subcontracts) &&
      copies_detail(master ? wsroutt_file : wsaltrt_file, t_handle, sizeof(wsroutt_rec), old22, new22, false, false);
  // These are closed before the result is tested, so a failed copy releases them as well.
  if (subcontracts) {
    FileClose(wsscrd_file, copies_update_instance);
    FileClose(wsscrx_file, copies_update_instance);
  }
  if (!copied) {
    dbi_failx("the route's detail rows could not be copied");
    return 0;
  }
  return 1;
}
