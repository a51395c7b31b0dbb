#pragma once

#include "petdata/petdata.h"
#include "ui/application.h"
#include "ui/messagesink.h"

#include <QString>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace ui {

// The boundary of every event handler of both windows. A body that takes the data
// file's version gets the one current() gives, for the whole action and for any body
// it runs in turn; a body that takes nothing runs without reading the file. An
// exception (a record piece that is not a number, a file that cannot be read) ends the
// action with the standard error box through sink, keeping what the body changed
// before; nothing reaches the event loop.
template <typename Current, typename Body>
void guarded(MessageSink &sink, Current &&current, Body &&body)
{
    try {
        if constexpr (std::is_invocable_v<Body, const petdata::PetData &>) {
            const std::shared_ptr<const petdata::PetData> data = current();
            std::forward<Body>(body)(*data);
        } else {
            std::forward<Body>(body)();
        }
    } catch (const std::exception &error) {
        sink.critical(applicationTitle(), QString::fromUtf8(error.what()));
    }
}

} // namespace ui
