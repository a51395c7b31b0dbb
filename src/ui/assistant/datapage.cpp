/*
 * Shows which data version is loaded, lists the problems found in it, and describes what a second
 * data file would change. versionLoaded() refills the version text and problem table and drops any
 * earlier comparison, because that was made against the previous data. A comparison starts in
 * chooseOther() and is worked out in compareWith(), which receives the current data through the
 * context's guard. Both keep their plain text in m_versionText and m_diffText, and copyText()
 * reads those strings instead of the widgets.
 */
#include "ui/assistant/datapage.h"

#include "fusion/datacheck.h"
#include "fusion/dataversion.h"
#include "petdata/paths.h"
#include "store/journalfile.h"
#include "store/rosterfile.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/resulttexts.h"
#include "words/observation.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace ui::assistant {

// Only builds the widgets and stores the paths; no file is read here. The version label and check
// summary stay blank until versionLoaded() runs.
DataPage::DataPage(AssistantContext &context, std::filesystem::path dataPath,
    std::filesystem::path journalPath, std::filesystem::path rosterPath, QWidget *parent)
    : AssistantPage(context, parent)
    , m_dataPath(std::move(dataPath))
    , m_journalPath(std::move(journalPath))
    , m_rosterPath(std::move(rosterPath))
{
    setObjectName(QStringLiteral("dataPage"));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("dataVersion"));
    m_version->setWordWrap(true);
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *checkBox = new QGroupBox(QStringLiteral("检查数据文件"), this);
    auto *checkLayout = new QVBoxLayout(checkBox);
    m_checkSummary = new QLabel(checkBox);
    m_checkSummary->setObjectName(QStringLiteral("dataCheckSummary"));
    // The column order here must match the order of the items versionLoaded() appends. The page is
    // the model's parent because setModel() does not take ownership.
    m_problems = new QStandardItemModel(0, 4, this);
    m_problems->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("位置"),
        QStringLiteral("类别"), QStringLiteral("问题")});
    m_problemTable = resultTable(checkBox, QStringLiteral("dataProblems"));
    m_problemTable->setModel(m_problems);
    // With sorting off, rows stay in the order in which the check returned its problems.
    m_problemTable->setSortingEnabled(false);
    checkLayout->addWidget(m_checkSummary);
    checkLayout->addWidget(m_problemTable);

    auto *diffBox = new QGroupBox(QStringLiteral("与另一份数据比较"), this);
    auto *diffLayout = new QVBoxLayout(diffBox);
    QPushButton *choose = button(
        QStringLiteral("打开另一份数据文件…"), QStringLiteral("dataCompareButton"), diffBox);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("dataCopy"), diffBox);
    m_diffHeading = new QLabel(
        QStringLiteral("打开一份别的数据文件（比如游戏更新后的新数据），看换成它会改变什么："
                       "宠物、系和融合代码的不同，哪些实测记录和最强配方会变。"),
        diffBox);
    m_diffHeading->setObjectName(QStringLiteral("dataDiffHeading"));
    m_diffHeading->setWordWrap(true);
    auto *diffButtons = new QHBoxLayout;
    diffButtons->addWidget(m_diffHeading, 1);
    diffButtons->addWidget(choose);
    diffButtons->addWidget(copy);
    m_diff = new QTextBrowser(diffBox);
    m_diff->setObjectName(QStringLiteral("dataDiff"));
    diffLayout->addLayout(diffButtons);
    diffLayout->addWidget(m_diff);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_version);
    layout->addWidget(checkBox);
    layout->addWidget(diffBox, 1);

    connect(choose, &QPushButton::clicked, this, &DataPage::chooseOther);
    addCopyButton(copy);
}

QString DataPage::title() const
{
    return QStringLiteral("数据");
}

// Gives the version text alone until a comparison has been made, then both with a line break
// between them.
QString DataPage::copyText() const
{
    return m_diffText.isEmpty() ? m_versionText : m_versionText + QStringLiteral("\n") + m_diffText;
}

void DataPage::versionLoaded(const petdata::PetData &data)
{
    context().guard([&] {
        m_versionText = toQString(fusion::DataVersionText(fusion::DataVersionOf(data)));
        m_version->setText(m_versionText);
        // Pictures sit in the folder "data" beside the data file.
        const std::filesystem::path pictures = m_dataPath.parent_path() / "data";
        // The check reaches the picture folder through this callback. For a data file /pets/a.dat,
        // a name is looked up in /pets/data.
        const std::vector<fusion::DataProblem> problems = fusion::CheckPetData(data,
            [&](const std::string &fileName) { return petdata::fileInFolder(pictures, fileName); });
        // Removing the rows keeps the column headings, which the model's clear() would drop as
        // well.
        m_problems->removeRows(0, m_problems->rowCount());
        std::size_t errors = 0;
        for (const fusion::DataProblem &problem : problems) {
            const bool error = problem.severity == fusion::DataProblem::Severity::Error;
            errors += error ? 1 : 0;
            // Reads "section / key", or just the section when the problem has no key.
            QString where = toQString(problem.section);
            if (!problem.key.empty())
                where += QStringLiteral(" / ") + toQString(problem.key);
            QStandardItem *kind = item(error ? QStringLiteral("错误") : QStringLiteral("警告"));
            if (error)
                kind->setForeground(QColor(0xb3, 0x26, 0x1e));
            // A line number of 0 or less leaves the first cell blank. The model owns the appended
            // items, so removeRows() above also deletes them.
            m_problems->appendRow(
                {item(problem.line > 0 ? QString::number(problem.line) : QString()), item(where),
                    kind, item(toQString(problem.message))});
        }
        m_problemTable->resizeColumnsToContents();
        // A sound file's check is one line; the comparison gets the room.
        m_problemTable->setVisible(!problems.empty());
        // Whatever is not an error counts as a warning: 5 problems with 2 errors read as 2 errors
        // and 3 warnings. The count of errors cannot exceed the list's size, so the unsigned
        // subtraction does not wrap.
        m_checkSummary->setText(problems.empty()
                ? QStringLiteral("没有发现问题")
                : QStringLiteral("%1 个错误，%2 个警告").arg(errors).arg(problems.size() - errors));
        // A comparison made against the last version says nothing of this one.
        m_diff->clear();
        // The string has to go along with the widget's text, or copyText() would join the old
        // comparison to the new version.
        m_diffText.clear();
    });
}

// Cancelling the dialog returns an empty name, and the comparison already on the page stays.
void DataPage::chooseOther()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开另一份数据文件"),
        toQString(petdata::utf8FromPath(m_dataPath.parent_path())),
        QStringLiteral("数据文件 (*.dat);;所有文件 (*)"));
    if (!file.isEmpty())
        compareWith(petdata::pathFromUtf8(file.toStdString()));
}

// Clears the old result before anything can throw, so a file that cannot be compared does not
// leave the previous file's differences on the page.
void DataPage::compareWith(const std::filesystem::path &other)
{
    context().guard([&](const petdata::PetData &data) {
        m_diff->clear();
        m_diffText.clear();
        const petdata::PetDataFile file(other);
        if (!file.exists())
            throw petdata::Error("数据文件不存在：" + petdata::utf8FromPath(other));
        // Holding this pointer keeps the other file's data alive through both the diff and its
        // wording below.
        const std::shared_ptr<const petdata::PetData> after = file.current();
        // The player's journal and roster, where there are such files: what the change
        // means for them.
        fusion::Journal journal;
        // A missing roster file is passed on as a null pointer, while a missing journal file is
        // passed as an empty list of observations.
        std::optional<fusion::Roster> roster;
        if (std::filesystem::exists(m_journalPath))
            journal = fusion::JournalFile(m_journalPath).load().journal;
        if (std::filesystem::exists(m_rosterPath))
            roster = fusion::RosterFile(m_rosterPath).load().roster;
        // The order of arguments gives the direction: the loaded data is the "before", the picked
        // file the "after".
        const fusion::DataDiff diff
            = fusion::DiffPetData(data, *after, journal.observations, roster ? &*roster : nullptr);
        m_diffText
            = toQString(fusion::DataDiffText(data, *after, diff, roster ? &*roster : nullptr));
        // Set as plain text, so characters such as "<" in the data are shown and not taken as
        // markup.
        m_diff->setPlainText(m_diffText);
    });
}

} // namespace ui::assistant
