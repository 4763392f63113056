#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

class CDevice;

// How a four-input panel follows its device's model: its colours, the colours of its graphs, the look of its
// filter-type pictures and its model picture. They go by model group; a family names the models that differ
// from their group, and what differs. Pure functions of the model code through the model group tests.
class FourInputModelStyle {
public:
    // A model that differs from its group. A zero colour or picture is the group's; newLook adds the second set
    // of filter-type pictures to a model whose group lacks it.
    struct ModelLook {
        int32_t code = 0;
        uint32_t accent = 0;
        uint32_t background = 0;
        uint32_t highlight = 0;
        uint32_t graphDark = 0;
        uint32_t graphLight = 0;
        uint32_t picture = 0;
        bool newLook = false;
    };

    explicit FourInputModelStyle(std::initializer_list<ModelLook> models);

    // Page buttons, type buttons, drop-downs and the preset selection.
    uint32_t AccentColour(const CDevice& device) const;
    // The panel fill; the accent colour where neither the model nor its group has its own.
    uint32_t BackgroundColour(const CDevice& device) const;
    // Frames of the text fields.
    uint32_t HighlightColour(const CDevice& device) const;
    // The dark fill and the lighter second colour of the compressor, EQ and dynamic-EQ graphs.
    uint32_t GraphDarkColour(const CDevice& device) const;
    uint32_t GraphLightColour(const CDevice& device) const;
    // Models that use the second set of EQ and crossover type pictures.
    bool IsNewLook(const CDevice& device) const;
    // The id of the model picture in the family's panel pictures.
    uint32_t PictureId(const CDevice& device) const;

private:
    // The model's own entry; an empty one for a model that looks like its group.
    ModelLook Find(const CDevice& device) const;

    std::vector<ModelLook> m_models;
};
