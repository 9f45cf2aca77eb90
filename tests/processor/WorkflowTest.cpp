#include "processor/Workflow.h"

#include <gtest/gtest.h>

TEST (Workflow, NewFingerprintHasNoSettingsAndNoTempo)
{
    tw::Workflow workflow;
    EXPECT_EQ (workflow.fingerprint(), "0||tempo=none");
}
