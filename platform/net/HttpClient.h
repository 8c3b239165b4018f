#pragma once
// One HTTP(S) GET over libcurl, into memory or into a file. The server's certificate is checked
// against the system's authorities, or against the file named by $VORLEN_HTTP_CA_FILE for a host
// with a private authority (as the mail client does). Success is a 2xx status with the whole
// body; a file is written under a temporary name beside it and renamed only when whole, so a
// failed transfer leaves no file and never half of one. Every transfer is bounded in its whole
// time and in size, and may be bounded by a lowest speed; the caller's pending events are
// processed between blocks, where it may cancel. A failure is told in Portuguese, naming its
// cause and what to do. The address is never logged (a query may carry a token).
#include <QByteArray>
#include <QString>

#include <functional>

namespace vk::net {

struct Request {
    QString url;
    int connectTimeoutSeconds = 20;
    // The whole transfer, always bounded (0 or less: 120 seconds).
    int timeoutSeconds = 120;
    // A transfer slower than lowestSpeed bytes a second over this many seconds stops (0: no such
    // limit): a server that drips a byte now and then is cut off long before the whole limit.
    int stallSeconds = 0;
    qint64 lowestSpeed = 1;
    // A file transfer stops as soon as the body passes this size (0 or less: kDefaultMaxBytes).
    qint64 maxBytes = 0;
    // Asked between blocks (after the pending events were processed): true stops the transfer.
    std::function<bool()> cancelled;
};

inline constexpr qint64 kDefaultMaxBytes = 64LL * 1024 * 1024;

struct Response {
    bool ok = false; // a 2xx status and the whole body
    long status = 0; // the HTTP status, 0 when none was received
    bool cancelled = false;
    bool tooLarge = false; // stopped at the size limit
    bool tooSlow = false;  // stopped below the lowest speed
    bool timedOut = false; // stopped at the whole-transfer limit (or no answer to connect)
    QByteArray body; // memory transfers only
    QString error; // why it failed, for the user; never holds the address
};

// The body of the address into memory; bodies above maxBytes fail.
Response get(const Request& request, qint64 maxBytes = kDefaultMaxBytes);

// The body of the address into the file `path` (its folder must exist): written as
// "<path>.part" and renamed over `path` when whole; on any failure `path` is left as it was.
Response download(const Request& request, const QString& path);

} // namespace vk::net
