#include "PedidoTroca.h"

#include "EntradasEstoque.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>

namespace vk::estoque {

vk::Decimal totalPedidoTroca(const QList<LinhaTroca>& linhas)
{
    vk::Decimal total = vk::Decimal(0).round(2);
    for (const LinhaTroca& l : linhas)
        if (l.produto > 0)
            total = ArredondaCasas(2, total + l.subTotal());
    return total;
}

QString nomeEmpresa(TdtmGerencia& gerencia, int codigo)
{
    return gerencia.primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("NOME"))
        .value(QStringLiteral("NOME"))
        .toString();
}

QString validaPedidoTroca(TdtmGerencia& gerencia, const PedidoTroca& p)
{
    if (!p.data.isValid())
        return QStringLiteral("Data não informada...");
    if (p.empresaBaixa <= 0)
        return QString::fromUtf8("Empresa que baixa não informada...");
    if (p.empresaRecebe <= 0)
        return QString::fromUtf8("Empresa que recebe não informada...");
    // A company that does not exist would keep stock nobody sees.
    for (int e : {p.empresaBaixa, p.empresaRecebe})
        if (gerencia.primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), e}}, QStringLiteral("CODIGO"))
                .isEmpty())
            return QString::fromUtf8("Empresa %1 não cadastrada...").arg(e);
    return {};
}

namespace {

// The company stock of a product; a product deleted since keeps no stock row to create, but a
// row still there is moved all the same.
void moveEmpresa(TfrmFuncoesAplicativo& f, TdtmAplicativo& api, int produto, int empresa, const vk::Decimal& q)
{
    if (!api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), produto}}, QStringLiteral("COD_RED"))
             .isEmpty()) {
        f.Ajusta_Mercadoria_Est_Empresa(QString::number(produto), QString::number(empresa), q);
        return;
    }
    api.UPDATEFILE(QStringLiteral("ESTOQUE_EMPRESA"), QStringLiteral("QTD_EST = QTD_EST + (:q)"), QStringLiteral("COD_MER = :m AND COD_EMP = :e"),
                   {{QStringLiteral("q"), q}, {QStringLiteral("m"), produto}, {QStringLiteral("e"), empresa}});
}

} // namespace

int gravaPedidoTroca(Operacao& op, TfrmFuncoesAplicativo& f, PedidoTroca& p)
{
    TdtmAplicativo& api = op.aplicativo();
    p.numero = proximoCodTroca(api);
    for (const LinhaTroca& l : p.linhas) {
        if (l.produto <= 0)
            continue;
        vk::dados::executaSql(api,
                              QStringLiteral("INSERT INTO TROCAMERCADORIAS (COD_TROCA, COD_MER_DEV, DATA_TROCA, COD_VEN, NOM_MER_DEV, QTD_MER_DEV, "
                                             "VLR_UNI_MER_DEV, COD_EMP, OPERACAO, COD_MER_ENT, QTD_MER_ENT, SUB_TOT_DEV) VALUES (:n, :m, :d, "
                                             ":v, :nome, :q, :u, :emp, 'TROCAS', :baixa, :recebe, :s)"),
                              {{QStringLiteral("n"), p.numero},
                               {QStringLiteral("m"), l.produto},
                               {QStringLiteral("d"), p.data},
                               {QStringLiteral("v"), p.vendedor > 0 ? QVariant(p.vendedor) : QVariant()},
                               {QStringLiteral("nome"), l.nome.left(50)},
                               {QStringLiteral("q"), l.quantidade},
                               {QStringLiteral("u"), l.valorUnitario},
                               {QStringLiteral("emp"), p.empresaLogada},
                               {QStringLiteral("baixa"), p.empresaBaixa},
                               {QStringLiteral("recebe"), p.empresaRecebe},
                               {QStringLiteral("s"), l.subTotal()}});
        moveEmpresa(f, api, l.produto, p.empresaBaixa, -l.quantidade);
        moveEmpresa(f, api, l.produto, p.empresaRecebe, l.quantidade);
    }
    vk::dados::executaSql(api,
                          QStringLiteral("INSERT INTO PEDIDO_TROCA (COD_PED_TROCA, COD_VEN, DATA_EMI, EMP_BAI, EMP_REC, OBS_1, OBS_2, OBS_3, "
                                         "COD_EMP, VLR_TOTAL) VALUES (:n, :v, :d, :b, :r, :o1, :o2, :o3, :emp, :t)"),
                          {{QStringLiteral("n"), p.numero},
                           {QStringLiteral("v"), p.vendedor > 0 ? QVariant(p.vendedor) : QVariant()},
                           {QStringLiteral("d"), p.data},
                           {QStringLiteral("b"), p.empresaBaixa},
                           {QStringLiteral("r"), p.empresaRecebe},
                           {QStringLiteral("o1"), p.obs[0].left(50)},
                           {QStringLiteral("o2"), p.obs[1].left(50)},
                           {QStringLiteral("o3"), p.obs[2].left(50)},
                           {QStringLiteral("emp"), p.empresaLogada},
                           {QStringLiteral("t"), totalPedidoTroca(p.linhas)}});
    return p.numero;
}

void eliminaPedidoTroca(Operacao& op, TfrmFuncoesAplicativo& f, int numero)
{
    TdtmAplicativo& api = op.aplicativo();
    // Every line, without the product join: a product deleted since is moved back too.
    for (const QVariantMap& l : api.linhas(QStringLiteral("TROCAMERCADORIAS"), QStringLiteral("COD_TROCA = :n AND OPERACAO = 'TROCAS'"),
                                           {{QStringLiteral("n"), numero}}, QStringLiteral("COD_MER_DEV"),
                                           QStringLiteral("COD_MER_DEV, QTD_MER_DEV, COD_MER_ENT, QTD_MER_ENT"))) {
        const int produto = l.value(QStringLiteral("COD_MER_DEV")).toInt();
        const vk::Decimal q = vk::decimalOf(l.value(QStringLiteral("QTD_MER_DEV"))).value_or(vk::Decimal());
        moveEmpresa(f, api, produto, l.value(QStringLiteral("COD_MER_ENT")).toInt(), q);
        moveEmpresa(f, api, produto, l.value(QStringLiteral("QTD_MER_ENT")).toInt(), -q);
    }
    eliminaEntrada(api, numero, QStringLiteral("TROCAS"));
    api.DeleteRegistro(QStringLiteral("PEDIDO_TROCA"), QStringLiteral("COD_PED_TROCA = :n"), {{QStringLiteral("n"), numero}});
}

std::function<void(const ImpressaoTroca&)> imprimeTrocaHook;

ImpressaoTroca impressaoPedidoTroca(TdtmAplicativo& api, TdtmGerencia& gerencia, int numero, const QString& nomeVendedor,
                                    bool tamanhoVariavel, QChar separadorDecimal)
{
    ImpressaoTroca r;
    const QVariantMap p = api.primeiraLinha(QStringLiteral("PEDIDO_TROCA"), QStringLiteral("COD_PED_TROCA = :n"), {{QStringLiteral("n"), numero}});
    if (p.isEmpty())
        return r;
    auto& l = r.legendas;
    l[QStringLiteral("lblVendedor")] = QStringLiteral("Vendedor: ") + nomeVendedor;
    l[QStringLiteral("lblDataTroca")] = QStringLiteral("Data: ") + p.value(QStringLiteral("DATA_EMI")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 1; i <= 3; ++i)
        l[QStringLiteral("lblObs%1").arg(i)] = p.value(QStringLiteral("OBS_%1").arg(i)).toString();
    l[QStringLiteral("lblTotalTroca")] =
        QStringLiteral("Total: ") + vk::decimalOf(p.value(QStringLiteral("VLR_TOTAL"))).value_or(vk::Decimal()).round(2).toString().replace(QLatin1Char('.'), separadorDecimal);
    const auto empresa = [&](const char* rotulo, const char* texto, const char* coluna) {
        const int codigo = p.value(QLatin1String(coluna)).toInt();
        const QString nome = nomeEmpresa(gerencia, codigo);
        if (!nome.isEmpty())
            l[QLatin1String(rotulo)] = QString::fromUtf8(texto) + QString::number(codigo) + QLatin1Char(' ') + nome;
    };
    empresa("lblEmpresaB", "Empresa Baixa: ", "EMP_BAI");
    empresa("lblEmpresaR", "Empresa Recebe: ", "EMP_REC");
    l[QStringLiteral("lblNro")] = QStringLiteral("Nro: ") + QString::number(numero);
    // The lines with their products (a product deleted since is not printed).
    auto q = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    q->setSql(QStringLiteral("SELECT I.COD_MER_DEV, I.NOM_MER_DEV, M.REF_MER, M.COD_BAR, I.QTD_MER_DEV, I.VLR_UNI_MER_DEV, I.SUB_TOT_DEV "
                             "FROM TROCAMERCADORIAS I JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER_DEV "
                             "WHERE I.COD_TROCA = :n AND I.OPERACAO = 'TROCAS' ORDER BY I.COD_TROCA"));
    q->setParam(QStringLiteral("n"), numero);
    q->Open();
    for (; !q->Eof(); q->Next())
        r.linhas.append({{QStringLiteral("cod_mer"), q->Fields(0).AsInteger()},
                         {QStringLiteral("ape_mer"), q->Fields(1).AsString()},
                         {QStringLiteral("cod_bar_ref"), q->Fields(2).AsString()},
                         {QStringLiteral("largura"), q->Fields(3).AsString()},
                         {QStringLiteral("qtd_par"), q->Fields(4).AsDecimal()},
                         {QStringLiteral("vlr_uni"), q->Fields(5).AsDecimal()},
                         {QStringLiteral("sub_tot"), q->Fields(6).AsDecimal()}});
    if (r.linhas.size() > 12 && tamanhoVariavel)
        r.linhasPorPagina = 297;
    return r;
}

} // namespace vk::estoque
