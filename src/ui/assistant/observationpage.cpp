/*
 * Builds a page where the player enters two or three parents, the pet that came out and,
 * optionally, the egg and hatching, then compares them with what the core computes from the loaded
 * pet data. Inputs can be typed, taken from the main window, taken from a selected recipe or
 * reopened from the journal. A check reads the widgets into one observation, has the core judge
 * it, shows the result and holds the observation and its report until the next clearing. Keeping
 * works on that held observation, not on the widgets, so a check has to come first. The journal
 * list is rebuilt from disk and judged again whenever data is loaded or an entry is kept or
 * removed.
 */
#include "ui/assistant/observationpage.h"

#include "fusion/dataversion.h"
#include "store/journalfile.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"
#include "words/chances.h"
#include "words/names.h"
#include "words/observation.h"
#include "words/outcomes.h"
#include "words/sharecodes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <chrono>

#ifndef KARVELIN_VERSION
// A build that does not define the version still compiles; the text ends up in the copied report.
#define KARVELIN_VERSION "?"
#endif

namespace ui::assistant {

namespace {

// Whole seconds since the system clock's epoch, the fraction dropped. check() stamps observations
// with it, and the journal's date column is made from that stamp.
std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Stats use the default upper limit; the medicine cells pass their own, lower bound unchanged. The
// range also binds values set from code, because QSpinBox clamps what setValue gets.
QSpinBox *statBox(QWidget *parent, const QString &objectName, int high = fusion::StatMaximum)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(objectName);
    box->setRange(fusion::StatMinimum, high);
    return box;
}

// Index s means the same stat here as in StatNames, the plan's rows and the result table's
// columns, so the boxes must be stored in that order.
fusion::Stats readStats(const std::array<QSpinBox *, 4> &boxes)
{
    fusion::Stats stats {};
    for (int s = 0; s < 4; ++s)
        stats[s] = boxes[s]->value();
    return stats;
}

// A value outside a box's range is clamped on the way in, so readStats can give back something
// other than what was written.
void writeStats(const std::array<QSpinBox *, 4> &boxes, const fusion::Stats &stats)
{
    for (int s = 0; s < 4; ++s)
        boxes[s]->setValue(stats[s]);
}

} // namespace

// An empty journalPath leaves checking usable but turns keeping off, and recipe may be an empty
// function; the methods that use them test for both. Signals are connected last, when the widgets
// they reach exist.
ObservationPage::ObservationPage(AssistantContext &context, std::filesystem::path journalPath,
    std::function<std::optional<fusion::SharedSetup>()> recipe, QWidget *parent)
    : AssistantPage(context, parent)
    , m_journalPath(std::move(journalPath))
    , m_recipe(std::move(recipe))
{
    setObjectName(QStringLiteral("observationPage"));

    // What the player had and what the game gave.
    QPushButton *fromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("observationFromForm"), this);
    QPushButton *fromRecipe
        = button(QStringLiteral("取自配方"), QStringLiteral("observationFromRecipe"), this);
    fromForm->setToolTip(QStringLiteral("主窗口的父母、属性、80级以下、喂药表、宠物蛋和融宠"));
    fromRecipe->setToolTip(QStringLiteral("最强配方里选中的那一行"));

    auto *parentsBox = new QGroupBox(QStringLiteral("父母"), this);
    auto *parentsGrid = new QGridLayout(parentsBox);
    // Columns 0 and 1 hold the role and the name, so the four stats take columns 2 to 5 and the
    // level box column 6.
    for (int s = 0; s < 4; ++s)
        parentsGrid->addWidget(new QLabel(StatNames[s], parentsBox), 0, s + 2, Qt::AlignCenter);
    // These go into the widgets' object names: p = 1 and s = 2 give "observationSub1Stat2". They
    // are identifiers, separate from the role shown to the player.
    static const std::array<QString, 3> Keys {
        QStringLiteral("Main"), QStringLiteral("Sub1"), QStringLiteral("Sub2")};
    for (int p = 0; p < 3; ++p) {
        ParentRow &row = m_parents[p];
        const QString role = toQString(fusion::ParentRoleName(static_cast<std::size_t>(p)));
        // Only the third parent may be missing, so its placeholder says so; readObservation()
        // takes an empty name there as no second sub.
        row.name = new PetNameEdit(fusion::PetKind::Parent, QStringLiteral("observation") + Keys[p],
            p == 2 ? QStringLiteral("没有就空着") : role, parentsBox);
        parentsGrid->addWidget(new QLabel(role + QStringLiteral("："), parentsBox), p + 1, 0);
        parentsGrid->addWidget(row.name, p + 1, 1);
        for (int s = 0; s < 4; ++s) {
            row.stats[s]
                = statBox(parentsBox, QStringLiteral("observation%1Stat%2").arg(Keys[p]).arg(s));
            parentsGrid->addWidget(row.stats[s], p + 1, s + 2);
        }
        row.belowLevel80 = new QCheckBox(QStringLiteral("80级以下"), parentsBox);
        row.belowLevel80->setObjectName(QStringLiteral("observation%1Low").arg(Keys[p]));
        parentsGrid->addWidget(row.belowLevel80, p + 1, 6);
    }
    parentsGrid->setColumnStretch(1, 1);

    m_fused = new PetNameEdit(fusion::PetKind::Fused, QStringLiteral("observationFused"),
        QStringLiteral("游戏里融合出的宠物"), this);
    auto *fusedRow = new QHBoxLayout;
    fusedRow->addWidget(new QLabel(QStringLiteral("融合出："), this));
    fusedRow->addWidget(m_fused, 1);

    m_eggBox = new QGroupBox(QStringLiteral("看到的宠物蛋"), this);
    m_eggBox->setObjectName(QStringLiteral("observationEggBox"));
    // The tick says whether the egg was seen at all, which zeros in the boxes could not tell.
    // Unticked, the values stay in the boxes but are left out of the observation.
    m_eggBox->setCheckable(true);
    m_eggBox->setChecked(false);
    auto *eggRow = new QHBoxLayout(m_eggBox);
    for (int s = 0; s < 4; ++s) {
        m_egg[s] = statBox(m_eggBox, QStringLiteral("observationEgg%1").arg(s));
        eggRow->addWidget(new QLabel(StatNames[s], m_eggBox));
        eggRow->addWidget(m_egg[s]);
    }
    eggRow->addStretch(1);

    m_hatchBox = new QGroupBox(QStringLiteral("喂的药和孵化出的属性"), this);
    m_hatchBox->setObjectName(QStringLiteral("observationHatchBox"));
    // One tick covers both the plan and the hatched stats, so an observation read from the page
    // has both or neither.
    m_hatchBox->setCheckable(true);
    m_hatchBox->setChecked(false);
    auto *hatchGrid = new QGridLayout(m_hatchBox);
    // Grade names count from 1 while the plan's columns count from 0, hence g + 1. In the grid,
    // column 0 is the stat's name and the hatched stats sit in column 6, so the grades have to fit
    // in columns 1 to 5.
    for (int g = 0; g < fusion::MedicineGrades; ++g)
        hatchGrid->addWidget(
            new QLabel(toQString(fusion::GradeName(g + 1)), m_hatchBox), 0, g + 1, Qt::AlignCenter);
    hatchGrid->addWidget(new QLabel(QStringLiteral("孵化出"), m_hatchBox), 0, 6, Qt::AlignCenter);
    for (int s = 0; s < 4; ++s) {
        hatchGrid->addWidget(new QLabel(StatNames[s], m_hatchBox), s + 1, 0);
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            m_plan[s][g] = statBox(m_hatchBox, QStringLiteral("observationPlan%1%2").arg(s).arg(g),
                fusion::PlanMedicineCapLimit);
            hatchGrid->addWidget(m_plan[s][g], s + 1, g + 1);
        }
        m_hatched[s] = statBox(m_hatchBox, QStringLiteral("observationHatched%1").arg(s));
        hatchGrid->addWidget(m_hatched[s], s + 1, 6);
    }

    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("observationNote"));
    m_note->setPlaceholderText(QStringLiteral("备注（可不填）"));
    m_note->setMaxLength(static_cast<int>(fusion::ObservationNoteLimit));

    QPushButton *checkButton
        = button(QStringLiteral("核对"), QStringLiteral("observationCheck"), this);
    m_keep = button(QStringLiteral("记下"), QStringLiteral("observationKeep"), this);
    QPushButton *copy = button(QStringLiteral("复制报告"), QStringLiteral("observationCopy"), this);
    // Stays off until a check has succeeded, since keep() stores the checked observation.
    m_keep->setEnabled(false);

    auto *takeRow = new QHBoxLayout;
    takeRow->addWidget(fromForm);
    takeRow->addWidget(fromRecipe);
    takeRow->addStretch(1);
    auto *actionRow = new QHBoxLayout;
    actionRow->addWidget(checkButton);
    actionRow->addWidget(m_keep);
    actionRow->addWidget(copy);
    actionRow->addStretch(1);
    auto *inputs = new QWidget(this);
    auto *left = new QVBoxLayout(inputs);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(takeRow);
    left->addWidget(parentsBox);
    left->addLayout(fusedRow);
    left->addWidget(m_eggBox);
    left->addWidget(m_hatchBox);
    left->addWidget(m_note);
    left->addLayout(actionRow);
    left->addStretch(1);

    // The answer.
    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("observationVerdict"));
    m_verdict->setWordWrap(true);
    m_verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_outcomes = new QStandardItemModel(0, 3, this);
    m_outcomes->setHorizontalHeaderLabels(
        {QStringLiteral("融宠"), QStringLiteral("概率"), toQString(fusion::ObservedOutcomeMark())});
    m_outcomeTable = resultTable(this, QStringLiteral("observationOutcomes"));
    m_outcomeTable->setModel(m_outcomes);
    // The rows stay in the order the core lists the outcomes.
    m_outcomeTable->setSortingEnabled(false);
    m_stats = new QStandardItemModel(0, 5, this);
    // The empty first header stands over the row captions; the four stats follow, which makes the
    // model's five columns.
    m_stats->setHorizontalHeaderLabels(QStringList {QString()} + StatNames);
    m_statsTable = resultTable(this, QStringLiteral("observationStats"));
    m_statsTable->setModel(m_stats);
    m_statsTable->setSortingEnabled(false);
    // A header and at most four rows: the egg and the hatching, computed and observed.
    m_statsTable->setFixedHeight(m_statsTable->verticalHeader()->defaultSectionSize() * 5 + 4);
    // Between three and six row heights: a long list of outcomes scrolls instead of taking the
    // explanations' room.
    m_outcomeTable->setMinimumHeight(m_statsTable->verticalHeader()->defaultSectionSize() * 3);
    m_outcomeTable->setMaximumHeight(m_statsTable->verticalHeader()->defaultSectionSize() * 6);
    m_explanations = new QTextBrowser(this);
    m_explanations->setObjectName(QStringLiteral("observationExplanations"));
    auto *answer = new QWidget(this);
    auto *right = new QVBoxLayout(answer);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_verdict);
    right->addWidget(m_outcomeTable, 1);
    right->addWidget(m_statsTable);
    right->addWidget(m_explanations, 2);

    // The journal.
    auto *journal = new QGroupBox(QStringLiteral("实测记录"), this);
    auto *journalLayout = new QVBoxLayout(journal);
    m_journalSummary = new QLabel(journal);
    m_journalSummary->setObjectName(QStringLiteral("journalSummary"));
    m_journalSummary->setWordWrap(true);
    m_journalModel = new QStandardItemModel(0, 6, this);
    m_journalModel->setHorizontalHeaderLabels(
        {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("父母"),
            QStringLiteral("融合出"), QStringLiteral("记录时的数据"), QStringLiteral("现在")});
    m_journalTable = resultTable(journal, QStringLiteral("journalTable"));
    m_journalTable->setModel(m_journalModel);
    // The row number doubles as the index into m_journalShown, so the table must not reorder its
    // rows. Sorting here would make opening and removing act on another entry.
    m_journalTable->setSortingEnabled(false);
    QPushButton *open = button(QStringLiteral("打开"), QStringLiteral("journalOpen"), journal);
    QPushButton *remove = button(QStringLiteral("删除"), QStringLiteral("journalRemove"), journal);
    auto *journalButtons = new QHBoxLayout;
    journalButtons->addStretch(1);
    journalButtons->addWidget(open);
    journalButtons->addWidget(remove);
    journalLayout->addWidget(m_journalSummary);
    journalLayout->addWidget(m_journalTable, 1);
    journalLayout->addLayout(journalButtons);

    // The inputs scroll in a short window: the assistant keeps the size the player gave it.
    auto *inputsScroll = new QScrollArea(this);
    inputsScroll->setWidget(inputs);
    inputsScroll->setWidgetResizable(true);
    inputsScroll->setFrameShape(QFrame::NoFrame);
    // The extra width leaves room for a vertical scroll bar beside the form at its preferred
    // width.
    inputsScroll->setMinimumWidth(inputs->sizeHint().width() + 20);
    // The inputs take the left's whole height; the answer and the journal share the right.
    auto *answerAndJournal = new QSplitter(Qt::Vertical, this);
    answerAndJournal->setObjectName(QStringLiteral("observationSplit"));
    answerAndJournal->addWidget(answer);
    answerAndJournal->addWidget(journal);
    answerAndJournal->setStretchFactor(0, 1);
    answerAndJournal->setStretchFactor(1, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(inputsScroll);
    split->addWidget(answerAndJournal);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);

    connect(fromForm, &QPushButton::clicked, this, &ObservationPage::takeFromForm);
    connect(fromRecipe, &QPushButton::clicked, this, &ObservationPage::takeFromRecipe);
    connect(checkButton, &QPushButton::clicked, this, &ObservationPage::check);
    connect(m_keep, &QPushButton::clicked, this, &ObservationPage::keep);
    connect(open, &QPushButton::clicked, this, &ObservationPage::openSelected);
    connect(remove, &QPushButton::clicked, this, &ObservationPage::removeSelected);
    connect(m_journalTable, &QTableView::doubleClicked, this, &ObservationPage::openSelected);
    // A parent named with its stats still at 0 takes its record's, as karvelin-cli's
    // observe does; stats the player typed stay.
    for (ParentRow &row : m_parents) {
        // The captured row is an element of the m_parents array, so the reference stays valid as
        // long as the page does. One nonzero stat is enough to count as typed and stop the
        // filling.
        const auto recordStats = [this, &row] {
            if (readStats(row.stats) != fusion::Stats {})
                return;
            // The name is looked up without its surrounding spaces; a negative index means that
            // the list has no such pet, and the stats are left alone.
            const int at
                = this->context().petList().indexOf(row.name->text().trimmed().toStdString());
            if (at < 0)
                return;
            const PetRow &pet = this->context().petList().pets()[static_cast<std::size_t>(at)];
            // A record supplies stats only when they are known and the pet is not a fused one,
            // since these rows are for parents.
            if (pet.known && !pet.fused)
                writeStats(row.stats, pet.stats);
        };
        connect(row.name, &QLineEdit::editingFinished, this, recordStats);
        connect(row.name, &PetNameEdit::picked, this, recordStats);
    }
    // The fused pet is the last thing a check needs, so Enter there, or a pick from its list, runs
    // the check without the button.
    connect(m_fused, &QLineEdit::returnPressed, this, &ObservationPage::check);
    connect(m_fused, &PetNameEdit::picked, this, &ObservationPage::check);
    addCopyButton(copy);
}

QString ObservationPage::title() const
{
    return QStringLiteral("实测");
}

// Runs for each loaded data version: the name boxes get the new pet list, the old answer goes, and
// the journal is judged again. What the player typed stays in the inputs.
void ObservationPage::versionLoaded(const petdata::PetData &data)
{
    const QStringList parents = petNames(context().petList().pets(), false);
    for (ParentRow &row : m_parents)
        row.name->setNames(parents);
    m_fused->setNames(petNames(context().petList().pets(), true));
    // A check of the last version says nothing of this one.
    clearAnswer();
    // m_journalDataId is empty until a list has been judged once, so the first load passes false.
    // showJournal() also compares the ids, so loading the same data again is not announced as a
    // change.
    context().guard([&] { showJournal(data, !m_journalDataId.empty()); });
}

void ObservationPage::opened()
{
    // The first version was loaded before the window read the settings; the journal list
    // is already there.
}

// Only the names are restored; stats, egg, plan and note are not stored. A key that is not there
// yet reads as an empty string and leaves its box blank.
void ObservationPage::readSettings(const PageSettings &settings)
{
    for (int p = 0; p < 3; ++p)
        m_parents[p].name->setText(
            settings.value(QStringLiteral("observation/parent%1").arg(p)).toString());
    m_fused->setText(settings.value(QStringLiteral("observation/fused")).toString());
}

// The keys have to match those in readSettings(). The names are saved as typed, whether or not
// they resolve to a pet.
void ObservationPage::writeSettings(PageSettings &settings) const
{
    for (int p = 0; p < 3; ++p)
        settings.setValue(QStringLiteral("observation/parent%1").arg(p), m_parents[p].name->text());
    settings.setValue(QStringLiteral("observation/fused"), m_fused->text());
}

void ObservationPage::takeFromForm()
{
    context().guard([this] {
        // As "孵化宠物蛋" read them: a grid cell that is not a number ends this as it ends
        // that button.
        TForm2 &form = context().form();
        const fusion::SharedSetup setup = form.setup();
        // The form is read completely before the first widget here is changed, because the
        // arguments are evaluated ahead of the call. If a read throws, the page keeps its earlier
        // inputs.
        fill(setup, form.eggStats(), form.petStats(TForm2::FusedPet));
        check();
    });
}

void ObservationPage::takeFromRecipe()
{
    context().guard([this] {
        // Calling an empty std::function would throw, so a page built without a recipe source is
        // treated like one with no row selected.
        const std::optional<fusion::SharedSetup> setup = m_recipe ? m_recipe() : std::nullopt;
        if (!setup) {
            clearAnswer();
            m_verdict->setText(QStringLiteral("请先在“最强配方”里选中一行配方。"));
            return;
        }
        // The game's egg and hatching are the player's to type: only the plan is known.
        fill(*setup, std::nullopt, std::nullopt);
        m_hatchBox->setChecked(false);
        // No check runs here, because the recipe's target is only what was expected: the player
        // first corrects the fused pet if the game gave another. The old answer is cleared since
        // it belonged to the earlier inputs. The plan is already in its cells and counts once the
        // player ticks the hatching.
        clearAnswer();
    });
}

// Every input except the note is overwritten. A parent missing from the setup has its name, stats
// and level flag reset, so that a third parent from an earlier fill cannot slip into a two-parent
// observation.
void ObservationPage::fill(const fusion::SharedSetup &setup,
    const std::optional<fusion::Stats> &egg, const std::optional<fusion::Stats> &hatched)
{
    for (int p = 0; p < 3; ++p) {
        ParentRow &row = m_parents[p];
        const std::optional<fusion::SharedPet> &pet = setup.parents[p];
        row.name->setText(pet ? toQString(pet->name) : QString());
        writeStats(row.stats, pet ? pet->stats : fusion::Stats {});
        row.belowLevel80->setChecked(pet && pet->belowLevel80);
    }
    m_fused->setText(toQString(setup.target));
    m_eggBox->setChecked(egg.has_value());
    writeStats(m_egg, egg.value_or(fusion::Stats {}));
    // The plan is written even when there are no hatched stats; it then waits in the unticked box.
    for (int s = 0; s < 4; ++s)
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            m_plan[s][g]->setValue(setup.grid[s][g]);
    m_hatchBox->setChecked(hatched.has_value());
    writeStats(m_hatched, hatched.value_or(fusion::Stats {}));
}

// Converts the observation to a setup so that one method writes the widgets. Its id, time and data
// id are not carried over: checking a reopened entry makes a new observation with the present time
// and data.
void ObservationPage::fill(const fusion::Observation &observation)
{
    fusion::SharedSetup setup;
    const auto shared = [](const fusion::ObservedParent &parent) {
        return fusion::SharedPet {parent.name, parent.stats, parent.belowLevel80};
    };
    setup.parents[0] = shared(observation.main);
    setup.parents[1] = shared(observation.sub1);
    // Without a second sub the optional stays empty, and the other fill() blanks the third row.
    if (observation.sub2)
        setup.parents[2] = shared(*observation.sub2);
    if (observation.plan)
        setup.grid = *observation.plan;
    setup.target = observation.fused;
    fill(setup, observation.egg, observation.hatched);
    // Set separately, because a setup has no note and the shared fill() leaves the box as it was.
    m_note->setText(toQString(observation.note));
}

// Anything that stops the reading is explained in m_verdict. Notes on names that did resolve are
// left there too, for showCheck() to put in front of the verdict.
std::optional<fusion::Observation> ObservationPage::readObservation()
{
    std::vector<PetNameEdit *> edits {m_parents[0].name, m_parents[1].name};
    // The name alone decides whether there is a third parent; stats typed beside an empty name are
    // ignored.
    const bool withSub2 = !m_parents[2].name->text().trimmed().isEmpty();
    ResolvedPets resolved = withSub2
        ? resolvePets(context(), {m_parents[0].name, m_parents[1].name, m_parents[2].name, m_fused})
        : resolvePets(context(), {m_parents[0].name, m_parents[1].name, m_fused});
    if (!resolved.complete) {
        m_verdict->setText(resolved.notes.join(QStringLiteral("\n")));
        return std::nullopt;
    }
    const auto parent = [&](int p, const std::string &name) {
        return fusion::ObservedParent {
            name, readStats(m_parents[p].stats), m_parents[p].belowLevel80->isChecked()};
    };
    fusion::Observation observation;
    observation.main = parent(0, resolved.names[0]);
    observation.sub1 = parent(1, resolved.names[1]);
    if (withSub2)
        observation.sub2 = parent(2, resolved.names[2]);
    // The fused pet is passed last, so it is at index 2 with two parents and at index 3 with
    // three. back() is right for both, where a fixed index would not be.
    observation.fused = resolved.names.back();
    if (m_eggBox->isChecked())
        observation.egg = readStats(m_egg);
    // The ticked box gives a plan even if its cells were never touched.
    if (m_hatchBox->isChecked()) {
        fusion::MedicinePlan plan {};
        for (int s = 0; s < 4; ++s)
            for (int g = 0; g < fusion::MedicineGrades; ++g)
                plan[s][g] = m_plan[s][g]->value();
        observation.plan = plan;
        observation.hatched = readStats(m_hatched);
    }
    observation.note = m_note->text().toStdString();
    // An empty string means that the core has no objection. Otherwise its text replaces whatever
    // the label held, and no check follows.
    if (const std::string problem = fusion::ObservationProblem(observation); !problem.empty()) {
        m_verdict->setText(toQString(problem));
        return std::nullopt;
    }
    if (!resolved.notes.isEmpty())
        m_verdict->setText(resolved.notes.join(QStringLiteral("\n")));
    return observation;
}

// The held observation, its report and the keep button are reset together, so a stale report
// cannot be copied, nor an earlier observation kept, after a failed check. removeRows leaves the
// tables' headers in place, which clearing the models would not.
void ObservationPage::clearAnswer()
{
    m_checked.reset();
    m_report.clear();
    m_keep->setEnabled(false);
    m_verdict->clear();
    m_outcomes->removeRows(0, m_outcomes->rowCount());
    m_stats->removeRows(0, m_stats->rowCount());
    m_explanations->clear();
}

void ObservationPage::check()
{
    context().guard([this](const petdata::PetData &data) {
        // Has to come before the reading: readObservation() leaves its notes in the verdict label,
        // and showCheck() takes whatever text it finds there as notes. If a later step throws,
        // nothing is held and the keep button stays off.
        clearAnswer();
        std::optional<fusion::Observation> observation = readObservation();
        if (!observation)
            return;
        const fusion::DataVersion version = fusion::DataVersionOf(data);
        // The stamp is the time of the check, not of the keeping, and the data id names the data
        // that the check ran on.
        observation->madeAt = secondsNow();
        observation->dataId = version.id;
        const fusion::ObservationCheck result = fusion::CheckObservation(data, *observation);
        showCheck(data, *observation, result);
        m_report = toQString(
            fusion::ObservationReport(data, *observation, result, version, KARVELIN_VERSION));
        // Moved only now, as the check, the display and the report all still read it. From here
        // on, edits to the inputs do not alter what keep() stores.
        m_checked = std::move(observation);
        m_keep->setEnabled(!m_journalPath.empty());
    });
}

// Appends to the outcome and stats tables, so it relies on check() having emptied them first.
void ObservationPage::showCheck(const petdata::PetData &data,
    const fusion::Observation &observation, const fusion::ObservationCheck &check)
{
    const QString verdict = toQString(fusion::ObservationVerdict(observation, check));
    // The label may still hold notes from resolving the names; they go above the verdict instead
    // of being lost.
    const QString notes = m_verdict->text();
    m_verdict->setText(notes.isEmpty() ? verdict : notes + QStringLiteral("\n") + verdict);
    m_verdict->setStyleSheet(check.fits() ? QStringLiteral("color: #1b6e20; font-weight: bold;")
                                          : QStringLiteral("color: #b3261e; font-weight: bold;"));

    for (const fusion::Outcome &outcome : check.fusion.outcomes) {
        // An outcome may have no name, so that is tested before the comparison; a nameless one is
        // never marked as observed.
        const bool observed = outcome.name && *outcome.name == observation.fused;
        QList<QStandardItem *> row {item(toQString(fusion::OutcomeName(outcome))),
            chanceItem(outcome.probability),
            item(observed ? toQString(fusion::ObservedOutcomeMark()) : QString())};
        if (observed) {
            for (QStandardItem *cell : row) {
                QFont font = cell->font();
                font.setBold(true);
                cell->setFont(font);
            }
        }
        m_outcomes->appendRow(row);
    }
    m_outcomeTable->resizeColumnsToContents();

    // Adds two rows for one comparison, computed above observed. A stat that differs is red in
    // both: computed 100, 80, 60, 40 against observed 100, 82, 60, 40 colours 80 and 82 and leaves
    // the rest.
    const auto statsRows = [&](const QString &what, const fusion::StatsFit &fit) {
        const auto row = [&](std::string_view caption, const fusion::Stats &stats) {
            QList<QStandardItem *> cells {item(what + toQString(caption))};
            for (int s = 0; s < 4; ++s) {
                QStandardItem *cell = item(QString::number(stats[s]));
                if (fit.computed[s] != fit.observed[s])
                    cell->setForeground(QColor(0xb3, 0x26, 0x1e));
                cells << cell;
            }
            m_stats->appendRow(cells);
        };
        row(fusion::ComputedStatsCaption(), fit.computed);
        row(fusion::ObservedStatsCaption(), fit.observed);
    };
    if (check.egg)
        statsRows(QStringLiteral("宠物蛋 "), *check.egg);
    if (check.hatch)
        statsRows(QStringLiteral("孵化 "), *check.hatch);
    // Without an egg or a hatching to compare there are no rows, and the table is hidden rather
    // than shown empty.
    m_statsTable->setVisible(m_stats->rowCount() > 0);
    m_statsTable->resizeColumnsToContents();

    m_explanations->setPlainText(
        toQString(fusion::ObservationExplanationText(data, observation, check)));
}

// Writes the held observation to the journal file, then rebuilds the list from disk and selects
// the new entry.
void ObservationPage::keep()
{
    if (!m_checked || m_journalPath.empty())
        return;
    context().guard([this](const petdata::PetData &data) {
        fusion::JournalFile file(m_journalPath);
        std::int64_t id = 0;
        const fusion::JournalLoad saved = file.update([&](fusion::Journal &journal) {
            // Tested before adding, on the journal being updated: one below the limit still takes
            // an entry, at the limit it is refused. The throw leaves the callback before anything
            // is added.
            if (journal.observations.size() >= fusion::JournalObservationLimit)
                throw fusion::RosterError(
                    "实测记录最多" + std::to_string(fusion::JournalObservationLimit) + "条");
            id = journal.add(*m_checked);
        });
        m_checked->id = id;
        // Off until the next check, so that a second click does not store the same observation
        // twice. m_checked itself stays set.
        m_keep->setEnabled(false);
        showJournal(data, false);
        // showJournal() rewrites the summary, so the notice from saving can only be put in front
        // afterwards.
        if (!saved.notice.empty())
            m_journalSummary->setText(
                toQString(saved.notice) + QStringLiteral("\n") + m_journalSummary->text());
        // The entry is found by its id, so this does not depend on where the journal places new
        // entries.
        for (int row = 0; row < m_journalModel->rowCount(); ++row)
            if (m_journalShown[static_cast<std::size_t>(row)].id == id)
                m_journalTable->selectRow(row);
    });
}

// Reads the file and checks each entry anew on every call, so the verdicts are those of the data
// passed in. The table and m_journalShown are emptied together, before the early return, to keep
// row numbers and indexes in step.
void ObservationPage::showJournal(const petdata::PetData &data, bool changed)
{
    m_journalModel->removeRows(0, m_journalModel->rowCount());
    m_journalShown.clear();
    if (m_journalPath.empty()) {
        // No folder for the player's files (no home folder): checks work, keeping does not.
        m_journalSummary->setText(QStringLiteral("找不到存放实测记录的文件夹，不能记下。"));
        return;
    }
    const fusion::JournalLoad loaded = fusion::JournalFile(m_journalPath).load();
    const fusion::DataVersion version = fusion::DataVersionOf(data);
    // Only another data file's verdicts are news; the first list is not.
    const bool otherData = changed && m_journalDataId != version.id;
    // Updated only after the comparison above, which needs the id of the previous list; set any
    // earlier, a change of data would never be noticed.
    m_journalDataId = version.id;
    std::size_t fit = 0;
    for (const fusion::Observation &observation : loaded.journal.observations) {
        // The verdict is computed, not read from the entry. The row can therefore show the data id
        // from when it was recorded beside a result for the present data.
        const bool fits = fusion::CheckObservation(data, observation).fits();
        fit += fits ? 1 : 0;
        QStandardItem *verdict = item(toQString(fusion::FitWord(fits)));
        verdict->setForeground(fits ? QColor(0x1b, 0x6e, 0x20) : QColor(0xb3, 0x26, 0x1e));
        m_journalModel->appendRow(
            {item(QString::number(observation.id), QVariant::fromValue(observation.id)),
                item(toQString(fusion::DateText(observation.madeAt))),
                item(toQString(fusion::ParentsText(observation.main.name, observation.sub1.name))),
                item(toQString(observation.fused)), item(toQString(observation.dataId)), verdict});
        // Pushed in the same pass as the table row, so entry n of the vector is row n of the
        // table.
        m_journalShown.push_back(observation);
    }
    m_journalTable->resizeColumnsToContents();
    const std::size_t total = loaded.journal.observations.size();
    // The data version is in the window's status line.
    QString summary = toQString(fusion::JournalFitText(total, fit));
    // The summary grows from the back: the fit count, the recheck sentence before it, any loading
    // notice on top. With 10 entries of which 7 fit, the recheck text gets 10 and 3, the number
    // that no longer agree with the data.
    if (otherData && total > 0)
        summary = toQString(fusion::JournalRecheckText(total, total - fit)) + QStringLiteral("。")
            + summary;
    if (!loaded.notice.empty())
        summary = toQString(loaded.notice) + QStringLiteral("\n") + summary;
    m_journalSummary->setText(summary);
}

// Returns a copy, which stays valid when showJournal() empties the vector it came from. No
// selection, or a row beyond the vector, gives nullopt, and the callers then do nothing.
std::optional<fusion::Observation> ObservationPage::selectedObservation() const
{
    const QModelIndexList rows = m_journalTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const auto at = static_cast<std::size_t>(rows.front().row());
    if (at >= m_journalShown.size())
        return std::nullopt;
    return m_journalShown[at];
}

// Replaces the page's inputs, note included, with the stored entry and checks it on the current
// data, which may not be the data it was recorded with.
void ObservationPage::openSelected()
{
    const std::optional<fusion::Observation> observation = selectedObservation();
    if (!observation)
        return;
    fill(*observation);
    check();
}

// The entry is removed by its id rather than its row, so the table's position plays no part in
// what is deleted from the file. The list is then reloaded with false, as the data has not
// changed.
void ObservationPage::removeSelected()
{
    const std::optional<fusion::Observation> observation = selectedObservation();
    if (!observation)
        return;
    context().guard([&](const petdata::PetData &data) {
        fusion::JournalFile(m_journalPath).update([&](fusion::Journal &journal) {
            journal.remove(observation->id);
        });
        showJournal(data, false);
    });
}

} // namespace ui::assistant
