// The tables of fixed-asset templates made from order lines: the link rows
// opdettp.m (an order line and one of its templates), the template rows of
// fatemp.m and the default templates of fadeftp.m, as far as the order lines
// use them.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"
#include "src/assets/fixed_assets/fa_template_row.h"

inline constexpr int opdettp_file = 632;
inline constexpr int fadeftp_file = 595;
// The line extension that holds a line's template flag and count.
inline constexpr int opdetfa_file = 633;

inline constexpr std::size_t fa_line_key_length = 14;     // "%-10.10s%4d"

#pragma pack(push, 1)
// Key 1 is the line key followed by the template number, so the rows of one
// line are read in order from its line key.
struct opdettp_rec {
  char line_key[fa_line_key_length];
  char template_no[fa_template_no_length];
  char end[2];  // NUL and filler
};

// A default template; key 1 is its three codes, each right-aligned in 10
// characters. The fixed-asset subsystem owns the fields after them.
struct fadeftp_rec {
  char codes[30];
  char template_fields[388];
};
#pragma pack(pop)
static_assert(sizeof(fadeftp_rec) == 418);
static_assert(sizeof(opdettp_rec) == 24);
static_assert(offsetof(opdettp_rec, template_no) == 14);

extern const dictionary::TableDefinition opdettp_definition;
extern const dictionary::TableDefinition fadeftp_definition;

// Update instance of the link and template rows.
inline constexpr int fa_update_instance = 2;

// The line's first link row (first true) or the one after the link row last
// read (first false), read without lock; false when the line has no more.
bool fa_link_read(const char* line_key, bool first, opdettp_rec* link);
// After fa_link_read gave false: whether that was the end of the line's
// links rather than a read that failed.
bool fa_links_ended();
// Writes the link row of the line and template on the update instance
// (a write there leaves the position of a walk); false when refused.
bool fa_link_write(const char* line_key, const char* template_no);
// Reads the template with its extension under lock, showing
// "order_temp_locked" (the operator answers) while another user holds it;
// false when it is missing or unreadable, or when the row stayed held past
// the bounded wait (fa_template_row_held).
bool fa_template_read_locked(char* key, fatemp_rec* row, fatempa_xstruct* ext);
class LockWait;
// One turn of the wait for a template or link row another user holds: at a
// terminal with no transaction open "order_temp_locked" with the key and a
// new try; inside a transaction or without an operator a bounded wait that
// asks nothing and, once over, fails the transaction (the message told when
// it has ended). Whether to read again.
bool fa_template_row_held(LockWait& wait, const char* key);
