#pragma once

#include <cstdint>
#include <map>
#include <memory>

class CImageHolder;

// The R7B panels' own marks, drawn by the program at their size at 96 dpi so that the panel shows them unscaled
// there: the brand logo of each look (4076 the matrix processors, 4030 the burgundy amplifiers, 4115 the green
// models) and the upright network-audio mark (4111). One set for every R7B panel: the first panel that acquires it
// draws it, the last one that releases it frees it. UI thread only.
class R7BLogoImages {
public:
    static R7BLogoImages& Instance();

    int GetHolderCount() const { return m_holders; }
    void Acquire();
    void Release();
    // Null for another id or while no panel holds the set.
    CImageHolder* Get(uint32_t id) const;

private:
    int m_holders = 0;
    std::map<uint32_t, std::unique_ptr<CImageHolder>> m_images;
};
