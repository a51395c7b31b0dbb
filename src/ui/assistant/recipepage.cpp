#include "ui/assistant/recipepage.h"

#include "formats/sharecode.h"
#include "store/rosterfile.h"
#include "ui/application.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/assistant/recipefrontchart.h"
#include "ui/form2.h"
#include "ui/messagesink.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"
#include "words/plans.h"
#include "words/recipes.h"
#include "words/roster.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <variant>

namespace ui::assistant {

namespace {

// A column of the model, which holds every column the core words, in its order.
int column(fusion::RecipeColumn column)
{
    return static_cast<int>(column);
}

// Where a recipe stands up the front's chart, and its label there.
RecipeFrontChart::Point chartPoint(const fusion::PlanGoal &goal, const fusion::Recipe &recipe)
{
    return {recipe.probability, double(fusion::RecipeGoalValue(goal, recipe)),
        toQString(fusion::RecipeGoalValueText(goal, recipe))};
}

} // namespace

RecipePage::RecipePage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("recipePage"));

    m_target = new PetNameEdit(fusion::PetKind::Fused, QStringLiteral("recipeTarget"),
        toQString(fusion::AnyTargetPlaceholder()), this);
    m_goal = goalList(QStringLiteral("recipeGoal"), this);
    m_goal->setCurrentIndex(MaximizeTotalGoal);
    auto *reachRow = new QHBoxLayout;
    for (int s = 0; s < 4; ++s) {
        m_reach[s] = new QSpinBox(this);
        m_reach[s]->setObjectName(QStringLiteral("recipeReach%1").arg(s));
        m_reach[s]->setRange(0, fusion::HatchedStatCap);
        m_reach[s]->setEnabled(false);
        reachRow->addWidget(new QLabel(StatNames[s], this));
        reachRow->addWidget(m_reach[s]);
    }
    // The grid of the classic window holds at most this many: a recipe must fit there.
    m_cap = new QSpinBox(this);
    m_cap->setObjectName(QStringLiteral("recipeCap"));
    m_cap->setRange(0, fusion::MedicineCountCap);
    m_cap->setValue(fusion::MedicineCountCap);
    m_minChance = new QDoubleSpinBox(this);
    m_minChance->setObjectName(QStringLiteral("recipeMinChance"));
    m_minChance->setRange(0, 100);
    m_minChance->setDecimals(2);
    m_minChance->setSuffix(QStringLiteral("%"));
    m_useSub2 = new QCheckBox(QStringLiteral("用客体2"), this);
    m_useSub2->setObjectName(QStringLiteral("recipeUseSub2"));
    m_useSub2->setChecked(true);
    m_start = button(QStringLiteral("开始"), QStringLiteral("recipeStart"), this);
    m_cancel = button(QStringLiteral("取消"), QStringLiteral("recipeCancel"), this);
    m_cancel->setEnabled(false);

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("融宠："), this), 0, 0);
    inputs->addWidget(m_target, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("目标："), this), 0, 2);
    inputs->addWidget(m_goal, 0, 3);
    inputs->addLayout(reachRow, 0, 4);
    auto *limits = new QHBoxLayout;
    limits->addWidget(new QLabel(QStringLiteral("药数上限："), this));
    limits->addWidget(m_cap);
    limits->addSpacing(12);
    limits->addWidget(new QLabel(QStringLiteral("最低概率："), this));
    limits->addWidget(m_minChance);
    limits->addSpacing(12);
    limits->addWidget(m_useSub2);
    limits->addStretch(1);
    limits->addWidget(m_start);
    limits->addWidget(m_cancel);
    inputs->addLayout(limits, 1, 0, 1, 5);
    inputs->setColumnStretch(1, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("recipeProgress"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("recipeStatus"));
    m_status->setWordWrap(true);

    // Every column the core words, 融宠 hidden unless the search was for any target.
    m_model = new QStandardItemModel(0, int(fusion::RecipeColumnCount), this);
    QStringList headings;
    for (const std::string &heading : fusion::RecipeHeadings({}))
        headings << toQString(heading);
    m_model->setHorizontalHeaderLabels(headings);
    m_table = resultTable(this, QStringLiteral("recipeTable"));
    m_table->setModel(m_model);
    m_table->setColumnHidden(column(fusion::RecipeColumn::Target), true);
    // The plan takes the room the other columns leave; a long one is cut short, in full in
    // its tooltip, so the hatched stats stay in view.
    m_table->horizontalHeader()->setMinimumSectionSize(36);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(
        column(fusion::RecipeColumn::Feed), QHeaderView::Stretch);

    auto *frontBox = new QGroupBox(toQString(fusion::RecipeFrontName), this);
    m_chart = new RecipeFrontChart(frontBox);
    m_frontText = new QLabel(frontBox);
    m_frontText->setObjectName(QStringLiteral("recipeFront"));
    m_frontText->setWordWrap(true);
    m_frontText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_frontText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *frontLayout = new QHBoxLayout(frontBox);
    frontLayout->addWidget(m_chart, 3);
    frontLayout->addWidget(m_frontText, 2);
    frontBox->setFixedHeight(190);

    m_apply = button(QStringLiteral("放进主窗口"), QStringLiteral("recipeApply"), this);
    m_apply->setEnabled(false);
    m_shareCode = button(QStringLiteral("复制配方分享码"), QStringLiteral("recipeShareCode"), this);
    m_shareCode->setToolTip(
        QStringLiteral("把选中的配方（主体、客体、喂药和融宠）复制成一段分享码"));
    m_shareCode->setEnabled(false);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("recipeCopy"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(
        new QLabel(QStringLiteral("配方只用我的宠物页里数据文件中有的宠物。"), this));
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_shareCode);
    buttons->addWidget(copy);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(m_table, 1);
    layout->addWidget(frontBox);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &RecipePage::start);
    connect(m_target, &QLineEdit::returnPressed, this, &RecipePage::start);
    connect(m_target, &PetNameEdit::picked, this, &RecipePage::start);
    connect(m_cancel, &QPushButton::clicked, this,
        [this] { cancel(toQString(fusion::RecipeCancelledText)); });
    connect(m_goal, &QComboBox::currentIndexChanged, this, [this](int goal) {
        for (QSpinBox *box : m_reach)
            box->setEnabled(goal == ReachGoal);
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &RecipePage::selectionChanged);
    connect(m_apply, &QPushButton::clicked, this, &RecipePage::putSelectedIntoForm);
    connect(m_shareCode, &QPushButton::clicked, this, &RecipePage::copySelectedShareCode);
    // As on the other pages, a double-click puts the row into the classic window.
    connect(m_table, &QTableView::doubleClicked, this, &RecipePage::putSelectedIntoForm);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &RecipePage::solved);
    // An answer is of the request that made it: a changed input leaves it out of date.
    const auto changed = [this] { markStale(fusion::RecipeChange::Request); };
    connect(m_target, &QLineEdit::textEdited, this, changed);
    connect(m_goal, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox *box : m_reach)
        connect(box, &QSpinBox::valueChanged, this, changed);
    connect(m_cap, &QSpinBox::valueChanged, this, changed);
    connect(m_minChance, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_useSub2, &QCheckBox::toggled, this, changed);
    addCopyButton(copy);
}

RecipePage::~RecipePage()
{
    // The search posts its progress to this page: it must end first. Asked to stop, it
    // does within one progress step.
    if (m_stop)
        m_stop->store(true);
    // Cut off before the wait, so that solved() cannot run on a page being destroyed. Progress
    // calls still queued for the page are dropped with it by QObject.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

QString RecipePage::title() const
{
    return QStringLiteral("最强配方");
}

QString RecipePage::copyText() const
{
    if (!m_shownSolver || m_stale)
        return {};
    return toQString(
        fusion::RecipesCopyText(m_shownSolver->roster(), m_shownTarget, m_shownGoal, m_shown));
}

void RecipePage::versionLoaded(const petdata::PetData &)
{
    m_target->setNames(QStringList {toQString(fusion::AnyTargetWord)}
        + petNames(context().petList().pets(), true));
    // The recipes shown were checked against the file that is gone.
    if (!m_solving)
        markStale(fusion::RecipeChange::Data);
    cancel(toQString(fusion::RecipeDataChangedText));
}

void RecipePage::rosterChanged(const fusion::Roster &roster)
{
    // 开始 read the latest file itself: a search on what the file holds now goes on.
    if (m_solving && m_solver && m_solver->roster() == roster)
        return;
    // The recipes shown name pets as they were: deleted or changed ones are no longer
    // the player's.
    if (!m_solving && m_shownSolver && m_shownSolver->roster() != roster)
        markStale(fusion::RecipeChange::Roster);
    cancel(toQString(fusion::RecipeRosterChangedText));
}

void RecipePage::readSettings(const PageSettings &settings)
{
    m_target->setText(settings.value(QStringLiteral("recipe/target")).toString());
    // When this changes the index, the connected handler enables or disables the target boxes to
    // suit the goal.
    m_goal->setCurrentIndex(
        settings.value(QStringLiteral("recipe/goal"), MaximizeTotalGoal).toInt());
    const QVariantList reach = settings.value(QStringLiteral("recipe/reach")).toList();
    // A saved list that is too short leaves the remaining boxes as they are, and the spin box
    // pulls a value beyond 0 to 60 back into that range.
    for (int s = 0; s < 4 && s < reach.size(); ++s)
        m_reach[s]->setValue(reach[s].toInt());
    m_cap->setValue(settings.value(QStringLiteral("recipe/cap"), fusion::MedicineCountCap).toInt());
    m_minChance->setValue(settings.value(QStringLiteral("recipe/minChance"), 0.0).toDouble());
    m_useSub2->setChecked(settings.value(QStringLiteral("recipe/useSub2"), true).toBool());
}

void RecipePage::writeSettings(PageSettings &settings) const
{
    settings.setValue(QStringLiteral("recipe/target"), m_target->text());
    settings.setValue(QStringLiteral("recipe/goal"), m_goal->currentIndex());
    QVariantList reach;
    for (const QSpinBox *box : m_reach)
        reach << box->value();
    settings.setValue(QStringLiteral("recipe/reach"), reach);
    settings.setValue(QStringLiteral("recipe/cap"), m_cap->value());
    // Saved in percent as the box shows it, not as the fraction the solver takes.
    settings.setValue(QStringLiteral("recipe/minChance"), m_minChance->value());
    settings.setValue(QStringLiteral("recipe/useSub2"), m_useSub2->isChecked());
}

fusion::RecipeRequest RecipePage::readRequest() const
{
    fusion::RecipeRequest request;
    request.goal = goalAt(m_goal->currentIndex());
    // goalAt() leaves the targets open. For the other goals get_if gives null, and whatever stands
    // in the target boxes is ignored.
    if (auto *reach = std::get_if<fusion::ReachStats>(&request.goal)) {
        for (int s = 0; s < 4; ++s)
            reach->targets[s] = m_reach[s]->value();
    }
    request.medicineCap = m_cap->value();
    // The box is in percent and the solver counts from 0 to 1: 2.5 becomes 0.025.
    request.minChance = m_minChance->value() / 100;
    request.useSub2 = m_useSub2->isChecked();
    return request;
}

void RecipePage::start()
{
    // begin() reads files and may throw, so it runs inside guard(), which also supplies the pet
    // data.
    context().guard([this](const petdata::PetData &data) { begin(data); });
}

void RecipePage::begin(const petdata::PetData &data)
{
    // A search still under way gives way to the new one; stopping takes one progress step.
    if (m_solving) {
        m_stop->store(true);
        m_watcher.waitForFinished();
        setSolving(false);
    }
    // Whatever this request gives, or if it fails, the last answer is not its answer.
    clearAnswer();
    fusion::RecipeRequest request = readRequest();
    const QString typed = m_target->text().trimmed();
    if (!fusion::IsAnyTarget(typed.toStdString())) {
        const ResolvedPets names = resolvePets(context(), {m_target});
        if (!names.complete) {
            m_status->setText(names.notes.join(QLatin1Char('\n')));
            return;
        }
        request.target = names.names[0];
    }

    const std::filesystem::path &rosterPath = context().form().rosterPath();
    if (rosterPath.empty())
        throw fusion::RosterError("找不到存放我的宠物的文件夹");
    fusion::RosterLoad loaded = fusion::RosterFile(rosterPath).load();
    if (!loaded.notice.empty())
        context().sink().information(applicationTitle(), toQString(loaded.notice));
    m_solver = std::make_shared<const fusion::RecipeSolver>(data, std::move(loaded.roster));
    m_request = request;

    const std::uint64_t generation = ++m_generation;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stop = stop;
    m_cancelReason.clear();
    setSolving(true);
    m_status->setText(toQString(fusion::RecipeSearchingText));
    m_watcher.setFuture(QtConcurrent::run([this, solver = m_solver, request, stop, generation] {
        int shown = -1;
        const fusion::RecipeProgress progress = [&](double done) {
            const int permille = static_cast<int>(done * 1000);
            if (permille != shown) {
                shown = permille;
                QMetaObject::invokeMethod(
                    this, [this, generation, permille] { showProgress(generation, permille); },
                    Qt::QueuedConnection);
            }
            return !stop->load();
        };
        Answer answer;
        answer.generation = generation;
        try {
            answer.result = solver->solve(request, progress);
        } catch (...) {
            answer.error = std::current_exception();
        }
        return answer;
    }));
}

void RecipePage::cancel(const QString &reason)
{
    if (!m_solving || m_stop->load())
        return;
    m_stop->store(true);
    m_cancelReason = reason;
    m_cancel->setEnabled(false);
    m_status->setText(toQString(fusion::RecipeCancellingText));
}

void RecipePage::showProgress(std::uint64_t generation, int permille)
{
    // A queued step can arrive after its search has ended or given way to another; it must not
    // move the bar then.
    if (generation == m_generation && m_solving)
        m_progress->setValue(permille);
}

void RecipePage::solved()
{
    const Answer answer = m_watcher.result();
    if (answer.generation != m_generation || !m_solving)
        return;
    setSolving(false);
    // Asked to stop, the search may have been past its last check: its answer is still of
    // what has changed since, and is not shown.
    if (answer.result.cancelled || m_stop->load()) {
        m_status->setText(m_cancelReason);
    } else {
        m_status->clear();
        context().guard([&] {
            if (answer.error)
                std::rethrow_exception(answer.error);
            m_progress->setValue(m_progress->maximum());
            showResult(answer.result);
        });
    }
    emit solveFinished();
}

void RecipePage::showResult(const fusion::RecipeResult &result)
{
    m_shownSolver = m_solver;
    m_shown = result;
    m_stale = false;
    m_table->setEnabled(true);
    m_shownGoal = m_request.goal;
    m_shownTarget = m_request.target;
    const fusion::Roster &roster = m_shownSolver->roster();

    m_model->removeRows(0, m_model->rowCount());
    const fusion::RecipeListing listing = fusion::ListRecipes(result);
    for (std::size_t i = 0; i < result.recipes.size(); ++i) {
        QList<QStandardItem *> row;
        for (const std::string &cell : fusion::RecipeCells(roster, result.recipes[i], i + 1, {}))
            row << item(toQString(cell));
        for (const fusion::RecipeColumn right : {fusion::RecipeColumn::Rank,
                 fusion::RecipeColumn::Chance, fusion::RecipeColumn::Medicines})
            row[column(right)]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QStandardItem *feed = row[column(fusion::RecipeColumn::Feed)];
        feed->setToolTip(feed->text());
        // A recipe that only swaps the subs of an earlier one says so where the swap shows.
        row[column(fusion::RecipeColumn::Sub2)]->setToolTip(
            toQString(fusion::RecipeSwapText(listing, i)));
        m_model->appendRow(row);
    }
    // The model holds every column; the table shows those the core lists for this search.
    const std::vector<fusion::RecipeColumn> shown = fusion::RecipeColumns(m_shownTarget);
    for (std::size_t c = 0; c < fusion::RecipeColumnCount; ++c)
        m_table->setColumnHidden(
            int(c), std::find(shown.begin(), shown.end(), fusion::RecipeColumn(c)) == shown.end());
    // An empty answer keeps the widths the last one gave rather than shrink to the headings.
    if (!result.recipes.empty())
        m_table->resizeColumnsToContents();

    std::vector<RecipeFrontChart::Point> points;
    for (const fusion::Recipe &recipe : result.front)
        points.push_back(chartPoint(m_shownGoal, recipe));
    m_chart->setPoints(std::move(points), toQString(fusion::RecipeGoalValueName(m_shownGoal)));
    m_frontText->setText(toQString(fusion::RecipeFrontText(m_shownGoal, result.front)));

    // Why nothing meets the request, or that these are the closest, in the core's words.
    const QString heading = toQString(fusion::RecipeHeadingText(m_shownTarget, m_shownGoal));
    const QString none = toQString(fusion::NoRecipeText(m_request, result));
    m_status->setText(none.isEmpty() ? heading
            : result.recipes.empty() ? none
                                     : heading + QLatin1Char('\n') + none);
    if (!result.recipes.empty())
        m_table->selectRow(0);
}

void RecipePage::setSolving(bool solving)
{
    m_solving = solving;
    m_start->setEnabled(!solving);
    m_cancel->setEnabled(solving);
    if (solving) {
        m_progress->setValue(0);
        clearAnswer();
    }
}

void RecipePage::clearAnswer()
{
    m_model->removeRows(0, m_model->rowCount());
    m_chart->setPoints({}, {});
    m_frontText->clear();
    m_shownSolver.reset();
    m_shown = {};
    m_stale = false;
    m_table->setEnabled(true);
    selectionChanged();
}

void RecipePage::markStale(fusion::RecipeChange change)
{
    if (!m_shownSolver || m_stale)
        return;
    // The recipes stay in view, greyed, so the player sees what the last answer was, but
    // nothing acts on them; the chart and its words go, as they claim what is best now.
    m_stale = true;
    m_table->clearSelection();
    m_table->setEnabled(false);
    m_chart->setPoints({}, {});
    m_frontText->clear();
    m_status->setText(toQString(fusion::StaleRecipeText(change)));
    selectionChanged();
}

// ---- Into the classic window ----

void RecipePage::selectionChanged()
{
    const bool selected = !m_stale && m_table->selectionModel()->hasSelection();
    m_apply->setEnabled(selected);
    m_shareCode->setEnabled(selected);
}

const fusion::Recipe *RecipePage::selectedRecipe() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || !m_shownSolver || m_stale)
        return nullptr;
    const auto position = static_cast<std::size_t>(rows.front().row());
    return position < m_shown.recipes.size() ? &m_shown.recipes[position] : nullptr;
}

std::optional<fusion::SharedSetup> RecipePage::selectedSetup() const
{
    const fusion::Recipe *recipe = selectedRecipe();
    if (!recipe)
        return std::nullopt;
    return fusion::SetupFromRecipe(m_shownSolver->roster(), *recipe, recipe->target);
}

void RecipePage::putSelectedIntoForm()
{
    if (const fusion::Recipe *recipe = selectedRecipe())
        putIntoForm(*recipe);
}

void RecipePage::copySelectedShareCode()
{
    const fusion::Recipe *recipe = selectedRecipe();
    if (!recipe)
        return;
    context().guard([&] {
        // The setup is built with the shown solver's roster, as the current roster file may list
        // other pets at the same positions.
        QGuiApplication::clipboard()->setText(QString::fromStdString(fusion::EncodeShareCode(
            fusion::SetupFromRecipe(m_shownSolver->roster(), *recipe, recipe->target))));
    });
}

void RecipePage::putIntoForm(const fusion::Recipe &recipe)
{
    context().guard([&](const petdata::PetData &data) {
        // The recipe was solved on an earlier version of the data file: one that has
        // lost its pets since refuses it whole rather than fill the window in part.
        const fusion::SharedSetup setup
            = fusion::SetupFromRecipe(m_shownSolver->roster(), recipe, recipe.target);
        // Must stay before applySetup(): a setup refused here leaves the classic window as it was.
        fusion::CheckSharedSetup(data, setup);
        context().form().applySetup(setup);
        context().form().raise();
    });
}

} // namespace ui::assistant
