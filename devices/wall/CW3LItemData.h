#pragma once

#include "foundation/types/CItemTarget.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/CPresetTarget.h"
#include "core/CSourceSelectState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXPArchive;

// One page of a W3L wall controller: a name and one action on DSP devices of the system. The four kinds are
// small and always read together, so they share this header. A page is owned by one slot of its device (or by
// the device clipboard); its targets are held by value.
class CW3LItemData {
public:
    // The kind is also the kind word of the page on the wire and in the system file.
    enum Kind : std::int32_t {
        KindPresetRecall = 1,
        KindGainChange = 2,
        KindRoutingChange = 3,
        KindSourceSelect = 4,
    };

    explicit CW3LItemData(std::string name) : m_name(std::move(name)) {}
    virtual ~CW3LItemData() = default;

    // A page of the kind with the name and the kind's defaults; null for a kind outside 1-4.
    static std::unique_ptr<CW3LItemData> Create(std::int32_t kind, std::string name = {});
    // The name the user's new page of the kind gets ("Gain Change"...); empty for another kind.
    static std::string DefaultName(std::int32_t kind);

    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    virtual std::int32_t GetKind() const = 0;
    // A copy with the name and every field, device keys included.
    virtual std::unique_ptr<CW3LItemData> Clone() const = 0;
    // Every target the page needs bound has a MAC; a page without targets is valid.
    virtual bool AreTargetsValid() const = 0;
    // Targets still without MAC that name the device by its key take the MAC; bound targets never change.
    virtual void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac) = 0;
    // Targets bound to the MAC take the model code; unbound targets never do, even for an all-zero MAC.
    virtual void UpdateTargetValue(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) = 0;
    // Whether every bound target names a device for which `present` is true (unbound ones count as present).
    virtual bool AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const = 0;

    // The system-file record: the base part (version 1, name), then the kind's part in its newest version.
    // Loading reads any listed version; false when a part of a version it does not know was met, after which
    // the bytes that follow cannot be told apart, or when the archive failed. Archive failures are caught here:
    // the page keeps what was read.
    bool Serialize(CXPArchive& ar);

protected:
    // False for a version the kind does not know (nothing more read).
    virtual bool SerializeKind(CXPArchive& ar) = 0;

private:
    std::string m_name;
};

class CW3LPresetRecallItemData : public CW3LItemData {
public:
    explicit CW3LPresetRecallItemData(std::string name = {}) : CW3LItemData(std::move(name)) {}

    std::vector<CPresetTarget> presets;

    // CW3LItemData
    std::int32_t GetKind() const override { return KindPresetRecall; }
    std::unique_ptr<CW3LItemData> Clone() const override { return std::make_unique<CW3LPresetRecallItemData>(*this); }
    bool AreTargetsValid() const override;
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac) override;
    void UpdateTargetValue(std::int32_t, const CMACAddress&, std::int32_t) override {}
    bool AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const override;

protected:
    bool SerializeKind(CXPArchive& ar) override;
};

class CW3LGainChangeItemData : public CW3LItemData {
public:
    // Bits of flags.
    static constexpr std::int32_t kDisplayAsPercentage = 0x1;
    static constexpr std::int32_t kMinimumMutes = 0x2;

    explicit CW3LGainChangeItemData(std::string name = {}) : CW3LItemData(std::move(name)) {}

    std::int32_t maxGain = 1000; // hundredths of a dB
    std::int32_t minGain = -1000;
    std::int32_t step = 50;
    std::int32_t displayOffset = 0;
    std::int32_t flags = 0;
    std::vector<CItemTarget> gains;

    // CW3LItemData
    std::int32_t GetKind() const override { return KindGainChange; }
    std::unique_ptr<CW3LItemData> Clone() const override { return std::make_unique<CW3LGainChangeItemData>(*this); }
    bool AreTargetsValid() const override;
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac) override;
    void UpdateTargetValue(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) override;
    bool AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const override;

protected:
    bool SerializeKind(CXPArchive& ar) override;
};

class CW3LRoutingChangeItemData : public CW3LItemData {
public:
    explicit CW3LRoutingChangeItemData(std::string name = {}) : CW3LItemData(std::move(name)) {}

    // Each point's state is the mute state the page sets for it.
    std::vector<CItemTarget> mutes;

    // CW3LItemData
    std::int32_t GetKind() const override { return KindRoutingChange; }
    std::unique_ptr<CW3LItemData> Clone() const override { return std::make_unique<CW3LRoutingChangeItemData>(*this); }
    bool AreTargetsValid() const override;
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac) override;
    void UpdateTargetValue(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) override;
    bool AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const override;

protected:
    bool SerializeKind(CXPArchive& ar) override;
};

class CW3LSourceSelectItemData : public CW3LItemData {
public:
    explicit CW3LSourceSelectItemData(std::string name = {}) : CW3LItemData(std::move(name)) {}

    std::vector<CItemTarget> outputs;
    std::vector<CSourceSelectState> states;

    // CW3LItemData
    std::int32_t GetKind() const override { return KindSourceSelect; }
    std::unique_ptr<CW3LItemData> Clone() const override { return std::make_unique<CW3LSourceSelectItemData>(*this); }
    // The outputs only: a state's points follow them.
    bool AreTargetsValid() const override;
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac) override;
    void UpdateTargetValue(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) override;
    bool AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const override;

protected:
    bool SerializeKind(CXPArchive& ar) override;
};
