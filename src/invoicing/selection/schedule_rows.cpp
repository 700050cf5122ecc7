// The dictionary definitions of the delivery-schedule tables.
#include "src/invoicing/selection/schedule_rows.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/common/lines/schedule_line_values.h"

namespace {

// The key field is spelled out with its own length because the index takes 15 of the 16 bytes of
// key. The schedule update looks a header up by the first 15 characters of a link row's
// detail_key, so this length must stay in step with that cut.
const dictionary::Registration sohead_definition({
    sohead_file, "sohead", "sohead.m", "SOFILESDD", "Delivery schedule headers", 'S', sizeof(sohead_rec),
    {{"schedule_key", 1, offsetof(sohead_rec, key), sohead_key_length},
     DICTIONARY_FIELD("last_despatch", 1, sohead_rec, last_despatch_date)},
    {{"sohead_key", {"schedule_key"}, true}},
    {}});

// The 18-character key extends the 15-character header key by 3, so one link row's detail_key
// finds both its detail and its header. Offsets come from sodet_rec, so a moved member moves its
// column too.
const dictionary::Registration sodet_definition({
    sodet_file, "sodet", "sodet.m", "SOFILESDD", "Delivery schedule details", 'S', sizeof(sodet_rec),
    {{"detail_key", 1, offsetof(sodet_rec, key), sodet_key_length},
     DICTIONARY_FIELD_CHARS("warehouse", 1, sodet_rec, warehouse),
     DICTIONARY_FIELD("product", 1, sodet_rec, product),
     DICTIONARY_FIELD("description", 1, sodet_rec, description),
     DICTIONARY_FIELD("last_despatch", 1, sodet_rec, last_despatch_date),
     DICTIONARY_FIELD("quantity", 5, sodet_rec, quantity),
     DICTIONARY_FIELD("despatched", 5, sodet_rec, despatched_total),
     DICTIONARY_FIELD("invoiced_value", 5, sodet_rec, invoiced_value_total),
     DICTIONARY_FIELD("last_invoice_qty", 5, sodet_rec, last_invoice_qty),
     DICTIONARY_FIELD("tu_despatched", 5, sodet_rec, tu_despatched_total),
     DICTIONARY_FIELD("last_invoice_tu_qty", 5, sodet_rec, last_invoice_tu_qty)},
    {{"sodet_key", {"detail_key"}, true}},
    {}});

// Index order matters: the schedule update reads by number, and sosdet_order must stay second. One
// order may have several link rows, which that walk steps through, so this key has to admit
// duplicates. It covers 11 of order_no's 12 bytes, matching the blank-padded text written there.
const dictionary::Registration sosdet_definition({
    sosdet_file, "sosdet", "sosdet.m", "SOFILESDD", "Delivery schedule order links", 'S', sizeof(sosdet_rec),
    {DICTIONARY_FIELD("detail_key", 1, sosdet_rec, detail_key),
     DICTIONARY_FIELD("link_ref", 1, sosdet_rec, link_ref),
     DICTIONARY_FIELD("delivery_point", 1, sosdet_rec, delivery_point),
     DICTIONARY_FIELD("status", 1, sosdet_rec, status),
     DICTIONARY_FIELD("invoice_date", 1, sosdet_rec, invoice_date),
     {"order_no", 1, offsetof(sosdet_rec, order_no), sosdet_order_key_length},
     DICTIONARY_FIELD("requested_qty", 5, sosdet_rec, requested_qty),
     DICTIONARY_FIELD("invoiced_tu_qty", 5, sosdet_rec, invoiced_tu_total)},
    {{"sosdet_key", {"detail_key", "link_ref"}, true}, {"sosdet_order", {"order_no"}, false}},
    {}});

}  // namespace
