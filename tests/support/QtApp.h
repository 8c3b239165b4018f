#pragma once
// One QApplication for the test executables, on the offscreen platform unless the caller chose
// another one through QT_QPA_PLATFORM.

namespace vk::test {

// Creates the application object when none exists yet; safe to call from any test.
void ensureApp();

} // namespace vk::test
