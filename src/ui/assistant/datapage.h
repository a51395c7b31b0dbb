#pragma once

#include "ui/assistant/assistantpage.h"

#include <filesystem>
#include <functional>

class QLabel;
class QStandardItemModel;
class QTableView;
class QTextBrowser;

namespace ui::assistant {

// 数据: which data file the answers come from (its version and counts), what the core's
// check finds in it, and what changes for the player with another file: the pets, series
// and codes that differ, and the kept observations and best recipes it affects.
class DataPage : public AssistantPage
{
    Q_OBJECT

public:
    // dataPath: the file the classic window reads (its pictures beside it, in "data");
    // journalPath and rosterPath: the player's files a comparison speaks of.
    DataPage(AssistantContext &context, std::filesystem::path dataPath,
        std::filesystem::path journalPath, std::filesystem::path rosterPath,
        QWidget *parent = nullptr);

    QString title() const override;
    QString copyText() const override;
    void versionLoaded(const petdata::PetData &data) override;

    // "与另一份数据比较…" with the file picked: what switching to it changes.
    void compareWith(const std::filesystem::path &other);

private:
    void chooseOther();

    std::filesystem::path m_dataPath;
    std::filesystem::path m_journalPath;
    std::filesystem::path m_rosterPath;
    QLabel *m_version = nullptr;
    QLabel *m_checkSummary = nullptr;
    QStandardItemModel *m_problems = nullptr;
    QTableView *m_problemTable = nullptr;
    QLabel *m_diffHeading = nullptr;
    QTextBrowser *m_diff = nullptr;
    QString m_versionText;
    QString m_diffText;
};

} // namespace ui::assistant
