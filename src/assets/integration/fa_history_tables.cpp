// Dictionary definitions of the asset history, the change audit and the
// capital allowances, the tables the integration writes beside the master.
#include "platform/core/dictionary/dictionary.h"
#include "src/assets/fixed_assets/fa_history_rows.h"

namespace {

using dictionary::Registration;

// Written only: several rows of an asset may share a period.
const Registration fahist_registration({-1,
                                        "fahist",
                                        "fahist.m",
                                        "FAFILESDD",
                                        "Asset history",
                                        'S',
                                        static_cast<int>(sizeof(fahist_rec)),
                                        {DICTIONARY_FIELD("asset_no", 1, fahist_rec, asset_no),
                                         DICTIONARY_FIELD("period_key", 1, fahist_rec, period_key),
                                         DICTIONARY_FIELD("kind", 1, fahist_rec, kind),
                                         DICTIONARY_FIELD("text", 1, fahist_rec, text),
                                         DICTIONARY_FIELD("amount", 5, fahist_rec, amount, 2),
                                         DICTIONARY_FIELD("value", 5, fahist_rec, value, 2)},
                                        {{"fahist_key", {"asset_no", "period_key"}, false}},
                                        {}});

// Both this table and fahist are registered with -1 where facca names a file constant. The false
// on the key lets several rows share an asset number and date, so two changes of one asset on the
// same day both stand. The old and new values are declared like the other text columns, not like
// the amounts of fahist, so a changed amount has to be put into text before it is stored here. The
// row length comes from sizeof and follows the struct.
const Registration faaudc_registration({-1,
                                        "faaudc",
                                        "faaudc.m",
                                        "FAFILESDD",
                                        "Asset change audit",
                                        'S',
                                        static_cast<int>(sizeof(faaudc_rec)),
                                        {DICTIONARY_FIELD("asset_no", 1, faaudc_rec, asset_no),
                                         DICTIONARY_FIELD("date", 1, faaudc_rec, date),
                                         DICTIONARY_FIELD("period", 1, faaudc_rec, period),
                                         DICTIONARY_FIELD("description", 1, faaudc_rec, description),
                                         DICTIONARY_FIELD("change_code", 1, faaudc_rec, change_code),
                                         DICTIONARY_FIELD("old_value", 1, faaudc_rec, old_value),
                                         DICTIONARY_FIELD("new_value", 1, faaudc_rec, new_value)},
                                        {{"faaudc_key", {"asset_no", "date"}, false}},
                                        {}});

// Unlike the history and the change audit, this key is the asset number alone and is flagged true,
// so an asset has at most one allowance row; a second row for the same number would be a duplicate
// key. Code that stores an allowance therefore has to update an existing row instead of adding
// another. The value is declared in the same way as the amount and value columns of fahist. A
// column added to facca_rec changes the row length through sizeof, but needs its own field entry
// here.
const Registration facca_registration({facca_file,
                                       "facca",
                                       "facca.m",
                                       "FAFILESDD",
                                       "Capital allowances",
                                       'S',
                                       static_cast<int>(sizeof(facca_rec)),
                                       {DICTIONARY_FIELD("asset_no", 1, facca_rec, asset_no),
                                        DICTIONARY_FIELD("allowance_value", 5, facca_rec, allowance_value, 2)},
                                       {{"facca_key", {"asset_no"}, true}},
                                       {}});

}  // namespace
