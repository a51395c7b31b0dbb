#pragma once

#include <QString>

class QWidget;

namespace ui {

// What a message box may add below its text: a few lines under it, and a longer list
// behind the box's details button. Either may be empty.
struct MessageDetails
{
    QString informative;
    QString detailed;
};

// Where the window's message boxes go: on screen in the program, into a list in tests.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // The system's own messages: no icon, one OK button.
    virtual void information(const QString &title, const QString &text) = 0;
    // The same box, its text unchanged, with details added.
    virtual void information(
        const QString &title, const QString &text, const MessageDetails &details)
        = 0;
    // The standard error box: critical icon, one OK button.
    virtual void critical(const QString &title, const QString &text) = 0;
};

// Modal boxes over the application's active window. Result lists come with "\r"
// between lines; they are shown one per line, and a long one in a scrolling view.
// A line of more than 201 characters shows its first and last 100.
class QMessageBoxSink : public MessageSink
{
public:
    void information(const QString &title, const QString &text) override;
    void information(
        const QString &title, const QString &text, const MessageDetails &details) override;
    void critical(const QString &title, const QString &text) override;
};

} // namespace ui
