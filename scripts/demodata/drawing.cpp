/*
 * Draws creatures and the egg as frames of palette indexes, and the application icon as RGBA
 * pixels. drawPicture turns a picture's shape and motion into a list of poses, gives each pose a
 * new canvas, and drawFrame passes it to the drawer for that shape. The drawers layer ellipses and
 * triangles from back to front, so the order of their calls decides what stays visible. drawIcon
 * uses no canvas: it computes a colour for each sample point and averages the samples. The one
 * thing both paths share is the constant palette, so calls don't depend on each other.
 */
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace demodata {

// Indexed by Colour, so the rows must stay in the enum's order. Clear and White have the same RGB;
// the index alone tells a transparent pixel from an eye's white.
const std::array<Rgb, PaletteSize> Palette = {{
    {255, 255, 255}, // Clear (transparent)
    {52, 40, 58}, // Outline
    {255, 255, 255}, // White
    {24, 22, 34}, // Pupil
    {126, 196, 84}, // Earth
    {86, 190, 228}, // Water
    {234, 92, 64}, // Fire
    {222, 230, 104}, // Wind
    {74, 136, 52}, // EarthDark
    {42, 128, 170}, // WaterDark
    {168, 48, 34}, // FireDark
    {160, 166, 56}, // WindDark
    {248, 160, 172}, // Blush
    {176, 176, 188}, // Shadow
    {250, 240, 212}, // Shell
    {204, 150, 92}, // ShellSpot
}};

namespace {

constexpr double Pi = 3.14159265358979323846;

using Paint = std::function<std::uint8_t(int x, int y)>;

// Fills row by row, testing pixel centres. With cy 10.5 and ry 4, row 10 has dy 0 and gets the
// full width; with cx 10 and rx 4 that is x 6 to 13. Parts outside the canvas are dropped by
// Canvas::set, but ry must not be zero, as dy divides by it.
void fillEllipse(Canvas &canvas, double cx, double cy, double rx, double ry, const Paint &paint)
{
    const int top = static_cast<int>(std::floor(cy - ry));
    const int bottom = static_cast<int>(std::ceil(cy + ry));
    for (int y = top; y <= bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // Rounding top and bottom outwards can add rows whose centre lies outside the ellipse;
        // skipping them also keeps the square root's argument from going negative.
        if (dy * dy > 1.0)
            continue;
        const double half = rx * std::sqrt(1.0 - dy * dy);
        const int left = static_cast<int>(std::lround(cx - half));
        const int right = static_cast<int>(std::lround(cx + half));
        for (int x = left; x < right; ++x)
            canvas.set(x, y, paint(x, y));
    }
}

void fillEllipse(Canvas &canvas, double cx, double cy, double rx, double ry, std::uint8_t colour)
{
    fillEllipse(canvas, cx, cy, rx, ry, [colour](int, int) { return colour; });
}

// An outlined ellipse: the outline colour one pixel wider all round.
void blob(Canvas &canvas, double cx, double cy, double rx, double ry, const Paint &paint)
{
    // A full disc, not a ring: the second fill covers all but its rim. It also hides whatever was
    // drawn beneath, which is what separates overlapping neck links and serpent segments.
    fillEllipse(canvas, cx, cy, rx + 1.2, ry + 1.2, Outline);
    fillEllipse(canvas, cx, cy, rx, ry, paint);
}

void blob(Canvas &canvas, double cx, double cy, double rx, double ry, std::uint8_t colour)
{
    blob(canvas, cx, cy, rx, ry, [colour](int, int) { return colour; });
}

// Tests each pixel centre in the bounding box against the three edges. The corners may come in
// either turning direction, which drawTower needs: multiplying its offsets by side reverses the
// direction for one horn.
void fillTriangle(Canvas &canvas, double x0, double y0, double x1, double y1, double x2, double y2,
    std::uint8_t colour)
{
    const int left = static_cast<int>(std::floor(std::min({x0, x1, x2})));
    const int right = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    const int top = static_cast<int>(std::floor(std::min({y0, y1, y2})));
    const int bottom = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double a = edge(x0, y0, x1, y1, px, py);
            const double b = edge(x1, y1, x2, y2, px, py);
            const double c = edge(x2, y2, x0, y0, px, py);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                canvas.set(x, y, colour);
        }
    }
}

// Relies on the four light colours, and in darkOf the four dark ones, being consecutive in Colour
// and in element order. Element 2 gives 4 + 2 = Fire here and 8 + 2 = FireDark there.
std::uint8_t lightOf(int element)
{
    return static_cast<std::uint8_t>(Earth + element);
}

std::uint8_t darkOf(int element)
{
    return static_cast<std::uint8_t>(EarthDark + element);
}

// The pet's elements as colour bands: share t (0..1) of the way through them
// falls into one element's band, wider for a larger value.
std::uint8_t bandAt(const std::array<int, 4> &elements, double t)
{
    // With elements {60, 0, 40, 0}, t = 0.5 is below the first reach of 0.6 and gives Earth; t =
    // 0.7 passes it and gives Fire. Zero and negative values get no band.
    int total = 0;
    for (int value : elements)
        total += std::max(value, 0);
    // No positive element means no bands, and the shares below would divide by zero.
    if (total == 0)
        return Shadow;
    double reach = 0.0;
    int last = 0;
    for (int e = 0; e < 4; ++e) {
        if (elements[e] <= 0)
            continue;
        last = e;
        reach += static_cast<double>(elements[e]) / total;
        if (t < reach)
            return lightOf(e);
    }
    // Reached when t is 1, as for the serpent's last segment and the tower's lowest neck link, or
    // when rounding leaves the sum of shares just short of t.
    return lightOf(last);
}

// A tie goes to the lowest index, so {25, 25, 25, 25} leads with element 0, Earth.
int leadingElement(const std::array<int, 4> &elements)
{
    return static_cast<int>(std::max_element(elements.begin(), elements.end()) - elements.begin());
}

// drawPicture fills this by position, so the field order matters. Not every shape uses every
// field: drawBlob ignores sway, and drawEgg reads nothing but sway.
struct Pose
{
    double lift = 0.0; // pixels the body rises
    bool eyesShut = false;
    double sway = 0.0; // -1..1, for necks, tails and egg wobble
};

void eyes(Canvas &canvas, double cx, double cy, double spread, double radius, bool shut)
{
    for (double side : {-1.0, 1.0}) {
        const double x = cx + side * spread;
        if (shut) {
            // A shut eye is a bar two pixels thick; a radius of 2.5 is cut to 2 and gives five
            // pixels across.
            const int y = static_cast<int>(std::lround(cy));
            for (int dx = static_cast<int>(-radius); dx <= static_cast<int>(radius); ++dx) {
                canvas.set(static_cast<int>(std::lround(x)) + dx, y, Outline);
                canvas.set(static_cast<int>(std::lround(x)) + dx, y + 1, Outline);
            }
        } else {
            // The pupil's shift to the right is not multiplied by side, so both eyes look the same
            // way. The glint comes last or the pupil would cover it.
            blob(canvas, x, cy, radius, radius * 1.1, White);
            fillEllipse(
                canvas, x + radius * 0.2, cy + radius * 0.15, radius * 0.55, radius * 0.65, Pupil);
            canvas.set(
                static_cast<int>(x + radius * 0.05), static_cast<int>(cy - radius * 0.25), White);
        }
        // Drawn for open and shut eyes alike, so the cheeks stay put during a blink.
        fillEllipse(
            canvas, x + side * radius * 0.6, cy + radius * 1.8, radius * 0.7, radius * 0.35, Blush);
    }
}

void drawBlob(Canvas &canvas, const Picture &picture, const Pose &pose)
{
    const double w = canvas.width, h = canvas.height;
    const double cx = w / 2;
    const double cy = h * 0.60 - pose.lift;
    const double rx = w * 0.36, ry = h * 0.29;
    const int lead = leadingElement(picture.elements);

    // Placed from the canvas height rather than cy, so it stays on the ground while the body
    // rises. It narrows a little with the lift: a lift of 2 takes the factor from 0.8 to 0.78.
    fillEllipse(canvas, cx, h * 0.93, rx * (0.8 - pose.lift * 0.01), h * 0.04, Shadow);
    // ears or horns first, so the body overlaps their roots
    const int headgear = static_cast<int>((picture.seed >> 11) % 3);
    for (double side : {-1.0, 1.0}) {
        const double x = cx + side * rx * 0.55;
        const double y = cy - ry * 0.75;
        // 0 gives pointed ears, 1 round ones, 2 thin horns. The choice comes from the seed alone,
        // so it is the same in each frame of a picture.
        if (headgear == 0) {
            fillTriangle(canvas, x - rx * 0.28, y + 2, x + rx * 0.28, y + 2, x + side * rx * 0.1,
                y - ry * 0.75, Outline);
            // fillTriangle draws no outline, so a smaller triangle over an Outline one leaves the
            // border.
            fillTriangle(canvas, x - rx * 0.18, y + 2, x + rx * 0.18, y + 2, x + side * rx * 0.08,
                y - ry * 0.55, darkOf(lead));
        } else if (headgear == 1) {
            blob(canvas, x, y, rx * 0.2, ry * 0.22, darkOf(lead));
        } else {
            fillTriangle(canvas, x - rx * 0.09, y + 2, x + rx * 0.09, y + 2, x + side * rx * 0.25,
                y - ry * 0.8, Outline);
            fillTriangle(canvas, x - rx * 0.05, y, x + rx * 0.05, y, x + side * rx * 0.22,
                y - ry * 0.68, Shell);
        }
    }
    // feet
    for (double side : {-1.0, 1.0})
        blob(canvas, cx + side * rx * 0.5, cy + ry * 0.92, rx * 0.18, ry * 0.14, darkOf(lead));
    // Measured from the lifted centre, so the colour bands travel with the body instead of sliding
    // over it.
    const double top = cy - ry;
    blob(canvas, cx, cy, rx, ry,
        [&](int, int y) { return bandAt(picture.elements, (y + 0.5 - top) / (2 * ry)); });
    // spots on some pets
    if (picture.seed & 8u) {
        // Bit 3 of the seed turns spots on; each spot then takes three further bits, starting at
        // bit 4, as a direction in steps of 45 degrees. A value of 3 puts it at 135 degrees.
        for (int i = 0; i < 3; ++i) {
            const double angle = (picture.seed >> (4 + i * 3) & 7u) * Pi / 4;
            fillEllipse(canvas, cx + std::cos(angle) * rx * 0.6,
                cy + ry * 0.35 + std::sin(angle) * ry * 0.3, rx * 0.07, ry * 0.07, darkOf(lead));
        }
    }
    // The floor of 2.5 applies when the smaller side is 38 pixels or less; at 64 the radius is
    // 4.16.
    const double eyeRadius = std::max(2.5, std::min(w, h) * 0.065);
    eyes(canvas, cx, cy - ry * 0.25, rx * 0.38, eyeRadius, pose.eyesShut);
    // mouth
    const int my = static_cast<int>(cy + ry * 0.12);
    // From left to right the rows are my, my + 1, my, my + 1, my: a small w.
    for (int dx = -2; dx <= 2; ++dx)
        canvas.set(static_cast<int>(cx) + dx, my + (dx == 0 ? 0 : 1) - (std::abs(dx) == 2 ? 1 : 0),
            Outline);
}

void drawSerpent(Canvas &canvas, const Picture &picture, const Pose &pose)
{
    const double w = canvas.width, h = canvas.height;
    const double radius = h * 0.24;
    // A 200 x 50 box gives radius 12 and 152 / 13.2, cut to 11 segments. The minimum of 4 also
    // keeps the division by segments - 1 below from being by zero.
    const int segments = std::max(4, static_cast<int>((w - 4 * radius) / (radius * 1.1)));
    // Sway -1 and 1 put the wave half a turn apart, so the two Bob frames curve in opposite
    // directions.
    const double phase = pose.sway * Pi / 2;
    double headX = 0, headY = 0;
    // Runs from tail to head, each segment larger and on top of the one before; the last position
    // is kept to attach the head.
    for (int i = 0; i < segments; ++i) {
        const double t = static_cast<double>(i) / (segments - 1);
        const double x = radius + 2 + t * (w - 4.5 * radius - 4);
        const double y = h * 0.52 + std::sin(phase + i * 0.9) * h * 0.14;
        const double r = radius * (0.55 + 0.45 * t);
        blob(canvas, x, y, r, r, bandAt(picture.elements, t));
        headX = x;
        headY = y;
    }
    const double headR = radius * 1.35;
    headX = std::min(headX + headR * 0.9, w - headR - 2);
    // Keeps the whole head in the box even at a wave's crest plus the lift. std::clamp needs its
    // lower limit not above the upper one, which here takes a height of at least 6.
    headY = std::clamp(headY - pose.lift, headR + 1, h - headR - 1);
    blob(canvas, headX, headY, headR, headR * 0.95, darkOf(leadingElement(picture.elements)));
    eyes(canvas, headX, headY - headR * 0.2, headR * 0.45, std::max(2.0, headR * 0.25),
        pose.eyesShut);
}

void drawTower(Canvas &canvas, const Picture &picture, const Pose &pose)
{
    const double w = canvas.width, h = canvas.height;
    const int lead = leadingElement(picture.elements);
    fillEllipse(canvas, w / 2, h * 0.97, w * 0.35, h * 0.015, Shadow);
    for (double side : {-1.0, 1.0})
        blob(canvas, w / 2 + side * w * 0.2, h * 0.93, w * 0.09, h * 0.03, darkOf(lead));
    blob(canvas, w / 2, h * 0.85, w * 0.38, h * 0.08,
        [&](int, int y) { return bandAt(picture.elements, (y - h * 0.77) / (h * 0.16)); });
    // The lift moves the head alone; the neck's last link ends at headY, so the neck stretches to
    // follow.
    const double headY = h * 0.13 - pose.lift;
    const int links = 12;
    for (int i = 0; i < links; ++i) {
        const double t = static_cast<double>(i) / (links - 1);
        const double y = h * 0.8 + t * (headY - h * 0.8);
        // The sine is zero at both ends, so swaying bends the middle of the neck while it stays
        // joined to body and head.
        const double x = w / 2 + std::sin(t * Pi) * pose.sway * w * 0.12;
        // Links are drawn upwards from the body, so t is reversed to keep the first element's band
        // at the top, as on the body.
        blob(canvas, x, y, w * 0.14, w * 0.14, bandAt(picture.elements, 1.0 - t));
    }
    const double headX = w / 2;
    blob(canvas, headX, headY, w * 0.3, w * 0.26, darkOf(lead));
    for (double side : {-1.0, 1.0})
        fillTriangle(canvas, headX + side * w * 0.1, headY - w * 0.2, headX + side * w * 0.22,
            headY - w * 0.2, headX + side * w * 0.2, headY - w * 0.38, Outline);
    eyes(canvas, headX, headY - w * 0.04, w * 0.13, std::max(2.0, w * 0.07), pose.eyesShut);
}

void drawEgg(Canvas &canvas, const Pose &pose)
{
    const double w = canvas.width, h = canvas.height;
    const double cx = w / 2, bottom = h * 0.9, top = h * 0.06;
    const double cy = top + (bottom - top) * 0.58;
    const double rx = w * 0.36;
    fillEllipse(canvas, cx, h * 0.93, rx * 0.85, h * 0.04, Shadow);
    // An egg leans with the sway: every row shifts by its height above the base.
    auto inside = [&](double x, double y, double grow) {
        // Zero at the base and largest at the top, so the egg rocks on its base. At height 80 the
        // top moves about 5.4 pixels for a full sway.
        const double shift = pose.sway * (bottom - y) * 0.08;
        // Two half ellipses with the same width but different heights. They meet at cy, where dy
        // is 0 for both, so there is no step between them.
        const double ry = (y < cy ? cy - top : bottom - cy) + grow;
        const double dy = (y - cy) / ry;
        if (dy * dy > 1.0)
            return false;
        const double dx = (x - cx - shift) / (rx + grow);
        return dx * dx + dy * dy <= 1.0;
    };
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (inside(px, py, 0.0)) {
                const double shift = pose.sway * (bottom - py) * 0.08;
                // Taking the shift off again places the spots relative to the leaning shell, so
                // they move with it.
                const double u = px - cx - shift, v = py - cy;
                const bool spot = std::hypot(u + rx * 0.35, v + h * 0.12) < w * 0.09
                    || std::hypot(u - rx * 0.3, v + h * 0.25) < w * 0.06
                    || std::hypot(u - rx * 0.15, v - h * 0.14) < w * 0.08
                    || std::hypot(u + rx * 0.45, v - h * 0.18) < w * 0.05;
                canvas.set(x, y, spot ? ShellSpot : Shell);
            } else if (inside(px, py, 1.3)) {
                canvas.set(x, y, Outline);
            }
        }
    }
}

void drawFrame(Canvas &canvas, const Picture &picture, const Pose &pose)
{
    switch (picture.shape) {
    case Shape::Blob:
        drawBlob(canvas, picture, pose);
        break;
    case Shape::Serpent:
        drawSerpent(canvas, picture, pose);
        break;
    case Shape::Tower:
        drawTower(canvas, picture, pose);
        break;
    // The picture is not passed on: an egg's colours and spots are fixed, and its elements and
    // seed have no effect.
    case Shape::Egg:
        drawEgg(canvas, pose);
        break;
    }
}

} // namespace

Animation drawPicture(const Picture &picture)
{
    // Scales the hop with the smaller side: 2 pixels at 64, 3 at 96, and never less than 1, so
    // small pictures still move.
    const double lift = std::max(1.0, std::min(picture.width, picture.height) / 32.0);
    std::vector<std::pair<Pose, int>> poses;
    if (picture.shape == Shape::Egg) {
        // An egg rocks through three poses whatever its motion says. The second number of each
        // pair is the delay in hundredths of a second.
        poses = {{{0, false, -1}, 25}, {{0, false, 0}, 40}, {{0, false, 1}, 25}};
    } else {
        switch (picture.motion) {
        case Motion::Bob:
            poses = {{{0, false, -1}, 40}, {{lift, false, 1}, 40}};
            break;
        case Motion::Blink:
            poses = {{{0, false, 0}, 160}, {{0, true, 0}, 14}};
            break;
        case Motion::BobAndBlink:
            // the blink first: it only redraws the eyes of the frame before it
            poses = {{{0, false, 0}, 90}, {{0, true, 0}, 14}, {{lift, false, 0}, 35}};
            break;
        }
    }
    Animation animation;
    for (const auto &[pose, delay] : poses) {
        // Each frame starts from an empty canvas and is a complete image, not a change to the
        // previous one. Frame and delay are added together so the two lists stay the same length.
        Canvas canvas(picture.width, picture.height);
        drawFrame(canvas, picture, pose);
        animation.frames.push_back(std::move(canvas));
        animation.delays.push_back(delay);
    }
    return animation;
}

std::vector<std::uint8_t> drawIcon(int side)
{
    // A tile with an egg between two small creatures, drawn with 4 x 4 samples per
    // pixel so the edges are smooth at any size.
    struct Rgba
    {
        double r, g, b, a;
    };
    // Takes a point with both coordinates in 0..1, so the layout is the same at any icon size.
    // Later shapes overwrite the colour set by earlier ones.
    auto scene = [](double u, double v) -> Rgba {
        // rounded tile
        const double margin = 0.04, corner = 0.2;
        // Distance beyond an inner square of half-width 0.26; a point is in the tile when it is
        // within 0.2 of that square. At (0.95, 0.5) the distance is 0.19, inside; at (0.95, 0.95)
        // it is about 0.27, so the corner is cut off.
        const double qx = std::max(std::abs(u - 0.5) - (0.5 - margin - corner), 0.0);
        const double qy = std::max(std::abs(v - 0.5) - (0.5 - margin - corner), 0.0);
        if (std::hypot(qx, qy) > corner)
            return {0, 0, 0, 0};
        Rgba colour {58 + 40 * v, 62 + 30 * v, 128 + 50 * (1 - v), 255};
        auto ellipse = [&](double cx, double cy, double rx, double ry) {
            const double dx = (u - cx) / rx, dy = (v - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        };
        auto paint = [&](const Rgb &rgb) {
            colour = {double(rgb.r), double(rgb.g), double(rgb.b), 255};
        };
        // ground shadow
        if (ellipse(0.5, 0.84, 0.36, 0.05))
            colour = {40, 40, 90, 255};
        // creatures either side
        const struct
        {
            double cx;
            Colour body;
        } creatures[] = {{0.22, Earth}, {0.78, Fire}};
        for (const auto &creature : creatures) {
            if (ellipse(creature.cx, 0.7, 0.15, 0.13))
                paint(Palette[Outline]);
            if (ellipse(creature.cx, 0.7, 0.13, 0.11))
                paint(Palette[creature.body]);
            for (double side : {-0.05, 0.05}) {
                if (ellipse(creature.cx + side, 0.67, 0.025, 0.03))
                    paint(Palette[Pupil]);
            }
        }
        // the egg
        const double ey = v < 0.52 ? 0.26 : 0.3;
        if (ellipse(0.5, 0.52, 0.24, ey))
            paint(Palette[Outline]);
        if (ellipse(0.5, 0.52, 0.22, ey - 0.02)) {
            paint(Palette[Shell]);
            if (ellipse(0.42, 0.42, 0.05, 0.05) || ellipse(0.58, 0.6, 0.06, 0.06)
                || ellipse(0.6, 0.36, 0.035, 0.035))
                paint(Palette[ShellSpot]);
        }
        // sparkle
        const double sx = std::abs(u - 0.8), sy = std::abs(v - 0.2);
        // The product limit gives a star with four thin points along the axes, and the sum limit
        // ends them at 0.09. At 0.08 from the centre an arm is less than 0.005 to either side.
        if (sx * sy < 0.0004 && sx + sy < 0.09)
            colour = {255, 244, 160, 255};
        return colour;
    };

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    constexpr int Samples = 4;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const Rgba c = scene(
                        (x + (sx + 0.5) / Samples) / side, (y + (sy + 0.5) / Samples) / side);
                    // Colours are weighted by alpha so that the black of transparent samples
                    // doesn't darken the tile's edge. With 8 of 16 samples opaque, the colour is
                    // the average of those 8 and alpha is 127.5, rounded to 128.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t *out = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            // A pixel with no opaque sample would divide by zero; it keeps the zeros the vector
            // was created with.
            if (a > 0) {
                out[0] = static_cast<std::uint8_t>(std::lround(r / a));
                out[1] = static_cast<std::uint8_t>(std::lround(g / a));
                out[2] = static_cast<std::uint8_t>(std::lround(b / a));
            }
            out[3] = static_cast<std::uint8_t>(std::lround(a / (Samples * Samples)));
        }
    }
    return rgba;
}

} // namespace demodata
