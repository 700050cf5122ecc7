// The project summary tables, empty, as the commitment tests' companies hold
// them (fixture text).
#pragma once

inline constexpr const char* project_summary_tables = R"(
table prsj.m
table prsg.m
table prst.m
table prse.m
table prsjg.m
table prsgg.m
table prstg.m
table prseg.m
)";
