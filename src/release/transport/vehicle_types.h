// Vehicle types of transport plans: the codes of narrative type "073", their
// descriptions and the look-up window over them.
#pragma once

inline constexpr const char* vehicle_narrative_type = "073";

// -1 blank code (description emptied), 1 valid (description "%-30.30s" into
// 31 bytes), 0 invalid (status code -2, description untouched).
int vehicle_type_desc(const char* code, char* description);
// The narrative look-up window of the type from the code; on a choice the
// code (11 bytes) and its description (31 bytes, "%-30.30s") are set and the
// answer is nonzero.
int vehicle_type_lookup(const char* narrative_type, char* code, char* description);
