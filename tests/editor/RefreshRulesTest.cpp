#include "editor/column/PendingValues.h"
#include "editor/shell/RollFitRule.h"

#include <gtest/gtest.h>

TEST (RollFitRule, NewSourceRefitsOtherwiseOnlyTheFirstNotes)
{
    tw::RollFitRule rule;
    // Empty processor: nothing to fit yet, but the first look counts as a new source.
    auto first = rule.next (0, 1, false, false);
    EXPECT_FALSE (first.fit);
    EXPECT_TRUE (first.clearUserMoved);

    // The first notes appear under the same revision: fit once.
    EXPECT_TRUE (rule.next (0, 1, true, false).fit);
    EXPECT_FALSE (rule.next (0, 1, true, false).fit);

    // A new revision refits even after the user zoomed.
    auto imported = rule.next (1, 2, true, true);
    EXPECT_TRUE (imported.fit);
    EXPECT_TRUE (imported.clearUserMoved);
    EXPECT_FALSE (rule.next (1, 2, true, true).fit);

    // The revision was raised before the file arrived; the notes that arrive later still refit.
    EXPECT_TRUE (rule.next (2, 2, true, true).fit);
    auto arrived = rule.next (2, 3, true, true);
    EXPECT_TRUE (arrived.fit);
    EXPECT_TRUE (arrived.clearUserMoved);
}

TEST (PendingValues, LatestValuePerFieldInFirstMoveOrder)
{
    tw::PendingValues pending;
    EXPECT_TRUE (pending.post ("vibrato", 0.1));
    EXPECT_FALSE (pending.post ("vibrato", 0.2));
    EXPECT_FALSE (pending.post ("legato", 1));
    EXPECT_FALSE (pending.post ("vibrato", 0.3));

    auto taken = pending.take();
    ASSERT_EQ (taken.size(), 2u);
    EXPECT_EQ (taken[0].first, "vibrato");
    EXPECT_DOUBLE_EQ ((double) taken[0].second, 0.3);
    EXPECT_EQ (taken[1].first, "legato");
    EXPECT_TRUE (pending.isEmpty());
    EXPECT_TRUE (pending.post ("vibrato", 0.4));
}
