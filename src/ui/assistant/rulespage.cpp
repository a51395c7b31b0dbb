#include "ui/assistant/rulespage.h"

#include "fusion/explain.h"
#include "fusion/wording.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <exception>

namespace ui::assistant {

RulesPage::RulesPage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("rulesPage"));
    m_main = new PetNameEdit(fusion::PetKind::Parent, QStringLiteral("rulesMain"),
        QStringLiteral("主体（不填取头一只）"), this);
    m_sub = new PetNameEdit(fusion::PetKind::Parent, QStringLiteral("rulesSub"),
        QStringLiteral("客体1（不填取第二只）"), this);
    QPushButton *compute = button(QStringLiteral("算例子"), QStringLiteral("rulesButton"), this);
    QPushButton *fromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("rulesFromForm"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("rulesCopy"), this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("rulesNote"));
    m_note->setWordWrap(true);
    m_rules = new QTextBrowser(this);
    m_rules->setObjectName(QStringLiteral("rulesText"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("例子用 主体："), this));
    top->addWidget(m_main, 1);
    top->addWidget(new QLabel(QStringLiteral("客体1："), this));
    top->addWidget(m_sub, 1);
    top->addWidget(compute);
    top->addWidget(fromForm);
    top->addWidget(copy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_note);
    layout->addWidget(m_rules, 1);

    connect(compute, &QPushButton::clicked, this, &RulesPage::showRulesNow);
    connect(m_main, &QLineEdit::returnPressed, this, &RulesPage::showRulesNow);
    connect(m_sub, &QLineEdit::returnPressed, this, &RulesPage::showRulesNow);
    connect(m_main, &PetNameEdit::picked, this, &RulesPage::showRulesNow);
    connect(m_sub, &PetNameEdit::picked, this, &RulesPage::showRulesNow);
    connect(fromForm, &QPushButton::clicked, this, &RulesPage::takeParentsFromForm);
    addCopyButton(copy);
}

QString RulesPage::title() const
{
    return QStringLiteral("规则");
}

void RulesPage::versionLoaded(const petdata::PetData &data)
{
    const QStringList parents = petNames(context().petList().pets(), false);
    m_main->setNames(parents);
    m_sub->setNames(parents);
    // The examples follow the file as it is now. A bad record of a named pet says so
    // here rather than in a box over whatever page the new version came with.
    try {
        showRules(data);
    } catch (const std::exception &error) {
        m_note->setText(QString::fromUtf8(error.what()));
    }
}

void RulesPage::readSettings(const PageSettings &settings)
{
    m_main->setText(settings.value(QStringLiteral("rules/main")).toString());
    m_sub->setText(settings.value(QStringLiteral("rules/sub")).toString());
}

void RulesPage::writeSettings(PageSettings &settings) const
{
    settings.setValue(QStringLiteral("rules/main"), m_main->text());
    settings.setValue(QStringLiteral("rules/sub"), m_sub->text());
}

void RulesPage::showRulesNow()
{
    context().guard([this](const petdata::PetData &data) { showRules(data); });
}

void RulesPage::takeParentsFromForm()
{
    m_main->setText(context().form().pickedPet(TForm2::MainPet));
    m_sub->setText(context().form().pickedPet(TForm2::SubPet1));
    showRulesNow();
}

void RulesPage::showRules(const petdata::PetData &data)
{
    // Two empty boxes take the file's first two pets; anything typed must name two pets,
    // and a box that does not says so beside examples that plainly use other pets.
    std::string main;
    std::string sub;
    m_note->clear();
    if (!m_main->text().trimmed().isEmpty() || !m_sub->text().trimmed().isEmpty()) {
        const ResolvedPets parents = resolvePets(context(), {m_main, m_sub});
        QStringList notes = parents.notes;
        if (parents.complete) {
            main = parents.names[0];
            sub = parents.names[1];
        } else {
            notes << QStringLiteral("例子用的是数据文件里的头两只宠物。");
        }
        m_note->setText(notes.join(QLatin1Char('\n')));
    }

    const std::vector<fusion::RuleSection> sections = fusion::RuleSections(data, main, sub);
    QString html;
    for (const fusion::RuleSection &section : sections) {
        html += QStringLiteral("<h3>%1</h3><p>%2</p><p>例：</p><ul>")
                    .arg(toQString(section.title).toHtmlEscaped(),
                        toQString(section.formula).toHtmlEscaped());
        for (const std::string &line : section.example)
            html += QStringLiteral("<li>%1</li>").arg(toQString(line).toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    m_rules->setHtml(html);
    m_copy = toQString(fusion::RuleSectionsText(sections));
}

} // namespace ui::assistant
