// Forgetting what a run holds of its company's settings.
#pragma once

// The run keeps the answers of the cached feature items and, built from
// them, each table's extension information. A run that moves to another
// company, or whose features change, forgets both so that the next use asks
// again.
void ForgetFeatureAnswers();   // src/datafile/settings/feature_switches.cpp
void FileExtensionsForget();   // src/datafile/extensions/extension_info.cpp
