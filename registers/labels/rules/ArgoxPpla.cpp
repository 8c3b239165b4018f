#include "ArgoxPpla.h"

#include <platform/os/Drives.h>
#include <platform/report/PrinterPorts.h>
#include <platform/report/TextOutput.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace vk::etiquetas {

namespace {

constexpr char STX = 0x02;
const QByteArray kFimLinha("\r\n");

QByteArray numero(int valor, int largura)
{
    return QByteArray::number(std::max(0, valor)).rightJustified(largura, '0', true);
}

QByteArray digito(int valor)
{
    // One position of a record: 0-9, then letters for larger values (PPLA fonts and factors).
    if (valor >= 0 && valor <= 9)
        return QByteArray(1, char('0' + valor));
    if (valor >= 10 && valor < 36)
        return QByteArray(1, char('A' + valor - 10));
    return "0";
}

} // namespace

int selecaoDaPorta(const QString& porta)
{
    static const QStringList portas{QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
                                    QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")};
    const QString p = porta.trimmed().toUpper();
    if (p == QLatin1String("REDE"))
        return 10;
    const int i = int(portas.indexOf(p));
    return i < 0 ? 0 : i + 1;
}

QByteArray textoImpressora(const QString& texto)
{
    QStringEncoder cp1252("windows-1252", QStringEncoder::Flag::Stateless);
    QByteArray b = cp1252.encode(texto);
    return b;
}

bool enviaParaImpressora(const QByteArray& dados, const QString& porta, const QString& enderecoRede, QString* erro)
{
    if (selecaoDaPorta(porta) != 10)
        return vk::report::writeToPort(dados, porta.trimmed().toUpper(), erro);
    const QString destino = enderecoRede.trimmed();
    // A path (a share mapped to a drive, a file) is written as a file; anything else is a host.
    if (vk::os::hasDriveLetter(destino) || destino.startsWith(QLatin1Char('/')) || destino.startsWith(QLatin1Char('\\')))
        return vk::report::writeToPort(dados, destino, erro);
    return vk::report::writeToNetworkPrinter(dados, destino, erro);
}

EscritorPpla::EscritorPpla(const QString& pastaTrabalho) : m_pasta(pastaTrabalho) {}

void EscritorPpla::A_CreatePrn(int selecao, const QString& arquivo)
{
    static const char* nomes[] = {"", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"};
    m_aberta = false;
    m_registros.clear();
    m_job.clear();
    m_escuro = -1;
    m_porta.clear();
    m_endereco.clear();
    if (selecao >= 1 && selecao <= 6) {
        m_porta = QString::fromLatin1(nomes[selecao]);
        m_arquivoJob = QDir(vk::os::localPath(m_pasta)).filePath(arquivo);
        m_aberta = true;
    } else if (selecao == 10) {
        m_endereco = arquivo;
        m_arquivoJob = QDir(vk::os::localPath(m_pasta)).filePath(QStringLiteral("ppla.txt"));
        m_aberta = true;
    }
    // Any other selection opens nothing: the calls that follow reach no printer.
}

void EscritorPpla::A_Set_Darkness(int escuro)
{
    if (m_aberta)
        m_escuro = escuro;
}

void EscritorPpla::A_Prn_Text(int x, int y, int orientacao, int fonte, int tipo, int multH, int multV, char /*modo*/,
                              int /*numerico*/, const QString& texto)
{
    if (!m_aberta)
        return;
    // Record: rotation, font, horizontal and vertical factors, font size (3), row (4), column (4), data.
    m_registros += digito(orientacao) + digito(fonte) + digito(multH) + digito(multV) + numero(tipo, 3) + numero(y, 4) +
                   numero(x, 4) + textoImpressora(texto) + kFimLinha;
}

void EscritorPpla::A_Prn_Barcode(int x, int y, int orientacao, char tipo, int estreita, int larga, int altura, char /*modo*/,
                                 int /*numerico*/, const QString& dados)
{
    if (!m_aberta)
        return;
    // Record: rotation, bar-code letter, wide bar, narrow bar, height (3), row (4), column (4), data.
    m_registros += digito(orientacao) + QByteArray(1, tipo) + digito(larga) + digito(estreita) + numero(altura, 3) +
                   numero(y, 4) + numero(x, 4) + textoImpressora(dados) + kFimLinha;
}

void EscritorPpla::A_Print_Out(int /*largura*/, int /*altura*/, int copias, int /*quantidade*/)
{
    if (!m_aberta)
        return;
    // STX L opens the label format; H the heat; Q the copies; E prints and ends the format.
    m_job += QByteArray(1, STX) + "L" + kFimLinha;
    if (m_escuro >= 0)
        m_job += "H" + numero(m_escuro, 2) + kFimLinha;
    m_job += m_registros;
    m_job += "Q" + numero(std::max(1, copias), 4) + kFimLinha + "E" + kFimLinha;
    m_registros.clear();
}

void EscritorPpla::A_ClosePrn()
{
    if (!m_aberta)
        return;
    m_aberta = false;
    QDir().mkpath(QFileInfo(m_arquivoJob).absolutePath());
    QFile f(m_arquivoJob);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_job) != m_job.size()) {
        if (m_erro.isEmpty())
            m_erro = QStringLiteral("Não foi possível gravar o arquivo ") + m_arquivoJob;
        return;
    }
    f.close();
    QString motivo;
    if (!enviaParaImpressora(m_job, m_endereco.isEmpty() ? m_porta : QStringLiteral("REDE"), m_endereco, &motivo) && m_erro.isEmpty())
        m_erro = motivo;
    m_job.clear();
}

} // namespace vk::etiquetas
