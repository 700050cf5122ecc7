// Legal-paper record reads, writes, deletes and unlocks by record type, and
// the stored document details of an order header.
#include "src/common/upper_calls.h"
#include "src/tax/legal_paper/legal_paper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/datafile/directory/table_directory.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/locked_reads.h"

namespace {

constexpr int kFirstType = lp_record::customer;
constexpr int kLastType = lp_record::purchase_commitment;

// Table of each record type, from type 1.
constexpr int kFileOfType[] = {slcustl_file, cetaxop_file, opservl_file, stockl_file, soheadl_file, sodetl_file,
                               cestate_file, opheadl_file, opdetl_file, plsuppl_file, ceopcod_file, poservl_file,
                               poheadl_file, podetl_file, poinvhl_file, poinvdl_file, ponlcol_file};
static_assert(sizeof kFileOfType / sizeof kFileOfType[0] == kLastType);
constexpr std::size_t kRowOfType[] = {sizeof(slcustl_rec), sizeof(cetaxop_rec), sizeof(servl_rec),
                                      sizeof(stockl_rec),  sizeof(soheadl_rec), sizeof(sodetl_rec),
                                      sizeof(cestate_rec), sizeof(opheadl_rec), sizeof(opdetl_rec),
                                      sizeof(plsuppl_rec), sizeof(ceopcod_rec), sizeof(servl_rec),
                                      poheadl_size,        podetl_size,         poinvhl_size,
                                      poinvdl_size,        ponlcol_size};
static_assert(sizeof kRowOfType / sizeof kRowOfType[0] == kLastType);

// The longest row of the seventeen tables, for the scratch read of a rewrite.
constexpr std::size_t kLongestRow = sizeof(opheadl_rec);
constexpr std::size_t kKeyWidth = 120;

int instance_of_slot(int slot) {
  switch (slot) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return slot;
  }
}

// The instance a write or rewrite goes through: the slot's own, unless the
// data-file layer opens that one for reading only (slot 0), when the update
// instance of slot 1 takes it; through the reading instance it could never
// be made.
int writing_instance(int slot) {
  const int instance = instance_of_slot(slot);
  return InstanceOpenMode(instance) == 0 ? instance_of_slot(1) : instance;
}

// The table of the record type, or -1 after "unknown_rec_type".
int file_of_type(int record_type) {
  if (record_type < kFirstType || record_type > kLastType) {
    fpopmsg("unknown_rec_type", 0);
    return -1;
  }
  return kFileOfType[record_type - kFirstType];
}

int status_result() { return *Geterrcode() == 0 ? -1 : 0; }

std::string legal_paper_row_name(int file) { return std::string("legal-paper row of ") + FileName(file); }

// A write, rewrite or deletion tried and not made fails the document in
// hand, so that it is not stored without the row; the status stays.
void made_or_failed(bool done, int file) { row_changed(file_status(done), legal_paper_row_name(file).c_str()); }

// The key at the start of a row of the type as a key buffer.
void row_key(char (&out)[kKeyWidth + 1], const void* row, int record_type) {
  const std::size_t length = std::min(kKeyWidth, kRowOfType[record_type - kFirstType]);
  std::memcpy(out, row, length);
  out[length] = '\0';
}

// Clears the flags word that the row's type keeps; the rows of other types
// have none.
void clear_flags(void* record, int record_type) {
  const std::int32_t zero = 0;
  if (record_type == lp_record::order_header)
    std::memcpy(static_cast<char*>(record) + offsetof(opheadl_rec, lp_flags), &zero, sizeof zero);
  else if (record_type == lp_record::order_line)
    std::memcpy(static_cast<char*>(record) + offsetof(opdetl_rec, lp_line_flags), &zero, sizeof zero);
}

// Runs the operation while legal paper is on and the type is known; with
// legal paper off the status code found on entry is put back.
template <typename Operation>
int with_table(int record_type, Operation operation) {
  const int saved_status = *Geterrcode();
  if (LegalPaperMode() == 0) {
    *Geterrcode() = saved_status;
    return 0;
  }
  const int file = file_of_type(record_type);
  if (file < 0) return 0;
  return operation(file);
}

}  // namespace

int lp_read(int mode, int slot, char* key, int lock, void* record, int record_type) {
  return with_table(record_type, [&](int file) {
    const char* letter = mode == 1 ? "D" : mode == 2 ? "N" : mode == 3 ? "P" : nullptr;
    if (!letter) return status_result();
    return FileRead(file, instance_of_slot(slot), letter, 1, key, lock, record, 0) ? -1 : 0;
  });
}

int lp_write(int operation, int slot, void* record, int record_type) {
  return with_table(record_type, [&](int file) {
    if (operation != lp_write_new && operation != lp_write_rewrite) return status_result();
    clear_flags(record, record_type);
    const int instance = writing_instance(slot);
    if (operation == lp_write_new) {
      const bool written = FileWrite(file, instance, record, 0) != 0;
      made_or_failed(written, file);
      return written ? -1 : 0;
    }
    char key[kKeyWidth + 1];
    row_key(key, record, record_type);
    char scratch[kLongestRow];
    // Another user's hold on the row is waited out up to the run's
    // lock-wait bound; one held past it fails the document in hand.
    if (FileReadLockedRetrying(file, instance, 1, key, scratch)) {
      const bool rewritten = FileRewrite(file, instance, record) != 0;
      const int status = *Geterrcode();
      // A rewrite releases the lock it took; one that failed must not keep it.
      if (!rewritten) FileUnlock(file, instance);
      lp_unlock(1, record_type);
      *Geterrcode() = status;
      made_or_failed(rewritten, file);
    } else {
      // A row that is not there is written nothing, and is no failure.
      row_read(*Geterrcode(), legal_paper_row_name(file).c_str());
    }
    return status_result();
  });
}

int lp_delete(int slot, const char* key, int record_type) {
  return with_table(record_type, [&](int file) {
    const int instance = instance_of_slot(slot);
    if (key && key[0] != '\0') {
      char position[kKeyWidth + 1];
      std::snprintf(position, sizeof position, "%s", key);
      if (!FileRead(file, instance, "D", 1, position, 0, nullptr, 0)) {
        row_read(*Geterrcode(), legal_paper_row_name(file).c_str());
        return 0;
      }
    }
    const int result = FileDelete(file, instance) ? -1 : 0;
    made_or_failed(result != 0, file);
    if (result && record_type == lp_record::stock_item) {
      FileClose(file, instance);
      *Geterrcode() = 0;
    }
    return result;
  });
}

int lp_unlock(int slot, int record_type) {
  return with_table(record_type, [&](int file) {
    *Geterrcode() = FileUnlock(file, instance_of_slot(slot));
    return status_result();
  });
}

bool legal_paper_done(int result) {
  return result == -1 || LegalPaperMode() == 0 || *Geterrcode() == dbstatus::missing;
}

namespace {

// Reads the stored row of the order header into *row (exact, slot 1, no lock).
int read_header_row(const ophead_rec* header, opheadl_rec* row) {
  char key[kKeyWidth + 1];
  std::snprintf(key, sizeof key, "%-10.10s", header->order_no);
  return lp_read(1, 1, key, 0, row, lp_record::order_header);
}

}  // namespace

int lp_order_header_update(const ophead_rec* header, const opheadl_rec* source) {
  opheadl_rec row{};
  if (!read_header_row(header, &row)) return 0;
  lp_copy_set1(&row, source);
  row.icms_rate = source->icms_rate;
  row.icms_disc_rate = source->icms_disc_rate;
  row.icms_tax_tot = source->icms_tax_tot;
  row.icms_disc_tot = source->icms_disc_tot;
  row.ipi_tax_tot = source->ipi_tax_tot;
  row.update_mark = 0;
  return lp_write(lp_write_rewrite, 1, &row, lp_record::order_header);
}

int lp_order_header_reset(const ophead_rec* header, opheadl_rec* copy) {
  opheadl_rec row{};
  if (!read_header_row(header, &row)) return 0;
  *copy = row;
  lp_set2_into_set1(&row);
  row.icms_rate = row.icms_disc_rate = row.icms_tax_tot = row.icms_disc_tot = row.ipi_tax_tot = 0;
  row.update_mark = 1;
  // A header whose second set could not be written is not reset: the caller
  // prints no second note with the first set's codes.
  return lp_write(lp_write_rewrite, 1, &row, lp_record::order_header) == -1 ? -1 : 0;
}

namespace {

// The document fields that set 1 and set 2 both hold: set 1's place, set
// 2's place and the width.
struct SetField {
  std::size_t set1;
  std::size_t set2;
  std::size_t width;
};
#define LP_SET_FIELD(field) \
  SetField { offsetof(opheadl_rec, field), offsetof(opheadl_rec, lp2_##field), sizeof(opheadl_rec::field) }
constexpr SetField kSetFields[] = {
    LP_SET_FIELD(transit_code), LP_SET_FIELD(use_code),     LP_SET_FIELD(doc_type),
    LP_SET_FIELD(doc_layout),   LP_SET_FIELD(surcharge),    LP_SET_FIELD(mode_of_tran),
    LP_SET_FIELD(hour_of_ship), LP_SET_FIELD(min_of_ship),  LP_SET_FIELD(vehicle_state),
    LP_SET_FIELD(comments),     LP_SET_FIELD(label_name),   LP_SET_FIELD(label_no),
};
#undef LP_SET_FIELD

}  // namespace

void lp_copy_set1(opheadl_rec* to, const opheadl_rec* from) {
  for (const SetField& field : kSetFields)
    std::memcpy(reinterpret_cast<char*>(to) + field.set1, reinterpret_cast<const char*>(from) + field.set1,
                field.width);
}

void lp_set2_into_set1(opheadl_rec* row) {
  char* bytes = reinterpret_cast<char*>(row);
  for (const SetField& field : kSetFields) std::memcpy(bytes + field.set1, bytes + field.set2, field.width);
}

namespace {
constexpr int kKeptBasisBits = 0x38;
}

int lp_basis_1(int flags) { return (flags & kKeptBasisBits) | 1; }
int lp_basis_2(int flags) { return (flags & kKeptBasisBits) | 2; }
int lp_basis_4(int flags) { return (flags & kKeptBasisBits) | 4; }

namespace {
// The shared libraries' line values read legal-paper records through this call.
[[maybe_unused]] const bool lp_read_provided_to_common = common_upper_calls().lp_read.provide(lp_read);
}  // namespace
