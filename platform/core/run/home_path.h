// The home directory of the installation's own files (report sources and
// the modules the report tool runs): the environment variable "VIVARUZIV",
// else "PALINDRIX".
#pragma once

// The home directory, or "" when neither variable is set (or both are empty).
const char* HomePath();
