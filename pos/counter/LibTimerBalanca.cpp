/*
 * Drives a serial scale by polling: AtivaBalanca opens the port from the settings memo, then
 * SolicitaPesoBalanca asks for a weight and LePesoBalanca collects what has arrived. Neither of
 * the last two waits for the scale, so an answer may only show up in a later reading. Both do
 * nothing useful until the port is open.
 */
#include "LibTimerBalanca.h"

#include <platform/report/TextOutput.h>

#include <QSerialPort>

TLibTimerBal::TLibTimerBal() : GetSerial(std::make_unique<QSerialPort>()) {}

// Defined here, where QSerialPort is a complete type, because the header only forward-declares it
// and unique_ptr needs the full type to delete it.
TLibTimerBal::~TLibTimerBal() = default;

QString TLibTimerBal::nomePorta() const
{
    // The stored port is a zero-based index: 0 gives COM1 and 3 gives COM4.
    return vk::report::portDevice(QStringLiteral("COM%1").arg(m_config.porta + 1));
}

bool TLibTimerBal::AtivaBalanca(const QString& memoBalanca, const std::function<void(const QString&)>& aviso)
{
    // Closed before the memo is read, so a refused or disabled configuration also leaves the port
    // closed.
    if (GetSerial->isOpen()) GetSerial->close();
    try {
        m_config = vk::frente::leConfigBalanca(memoBalanca);
    } catch (const vk::frente::ErroConversao& e) {
        m_config = {};
        if (aviso) aviso(e.mensagem);
        return false;
    }
    if (!m_config.habilitada) return false;
    m_leitor.setProtocolo(m_config.protocolo);
    // nomePorta reads m_config, so the settings must already be stored at this point.
    GetSerial->setPortName(nomePorta());
    const bool aberta = GetSerial->open(QIODevice::ReadWrite);
    if (aberta) {
        static const QSerialPort::DataBits bits[] = {QSerialPort::Data5, QSerialPort::Data5, QSerialPort::Data6,
                                                     QSerialPort::Data7, QSerialPort::Data8};
        static const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                                                        QSerialPort::MarkParity, QSerialPort::SpaceParity};
        static const QSerialPort::StopBits paradas[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
        // DSR/DTR has no hardware handshake of its own here: it runs without flow control.
        static const QSerialPort::FlowControl fluxos[] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                                          QSerialPort::HardwareControl, QSerialPort::NoFlowControl};
        // An index outside its table falls back to entry 0. For the data bits, 4 gives Data8,
        // while 7 is out of range and gives Data5.
        const auto em = [](int i, int n) { return i >= 0 && i < n ? i : 0; };
        GetSerial->setBaudRate(vk::frente::velocidadeBalanca(m_config.velocidade));
        GetSerial->setDataBits(bits[em(m_config.bits, 5)]);
        GetSerial->setParity(paridades[em(m_config.paridade, 5)]);
        GetSerial->setStopBits(paradas[em(m_config.parada, 3)]);
        GetSerial->setFlowControl(fluxos[em(m_config.fluxo, 4)]);
        // Drops bytes already buffered, so the first reading does not start with leftovers from
        // before the activation.
        GetSerial->clear();
    } else {
        // Keeps habilitada() in step with the port: it reports false when the open failed,
        // whatever the memo says.
        m_config.habilitada = false;
        if (aviso) aviso(QStringLiteral("ATENÇÃO ! ...  Balança não Conectada..."));
    }
    return aberta;
}

void TLibTimerBal::SolicitaPesoBalanca()
{
    if (!GetSerial->isOpen()) return;
    GetSerial->write("\x05", 1);
    GetSerial->waitForBytesWritten(0);
}

void TLibTimerBal::LePesoBalanca(QString& texto)
{
    texto.clear();
    m_respondeu = false;
    if (!GetSerial->isOpen()) return;
    GetSerial->waitForReadyRead(0); // takes what is waiting, never waits for the scale
    const auto resposta = m_leitor.recebe(GetSerial->readAll());
    // Recorded apart from the text because a complete answer can yield no digits, and the caller
    // must be able to tell that from silence.
    m_respondeu = resposta.has_value();
    if (resposta) texto = vk::frente::digitosBalanca(m_config.protocolo, *resposta);
}
