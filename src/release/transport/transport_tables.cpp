// Dictionary definitions of the transport-planning tables.
#include "src/release/transport/transport_tables.h"

namespace {

// Describes five transport-planning tables to the dictionary, column by column, and registers the
// descriptions as the program starts. Offsets and lengths come from the packed row structs, so a
// changed member moves its column with it, and the row length follows sizeof. The order of an
// index list matters: programs ask for an index by its number, counted from 1 in the order listed.
constexpr int transport_tables_text = 1, int32 = 3, real = 5;

}  // namespace

// The key column is declared by hand with 14 characters, ten of order number and four of line
// number, while the struct keeps 16 bytes for it; batch therefore starts at offset 16.
const dictionary::TableDefinition opordtp_definition{
    opordtp_file,
    "opordtp",
    "opordtp.m",
    "OPFILESDD",
    "Transport Plans of Orders and Lines",
    'S',
    static_cast<int>(sizeof(opordtp_rec)),
    {{"key", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, key)), 14},
     DICTIONARY_FIELD("batch", transport_tables_text, opordtp_rec, batch),
     DICTIONARY_FIELD("priority", int32, opordtp_rec, priority),
     DICTIONARY_FIELD("bookin_time", transport_tables_text, opordtp_rec, bookin_time),
     DICTIONARY_FIELD("vehicle_type", transport_tables_text, opordtp_rec, vehicle_type),
     DICTIONARY_FIELD("banned_types", transport_tables_text, opordtp_rec, banned_types),
     DICTIONARY_FIELD("plan_zone", transport_tables_text, opordtp_rec, plan_zone)},
    {{"opordtp_key", {"key"}, true}},
    {}};

// Index 2 begins with the batch and then the load, so the details of one batch lie next to each
// other in it.
const dictionary::TableDefinition optrnsd_definition{
    optrnsd_file,
    "optrnsd",
    "optrnsd.m",
    "OPFILESDD",
    "Transport Details of Orders and Lines",
    'S',
    static_cast<int>(sizeof(optrnsd_rec)),
    {{"key", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, key)), 14},
     DICTIONARY_FIELD("planning_level", transport_tables_text, optrnsd_rec, planning_level),
     DICTIONARY_FIELD_CHARS("batch_load_drop", transport_tables_text, optrnsd_rec, batch_load_drop),
     DICTIONARY_FIELD("action", transport_tables_text, optrnsd_rec, action),
     DICTIONARY_FIELD("arrival_day", int32, optrnsd_rec, arrival_day),
     DICTIONARY_FIELD("arrival_time", transport_tables_text, optrnsd_rec, arrival_time),
     DICTIONARY_FIELD("type_names", transport_tables_text, optrnsd_rec, type_names),
     DICTIONARY_FIELD("quantities", real, optrnsd_rec, quantities)},
    {{"optrnsd_key", {"key"}, true}, {"optrnsd_batch", {"batch_load_drop"}, false}},
    {}};

// The 43 bytes of unused_50 have no column, so plan_day starts at offset 93 (9 + 41 + 43) although
// it follows description in the list.
const dictionary::TableDefinition tpexpb_definition{
    tpexpb_file,
    "tpexpb",
    "tpexpb.m",
    "OPFILESDD",
    "Transport Planning Batches",
    'S',
    static_cast<int>(sizeof(tpexpb_rec)),
    {DICTIONARY_FIELD_CHARS("batch", transport_tables_text, tpexpb_rec, batch),
     DICTIONARY_FIELD("description", transport_tables_text, tpexpb_rec, description),
     DICTIONARY_FIELD("plan_day", int32, tpexpb_rec, plan_day),
     DICTIONARY_FIELD("plan_weekday", int32, tpexpb_rec, plan_weekday),
     DICTIONARY_FIELD("status", transport_tables_text, tpexpb_rec, status)},
    {{"tpexpb_key", {"batch"}, true}},
    {}};

const dictionary::TableDefinition opldhd_definition{
    opldhd_file,
    "opldhd",
    "opldhd.m",
    "OPFILESDD",
    "Transport Load Headers",
    'S',
    static_cast<int>(sizeof(opldhd_rec)),
    {DICTIONARY_FIELD_CHARS("key", transport_tables_text, opldhd_rec, key),
     DICTIONARY_FIELD("status", transport_tables_text, opldhd_rec, status)},
    {{"opldhd_key", {"key"}, true}},
    {}};

// from_dates starts at 35, after 6 bytes of key and 29 that have no column, and to_dates 90 bytes
// later: ten entries of nine characters.
const dictionary::TableDefinition opforbid_definition{
    opforbid_file,
    "opforbid",
    "opforbid.m",
    "OPFILESDD",
    "Closed Periods of Delivery Calendars",
    'S',
    static_cast<int>(sizeof(opforbid_rec)),
    {DICTIONARY_FIELD_CHARS("key", transport_tables_text, opforbid_rec, key),
     DICTIONARY_FIELD("from_dates", transport_tables_text, opforbid_rec, from_dates),
     DICTIONARY_FIELD("to_dates", transport_tables_text, opforbid_rec, to_dates)},
    {{"opforbid_key", {"key"}, true}},
    {}};

// The registrations stand below the definitions because such objects of one source file are
// initialised in the order written; one placed higher could be handed a definition not yet built.
static const dictionary::Registration opordtp_registration(opordtp_definition);
static const dictionary::Registration optrnsd_registration(optrnsd_definition);
static const dictionary::Registration tpexpb_registration(tpexpb_definition);
static const dictionary::Registration opldhd_registration(opldhd_definition);
static const dictionary::Registration opforbid_registration(opforbid_definition);
