#pragma once

namespace tools {

// Which of count take links to follow, from 1 to count: the whole part of r × count, plus 1,
// for a uniform draw r with 0 <= r < 1. Every grabber window draws from one generator with a
// fixed seed that is never reseeded, so the picks repeat from one run of the program to the
// next. count must be at least 1.
int pickItem(int count);

} // namespace tools
