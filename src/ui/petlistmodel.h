#pragma once

#include "fusion/stats.h"
#include "petdata/petdata.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

// One pet as the pet list shows it, read once per version of the data file.
struct PetRow
{
    QString name;
    QString seriesName; // empty for a pet whose record is bad or missing
    std::int32_t series = -1; // series index, or fused series index for a fused pet
    bool fused = false;
    bool known = false; // false: bad or missing record, no figures
    fusion::Stats stats {};
    std::array<std::int32_t, petdata::ElementCount> elements {};
    std::int32_t picture = -1;

    petdata::SeriesId seriesId() const { return {fused, known ? series : -1}; }
};

// Every listed pet of data in file order; a name listed again in the same spelling is
// left out. The reader matches names without regard to letter case, so a name that
// differs from an earlier one only in case stays in the list, yet reads the earlier
// one's record, as every lookup by that name does. Reads every record, which also builds the version's indexes: after this,
// reading data from another thread while this one reads it too is safe.
std::vector<PetRow> readPetRows(const petdata::PetData &data);

// What a parent pet draws when it fuses and why, as its tooltip says it; empty for a
// fused pet or one without a readable record.
QString drawChanceTip(const PetRow &pet);

// The pet list: all pets of one data version, of which a filtered selection is shown,
// in the order given or sorted by a column. Pictures are read when a row is first
// painted, so a list of a hundred thousand pets costs nothing for pets never seen.
class PetListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        PictureColumn,
        NameColumn,
        SeriesColumn,
        FirstStatColumn,
        FirstElementColumn = FirstStatColumn + 4,
        KindColumn = FirstElementColumn + 4,
        ColumnCount
    };
    static constexpr int PictureSize = 32;

    explicit PetListModel(std::filesystem::path pictureDir, QObject *parent = nullptr);

    void setPets(std::vector<PetRow> pets);
    const std::vector<PetRow> &pets() const { return m_pets; }
    // Position in pets() of name, or -1.
    int indexOf(const std::string &name) const;

    // Shows these entries of pets(), in this order unless a sort is set.
    void showRows(std::vector<int> rows);
    const PetRow &rowAt(int row) const { return m_pets[static_cast<std::size_t>(m_shown[row])]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The first frame of picture number, at most PictureSize square; read once.
    QPixmap pictureOf(std::int32_t number) const;

private:
    void applySort();

    std::filesystem::path m_pictureDir;
    std::vector<PetRow> m_pets;
    std::unordered_map<std::string, int> m_positions;
    std::vector<int> m_shown;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable QHash<std::int32_t, QPixmap> m_pictures;
};

} // namespace ui
