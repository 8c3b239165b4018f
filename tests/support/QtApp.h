#pragma once
// One QApplication for the test executables, on the offscreen platform unless the caller chose
// another one through QT_QPA_PLATFORM.

#include <QByteArray>
#include <QString>

namespace vk::test {

// Creates the application object when none exists yet; safe to call from any test.
void ensureApp();

// The offscreen platform on a screen of 1366x768 (a shop's screen; the platform's own is
// 800x600): writes the screen's description into `folder` and returns the value for
// QT_QPA_PLATFORM, empty when it could not be written. Takes effect for an application made after.
QByteArray offscreen1366x768(const QString& folder);

} // namespace vk::test
