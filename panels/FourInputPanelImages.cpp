/*
 * A family's panel pictures are drawn into bitmaps and handed out by resource id, with a holder
 * count deciding when they exist. Acquire draws every listed id when the count leaves zero,
 * Release frees the whole map when it returns to zero, and Get only looks into that map. A
 * picture's size comes from the family's own size list, then the shared model-picture size for ids
 * named as models, then a fixed table. A model id is drawn as a rack front with its name, and
 * every other id by the drawing switch below.
 */
#include "panels/FourInputPanelImages.h"

#include "core/CImageHolder.h"
#include "panels/SystemPictures.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <string>

namespace {

using Gdiplus::ARGB;
using Gdiplus::REAL;

struct Size {
    int32_t width;
    int32_t height;
};

// Both the size of every model picture and the fallback of SizeOf for any id its table does not
// list.
constexpr Size kModelPictureSize = {400, 80};

// Shared sizes at 96 dpi for the small pictures; an id not listed here, such as 4122 or 4123, gets
// 400 by 80 unless the family gives it a size of its own.
Size SizeOf(uint32_t id)
{
    switch (id) {
    case 4022:
    case 4029:
        return {28, 14};
    case 4099:
        return {18, 10};
    case 4023:
    case 4024:
    case 4058:
    case 4059:
        return {52, 15};
    case 4077:
    case 4078:
        return {30, 18};
    case 4045:
        return {34, 34};
    case 4060:
    case 4061:
        return {46, 15};
    case 4043:
    case 4044:
    case 4100:
    case 4101:
        return {15, 15};
    case 4062:
        return {50, 20};
    case 4063:
    case 4064:
        return {30, 30};
    case 4093:
        return {18, 18};
    case 4119:
    case 4120:
        return {60, 20};
    case 4039:
    case 4040:
    case 4090:
        return {16, 16};
    default:
        return kModelPictureSize;
    }
}

// Wraps a fresh bitmap and an anti-aliased Graphics on it; w and h hold the size as REAL for the
// drawing helpers.
struct Canvas {
    explicit Canvas(Size size)
        : bitmap(std::make_unique<Gdiplus::Bitmap>(size.width, size.height)),
          g(bitmap.get()),
          w(REAL(size.width)),
          h(REAL(size.height))
    {
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    }
    // Builds the outline from four quarter arcs of diameter 2 * radius, one per corner clockwise
    // from the top left, then fills it and strokes it with a 1-pixel pen.
    void Round(REAL x, REAL y, REAL width, REAL height, REAL radius, ARGB fill, ARGB outline)
    {
        Gdiplus::GraphicsPath path;
        const REAL d = radius * 2;
        path.AddArc(x, y, d, d, 180, 90);
        path.AddArc(x + width - d, y, d, d, 270, 90);
        path.AddArc(x + width - d, y + height - d, d, d, 0, 90);
        path.AddArc(x, y + height - d, d, d, 90, 90);
        path.CloseFigure();
        const Gdiplus::SolidBrush brush{Gdiplus::Color(fill)};
        g.FillPath(&brush, &path);
        const Gdiplus::Pen pen{Gdiplus::Color(outline), 1.0f};
        g.DrawPath(&pen, &path);
    }
    // Centres one unwrapped line in rect both ways; text wider than rect is not broken onto a
    // second line.
    void Text(const std::string& text, REAL points, ARGB colour, const Gdiplus::RectF& rect, bool bold = true)
    {
        const Gdiplus::Font font("Oxygen", points, bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular);
        const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        g.DrawString(text, &font, rect, &format, &brush);
    }
    void Line(REAL x1, REAL y1, REAL x2, REAL y2, ARGB colour, REAL width)
    {
        const Gdiplus::Pen pen{Gdiplus::Color(colour), width};
        g.DrawLine(&pen, x1, y1, x2, y2);
    }
    // A labelled switch face, lit or dark.
    void Face(const std::string& word, ARGB lit, bool on)
    {
        // The half-pixel inset and the size one pixel smaller keep the 1-pixel outline on pixel
        // centres inside the bitmap.
        Round(0.5f, 0.5f, w - 1, h - 1, 4, on ? lit : 0xFF3A3A3A, 0xFF909090);
        // The text is 42% of the face height, e.g. 6.3 points on a 15-pixel face.
        Text(word, h * 0.42f, on ? 0xFF000000 : 0xFFD0D0D0, Gdiplus::RectF(0, 0, w, h));
    }
    // A fader cap: a ridged block with a centre line.
    void FaderCap(ARGB body)
    {
        // Shades from near-white at the top to the body colour at the bottom, then frames the
        // block and draws a black line at half height.
        Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(0, 0), Gdiplus::PointF(0, h), Gdiplus::Color(0xFFEFEFEF),
                                           Gdiplus::Color(body));
        g.FillRectangle(&brush, 0, 0, w, h);
        const Gdiplus::Pen pen{Gdiplus::Color(0xFF505050), 1.0f};
        g.DrawRectangle(&pen, 0.5f, 0.5f, w - 1, h - 1);
        Line(1, h / 2, w - 1, h / 2, 0xFF000000, 1.5f);
    }
    // Must stay declared before g: members initialise in declaration order and g is built from
    // bitmap.get(), so swapping them would hand Graphics a null bitmap.
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    Gdiplus::Graphics g;
    REAL w;
    REAL h;
};

// A rack unit front: a dark face with a row of lamps and the product name.
std::unique_ptr<CImageHolder> DrawModelPicture(const char* name)
{
    // Drawn at kModelPictureSize itself, not at the size Width and Height report for the id.
    Canvas c(kModelPictureSize);
    c.Round(1, 1, c.w - 2, c.h - 2, 6, 0xFF1C1C1C, 0xFF8A8A8A);
    // Twelve 8-pixel lamps 15 pixels apart from x 200, the first four in one colour and the rest
    // in another; the last spans x 365 to 373, inside the 400-pixel width.
    for (int i = 0; i < 12; ++i) {
        const Gdiplus::SolidBrush lamp{Gdiplus::Color(i < 4 ? 0xFF20C040 : 0xFF2090E0)};
        c.g.FillEllipse(&lamp, REAL(200 + i * 15), c.h / 2 - 4, 8, 8);
    }
    // The name is centred in the left strip from x 10 to 190, clear of the lamps.
    c.Text(name, 22, 0xFFE8E8E8, Gdiplus::RectF(10, 0, 180, c.h));
    return std::make_unique<CImageHolder>(std::move(c.bitmap));
}

std::unique_ptr<CImageHolder> Draw(uint32_t id, Size size)
{
    // These four ids come from the system pictures at those pictures' own sizes, so the size
    // passed in has no effect on them.
    if (id == 4063 || id == 4064 || id == 4104 || id == 4105)
        return DrawSystemPicture(id);
    // An id that matches no case below falls to default and comes back as the canvas of the given
    // size, left as created.
    Canvas c(size);
    switch (id) {
    case 4022:
        c.FaderCap(0xFF8A8A8A);
        break;
    case 4029:
        c.FaderCap(0xFF6A7A9A);
        break;
    case 4099:
        c.FaderCap(0xFF909090);
        break;
    case 4024:
        c.Face("MUTE", 0xFFE02020, false);
        break;
    case 4023:
        c.Face("MUTE", 0xFFE02020, true);
        break;
    case 4059:
        c.Face("\xC3\x98", 0xFFE0E020, false);
        break; // the polarity sign
    case 4058:
        c.Face("\xC3\x98", 0xFFE0E020, true);
        break;
    case 4078:
        c.Face("OFF", 0xFF20C040, false);
        break;
    case 4077:
        c.Face("ON", 0xFF20C040, true);
        break;
    case 4061:
        c.Face("AUTO", 0xFF20A0E0, false);
        break;
    case 4060:
        c.Face("AUTO", 0xFF20A0E0, true);
        break;
    case 4044:
    case 4101:
        c.Round(0.5f, 0.5f, c.w - 1, c.h - 1, 3, 0xFF3A3A3A, 0xFFA0A0A0);
        break;
    case 4043:
    case 4100:
        c.Round(0.5f, 0.5f, c.w - 1, c.h - 1, 3, 0xFFE0A020, 0xFFA0A0A0);
        c.Text("B", 7, 0xFF000000, Gdiplus::RectF(0, 0, c.w, c.h));
        break;
    case 4045: {
        const Gdiplus::SolidBrush body{Gdiplus::Color(0xFF505050)};
        // A 20-pixel disc at 7,7 sits centred in the 34-pixel square of this id.
        c.g.FillEllipse(&body, 7, 7, 20, 20);
        const Gdiplus::Pen rim{Gdiplus::Color(0xFFB0B0B0), 1.0f};
        c.g.DrawEllipse(&rim, 7, 7, 20, 20);
        break;
    }
    case 4062:
        c.Round(0.5f, 0.5f, c.w - 1, c.h - 1, 5, 0xFFC12978, 0xFFE0E0E0);
        break;
    case 4093: {
        // The triangle's corners fit inside the 18-by-18 canvas of this id.
        const Gdiplus::PointF triangle[3] = {{9, 1}, {17, 16}, {1, 16}};
        const Gdiplus::SolidBrush yellow{Gdiplus::Color(0xFFFFD000)};
        c.g.FillPolygon(&yellow, triangle, 3);
        c.Text("!", 8, 0xFF000000, Gdiplus::RectF(0, 4, c.w, 12));
        break;
    }
    case 4119:
    case 4120:
        // The two FIR ids differ only in their fill colour.
        c.Round(0.5f, 0.5f, c.w - 1, c.h - 1, 4, id == 4120 ? 0xFF811B50 : 0xFF006D85, 0xFFE0E0E0);
        c.Text("FIR", 9, 0xFFFFFFFF, Gdiplus::RectF(0, 0, c.w, c.h));
        break;
    case 4039:
    case 4040:
    case 4090:
        c.Round(0.5f, 0.5f, c.w - 1, c.h - 1, 3, 0xFF404040, 0xFF808080);
        break;
    case 4122:
        // The network-audio mark: white lettering on a clear ground.
        c.Text("NET AUDIO", c.h * 0.4f, 0xFFFFFFFF, Gdiplus::RectF(0, 0, c.w, c.h));
        break;
    case 4123: {
        // A large knob face: a dark disc with a lighter rim, inside the arc the knob draws around it.
        const REAL inset = c.w * 0.12f;
        const Gdiplus::SolidBrush face{Gdiplus::Color(0xFF303030)};
        c.g.FillEllipse(&face, inset, inset, c.w - 2 * inset, c.h - 2 * inset);
        const Gdiplus::Pen rim{Gdiplus::Color(0xFF909090), 2.0f};
        c.g.DrawEllipse(&rim, inset, inset, c.w - 2 * inset, c.h - 2 * inset);
        break;
    }
    default:
        break;
    }
    // The bitmap passes to the holder; the canvas's Graphics goes with the canvas at the end of
    // the scope.
    return std::make_unique<CImageHolder>(std::move(c.bitmap));
}

} // namespace

FourInputPanelImages::FourInputPanelImages(std::initializer_list<uint32_t> ids,
                                           std::initializer_list<ModelPicture> models,
                                           std::initializer_list<PictureSize> sizes)
    : m_ids(ids), m_models(models), m_sizes(sizes)
{}

FourInputPanelImages::~FourInputPanelImages() = default;

void FourInputPanelImages::Acquire()
{
    // Post-increment: only the call that finds zero holders draws, and later calls just count. An
    // id listed twice is drawn twice, and the second bitmap replaces the first in the map.
    if (m_holders++ == 0)
        for (uint32_t id : m_ids) {
            const char* name = ModelName(id);
            // The size goes through Width and Height, so a family's own size overrides SizeOf for
            // the faces drawn here.
            m_images[id] = name != nullptr ? DrawModelPicture(name) : Draw(id, {Width(id), Height(id)});
        }
}

void FourInputPanelImages::Release()
{
    // A Release with no holder left is ignored, so the count never goes below zero; the map is
    // cleared only when the last holder goes.
    if (m_holders > 0 && --m_holders == 0)
        m_images.clear();
}

CImageHolder* FourInputPanelImages::Get(uint32_t id) const
{
    const auto it = m_images.find(id);
    // Null both for ids outside the set and for any id while the count is zero, since the map is
    // empty then.
    return it == m_images.end() ? nullptr : it->second.get();
}

int32_t FourInputPanelImages::Width(uint32_t id) const
{
    // Membership is checked first, so an id named in models or sizes but not in ids still reports
    // 0.
    if (!InSet(id))
        return 0;
    if (const PictureSize* own = OwnSize(id))
        return own->width;
    // Fallback order: the family's own size, then the model-picture size, then the shared table;
    // e.g. 4045 with no own entry and no model name gives 34.
    return ModelName(id) != nullptr ? kModelPictureSize.width : SizeOf(id).width;
}

int32_t FourInputPanelImages::Height(uint32_t id) const
{
    if (!InSet(id))
        return 0;
    if (const PictureSize* own = OwnSize(id))
        return own->height;
    return ModelName(id) != nullptr ? kModelPictureSize.height : SizeOf(id).height;
}

bool FourInputPanelImages::InSet(uint32_t id) const
{
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

const char* FourInputPanelImages::ModelName(uint32_t id) const
{
    // The first entry wins when an id is named twice.
    for (const ModelPicture& model : m_models)
        if (model.id == id)
            return model.name;
    return nullptr;
}

const FourInputPanelImages::PictureSize* FourInputPanelImages::OwnSize(uint32_t id) const
{
    // Returns a pointer into m_sizes, which nothing changes after construction, so it stays valid
    // for the object's whole life.
    for (const PictureSize& size : m_sizes)
        if (size.id == id)
            return &size;
    return nullptr;
}
