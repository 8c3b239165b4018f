// The general cash book: postings under a valid account of the chart (CONTASC), written in the
// caller's operation (or committed at once in one of their own), and the account-code helpers.
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmCaixaVKQ.h>

#include <array>

namespace {

// Splits a dotted code into its six levels ("1.2" is 1, 2, 0, 0, 0, 0); a level that is not a
// number is an error that reaches the caller.
std::array<int, 6> niveis(const QString& conta)
{
    std::array<int, 6> n{};
    QString resto = conta;
    for (int i = 0; i < 6; ++i) {
        const QString nivel = QStringLiteral("0") + TextoAntesDe(resto, QLatin1Char('.')).trimmed();
        resto = TextoDepoisDe(resto, QLatin1Char('.'));
        bool ok = false;
        n[size_t(i)] = nivel.toInt(&ok);
        if (!ok) throw vk::core::ConversionError("'" + conta.toStdString() + "' is not a valid account code");
    }
    return n;
}

const QString kCondicaoConta = QStringLiteral("Cod_n1 = :n1 and cod_n2 = :n2 and cod_n3 = :n3 and Cod_n4 = :n4 and cod_n5 = :n5 and cod_n6 = :n6");

QVariantMap parametros(const std::array<int, 6>& n)
{
    QVariantMap p;
    for (int i = 0; i < 6; ++i) p.insert(QStringLiteral("n%1").arg(i + 1), n[size_t(i)]);
    return p;
}

bool buscaConta(TdtmCaixaVKQ& caixa, const QString& conta)
{
    const auto n = niveis(conta);
    caixa.dtmConectBanco(true);
    return caixa.SelectFile(QStringLiteral("1"), QStringLiteral("ContasC"), kCondicaoConta, parametros(n));
}

} // namespace

bool TfrmFuncoesAplicativo::PlanoContasValido(const QString& conta)
{
    for (int n : niveis(conta))
        if (n > 0) return true;
    return false;
}

bool TfrmFuncoesAplicativo::tem_plano_de_Contas(const QString& conta)
{
    if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chk4CaixaGeral")))) return true;
    return buscaConta(m_ctx.modCaixa(), conta);
}

QString TfrmFuncoesAplicativo::PlanoContas_NomeDoPlano(const QString& conta, QString& nome)
{
    nome.clear();
    TdtmCaixaVKQ& caixa = m_ctx.modCaixa();
    if (buscaConta(caixa, conta)) nome = caixa.qrySelect1.FieldByName(QStringLiteral("Nom_Con")).AsString();
    return nome;
}

bool TfrmFuncoesAplicativo::LancaCaixaGeral(const QString& conta, const QString& historico, const vk::Decimal& valor,
                                            const QDate& data, int contaDinheiro)
{
    // A caller without an operation of its own: the posting is kept at once.
    Operacao op(m_ctx.agora());
    return LancaCaixaGeral(op, conta, historico, valor, data, contaDinheiro) && op.commit();
}

bool TfrmFuncoesAplicativo::LancaCaixaGeral(Operacao& op, const QString& conta, const QString& historico, const vk::Decimal& valor,
                                            const QDate& data, int contaDinheiro)
{
    if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chk4CaixaGeral"))) || !PlanoContasValido(conta)) return false;
    // The look-up connects the cash-book database before the operation takes it in.
    if (!buscaConta(op.contexto().modCaixa(), conta)) return false; // an account missing from the chart posts nothing
    TdtmCaixaVKQ& caixa = op.caixa();
    vk::db::Query& c = caixa.qrySelect1;
    const QString codCon = c.FieldByName(QStringLiteral("Cod_con")).AsString();
    const QString tipCon = c.FieldByName(QStringLiteral("Tip_con")).AsString();
    QStringList niveisConta;
    for (int i = 1; i <= 6; ++i) niveisConta << c.FieldByName(QStringLiteral("Cod_n%1").arg(i)).AsString();
    c.Close();

    const int nro = caixa.BuscaGerador(QStringLiteral("GEN_NRO_MOVCAIXA"));
    QStringList pares = {
        QStringLiteral("NRO_MOV"), QString::number(nro),
        QStringLiteral("CONTA"), QStringLiteral("0") + codCon,
        QStringLiteral("HISTORICO"), historico.left(40),
        QStringLiteral("DATA"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), data),
        QStringLiteral("VALOR"), valor.toShortString(),
        QStringLiteral("TIPO"), tipCon,
        QStringLiteral("CONTA_DIN"), QStringLiteral("0") + QString::number(contaDinheiro),
        QStringLiteral("MES"), QStringLiteral("0") + QString::number(ParteDaData(QStringLiteral("MES"), data)),
        QStringLiteral("ANO"), QStringLiteral("0") + QString::number(ParteDaData(QStringLiteral("ANO"), data)),
    };
    // A history of at most 40 characters leaves the second piece out.
    if (historico.size() > 40) pares << QStringLiteral("HISTORICO2") << historico.mid(40, 40);
    for (int i = 0; i < 6; ++i) pares << QStringLiteral("COD_N%1").arg(i + 1) << QStringLiteral("0") + niveisConta[i];
    caixa.INSERTFILE(QStringLiteral("Mov_Caixa"), pares);
    return true;
}
