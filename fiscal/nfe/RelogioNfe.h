#pragma once
// The clock of the emitter's waits. Every wait for the outside emitter (a reply polled 400
// times 250 ms apart, the NFC-e's 601 polls, the hand-over's 250 ms) sleeps through here, so a
// test can count the polls and run them without waiting out the real intervals.
#include <QDateTime>

#include <functional>

namespace vk::nfe {

class RelogioNfe {
public:
    virtual ~RelogioNfe() = default;
    virtual QDateTime agora() const { return QDateTime::currentDateTime(); }
    // Sleeps `ms`, letting the window's events run in short steps.
    virtual void espera(int ms);
};

// The program's clock.
RelogioNfe& relogioReal();

// A clock for tests: each wait is counted and lasts `msReais` of real time (so a peer process
// still gets its turn); `aoEsperar` runs before each wait with the total of waits so far and the wait asked.
class RelogioTeste : public RelogioNfe {
public:
    explicit RelogioTeste(int msReais = 2) : m_msReais(msReais) {}
    QDateTime agora() const override { return m_agora.isValid() ? m_agora : QDateTime::currentDateTime(); }
    void espera(int ms) override;

    QDateTime m_agora;                   // fixed "now" when valid
    int esperas = 0;                     // waits so far
    qint64 msVirtuais = 0;               // their sum as asked
    std::function<void(int, int)> aoEsperar; // called with the count of this wait (1, 2, ...) and its ms

private:
    int m_msReais;
};

} // namespace vk::nfe
