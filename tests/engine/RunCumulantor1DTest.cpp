/*
 * Feeds a short series to the running accumulator and compares its state with sums computed
 * directly from the weights, for no forgetting (1.0) and for two stronger factors.
 */
#include "engine/RunCumulantor1D.h"

#include <gtest/gtest.h>
#include <vector>

// With forgetting factor f, value i of n carries the weight f^(n-1-i): the
// running mean and second moment must equal the directly weighted ones.
TEST (RunCumulantor1D, EqualsTheDirectlyWeightedMomentsAndResets)
{
    const std::vector<double> values{ 3.0, -1.0, 4.0, 1.5, 9.0, 2.6 };
    for (double f : { 1.0, 0.8, 0.3 })
    {
        stats::RunCumulantor1D c;
        for (double v : values)
            c.add (v, f);
        double weights = 0.0, sum = 0.0;
        for (size_t i = 0; i < values.size(); ++i)
        {
            // The newest value has weight 1; with f = 0.3 the oldest of six has 0.3^5 = 0.00243.
            const double w = std::pow (f, (double)(values.size() - 1 - i));
            weights += w;
            sum += w * values[i];
        }
        const double mean = sum / weights;
        double spread = 0.0;
        for (size_t i = 0; i < values.size(); ++i)
            spread += std::pow (f, (double)(values.size() - 1 - i)) * (values[i] - mean) * (values[i] - mean);
        // n is the sum of the weights, not a count: 6 for f = 1, but about 3.689 for f = 0.8.
        EXPECT_NEAR (c.n, weights, 1.0e-12) << "factor " << f;
        EXPECT_NEAR (c.mean, mean, 1.0e-12) << "factor " << f;
        // m2 is taken about the mean and already divided by the total weight.
        EXPECT_NEAR (c.m2, spread / weights, 1.0e-12) << "factor " << f;

        c.reset();
        EXPECT_EQ (c.n, 0.0);
        EXPECT_EQ (c.mean, 0.0);
        EXPECT_EQ (c.m2, 0.0);
        c.add (5.0, f);
        EXPECT_EQ (c.mean, 5.0);
        EXPECT_EQ (c.m2, 0.0);
    }
}
