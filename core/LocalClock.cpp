/*
 * Supplies the default LocalClock: local wall-clock time in whole seconds.
 */
#include "core/LocalClock.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

boost::posix_time::ptime CurrentLocalTime()
{
    return boost::posix_time::second_clock::local_time();
}
