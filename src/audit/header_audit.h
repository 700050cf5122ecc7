// The order-header audit: column-level history of order headers (kind ','
// 44, 1059 bytes, "sop_order_header") and their EC trade extension (kind
// '%' 37, 74 bytes, "sop_header_ec"), written to opaud.m as the programs
// that create, amend and delete them hand over their images. Every entry
// point keeps the caller's status code; a kind other than ',' or '%', or a
// slot outside 0 to 5, does nothing.
#pragma once

inline constexpr int audit_kind_header = ',';     // 44
inline constexpr int audit_kind_ec_header = '%';  // 37

// Keeps the image (read, usually with lock, before a change) in the slot;
// nothing when the status code is negative (the read failed).
void AuditHeaderBefore(int slot, int kind, const void* image);
// Records event "C" for the image of a row just written; nothing when the
// status code is negative (the write failed). The slots stay as they are.
void AuditHeaderCreate(int kind, const void* image);
// Records event "A" for every amend-flagged column whose value differs from
// the slot's image, then keeps the image in the slot.
void AuditHeaderAmend(int slot, int kind, const void* image);
// Records event "D" for the image held in the slot.
void AuditHeaderDelete(int slot, int kind);

// Records one event for the table: for "A" only the columns whose values
// differ between the old and the new image (doubles to 6 decimals, texts
// with case kept).
void AuditHeaderColumns(const char* table_name, const void* old_image, const void* new_image, char event);
