#pragma once
// A termination signal (SIGTERM, SIGINT: a session's logout, a `kill`) closes the program as the
// user would, not under its feet.
#include <functional>

namespace vk::os {

// Left alone, the database engine catches SIGTERM and SIGINT and drops every connection of the
// running program (which then meets "connection shutdown" at its next statement), or a signal
// breaks an engine thread's wait and its next detach never ends. Called first thing in main,
// before any thread starts, this keeps both signals away from every thread the program starts
// and calls `close` on a thread of its own when one arrives (post to the program's thread, do
// no work there), so the program commits or rolls back, closes its connections and takes its
// backup. Calling it again replaces `close`; with an empty one a signal ends the program.
// A program started detached gets both signals back; one the program starts and waits for
// (QProcess::start, which does not fork through the C library) keeps them blocked and is
// ended by the program itself.
void closeOnSignal(std::function<void()> close);

} // namespace vk::os
