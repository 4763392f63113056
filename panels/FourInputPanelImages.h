#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class CImageHolder;

// The pictures of the four-input device panels: fader caps and the matrix knob, the faces of the mute,
// polarity, crosspoint, limiter and bypass buttons, the file buttons, the FIR pane pictures, the model
// pictures and the firmware notice. The program draws them itself at their size at 96 dpi; they are known by
// resource ids. A family's set names the ids it holds and which of them are model pictures (a rack front with
// the product name), so one id may be a model picture in one family and a small face in another. One set
// serves every panel of its family: the first panel that acquires it draws it, the last one that releases it
// frees it. UI thread only.
class FourInputPanelImages {
public:
    // A model picture of the family and the product name it shows.
    struct ModelPicture {
        uint32_t id;
        const char* name;
    };

    // A picture of the set drawn at another size than the one the families share.
    struct PictureSize {
        uint32_t id;
        int32_t width;
        int32_t height;
    };

    // ids: every picture of the set, in the order it is drawn; models: those of them that are model pictures;
    // sizes: those of them the family draws at a size of its own.
    FourInputPanelImages(std::initializer_list<uint32_t> ids, std::initializer_list<ModelPicture> models,
                         std::initializer_list<PictureSize> sizes = {});
    ~FourInputPanelImages();
    FourInputPanelImages(const FourInputPanelImages&) = delete;
    FourInputPanelImages& operator=(const FourInputPanelImages&) = delete;

    // How many panels hold the set now.
    int GetHolderCount() const { return m_holders; }
    // Draws the set when no panel holds it yet; counts one holder more.
    void Acquire();
    // Counts one holder less; frees the set with the last one.
    void Release();
    // The picture with that id; null for an id outside the set or while no panel holds it.
    CImageHolder* Get(uint32_t id) const;
    // Width and height of the picture at 96 dpi; 0 for an id outside the set.
    int32_t Width(uint32_t id) const;
    int32_t Height(uint32_t id) const;

private:
    bool InSet(uint32_t id) const;
    // The product name the picture shows; null for an id that is not a model picture.
    const char* ModelName(uint32_t id) const;
    // The family's own size of the picture; null for one drawn at the shared size.
    const PictureSize* OwnSize(uint32_t id) const;

    std::vector<uint32_t> m_ids;
    std::vector<ModelPicture> m_models;
    std::vector<PictureSize> m_sizes;
    int m_holders = 0;
    std::map<uint32_t, std::unique_ptr<CImageHolder>> m_images;
};
