// The subcontract flags of a route's sub-records (wsscrx.m): deleted with
// their route, copied to a new key, and copied with the route's
// subcontract details when the whole route is copied.
#pragma once

#include <cstddef>

// Deletes the row of exactly that key (its first 31 characters) when there
// is one; false when it could not be deleted.
bool scrx_delete(const char* key);
// Deletes every row whose first length characters are the key's; false,
// deleting nothing, when one could not be deleted. With follow set, a row
// of kind "C" or "M" takes the route detail record it points to with it.
bool scrx_delete_route(const char* key, std::size_t length, bool follow = false);

// The route detail record a cross reference points to, by its key (the
// kind letter at offset 26: "D", "M" or "T"), read into record (at least
// 110 bytes): 1 found, 0 not, with the status -2 also when the key names no
// kind of record. ws_record_erase erases the record it last read: 1, or 0
// with the status.
int ws_record_read(const char* key, int lock, void* record);
int ws_record_erase();
// Writes a copy of the row of the key under the new key (31 characters); a
// missing row is left be. False when the copy could not be written.
bool scrx_copy(const char* key, const char* new_key);

// Copies every subcontract detail (wsscrd.m) and flag row (wsscrx.m) of the
// route to the new route, each keeping its operation part; both tables are
// closed after. True when every copy was written (all of them stand or
// fall together).
bool sc_route_copy(const char* route_key, const char* new_route_key);
