#pragma once

#include <boost/uuid/uuid.hpp>

class CXPArchive;

// A 16-byte identifier of snapshots, remote files, pages, modules and boxes.
class CUUID {
public:
    // Nil (all zero) when nil is true, else a random version-4 identifier
    // from the system's cryptographic random source.
    explicit CUUID(bool nil = true);
    explicit CUUID(const boost::uuids::uuid& value) : m_value(value) {}

    bool IsNil() const { return m_value.is_nil(); }
    const boost::uuids::uuid& Value() const { return m_value; }
    bool operator==(const CUUID& other) const { return m_value == other.m_value; }

    // Version 1 and the 16 bytes in their stored order. Never throws.
    void Serialize(CXPArchive& ar);

private:
    boost::uuids::uuid m_value{};
};
