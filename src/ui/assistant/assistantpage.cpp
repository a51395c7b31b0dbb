/*
 * Gives a page its copy action: button and shortcut both reach copy(), which asks copyText() anew
 * each time.
 */
#include "ui/assistant/assistantpage.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QShortcut>

namespace ui::assistant {

AssistantPage::AssistantPage(AssistantContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
}

void AssistantPage::addCopyButton(QPushButton *button)
{
    auto *shortcut = new QShortcut(QKeySequence::Copy, this);
    // Keeps the shortcut to focus within this page, so several pages can each have one.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &AssistantPage::copy);
    connect(button, &QPushButton::clicked, this, &AssistantPage::copy);
}

void AssistantPage::copy()
{
    const QString text = copyText();
    // Empty text leaves the clipboard's earlier content in place.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace ui::assistant
