// Widget ids in a program of their own, so that no other test has made a
// widget first.
#include <gtest/gtest.h>

#include "widgets/Widget.h"

TEST(WidgetIds, FirstWidgetHasIdOneAndIdsGrowByOne) {
    ASSERT_EQ(gWidgetIdCounter, 0);
    Widget first;
    Widget second;
    EXPECT_EQ(first.mId, 1);
    EXPECT_EQ(second.mId, 2);
}
