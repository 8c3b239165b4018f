#include "ManutencaoEstoque.h"

#include "TarefaManutencao.h"

#include <core/base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QDate>
#include <QList>

namespace vk::toolbox {

namespace {

struct Produto {
    int codigo;
    double estoque;
    double estoque2;
};

// The products a job walks, read before it writes: code, stock and second stock.
QList<Produto> produtos(const QString& condicao = QString())
{
    QList<Produto> out;
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("Select cod_red, qtd_est, qtd_est_2 from mercadorias"));
    if (!condicao.isEmpty()) q.addLine(QStringLiteral("where ") + condicao);
    q.addLine(QStringLiteral("order by cod_red"));
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat()});
    q.Close();
    return out;
}

const QString kEsteProduto = QStringLiteral("cod_red = :c");

// The business library, which writes the stock log.
TfrmFuncoesAplicativo& biblioteca()
{
    if (!frmFuncoesAplicativo) throw vk::db::DbError(QStringLiteral("Biblioteca do aplicativo não criada"));
    return *frmFuncoesAplicativo;
}

// The generators the reset sets to 1, per database.
const char* const kGeradoresSis[] = {
    "GERA_CODIGO_BARRAS_PAGAR", "GERA_CODIGO_CAD_CONTAS_PAGAR", "GERA_CODIGO_COMPOSTO", "GERA_CODIGO_CUPOM_NF",
    "GERA_CODIGO_EFD_PC", "GERA_CODIGO_MANIFESTO", "GERA_CODIGO_MERCADORIA", "GERA_CODIGO_NOTA_FISCAL",
    "GERA_CODIGO_ORDEM_SERVICO", "GERA_CODIGO_PACOTE", "GERA_CODIGO_PEDIDOCOMPRA", "GERA_CODIGO_PLANILHA",
    "GERA_CODIGO_PLANO", "GERA_CODIGO_RECEITA", "GERA_CODIGO_TECNICO", "GERA_CODIGO_TRA", "GERA_CODIGO_TROCA",
    "GERA_CODIGO_VEICULOS", "GERA_COD_FORNECEDOR", "GERA_COD_HISTORICOS", "GERA_COD_MOV_SALDO_FLEX",
    "GERA_NRO_CAIXA",
};
const char* const kGeradoresRec[] = {
    "GERA_CODIGO_BARRAS", "GERA_CODIGO_BOLETO", "GERA_CODIGO_CHEQUE", "GERA_CODIGO_CLIENTE",
    "GERA_CODIGO_CONTA", "GERA_CODIGO_CREDITO", "GERA_CODIGO_OPTICA",
};

template <size_t N>
void zeraGeradores(vk::db::Database& db, const char* const (&nomes)[N])
{
    for (const char* nome : nomes) {
        const QString gerador = QString::fromLatin1(nome);
        // Older databases lack some generators: those are skipped; any other failure stops the job.
        vk::db::Query existe(db);
        existe.setSql(QStringLiteral("Select 1 from rdb$generators where rdb$generator_name = :g"));
        existe.setParam(QStringLiteral("g"), gerador);
        existe.Open();
        const bool ha = !existe.Eof();
        existe.Close();
        if (ha) db.executeImmediate(QStringLiteral("SET GENERATOR ") + RecordApi::checkName(gerador) + QStringLiteral(" TO 1"));
    }
}

} // namespace

double saldoLogEstoque(int codigo)
{
    // UNION ALL: a plain union would keep one of two equal partial sums (a "+" total equal to
    // the negated "-" total, which adjustment rows with negative quantities make possible).
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("Select coalesce(sum(soma), 0) soma1 from ("));
    q.addLine(QStringLiteral("Select sum(qtd_est_log) soma from logEstoque"));
    q.addLine(QStringLiteral("where cod_mer = :c"));
    q.addLine(QStringLiteral(" and  oper='+'"));
    q.addLine(QStringLiteral(" union all "));
    q.addLine(QStringLiteral("Select (sum(qtd_est_log)*(-1)) soma from logEstoque"));
    q.addLine(QStringLiteral("where cod_mer = :c"));
    q.addLine(QStringLiteral(" and  oper='-'"));
    q.addLine(QStringLiteral(" )"));
    q.setParam(QStringLiteral("c"), codigo);
    q.Open();
    const double saldo = q.FieldByName(QStringLiteral("soma1")).AsFloat();
    q.Close();
    return saldo;
}

bool CruzamentoEstoque(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Fazer o Cruzamento do Estoque X Estoque 2 ?"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("cod_red > 0"))) {
            t.passo();
            const double d = ArredondaCasas(2, p.estoque2 - p.estoque);
            if (d == 0) continue;
            dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("qtd_est = :e2, qtd_est_2 = :e1"),
                                      kEsteProduto, {{"c", p.codigo}, {"e1", p.estoque}, {"e2", p.estoque2}});
            biblioteca().GravaLogEstoque(p.codigo, QStringLiteral("Inversao de Estoque "), 0, d > 0 ? d : -d,
                                                  d > 0 ? QStringLiteral("+") : QStringLiteral("-"), QDate::currentDate());
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Processo Concluido"));
    return ok;
}

bool AjustaLogEstoqueInicial(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Ajustar LOG com estoque inicial ?"))) return false;
    // The old log is removed in the same transaction as the new rows are written, so a failure
    // never leaves the products without a log.
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        dtmAplicativo->DeleteRegistro(QStringLiteral("LOGESTOQUE"), QStringLiteral("Cod_mer >= 0"));
        const QString hoje = FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), QDate::currentDate());
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("qtd_est <> 0"))) {
            t.passo();
            dtmAplicativo->INSERTFILE(QStringLiteral("LOGESTOQUE"), {
                QStringLiteral("COD_MER"), QString::number(p.codigo),
                QStringLiteral("DATA_ALT"), hoje,
                QStringLiteral("NRO_DOC"), QStringLiteral("0"),
                QStringLiteral("OPER"), p.estoque > 0 ? QStringLiteral("+") : QStringLiteral("-"),
                QStringLiteral("QTD_EST_LOG"), FloatParaTextoPonto(p.estoque > 0 ? p.estoque : -p.estoque),
                QStringLiteral("HIS_LOG"), QStringLiteral("Ajuste Incial do Estoque"),
            });
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluído..."));
    return ok;
}

bool AjustaEstoqueProdutoPeloLog(const QString& codigo)
{
    TarefaManutencao tarefa;
    if (!tarefa.pergunta(QStringLiteral("Ajustar estoque do produto ") + codigo)) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao&) {
        bool numero = false;
        const int cod = codigo.trimmed().toInt(&numero);
        if (!numero) throw vk::db::DbError(QStringLiteral("Código de produto inválido: ") + codigo);
        dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("Qtd_est = :saldo"), kEsteProduto,
                                  {{"c", cod}, {"saldo", saldoLogEstoque(cod)}});
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok produto ") + codigo);
    return ok;
}

bool AjustaEstoquesPeloLog(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja ajustar todos os produtos com o estoque igual ao LOG ?"))) return false;
    if (!tarefa.confereSenhaManutencao()) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        for (const Produto& p : produtos()) {
            t.passo();
            const double saldo = ArredondaCasas(3, saldoLogEstoque(p.codigo));
            if (ArredondaCasas(3, p.estoque) == saldo) continue;
            dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("Qtd_est = :saldo"), kEsteProduto,
                                      {{"c", p.codigo}, {"saldo", saldo}});
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool AjustaLogPelosEstoques(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja ajustar todos os produtos?"))) return false;
    if (!tarefa.confereSenhaManutencao()) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        for (const Produto& p : produtos()) {
            t.passo();
            const double estoque = ArredondaCasas(3, p.estoque);
            const double saldo = ArredondaCasas(3, saldoLogEstoque(p.codigo));
            if (estoque == saldo) continue;
            // One "+" row of the difference (negative when the log holds more than the stock).
            biblioteca().GravaLogEstoque(p.codigo, QStringLiteral("Ajuste de Estoque Log"), 0,
                                                  ArredondaCasas(3, estoque - saldo), QStringLiteral("+"),
                                                  QDate::currentDate());
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool IniciaEstoqueMultiEmpresa(const QString& empresa, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja iniciar o estoque multi empresa para empresa ") + empresa)) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao& t) {
        bool numero = false;
        empresa.trimmed().toInt(&numero);
        if (!numero) throw vk::db::DbError(QStringLiteral("Código de empresa inválido: ") + empresa);
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("qtd_est <> 0"))) {
            t.passo();
            dtmAplicativo->INSERTFILE(QStringLiteral("ESTOQUE_EMPRESA"), {
                QStringLiteral("cod_mer"), QString::number(p.codigo),
                QStringLiteral("qtd_est"), FloatParaTextoPonto(p.estoque),
                QStringLiteral("cod_emp"), empresa.trimmed(),
            });
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool LancaLotesCompra(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Lancar Lotes de compra"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        const QDate hoje = QDate::currentDate();
        const QString dataHoje = FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), hoje);
        vk::db::Query livre(dtmAplicativo->mainDb);
        livre.setSql(QStringLiteral("Select sum(qtd_disp) disponivel from lotes_compra"));
        livre.addLine(QStringLiteral("where cod_mer = :c"));
        livre.addLine(QStringLiteral(" and  tipo_ope='C'"));
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("qtd_est > 0"))) {
            t.passo();
            livre.setParam(QStringLiteral("c"), p.codigo);
            livre.Open();
            const double disponivel = livre.Fields(0).AsFloat();
            livre.Close();
            const double falta = ArredondaCasas(3, p.estoque - disponivel);
            if (falta <= 0) continue;
            const QString cod = QStringLiteral("0") + QString::number(p.codigo);
            dtmAplicativo->INSERTFILE(QStringLiteral("LOTES_COMPRA"), {
                QStringLiteral("cod_Mer"), cod,
                QStringLiteral("Data_compra"), dataHoje,
                QStringLiteral("Data_Val"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), hoje.addDays(180)),
                QStringLiteral("Data_Fab"), dataHoje,
                QStringLiteral("qtd_lote"), FloatParaTextoPonto(falta),
                QStringLiteral("qtd_Disp"), FloatParaTextoPonto(falta),
                QStringLiteral("nro_lote"), QStringLiteral("Estoque antigo"),
                QStringLiteral("nro_nota"), QStringLiteral("0"),
                QStringLiteral("nro_Item"), QStringLiteral("0"),
                QStringLiteral("tipo_ope"), QStringLiteral("C"),
                QStringLiteral("tp_prod"), QStringLiteral("0"),
                QStringLiteral("cod_for"), QStringLiteral("0"),
                QStringLiteral("integradorc"), cod,
            });
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok Lotes"));
    return ok;
}

bool ZeraGeradores()
{
    TarefaManutencao tarefa;
    if (!tarefa.pergunta(QStringLiteral(
            "Atenção: Este processo só deve ser feito se as bases estiverem zeradas. Deseja executar?")))
        return false;
    if (!tarefa.pergunta(QStringLiteral("Tem certeza?"))) return false;
    // Generators stand outside transactions: each statement takes effect by itself.
    const bool ok = tarefa.executa({}, [](TarefaManutencao&) {
        zeraGeradores(dtmAplicativo->mainDb, kGeradoresSis);
        if (!dtmReceber) throw vk::db::DbError(QStringLiteral("Módulo de dados não aberto: dtmReceber"));
        if (!dtmReceber->mainDb.connected()) dtmReceber->dtmConectBanco(true);
        zeraGeradores(dtmReceber->mainDb, kGeradoresRec);
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Processo concluído."));
    return ok;
}

} // namespace vk::toolbox
