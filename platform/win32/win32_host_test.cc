/*
 * Checks the native host's clock, free memory and system name against loose bounds, and checks
 * DescribeWindows against a table of versions paired with the exact text each must give.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/host.h"
#include "platform/win32/windows_version.h"

namespace vk::platform {
namespace {

TEST(Win32HostTest, ReportsPlausibleFacts) {
  // The values depend on the machine and the moment, so only their plausibility is checked.
  const LocalDateTime t = TheHost().now();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_GT(TheHost().freeMemoryKb(), 0u);
  // rfind at position 0 tests that the description begins with the word Windows and a space.
  EXPECT_EQ(TheHost().operatingSystem().rfind("Windows ", 0), 0u) << TheHost().operatingSystem();
}

TEST(Win32HostTest, DescribesEachFamilyAndEdition) {
  using P = WindowsPlatform;
  using K = WindowsProduct;
  const struct {
    WindowsVersion version;
    const char* text;
  } cases[] = {
      {{P::NT, 5, 1, 2600, "Service Pack 3", K::Workstation, 0},
       "Windows XP Professional 5.01.2600 Service Pack 3"},
      {{P::NT, 5, 1, 2600, "   ", K::Workstation, VER_SUITE_PERSONAL},
       "Windows XP Home Edition 5.01.2600"},
      {{P::NT, 4, 0, 1381, " Service Pack 6", K::Workstation, 0},
       "Windows NT Workstation 4.0 4.00.1381 Service Pack 6"},
      {{P::NT, 5, 2, 3790, "", K::Server, VER_SUITE_ENTERPRISE},
       "Windows Server 2003 Enterprise Edition 5.02.3790"},
      {{P::NT, 5, 2, 3790, "", K::Server, VER_SUITE_BLADE}, "Windows Server 2003 Web Edition 5.02.3790"},
      {{P::NT, 5, 0, 2195, "", K::Server, 0}, "Windows 2000 Server 5.00.2195"},
      {{P::NT, 4, 0, 1381, "", K::Server, VER_SUITE_ENTERPRISE},
       "Windows NT Server 4.0, Enterprise Edition 4.00.1381"},
      {{P::NT, 6, 1, 7601, "Service Pack 1", K::DomainController, 0},
       "Windows NT 6.01.7601 Service Pack 1"},
      {{P::Windows9x, 4, 10, 2222, "A", K::Workstation, 0}, "Windows 98 4.10.2222 A"},
      {{P::Windows9x, 4, 0, 950, "", K::Workstation, 0}, "Windows 95 4.00.0950"},
  };
  // The cases show that a service pack of only blanks adds nothing, a domain controller gets no
  // edition, 6.1 falls back to the bare NT name, and suite bits choose the server edition.
  for (const auto& c : cases) EXPECT_EQ(DescribeWindows(c.version), c.text);
}

}  // namespace
}  // namespace vk::platform
