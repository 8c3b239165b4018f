#pragma once
// The workstation's identity and process services, standing in for the Windows calls the
// program used: volume serial, computer and user names, ending processes, trimming memory.
#include <QString>

namespace vk::os {

// Serial of the volume at a root such as "C:\": eight upper-case hex digits.
// Drive C: gives the machine's identity ($VORLEN_VOLUME_SERIAL when set, so several
// workstations can be simulated; else the machine id; else a hash of the host name).
// Another drive gives a hash of its folder when the folder exists; " " when it does not
// (a drive without media).
QString volumeSerial(const QString& root);

// The host name, cut to 15 characters as a Windows computer name.
QString computerName();

// The logged-on user's login name, cut to 255 characters.
QString userName();

// Sends SIGTERM to every process whose executable matches: by file name when the name has no
// folder part, by full path otherwise; case is ignored and a trailing ".exe" is optional.
// The calling process itself is never ended. True when at least one process was signalled.
bool terminateProcesses(const QString& executable);

// Gives unused heap back to the system and lets queued events run.
void trimMemory();

} // namespace vk::os
