// Feature items of the company, switched by its feature file, and the legend mode.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "temp_dir.h"

namespace {

TEST(Features, ItemsComeFromTheCompanyFeatureFile) {
  TempDir dir;
  // The feature file is looked for in the master data directory, so this must be set before the
  // reload.
  std::snprintf(Get_mdpath(), 4096, "%s", dir.str().c_str());
  features_reload();
  EXPECT_EQ(IsProjectInstalled(263), 0);  // no file: nothing installed

  // An item may be written with the prefix in either case, with text after it, or as a bare
  // indented number. A line without a number, a comment and an empty line add nothing.
  dir.write("features", "# installed\nDA0263\nda0414 customer project\n  812\nDAxyz\n\n");
  EXPECT_EQ(IsProjectInstalled(263), 0);  // read once a run
  features_reload();
  struct Case {
    int item;
    int installed;
  };
  const Case cases[] = {{263, 1}, {414, 1}, {812, 1}, {514, 0}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsProjectInstalled(c.item), c.installed) << c.item;

  dir.write("features", "DA0514\n");
  features_reload();
  // A reload replaces the earlier items and does not add to them.
  EXPECT_EQ(IsProjectInstalled(263), 0);
  EXPECT_EQ(IsProjectInstalled(514), 1);
}

TEST(Features, LegendModeFollowsTheSetting) {
  // The setting is read at each call, so no reload is needed between changes.
  unsetenv("CYCLOR_LEGEND");
  EXPECT_EQ(legend(), 0);
  setenv("CYCLOR_LEGEND", "1", 1);
  EXPECT_EQ(legend(), 1);
  setenv("CYCLOR_LEGEND", "0", 1);
  EXPECT_EQ(legend(), 0);
  unsetenv("CYCLOR_LEGEND");
}

TEST(Features, NotesInUseFollowsTheSetting) {
  unsetenv("CYCLOR_NOTES");
  EXPECT_EQ(NotesInUse(), 0);
  setenv("CYCLOR_NOTES", "1", 1);
  EXPECT_EQ(NotesInUse(), 1);
  // A value other than "1", such as "yes", does not switch it on.
  setenv("CYCLOR_NOTES", "yes", 1);
  EXPECT_EQ(NotesInUse(), 0);
  unsetenv("CYCLOR_NOTES");
}

}  // namespace
