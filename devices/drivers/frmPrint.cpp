/*
 * Names the work files in C:\DriveVKQ, writes and runs small print jobs, and lays out paged text
 * reports. NomePrint gives a Windows path; MontaPrnt or MontaPrnt2 then writes a job that
 * ExecutaLote parses, passing each named file to enviaArquivoParaPorta. The report side writes to
 * one open file: abreRelatorio comes first, then Cabecalho, the lines and Rodape for each page,
 * and fechaRelatorio last. PaginaAtual, PrimeiraPagina and LinhaPagina tie these calls together,
 * deciding which pages are written and how much blank space the footer adds.
 */
#include "devices/drivers/frmPrint.h"

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>
#include <platform/report/TextOutput.h>

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace vk::dispositivos;

TfrmPrint::TfrmPrint(const Contexto& contexto) : m_ctx(contexto) {}

QString TfrmPrint::NomePrint(const QString& tipo)
{
    // Skips the first character of the volume serial and takes the next five, so "12345678" gives
    // "23456" and each machine gets its own file names.
    const QString s = SerialDoVolume(QStringLiteral("C:\\")).mid(1, 5);
    const QString t = tipo.toUpper();
    // This kind gets the bare serial piece, not a path, and returns before any folder or file is
    // created.
    if (t == QLatin1String("DATABASE")) return s;
    QDir().mkpath(vk::os::localPath(QStringLiteral("C:\\DriveVKQ")));
    QString nome = s;
    if (t == QLatin1String("MERGE")) {
        nome = QStringLiteral("MRG") + s + QStringLiteral(".TXT");
        // Page counting restarts here so that the next Cabecalho writes page 1. LinhaPagina needs
        // no reset, because Cabecalho sets it.
        PaginaAtual = 0;
        PrimeiraPagina = 1;
        DataEmissao = vk::core::dateToStr(QDate::currentDate());
    } else if (t == QLatin1String("PRN")) {
        nome = QStringLiteral("PRN") + s + QStringLiteral(".BAT");
    } else if (t == QLatin1String("NOTA") || t == QLatin1String("PEDIDO")) {
        nome = (t == QLatin1String("NOTA") ? QStringLiteral("NOT") : QStringLiteral("PED")) + s + QStringLiteral(".TXT");
        PaginaAtual = 0;
        PrimeiraPagina = 1;
    }
    const QString caminho = QStringLiteral("C:\\DriveVKQ\\") + nome;
    QFile f(vk::os::localPath(caminho));
    if (f.open(QIODevice::ReadWrite)) f.close(); // exists afterwards, contents kept
    return caminho;
}

bool TfrmPrint::MontaPrnt2(const QString& lote, const QString& arquivo, const QString& porta, const QString& compartilhamento)
{
    QFile f(vk::os::localPath(lote));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray texto;
    // Without a share the job holds just the "Type" line, which ExecutaLote sends straight to the
    // port.
    if (!compartilhamento.isEmpty())
        texto += bytesImpressora(QStringLiteral("net use ") + porta + QLatin1Char(' ') + compartilhamento + QStringLiteral(" /Yes\r\n"));
    texto += bytesImpressora(QStringLiteral("Type ") + arquivo + QStringLiteral(" > ") + porta + QStringLiteral("\r\n"));
    return f.write(texto) == texto.size();
}

bool TfrmPrint::MontaPrnt(const QString& lote, const QString& arquivo, const QString& porta, const QString& compartilhamento)
{
    QFile f(vk::os::localPath(lote));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // With an empty share the line becomes "net use LPT1  /Yes". ExecutaLote still matches it,
    // captures an empty share and so uses the port directly.
    const QByteArray texto = bytesImpressora(QStringLiteral("net use ") + porta + QLatin1Char(' ') + compartilhamento +
                                             QStringLiteral(" /Yes\r\nType ") + arquivo + QStringLiteral(" > ") + porta +
                                             QStringLiteral("\r\n"));
    return f.write(texto) == texto.size();
}

bool TfrmPrint::ExecutaLote(const QString& lote, QString* erro)
{
    QFile f(vk::os::localPath(lote));
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = QStringLiteral("Arquivo de impressão não encontrado: ") + lote;
        return false;
    }
    static const QRegularExpression netUse(QStringLiteral("^net\\s+use\\s+(\\S+)\\s+(.*?)\\s*/Yes$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The lazy first group lets the file path contain spaces: "Type C:\DriveVKQ\NOT23456.TXT >
    // LPT1" yields the path and "LPT1".
    static const QRegularExpression type(QStringLiteral("^Type\\s+(.+?)\\s*>\\s*(\\S+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString compartilhamento;
    bool enviou = false;
    for (const QString& bruta : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'))) {
        // Trimming removes the CR left by the split, without which the patterns' end anchors would
        // not match.
        const QString linha = bruta.trimmed();
        if (const auto m = netUse.match(linha); m.hasMatch()) {
            // The share stays in force for the "Type" lines that follow, until another "net use"
            // line replaces it.
            compartilhamento = m.captured(2).trimmed();
        } else if (const auto t = type.match(linha); t.hasMatch()) {
            // The first failure ends the job; files sent before it are not taken back.
            if (!enviaArquivoParaPorta(t.captured(1), t.captured(2), compartilhamento, erro)) return false;
            enviou = true;
        }
        // "Cd\" and blank lines change nothing here; no other line is ever run.
    }
    if (!enviou && erro) *erro = QStringLiteral("Nenhum arquivo a imprimir em ") + lote;
    return enviou;
}

bool enviaArquivoParaPorta(const QString& arquivo, const QString& porta, const QString& compartilhamento, QString* erro)
{
    const QString local = vk::os::localPath(arquivo);
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = QStringLiteral("Arquivo de impressão não encontrado: ") + arquivo;
        return false;
    }
    if (compartilhamento.isEmpty()) return vk::report::writeToPort(f.readAll(), porta, erro);
    // A shared printer "\\server\queue" is the print queue of that name on this machine.
    const QString fila = QString(compartilhamento).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    // The queue is the part after the last slash: "\\server\queue" gives "queue", while a share
    // ending in a slash gives an empty name and is refused here.
    if (fila.isEmpty() || lp.isEmpty()) {
        if (erro) *erro = QStringLiteral("Impressora compartilhada não encontrada: ") + compartilhamento;
        return false;
    }
    QProcess p;
    // The "--" ends the options, so a path that begins with a dash is still read as a file name.
    p.start(lp, {QStringLiteral("-d"), fila, QStringLiteral("--"), local});
    // A failed start and a wait beyond 30 seconds both end here, and a process still running is
    // killed when p is destroyed. Exit code 0 means that the queue accepted the job, not that
    // paper came out.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erro) *erro = QStringLiteral("Não foi possível imprimir em ") + compartilhamento + QStringLiteral(": ") +
                          QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

QByteArray TfrmPrint::Compactacao(int modo, const QByteArray& atual)
{
    switch (modo) {
    // The digit is written as \x32 because a hex escape takes in every hex digit after it: "\x1b2"
    // would be read as one escape. The explicit lengths count bytes.
    case 1: case 6: return QByteArray("\x12\x1b\x32", 3);
    case 2: return QByteArray("\x12\x1b\x30", 3);
    case 3: return QByteArray("\x0f\x1b\x32", 3);
    case 4: return QByteArray("\x0f\x1b\x30", 3);
    case 5: return QByteArray("\x1b(s17H", 6);
    default: return atual;
    }
}

bool TfrmPrint::abreRelatorio(const QString& arquivoWindows)
{
    // The old report must be closed first, since QFile does not allow a new name while it is open.
    m_relatorio.close();
    m_relatorio.setFileName(vk::os::localPath(arquivoWindows));
    return m_relatorio.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TfrmPrint::fechaRelatorio()
{
    m_relatorio.close();
}

void TfrmPrint::escreve(const QString& texto, bool fimDeLinha)
{
    m_relatorio.write(bytesImpressora(fimDeLinha ? texto + QStringLiteral("\r\n") : texto));
}

void TfrmPrint::Cabecalho(const QString& titulo, bool largo)
{
    const int w = largo ? 135 : 79;
    // Name and address are padded or cut to n columns to align the right-hand fields. On narrow
    // paper 10 + 42 + 17 = 69, leaving 10 of the 79 columns for the page number or date; on wide
    // paper 125 of 135 are used.
    const int n = largo ? 98 : 42;
    // Skipped pages are counted too: with PrimeiraPagina 3, pages 1 and 2 write no heading and the
    // first one printed carries number 3.
    ++PaginaAtual;
    if (PaginaAtual >= PrimeiraPagina) {
        const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
        escreve(CentralizaTexto(1, w, titulo), true);
        escreve(QString(w, QLatin1Char('-')), true);
        escreve(QStringLiteral(" Empresa: ") + (e.nome + Espacos(w)).left(n) + QStringLiteral("  Pagina Numero: ") +
                    QString::number(PaginaAtual), true);
        escreve(QStringLiteral("Endereco: ") + (e.endereco + Espacos(w)).left(n) + QStringLiteral("Data de Emissao: ") + DataEmissao,
                true);
        escreve(QStringLiteral("  Cidade: ") + e.cidadeUf + QStringLiteral(" Cnpj: ") + e.cnpj + QStringLiteral(" IE: ") + e.ie, true);
        escreve(QString(w, QLatin1Char('-')), true);
    }
    // Matches the six heading lines, and is set on skipped pages as well so that their line count
    // runs the same way.
    LinhaPagina = 6;
}

void TfrmPrint::Rodape(bool largo)
{
    if (PaginaAtual < PrimeiraPagina) return;
    const int w = largo ? 135 : 79;
    const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
    for (int i = LinhaPagina; i <= 60; ++i) escreve(Espacos(10), true);
    escreve(QString(w, QLatin1Char('-')), true);
    escreve(e.rodape, true);
    escreve(QStringLiteral("Email: ") + e.email, true);
    escreve(Espacos(10), true);
    escreve(Espacos(10), true);
}

void TfrmPrint::GravaLinha(const QString& texto, bool fimDeLinha)
{
    if (PaginaAtual >= PrimeiraPagina) escreve(texto, fimDeLinha);
    // Counts on skipped pages too, but a piece without a line end leaves the count alone because
    // its line is still open.
    if (fimDeLinha) ++LinhaPagina;
}

void TfrmPrint::GravaComp(const QString& texto, bool fimDeLinha)
{
    // Writes whatever the page number and leaves LinhaPagina unchanged, so a line end sent this
    // way is not seen by Rodape's filling.
    escreve(texto, fimDeLinha);
}
