#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Thrown by a default-instance accessor while the program is quitting: the
// handler that asked ends quietly and no window is made.
struct Quitting : std::exception {
    const char *what() const noexcept override { return "the program is quitting"; }
};

// Tells the user of an error that ended a handler; the program goes on.
void reportHandlerError(const QString &handler, const QString &what);

// Runs one event or menu handler. An error raised inside it ends that handler
// only: it is shown in a message box and the program keeps running.
template <class F>
auto guard(const char *handler, F &&body) -> decltype(body())
{
    using Result = decltype(body());
    try {
        return std::forward<F>(body)();
    } catch (const Quitting &) {
    } catch (const std::exception &e) {
        reportHandlerError(QString::fromUtf8(handler), QString::fromUtf8(e.what()));
    } catch (...) {
        reportHandlerError(QString::fromUtf8(handler), QStringLiteral("unknown error"));
    }
    if constexpr (!std::is_void_v<Result>)
        return Result {};
}

// Connects a Qt signal to a handler through guard().
template <class Sender, class Signal, class F>
void bind(Sender *sender, Signal signal, const char *handler, F body)
{
    QObject::connect(sender, signal, sender, [handler, body](auto &&...args) {
        guard(handler, [&] { body(std::forward<decltype(args)>(args)...); });
    });
}

} // namespace platform
