#pragma once

#include <cstdint>
#include <memory>

// The family-specific part of a clipboard: a copied settings record, or a
// copied page with its items. Each family derives its own and owns what it
// points to.
class CClipboardContent {
public:
    virtual ~CClipboardContent() = default;
};

// One family's copy buffer, kept in CCore by family id. kind 0 means empty; the other kinds, and what
// the content holds, are the family's. A paste may read another family's
// clipboard where the settings formats are shared.
struct CFamilyClipboard {
    // The kinds every device family uses; a family may add its own above them.
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kDevice = 1;
    static constexpr int32_t kOutputChannel = 2;
    static constexpr int32_t kInputChannel = 3;

    int32_t kind = kEmpty;
    int32_t modelCode = 0;     // model copied from
    int32_t channel = 0;       // the input copied
    int32_t secondChannel = 0; // the output copied
    std::unique_ptr<CClipboardContent> content;
};
