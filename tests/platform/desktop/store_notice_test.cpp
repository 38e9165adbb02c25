// The saved-progress banner: the browser's storage refusing the page's copy is said as a full disk
// is, for as long as it lasts, and its end is said too.
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/store_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

TEST(StoreNotice, ABrowserStorageFailureIsSaidWhileItLastsThenItsEnd) {
  StoreNotice notice(UiFonts{});
  notice.refresh(0);
  EXPECT_EQ(notice.showing(), "");
  notice.setStorageProblem("writing it failed: QuotaExceededError");
  notice.refresh(1);
  const std::string said = notice.showing();
  EXPECT_NE(said.find("Progress cannot be saved in this browser (writing it failed: "
                      "QuotaExceededError)"),
            std::string::npos)
      << said;
  // A banner that faded after its usual seconds would leave the player believing it saves.
  notice.refresh(600);
  EXPECT_EQ(notice.showing(), said);
  notice.setStorageProblem("");
  notice.refresh(601);
  EXPECT_EQ(notice.showing(), "Progress is saved again.");
  notice.refresh(700);
  EXPECT_EQ(notice.showing(), "") << "the all-clear goes after a while";
}

}  // namespace
}  // namespace sw
#endif
