#pragma once

#include "ui/assistant/assistantpage.h"

#include <memory>

class QLabel;
class QStandardItemModel;
class QTableView;

namespace ui::assistant {

class ParentBoxes;

// 融合结果: every pet a main and a first sub pet can give, with its chance and the
// element draws behind it.
class OutcomePage : public AssistantPage
{
    Q_OBJECT

public:
    explicit OutcomePage(AssistantContext &context, QWidget *parent = nullptr);
    ~OutcomePage() override;

    QString title() const override;
    QString copyText() const override { return m_copy; }
    void versionLoaded(const petdata::PetData &data) override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

private:
    void showOutcomes();
    void takeParentsFromForm();

    std::unique_ptr<ParentBoxes> m_parents;
    QLabel *m_summary = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QString m_copy;
};

} // namespace ui::assistant
