/*
 * Reads the pets of a data file into plain rows and serves them to table views as a filtered,
 * sortable list with pictures and tooltips. The rows stay put in m_pets while m_shown holds
 * positions into it, so filtering and sorting only rearrange integers. setPets comes first and
 * leaves nothing shown; showRows then supplies the positions, and applySort orders them when the
 * rows or the sort column change. Painting goes through data, which takes figures from the row and
 * pictures from a cache that lasts until the next setPets.
 */
#include "ui/petlistmodel.h"

#include "ui/petpicture.h"
#include "ui/resulttexts.h"
#include "words/explain.h"
#include "words/names.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_set>
#include <utility>

namespace ui {

namespace {

QString headerText(int section)
{
    using Model = PetListModel;
    // KindColumn has to be caught here although it lies above the element columns: past the switch
    // its number, 11, would be taken for element 4. Section 5 becomes stat 2, section 8 element 1.
    switch (section) {
    case Model::PictureColumn:
        return QStringLiteral("图");
    case Model::NameColumn:
        return QStringLiteral("名称");
    case Model::SeriesColumn:
        return QStringLiteral("系");
    case Model::KindColumn:
        return QStringLiteral("种类");
    }
    if (section >= Model::FirstElementColumn)
        return toQString(fusion::ElementName(section - Model::FirstElementColumn));
    return toQString(fusion::StatName(section - Model::FirstStatColumn));
}

} // namespace

std::vector<PetRow> readPetRows(const petdata::PetData &data)
{
    // Most pets share a few series: each name is looked up once.
    std::map<petdata::SeriesId, QString> seriesNames;
    // The entry made by try_emplace is filled only when it is new, so a series whose name comes
    // back empty is not looked up again either.
    auto nameOf = [&](petdata::SeriesId series) {
        const auto [at, added] = seriesNames.try_emplace(series);
        if (added)
            at->second = toQString(data.seriesName(series));
        return at->second;
    };

    std::vector<PetRow> rows;
    // Holds views, not copies, so the names must stay in place until the walk ends.
    std::unordered_set<std::string_view> seen;
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (!seen.insert(name).second)
            return;
        PetRow row;
        row.name = toQString(name);
        // A pet without a readable record is still listed, by name alone: known stays false and
        // the defaults stand.
        if (record && record->isValid()) {
            const petdata::SeriesId series
                = petdata::seriesIdOf(record->field(petdata::field::Series));
            row.known = true;
            row.fused = series.fused;
            row.series = series.index;
            row.seriesName = nameOf(series);
            for (int s = 0; s < petdata::StatCount; ++s)
                row.stats[s] = record->field(petdata::statField(s));
            for (int e = 0; e < petdata::ElementCount; ++e)
                row.elements[e] = record->field(petdata::elementField(e));
            row.picture = record->field(petdata::field::Picture);
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

QString drawChanceTip(const PetRow &pet)
{
    // A fused pet is never a parent, so it draws nothing.
    if (!pet.known || pet.fused)
        return {};
    return toQString(fusion::DrawChancesTip(
        pet.name.toStdString(), fusion::DrawChancesOf(petdata::ElementMaskOf(pet.elements))));
}

PetListModel::PetListModel(std::filesystem::path pictureDir, QObject *parent)
    : QAbstractTableModel(parent)
    , m_pictureDir(std::move(pictureDir))
{
}

void PetListModel::setPets(std::vector<PetRow> pets)
{
    beginResetModel();
    m_pets = std::move(pets);
    m_positions.clear();
    m_positions.reserve(m_pets.size());
    // emplace keeps the first position if a name occurs twice. The numbers are positions in
    // m_pets, not rows on screen.
    for (std::size_t i = 0; i < m_pets.size(); ++i)
        m_positions.emplace(m_pets[i].name.toStdString(), static_cast<int>(i));
    // These positions belonged to the old pets and could lie past the end of the new ones. The
    // sort column is kept and applies to the next showRows.
    m_shown.clear();
    // Another version may give a number another picture.
    m_pictures.clear();
    endResetModel();
}

int PetListModel::indexOf(const std::string &name) const
{
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? -1 : found->second;
}

void PetListModel::showRows(std::vector<int> rows)
{
    beginResetModel();
    // Each position must lie inside m_pets, since rowAt and applySort index with it unchecked.
    m_shown = std::move(rows);
    applySort();
    endResetModel();
}

int PetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int PetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PetRow &pet = rowAt(index.row());
    const int column = index.column();
    if (role == Qt::DecorationRole && column == PictureColumn)
        return pet.known ? QVariant(pictureOf(pet.picture)) : QVariant();
    if (role == Qt::TextAlignmentRole && column >= FirstStatColumn && column < KindColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole)
        return drawChanceTip(pet);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case NameColumn:
        return pet.name;
    case SeriesColumn:
        return pet.known ? pet.seriesName : QStringLiteral("（无记录）");
    case KindColumn:
        return toQString(fusion::PetKindName(pet.known, pet.fused));
    default:
        break;
    }
    if (!pet.known || column == PictureColumn)
        return {};
    // Column 4 reads stats[1], column 9 reads elements[2].
    if (column < FirstElementColumn)
        return pet.stats[column - FirstStatColumn];
    return pet.elements[column - FirstElementColumn];
}

QVariant PetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return headerText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PetListModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    applySort();
    endResetModel();
}

void PetListModel::applySort()
{
    // Without a sortable column the rows stay as they are; an earlier sort is not undone, because
    // the order showRows was given is not kept.
    if (m_sortColumn < 0 || m_sortColumn == PictureColumn)
        return;
    auto key = [this](int position) -> std::pair<int, QString> {
        const PetRow &pet = m_pets[static_cast<std::size_t>(position)];
        switch (m_sortColumn) {
        case NameColumn:
            return {0, pet.name};
        case KindColumn:
            // Ascending order puts unreadable pets first (-1), then ordinary ones (0), then fused
            // ones (1).
            return {pet.known ? int(pet.fused) : -1, {}};
        default:
            break;
        }
        // The smallest int sets pets without figures apart from those with a real 0 and puts them
        // first when ascending.
        if (!pet.known)
            return {std::numeric_limits<int>::min(), {}};
        if (m_sortColumn < FirstElementColumn)
            return {pet.stats[m_sortColumn - FirstStatColumn], {}};
        return {pet.elements[m_sortColumn - FirstElementColumn], {}};
    };
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Stable, so ties keep the order they had: sorting by name and then by kind leaves the names
    // in order within each kind. Descending swaps the operands instead of negating the result,
    // because equal rows must compare false both ways.
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
        if (m_sortColumn == SeriesColumn) {
            const petdata::SeriesId seriesA = m_pets[static_cast<std::size_t>(a)].seriesId();
            const petdata::SeriesId seriesB = m_pets[static_cast<std::size_t>(b)].seriesId();
            return ascending ? seriesA < seriesB : seriesB < seriesA;
        }
        const auto keyA = key(a);
        const auto keyB = key(b);
        if (m_sortColumn == NameColumn)
            return ascending ? keyA.second.localeAwareCompare(keyB.second) < 0
                             : keyB.second.localeAwareCompare(keyA.second) < 0;
        return ascending ? keyA.first < keyB.first : keyB.first < keyA.first;
    });
}

QPixmap PetListModel::pictureOf(std::int32_t number) const
{
    const auto cached = m_pictures.constFind(number);
    if (cached != m_pictures.constEnd())
        return *cached;
    // The first frame only, read the first time a row with it is painted; a file the
    // picture boxes would refuse shows nothing here.
    QPixmap picture;
    const QString path
        = QString::fromStdString((m_pictureDir / (std::to_string(number) + ".gif")).string());
    const QFileInfo file(path);
    if (number >= 0 && file.isFile() && file.size() <= MaxPictureFileBytes) {
        QImageReader reader(path);
        const QImage frame = reader.read();
        // A 100 x 50 frame becomes 32 x 16; one smaller than 32 is enlarged.
        if (!frame.isNull())
            picture = QPixmap::fromImage(frame.scaled(
                PictureSize, PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // An empty pixmap is stored too, so a missing or refused file is tried once and not at every
    // repaint.
    m_pictures.insert(number, picture);
    return picture;
}

} // namespace ui
