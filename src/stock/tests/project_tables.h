// For tests: the tables of a company whose stock is reserved for projects.
#pragma once

inline constexpr const char* kProjectTables = R"(system PBFILESDD "st/"
table stresrv.m
table strsvaud.m
table stockrv.m
table stkhstsr.m
table pbldet.m
)";
