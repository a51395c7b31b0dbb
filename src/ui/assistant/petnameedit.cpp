#include "ui/assistant/petnameedit.h"

#include "fusion/wording.h"
#include "ui/assistant/assistantpage.h"
#include "ui/resulttexts.h"

#include <QAbstractItemView>
#include <QCompleter>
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
    m_model = new QStringListModel(m_completer);
    m_completer->setModel(m_model);
    setCompleter(m_completer);
    completeNames();
    // Typing again leaves the choices offered for the earlier text.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_offering)
            completeNames();
    });
    // QLineEdit has put the name in by the time this runs.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, [this] {
        completeNames();
        emit picked();
    });
}

void PetNameEdit::setNames(const QStringList &names)
{
    m_names = names;
    if (!m_offering)
        m_model->setStringList(m_names);
}

void PetNameEdit::completeNames()
{
    m_offering = false;
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setFilterMode(Qt::MatchContains);
    m_model->setStringList(m_names);
}

void PetNameEdit::offer(const QStringList &choices)
{
    m_offering = true;
    m_model->setStringList(choices);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionPrefix(QString());
    setFocus();
    m_completer->complete();
}

ResolvedPets resolvePets(AssistantContext &context, std::initializer_list<PetNameEdit *> edits)
{
    ResolvedPets resolved;
    resolved.complete = true;
    bool offered = false;
    for (PetNameEdit *edit : edits) {
        const std::string typed = edit->text().toStdString();
        const fusion::NameResolution resolution = context.resolvePet(typed, edit->kind());
        resolved.names.push_back(resolution.resolved() ? resolution.name : std::string());
        resolved.complete = resolved.complete && resolution.resolved();
        const std::string note = fusion::NameResolutionText(resolution, edit->kind());
        if (!note.empty())
            resolved.notes << toQString(note);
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

} // namespace ui::assistant
