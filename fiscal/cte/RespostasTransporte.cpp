/*
 * Parses two reply formats through one shared line splitter: flat KEY=value text, and text with
 * status lines and bracketed sections. Both readers go from top to bottom and carry state forward,
 * the flat one the last code read and the other the current section, so the order of the lines
 * decides the result. Nothing is kept between calls; unknown lines are skipped and missing keys
 * leave their fields at the defaults.
 */
#include "RespostasTransporte.h"

#include <base/frmfuncvkq.h>

#include <QRegularExpression>

namespace vk::cte {

namespace {

bool entre(int c, int de, int ate)
{
    return c >= de && c <= ate;
}

// The ranges depend on the kind: code 539 is a rejection for Envio but not for Impressao, whose
// second range stops at 488. Codes 301 and 302 lie outside both sets, which leaves them to
// denegado.
bool rejeicao(Classe classe, int c)
{
    switch (classe) {
    case Classe::Envio:
        return entre(c, 201, 299) || entre(c, 401, 700) || c == 998 || c == 999;
    case Classe::Impressao:
        return entre(c, 201, 299) || entre(c, 401, 488) || c == 999;
    case Classe::Nenhuma:
        break;
    }
    return false;
}

bool denegado(Classe classe, int c)
{
    if (classe == Classe::Nenhuma) return false;
    return c == 301 || c == 302 || (classe == Classe::Envio && c == 110);
}

QString semAspas(QString t)
{
    t.remove(QLatin1Char('\''));
    t.remove(QLatin1Char('"'));
    return t;
}

// The text after the first ":"; a message without one is kept whole.
QString depoisDosDoisPontos(const QString& t)
{
    const int i = t.indexOf(QLatin1Char(':'));
    return i < 0 ? t : t.mid(i + 1);
}

QStringList linhasDe(const QString& texto)
{
    // "\r\n" comes first in the pattern, so a Windows line end counts as one break and not as two
    // with an empty line between.
    return texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

} // namespace

int codigoDe(const QString& valor)
{
    bool ok = false;
    // The leading zero makes an empty value read as 0. A signed text such as "-5" becomes "0-5",
    // fails to convert and also gives 0.
    const int n = (QStringLiteral("0") + valor.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

QString motivoAcbr(const QString& texto)
{
    return RemoveAcentos(texto).toLower();
}

bool codigoSucesso(int c)
{
    switch (c) {
    case 100: case 101: case 102: case 111: case 112:
    case 4012: case 4014: case 4016: case 4017: case 4021: case 4024:
        return true;
    default:
        return false;
    }
}

bool respostaCompleta(const QByteArray& bytes)
{
    return !bytes.isEmpty() && (bytes.endsWith('\n') || bytes.endsWith('\r'));
}

// With Envio, "RESULTADO=539" then "MENSAGEM=Rejeicao: Duplicidade" gives codigo 539, situacao
// "Rejeicao" and mensagem " Duplicidade", its leading space kept. Other codes leave situacao
// empty. A repeated key overwrites the earlier value.
RespostaTransporte lerRespostaSimples(const QString& texto, Classe classe)
{
    RespostaTransporte r;
    for (const QString& linha : linhasDe(texto)) {
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString chave = linha.left(igual).trimmed().toUpper();
        QString valor = linha.mid(igual + 1);
        const int outro = valor.indexOf(QLatin1Char('='));
        if (outro >= 0) valor = valor.left(outro);
        if (chave == QLatin1String("RESULTADO")) {
            r.codigo = codigoDe(valor);
        } else if (chave == QLatin1String("MENSAGEM")) {
            // Classified by the code read so far: a RESULTADO after it does not count.
            r.mensagem = valor;
            if (rejeicao(classe, r.codigo)) {
                r.situacao = QStringLiteral("Rejeicao");
                r.mensagem = depoisDosDoisPontos(r.mensagem);
            } else if (denegado(classe, r.codigo)) {
                r.situacao = QStringLiteral("Uso denegado");
                r.mensagem = depoisDosDoisPontos(r.mensagem);
            }
            r.mensagem = semAspas(r.mensagem);
        } else if (chave == QLatin1String("RECIBO")) {
            r.recibo = valor;
        } else if (chave == QLatin1String("CHAVECTE")) {
            r.chave = valor;
        } else if (chave == QLatin1String("NUMEROLOTE")) {
            r.lote = valor;
        } else if (chave == QLatin1String("NPROTOCOLO")) {
            r.protocolo = valor;
        }
    }
    return r;
}

SaidaAcbr lerSaidaAcbr(const QString& texto)
{
    SaidaAcbr s;
    QString secao;
    for (const QString& bruta : linhasDe(texto)) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty()) continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            secao = linha.mid(1, linha.size() - 2).trimmed().toUpper();
            continue;
        }
        const int doisPontos = linha.indexOf(QLatin1Char(':'));
        const int igual = linha.indexOf(QLatin1Char('='));
        const QString antes = doisPontos >= 0 ? linha.left(doisPontos).trimmed().toUpper() : QString();
        // The colon must come before any "=", so "OK: a=b" is a status line while "OK=a:b" is a
        // pair of the current section.
        if (doisPontos >= 0 && (igual < 0 || doisPontos < igual) && (antes == QLatin1String("OK") || antes == QLatin1String("ERRO"))) {
            s.status.append({antes, linha.mid(doisPontos + 1)});
            continue;
        }
        // Pairs before the first section header are dropped. Sections of the same name share one
        // table, where a later key replaces an earlier one.
        if (igual > 0 && !secao.isEmpty())
            s.secoes[secao].insert(linha.left(igual).trimmed().toUpper(), linha.mid(igual + 1).trimmed());
    }
    return s;
}

QString SaidaAcbr::valor(const QString& secao, const QString& chave) const
{
    return secoes.value(secao.toUpper()).value(chave.toUpper());
}

QString SaidaAcbr::erro() const
{
    QString e;
    for (const auto& [chave, texto] : status)
        if (chave == QLatin1String("ERRO")) e = QString(texto).remove(QLatin1Char('"'));
    return e;
}

} // namespace vk::cte
