/*
 * Checks that a forced reachability answer overrides the system's, whether up or down, until
 * std::nullopt hands the decision back.
 */
#include "engine/services/reachability.h"

#include <gtest/gtest.h>

#include "engine/backend/system_network.h"

namespace {

// The last expectation asks system_network_up() instead of fixing a result, so it holds on
// machines with or without a network.
TEST(Reachability, AForcedAnswerWinsUntilItIsLifted) {
  engine::force_reachability(false);
  EXPECT_EQ(internet_reachability(), Reachability::NotReachable);
  engine::force_reachability(true);
  EXPECT_EQ(internet_reachability(), Reachability::ReachableViaLocalAreaNetwork);
  engine::force_reachability(std::nullopt);
  EXPECT_EQ(internet_reachability(), engine::system_network_up() ? Reachability::ReachableViaLocalAreaNetwork
                                                                 : Reachability::NotReachable);
}

}  // namespace
