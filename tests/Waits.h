#pragma once
// How long a test waits for a condition to hold. Generous, so that a loaded
// machine makes a test slow, never failing; a condition that holds ends the
// wait at once.
constexpr int kWaitMs = 30000;
