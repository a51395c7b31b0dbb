/*
 * Joins a page's button and the copy keys to one path: both reach copy(), which fetches copyText()
 * and reports the outcome in the status line.
 */
#include "ui/assistant/assistantpage.h"

#include "ui/resulttexts.h"
#include "words/clipboard.h"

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
    // Active only while focus is within this page, so pages sharing one window can each bind these
    // keys without ambiguity.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &AssistantPage::copy);
    connect(button, &QPushButton::clicked, this, &AssistantPage::copy);
}

void AssistantPage::copy()
{
    const QString text = copyText();
    // Returning before setText leaves the clipboard's earlier content in place.
    if (text.isEmpty()) {
        m_context.showStatus(toQString(fusion::NothingToCopyText()));
        return;
    }
    copyToClipboard(text);
}

void AssistantPage::copyToClipboard(const QString &text)
{
    QApplication::clipboard()->setText(text);
    m_context.showStatus(toQString(fusion::CopiedText(text.toStdString())));
}

} // namespace ui::assistant
