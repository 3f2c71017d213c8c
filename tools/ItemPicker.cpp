#include "tools/ItemPicker.h"

#include <algorithm>
#include <random>

namespace tools {

namespace {

std::mt19937& generator()
{
    static std::mt19937 engine(20030102u);
    return engine;
}

} // namespace

int pickItem(int count)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double r = unit(generator());
    // Rounding can make the distribution hand back its upper bound itself; the pick must still
    // name a link of the list.
    return std::min(static_cast<int>(r * count) + 1, count);
}

} // namespace tools
