/*
 * Turns a port name into the device or file set for it in the program's settings, sends bytes to a
 * network printer over TCP, and puts terminal devices into raw mode. Network failures return false
 * and pass the reason through the optional error pointer.
 */
#include "platform/report/PrinterPorts.h"

#include "platform/os/Drives.h"

#include <QDir>
#include <QSettings>

#include <netdb.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace vk::report {

QString portOverride(const QString& port)
{
    // "com1:" and " COM1 " both look up the key portas/COM1.
    const QString name = port.trimmed().toUpper().remove(QLatin1Char(':'));
    if (name.isEmpty())
        return {};
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")),
                   QSettings::IniFormat);
    return conf.value(QStringLiteral("portas/") + name).toString().trimmed();
}

bool writeToNetworkPrinter(const QByteArray& data, const QString& address, QString* error)
{
    auto falha = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    QString host = address.trimmed();
    QString porta = QStringLiteral("9100");
    // "printer:9101" splits into host and port. A text with several colons, such as an IPv6
    // literal, is kept whole and uses port 9100.
    const int doisPontos = host.lastIndexOf(QLatin1Char(':'));
    if (doisPontos > 0 && !host.contains(QLatin1Char(']')) && host.count(QLatin1Char(':')) == 1) {
        porta = host.mid(doisPontos + 1);
        host = host.left(doisPontos);
    }
    if (host.isEmpty())
        return falha(QStringLiteral("Endereço da impressora não informado"));
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), porta.toUtf8().constData(), &dica, &enderecos) != 0 || !enderecos)
        return falha(QStringLiteral("Impressora não encontrada na rede: ") + address);
    int fd = -1;
    // A name can resolve to several addresses; they are tried in order until one connects.
    // Resetting fd to -1 after a failed connect keeps the loop going.
    for (addrinfo* a = enderecos; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(enderecos);
    if (fd < 0)
        return falha(QStringLiteral("Não foi possível conectar à impressora ") + address);
    qsizetype enviados = 0;
    // send may take only part of the data, so the rest is offered again from the new offset.
    // MSG_NOSIGNAL turns a connection closed by the printer into an error return instead of a
    // SIGPIPE that would end the program.
    while (enviados < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + enviados, size_t(data.size() - enviados), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        enviados += n;
    }
    ::close(fd);
    if (enviados != data.size())
        return falha(QStringLiteral("Não foi possível imprimir na impressora ") + address);
    return true;
}

void makeRawIfTerminal(int fd)
{
    // Files and devices that are not terminals are left unchanged.
    termios modo{};
    if (fd < 0 || !isatty(fd) || tcgetattr(fd, &modo) != 0)
        return;
    cfmakeraw(&modo);
    tcsetattr(fd, TCSANOW, &modo);
}

} // namespace vk::report
