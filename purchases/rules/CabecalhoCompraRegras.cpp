#include "CabecalhoCompraRegras.h"

#include <data/RecordApi.h>

namespace vk::compras {

namespace {

NaturezaCompra naturezaDaLinha(const QVariantMap& l)
{
    NaturezaCompra n;
    n.codNat = l.value(QStringLiteral("COD_NAT")).toInt();
    n.nome = l.value(QStringLiteral("NOM_NAT")).toString().trimmed();
    n.cfop = l.value(QStringLiteral("CFOP")).toString().trimmed();
    n.atualizaCompra = l.value(QStringLiteral("ATUALIZAR_COMPRA")).toString().trimmed().toUpper() != QLatin1String("F");
    return n;
}

QList<NaturezaCompra> naturezas(RecordApi& api, const QString& cfops, const QVariantMap& params)
{
    QList<NaturezaCompra> r;
    for (const QVariantMap& l :
         api.linhas(QStringLiteral("NATUREZA"), QStringLiteral("NAT_ATIVA = 'T' AND (") + cfops +
                                                    QStringLiteral(") AND NOT NOM_NAT LIKE '999%'"),
                    params, QStringLiteral("NOM_NAT"), QStringLiteral("COD_NAT, NOM_NAT, CFOP, ATUALIZAR_COMPRA")))
        r.push_back(naturezaDaLinha(l));
    return r;
}

} // namespace

FornecedorCompra fornecedorCompra(RecordApi& api, int codigo)
{
    FornecedorCompra f;
    const QVariantMap l = api.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"),
                                            {{QStringLiteral("c"), codigo}},
                                            QStringLiteral("CODIGO, NOME, CNPJ, CPF_FOR, IE, TIPO, UF_CIDADE, COD_CTB"));
    if (l.isEmpty()) return f;
    f.codigo = l.value(QStringLiteral("CODIGO")).toInt();
    f.nome = l.value(QStringLiteral("NOME")).toString().trimmed();
    f.cnpj = l.value(QStringLiteral("CNPJ")).toString().trimmed();
    f.cpf = l.value(QStringLiteral("CPF_FOR")).toString().trimmed();
    f.ie = l.value(QStringLiteral("IE")).toString().trimmed();
    f.tipo = l.value(QStringLiteral("TIPO")).toString().trimmed();
    f.uf = l.value(QStringLiteral("UF_CIDADE")).toString().trimmed();
    f.codCtb = l.value(QStringLiteral("COD_CTB")).toString().trimmed();
    return f;
}

QString ufDaEmpresa(RecordApi& gerencia, int codigo)
{
    return gerencia
        .primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("UF"))
        .value(QStringLiteral("UF"))
        .toString()
        .trimmed();
}

QList<NaturezaCompra> naturezasDeCompra(RecordApi& api, const QString& ufFornecedor, const QString& ufEmpresa)
{
    const bool outroEstado = ufFornecedor.trimmed().toUpper() != ufEmpresa.trimmed().toUpper();
    return naturezas(api, outroEstado ? QStringLiteral("CFOP LIKE '2%' OR CFOP LIKE '3%'")
                                      : QStringLiteral("CFOP LIKE '1%' OR CFOP LIKE '3%'"),
                     {});
}

QList<NaturezaCompra> naturezasDeEntrada(RecordApi& api, const QString& primeiroDigito)
{
    const QString d = primeiroDigito.left(1);
    if (d == QLatin1String("1") || d == QLatin1String("2") || d == QLatin1String("3"))
        return naturezas(api, QStringLiteral("CFOP LIKE :d"), {{QStringLiteral("d"), d + QLatin1Char('%')}});
    return naturezas(api, QStringLiteral("CFOP LIKE '1%' OR CFOP LIKE '2%' OR CFOP LIKE '3%'"), {});
}

QStringList TestaSerie_dados_inicias(RecordApi& api, CabecalhoCompra& cab, bool emAlteracao,
                                     const FornecedorCompra& fornecedor, const VerificaChave& verificaChave)
{
    QStringList r;
    if (!emAlteracao && notaJaGravada(api, cab.codFor, cab.nroNot, serieGravada(cab.serie))) r << kMsgNotaDuplicada;
    if (cab.codNat <= 0) r << kMsgSemNatureza;
    if (!cab.dataEmi.isValid()) r << kMsgSemEmissao;
    if (!cab.dataEnt.isValid()) r << kMsgSemEntrada;
    if (cab.dataEmi.isValid() && cab.dataEnt.isValid() && cab.dataEmi > cab.dataEnt) r << kMsgEntradaAntes;
    if ((!cab.chaveNfe.trimmed().isEmpty() || cab.nfe) && verificaChave) {
        const bool semCnpj = fornecedor.pessoa() || cab.situacao.trimmed().startsWith(QLatin1Char('8'));
        const QString data = cab.dataEmi.isValid() ? cab.dataEmi.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        const QString resposta = verificaChave(cab.chaveNfe.trimmed(), QString::number(cab.nroNot), data,
                                               semCnpj ? QString() : fornecedor.cnpj, QStringLiteral("\r\n"));
        if (resposta.trimmed().toUpper() != QLatin1String("OK")) r << resposta.trimmed();
    }
    if (cab.serie.trimmed() == kSerieRegimeEspecial) cab.situacao = situacoesDocumento().at(4);
    return r;
}

void marcaNotaEletronica(CabecalhoCompra& cab)
{
    if (cab.chaveNfe.size() > 40) cab.nfe = true;
}

} // namespace vk::compras
