#pragma once

#include "formats/sharecode.h"
#include "fusion/recipe.h"
#include "words/recipes.h"
#include "ui/assistant/assistantpage.h"

#include <QFutureWatcher>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

namespace ui::assistant {

class PetNameEdit;
class RecipeFrontChart;

// 最强配方: from the pets in 我的宠物 and the medicines there, the best recipes for a fused
// pet (or for any the roster can make) and a goal, found by the core off the UI thread
// on a snapshot of the data and the roster taken at "开始". "取消", a new data version
// or a change of the roster stops the search; its answer would be of what has changed.
class RecipePage : public AssistantPage
{
    Q_OBJECT

public:
    explicit RecipePage(AssistantContext &context, QWidget *parent = nullptr);
    ~RecipePage() override;

    QString title() const override;
    QString copyText() const override;
    void versionLoaded(const petdata::PetData &data) override;
    void rosterChanged(const fusion::Roster &roster) override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

    bool solving() const { return m_solving; }
    // The selected recipe as a setup (its parents, plan and target), for 实测 to take;
    // nullopt when no row is selected.
    std::optional<fusion::SharedSetup> selectedSetup() const;

signals:
    // A search has ended: answered, cancelled or refused, its end shown on the page.
    void solveFinished();

private:
    // What a search on the worker gives back; generation tells a stale answer.
    struct Answer
    {
        std::uint64_t generation = 0;
        fusion::RecipeResult result;
        std::exception_ptr error;
    };
    void start();
    void begin(const petdata::PetData &data);
    fusion::RecipeRequest readRequest() const;
    // Stops the search under way, if any, saying why once it has stopped.
    void cancel(const QString &reason);
    void showProgress(std::uint64_t generation, int permille);
    void solved();
    void showResult(const fusion::RecipeResult &result);
    void setSolving(bool solving);
    // Forgets the answer shown: table, chart and front.
    void clearAnswer();
    // Greys the answer shown as out of date and lets nothing act on it.
    void markStale(fusion::RecipeChange change);
    void selectionChanged();
    // The recipe of the table's selected row, or null.
    const fusion::Recipe *selectedRecipe() const;
    void putSelectedIntoForm();
    void copySelectedShareCode();
    void putIntoForm(const fusion::Recipe &recipe);

    PetNameEdit *m_target = nullptr;
    QComboBox *m_goal = nullptr;
    std::array<QSpinBox *, 4> m_reach {};
    QSpinBox *m_cap = nullptr;
    QDoubleSpinBox *m_minChance = nullptr;
    QCheckBox *m_useSub2 = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    RecipeFrontChart *m_chart = nullptr;
    QLabel *m_frontText = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_shareCode = nullptr;

    // The search under way: its solver (the roster it read), request and stop flag.
    QFutureWatcher<Answer> m_watcher;
    std::uint64_t m_generation = 0;
    bool m_solving = false;
    std::shared_ptr<std::atomic_bool> m_stop;
    std::shared_ptr<const fusion::RecipeSolver> m_solver;
    fusion::RecipeRequest m_request;
    QString m_cancelReason;

    // The answer shown, with the roster its positions point into.
    std::shared_ptr<const fusion::RecipeSolver> m_shownSolver;
    fusion::RecipeResult m_shown;
    fusion::PlanGoal m_shownGoal;
    bool m_stale = false; // the request or the roster changed since m_shown was answered
    std::string m_shownTarget;
};

} // namespace ui::assistant
