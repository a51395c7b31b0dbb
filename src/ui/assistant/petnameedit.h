#pragma once

#include "search/petnames.h"

#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QCompleter;
class QHBoxLayout;
class QPushButton;
class QStringListModel;

namespace ui {
class TForm2;
} // namespace ui

namespace ui::assistant {

class AssistantContext;
class PageSettings;

// A box for one pet's name. While the player types it completes the names of its kind
// (or suggests what suggestWith's function finds, pinyin and initials too); when a typed
// text could mean several pets, offer() lists them in the same popup to pick from.
// Picking a name from the popup emits picked(), so the page answers at once; a pick
// among the names offer() listed also emits choicePicked(), and one among the suggested
// names suggestionPicked(), for a page whose action is not to run on every name
// completed while typing (添加 in 我的宠物, where the stats may be still to come).
class PetNameEdit : public QLineEdit
{
    Q_OBJECT

public:
    PetNameEdit(fusion::PetKind kind, const QString &objectName, const QString &placeholder,
        QWidget *parent);

    fusion::PetKind kind() const { return m_kind; }
    // The names the box completes: those of its kind in the current data version.
    void setNames(const QStringList &names);
    // Lists choices in the popup, whatever was typed.
    void offer(const QStringList &choices);
    // From now on the popup suggests, as the player types, the names suggest gives for
    // the text, and Enter with none of them chosen takes the text as typed, as it does
    // with the popup closed (the box's returnPressed, and the page's Enter after it).
    void suggestWith(std::function<QStringList(const QString &)> suggest);

signals:
    void picked();
    // After picked(): the name was one of offer()'s, so the action that offered them
    // can go on with it.
    void choicePicked();
    // After picked(): the name was one of those suggested while typing.
    void suggestionPicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void completeNames();
    void suggest(const QString &text);

    fusion::PetKind m_kind;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_model = nullptr;
    QStringList m_names;
    std::function<QStringList(const QString &)> m_suggest;
    bool m_offering = false;
};

// The pets a page's name boxes name, resolved by the core: a unique find is used and
// said ("lwh → 岚尾狐"); a box that names no pet of its kind says why, and the first box
// whose text could mean several pets offers them.
struct ResolvedPets
{
    std::vector<std::string> names; // one per box; empty where none is used
    QStringList notes; // what the player reads about the boxes, in their order
    bool complete = false; // every box names a pet to use
};
ResolvedPets resolvePets(AssistantContext &context, std::initializer_list<PetNameEdit *> edits);

// The main and first sub pet a page works on, in one row: "主体：[…]  客体1：[…]" and the
// page's buttons. The boxes are named name + "Main" / "Sub" and their texts kept under
// name + "/main" / "/sub"; Enter in a box, or a name picked from its popup, runs answer.
class ParentBoxes
{
public:
    ParentBoxes(QWidget *page, const QString &name, const QStringList &placeholders,
        const std::function<void()> &answer);
    // The page's buttons after the boxes, in this order.
    void addButtons(std::initializer_list<QPushButton *> buttons);

    PetNameEdit *main() const { return m_main; }
    PetNameEdit *sub() const { return m_sub; }
    QHBoxLayout *row() const { return m_row; }

    void setNames(const QStringList &parents);
    // The classic window's main and first sub pet, as they are picked there.
    void takeFromForm(const TForm2 &form);
    void readSettings(const PageSettings &settings);
    void writeSettings(PageSettings &settings) const;

private:
    QString m_name;
    PetNameEdit *m_main = nullptr;
    PetNameEdit *m_sub = nullptr;
    QHBoxLayout *m_row = nullptr;
};

} // namespace ui::assistant
