#include "ManutencaoProdutos.h"

#include "TabelaParadox.h"
#include "TarefaManutencao.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <QLabel>
#include <QList>

namespace vk::toolbox {

namespace {

const QString kEsteProduto = QStringLiteral("cod_red = :c");

// The codes a query lists (first column), read before the job writes.
QList<int> codigos(vk::db::Database& db, const QString& sql)
{
    QList<int> out;
    vk::db::Query q(db);
    q.setSql(sql);
    for (q.Open(); !q.Eof(); q.Next()) out.append(q.Fields(0).AsInteger());
    q.Close();
    return out;
}

// The tables whose rows name a product as having been bought, sold or used.
const char* const kMovimentos[] = {"ITENSCOMPRA", "ITENSCUPOM", "ITENSPACOTE", "ITENS_NOTA",
                                   "ITENS_ORDEM", "ITENSRECEITA", "RECEITUARIO"};

bool temMovimento(int codigo)
{
    for (const char* tabela : kMovimentos) {
        vk::db::Query q(dtmAplicativo->mainDb);
        q.setSql(QStringLiteral("Select first 1 1 from ") + RecordApi::checkName(QString::fromLatin1(tabela))
                 + QStringLiteral(" where Cod_Mer = :c"));
        q.setParam(QStringLiteral("c"), codigo);
        q.Open();
        const bool ha = !q.Eof();
        q.Close();
        if (ha) return true;
    }
    return false;
}

} // namespace

bool ReverterValorVenda(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        vk::db::Query log(dtmAplicativo->mainDb);
        log.setSql(QStringLiteral("Select first 1 vlr_velho, vlr_novo from logprecos"));
        log.addLine(QStringLiteral("where cod_mer = :c"));
        log.addLine(QStringLiteral("order by data_alt desc, hora_str desc"));
        t.iniciaProgresso();
        for (int cod : codigos(dtmAplicativo->mainDb,
                               QStringLiteral("Select cod_red from mercadorias where coalesce(vlr_ven, 0) = 0 order by cod_red"))) {
            t.passo();
            log.setParam(QStringLiteral("c"), cod);
            log.Open();
            if (!log.Eof()) {
                const vk::Decimal velho = log.Fields(0).AsDecimal();
                const vk::Decimal novo = log.Fields(1).AsDecimal();
                dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("vlr_ven = :v"), kEsteProduto,
                                          {{"c", cod}, {"v", novo > vk::Decimal() ? novo : velho}});
            }
            log.Close();
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool EliminarInativosSemMovimento(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja elimianr os produtos inativos sem movimento de compra ou venda ?")))
        return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        // Each row by its row key: a code two rows share never takes the active one along.
        struct Inativo {
            int codigo;
            QVariant linha;
        };
        QList<Inativo> inativos;
        vk::db::Query q(dtmAplicativo->mainDb);
        q.setSql(QStringLiteral("Select cod_red, rdb$db_key from mercadorias where pro_ativo = 'F' order by cod_red"));
        for (q.Open(); !q.Eof(); q.Next()) inativos.append({q.Fields(0).AsInteger(), q.value(1)});
        q.Close();
        for (const Inativo& p : inativos) {
            t.passo();
            if (temMovimento(p.codigo)) continue;
            dtmAplicativo->DeleteRegistroLinha(QStringLiteral("MERCADORIAS"), p.linha, kEsteProduto, {{"c", p.codigo}});
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool ArredondaValoresVenda(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Aplicar o round de 2 casas decimais nos valores de venda ?"))) return false;
    if (!configGeral || configGeral->BuscaNumero(QStringLiteral("edtMerDecVenda")) != 2) {
        MensagemAtencao(QStringLiteral("não está configurado para 2 decimais."));
        return false;
    }
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        struct Precos {
            int codigo;
            QVariant v[4];
        };
        static const char* const kColunas[] = {"vlr_ven", "vlr_ven_2", "vlr_ven_3", "vlr_promo"};
        QList<Precos> lista;
        vk::db::Query q(dtmAplicativo->mainDb);
        q.setSql(QStringLiteral("Select cod_red, vlr_ven, vlr_ven_2, vlr_ven_3, vlr_promo from mercadorias"));
        q.addLine(QStringLiteral("where cod_red > 0 order by cod_red"));
        for (q.Open(); !q.Eof(); q.Next()) {
            Precos p{q.Fields(0).AsInteger(), {}};
            for (int i = 0; i < 4; ++i) p.v[i] = q.value(i + 1);
            lista.append(p);
        }
        q.Close();
        t.iniciaProgresso();
        for (const Precos& p : lista) {
            t.passo();
            QStringList sets;
            QVariantMap params{{"c", p.codigo}};
            for (int i = 0; i < 4; ++i) {
                if (p.v[i].isNull()) continue; // an empty price stays empty
                const vk::Decimal valor = vk::decimalOf(p.v[i]).value_or(vk::Decimal());
                const vk::Decimal arredondado = ArredondaRegra5(2, valor);
                if (arredondado == valor) continue;
                const QString nome = QStringLiteral("v%1").arg(i);
                sets << QString::fromLatin1(kColunas[i]) + QStringLiteral(" = :") + nome;
                params.insert(nome, arredondado);
            }
            if (!sets.isEmpty())
                dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), sets.join(QStringLiteral(", ")), kEsteProduto, params);
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Ok Ajuste de 2 decimais"));
    return ok;
}

bool AjustaProdutosCompostos(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Fazer Ajuste de Valores ?"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        struct Linha {
            int composto, componente;
            vk::Decimal quantidade;
        };
        QList<Linha> linhas;
        vk::db::Query q(dtmAplicativo->mainDb);
        q.setSql(QStringLiteral("Select cod_comp, cod_red, qtd_comp from produtocomposto where cod_comp > 0 order by cod_comp"));
        for (q.Open(); !q.Eof(); q.Next())
            linhas.append({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsDecimal()});
        q.Close();

        vk::db::Query custo(dtmAplicativo->mainDb);
        custo.setSql(QStringLiteral("Select vlr_cus from mercadorias where cod_red = :c"));
        auto fechaComposto = [](int composto, const vk::Decimal& soma) {
            dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("VLR_COM = :s"), kEsteProduto,
                                      {{"c", composto}, {"s", soma}});
        };
        t.iniciaProgresso();
        vk::Decimal soma;
        for (int i = 0; i < linhas.size(); ++i) {
            t.passo();
            const Linha& l = linhas[i];
            custo.setParam(QStringLiteral("c"), l.componente);
            custo.Open();
            if (!custo.Eof()) {
                const vk::Decimal vlrCus = custo.Fields(0).AsDecimal();
                const vk::Decimal total = ArredondaCasas(2, l.quantidade * vlrCus);
                soma = ArredondaCasas(2, soma + total);
                dtmAplicativo->UPDATEFILE(QStringLiteral("PRODUTOCOMPOSTO"),
                                          QStringLiteral("VLR_CUSTO = :custo, VLR_TOTAL = :total, VLR_VENDA = :custo"),
                                          QStringLiteral("COD_RED = :r and COD_comp = :c"),
                                          {{"r", l.componente}, {"c", l.composto}, {"custo", vlrCus}, {"total", total}});
            }
            custo.Close();
            // A component missing from the products adds nothing to its sheet.
            if (i + 1 == linhas.size() || linhas[i + 1].composto != l.composto) {
                fechaComposto(l.composto, soma);
                soma = vk::Decimal();
            }
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("ok ajuste"));
    return ok;
}

bool AjustaDepartamento(int codDep, const QString& nomeDep, const QString& codProg, int codTribPc, int codTribIcm)
{
    TarefaManutencao tarefa;
    if (!tarefa.pergunta(QStringLiteral("Ajustar mercadorais do departamento ") + nomeDep)) return false;
    return tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao&) {
        dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"),
                                  QStringLiteral("icm_prog = :prog, cod_tri_pc = :pc, cod_tri_Icm = :icm"),
                                  QStringLiteral("dep_mer = :d"),
                                  {{"d", codDep}, {"prog", codProg}, {"pc", codTribPc}, {"icm", codTribIcm}});
    });
}

bool DeixaInativoDepartamento(int codDep, const QString& nomeDep)
{
    TarefaManutencao tarefa;
    if (!tarefa.pergunta(QStringLiteral("Deixar inativo o departamento ") + nomeDep)) return false;
    return tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao&) {
        dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("dep_mer = 0"), QStringLiteral("dep_mer = :d"),
                                  {{"d", codDep}});
        dtmAplicativo->DeleteRegistro(QStringLiteral("DEPARTAMENTOS"), QStringLiteral("cod_dep = :d"), {{"d", codDep}});
    });
}

bool TiraAcentoClientes(QLabel* rotulo, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Tira acento do nome dos clientes ?"))) return false;
    return tarefa.executa({TarefaManutencao::receber()}, [&](TarefaManutencao& t) {
        struct Cliente {
            int codigo;
            QString nome;
        };
        QList<Cliente> clientes;
        vk::db::Query q(dtmReceber->mainDb);
        q.setSql(QStringLiteral("Select codigo, nome from clientes order by codigo"));
        for (q.Open(); !q.Eof(); q.Next()) clientes.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
        q.Close();
        t.iniciaProgresso();
        for (const Cliente& c : clientes) {
            t.passo();
            if (rotulo) rotulo->setText(QString::number(c.codigo));
            const QString semAcento = RemoveAcentos(c.nome);
            if (semAcento == c.nome) continue;
            dtmReceber->UPDATEFILE(QStringLiteral("CLIENTES"), QStringLiteral("NOME = :n"), QStringLiteral("CODIGO = :c"),
                                   {{"c", c.codigo}, {"n", semAcento}});
        }
    });
}

QString placaVeiculo(const QString& placa)
{
    return placa.left(3) + SoNumeros(placa).left(4);
}

bool VeiculosParadox(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Fazer Upgrade de veiculos de clientes para BD ?"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        const QList<QVariantMap> veiculos =
            leTabelaParadox(QDir(pastaAliasParadox(QStringLiteral("Modulos"))).filePath(QStringLiteral("Veiculos.db")));
        t.iniciaProgresso();
        for (const QVariantMap& v : veiculos) {
            t.passo();
            const int codigo = v.value(QStringLiteral("COD_VEI")).toInt();
            const QStringList pares{
                QStringLiteral("COD_VEI"), QString::number(codigo),
                QStringLiteral("COD_CLI"), QString::number(v.value(QStringLiteral("COD_CLI")).toLongLong()),
                QStringLiteral("DESC_VEI"), v.value(QStringLiteral("DESC_VEI")).toString(),
                QStringLiteral("PLACA_VEI"), placaVeiculo(v.value(QStringLiteral("PLACA_VEI")).toString()),
                QStringLiteral("UF_VEI"), v.value(QStringLiteral("UF_VEI")).toString(),
            };
            if (dtmAplicativo->SelectFile(QStringLiteral("1"), QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_VEI = :c"),
                                          {{"c", codigo}}))
                dtmAplicativo->UPDATEFILE_Matriz(QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_VEI = :c"), pares,
                                                 {{"c", codigo}});
            else
                dtmAplicativo->INSERTFILE(QStringLiteral("VEICULOS_CLI"), pares);
        }
        dtmAplicativo->SelectFile(QStringLiteral("Close"), QString(), QString());
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("OK "));
    return ok;
}

} // namespace vk::toolbox
