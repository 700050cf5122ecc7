// The fixed-asset settings and tables of a test company whose order lines
// take fixed-asset templates (one depreciation code, D2).
#pragma once

namespace fixed_asset_fixture {

inline constexpr const char* settings_and_tables = R"(system FAFILESDD "fa/"
system FATEMPLATE "00000"
system FAPERIOD "01/26"
system FAPERIODS "12"
system FAVALDEC "2"
system FANLCAT "BLDG"
system FADEPCAT "D2"
system FATPSTATUS "A"
table fadep.m
row
  0 "D2"
  36 "SLL"
  48 0
table fatemp.m
table fatempa.m
table famast.m
table opdettp.m
table opdetfa.m
table opheadf.m
table stockf.m
table stockr.m
)";

}  // namespace fixed_asset_fixture
