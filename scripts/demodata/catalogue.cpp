#include "catalogue.h"

#include <algorithm>
#include <stdexcept>

namespace demodata {
namespace {

// Parent series, each with the character its pets' names start with.
struct SeriesTheme
{
    const char *name;
    const char *mark;
};

constexpr SeriesTheme Series[] = {
    {"青岚系", "岚"},
    {"赤砂系", "赤"},
    {"霜月系", "霜"},
    {"苍岩系", "岩"},
    {"碧潮系", "潮"},
    {"流萤系", "萤"},
    {"金穗系", "金"},
    {"墨林系", "墨"},
    {"云栖系", "云"},
    {"紫藤系", "紫"},
    {"白露系", "露"},
    {"炎谷系", "炎"},
    {"寒潭系", "潭"},
    {"翠竹系", "竹"},
    {"落霞系", "霞"},
    {"雷泽系", "雷"},
    {"沙丘系", "沙"},
    {"星野系", "星"},
    {"雾隐系", "雾"},
    {"晴川系", "晴"},
    {"松涛系", "松"},
    {"琥珀系", "珀"},
    {"珊瑚系", "珊"},
    {"幽兰系", "兰"},
    {"铁脊系", "铁"},
    {"烟雨系", "烟"},
    {"朔风系", "朔"},
    {"丹枫系", "枫"},
    {"冰川系", "冰"},
};
constexpr int SeriesCount = 29;
static_assert(std::size(Series) == SeriesCount);

// The second half of a parent pet's name: a feature and the animal that has it.
constexpr const char *Creatures[] = {
    "尾狐",
    "角鹿",
    "翎雀",
    "鳞蛇",
    "掌熊",
    "鬃狼",
    "须猫",
    "甲龟",
    "斑蛙",
    "冠鹤",
    "耳兔",
    "爪獾",
    "臂猿",
    "喙鸦",
    "鳍鱼",
    "背蜥",
    "纹豹",
    "瞳鸮",
    "角羊",
    "毫貂",
    "翅蝶",
    "牙獭",
    "螯蟹",
    "蹄驹",
    "鼻貘",
    "角犀",
    "须鲤",
    "翼蝠",
    "冠鸡",
    "鬃狮",
};
constexpr int CreatureCount = 30;
static_assert(std::size(Creatures) == CreatureCount);

// Fused series, each with the creature its fused pets are variants of.
struct FusedTheme
{
    const char *name;
    const char *creature;
};

constexpr FusedTheme FusedSeries[] = {
    {"晨曦系", "曦鹿"},
    {"暮影系", "影狼"},
    {"天穹系", "穹鹏"},
    {"龙渊系", "渊龙"},
    {"凤鸣系", "鸣凤"},
    {"麟光系", "光麟"},
    {"玄甲系", "玄龟"},
    {"灵犀系", "灵犀"},
    {"雪域系", "雪狮"},
    {"焰羽系", "焰鸾"},
    {"潮音系", "潮鲸"},
};

// The runs of fusion codes each fusion class owns, in code order, and the fused
// series of each class; the two orders agree, so run r is fused series r.
struct CodeRun
{
    int fusionClass;
    int first;
    int last;
};

constexpr CodeRun CodeRuns[] = {
    {0, 989, 992},
    {7, 993, 996},
    {9, 997, 1000},
    {1, 1001, 1004},
    {2, 1005, 1008},
    {6, 1009, 1012},
    {10, 1013, 1016},
    {5, 1017, 1020},
    {3, 1021, 1025},
    {8, 1026, 1029},
    {4, 1030, 1033},
};
constexpr int FusedSeriesOfClass[] = {0, 3, 4, 8, 10, 7, 5, 1, 9, 2, 6};

// A fused pet's name starts with the element it leans to; the fifth code of a
// run (only class 3 has one) leans to none.
constexpr const char *VariantMarks[] = {"岳", "澜", "炽", "翔", "幻"};

class Random
{
public:
    explicit Random(std::uint32_t seed)
        : m_state(seed * 2654435761u + 0x9e3779b9u)
    {
    }
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // lo..hi inclusive
    int between(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }

private:
    std::uint32_t m_state;
};

// count elements starting at first (wrapping), values 1..100 each.
std::array<int, 4> elementMix(Random &random, int first, int count)
{
    std::array<int, 4> values {};
    if (count == 1) {
        values[first] = random.between(0, 2) == 0 ? 100 : random.between(55, 100);
        return values;
    }
    // Most pets have about 100 points spread over their elements; the leading one
    // gets the largest share.
    int left = random.between(90, 110);
    for (int i = 0; i < count; ++i) {
        const int element = (first + i) % 4;
        const int remaining = count - i - 1;
        int value
            = remaining == 0 ? left : random.between(left / (remaining + 1), left - 3 * remaining);
        value = std::clamp(value, 1, 100);
        values[element] = value;
        left = std::max(left - value, remaining);
    }
    return values;
}

int pictureSide(Random &random)
{
    return 64 + 4 * random.between(0, 8); // 64..96
}

Motion motionOf(Random &random)
{
    return static_cast<Motion>(random.between(0, 2));
}

} // namespace

Catalogue buildCatalogue()
{
    Catalogue catalogue;
    for (const SeriesTheme &series : Series)
        catalogue.series.emplace_back(series.name);
    for (const FusedTheme &fused : FusedSeries)
        catalogue.fusedSeries.emplace_back(fused.name);

    // Element counts of a series' pets, by position: every series has pets with
    // one, two, three and four elements.
    constexpr int ElementCounts[] = {1, 2, 3, 4, 2, 3};
    for (int s = 0; s < SeriesCount; ++s) {
        const int petCount = s % 3 == 0 ? 6 : 5;
        for (int k = 0; k < petCount; ++k) {
            Random random(static_cast<std::uint32_t>(s * 16 + k + 1));
            Pet pet;
            const int creature = (s * 7 + k * 5) % CreatureCount;
            pet.name = std::string(Series[s].mark) + Creatures[creature];

            auto elements = elementMix(random, (s + k) % 4, ElementCounts[k]);
            // A trace of an element (above 0, less than one bar square) now and then.
            if (ElementCounts[k] == 4 && s % 5 == 0) {
                const int first = (s + k) % 4;
                const int last = (first + 3) % 4;
                elements[first] += elements[last] - 5;
                elements[first] = std::min(elements[first], 100);
                elements[last] = 5;
            }

            auto &r = pet.record;
            r[0] = 0;
            r[1] = 1 + (s + k) % 3; // growth grade, not read by the calculator
            r[2] = 0;
            for (int stat = 3; stat <= 6; ++stat)
                r[stat] = random.between(5, 40);
            for (int e = 0; e < 4; ++e)
                r[7 + e] = elements[e];
            r[11] = 2000 + s * 10 + k;
            r[12] = s;

            Picture &picture = pet.picture;
            picture.number = r[11];
            picture.width = picture.height = pictureSide(random);
            picture.motion = motionOf(random);
            picture.elements = elements;
            picture.seed = random.next();
            catalogue.pets.push_back(std::move(pet));
        }
    }

    int fusedIndex = 0;
    for (std::size_t run = 0; run < std::size(CodeRuns); ++run) {
        const CodeRun &codeRun = CodeRuns[run];
        const int fusedSeries = FusedSeriesOfClass[codeRun.fusionClass];
        for (int code = codeRun.first; code <= codeRun.last; ++code, ++fusedIndex) {
            const int variant = code - codeRun.first;
            Random random(static_cast<std::uint32_t>(1000 + code));
            Pet pet;
            pet.name = std::string(VariantMarks[variant]) + FusedSeries[fusedSeries].creature;

            std::array<int, 4> elements {};
            if (variant < 4) {
                elements[variant] = random.between(60, 85);
                elements[(variant + 1 + static_cast<int>(run) % 3) % 4] = random.between(15, 40);
            } else {
                elements = {25, 25, 25, 25};
            }

            auto &r = pet.record;
            r[0] = code;
            r[1] = 5;
            r[2] = 0;
            for (int stat = 3; stat <= 6; ++stat)
                r[stat] = random.between(30, 60);
            for (int e = 0; e < 4; ++e)
                r[7 + e] = elements[e];
            r[11] = 3001 + fusedIndex;
            r[12] = 30 + fusedSeries;

            Picture &picture = pet.picture;
            picture.number = r[11];
            picture.width = picture.height = 88 + 4 * random.between(0, 2);
            picture.motion = Motion::BobAndBlink;
            picture.elements = elements;
            picture.seed = random.next();
            catalogue.fusions.emplace_back(code, pet.name);
            catalogue.pets.push_back(std::move(pet));
        }
    }

    // Pictures larger than the 100 x 100 box, so the window's scaling has work.
    auto resize = [&](const std::string &name, int width, int height, Shape shape) {
        auto pet = std::find_if(catalogue.pets.begin(), catalogue.pets.end(),
            [&](const Pet &p) { return p.name == name; });
        if (pet == catalogue.pets.end())
            throw std::logic_error("no pet " + name);
        pet->picture.width = width;
        pet->picture.height = height;
        pet->picture.shape = shape;
    };
    resize("潮鳞蛇", 200, 50, Shape::Serpent);
    resize("云须鲤", 160, 60, Shape::Serpent);
    resize("墨冠鹤", 50, 200, Shape::Tower);
    resize("岳渊龙", 150, 150, Shape::Blob);
    resize("霜掌熊", 101, 100, Shape::Blob);

    Picture &egg = catalogue.egg;
    egg.number = EggPictureNumber;
    egg.width = 72;
    egg.height = 80;
    egg.shape = Shape::Egg;
    egg.motion = Motion::Bob;
    egg.seed = 7;
    return catalogue;
}

std::string dataFileText(const Catalogue &catalogue)
{
    std::string text;
    auto line = [&](const std::string &content) {
        text += content;
        text += "\r\n";
    };
    line("[系]");
    for (const auto &series : catalogue.series)
        line(series + "=1");
    line("[融合系]");
    for (const auto &series : catalogue.fusedSeries)
        line(series + "=1");
    line("[data]");
    for (const Pet &pet : catalogue.pets) {
        std::string record;
        for (std::size_t i = 0; i < pet.record.size(); ++i) {
            if (i > 0)
                record += ',';
            record += std::to_string(pet.record[i]);
        }
        line(pet.name + "=" + record);
    }
    line("[融合]");
    for (const auto &[code, name] : catalogue.fusions)
        line(std::to_string(code) + "=" + name);
    return text;
}

} // namespace demodata
