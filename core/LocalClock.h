#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include <functional>

// The source of the local wall-clock time for the log and the wrong-PIN list.
// Tests hand in their own clock instead of sleeping.
using LocalClock = std::function<boost::posix_time::ptime()>;

// The current local time in whole seconds.
boost::posix_time::ptime CurrentLocalTime();
