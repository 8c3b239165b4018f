#pragma once
// The shop scale on a serial port: the port opened with the settings of memoBalanca (its line 2
// names COM1..COM4, mapped to a device like the receipt printers' ports), the request of a weight
// (ENQ) and the reading of the scale's last complete answer by its protocol (T Toledo,
// F Filizola, U Urano). The counter polls it every 500 ms; the port stays open between the
// counter's activations and is opened again, with the settings as they are then, at each one.
#include "pos/counter/RegrasFrente.h"

#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

class TLibTimerBal {
public:
    TLibTimerBal();
    ~TLibTimerBal();

    // Sets the port up from the settings memo; true when the scale is enabled and its port
    // opened. A refused setting or a port that does not open is told through `aviso`.
    bool AtivaBalanca(const QString& memoBalanca, const std::function<void(const QString&)>& aviso);
    void SolicitaPesoBalanca();
    // The digits of the scale's last complete answer, or empty.
    void LePesoBalanca(QString& texto);
    // Whether the last reading brought a complete answer (its digits may be none: garbage).
    bool respondeu() const { return m_respondeu; }
    bool habilitada() const { return m_config.habilitada; }
    QChar protocolo() const { return m_config.protocolo; }
    QString nomePorta() const;

private:
    std::unique_ptr<QSerialPort> GetSerial;
    vk::frente::ConfigBalanca m_config;
    vk::frente::LeitorBalanca m_leitor;
    bool m_respondeu = false;
};
