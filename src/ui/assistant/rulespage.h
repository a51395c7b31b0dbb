#pragma once

#include "ui/assistant/assistantpage.h"

#include <memory>

class QLabel;
class QTextBrowser;

namespace ui::assistant {

class ParentBoxes;

// 规则: the formulas of the element draw, the fusion, the egg and the hatching, each
// with an example worked out from the data file as it is now, for two pets the player
// names (or the first two of the file).
class RulesPage : public AssistantPage
{
    Q_OBJECT

public:
    explicit RulesPage(AssistantContext &context, QWidget *parent = nullptr);
    ~RulesPage() override;

    QString title() const override;
    QString copyText() const override { return m_copy; }
    void versionLoaded(const petdata::PetData &data) override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

private:
    void showRulesNow();
    void takeParentsFromForm();
    void showRules(const petdata::PetData &data);

    std::unique_ptr<ParentBoxes> m_parents;
    QLabel *m_note = nullptr;
    QTextBrowser *m_rules = nullptr;
    QString m_copy;
};

} // namespace ui::assistant
