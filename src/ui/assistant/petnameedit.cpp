/*
 * Lets the player name pets by typing, completing or picking, and turns the typed texts into pets
 * the core knows. A box has one completer and one list model, which hold by turns the names of its
 * kind, suggestions for the text, or the choices for an unclear text; m_offering tells the last
 * case apart. resolvePets checks a page's boxes and makes the first unclear one offer its choices.
 * A pick there emits picked, which ParentBoxes connects to the page's answer, so the same check
 * runs again with a full name.
 */
#include "ui/assistant/petnameedit.h"

#include "ui/assistant/assistantpage.h"
#include "ui/form2.h"
#include "ui/resulttexts.h"
#include "words/search.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringListModel>

namespace ui::assistant {

PetNameEdit::PetNameEdit(
    fusion::PetKind kind, const QString &objectName, const QString &placeholder, QWidget *parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    setObjectName(objectName);
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    m_completer = new QCompleter(this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The completer owns the model, and the box owns the completer; neither needs deleting.
    m_model = new QStringListModel(m_completer);
    m_completer->setModel(m_model);
    setCompleter(m_completer);
    completeNames();
    // Typing again leaves the choices offered for the earlier text.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_suggest)
            suggest(text);
        else if (m_offering)
            completeNames();
    });
    // QLineEdit drops every connection from its completer to itself when it loses the
    // focus (to the page's button, say) and makes its own again on the way back, after
    // any of ours: so the pick is connected through the completer and puts the name in
    // itself, or a pick after a click elsewhere would fill the box and answer nothing.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), m_completer,
        [this](const QString &name) {
            // Read first, since completeNames clears the flag that tells an offered choice from a
            // suggestion.
            const bool offered = m_offering;
            // setText emits textChanged but not textEdited, so putting the name in does not start
            // another round of suggestions.
            setText(name);
            completeNames();
            emit picked();
            if (offered)
                emit choicePicked();
            else if (m_suggest)
                emit suggestionPicked();
        });
}

void PetNameEdit::setNames(const QStringList &names)
{
    m_names = names;
    // Choices on offer stay in the popup when new names arrive; completeNames puts the new ones in
    // when the offer ends.
    if (!m_offering)
        m_model->setStringList(m_names);
}

void PetNameEdit::completeNames()
{
    m_offering = false;
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // The typed text may stand anywhere in a name: 尾 finds 岚尾狐.
    m_completer->setFilterMode(Qt::MatchContains);
    m_model->setStringList(m_names);
}

void PetNameEdit::offer(const QStringList &choices)
{
    m_offering = true;
    m_model->setStringList(choices);
    // The choices need not contain what was typed, so filtering by the text could hide them. The
    // empty prefix clears what the earlier typing left in the completer.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionPrefix(QString());
    setFocus();
    m_completer->complete();
}

void PetNameEdit::suggestWith(std::function<QStringList(const QString &)> suggest)
{
    m_suggest = std::move(suggest);
    // Before the completer's own filter, which would eat an Enter that picks nothing.
    m_completer->popup()->installEventFilter(this);
}

void PetNameEdit::suggest(const QString &text)
{
    m_offering = false;
    // A blank text suggests nothing, and m_suggest is not called for it.
    const QStringList names = text.trimmed().isEmpty() ? QStringList() : m_suggest(text);
    m_model->setStringList(names);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    if (names.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    // The prefix does not filter in this mode. That lets "lwh" list 岚尾狐, which does not contain
    // those letters.
    m_completer->setCompletionPrefix(text);
    m_completer->complete();
}

bool PetNameEdit::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *popup = m_completer->popup();
    // While choices are on offer, or without a suggest function, the keys are left to the
    // completer's usual handling.
    if (m_suggest && !m_offering && watched == popup && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !popup->currentIndex().isValid()) {
            popup->hide();
            // The key goes to the box as if no popup had been open, and on to the page.
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(this, &again);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

ResolvedPets resolvePets(AssistantContext &context, std::initializer_list<PetNameEdit *> edits)
{
    ResolvedPets resolved;
    resolved.complete = true;
    bool offered = false;
    // The loop goes on after a box that fails, so the player reads the notes on every box at once.
    for (PetNameEdit *edit : edits) {
        const std::string typed = edit->text().toStdString();
        const fusion::NameResolution resolution = context.resolvePet(typed, edit->kind());
        // An unresolved box still takes its place with an empty string: names[1] stays the second
        // box even when the first has no pet.
        resolved.names.push_back(resolution.resolved() ? resolution.name : std::string());
        resolved.complete = resolved.complete && resolution.resolved();
        const std::string note = fusion::NameResolutionText(resolution, edit->kind());
        if (!note.empty())
            resolved.notes << toQString(note);
        // One popup at a time: offer() takes the focus, so a second unclear box waits. Once the
        // first is picked and the page answers again, its turn comes.
        if (resolution.result == fusion::NameResolution::Result::Several && !offered) {
            QStringList choices;
            for (const std::string &choice : resolution.choices)
                choices << toQString(choice);
            edit->offer(choices);
            offered = true;
        }
    }
    return resolved;
}

// value() gives an empty placeholder when the list is too short. The boxes belong to the page, but
// the row has no parent until the page adds it to its own layout.
ParentBoxes::ParentBoxes(QWidget *page, const QString &name, const QStringList &placeholders,
    const std::function<void()> &answer)
    : m_name(name)
    , m_main(new PetNameEdit(
          fusion::PetKind::Parent, name + QStringLiteral("Main"), placeholders.value(0), page))
    , m_sub(new PetNameEdit(
          fusion::PetKind::Parent, name + QStringLiteral("Sub"), placeholders.value(1), page))
    , m_row(new QHBoxLayout)
{
    m_row->addWidget(new QLabel(QStringLiteral("主体："), page));
    m_row->addWidget(m_main, 1);
    m_row->addWidget(new QLabel(QStringLiteral("客体1："), page));
    m_row->addWidget(m_sub, 1);
    for (PetNameEdit *edit : {m_main, m_sub}) {
        // With the page as context, the connections end when the page is destroyed, so answer may
        // capture it.
        QObject::connect(edit, &QLineEdit::returnPressed, page, answer);
        QObject::connect(edit, &PetNameEdit::picked, page, answer);
    }
}

void ParentBoxes::addButtons(std::initializer_list<QPushButton *> buttons)
{
    for (QPushButton *button : buttons)
        m_row->addWidget(button);
}

void ParentBoxes::setNames(const QStringList &parents)
{
    m_main->setNames(parents);
    m_sub->setNames(parents);
}

void ParentBoxes::takeFromForm(const TForm2 &form)
{
    // Replaces both texts, whatever was typed; the caller asks for the answer afterwards.
    m_main->setText(form.pickedPet(TForm2::MainPet));
    m_sub->setText(form.pickedPet(TForm2::SubPet1));
}

void ParentBoxes::readSettings(const PageSettings &settings)
{
    m_main->setText(settings.value(m_name + QStringLiteral("/main")).toString());
    m_sub->setText(settings.value(m_name + QStringLiteral("/sub")).toString());
}

void ParentBoxes::writeSettings(PageSettings &settings) const
{
    // The texts are kept as typed, resolved or not, and under the same keys readSettings uses.
    settings.setValue(m_name + QStringLiteral("/main"), m_main->text());
    settings.setValue(m_name + QStringLiteral("/sub"), m_sub->text());
}

} // namespace ui::assistant
