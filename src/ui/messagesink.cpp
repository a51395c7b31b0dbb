#include "ui/messagesink.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// More lines than this no longer fit a message box on a small screen.
constexpr int LongTextLines = 20;
// A line is cut to its first and last this many characters: a conversion error
// quoting a megabyte-long record would otherwise take the box many seconds to lay
// out, and no screen shows it whole. The end says what went wrong.
constexpr qsizetype LineEndLength = 100;

QString shortened(const QString &line)
{
    if (line.size() <= 2 * LineEndLength + 1)
        return line;
    // Never split a character outside the basic plane.
    const qsizetype head
        = line.at(LineEndLength - 1).isHighSurrogate() ? LineEndLength - 1 : LineEndLength;
    const qsizetype tail
        = line.at(line.size() - LineEndLength).isLowSurrogate() ? LineEndLength - 1 : LineEndLength;
    return line.left(head) + QChar(0x2026) + line.right(tail);
}

QString displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = shortened(line);
    return lines.join(QLatin1Char('\n'));
}

void showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
    const MessageDetails &details = {})
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(details.informative.toHtmlEscaped());
    box.setDetailedText(details.detailed);
    box.exec();
}

void showLongText(const QString &title, const QString &text, const MessageDetails &details = {})
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(view);
    if (!details.informative.isEmpty())
        layout->addWidget(new QLabel(details.informative, &dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    if (!details.detailed.isEmpty()) {
        // The same place and wording as a message box's details button.
        auto *list = new QPlainTextEdit(details.detailed, &dialog);
        list->setReadOnly(true);
        list->hide();
        layout->addWidget(list);
        QPushButton *toggle
            = buttons->addButton(QMessageBox::tr("Show Details..."), QDialogButtonBox::ActionRole);
        QObject::connect(toggle, &QPushButton::clicked, &dialog, [list, toggle] {
            list->setVisible(!list->isVisible());
            toggle->setText(list->isVisible() ? QMessageBox::tr("Hide Details...")
                                              : QMessageBox::tr("Show Details..."));
        });
    }
    layout->addWidget(buttons);
    dialog.resize(320, 400);
    dialog.exec();
}

} // namespace

void QMessageBoxSink::information(const QString &title, const QString &text)
{
    const QString shown = displayText(text);
    if (shown.count(QLatin1Char('\n')) > LongTextLines)
        showLongText(title, shown);
    else
        showBox(QMessageBox::NoIcon, title, shown);
}

void QMessageBoxSink::information(
    const QString &title, const QString &text, const MessageDetails &details)
{
    const QString shown = displayText(text);
    if (shown.count(QLatin1Char('\n')) > LongTextLines)
        showLongText(title, shown, details);
    else
        showBox(QMessageBox::NoIcon, title, shown, details);
}

void QMessageBoxSink::critical(const QString &title, const QString &text)
{
    showBox(QMessageBox::Critical, title, displayText(text));
}

} // namespace ui
