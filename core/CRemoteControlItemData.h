#pragma once

#include "core/CSourceSelectState.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMACAddress;
class CXPArchive;

// One control of a wall-controller page and the device points it acts on.
// The kinds are small and always read together, so they share this header.
class CRemoteControlItemData {
public:
    enum Kind : int32_t {
        KindPresetRecall = 1,
        KindGainChange = 2,
        KindRoutingChange = 3,
        KindSourceSelect = 4,
        KindIPCommand = 5,
        KindMeters = 6,
    };

    // Selects a kind's constructor that leaves the base empty (empty name,
    // opaque black) for a record to fill, keeping the kind's own defaults.
    struct EmptyForLoad {};

    // Empty name, opaque black: the state an item is read from a file into.
    CRemoteControlItemData() = default;
    CRemoteControlItemData(std::string name, uint32_t argb);
    virtual ~CRemoteControlItemData() = default;

    // The item of that kind with its defaults and the empty base, ready to
    // be read from a record; null for a kind that is not one of the six.
    static std::unique_ptr<CRemoteControlItemData> CreateForLoad(int32_t kind);

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    const CColour& GetColour() const { return m_colour; }
    void SetColour(const CColour& colour) { m_colour = colour; }

    virtual int32_t GetKind() const = 0;
    // True when every target of the main list has a MAC address.
    virtual bool AreTargetsValid() const = 0;
    // Nothing to refresh in any kind yet; kept so pages can ask every item.
    virtual void Update() {}
    // Binds targets made while the device was offline (known only by key) to
    // its MAC. Targets that already have a MAC are never changed.
    virtual void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac) = 0;
    // The base record, then the kind's part. A failed archive ends the record
    // quietly and leaves the archive failed, so the caller can refuse the load.
    void Serialize(CXPArchive& ar);

protected:
    virtual void SerializeKind(CXPArchive& ar) = 0;

    static bool AllHaveMAC(const std::vector<CItemTarget>& targets);
    static void AssignMAC(std::vector<CItemTarget>& targets, int32_t deviceKey, const CMACAddress& mac);
    // Reads a count, checks it against the bytes left, appends that many records.
    static void SerializeTargets(CXPArchive& ar, std::vector<CItemTarget>& targets);

private:
    std::string m_name;
    CColour m_colour;
};

class CRemotePresetRecallItemData : public CRemoteControlItemData {
public:
    CRemotePresetRecallItemData() : CRemoteControlItemData("Preset Recall", 0xFF009CBE) {}
    explicit CRemotePresetRecallItemData(EmptyForLoad) {}

    std::vector<CPresetTarget> presets;

    // CRemoteControlItemData
    int32_t GetKind() const override { return KindPresetRecall; }
    bool AreTargetsValid() const override;
    void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac) override;

protected:
    void SerializeKind(CXPArchive& ar) override;
};

class CRemoteGainChangeItemData : public CRemoteControlItemData {
public:
    CRemoteGainChangeItemData() : CRemoteControlItemData("Gain Change", 0xFF009CBE) {}
    explicit CRemoteGainChangeItemData(EmptyForLoad) {}

    // A matrix point may only be attenuated, so the editor caps the maximum at 0.
    bool HasMatrixTarget() const;

    std::vector<CItemTarget> targets;
    int32_t maximum = 1000; // hundredths of a dB
    int32_t minimum = -1000;
    int32_t step = 50;
    int32_t offset = 0;
    int32_t flags = 0;

    // CRemoteControlItemData
    int32_t GetKind() const override { return KindGainChange; }
    bool AreTargetsValid() const override { return AllHaveMAC(targets); }
    void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac) override { AssignMAC(targets, deviceKey, mac); }

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Only ever read from a file; the page editor does not offer it.
class CRemoteRoutingChangeItemData : public CRemoteControlItemData {
public:
    std::vector<CItemTarget> targets;

    // CRemoteControlItemData
    int32_t GetKind() const override { return KindRoutingChange; }
    bool AreTargetsValid() const override { return AllHaveMAC(targets); }
    void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac) override { AssignMAC(targets, deviceKey, mac); }

protected:
    void SerializeKind(CXPArchive& ar) override;
};

class CRemoteSourceSelectItemData : public CRemoteControlItemData {
public:
    CRemoteSourceSelectItemData() : CRemoteControlItemData("Source Select", 0xFF009CBE) {}
    explicit CRemoteSourceSelectItemData(EmptyForLoad) {}

    std::vector<CItemTarget> outputs;
    std::vector<CSourceSelectState> states;

    // CRemoteControlItemData
    int32_t GetKind() const override { return KindSourceSelect; }
    // Only the outputs must be bound; a state's points follow them.
    bool AreTargetsValid() const override { return AllHaveMAC(outputs); }
    void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac) override;

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Only ever read from a file; the page editor does not offer it.
class CRemoteIPCommandItemData : public CRemoteControlItemData {
public:
    CRemoteIPCommandItemData();

    uint8_t flag = 0;                // not stored
    std::array<char, 16> label{};    // NUL-padded
    std::array<char, 300> command{}; // NUL-padded
    int32_t w1 = 0;
    uint32_t address = 0xC0A80064; // first octet in the top byte: 192.168.0.100
    int32_t w3 = 1;
    int32_t w4 = 0;
    int32_t w5 = 0;

    // CRemoteControlItemData
    int32_t GetKind() const override { return KindIPCommand; }
    bool AreTargetsValid() const override { return true; }
    void AssignTargetMAC(int32_t, const CMACAddress&) override {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};

class CRemoteMetersItemData : public CRemoteControlItemData {
public:
    CRemoteMetersItemData() : CRemoteControlItemData("Meters", 0xFF009CBE) {}
    explicit CRemoteMetersItemData(EmptyForLoad) {}

    std::vector<CItemTarget> targets;
    int32_t top = 0; // hundredths of a dB
    int32_t bottom = -6000;
    int32_t mode = 0;

    // CRemoteControlItemData
    int32_t GetKind() const override { return KindMeters; }
    bool AreTargetsValid() const override { return AllHaveMAC(targets); }
    void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac) override { AssignMAC(targets, deviceKey, mac); }

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// A preset recall the H8Q wall controller runs by itself at a time of day (it keeps ten). Not an item of a
// page, so not of the family above, but bound to devices the same way.
class CH8QTimedPresetRecallItemData {
public:
    static constexpr uint8_t kEnabled = 0x01;
    // Bits 1 to 7: one per day of the week, Sunday first.
    static constexpr uint8_t DayBit(int day) { return uint8_t(0x02u << day); }

    std::string name;
    uint8_t flags = 0;
    uint8_t hour = 18;
    uint8_t minute = 0;
    uint8_t spare = 0;
    std::vector<CPresetTarget> presets;

    // True when every preset names its device by MAC.
    bool AreTargetsValid() const;
    // As CRemoteControlItemData::AssignTargetMAC.
    void AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac);
    // Version 1: the name, the four bytes flags, hour, minute and spare, the presets without their device keys
    // (a loaded preset has key 0). Another version reads nothing further; a failed archive ends the record
    // quietly and stays failed.
    void Serialize(CXPArchive& ar);
};
