#include "ProdutoGravacao.h"

#include <base/Identificadores.h>

#include "registers/labels/rules/FilaEtiquetas.h"

#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "data/ChavesCadastro.h"
#include "data/ConfigGeral.h"
#include "data/SqlDireto.h"
#include "data/dtmAplicativo.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QDate>
#include <cmath>

namespace vk::produto {

using vk::dados::executaSql;
using vk::dados::inteiroSql;
using vk::dados::preparaSql;

namespace {

vk::Decimal arredonda(const vk::Decimal& v, int casas)
{
    return ArredondaCasas(casas, v);
}

} // namespace

bool inclusaoSoNaLojaMestre(const Contexto& ctx)
{
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    if (!config)
        return false;
    if (!config->BuscaSimNao(QStringLiteral("EstWeb_Habilitado")) || !config->BuscaSimNao(QStringLiteral("recWeb_Habil_Saldo")))
        return false;
    return config->BuscaNumero(QStringLiteral("estWeb_loja_master")) != config->BuscaNumero(QStringLiteral("recWeb_nro_loja"));
}

QStringList rejeitadosAoSalvar(const ProdutoSalvo& p)
{
    QStringList l;
    if (p.nome.trimmed().isEmpty())
        l << QStringLiteral("Nome do produto deve ser informado!");
    if (p.apelido.trimmed().isEmpty())
        l << QStringLiteral("Apelido do cupom deve ser informado!");
    if (p.departamento < 1)
        l << QStringLiteral("Departamento do produto deve ser informado!");
    if (p.icmProg.trimmed().isEmpty())
        l << QStringLiteral("ICMS programado da ECF deve ser informado!");
    if (p.unidade.trimmed().isEmpty())
        l << QStringLiteral("Unidade do produto deve ser informada!");
    if (p.tributoIcm == 0)
        l << QStringLiteral("Tributos de ICMS / IPI deve ser informado!");
    if (p.produtoCasado == p.codigo)
        l << QStringLiteral("O produto casado não pode ser o próprio produto !");
    if (vk::ident::gtinComDigitoErrado(p.barras.trimmed()))
        l << QString::fromUtf8("Código de barras inválido: o dígito verificador não confere!");
    return l;
}

QStringList vinculosQueImpedem(TdtmAplicativo& api, int codigo)
{
    struct Guarda {
        const char* tabela;
        const char* mensagem;
    };
    static const Guarda kGuardas[] = {
        {"ITENSCOMPRA", "Produto não pode ser eliminado, está vinculado a compras!"},
        {"ITENSCUPOM", "Produto não pode ser eliminado, está vinculado a cupom fiscal!"},
        {"ITENSPACOTE", "Produto não pode ser eliminado, está vinculado a pacote de venda!"},
        {"ITENS_NOTA", "Produto não pode ser eliminado, está vinculado a notas fiscais!"},
        {"ITENS_ORDEM", "Produto não pode ser eliminado, está vinculado a ordem de serviço!"},
        {"ItensReceita", "Produto não pode ser eliminado, está vinculado a itens de receita!"},
        {"Receituario", "Produto não pode ser eliminado, está vinculado a receituário!"},
    };
    QStringList l;
    for (const Guarda& g : kGuardas)
        if (!api.primeiraLinha(QLatin1String(g.tabela), QStringLiteral("Cod_Mer = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("Cod_Mer"))
                 .isEmpty())
            l << QString::fromUtf8(g.mensagem);
    return l;
}

bool eliminaProduto(TfrmFuncoesAplicativo& funcoes, TdtmAplicativo& api, int codigo, const QVariant& linha, bool estoquePorEmpresa)
{
    const QVariantMap c{{QStringLiteral("c"), codigo}};
    QVariantMap desta = c;
    desta.insert(QStringLiteral("k"), linha);
    if (inteiroSql(api, QStringLiteral("select count(*) from MERCADORIAS where rdb$db_key = :k and cod_red = :c"), desta) == 0)
        return false;
    // The log row is written while the row still exists, so it records the stock it had.
    funcoes.GravaLogEstoque(codigo, QStringLiteral("Produto Eliminado"), 0, 0, QStringLiteral("+"), QDate::currentDate());
    api.DeleteRegistroLinha(QStringLiteral("Mercadorias"), linha, QStringLiteral("cod_red = :c"), c);
    if (vk::dados::chaveEmUso(api, QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED"), codigo))
        return true;
    // Queued stock commands can no longer apply; the price and stock history is kept.
    api.DeleteRegistro(QStringLiteral("LOG_AT_ESTOQUE"), QStringLiteral("cod_mer = :c"), c);
    if (estoquePorEmpresa)
        api.DeleteRegistro(QStringLiteral("ESTOQUE_EMPRESA"), QStringLiteral("cod_mer = :c"), c);
    return true;
}

int outroProdutoCom(TdtmAplicativo& api, const QString& coluna, const QString& valor, int codigo)
{
    const QString col = coluna.toUpper();
    if (col != QLatin1String("COD_BAR") && col != QLatin1String("NOM_MER") && col != QLatin1String("REF_MER"))
        return 0;
    return inteiroSql(api,
                   QStringLiteral("select first 1 cod_red from mercadorias where ") + col +
                       QStringLiteral(" = :v and cod_red <> :c order by cod_red"),
                   {{QStringLiteral("v"), valor}, {QStringLiteral("c"), codigo}});
}

bool gravaLogsDeSalvar(TfrmFuncoesAplicativo& funcoes, int codigo, const Valores& antes, const Valores& agora, int casasVenda, bool quatroCasas)
{
    const int casas1 = quatroCasas ? 4 : casasVenda;
    bool mudouVenda1 = false;
    if (arredonda(antes.venda1, casas1) != arredonda(agora.venda1, casas1)) {
        mudouVenda1 = true;
        funcoes.GravaLogPreco(codigo, QStringLiteral("Venda"), antes.venda1, agora.venda1);
    }
    if (arredonda(antes.venda2, casasVenda) != arredonda(agora.venda2, casasVenda))
        funcoes.GravaLogPreco(codigo, QStringLiteral("Venda 2"), antes.venda2, agora.venda2);
    if (arredonda(antes.venda3, casasVenda) != arredonda(agora.venda3, casasVenda))
        funcoes.GravaLogPreco(codigo, QStringLiteral("Venda 3"), antes.venda3, agora.venda3);
    const vk::Decimal velho = arredonda(antes.estoque, 3);
    const vk::Decimal novo = arredonda(agora.estoque, 3);
    if (velho != novo) {
        if (novo > velho)
            funcoes.GravaLogEstoque(codigo, QStringLiteral("Ajuste de Estoque"), 0, novo - velho,
                                    QStringLiteral("+"), QDate::currentDate());
        else
            funcoes.GravaLogEstoque(codigo, QStringLiteral("Ajuste de Estoque"), 0, velho - novo,
                                    QStringLiteral("-"), QDate::currentDate());
    }
    return mudouVenda1;
}

void gravaEstoqueEmpresa(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    for (t.First(); !t.Eof(); t.Next()) {
        const QVariantMap p{{QStringLiteral("m"), codigo},
                            {QStringLiteral("e"), t.FieldByName(QStringLiteral("Cod_emp")).AsInteger()},
                            {QStringLiteral("q"), t.FieldByName(QStringLiteral("qtd_est")).AsDecimal()}};
        if (inteiroSql(api, QStringLiteral("select count(*) from ESTOQUE_EMPRESA where cod_mer = :m and cod_emp = :e"), p) > 0)
            executaSql(api, QStringLiteral("update ESTOQUE_EMPRESA set qtd_est = :q where cod_mer = :m and cod_emp = :e"), p);
        else
            executaSql(api, QStringLiteral("insert into ESTOQUE_EMPRESA (cod_mer, cod_emp, qtd_est) values (:m, :e, :q)"), p);
    }
}

void gravaSerial(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    int proximo = inteiroSql(api, QStringLiteral("select coalesce(max(Control), 0) + 1 from SerialNumber"));
    const QVariantMap m{{QStringLiteral("m"), codigo}};
    // Every stored serial is marked; the ones still marked at the end were removed in the list.
    executaSql(api, QStringLiteral("update SerialNumber set Ativo = 'X' where cod_mer = :m"), m);
    for (t.First(); !t.Eof(); t.Next()) {
        int controle = t.FieldByName(QStringLiteral("Control")).AsInteger();
        const bool novo = controle <= 0;
        if (novo)
            controle = proximo++;
        const QDate compra = t.FieldByName(QStringLiteral("dt_com")).AsDate();
        const QDate venda = t.FieldByName(QStringLiteral("dt_ven")).AsDate();
        QVariantMap p{{QStringLiteral("m"), codigo},
                      {QStringLiteral("c"), controle},
                      {QStringLiteral("vc"), t.FieldByName(QStringLiteral("vl_com")).AsDecimal()},
                      {QStringLiteral("vv"), t.FieldByName(QStringLiteral("vl_ven")).AsDecimal()},
                      {QStringLiteral("dc"), compra.isValid() ? QVariant(compra) : QVariant()},
                      {QStringLiteral("dv"), venda.isValid() ? QVariant(venda) : QVariant()},
                      {QStringLiteral("a"), t.FieldByName(QStringLiteral("ativo")).AsBoolean() ? QStringLiteral("T") : QStringLiteral("F")},
                      {QStringLiteral("s"), t.FieldByName(QStringLiteral("nroSerial")).AsString().left(30)}};
        if (novo)
            executaSql(api, QStringLiteral("insert into SerialNumber (cod_mer, control, vlr_com, vlr_ven, data_compra, data_venda, "
                                        "Ativo, SerialNumber, cod_cli, cod_ven, cod_for, nro_not, integradorC, nro_cupom, "
                                        "nro_cx, nro_item, nro_item_c) values (:m, :c, :vc, :vv, :dc, :dv, :a, :s, "
                                        "0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                    p);
        else
            executaSql(api, QStringLiteral("update SerialNumber set vlr_com = :vc, vlr_ven = :vv, data_compra = :dc, "
                                        "data_venda = :dv, Ativo = :a, SerialNumber = :s where cod_mer = :m and control = :c"),
                    p);
    }
    executaSql(api, QStringLiteral("delete from SerialNumber where cod_mer = :m and Ativo = 'X'"), m);
}

int filaEtiquetas(TdtmAplicativo& api, const EtiquetaProduto& p, bool porEstoque, bool grade)
{
    std::vector<vk::etiquetas::LinhaFila> linhas;
    const vk::Decimal venda = p.venda;
    if (grade) {
        vk::db::Query g(api.mainDb, &api.mainTx);
        preparaSql(g, QStringLiteral("select COD_MER, COD_BAR, NOME_GRA, QTD_GRA from GRADES_PRODUTOS_P where COD_MER = :c"),
                {{QStringLiteral("c"), p.codigo}});
        for (g.Open(); !g.Eof(); g.Next()) {
            const vk::Decimal qtd = g.Fields(3).AsDecimal();
            linhas.push_back({g.Fields(0).AsInteger(), g.Fields(1).AsString(), p.nome + QStringLiteral(" - ") + g.Fields(2).AsString(),
                              qtd, venda, porEstoque ? qtd : vk::Decimal(1), QString(), QDate()});
        }
        g.Close();
    }
    if (linhas.empty()) {
        const vk::Decimal estoque = p.estoque;
        linhas.push_back({p.codigo, p.barras, p.nome, estoque, venda, porEstoque ? estoque : vk::Decimal(1), QString(), QDate()});
    }
    // Another workstation printing from the queue is told, never wiped (FilaEmUso).
    vk::etiquetas::preparaFila(api, linhas);
    return int(linhas.size());
}

} // namespace vk::produto
