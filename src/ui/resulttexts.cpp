#include "ui/resulttexts.h"

#include <QStringList>

#include <set>
#include <string>

namespace ui {

namespace {

const char *const ElementNames[] = {"地", "水", "火", "风"};

} // namespace

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString percentText(double probability)
{
    if (probability > 0 && probability < 0.00005)
        return QStringLiteral("<0.01%");
    QString number = QString::number(probability * 100, 'f', 2);
    while (number.contains(QLatin1Char('.'))
        && (number.endsWith(QLatin1Char('0')) || number.endsWith(QLatin1Char('.'))))
        number.chop(1);
    return number + QLatin1Char('%');
}

QString missingParentName(fusion::MissingParent missing)
{
    return missing == fusion::MissingParent::Main ? QStringLiteral("主体")
                                                  : QStringLiteral("客体1");
}

QString presentParentName(fusion::MissingParent missing)
{
    return missing == fusion::MissingParent::Main ? QStringLiteral("客体1")
                                                  : QStringLiteral("主体");
}

QString drawText(const fusion::ElementDraw &draw)
{
    auto element = [](std::int32_t e) {
        return e >= 0 && e < 4 ? QString::fromUtf8(ElementNames[e]) : QStringLiteral("？");
    };
    return QStringLiteral("主体出%1 × 客体出%2")
        .arg(element(draw.mainElement), element(draw.subElement));
}

QString noPairReason(const petdata::PetData &data, std::string_view fusedName)
{
    if (!data.recordOf(fusedName))
        return QStringLiteral("融宠「%1」在数据文件里没有记录。").arg(toQString(fusedName));
    return QStringLiteral("没有哪一对宠物融合能得到「%1」。").arg(toQString(fusedName));
}

QString candidateLines(const std::vector<fusion::ParentCandidate> &candidates,
    const std::vector<fusion::Candidate> &listed)
{
    std::set<std::string> shown;
    for (const fusion::Candidate &candidate : listed)
        shown.insert(candidate.pet);
    QStringList lines;
    for (const fusion::ParentCandidate &candidate : candidates) {
        QString line = QStringLiteral("%1 %2 %3")
                           .arg(toQString(candidate.seriesName), toQString(candidate.pet),
                               percentText(candidate.probability));
        if (!shown.contains(candidate.pet))
            line += QStringLiteral("（本次未列出）");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ui
