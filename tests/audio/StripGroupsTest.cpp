// How a render's strips are shared out among its threads: every strip in
// exactly one group, those that share state all in group 0 in channel order,
// the costly ones apart, and a new plan once the shared strips change or the
// plan has served its blocks.
#include "audio/StripGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The group of every strip, checking that each appears once and in order.
std::vector<int> GroupOf(const CStripGroups& groups, int strips) {
  std::vector<int> of(strips, -1);
  for (int g = 0; g < groups.Groups(); ++g) {
    EXPECT_TRUE(std::is_sorted(groups.Strips(g), groups.Strips(g) + groups.Size(g))) << "group " << g;
    for (int k = 0; k < groups.Size(g); ++k) {
      EXPECT_EQ(of[groups.Strips(g)[k]], -1) << "strip " << groups.Strips(g)[k] << " twice";
      of[groups.Strips(g)[k]] = g;
    }
  }
  for (int j = 0; j < strips; ++j) EXPECT_NE(of[j], -1) << "strip " << j << " missing";
  return of;
}

TEST(StripGroups, SharedStripsTogetherAndCostlyStripsApart) {
  struct Case {
    int groups;
    std::vector<int64_t> cost;  // per strip, ns
    std::vector<bool> shares;
  };
  const Case cases[] = {
      {4, {6000, 6000, 6000, 6000, 2500, 2500, 2500, 2500}, {false, false, false, false, false, false, false, false}},
      {15, std::vector<int64_t>(16, 3000), std::vector<bool>(16, false)},
      {3, {100, 9000, 100, 100, 8000, 100}, {true, false, false, true, false, false}},
      {1, {5, 6, 7}, {true, false, true}},
  };
  for (const Case& c : cases) {
    const int strips = static_cast<int>(c.cost.size());
    CStripGroups groups;
    for (int block = 0; block < 200; ++block)
      for (int j = 0; j < strips; ++j) groups.Measure(j, c.cost[j]);
    bool shares[CStripGroups::kMaxStrips] = {};
    for (int j = 0; j < strips; ++j) shares[j] = c.shares[j];
    groups.Plan(shares, strips, c.groups);
    ASSERT_EQ(groups.Groups(), c.groups);
    const std::vector<int> of = GroupOf(groups, strips);
    for (int j = 0; j < strips; ++j) {
      if (shares[j]) {
        EXPECT_EQ(of[j], 0) << "shared strip " << j;
      }
    }
    // No two of the costliest strips share a group while a group has room.
    std::vector<int> order(strips);
    for (int j = 0; j < strips; ++j) order[j] = j;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return c.cost[a] > c.cost[b]; });
    for (int a = 0; a < std::min(c.groups, strips); ++a)
      for (int b = a + 1; b < std::min(c.groups, strips); ++b) {
        if (!shares[order[a]] && !shares[order[b]] && c.cost[order[b]] > 1000) {
          EXPECT_NE(of[order[a]], of[order[b]]) << "strips " << order[a] << " and " << order[b];
        }
      }
  }
}

TEST(StripGroups, PlanGoesStaleWithSharingThreadsOrAge) {
  CStripGroups groups;
  bool shares[4] = {false, true, false, false};
  EXPECT_TRUE(groups.Stale(shares, 4, 2));  // never planned
  groups.Plan(shares, 4, 2);
  EXPECT_FALSE(groups.Stale(shares, 4, 2));
  EXPECT_TRUE(groups.Stale(shares, 4, 3));
  EXPECT_TRUE(groups.Stale(shares, 3, 2));
  shares[2] = true;
  EXPECT_TRUE(groups.Stale(shares, 4, 2));
  shares[2] = false;
  for (int block = 0; block < CStripGroups::kPlanBlocks; ++block) {
    EXPECT_FALSE(groups.Stale(shares, 4, 2)) << block;
    groups.Used();
  }
  EXPECT_TRUE(groups.Stale(shares, 4, 2));
}

}  // namespace
