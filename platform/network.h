#pragma once
// The device's internet reachability.

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

Reachability internet_reachability();
