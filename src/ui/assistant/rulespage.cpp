/*
 * Shows the game's rules as formulas with worked examples, computed for two parents the player
 * names or, failing that, for the data file's first two pets. The button, a new data version and
 * the parents taken from the main window all lead to showRules(), which reads the boxes, builds
 * the sections and renders them twice: as HTML for the browser and as plain text in m_copy.
 */
#include "ui/assistant/rulespage.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"
#include "words/explain.h"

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
    // The boxes first: Tab goes from them to the buttons.
    m_parents = std::make_unique<ParentBoxes>(this, QStringLiteral("rules"),
        QStringList {QStringLiteral("不填取头一只"), QStringLiteral("不填取第二只")},
        [this] { showRulesNow(); });
    QPushButton *compute = button(QStringLiteral("算例子"), QStringLiteral("rulesButton"), this);
    QPushButton *fromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("rulesFromForm"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("rulesCopy"), this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("rulesNote"));
    m_note->setWordWrap(true);
    m_rules = new QTextBrowser(this);
    m_rules->setObjectName(QStringLiteral("rulesText"));

    m_parents->addButtons({compute, fromForm, copy});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_parents->row());
    layout->addWidget(m_note);
    layout->addWidget(m_rules, 1);

    connect(compute, &QPushButton::clicked, this, &RulesPage::showRulesNow);
    connect(fromForm, &QPushButton::clicked, this, &RulesPage::takeParentsFromForm);
    addCopyButton(copy);
}

// Defined here, where ParentBoxes is a complete type, as destroying the std::unique_ptr that holds
// it requires.
RulesPage::~RulesPage() = default;

QString RulesPage::title() const
{
    return QStringLiteral("规则");
}

void RulesPage::versionLoaded(const petdata::PetData &data)
{
    const QStringList parents = petNames(context().petList().pets(), false);
    m_parents->setNames(parents);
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
    m_parents->readSettings(settings);
}

void RulesPage::writeSettings(PageSettings &settings) const
{
    m_parents->writeSettings(settings);
}

void RulesPage::showRulesNow()
{
    context().guard([this](const petdata::PetData &data) { showRules(data); });
}

// The boxes must be filled before the rules are shown, since showRules() takes the parents from
// them.
void RulesPage::takeParentsFromForm()
{
    m_parents->takeFromForm(context().form());
    showRulesNow();
}

void RulesPage::showRules(const petdata::PetData &data)
{
    // Two empty boxes take the file's first two pets; anything typed must name two pets,
    // and a box that does not says so beside examples that plainly use other pets.
    std::string main;
    std::string sub;
    m_note->clear();
    PetNameEdit *mainBox = m_parents->main();
    PetNameEdit *subBox = m_parents->sub();
    // Text of blanks counts as empty. With one box filled the names are still resolved, and unless
    // the result is complete both main and sub stay empty, so the examples do not mix a named pet
    // with a default one.
    if (!mainBox->text().trimmed().isEmpty() || !subBox->text().trimmed().isEmpty()) {
        const ResolvedPets parents = resolvePets(context(), {mainBox, subBox});
        QStringList notes = parents.notes;
        if (parents.complete) {
            main = parents.names[0];
            sub = parents.names[1];
        } else {
            notes << QStringLiteral("例子用的是数据文件里的头两只宠物。");
        }
        m_note->setText(notes.join(QLatin1Char('\n')));
    }

    // If this throws, the browser and m_copy keep the former examples, still matching each other,
    // while m_note has already been rewritten for the new names.
    const std::vector<fusion::RuleSection> sections = fusion::RuleSections(data, main, sub);
    QString html;
    for (const fusion::RuleSection &section : sections) {
        // Escaping keeps characters such as < in a formula from being read as markup. Both strings
        // go into one arg() call, which fills the places in a single pass, so a "%2" within the
        // title would stay as it is.
        html += QStringLiteral("<h3>%1</h3><p>%2</p><p>例：</p><ul>")
                    .arg(toQString(section.title).toHtmlEscaped(),
                        toQString(section.formula).toHtmlEscaped());
        for (const std::string &line : section.example)
            html += QStringLiteral("<li>%1</li>").arg(toQString(line).toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    m_rules->setHtml(html);
    // Made from the same sections as the HTML, so the copied text agrees with what is shown.
    m_copy = toQString(fusion::RuleSectionsText(sections));
}

} // namespace ui::assistant
