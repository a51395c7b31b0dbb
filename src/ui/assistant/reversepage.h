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

class PetNameEdit;

// 反查: for a fused pet and one fixed parent, every pet that can be the missing parent;
// with no parent fixed, every pair, a page at a time. The filter narrows the whole
// answer, not the rows shown, and stays for the next query. A row goes into the classic
// window on a double-click.
class ReversePage : public AssistantPage
{
    Q_OBJECT

public:
    explicit ReversePage(AssistantContext &context, QWidget *parent = nullptr);

    QString title() const override;
    QString copyText() const override;
    void versionLoaded(const petdata::PetData &data) override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

private:
    void showReverse();
    void showMoreReverse();
    void filterChanged();
    void runReverse(const petdata::PetData &data);
    void listReverse(const petdata::PetData &data);
    void reverseActivated(const QModelIndex &index);

    PetNameEdit *m_fused = nullptr;
    QComboBox *m_fixed = nullptr;
    PetNameEdit *m_parent = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_summary = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_more = nullptr;
    std::size_t m_pairLimit = 0;
    QString m_notes; // what the names typed for the list shown came to
    QString m_copy;
    std::string m_fusedName; // of the list shown; empty: none
    std::string m_parentName;
    std::optional<fusion::MissingParent> m_missing; // nullopt: pairs
};

} // namespace ui::assistant
