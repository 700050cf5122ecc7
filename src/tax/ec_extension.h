// Deleting the EC extension row of an entity (customer, supplier, product,
// document header or line) by its kind number.
#pragma once

// Entity kinds of the EC extension tables.
namespace ec_kind {
inline constexpr int customer = 0;
inline constexpr int supplier = 1;
inline constexpr int order_header = 8;
inline constexpr int order_line = 11;
}  // namespace ec_kind

// Deletes the row of the key in the extension table of the kind. With a
// handle given the row is read and erased through it; a supplier (kind 1)
// without a handle is looked up in the named company's table (empty: this
// one); every other kind goes through the table's own handle, whose instance
// is closed afterwards. -1 when a row was deleted, 0 when none was (missing
// row, kind 10 or above 14, or EC trade statistics not in use).
int ec_extension_delete(const char* key, int kind, int handle, int handle_given, const char* company);
