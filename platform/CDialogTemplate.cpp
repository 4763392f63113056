/*
 * Turns a dialog template's JSON text into a CDialogTemplate and maps its dialog units to pixels.
 * Load reads the resource bytes and hands them to Parse. Parse checks the dialog's own keys, then
 * calls ParseControl once per control in file order; the first failure stops parsing and leaves
 * its reason in error. Units measures the font that DialogFont builds from the template, and
 * CDialogUnits turns dialog units into pixels with those measured bases.
 */
#include "platform/CDialogTemplate.h"

#include "platform/CResources.h"
#include "platform/QtWindows.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

struct KindName {
    DialogControlKind kind;
    const char* name;
};
// ParseControl reads this table from name to kind, and DialogControlKindName reads it from kind to
// name.
constexpr KindName kKinds[] = {
    {DialogControlKind::Static, "static"},     {DialogControlKind::Group, "group"},
    {DialogControlKind::Edit, "edit"},         {DialogControlKind::Button, "button"},
    {DialogControlKind::Check, "check"},       {DialogControlKind::Radio, "radio"},
    {DialogControlKind::Combo, "combo"},       {DialogControlKind::List, "list"},
    {DialogControlKind::Progress, "progress"}, {DialogControlKind::Spin, "spin"},
    {DialogControlKind::Picture, "picture"},
};

struct StyleName {
    std::uint32_t bit;
    const char* name;
};
// A control's style is the OR of the bits its names match, so a name listed twice sets its bit
// only once.
constexpr StyleName kStyles[] = {
    {DCS_READONLY, "readonly"}, {DCS_MULTILINE, "multiline"}, {DCS_PASSWORD, "password"},  {DCS_NUMBER, "number"},
    {DCS_DEFAULT, "default"},   {DCS_DISABLED, "disabled"},   {DCS_HIDDEN, "hidden"},      {DCS_GROUP, "group"},
    {DCS_SORT, "sort"},         {DCS_EDITABLE, "editable"},   {DCS_TEXT_LEFT, "textleft"},
};

// A whole number that fits an int, or nothing.
std::optional<int> IntOf(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    double d = v.toDouble();
    // Rejects fractions such as 2.5 and values outside int, so the conversion below is always
    // defined.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return int(d);
}

// Writes the reason only when the caller passed somewhere to put it; returns false so callers can
// return its result directly.
bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

bool ParseControl(const QJsonObject& o, CDialogControlTemplate& c, std::string* error)
{
    auto id = IntOf(o.value("id"));
    if (!id)
        return Fail(error, "a control has no whole-number id");
    c.id = *id;
    const std::string where = "control " + std::to_string(c.id) + ": ";
    QString kind = o.value("kind").toString();
    bool known = false;
    // The loop does not break; the names are distinct, so at most one entry matches.
    for (const KindName& k : kKinds)
        if (kind == QLatin1String(k.name)) {
            c.kind = k.kind;
            known = true;
        }
    if (!known)
        return Fail(error, where + "unknown kind \"" + kind.toStdString() + "\"");
    c.text = o.value("text").toString().toStdString();
    QJsonArray rect = o.value("rect").toArray();
    if (rect.size() != 4)
        return Fail(error, where + "rect needs x, y, width, height");
    int r[4];
    for (int i = 0; i < 4; ++i) {
        auto v = IntOf(rect.at(i));
        // x and y may be negative, but width and height may not; any part whose magnitude is over
        // 10000 is rejected.
        if (!v || (i >= 2 && *v < 0) || std::abs(*v) > 10000)
            return Fail(error, where + "rect holds a value out of range");
        r[i] = *v;
    }
    // Width and height become right and bottom: [7, 7, 100, 14] gives left 7, top 7, right 107,
    // bottom 21.
    c.rect = RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]};
    for (const QJsonValue& s : o.value("style").toArray()) {
        bool found = false;
        for (const StyleName& st : kStyles)
            if (s.toString() == QLatin1String(st.name)) {
                c.style |= st.bit;
                found = true;
            }
        if (!found)
            return Fail(error, where + "unknown style \"" + s.toString().toStdString() + "\"");
    }
    if (o.contains("limit")) {
        auto limit = IntOf(o.value("limit"));
        if (!limit || *limit < 0)
            return Fail(error, where + "limit must be a whole number from 0");
        c.limit = *limit;
    }
    // An entry that is not a string is stored as an empty string, because toString of a non-string
    // value gives an empty one.
    for (const QJsonValue& item : o.value("items").toArray())
        c.items.push_back(item.toString().toStdString());
    if (o.contains("image")) {
        auto image = IntOf(o.value("image"));
        if (!image || *image < 0)
            return Fail(error, where + "image must be a resource id");
        c.image = std::uint32_t(*image);
    }
    // Unlike limit and image, a min, max or buddy that is not a whole int does not fail; it falls
    // back to 0, 100 and 0.
    if (o.contains("min"))
        c.minimum = IntOf(o.value("min")).value_or(0);
    if (o.contains("max"))
        c.maximum = IntOf(o.value("max")).value_or(100);
    if (o.contains("buddy"))
        c.buddy = IntOf(o.value("buddy")).value_or(0);
    return true;
}

} // namespace

const char* DialogControlKindName(DialogControlKind kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return k.name;
    // Returned for a kind value that is not in the table.
    return "control";
}

std::optional<CDialogTemplate> CDialogTemplate::Load(std::uint32_t id)
{
    auto bytes = CResources::Load("dialogs", id, "json");
    if (!bytes)
        return std::nullopt;
    // No error pointer is passed, so the reason is dropped; the requested id replaces any id the
    // JSON holds.
    auto parsed = Parse(std::string(bytes->begin(), bytes->end()));
    if (parsed)
        parsed->id = id;
    return parsed;
}

std::optional<CDialogTemplate> CDialogTemplate::Parse(const std::string& json, std::string* error)
{
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (doc.isNull() || !doc.isObject()) {
        Fail(error, "not a JSON object: " + parseError.errorString().toStdString());
        return std::nullopt;
    }
    QJsonObject o = doc.object();
    CDialogTemplate t;
    if (o.contains("id")) {
        auto id = IntOf(o.value("id"));
        if (!id || *id < 0) {
            Fail(error, "id must be a resource number");
            return std::nullopt;
        }
        t.id = std::uint32_t(*id);
    }
    t.caption = o.value("caption").toString().toStdString();
    auto width = IntOf(o.value("width"));
    auto height = IntOf(o.value("height"));
    // width and height are required and must each be from 1 to 10000.
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 10000 || *height > 10000) {
        Fail(error, "width and height must be positive dialog units");
        return std::nullopt;
    }
    t.width = *width;
    t.height = *height;
    if (o.contains("font"))
        t.font = o.value("font").toString().toStdString();
    if (o.contains("pointSize")) {
        auto size = IntOf(o.value("pointSize"));
        if (!size || *size <= 0 || *size > 72) {
            Fail(error, "pointSize out of range");
            return std::nullopt;
        }
        t.pointSize = *size;
    }
    // A missing controls key gives an empty array, so the template has no controls.
    for (const QJsonValue& v : o.value("controls").toArray()) {
        if (!v.isObject()) {
            Fail(error, "a control is not an object");
            return std::nullopt;
        }
        CDialogControlTemplate c;
        if (!ParseControl(v.toObject(), c, error))
            return std::nullopt;
        t.controls.push_back(std::move(c));
    }
    return t;
}

const CDialogControlTemplate* CDialogTemplate::FindControl(int id) const
{
    for (const CDialogControlTemplate& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

int CDialogUnits::X(int dialogUnits) const
{
    // A quarter of baseX per unit, rounded: 100 units at baseX 6 give 150 pixels.
    return int(std::lround(double(dialogUnits) * baseX / 4.0));
}

int CDialogUnits::Y(int dialogUnits) const
{
    // An eighth of baseY per unit: 14 units at baseY 13 give 22.75, rounded to 23.
    return int(std::lround(double(dialogUnits) * baseY / 8.0));
}

RECT CDialogUnits::Map(const RECT& r) const
{
    // Each edge is rounded on its own, so the pixel width can differ by one from X applied to the
    // width.
    return RECT{X(r.left), Y(r.top), X(r.right), Y(r.bottom)};
}

CDialogUnits CDialogTemplate::Units() const
{
    // As Windows measures a dialog font: the average width of the 52 Latin letters, rounded, and
    // the height of a line.
    const QFontMetrics metrics(PlatformQt::DialogFont(*this));
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, and adding 1 before halving rounds it half up: a
    // 312-pixel alphabet gives 12, then 6. max keeps each base at least 1 pixel.
    return CDialogUnits{double(std::max(1, (letters / 26 + 1) / 2)), double(std::max(1, metrics.height()))};
}

int CDialogTemplate::MapX(int dialogUnits) const
{
    // Measures the font again on every call; callers mapping many values can call Units once
    // instead.
    return Units().X(dialogUnits);
}

int CDialogTemplate::MapY(int dialogUnits) const
{
    return Units().Y(dialogUnits);
}

RECT CDialogTemplate::MapDialogRect(const RECT& r) const
{
    return Units().Map(r);
}

namespace PlatformQt {

QFont DialogFont(const CDialogTemplate& dialogTemplate)
{
    const QString face = QString::fromStdString(dialogTemplate.font);
    QFont font = QGuiApplication::font();
    // "MS Shell Dlg", or a face that is not installed, keeps the application font's family; the
    // point size always comes from the template.
    if (face.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) != 0 && QFontDatabase::hasFamily(face))
        font.setFamily(face);
    font.setPointSize(dialogTemplate.pointSize);
    return font;
}

} // namespace PlatformQt
