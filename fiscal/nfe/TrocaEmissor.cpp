#include "TrocaEmissor.h"

#include "EmissorCte.h"

#include <platform/db/DbError.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vk::nfe {

namespace {

int inteiroDoResultado(const QString& valor)
{
    // "0" in front: an empty value is 0; anything after the digits is left out.
    static const QRegularExpression digitos(QStringLiteral("^\\s*(\\d*)"));
    const QString d = digitos.match(valor).captured(1);
    return (QStringLiteral("0") + d.right(9)).toInt();
}

} // namespace

bool resultadoSucesso(int c)
{
    switch (c) {
    case 100: case 101: case 102: case 111: case 112:
    case 4012: case 4014: case 4016: case 4017: case 4021: case 4024:
        return true;
    default:
        return false;
    }
}

bool resultadoRejeicao(int c)
{
    return (c >= 201 && c <= 299) || (c >= 401 && c <= 488) || c == 999;
}

bool resultadoCancelado(int c)
{
    return c == 110 || c == 301 || c == 302 || c == 998;
}

RespostaEmissor lerResposta(const QString& texto, bool documento, bool comStatus)
{
    RespostaEmissor r;
    bool temMensagem = false;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString chave = linha.left(igual).trimmed().toUpper();
        QString valor = linha.mid(igual + 1);
        if (documento && chave != QLatin1String("MEMO")) {
            const int outro = valor.indexOf(QLatin1Char('='));
            if (outro >= 0) valor = valor.left(outro);
        }
        if (chave == QLatin1String("RESULTADO")) {
            r.resultado = inteiroDoResultado(valor);
            r.temResultado = true;
        } else if (chave == QLatin1String("MENSAGEM")) {
            r.mensagem = valor.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            temMensagem = true;
        } else if (chave == QLatin1String("CHAVENFE")) {
            r.chave = valor.trimmed();
        } else if (chave == QLatin1String("RECIBO")) {
            r.recibo = valor.trimmed();
        } else if (chave == QLatin1String("NUMEROLOTE")) {
            r.lote = valor.trimmed();
        } else if (chave == QLatin1String("NPROTOCOLO")) {
            r.protocolo = valor.trimmed();
        } else if (chave == QLatin1String("NPROTOCOLONFSE")) {
            r.protocoloNfse = valor.trimmed();
        } else if (chave == QLatin1String("MEMO")) {
            r.memo = valor.replace(QLatin1Char('^'), QStringLiteral("\r\n"));
        } else if (chave == QLatin1String("PATHPDF")) {
            r.pathPdf = valor.trimmed();
        }
    }
    if (comStatus && temMensagem) {
        if (resultadoRejeicao(r.resultado))
            r.palavraStatus = QStringLiteral("Rejeicao");
        else if (r.resultado == 301 || r.resultado == 302 || (documento && r.resultado == 110))
            r.palavraStatus = QStringLiteral("Uso denegado");
    }
    // A reply is taken whole only: its result read and its last line ended.
    r.completa = r.temResultado && (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')));
    return r;
}

void ArquivoComando::linha(int indent, const QString& chave, const QString& valor)
{
    QString v = valor;
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_linhas << Sp(indent, chave, v);
}

void ArquivoComando::texto(const QString& linhaInteira)
{
    QString v = linhaInteira;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_linhas << v;
}

QByteArray ArquivoComando::bytes() const
{
    QByteArray b;
    for (const QString& l : m_linhas) b += paraWindows1252(l) + "\r\n";
    return b;
}

EscritorTextoDocumento& escritorTextoDocumento()
{
    static EscritorTextoDocumento escritor;
    return escritor;
}

QByteArray paraWindows1252(const QString& texto)
{
    QStringEncoder cp1252("windows-1252", QStringEncoder::Flag::Stateless);
    return cp1252.encode(texto);
}

QString deWindows1252(const QByteArray& bytes)
{
    QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    return cp1252.decode(bytes);
}

} // namespace vk::nfe

namespace vk::nfe {

FabricaEmissorCte& fabricaEmissorCte()
{
    static FabricaEmissorCte f;
    return f;
}

std::unique_ptr<EmissorCte> criaEmissorCte(TdtmNFE& nfe, RelogioNfe& relogio)
{
    if (!fabricaEmissorCte())
        throw vk::db::DbError(QStringLiteral("Emissor de CT-e não instalado"));
    return fabricaEmissorCte()(nfe, relogio);
}

} // namespace vk::nfe
