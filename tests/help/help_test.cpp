// The help screens' closing: the key or click that ends them, and aBort left for the caller.
#include <gtest/gtest.h>

#include "files_screen.h"
#include "help/help_menu.h"

namespace hv {
namespace {

using test::FilesScreen;

TEST(HelpScreens, AltBLeavesTheAbortCommandForTheCaller) {
  FilesScreen s;
  commandCode = 5;
  s.FeedLater("key ALT-B");
  ShowActivityHelp(1);
  EXPECT_EQ(commandCode, 6);
  EXPECT_TRUE(pc::Gfx().IsGraphicsMode());
}

TEST(HelpScreens, AnyOtherKeyLeavesTheCommandAsItWas) {
  FilesScreen s;
  commandCode = 5;
  s.FeedLater("key SPACE");
  ShowMenuHelp();
  EXPECT_EQ(commandCode, 5);
}

TEST(HelpMenu, DuringAnActivityTheLastItemShowsItsHelpAndAltBComesBack) {
  FilesScreen s;
  currentActivity = 1;
  commandCode = 5;
  s.Feed("key UP\nkey ENTER");
  s.FeedLater("key ALT-B");
  OpenHelpMenu();
  EXPECT_EQ(lastHelpItem, 32);
  EXPECT_EQ(commandCode, 6);
}

}  // namespace
}  // namespace hv
