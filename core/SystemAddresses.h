#pragma once
// Address questions a family asks about the whole system, without seeing the model.

#include <string>

// Whether an IPv4 address is free: well formed, and used by no device of the system and no address of this
// computer. UI thread only.
bool IsSystemIPAddressFree(const std::string& ip);
