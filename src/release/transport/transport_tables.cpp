// Dictionary definitions of the transport-planning tables.
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int transport_tables_text = 1, int32 = 3, real = 5;

}  // namespace

const dictionary::TableDefinition opordtp_definition{
    opordtp_file,
    "opordtp",
    "opordtp.m",
    "OPFILESDD",
    "Transport Plans of Orders and Lines",
    'S',
    static_cast<int>(sizeof(opordtp_rec)),
    {{"key", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, key)), 14},
     {"batch", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, batch)), 12},
     {"priority", int32, static_cast<int>(offsetof(opordtp_rec, priority)), 4},
     {"bookin_time", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, bookin_time)), 6},
     {"vehicle_type", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, vehicle_type)), 6},
     {"banned_types", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, banned_types)), 90},
     {"plan_zone", transport_tables_text, static_cast<int>(offsetof(opordtp_rec, plan_zone)), 11}},
    {{"opordtp_key", {"key"}, true}},
    {}};

const dictionary::TableDefinition optrnsd_definition{
    optrnsd_file,
    "optrnsd",
    "optrnsd.m",
    "OPFILESDD",
    "Transport Details of Orders and Lines",
    'S',
    static_cast<int>(sizeof(optrnsd_rec)),
    {{"key", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, key)), 14},
     {"planning_level", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, planning_level)), 2},
     {"batch_load_drop", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, batch_load_drop)), 19},
     {"action", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, action)), 2},
     {"arrival_day", int32, static_cast<int>(offsetof(optrnsd_rec, arrival_day)), 4},
     {"arrival_time", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, arrival_time)), 6},
     {"type_names", transport_tables_text, static_cast<int>(offsetof(optrnsd_rec, type_names)), 400},
     {"quantities", real, static_cast<int>(offsetof(optrnsd_rec, quantities)), 200}},
    {{"optrnsd_key", {"key"}, true}, {"optrnsd_batch", {"batch_load_drop"}, false}},
    {}};

const dictionary::TableDefinition tpexpb_definition{
    tpexpb_file,
    "tpexpb",
    "tpexpb.m",
    "OPFILESDD",
    "Transport Planning Batches",
    'S',
    static_cast<int>(sizeof(tpexpb_rec)),
    {{"batch", transport_tables_text, static_cast<int>(offsetof(tpexpb_rec, batch)), 8},
     {"description", transport_tables_text, static_cast<int>(offsetof(tpexpb_rec, description)), 41},
     {"plan_day", int32, static_cast<int>(offsetof(tpexpb_rec, plan_day)), 4},
     {"plan_weekday", int32, static_cast<int>(offsetof(tpexpb_rec, plan_weekday)), 4},
     {"status", transport_tables_text, static_cast<int>(offsetof(tpexpb_rec, status)), 2}},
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
    {{"key", transport_tables_text, static_cast<int>(offsetof(opldhd_rec, key)), 16},
     {"status", transport_tables_text, static_cast<int>(offsetof(opldhd_rec, status)), 2}},
    {{"opldhd_key", {"key"}, true}},
    {}};

const dictionary::TableDefinition opforbid_definition{
    opforbid_file,
    "opforbid",
    "opforbid.m",
    "OPFILESDD",
    "Closed Periods of Delivery Calendars",
    'S',
    static_cast<int>(sizeof(opforbid_rec)),
    {{"key", transport_tables_text, static_cast<int>(offsetof(opforbid_rec, key)), 5},
     {"from_dates", transport_tables_text, static_cast<int>(offsetof(opforbid_rec, from_dates)), 90},
     {"to_dates", transport_tables_text, static_cast<int>(offsetof(opforbid_rec, to_dates)), 90}},
    {{"opforbid_key", {"key"}, true}},
    {}};

static const dictionary::Registration opordtp_registration(opordtp_definition);
static const dictionary::Registration optrnsd_registration(optrnsd_definition);
static const dictionary::Registration tpexpb_registration(tpexpb_definition);
static const dictionary::Registration opldhd_registration(opldhd_definition);
static const dictionary::Registration opforbid_registration(opforbid_definition);
