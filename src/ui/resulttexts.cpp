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

QString noCandidateReason(const petdata::PetData &data, fusion::MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex)
{
    const QString present = presentParentName(missing);
    if (presentName.empty() && data.recordOf(fusedName))
        return QStringLiteral("%1还没有选，没有可以配对的一方。").arg(present);
    const fusion::NoCandidateReason reason
        = fusion::ExplainNoCandidates(data, missing, presentName, fusedName, fusedSeriesIndex);
    const QString parent = QStringLiteral("%1「%2」").arg(present, toQString(presentName));
    const QString fused = toQString(fusedName);
    auto nameIn = [](const std::vector<std::string> &names, std::int32_t index, QString fallback) {
        return index >= 0 && static_cast<std::size_t>(index) < names.size()
                && !names[static_cast<std::size_t>(index)].empty()
            ? toQString(names[static_cast<std::size_t>(index)])
            : fallback;
    };
    const std::vector<std::string> seriesNames = data.ListSeries();
    auto seriesList = [&] {
        QStringList names;
        for (std::int32_t series : reason.series)
            names << nameIn(seriesNames, series, QStringLiteral("第%1系").arg(series));
        return names.join(QStringLiteral("、"));
    };
    switch (reason.cause) {
    case fusion::NoCandidateCause::NoFusedRecord:
        return QStringLiteral("融宠「%1」在数据文件里没有记录。").arg(fused);
    case fusion::NoCandidateCause::NoPresentRecord:
        return QStringLiteral("%1在数据文件里没有记录。").arg(parent);
    case fusion::NoCandidateCause::PresentWithoutElements:
        return QStringLiteral("%1没有任何元素，融合不出宠物。").arg(parent);
    case fusion::NoCandidateCause::NoSeriesClass:
        return QStringLiteral("%1属%2，和哪个系的宠物融合都得不到%3的宠物。")
            .arg(parent,
                nameIn(seriesNames, reason.presentSeries,
                    QStringLiteral("第%1系").arg(reason.presentSeries)),
                nameIn(data.ListFusedSeries(), fusedSeriesIndex,
                    QStringLiteral("第%1个融合系").arg(fusedSeriesIndex)));
    case fusion::NoCandidateCause::SeriesWithoutPets:
        return QStringLiteral("能与%1融合出「%2」这一系的是%3，数据文件里这些系没有宠物。")
            .arg(parent, fused, seriesList());
    case fusion::NoCandidateCause::NoElementsFit:
    case fusion::NoCandidateCause::None:
        break;
    }
    return QStringLiteral("%1的宠物与%2融合，不论抽到哪种元素都得不到「%3」。")
        .arg(seriesList(), parent, fused);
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
