#pragma once
// The lock page's operations on the lock records an output's blocks are bound to (comm/dsp/ProcObjLocks.h).
//
// SetLockProperty applies one property, numbered by the value's parameter id: a minimum never passes the maximum
// nor a maximum the minimum (a value past the other bound is stored as that bound; gain and threshold limits
// compare signed, frequency, Q and delay limits unsigned); a hide property sets or clears its hide bit; a lock
// property changes its lock bit only while that parameter is not hidden (neither its hide bit nor bit 31).
// GetLockProperty answers a limit, or for a lock property the locked test (lock, hide or bit 31) and for a hide
// property the hidden test (hide or bit 31); the empty value for another number. ReadLockBlock unpacks the
// record as the device sends it and answers the bytes it spans; 16-bit limits there are sign-extended. LockAll,
// HideAll and ClearAll are the page's bulk buttons.
//
// Property numbers: gain and crossover filter 0 min, 1 max, 2/3 lock/hide of the gain or frequency, 4/5 of the
// mute or type, 6/7 of the polarity or on/off flag. Delay 0 min, 1 max, 2/3 lock/hide. EQ band 0/1 gain limits,
// 2/3 gain, 4/5 frequency limits, 6/7 frequency, 9/10 Q limits, 11/12 Q, 13/14 type, 15/16 on/off flag. Limiter
// 6/7 section A limits, 18/19 section B limits, the other pairs lock and hide one limiter parameter each.

#include "comm/dsp/ProcObjLocks.h"
#include "foundation/CParamValue.h"

#include <cstdint>

// Defined for the five records: CGainObjLock, CDelayObjLock, CFilterObjLock, CFilterDynObjLock, CDBLimiterObjLock.
template <class Record>
void SetLockProperty(Record& record, const CParamValue& value);
template <class Record>
CParamValue GetLockProperty(const Record& record, const CParamAddress& address);

// Wire sizes: gain 8, delay 12, crossover filter 12, EQ band 24, limiter 12.
int ReadLockBlock(CGainObjLock& record, const std::uint8_t* data);
int ReadLockBlock(CDelayObjLock& record, const std::uint8_t* data);
int ReadLockBlock(CFilterObjLock& record, const std::uint8_t* data);
int ReadLockBlock(CFilterDynObjLock& record, const std::uint8_t* data);
int ReadLockBlock(CDBLimiterObjLock& record, const std::uint8_t* data);

template <class Record>
void LockAll(Record& record);
template <class Record>
void HideAll(Record& record);
// The gain, filter and delay records' ClearAll clears bit 31 too; the band and limiter records' keeps it.
template <class Record>
void ClearAll(Record& record);
