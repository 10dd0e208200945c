// The POSIX backend finds a directory named with a trailing separator, so
// the rule for such names shows there. Windows' own directory search
// (FindFirstFileA) finds nothing for such a name, and the Win32 backend
// passes that on.
#include <gtest/gtest.h>

#include "fs/file_access.h"
#include "fs/file_layer_state.h"
#include "settings/settings.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

TEST(DirectorySearch, ADirectoryNamedWithATrailingSeparatorExists) {
  ResetSettings();
  TheFileLayerState() = {};
  const TempDir dir(TempDir::Enter::Yes);
  dir.makeDir("dirx");
  EXPECT_TRUE(DirectoryExists("dirx\\"));
  EXPECT_FALSE(DirectoryExists("missing\\"));
  ResetSettings();
}

}  // namespace
}  // namespace vk
