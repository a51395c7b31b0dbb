#pragma once

#include "fusion/candidates.h"
#include "ui/assistant/assistantpage.h"

#include <cstddef>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace ui::assistant {

// 反查: for a fused pet and one fixed parent, every pet that can be the missing parent;
// with no parent fixed, every pair, a page at a time. A row goes into the classic
// window on a double-click.
class ReversePage : public AssistantPage
{
    Q_OBJECT

public:
    explicit ReversePage(AssistantContext &context, QWidget *parent = nullptr);

    QString title() const override;
    QString copyText() const override;
    void versionLoaded(const petdata::PetData &data) override;
    void searchIndexReady() override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

private:
    void showReverse();
    void showMoreReverse();
    void runReverse(const petdata::PetData &data);
    void filterReverse();
    void reverseActivated(const QModelIndex &index);

    QLineEdit *m_fused = nullptr;
    QComboBox *m_fixed = nullptr;
    QLineEdit *m_parent = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_summary = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_more = nullptr;
    std::size_t m_pairLimit = 0;
    std::string m_fusedName; // of the list shown
    std::string m_parentName;
    std::optional<fusion::MissingParent> m_missing; // nullopt: pairs
};

} // namespace ui::assistant
